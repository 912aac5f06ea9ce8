#include "core/engine/kernel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "core/engine/kernel_data.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_factory.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/loaders/loader_3d_lib3ds.h"
#include "core/loaders/loader_3d_obj.h"
#include "core/loaders/loader_3d_obj_v2.h"
#include "core/loaders/loader_3d_stl.h"

namespace vyk {

namespace {

const char* const ENGINE_NAME = "Strandel Core";
const char* const CODENAME = "Tallow";
constexpr int VERSION_MAJOR = 0;
constexpr int VERSION_MINOR = 29;
constexpr int VERSION_PATCH = 6;
constexpr int VERSION_BUILD = 0;

// Most optional plug-ins are simply not built beside the program: a file that is not there is
// no failure worth a warning, so only files that exist reach the dynamic loader. A name without
// a folder is left to the loader's own library search.
bool plugin_file_present(const char* path)
{
    if (!strchr(path, '/'))
        return true;
    struct stat info;
    if (stat(path, &info) == 0)
        return true;
    // Anything but a missing entry (a folder that cannot be read, say) is the loader's to report.
    return errno != ENOENT && errno != ENOTDIR;
}

void log_plugin_file_not_present(const char* filename)
{
    LogMgr::get()->tracef_debug("vyk::Kernel - Plugin file (%s) not present.", filename);
}

}  // namespace

Kernel* Kernel::m_ptr_instance = nullptr;

Kernel* Kernel::get()
{
    static std::once_flag once;
    std::call_once(once, [] { m_ptr_instance = new Kernel; });
    return m_ptr_instance;
}

Kernel::Kernel() : d(new KernelData) {}

Kernel::~Kernel() { delete d; }

// ---- Life cycle and identity ----

bool Kernel::start()
{
    if (started_)
        return true;
    LogMgr* log = LogMgr::get();
    log->tracef_debug("%s v%d.%d.%d (codename: %s) is starting up...", ENGINE_NAME,
                      VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH, CODENAME);
    init_platform_information();
    app_directory_init();
    load_core_plugins();
    GpuProgramMgr::get()->start(nullptr);
    MaterialMgr::get()->start(nullptr);
    TextureMgr::get()->start(nullptr);
    init_texture_mgr_core_image_plugins();
    log->tracef_debug("%s started up ok.", ENGINE_NAME);
    started_ = true;
    return true;
}

// The managers go first: they give back what they hold of the plug-ins before those are
// unloaded.
bool Kernel::stop()
{
    if (!started_)
        return true;
    MaterialMgr::get()->stop(nullptr);
    TextureMgr::get()->stop(nullptr);
    GpuProgramMgr::get()->stop(nullptr);
    unload_all_plugins();
    plugin_search_path_clear();
    LogMgr::get()->tracef_debug("%s stopped ok.", ENGINE_NAME);
    started_ = false;
    return true;
}

int Kernel::get_version_major() { return VERSION_MAJOR; }
int Kernel::get_version_minor() { return VERSION_MINOR; }
int Kernel::get_version_patch() { return VERSION_PATCH; }
int Kernel::get_version_build() { return VERSION_BUILD; }
const char* Kernel::get_codename() { return CODENAME; }

void Kernel::core_plugin_set_loading_state_stb(bool state) { stb_loading_state_ = state; }

// ---- Built-in plug-ins ----
// The kernel marks the plug-ins that it makes itself as core plug-ins, so that a search for
// a built-in renderer can tell them from the plug-ins of files.

bool Kernel::load_core_plugins()
{
    load_core_loader3d_plugins();
    return true;
}

std::array<Kernel::LoaderSlot*, 4> Kernel::core_loader_slots()
{
    return {&loader_3ds_, &loader_obj_, &loader_obj_v2_, &loader_stl_};
}

bool Kernel::load_core_loader3d_plugins()
{
    using Make = Loader3D* (*)();
    const Make makers[] = {
        [] () -> Loader3D* { return new Loader3D_Lib3ds; },
        [] () -> Loader3D* { return new Loader3D_OBJ; },
        [] () -> Loader3D* { return new Loader3D_OBJ_V2; },
        [] () -> Loader3D* { return new Loader3D_STL; },
    };
    const std::array<LoaderSlot*, 4> slots = core_loader_slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]->load())
            continue;
        Loader3D* loader = makers[i]();
        loader->set_core_plugin_state(true);
        insert_core_plugin(loader);
        loader->initialize();
        loader->start();
        slots[i]->store(loader);
    }
    return true;
}

