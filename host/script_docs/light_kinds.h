// The adapter that kq_light's table (light.def) names, for both languages.
#pragma once

#include "host/capi/capi_light.h"

namespace qoz {
namespace light_kinds {

// Creates a light in the current window and puts it in the slot; non-zero when it was made.
// The slot is an int's bits taken as unsigned.
inline int create_in_slot(int* light_id, unsigned int slot)
{
    if (!qoz_light_create(0, light_id))
        return 0;
    qoz_light_set_index(0, *light_id, slot);
    return 1;
}

}  // namespace light_kinds
}  // namespace qoz
