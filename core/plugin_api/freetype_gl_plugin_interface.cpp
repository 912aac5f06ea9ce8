#include "core/plugin_api/freetype_gl_plugin_interface.h"

namespace vyk {

// Out of line so that the class's type information lives once, in libvyk, for the plug-in
// library and its callers alike.
FreeTypeGLPluginInterface::FreeTypeGLPluginInterface() = default;
FreeTypeGLPluginInterface::~FreeTypeGLPluginInterface() = default;

}  // namespace vyk
