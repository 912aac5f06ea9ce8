/*
 * Stores a message's name, zeroing the buffer first so that strncpy's result ends in a terminator.
 */
#include "host/core/core_3d_message.h"

#include <cstring>

namespace qoz {

void Core3D_Message::set_name(const char* text)
{
    memset(name, 0, sizeof name);
    if (text)
        strncpy(name, text, sizeof name - 1);
}

}  // namespace qoz
