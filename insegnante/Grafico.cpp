#include "Grafico.h"
