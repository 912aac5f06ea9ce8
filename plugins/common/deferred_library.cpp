#include "plugins/common/deferred_library.h"

#include <dlfcn.h>

#include "core/foundation/plugin.h"

// Internal linkage: every module holds its own copy of this code, and the address below must be
// of the copy in the module asking, never one that another module's copy could stand in for.
namespace {

// The folder, with its final separator, of the module that holds this function: the plug-in's
// own module, which has this code linked in.
std::string own_module_folder()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&own_module_folder), &info) || !info.dli_fname)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string last_dl_error()
{
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

}  // namespace

namespace plugin_common {

DeferredLibrary::DeferredLibrary(const char* file_name) : file_name_(file_name ? file_name : "") {}

bool DeferredLibrary::open()
{
    if (handle_)
        return true;
    if (!error_.empty())
        return false;
    const std::string path = own_module_folder() + file_name_;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        error_ = last_dl_error();
        return false;
    }
    create_entry_ = reinterpret_cast<vyk::Plugin* (*)()>(dlsym(handle, "vyk_plugin_create"));
    destroy_entry_ = reinterpret_cast<int (*)(vyk::Plugin*)>(dlsym(handle, "vyk_plugin_destroy"));
    if (!create_entry_ || !destroy_entry_) {
        error_ = path + " has no plug-in entries";
        return false;
    }
    handle_ = handle;
    return true;
}

vyk::Plugin* DeferredLibrary::create()
{
    if (!open())
        return nullptr;
    vyk::Plugin* made = create_entry_();
    if (!made)
        error_ = file_name_ + " made no plug-in";
    return made;
}

void DeferredLibrary::destroy(vyk::Plugin* plugin)
{
    if (plugin && destroy_entry_)
        destroy_entry_(plugin);
}

}  // namespace plugin_common