bool Kernel::load_core_image_codec_plugins()
{
    using Make = Plugin* (*)();
    const struct {
        bool on;
        Make make;
    } codecs[] = {
        {stb_loading_state_, [] () -> Plugin* { return new ImageCodecStb; }},
        {exr_loading_state_, [] () -> Plugin* { return new ImageCodecTinyEXR; }},
    };
    for (const auto& codec : codecs) {
        if (!codec.on)
            continue;
        Plugin* plugin = codec.make();
        plugin->set_core_plugin_state(true);
        insert_core_plugin(plugin);
        plugin->initialize();
        plugin->start();
    }
    return true;
}

bool Kernel::init_texture_mgr_core_image_plugins()
{
    load_core_image_codec_plugins();
    TextureMgr::get()->register_all_image_codec_plugins();
    return true;
}

bool Kernel::insert_core_plugin(Plugin* plugin)
{
    if (!plugin)
        return false;
    PluginMgr::get()->insert_plugin(plugin);
    LogMgr* log = LogMgr::get();
    log->tracef_debug("Core plugin (%s::%d) loaded ok.", plugin->get_name(), plugin->get_id());
    log->tracef_debug("%s: %s. By %s", plugin->get_name(), plugin->get_description(),
                      plugin->get_author());
    return true;
}

Renderer* Kernel::load_core_opengl_renderer_plugin(bool create)
{
    if (create) {
        Renderer* renderer = RendererFactory::create();
        if (!renderer) {
            LogMgr::get()->tracef_error("Kernel: no renderer back end is installed.");
            return nullptr;
        }
        renderer->set_core_plugin_state(true);
        insert_core_plugin(renderer);
        return renderer;
    }
    // Held while they are looked at: a render thread may unload its renderer meanwhile.
    Renderer* found = nullptr;
    for (Plugin* plugin : PluginMgr::get()->hold_all_plugins()) {
        if (!found && plugin->get_type() == PLUGIN_TYPE_RENDERER &&
            plugin->get_core_plugin_state())
            found = dynamic_cast<Renderer*>(plugin);
        plugin->release();
    }
    return found;
}

Renderer* Kernel::get_null_renderer() { return nullptr; }

// ---- Textures from render targets ----

Texture* Kernel::create_color_texture_from_render_target(GpuRenderTarget* target,
                                                         unsigned long index)
{
    if (!target)
        return nullptr;
    Texture* texture = TextureMgr::get()->create_texture();
    texture->init_color_texture_from_render_target(target, index);
    return texture;
}

Texture* Kernel::create_depth_texture_from_render_target(GpuRenderTarget* target)
{
    if (!target)
        return nullptr;
    Texture* texture = TextureMgr::get()->create_texture();
    texture->init_depth_texture_from_render_target(target);
    return texture;
}

// ---- Plug-ins from files and the search path ----

bool Kernel::plugin_search_path_add_dir(const char* dir)
{
    if (!dir)
        return false;
    d->plugin_search_path.push_back(dir);
    return true;
}

bool Kernel::plugin_search_path_remove_dir(const char* dir)
{
    if (!dir)
        return false;
    std::vector<std::string>& path = d->plugin_search_path;
    auto found = std::find(path.begin(), path.end(), dir);
    if (found == path.end())
        return false;
    path.erase(found);
    return true;
}

bool Kernel::plugin_search_path_clear()
{
    d->plugin_search_path.clear();
    return true;
}

bool Kernel::plugin_search_path_get(char* buffer, unsigned long size)
{
    if (!buffer || size == 0)
        return false;
    std::string joined;
    for (const std::string& dir : d->plugin_search_path)
        joined += dir + ";";
    // The whole buffer is written, so the text ends within it whatever it held before.
    strncpy(buffer, joined.c_str(), size - 1);
    buffer[size - 1] = '\0';
    return true;
}

Plugin* Kernel::load_plugin(const char* filename, bool reload, bool use_search_path)
{
    if (!filename)
        return nullptr;
    PluginMgr* plugins = PluginMgr::get();
    int id = -1;
    if (!use_search_path) {
        if (!plugin_file_present(filename)) {
            log_plugin_file_not_present(filename);
            return nullptr;
        }
        id = plugins->load_plugin(filename, reload);
    } else {
        // A copy: the plug-in's own code may change the search path while it is created.
        const std::vector<std::string> dirs = d->plugin_search_path;
        bool held = false;
        for (const std::string& dir : dirs) {
            const std::string path = dir + filename;
            if (!plugin_file_present(path.c_str()))
                continue;
            held = true;
            plugins->set_current_plugin_dir(dir.c_str());
            id = plugins->load_plugin(path.c_str(), reload);
            if (id > 0)
                break;
        }
        // A file that was there and failed has had its say from the plug-in manager.
        if (!held)
            log_plugin_file_not_present(filename);
        if (id <= 0)
            return nullptr;
    }

    Plugin* plugin = plugins->get_plugin(id);
    if (!plugin) {
        LogMgr::get()->tracef_debug("vyk::Kernel - Plugin (%s) not loaded.", filename);
        return nullptr;
    }
    plugin->set_core_plugin_state(false);
    LogMgr::get()->tracef("[%s] %s", plugin->get_name(), plugin->get_description());
    return plugin;
}

