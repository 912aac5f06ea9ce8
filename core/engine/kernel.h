// The engine kernel: starts and stops the engine, makes the built-in plug-ins, keeps the
// plug-in search path, loads and unloads plug-ins, and answers version and platform queries.
#pragma once

#include <array>
#include <atomic>

namespace vyk {

class GpuRenderTarget;
class Light;
class Loader3D;
class Material;
class Model;
class Object;
class Plugin;
class Renderer;
class Scene;
class Texture;
struct KernelData;
struct mat4;
struct MeshDataVertexAttribsAllocParams;
struct vec4;

// One instance per process. start, stop, the search path, the application directory and the
// loading of plug-in files belong to the main thread; render threads may create their
// renderers and unload plug-ins by id at any time, and load models and scenes.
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
    // With create: a new renderer of the installed back end (RendererFactory), listed but
    // neither initialised nor started; each caller unloads its own. Without: the first listed
    // renderer that the kernel made itself.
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

    // ---- Model and scene loading (kernel_loading.cpp) ----
    // A load hands the file to a model-loader plug-in after giving it the caller's model and
    // resource folders (a null folder counts as none). The loaders are shared by every window,
    // so loads from several threads take turns. A model that comes back belongs to the caller;
    // an attempt that fails gives back everything the loader attached to its model.

    // Each listed loader in turn, until one takes the file.
    Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params,
                                const char* filename, const char* model_dir,
                                const char* resource_dir);
    Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params,
                                       const char* filename, const char* model_dir,
                                       const char* resource_dir);
    Model* load_model_from_file_stl(const MeshDataVertexAttribsAllocParams& params,
                                    const char* filename, const char* model_dir,
                                    const char* resource_dir);
    // The built-in OBJ loader that carries the current OBJ loader name; none when neither does.
    Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params,
                                    const char* filename, const char* model_dir,
                                    const char* resource_dir);
    // Only the first loader of that name (127 characters compared) is tried; options, when
    // given, go to its second load entry.
    Model* load_model_from_file_v2(const char* loader_name,
                                   const MeshDataVertexAttribsAllocParams& params,
                                   const char* filename, const char* model_dir,
                                   const char* resource_dir, const char* options);
    Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params,
                                    const char* filename, const char* model_dir,
                                    const char* resource_dir);
    Model* load_model_from_file_fbx_v2(const MeshDataVertexAttribsAllocParams& params,
                                       const char* filename, const char* model_dir,
                                       const char* resource_dir, const char* options);
    Model* load_model_from_file_assimp(const MeshDataVertexAttribsAllocParams& params,
                                       const char* filename, const char* model_dir,
                                       const char* resource_dir);
    Model* load_model_from_file_assimp_v2(const MeshDataVertexAttribsAllocParams& params,
                                          const char* filename, const char* model_dir,
                                          const char* resource_dir, const char* options);
    // The loader adds the file's materials, meshes and cameras to the scene.
    bool load_scene_from_file_lib3ds_v1(Scene* scene, const char* filename,
                                        const char* model_dir, const char* resource_dir);
    bool load_scene_from_file_fbx_v1(Scene* scene, const char* filename, const char* model_dir,
                                     const char* resource_dir);
    // Any text; null leaves the name as it is. A name handed out stays valid for the life of
    // the process.
    void set_current_3d_obj_loader_name(const char* name);
    const char* get_current_3d_obj_loader_name();

    // ---- Vertex lighting (kernel_loading.cpp) ----
    // The colour of one vertex lit by one point light: (C*Ma*La + Md*Ld*f) * a, with the
    // distance attenuation a (0 for a light of radius 0) and the diffuse factor f = N.(-L),
    // which may be negative. False, and the colour untouched, for a missing object or vertex.
    bool compute_object_vertex_color(Object* object, unsigned long index, vec4& color,
                                     Material* material, Light* light, bool clamp);
    // The same with the given object transform and light position.
    bool compute_object_vertex_color_v2(Object* object, const mat4& transform,
                                        unsigned long index, vec4& color, Material* material,
                                        Light* light, const vec4& light_position, bool clamp);

private:
    Kernel();

    using LoaderSlot = std::atomic<Loader3D*>;
    std::array<LoaderSlot*, 4> core_loader_slots();
    bool for_each_plugin(bool (*operation)(Plugin*));
    Model* load_model_from_core_loader(LoaderSlot& slot,
                                       const MeshDataVertexAttribsAllocParams& params,
                                       const char* filename, const char* model_dir,
                                       const char* resource_dir);

    static Kernel* m_ptr_instance;

    KernelData* d;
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
