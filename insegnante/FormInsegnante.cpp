#include "FormInsegnante.h"
