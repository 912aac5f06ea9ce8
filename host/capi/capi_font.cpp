#include "host/capi/capi_font.h"
