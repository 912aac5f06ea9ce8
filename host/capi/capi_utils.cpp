// The host utilities of the script API.
#include "host/capi/capi_utils.h"

#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"

extern "C" {

QOZ_API int qoz_utils_network_messages_push(const char* text)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->network_messages_push(text) ? 1 : 0;
}

}  // extern "C"
