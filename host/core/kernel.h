// The host library's kernel: owns the one 3D core, keeps the host's start-up settings until
// the core starts, mirrors the core's plug-in slots for the script API and forwards the
// global script arrays to the host globals.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/foundation/timer.h"
#include "core/gpu/buffer_object_usage.h"

class AntTweakBarPlugin;
class LeapMotionInterface;

namespace vyk {
class Audio;
class FreeTypeGLPluginInterface;
class GpuMonitor;
class OpenCLPlugin;
class Plugin;
class SimpleVideo;
}  // namespace vyk

namespace qoz {

class Core3D;

class Kernel {
public:
    // Created by the first call, exactly once even when threads call together.
    static Kernel* get();
    // Destroys the instance; the next get() makes a fresh one with the defaults.
    static bool kill();
    // Null before the first get() and after kill().
    static std::atomic<Kernel*> m_ptr_instance;

    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // ---- Life cycle ----
    // Takes the application directory from the engine kernel and makes the core (not
    // started) when there is none.
    bool init();
    bool init_app_directory();
    // Destroys the core; the kernel lives on without one.
    bool cleanup();
    Core3D* get_core3d() { return m_core3d; }

    // ---- Scene ----
    // The id of the core's scene; 0 without a core or before the core has a scene.
    int core3d_get_scene3d_id();

    // ---- Settings ----
    // They reach the core only when it starts. Null texts are ignored.
    void set_app_version(int major, int minor, int patch, int build);
    void get_app_version(int* major, int* minor, int* patch, int* build);
    void set_app_name(const char* name);
    const char* get_app_name();
    void set_xml_root_node_name(const char* name);
    const char* get_xml_root_node_name();
    void set_platform_name(const char* name);
    const char* get_platform_name();
    void set_kmod_scripting_module_lib_prefix(const char* prefix);
    const char* get_scripting_library_prefix();
    void set_lua_scripts_share_state(bool state) { m_lua_scripts_share_state = state; }
    void set_command_line(const char* text);
    const char* get_command_line();
    // False for a null text.
    bool set_app_directory(const char* dir);
    const char* get_app_directory();
    bool set_scripting_libs_directory(const char* dir);
    const char* get_scripting_libs_directory();
    void set_hw_platform(const char* name);
    const char* get_hw_platform();

    // ---- Buffer-object usage forced on the renderers of new windows ----
    bool force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE vbo_usage,
                                   vyk::BUFFER_OBJECT_USAGE ibo_usage);
    vyk::BUFFER_OBJECT_USAGE get_forced_vbo_usage();
    vyk::BUFFER_OBJECT_USAGE get_forced_ibo_usage();
    // A usage code of the host's settings; the copy usages and unknown codes give 0.
    static uint8_t convert_buffer_object_usage(unsigned int code);

    // ---- Global script arrays, shared by the scripts of every window ----
    void global_array_int_alloc(size_t count);
    void global_array_float_alloc(size_t count);
    void global_array_char_alloc(size_t count, size_t string_size);
    // False when the array is missing or the index is past its count.
    bool global_array_int_set(size_t index, int value);
    bool global_array_int_get(size_t index, int* out);
    bool global_array_float_set(size_t index, float value);
    bool global_array_float_get(size_t index, float* out);
    bool global_array_char_set(size_t index, const char* text);
    // Copies at most out_size - 1 characters into out and terminates them.
    bool global_array_char_get(size_t index, char* out, size_t out_size);

    // ---- Plug-ins ----
    bool initialize_all_plugins();
    bool terminate_all_plugins();
    bool start_all_plugins();
    bool stop_all_plugins();
    bool add_dir_to_plugin_search_path(const char* dir);
    void _reset_plugins_pointers();

    // The cached plug-in slots of the core; null when the slot is empty.
    vyk::GpuMonitor* get_plugin_gpumon() { return m_plugin_gpumon; }
    vyk::OpenCLPlugin* get_plugin_opencl() { return m_plugin_opencl; }
    AntTweakBarPlugin* get_plugin_twbar() { return m_plugin_twbar; }
    LeapMotionInterface* get_plugin_leapmotion() { return m_plugin_leapmotion; }
    vyk::Plugin* get_plugin_as() { return m_plugin_as; }
    vyk::FreeTypeGLPluginInterface* get_plugin_freetypegl() { return m_plugin_freetypegl; }
    vyk::Plugin* get_plugin_logitech_led_sdk() { return m_plugin_logitech_led_sdk; }
    vyk::Plugin* get_plugin_asus_aura() { return m_plugin_asus_aura; }
    vyk::Plugin* get_plugin_openvr() { return m_plugin_openvr; }
    vyk::Plugin* get_plugin_imagemagick() { return m_plugin_imagemagick; }
    vyk::Plugin* get_plugin_sqlite3() { return m_plugin_sqlite3; }

private:
    Kernel();

    struct Data;
    Data* m_data;
    Core3D* m_core3d = nullptr;

    // Mirror of the core's plug-in slots.
    vyk::GpuMonitor* m_plugin_gpumon = nullptr;
    vyk::OpenCLPlugin* m_plugin_opencl = nullptr;
    vyk::Plugin* m_plugin_physx = nullptr;
    vyk::SimpleVideo* m_plugin_video = nullptr;
    AntTweakBarPlugin* m_plugin_twbar = nullptr;
    vyk::Audio* m_plugin_fmod = nullptr;
    vyk::Plugin* m_plugin_demolib = nullptr;
    LeapMotionInterface* m_plugin_leapmotion = nullptr;
    vyk::Plugin* m_plugin_as = nullptr;
    vyk::FreeTypeGLPluginInterface* m_plugin_freetypegl = nullptr;
    vyk::Plugin* m_plugin_spout = nullptr;
    vyk::Plugin* m_plugin_heman = nullptr;
    vyk::Plugin* m_plugin_logitech_led_sdk = nullptr;
    vyk::Plugin* m_plugin_asus_aura = nullptr;
    vyk::Plugin* m_plugin_openvr = nullptr;
    vyk::Plugin* m_plugin_imagemagick = nullptr;
    vyk::Plugin* m_plugin_sqlite3 = nullptr;

    bool m_lua_scripts_share_state = false;
    vyk::Timer m_timer;
};

}  // namespace qoz
