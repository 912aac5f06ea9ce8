// A plug-in's work library: the shared library, beside the plug-in's module, that holds the
// plug-in's implementation and links the large libraries it needs (FFmpeg, Python, Assimp). The
// module links none of them and opens this library only when the plug-in is first used, so a
// run that never uses the plug-in never maps them. It makes its plug-in object through the same
// two entries as any plug-in module (vyk_plugin_create, vyk_plugin_destroy).
#pragma once

#include <string>

namespace vyk {
class Plugin;
}

namespace plugin_common {

class DeferredLibrary {
public:
    // The file is looked for in the folder of the module this code is linked into.
    explicit DeferredLibrary(const char* file_name);
    DeferredLibrary(const DeferredLibrary&) = delete;
    DeferredLibrary& operator=(const DeferredLibrary&) = delete;

    // Opens the library on the first call and makes one object through it; null when either
    // fails, error() then says why. Not for two threads at once.
    vyk::Plugin* create();
    // Destroys, through the library's own entry, what create() made.
    void destroy(vyk::Plugin* plugin);

    const std::string& file_name() const { return file_name_; }
    const std::string& error() const { return error_; }

private:
    bool open();

    std::string file_name_;
    std::string error_;
    // Never closed: the libraries it brings keep threads and state (FFmpeg's OpenMP runtime,
    // the Python interpreter's extension modules) that do not survive an unload.
    void* handle_ = nullptr;
    vyk::Plugin* (*create_entry_)() = nullptr;
    int (*destroy_entry_)(vyk::Plugin*) = nullptr;
};

}  // namespace plugin_common
