/*
 * Carries the scene folder's requests to the 3D core, so that the readers and compilers there
 * depend on the SceneHost interface and not on Core3D. Calls are forwarded one to one, apart from
 * recording a scene file, which sets two things in the core, and attaching the main window, which
 * takes the window registry's lock. The object keeps no state but its reference to the core.
 */
#include "host/core/core_3d_scene_host.h"

#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"

namespace qoz {

// ---- Scene files ----

void Core3DSceneHost::note_scene_file(const char* filename)
{
    // One name feeds both the script directory and the recorded scene file name, so the two cannot
    // come to describe different files.
    core.init_script_directory(filename);
    core._set_scenegraph_filename(filename);
}

SceneData* Core3DSceneHost::scene_data(Scene3D* scene) { return core._get_scene_data(scene); }

const char* Core3DSceneHost::scene_directory() { return core.get_scenegraph_directory(); }

const char* Core3DSceneHost::scene_filename() { return core._get_scenegraph_filename(); }

// ---- Scene texts ----

const char* Core3DSceneHost::xml_scene_root_name() { return core._get_xml_scene_root_name(); }

void Core3DSceneHost::set_required_version(const int version[4])
{
    core.set_engine_version_required(version[0], version[1], version[2], version[3]);
}

void Core3DSceneHost::register_script_libraries() { core.init_scripting_plugins_lib_prefix(); }

bool Core3DSceneHost::load_script_file(SceneNodeScript* node, const char* filename,
                                       bool absolute_path)
{
    return core.load_script_file(node, filename, absolute_path);
}

std::string Core3DSceneHost::default_scene_text(int width, int height)
{
    return core.default_xml_scene_text(width, height);
}

std::string Core3DSceneHost::error_scene_text() { return core.default_error_xml_scene_text(); }

// ---- Compilation ----

bool Core3DSceneHost::stop_at_first_error() { return core.quit_demo_at_first_error; }

bool Core3DSceneHost::compile_script_nodes(Scene3D* scene, Window3D* window)
{
    return core.compile_script_nodes(scene, window);
}

void Core3DSceneHost::attach_main_window(SceneNodeWindow* node)
{
    // The registry must not let the first window go while the node takes it.
    vyk::ThreadLockGuard guard(core.data->windows_lock);
    // Without a main window the node stays unattached and the caller is not told. The pointer is
    // tested and used under the same lock, so it cannot change in between for code that takes that
    // lock.
    if (core.main_window3d)
        node->attach_win3d(core.main_window3d, core.main_window3d->getid());
}

void Core3DSceneHost::log_gpu_program_message(bool to_main_log, const char* format,
                                              va_list args)
{
    // The argument list is passed on as received: the caller starts and ends it, and must not read
    // from it again after this call.
    core.add_log_message(Core3D::MessageList::GPU_PROGRAM, to_main_log, format, args);
}

// ---- Windows ----

Window3D* Core3DSceneHost::window(int window_id) { return core.get_window3d(window_id); }

bool Core3DSceneHost::drop_window_context(Window3D* window, bool drop)
{
    return core.drop_win3d_ctx(window, drop);
}

}  // namespace qoz
