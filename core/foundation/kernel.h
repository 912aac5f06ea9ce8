// The engine kernel: starts and stops the engine, makes the built-in plug-ins, keeps the
// plug-in search path, loads and unloads plug-ins, and answers version and platform queries.
#pragma once

#include <array>
#include <atomic>

namespace vyk {

class GpuRenderTarget;
class Loader3D;
class Plugin;
class Renderer;
class Texture;

// One instance per process. start, stop, the search path, the application directory and the
// loading of plug-in files belong to the main thread; render threads may create their
// renderers and unload plug-ins by id at any time.
class Kernel {
public:
    static Kernel* get();
    // Never runs in practice: the kernel lives until the process ends.
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // ---- Life cycle and identity ----
    bool start();
    bool stop();
    int get_version_major();
    int get_version_minor();
    int get_version_patch();
    int get_version_build();
    const char* get_codename();
    // Takes effect at the next creation of the built-in image codecs.
    void core_plugin_set_loading_state_stb(bool state);

    // ---- Built-in plug-ins ----
    bool load_core_plugins();
    bool load_core_loader3d_plugins();
    // Every call makes a new pair of codecs.
    bool load_core_image_codec_plugins();
    bool init_texture_mgr_core_image_plugins();
    // Lists a plug-in made in the process; neither initialises nor starts it.
    bool insert_core_plugin(Plugin* plugin);
    // With create: a new renderer, listed but neither initialised nor started; each caller
    // unloads its own. Without: the first listed renderer that the kernel made itself.
    Renderer* load_core_opengl_renderer_plugin(bool create);
    Renderer* get_null_renderer();

    // ---- Textures from render targets ----
    // Null for a null target; otherwise a new texture of the texture manager, returned even
    // when it could not take the target's attachment.
    Texture* create_color_texture_from_render_target(GpuRenderTarget* target,
                                                     unsigned long index);
    Texture* create_depth_texture_from_render_target(GpuRenderTarget* target);

    // ---- Plug-ins from files and the search path ----
    // Directories are kept as given: each must end in its separator.
    bool plugin_search_path_add_dir(const char* dir);
    bool plugin_search_path_remove_dir(const char* dir);
    bool plugin_search_path_clear();
    // Every directory followed by ";", cut to fit and always terminated within size.
    bool plugin_search_path_get(char* buffer, unsigned long size);
    // With use_search_path the file name is tried after each directory in turn. The plug-in
    // is neither initialised nor started.
    Plugin* load_plugin(const char* filename, bool reload, bool use_search_path);
    // The plug-in manager's answer: references left, or -1 for an id that is not listed.
    int unload_plugin(int id);
    // 0 for null.
    int unload_plugin(Plugin* plugin);
    Plugin* get_plugin(int id);
    bool initialize_all_plugins();
    bool start_all_plugins();
    bool stop_all_plugins();
    bool terminate_all_plugins();
    bool unload_all_plugins();

    // ---- Application directory and platform ----
    bool app_directory_init();
    const char* app_directory_get();
    bool app_directory_set(const char* dir);
    bool init_platform_information();
    const char* get_os_name();
    const char* get_platform_name();
    const char* get_osx_codename();
    const char* get_osx_kern_osrelease();
    const char* get_linux_sysname();
    const char* get_linux_release();
    const char* get_linux_version();
    const char* get_linux_machine();
    int get_os_version_major();
    int get_os_version_minor();
    int get_os_version_build();
    int get_platform_bitness();
    // Each non-null pointer receives its number.
    void get_osx_version(int* major, int* minor, int* build);

private:
    Kernel();

    using LoaderSlot = std::atomic<Loader3D*>;
    std::array<LoaderSlot*, 4> core_loader_slots();
    bool for_each_plugin(bool (*operation)(Plugin*));

    static Kernel* m_ptr_instance;

    struct Data;
    Data* d;
    bool started_ = false;
    bool stb_loading_state_ = true;
    bool exr_loading_state_ = true;
    // Not owned: the plug-in manager holds the loaders. Render threads read these while the
    // main thread makes or forgets the loaders.
    LoaderSlot loader_3ds_{nullptr};
    LoaderSlot loader_obj_{nullptr};
    LoaderSlot loader_obj_v2_{nullptr};
    LoaderSlot loader_stl_{nullptr};
};

}  // namespace vyk

// The library's load and unload hooks.
extern "C" {
void lib_init();
void lib_fini();
}
