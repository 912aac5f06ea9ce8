// The core's plug-in slots and its script hosts: loading plug-in files into the slot of
// their kind, starting and unloading them, making the shared Lua host and loading the
// Python host, and handing both to the windows.
#include <cstring>
#include <iterator>

#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "core/gpu/texture_mgr.h"
#include "core/plugin_api/image_codec.h"
#include "host/base/qoz_globals.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/plugin_api/lua_host_factory.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

using Guard = vyk::ThreadLockGuard;

// What fills each slot: a plug-in of this type whose name equals the slot's name.
struct SlotKind {
    vyk::PLUGIN_TYPE type;
    const char* name;
};

// In slot order, which is the order the slots are released in.
constexpr SlotKind SLOT_KINDS[Core3D::NUM_PLUGIN_SLOTS] = {
#define VYK_PLUGIN_SLOT(key, kind, slot, ...) {kind, slot},
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
};

enum Slot {
#define VYK_PLUGIN_SLOT(key, ...) SLOT_##key,
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
};

// Names are compared over the length the prefix field keeps.
constexpr size_t SLOT_NAME_COMPARE_LENGTH = 31;
constexpr size_t LIB_PREFIX_KEEP = 31;

// The engine recognises its script host by the base name of its file, whatever Python it
// embeds.
struct Core3DPluginFile {
    vyk::PLUGIN_TYPE kind;
    const char* base_name;
};

constexpr Core3DPluginFile CORE3D_PLUGIN_FILES[] = {
#define VYK_PLUGIN_FILE(key, file, folder, kind, ...) {kind, file},
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_FILE
};

constexpr const char* script_host_base_name()
{
    for (const Core3DPluginFile& file : CORE3D_PLUGIN_FILES) {
        if (file.kind == vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE)
            return file.base_name;
    }
    throw "the plug-in rows name no script host";
}

constexpr const char* PYTHON_HOST_FILE_TAG = script_host_base_name();

bool fills_slot(const SlotKind& kind, vyk::Plugin* plugin)
{
    return plugin->get_type() == kind.type &&
           strncmp(plugin->get_name(), kind.name, SLOT_NAME_COMPARE_LENGTH) == 0;
}

vyk::Plugin* as_plugin(KmodScript* module) { return module; }

}  // namespace

// ---- Plug-in slots ----

vyk::Plugin* Core3D::get_plugin_slot(int slot)
{
    Guard guard(plugin_slots_lock);
    return plugin_slots[slot];
}

void Core3D::set_plugin_slot(int slot, vyk::Plugin* plugin)
{
    Guard guard(plugin_slots_lock);
    plugin_slots[slot] = plugin;
    if (slot == SLOT_imagemagick)
        G.image_plugin = plugin;
}

void Core3D::clear_plugin_slot_of(vyk::Plugin* plugin)
{
    for (int slot = 0; slot < NUM_PLUGIN_SLOTS; ++slot) {
        if (get_plugin_slot(slot) == plugin) {
            set_plugin_slot(slot, nullptr);
            return;
        }
    }
}

#define VYK_PLUGIN_SLOT(key, kind, slot, getter, ...) \
    vyk::Plugin* Core3D::get_plugin_##getter() { return get_plugin_slot(SLOT_##key); }
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT

void Core3D::set_load_plugin_use_seach_path_state(bool state)
{
    load_plugin_use_search_path = state;
}

bool Core3D::get_load_plugin_use_seach_path_state() { return load_plugin_use_search_path; }

int Core3D::load_plugin(const char* file_name)
{
    if (!file_name)
        return 0;

    if (strstr(file_name, PYTHON_HOST_FILE_TAG)) {
        // One Python host serves every window: a second host file would leave the windows
        // on a host that nothing releases any more.
        if (KmodScript* held = get_python_module())
            return held->get_id();
        KmodScript* python = load_python27_plugin(file_name);
        if (!python)
            return 0;
        set_python_module(python);
        python->initialize();
        return python->get_id();
    }

    vyk::Plugin* plugin =
        vyk::Kernel::get()->load_plugin(file_name, true, load_plugin_use_search_path);
    if (!plugin)
        return 0;

    if (plugin->get_type() == vyk::PLUGIN_TYPE_IMAGE_CODEC) {
        if (auto* codec = dynamic_cast<vyk::ImageCodec*>(plugin))
            vyk::TextureMgr::get()->register_image_codec_plugin(codec);
    } else {
        // The first plug-in of a kind keeps its slot; later ones stay loaded without one.
        Guard guard(plugin_slots_lock);
        for (int slot = 0; slot < NUM_PLUGIN_SLOTS; ++slot) {
            if (!plugin_slots[slot] && fills_slot(SLOT_KINDS[slot], plugin)) {
                plugin_slots[slot] = plugin;
                if (slot == SLOT_imagemagick)
                    G.image_plugin = plugin;
                break;
            }
        }
    }

    plugin->initialize();
    return plugin->get_id();
}

