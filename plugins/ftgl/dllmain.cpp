// The module's create entry: the manager makes the text plug-in through it. The destroy entry, the
// same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/ftgl/freetype_gl_plugin.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new FreeTypeGLPlugin; }
