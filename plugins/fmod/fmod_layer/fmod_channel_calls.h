// How channel handles name their system and voice, for the layer's own files.
#pragma once

#include <cstddef>

#include "plugins/fmod/fmod_layer/fmod.h"

namespace fmod_layer {

// Systems are known by slot, so a channel handle names its system without pointing into it.
// False when every slot is taken.
bool register_system(FMOD_SYSTEM* system);
// After this no channel call reaches the system; it may be freed once its mixer lock is free.
void unregister_system(FMOD_SYSTEM* system);
// The handle of voice `index` as it plays now. Under the mixer lock.
FMOD_CHANNEL* channel_handle(const FMOD_SYSTEM& system, size_t index);

}  // namespace fmod_layer