int Core3D::unload_plugin(int id)
{
    vyk::Plugin* plugin = vyk::PluginMgr::get()->get_plugin(id);
    if (!plugin)
        return -1;

    plugin->terminate();
    if (plugin->get_type() == vyk::PLUGIN_TYPE_IMAGE_CODEC) {
        if (auto* codec = dynamic_cast<vyk::ImageCodec*>(plugin))
            vyk::TextureMgr::get()->unregister_image_codec_plugin(codec);
    }

    if (KmodScript* lua = get_lua_module(); lua && as_plugin(lua) == plugin) {
        set_lua_module(nullptr);
        return release_scripting_plugin(lua);
    }
    if (KmodScript* python = get_python_module(); python && as_plugin(python) == plugin)
        return unload_python_27_plugin();

    clear_plugin_slot_of(plugin);
    return vyk::Kernel::get()->unload_plugin(id);
}

bool Core3D::start_plugins()
{
    // Kept: the physics plug-in starts itself when a scene asks for it.
    vyk::Plugin* physx = get_plugin_physx();
    for (vyk::Plugin* plugin : vyk::PluginMgr::get()->hold_all_plugins()) {
        if (plugin != physx)
            plugin->start();
        plugin->release();
    }
    return true;
}

bool Core3D::stop_plugins() { return vyk::Kernel::get()->stop_all_plugins(); }

bool Core3D::unload_all_plugins()
{
    for (int slot = 0; slot < NUM_PLUGIN_SLOTS; ++slot) {
        vyk::Plugin* plugin = get_plugin_slot(slot);
        if (!plugin)
            continue;
        // Emptied first: readers never meet a plug-in that is on its way out.
        set_plugin_slot(slot, nullptr);
        plugin->terminate();
        vyk::Kernel::get()->unload_plugin(plugin);
    }
    if (KmodScript* lua = get_lua_module()) {
        set_lua_module(nullptr);
        lua->terminate();
        release_scripting_plugin(lua);
    }
    if (KmodScript* python = get_python_module()) {
        set_python_module(nullptr);
        python->terminate();
        release_scripting_plugin(python);
    }
    return true;
}

// ---- Scripting plug-ins ----

// The hosts are read by render threads that create windows while the host thread may load
// or release them: the slots' lock covers them too.
KmodScript* Core3D::get_lua_module()
{
    Guard guard(plugin_slots_lock);
    return lua_module;
}

void Core3D::set_lua_module(KmodScript* module)
{
    Guard guard(plugin_slots_lock);
    lua_module = module;
}

KmodScript* Core3D::get_python_module()
{
    Guard guard(plugin_slots_lock);
    return python_module;
}

void Core3D::set_python_module(KmodScript* module)
{
    Guard guard(plugin_slots_lock);
    python_module = module;
}

KmodScript* Core3D::create_lua_scripting_core_plugin(const char* prefix)
{
    KmodScript* lua = LuaHostFactory::create();
    if (!lua) {
        Utils::tracef_error("no Lua scripting plugin can be made: none is installed.");
        return nullptr;
    }
    lua->share_scripts_states(false);
    lua->set_lib_prefix(prefix);
    vyk::PluginMgr::get()->insert_plugin(lua);
    lua->initialize();
    if (lua->start())
        Utils::tracef_debug("Lua core scripting plugin (%s::%d) loaded and initialized.",
                            lua->get_name(), lua->get_id());
    else
        Utils::tracef_warning("Lua scripting plugin (%s::%d) initialization failed.",
                              lua->get_name(), lua->get_id());
    return lua;
}

int Core3D::load_lua_core_plugin_win3d(Window3D* window)
{
    if (!window)
        return 0;
    KmodScript* lua = create_lua_scripting_core_plugin(scripting_lib_prefix);
    window->set_lua_module(lua);
    return lua ? lua->get_id() : 0;
}

int Core3D::unload_lua_core_plugin_win3d(Window3D* window)
{
    if (!window || !window->get_lua_module())
        return 0;
    const int result = release_scripting_plugin(window->get_lua_module());
    window->set_lua_module(nullptr);
    return result;
}

bool Core3D::init_window3d_scripting_plugins(Window3D* window)
{
    if (!window)
        return false;
    {
        // Without this lock two windows made at once would each make a host, and the one
        // the core does not adopt would live on unreleased until shutdown.
        Guard creating(lua_module_create_lock);
        if (KmodScript* lua = get_lua_module()) {
            window->set_lua_module(lua);
        } else if (load_lua_core_plugin_win3d(window) > 0) {
            Guard guard(plugin_slots_lock);
            if (!lua_module)
                lua_module = window->get_lua_module();
        }
    }
    if (KmodScript* python = get_python_module())
        window->set_python_module(python);
    return true;
}

bool Core3D::cleanup_window3d_scripting_plugins(Window3D* window)
{
    if (!window)
        return false;
    cleanup_window3d_lua_plugin(window);
    cleanup_window3d_python_plugin(window);
    return true;
}

bool Core3D::cleanup_window3d_lua_plugin(Window3D* window)
{
    if (!window)
        return false;
    window->set_lua_module(nullptr);
    return true;
}

