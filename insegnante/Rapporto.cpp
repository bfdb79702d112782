#include "Rapporto.h"
