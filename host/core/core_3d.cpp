#include "host/core/core_3d.h"

#include <algorithm>
#include <vector>

#include "host/core/utils.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_3d.h"

namespace qoz {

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

// ---- Window registry and scene directory: stand-ins ----
// Placeholders until the window registry lands; they keep the registry's signatures.

bool Core3D::add_win3d(Window3D* window)
{
    if (!window)
        return false;
    vyk::ThreadLockGuard guard(data->windows_lock);
    if (data->num_windows >= data->windows_capacity)
        return false;
    data->windows[data->num_windows++] = window;
    return true;
}

bool Core3D::remove_win3d(Window3D* window)
{
    if (!window)
        return false;
    vyk::ThreadLockGuard guard(data->windows_lock);
    auto end = data->windows.begin() + static_cast<std::ptrdiff_t>(data->num_windows);
    auto found = std::find(data->windows.begin(), end, window);
    if (found == end)
        return false;
    std::move(found + 1, end, found);
    data->windows[--data->num_windows] = nullptr;
    return true;
}

Window3D* Core3D::get_window3d(int window_id)
{
    vyk::ThreadLockGuard guard(data->windows_lock);
    if (window_id == 0)
        return data->num_windows == 1 ? data->windows[0] : nullptr;
    for (size_t i = 0; i < data->num_windows; ++i)
        if (data->windows[i]->getid() == window_id)
            return data->windows[i];
    return nullptr;
}

bool Core3D::_set_scenegraph_directory(const char* dir)
{
    if (!dir)
        return false;
    data->scene_directory = dir;
    return true;
}

const char* Core3D::get_scenegraph_directory() { return data->scene_directory.c_str(); }

}  // namespace qoz
