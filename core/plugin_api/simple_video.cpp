#include "core/plugin_api/simple_video.h"

namespace vyk {

// Out of line so that the class's type information lives once, in libvyk, for the plug-in
// library and its callers alike.
SimpleVideo::SimpleVideo() = default;
SimpleVideo::~SimpleVideo() = default;

}  // namespace vyk
