// The system's streaming thread, which fills the streams' rings.
#pragma once

#include "plugins/fmod/fmod_layer/fmod.h"

namespace fmod_layer {

// The streaming thread's body, until the system's stopping flag is set.
void stream_sounds(FMOD_SYSTEM* system);

}  // namespace fmod_layer
