// Plug-ins by base name (served by the kernel): the name without folder or suffix.
#pragma once

#include <cstdint>

namespace vyk {

class Plugin;

namespace utils {

// Loads name + "_x64.so" anew from the plug-in search path; null when no directory has it.
Plugin* load_plugin(const char* name);
// The kernel's unload of that plug-in object; 0 for null.
int32_t unload_plugin(void* plugin);
// Whether a Direct3D 12 plug-in can be loaded; it is unloaded again at once.
bool check_d3d12_support();

}  // namespace utils

}  // namespace vyk