bool Core3D::cleanup_window3d_python_plugin(Window3D* window)
{
    if (!window)
        return false;
    window->set_python_module(nullptr);
    return true;
}

int Core3D::release_scripting_plugin(KmodScript* module)
{
    if (!module)
        return -1;
    if (!module->stop()) {
        // A call is still inside the host (a script thread that did not end): destroying it
        // or closing its library would pull the code from under that thread. A reference
        // that nobody gives back keeps it loaded for the rest of the process.
        module->add_ref();
        Utils::tracef_error("Scripting plugin (%s::%d) did not stop: it stays loaded.",
                            module->get_name(), module->get_id());
    }
    module->terminate();
    return vyk::PluginMgr::get()->unload_plugin(module);
}

int Core3D::release_scripting_plugin(int id)
{
    vyk::Plugin* plugin = vyk::PluginMgr::get()->get_plugin(id);
    if (!plugin)
        return -1;
    plugin->stop();
    plugin->terminate();
    return vyk::PluginMgr::get()->unload_plugin(plugin);
}

KmodScript* Core3D::load_scripting_plugin(const char* file_name)
{
    if (!file_name)
        return nullptr;
    vyk::Plugin* plugin =
        vyk::Kernel::get()->load_plugin(file_name, true, load_plugin_use_search_path);
    if (!plugin) {
        Utils::tracef_error("Unable to load the plugin (%s).", file_name);
        return nullptr;
    }
    // A plug-in that calls itself a script host but does not implement the interface would
    // be called through slots it does not have.
    auto* module = plugin->get_type() == vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE
                       ? dynamic_cast<KmodScript*>(plugin)
                       : nullptr;
    if (!module) {
        unload_plugin(plugin->get_id());
        Utils::tracef_warning("Plugin (%s) is not a SCRIPTING module. Plugin unloaded.",
                              file_name);
        return nullptr;
    }
    module->python_set_home_dir(python_home_dir.c_str());
    module->initialize();
    if (module->start())
        Utils::tracef_debug("Scripting plugin (%s::%d) loaded and initialized.",
                            module->get_name(), module->get_id());
    else
        Utils::tracef_debug("Scripting plugin (%s::%d) initialization failed.",
                            module->get_name(), module->get_id());
    return module;
}

bool Core3D::set_python_27_plugin_filename(const char* name)
{
    if (!name || !name[0])
        return false;
    Utils::safe_delete_array(python_27_plugin_filename);
    python_27_plugin_filename = new char[strlen(name) + 1];
    strcpy(python_27_plugin_filename, name);
    return true;
}

bool Core3D::check_python27_install() { return true; }

KmodScript* Core3D::load_python27_plugin(const char* file_name)
{
    if (!file_name)
        return nullptr;
    check_python27_install();
    KmodScript* python = load_scripting_plugin(file_name);
    if (python)
        Utils::tracef_debug("Python 2.7 plugin loaded ok.");
    else
        Utils::tracef_warning("Python 2.7 plugin (%s) not loaded.", file_name);
    return python;
}

int Core3D::load_python_27_plugin(const char* file_name)
{
    if (KmodScript* held = get_python_module())
        return held->get_id();
    if (!file_name)
        return 0;
    KmodScript* python = load_python27_plugin(file_name);
    if (!python)
        return 0;
    set_python_module(python);
    return python->get_id();
}

int Core3D::unload_python_27_plugin()
{
    KmodScript* python = get_python_module();
    if (!python)
        return 0;
    const int result = release_scripting_plugin(python);
    set_python_module(nullptr);
    return result;
}

bool Core3D::python_27_init(const char* file_name)
{
    if (get_python_module())
        return true;
    if (!file_name)
        return false;
    KmodScript* python = load_python27_plugin(file_name);
    if (!python)
        return false;
    set_python_module(python);
    return true;
}

bool Core3D::python_27_cleanup()
{
    KmodScript* python = get_python_module();
    if (!python)
        return false;
    set_python_module(nullptr);
    release_scripting_plugin(python);
    return true;
}

bool Core3D::python_set_home_dir(const char* dir)
{
    if (!dir || !dir[0])
        return false;
    python_home_dir = dir;
    return true;
}

void Core3D::set_lua_scripts_share_state(bool state) { lua_scripts_share_state = state; }

void Core3D::set_scripting_lib_prefix(const char* prefix)
{
    if (!prefix)
        return;
    memset(scripting_lib_prefix, 0, sizeof scripting_lib_prefix);
    strncpy(scripting_lib_prefix, prefix, LIB_PREFIX_KEEP);
}

const char* Core3D::get_scripting_lib_prefix() { return scripting_lib_prefix; }

bool Core3D::init_scripting_plugins_lib_prefix()
{
    if (!scripting_lib_prefix[0])
        return false;
    for (KmodScript* module : {get_lua_module(), get_python_module()}) {
        if (!module)
            continue;
        module->set_lib_prefix(scripting_lib_prefix);
        module->init_libs();
    }
    return true;
}

}  // namespace qoz
