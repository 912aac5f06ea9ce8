#include "host/core/core_3d.h"

#include <vector>

#include "host/core/utils.h"
#include "host/scene/scene_3d.h"

namespace qoz {

class Core3D_Message;
class Core3D_Message_GpuProgram;
class Core3D_ScriptCommand;
class SceneNodeScript;
struct Core3D_ScriptThread;

namespace {

constexpr size_t WINDOWS_CAPACITY = 16;

}  // namespace

struct Core3D::Data {
    std::vector<Window3D*> windows = std::vector<Window3D*>(WINDOWS_CAPACITY, nullptr);
    size_t windows_capacity = WINDOWS_CAPACITY;
    size_t num_windows = 0;
    vyk::ThreadLock windows_lock;
    std::string xml_scene_root_name = "zorvane";
    std::string scenegraph_filename;
    std::string scene_directory;
    std::string app_name = "Zorvane";
    std::string app_name_lower = "zorvane";
    std::list<int32_t> signals;
    std::list<Core3D_Message*> messages;
    std::list<Core3D_ScriptThread*> aux_threads;
    std::list<Core3D_ScriptCommand*> im_commands;
    vyk::ThreadLock im_commands_lock;
    std::list<Core3D_Message_GpuProgram*> pending_gpu_program_updates;
    std::list<SceneNodeScript*> pending_script_updates;
    std::list<std::string> drop_files;
    bool drop_files_notified = false;
};

Core3D::Core3D() : data(new Data), id(Utils::gen_id()) {}

Core3D::~Core3D()
{
    kill_scene3d();
    Utils::safe_delete_array(python_27_plugin_filename);
    delete data;
}

// ---- Scene ----

bool Core3D::create_scene3d()
{
    kill_scene3d();
    scene3d = new Scene3D;
    return true;
}

bool Core3D::kill_scene3d()
{
    if (!scene3d)
        return false;
    Utils::safe_delete(scene3d);
    return true;
}

Scene3D* Core3D::get_scene3d() { return scene3d; }

}  // namespace qoz
