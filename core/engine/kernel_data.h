// The kernel's private record, shared by the sources that implement the kernel.
#pragma once

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "core/base/thread_lock.h"

namespace vyk {

struct KernelData {
    KernelData() : current_obj_loader_name(obj_loader_names.begin()->c_str()) {}

    std::vector<std::string> plugin_search_path;
    std::string app_directory;

    // Every OBJ loader name ever chosen is kept, so that a name handed out stays valid while
    // another thread chooses a new one; scripts choose among a handful of names.
    std::set<std::string> obj_loader_names{"ObjLoaderV1"};
    ThreadLock obj_loader_names_lock;
    std::atomic<const char*> current_obj_loader_name;

    // The loader plug-ins are shared by every window: a load sets the loader's folders and
    // then reads with them, and no other load may come in between.
    ThreadLock load_lock;
};

}  // namespace vyk
