#include "Voce.h"
