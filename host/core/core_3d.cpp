#include "host/core/core_3d.h"

#include "core/base/utils.h"
#include "core/engine/core_facade.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mega_geometry.h"
#include "host/base/utils.h"
#include "host/core/core_3d_data.h"
#include "host/core/core_3d_message.h"
#include "host/core/physx3_actor_array_list.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_3d.h"
#include "host/scene/window_3d.h"

namespace qoz {

Core3D::Core3D()
    : physics_actor_arrays(std::make_unique<Physx3ActorArrayList>()),
      data(new Data(*this, WINDOWS_CAPACITY)),
      id(Utils::gen_id())
{
}

Core3D::~Core3D()
{
    // A script thread that would not end still reaches its record in the private data, its
    // window, the scene and the Lua states: all of it stays allocated.
    if (!stop())
        return;
    Utils::safe_delete_array(python_27_plugin_filename);
    delete data;
}

// ---- Life cycle ----

bool Core3D::start()
{
    log_messages_mark_start();
    create_scene3d();
    load_lua_core_plugin();
    start_plugins();
    reset_mesh_vertex_alloc_params();
    if (vyk::utils::check_vulkan_support())
        vyk::aux::vk_init();
    return true;
}

bool Core3D::stop()
{
    // The script threads use the windows, the scene, the mega geometries and the Lua states:
    // they end before any of it goes, and one that will not end keeps all of it.
    if (!end_script_threads())
        return false;
    mega_geometry_killall();
    vyk::aux::vk_cleanup();
    cleanup_script_im_commands();
    cleanup_script_messages_list();
    // The windows go before the scene: their TERMINATE scripts and clean-up still read the
    // scene's nodes through their own lists.
    kill_all_window3d();
    kill_scene3d();
    vyk::MaterialMgr::get()->release_all_resources(nullptr, nullptr);
    vyk::TextureMgr::get()->release_all_textures(nullptr, nullptr);
    vyk::GpuProgramMgr::get()->release_all_resources(nullptr, nullptr);
    stop_plugins();
    shared_variable_killall();
    unload_lua_core_plugin();
    clear_signals();
    cleanup_gpu_program_messages_list();
    clear_messages();
    network_messages_clear();
    physics_actor_arrays->locked([](Physx3ActorArrayList& arrays) { arrays.free_all(); });
    accept_script_threads();
    return true;
}

int Core3D::load_lua_core_plugin()
{
    if (!lua_module)
        lua_module = create_lua_scripting_core_plugin(get_scripting_lib_prefix());
    return lua_module ? lua_module->get_id() : 0;
}

bool Core3D::unload_lua_core_plugin()
{
    if (!lua_module)
        return false;
    // The release answers the references left: 0 is a host fully gone, -1 one not listed.
    const int result = release_scripting_plugin(lua_module);
    lua_module = nullptr;
    return result >= 0;
}

// ---- Clean-ups ----

void Core3D::mega_geometry_killall()
{
    Window3D* current = get_window3d(0);
    vyk::ThreadLockGuard guard(mega_geometries_lock);
    for (vyk::MegaGeometry* geometry : mega_geometries) {
        geometry->killall_slabs();
        if (current)
            geometry->cleanup(current->get_renderer());
        delete geometry;
    }
    mega_geometries.clear();
}

// The physics arrays come with the operations that fill them; until then emptying the list is
// all there is to do. The other clean-ups live with their areas: the shared variables with the
// variables, the queued shader updates with live coding, the script threads and immediate
// commands with the script services.

// ---- Settings ----

void Core3D::set_state_quit_demo_at_first_error(bool state) { quit_demo_at_first_error = state; }
void Core3D::abort_scene_compile_at_first_error(bool state) { quit_demo_at_first_error = state; }
bool Core3D::get_state_quit_demo_at_first_error() { return quit_demo_at_first_error; }

void Core3D::set_engine_version_required(int major, int minor, int patch, int build)
{
    engine_version_required[0] = major;
    engine_version_required[1] = minor;
    engine_version_required[2] = patch;
    engine_version_required[3] = build;
}

int Core3D::get_engine_version_required_major() { return engine_version_required[0]; }
int Core3D::get_engine_version_required_minor() { return engine_version_required[1]; }
int Core3D::get_engine_version_required_patch() { return engine_version_required[2]; }
int Core3D::get_engine_version_required_build() { return engine_version_required[3]; }

void Core3D::set_xml_scene_root_name(const char* name)
{
    if (name)
        data->xml_scene_root_name = name;
}

const char* Core3D::_get_xml_scene_root_name() { return data->xml_scene_root_name.c_str(); }

void Core3D::_set_scenegraph_filename(const char* filename)
{
    if (filename)
        data->scenegraph_filename = filename;
}

const char* Core3D::_get_scenegraph_filename() { return data->scenegraph_filename.c_str(); }

bool Core3D::_set_scenegraph_directory(const char* dir)
{
    if (!dir)
        return false;
    data->scene_directory = dir;
    return true;
}

const char* Core3D::get_scenegraph_directory() { return data->scene_directory.c_str(); }

bool Core3D::set_server_window3d(int window_id)
{
    if (window_id == -1) {
        vyk::ThreadLockGuard guard(data->windows_lock);
        server_window3d = nullptr;
        return true;
    }
    vyk::ThreadLockGuard guard(data->windows_lock);
    Window3D* window = find_win3d_locked(window_id);
    if (!window)
        return false;
    server_window3d = window;
    return true;
}

Window3D* Core3D::get_server_window3d()
{
    vyk::ThreadLockGuard guard(data->windows_lock);
    return server_window3d;
}

bool Core3D::cleanup_server_scene_graph()
{
    if (!scene3d)
        return false;
    Window3D* server = get_server_window3d();
    release_scene_scripts(scene3d);
    return scene3d->cleanup(server ? server->get_renderer() : nullptr);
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
    release_scene_scripts(scene3d);
    Utils::safe_delete(scene3d);
    return true;
}

Scene3D* Core3D::get_scene3d() { return scene3d; }

Physx3ActorArrayList& Core3D::get_physics_actor_arrays() { return *physics_actor_arrays; }

}  // namespace qoz

// The library's load and unload hooks: the host library has nothing to set up or tear down
// outside its kernel.
extern "C" __attribute__((constructor)) void lib_init() {}
extern "C" __attribute__((destructor)) void lib_fini() {}
