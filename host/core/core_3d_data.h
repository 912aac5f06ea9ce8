// The private record of the 3D core, shared by the core's source files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/foundation/thread_lock.h"
#include "host/core/core_3d.h"

namespace qoz {

class Core3D_Message_GpuProgram;
class Core3D_ScriptCommand;
class SceneNodeScript;
struct Core3D_ScriptThread;

struct Core3D::Data {
    // Dense: the first num_windows entries are the registered windows in registration order.
    std::vector<Window3D*> windows = std::vector<Window3D*>(WINDOWS_CAPACITY, nullptr);
    size_t windows_capacity = WINDOWS_CAPACITY;
    size_t num_windows = 0;
    vyk::ThreadLock windows_lock;
    std::string xml_scene_root_name = "zorvane";
    std::string scenegraph_filename;
    std::string scene_directory;
    std::list<Core3D_ScriptThread*> aux_threads;
    std::list<Core3D_ScriptCommand*> im_commands;
    vyk::ThreadLock im_commands_lock;
    std::list<Core3D_Message_GpuProgram*> pending_gpu_program_updates;
    std::list<SceneNodeScript*> pending_script_updates;
    // ---- Shared variables and dropped files ----
    // The host thread adds and notifies while a render thread reads and empties.
    std::list<std::string> drop_files;
    bool drop_files_notified = false;
    vyk::ThreadLock drop_files_lock;
};

}  // namespace qoz