// Unloads by id rather than through a pointer looked up first: another thread may unload
// the same plug-in in between, and the id cannot dangle.
int Kernel::unload_plugin(int id)
{
    PluginMgr* plugins = PluginMgr::get();
    Plugin* plugin = plugins->get_plugin(id);
    if (plugin)
        for (LoaderSlot* slot : core_loader_slots()) {
            Loader3D* loader = slot->load();
            if (loader && static_cast<Plugin*>(loader) == plugin)
                slot->compare_exchange_strong(loader, nullptr);
        }
    return plugins->unload_plugin(id);
}

int Kernel::unload_plugin(Plugin* plugin) { return plugin ? unload_plugin(plugin->get_id()) : 0; }

Plugin* Kernel::get_plugin(int id) { return PluginMgr::get()->get_plugin(id); }

// Works on the list as it was at the call, each plug-in held meanwhile: render threads add
// and unload their renderers while the operations run, outside the manager's lock.
bool Kernel::for_each_plugin(bool (*operation)(Plugin*))
{
    for (Plugin* plugin : PluginMgr::get()->hold_all_plugins()) {
        operation(plugin);
        plugin->release();
    }
    return true;
}

bool Kernel::initialize_all_plugins()
{
    return for_each_plugin([](Plugin* plugin) { return plugin->initialize(); });
}

bool Kernel::start_all_plugins()
{
    return for_each_plugin([](Plugin* plugin) { return plugin->start(); });
}

bool Kernel::stop_all_plugins()
{
    return for_each_plugin([](Plugin* plugin) { return plugin->stop(); });
}

bool Kernel::terminate_all_plugins()
{
    return for_each_plugin([](Plugin* plugin) { return plugin->terminate(); });
}

bool Kernel::unload_all_plugins()
{
    for (LoaderSlot* slot : core_loader_slots())
        slot->store(nullptr);
    PluginMgr::get()->unload_all_plugins();
    return true;
}

// ---- Application directory and platform ----

bool Kernel::app_directory_init()
{
    if (!d->app_directory.empty())
        return true;
    const char* dir = utils::get_app_directory();
    if (!dir || !dir[0])
        return false;
    d->app_directory = dir;
    return true;
}

const char* Kernel::app_directory_get() { return d->app_directory.c_str(); }

bool Kernel::app_directory_set(const char* dir)
{
    if (!dir)
        return false;
    d->app_directory = dir;
    return true;
}

bool Kernel::init_platform_information() { return utils::init_platform_information(); }
const char* Kernel::get_os_name() { return utils::get_os_name(); }
const char* Kernel::get_platform_name() { return utils::get_platform_name(); }
const char* Kernel::get_osx_codename() { return utils::get_osx_codename(); }
const char* Kernel::get_osx_kern_osrelease() { return utils::get_osx_kern_osrelease(); }
const char* Kernel::get_linux_sysname() { return utils::get_linux_sysname(); }
const char* Kernel::get_linux_release() { return utils::get_linux_release(); }
const char* Kernel::get_linux_version() { return utils::get_linux_version(); }
const char* Kernel::get_linux_machine() { return utils::get_linux_machine(); }
int Kernel::get_os_version_major() { return utils::get_os_version_major(); }
int Kernel::get_os_version_minor() { return utils::get_os_version_minor(); }
int Kernel::get_os_version_build() { return utils::get_os_version_build(); }
int Kernel::get_platform_bitness() { return utils::get_platform_bitness(); }

void Kernel::get_osx_version(int* major, int* minor, int* build)
{
    if (major)
        *major = utils::get_os_version_major();
    if (minor)
        *minor = utils::get_os_version_minor();
    if (build)
        *build = utils::get_os_version_build();
}

}  // namespace vyk

// ---- Library hooks ----
// Nothing to do at load or unload; registered so that they run first and last.

extern "C" __attribute__((constructor(101))) void lib_init() {}

extern "C" __attribute__((destructor(101))) void lib_fini() {}
