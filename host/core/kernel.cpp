#include "host/core/kernel.h"

#include <mutex>
#include <string>

#include "core/foundation/kernel.h"
#include "host/core/core_3d.h"
#include "host/core/qoz_globals.h"
#include "host/scene/scene_3d.h"

namespace qoz {

namespace {

// Taken only while the instance is made or destroyed; later calls read the published
// pointer alone.
std::mutex g_instance_lock;

void store_text(std::string& field, const char* text)
{
    if (text)
        field = text;
}

}  // namespace

struct Kernel::Data {
    std::string scripting_library_prefix = "kq_";
    std::string xml_root_node_name = "quill_scope";
    std::string app_name = "QuillScope";
    std::string platform_name;
    vyk::BUFFER_OBJECT_USAGE forced_vbo_usage = vyk::BUFFER_OBJECT_USAGE_DEFAULT;
    vyk::BUFFER_OBJECT_USAGE forced_ibo_usage = vyk::BUFFER_OBJECT_USAGE_DEFAULT;
};

std::atomic<Kernel*> Kernel::m_ptr_instance{nullptr};

Kernel* Kernel::get()
{
    Kernel* instance = m_ptr_instance.load(std::memory_order_acquire);
    if (instance)
        return instance;
    std::lock_guard<std::mutex> guard(g_instance_lock);
    instance = m_ptr_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new Kernel;
        m_ptr_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

bool Kernel::kill()
{
    std::lock_guard<std::mutex> guard(g_instance_lock);
    delete m_ptr_instance.exchange(nullptr, std::memory_order_acq_rel);
    return true;
}

Kernel::Kernel() : m_data(new Data) {}

Kernel::~Kernel()
{
    cleanup();
    delete m_data;
}

// ---- Life cycle ----

bool Kernel::init()
{
    m_timer.reset();
    init_app_directory();
    if (!m_core3d)
        m_core3d = new Core3D;
    return true;
}

bool Kernel::init_app_directory()
{
    set_app_directory(vyk::Kernel::get()->app_directory_get());
    return true;
}

bool Kernel::cleanup()
{
    delete m_core3d;
    m_core3d = nullptr;
    return true;
}

// ---- Settings ----

void Kernel::set_app_version(int major, int minor, int patch, int build)
{
    G.set_qoz_version(major, minor, patch, build);
}

void Kernel::get_app_version(int* major, int* minor, int* patch, int* build)
{
    int* const outs[] = {major, minor, patch, build};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = G.get_qoz_version(i);
}

void Kernel::set_app_name(const char* name) { store_text(m_data->app_name, name); }
const char* Kernel::get_app_name() { return m_data->app_name.c_str(); }

void Kernel::set_xml_root_node_name(const char* name)
{
    store_text(m_data->xml_root_node_name, name);
}

const char* Kernel::get_xml_root_node_name() { return m_data->xml_root_node_name.c_str(); }
void Kernel::set_platform_name(const char* name) { store_text(m_data->platform_name, name); }
const char* Kernel::get_platform_name() { return m_data->platform_name.c_str(); }

void Kernel::set_kmod_scripting_module_lib_prefix(const char* prefix)
{
    store_text(m_data->scripting_library_prefix, prefix);
}

const char* Kernel::get_scripting_library_prefix()
{
    return m_data->scripting_library_prefix.c_str();
}

void Kernel::set_command_line(const char* text) { G.set_command_line(text); }
const char* Kernel::get_command_line() { return G.get_command_line(); }

bool Kernel::set_app_directory(const char* dir)
{
    if (!dir)
        return false;
    G.set_app_directory(dir);
    return true;
}

const char* Kernel::get_app_directory() { return G.get_app_directory(); }

bool Kernel::set_scripting_libs_directory(const char* dir)
{
    if (!dir)
        return false;
    G.set_scripting_libs_directory(dir);
    return true;
}

const char* Kernel::get_scripting_libs_directory() { return G.get_scripting_libs_directory(); }
void Kernel::set_hw_platform(const char* name) { G.set_hw_platform(name); }
const char* Kernel::get_hw_platform() { return G.get_hw_platform(); }

// ---- Buffer-object usage ----

bool Kernel::force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE vbo_usage,
                                       vyk::BUFFER_OBJECT_USAGE ibo_usage)
{
    m_data->forced_vbo_usage = vbo_usage;
    m_data->forced_ibo_usage = ibo_usage;
    return true;
}

vyk::BUFFER_OBJECT_USAGE Kernel::get_forced_vbo_usage() { return m_data->forced_vbo_usage; }
vyk::BUFFER_OBJECT_USAGE Kernel::get_forced_ibo_usage() { return m_data->forced_ibo_usage; }

uint8_t Kernel::convert_buffer_object_usage(unsigned int code)
{
    // Kept: the settings offer no copy usage, so those codes fall back to the default.
    static const vyk::BUFFER_OBJECT_USAGE ACCEPTED[] = {
        vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,  vyk::BUFFER_OBJECT_USAGE_STATIC_READ,
        vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_READ,
        vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,  vyk::BUFFER_OBJECT_USAGE_STREAM_READ,
    };
    for (vyk::BUFFER_OBJECT_USAGE usage : ACCEPTED)
        if (code == static_cast<unsigned int>(usage))
            return static_cast<uint8_t>(usage);
    return vyk::BUFFER_OBJECT_USAGE_DEFAULT;
}

// ---- Global script arrays ----

void Kernel::global_array_int_alloc(size_t count) { G.alloc_script_array_int(count); }
void Kernel::global_array_float_alloc(size_t count) { G.alloc_script_array_float(count); }

void Kernel::global_array_char_alloc(size_t count, size_t string_size)
{
    G.alloc_script_array_char(count, string_size);
}

bool Kernel::global_array_int_set(size_t index, int value)
{
    return G.script_array_int_set(index, value);
}

bool Kernel::global_array_int_get(size_t index, int* out)
{
    return G.script_array_int_get(index, out);
}

bool Kernel::global_array_float_set(size_t index, float value)
{
    return G.script_array_float_set(index, value);
}

bool Kernel::global_array_float_get(size_t index, float* out)
{
    return G.script_array_float_get(index, out);
}

bool Kernel::global_array_char_set(size_t index, const char* text)
{
    return G.script_array_char_set(index, text);
}

bool Kernel::global_array_char_get(size_t index, char* out, size_t out_size)
{
    return G.script_array_char_get(index, out, out_size);
}

// ---- Plug-ins ----

bool Kernel::initialize_all_plugins() { return vyk::Kernel::get()->initialize_all_plugins(); }
bool Kernel::terminate_all_plugins() { return vyk::Kernel::get()->terminate_all_plugins(); }
bool Kernel::start_all_plugins() { return vyk::Kernel::get()->start_all_plugins(); }
bool Kernel::stop_all_plugins() { return vyk::Kernel::get()->stop_all_plugins(); }

bool Kernel::add_dir_to_plugin_search_path(const char* dir)
{
    return vyk::Kernel::get()->plugin_search_path_add_dir(dir);
}

void Kernel::_reset_plugins_pointers()
{
    m_plugin_gpumon = nullptr;
    m_plugin_opencl = nullptr;
    m_plugin_physx = nullptr;
    m_plugin_video = nullptr;
    m_plugin_twbar = nullptr;
    m_plugin_fmod = nullptr;
    m_plugin_demolib = nullptr;
    m_plugin_leapmotion = nullptr;
    m_plugin_as = nullptr;
    m_plugin_freetypegl = nullptr;
    m_plugin_spout = nullptr;
    m_plugin_heman = nullptr;
    m_plugin_logitech_led_sdk = nullptr;
    m_plugin_asus_aura = nullptr;
    m_plugin_openvr = nullptr;
    m_plugin_imagemagick = nullptr;
    m_plugin_sqlite3 = nullptr;
}

// ---- Scene ----

int Kernel::core3d_get_scene3d_id()
{
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene ? scene->getid() : 0;
}

}  // namespace qoz
