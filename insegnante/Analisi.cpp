#include "Analisi.h"
