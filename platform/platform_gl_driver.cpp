// Keeps the GL driver's libraries loaded until the process ends.
//
// Headless, SDL's EGL is glvnd's libEGL, which opens Mesa's vendor library (libEGL_mesa, with
// libglapi under it) when SDL makes the first GL window; the vendor opens the DRI driver
// (swrast_dri.so) in turn. Each keeps blocks for the whole process in its globals (the vendor
// its displays, which it never frees, libglapi the names of the GL functions it was asked for,
// the driver state of its own), and unloading a library takes its globals along: the leak check
// that ends a checked run then finds those blocks unreferenced, allocated from code no longer
// mapped, which no suppression can name. Both would be unloaded before it:
// - Mesa closes the driver when its last display ends, which SDL asks for when its last GL
//   window goes.
// - glvnd's libEGL closes its vendor from its finaliser. At exit the loader runs the finalisers
//   in an order that follows the libraries' links alone, holding each library open until its
//   own finaliser has run, and no link joins libEGL and its vendor: their order falls out of the
//   rest of the graph. Once a Python text has been compiled, the Python plug-in's work library
//   and libpython, loaded after Mesa's libraries and linked down to libEGL through libqoz and
//   libvyk, put the vendor's finaliser first, and libEGL's close then unloads it.
// Opened once more with RTLD_NODELETE, they stay mapped whatever closes them.
#include "platform/platform_gl_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// glvnd's EGL vendor libraries are named libEGL_<vendor>.so.<n>, Mesa's DRI drivers
// <driver>_dri.so.
bool is_gl_driver_library(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    const std::string driver_end = "_dri.so";
    return name.compare(0, 7, "libEGL_") == 0 ||
           (name.size() > driver_end.size() &&
            name.compare(name.size() - driver_end.size(), driver_end.size(), driver_end) == 0);
}

int collect_gl_driver_library(struct dl_phdr_info* info, size_t, void* paths)
{
    if (info->dlpi_name && is_gl_driver_library(info->dlpi_name))
        static_cast<std::vector<std::string>*>(paths)->push_back(info->dlpi_name);
    return 0;
}

}  // namespace

void keep_gl_driver_loaded()
{
    // Collected first: the loader is not called again from inside its own walk.
    std::vector<std::string> paths;
    dl_iterate_phdr(collect_gl_driver_library, &paths);
    for (const std::string& path : paths) {
        // The mark outlives the handle.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}

}  // namespace platform
