#include "Pin.h"
