#include "app/demo_utils.h"
