#include "core/plugin_api/audio.h"

namespace vyk {

// Out of line so that the class's type information lives once, in libvyk, for the plug-in
// library and its callers alike.
Audio::Audio() = default;
Audio::~Audio() = default;

}  // namespace vyk
