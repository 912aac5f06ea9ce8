// One 3D window of the host library: everything that belongs to one GL context and one
// render thread. The window owns its renderer plug-in instance, its render window and GPU
// record, its own view of the scene's node lists, its input state, the frame flags of the
// frame pipeline, its timer, its signal queue and the wait screen's progress values. All GPU
// work goes through its own renderer; the window never calls OpenGL itself.
//
// Threads: the window belongs to its render thread. The members that other threads write or
// read while it renders (input, frame flags, progress, the context handshake) are atomic; the
// signal queue and the progress caption have a lock of their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/keyboard.h"
#include "core/base/thread.h"
#include "core/base/thread_lock.h"
#include "core/base/timer.h"
#include "core/base/vec4.h"

namespace platform {
struct GLView;
}  // namespace platform

namespace vyk {
class Camera;
class Font;
class GpuBuffer;
class GpuProgram;
class GpuRenderTarget;
class Grid;
class Light;
class MadLedBar;
class Material;
class Mesh;
class MiniSpline;
class Node;
class Object;
class ParticleSystem;
class Polyline;
class RenderWindow;
class Renderer;
class RendererGpu;
class Skybox;
class Texture;
class VertexPool;
namespace aux {
class TripodVisualizerCamera;
class TripodVisualizerObject;
}  // namespace aux
}  // namespace vyk

namespace qoz {

class KmodScript;
class SceneData;
class SceneNode;
class SceneNodeWindow;

// Lists of names separated by spaces, handed to the renderer before it initialises.
struct create_window3d_params {
    const char* instance_layers = nullptr;
    const char* instance_extensions = nullptr;
    const char* device_layers = nullptr;
    const char* device_extensions = nullptr;
};

class Window3D {
public:
    // A new id from the process-wide counter and the name "window3d_<id>".
    Window3D();
    // Detaches the script modules. cleanup() must have run: the renderer, the render window
    // and the scene data are released there.
    ~Window3D();
    Window3D(const Window3D&) = delete;
    Window3D& operator=(const Window3D&) = delete;

    // ---- Identity ----
    int getid() const { return id; }
    // Null keeps the name; at most 127 characters are kept.
    void set_name(const char* text);
    const char* get_name() const { return name; }
    // The window runs the scripts of its own layer.
    void set_layer_id(int layer) { layer_id = layer; }
    int get_layer_id() const { return layer_id; }
    // Set by the creator before init.
    void set_worker_window(bool state) { worker_window = state; }
    bool is_worker_window() const { return worker_window; }
    const vyk::Thread& get_thread() const { return thread; }
    void* get_host_handle() const { return host_handle; }
    void* get_host_view() const { return host_view; }
    void set_color_bits(int bits) { color_bits = bits; }
    void set_depth_bits(int bits) { depth_bits = bits; }
    bool get_core_profile_state() const { return core_profile_state; }
    SceneData* get_scene_data() { return scene_data; }
    vyk::Renderer* get_renderer() { return renderer; }
    vyk::RendererGpu* get_renderer_gpu() { return renderer_gpu; }
    vyk::RenderWindow* get_render_window() { return render_window; }
    void set_lua_module(KmodScript* module) { lua_module = module; }
    KmodScript* get_lua_module() const { return lua_module; }
    void set_python_module(KmodScript* module) { python_module = module; }
    KmodScript* get_python_module() const { return python_module; }
    void set_master_lua_state(void* state) { master_lua_state = state; }
    void* get_master_lua_state() { return master_lua_state; }
    void set_syphon_render_target(vyk::GpuRenderTarget* target) { syphon_render_target = target; }
    vyk::GpuRenderTarget* get_syphon_render_target() const { return syphon_render_target; }

    // ---- Set-up, on the render thread ----
    // Makes the renderer, the render window with its GL context (current on the calling
    // thread afterwards) and the scene data. A null renderer name takes the built-in OpenGL
    // renderer; msaa may be null ("Off"); shared_window shares its context's objects.
    // False when any step fails; cleanup() then releases what was made.
    bool init_v2(const char* renderer_name, vyk::Thread thread, void* host_handle,
                 void* host_view, int width, int height, const char* msaa,
                 Window3D* shared_window, int gl_major, int gl_minor, bool core_profile,
                 bool debug_profile, bool sw_renderer, bool vsync, unsigned long gpu_index,
                 create_window3d_params* params);
    // init_v2 with the built-in renderer, vsync off, GPU 0 and no parameter lists.
    bool init(vyk::Thread thread, void* host_handle, void* host_view, int width, int height,
              const char* msaa, Window3D* shared_window, int gl_major, int gl_minor,
              bool core_profile, bool debug_profile, bool sw_renderer);
    // Builds the window around a context the host made (a platform::GLContext).
    bool init_osx(vyk::Thread thread, void* nsgl_context);
    // True when the window has a renderer afterwards. With a name, only a plug-in of the
    // renderer kind is taken; another kind is left loaded and ignored.
    bool init_renderer(const char* renderer_name, bool create);
    // Releases everything init made; always true.
    bool cleanup();
    bool cleanup_renderer();
    // Hands every script of the window's scene data to its module's clean-up. False without
    // scene data.
    bool cleanup_scripts();

    // ---- Context and frame ----
    bool apply_ctx(bool make_current);
    bool update_ctx();
    bool set_vsync(bool state);
    bool render_frame_begin();
    bool render_frame_end();
    bool display_framebuffer();
    bool update_size(int width, int height);
    int get_width();
    int get_height();
    // Nothing to do on this platform: false, the out-values untouched.
    bool set_position(int x, int y);
    bool get_position(int* x, int* y);
    bool get_screen_size(int* width, int* height);
    void set_bgcolor(float r, float g, float b, float a);
    vyk::vec4 get_bgcolor();

    // ---- Time ----
    void update_elapsed_time(float frame_time);
    float get_elapsed_time() const { return elapsed_time; }
    float get_dt() const { return dt; }
    void timer_reset();
    float timer_get_milliseconds();

    // ---- Scene nodes ----
    bool add_scene_node(SceneNode* node);
    // The scene's window node stands for this window: the node points here and takes this
    // window's id, and the window takes the node's name and layer.
    void attach_node(SceneNodeWindow& node);
    bool remove_scene_node(SceneNode* node);
    bool add_VYK_node(vyk::Node* node);
    bool remove_VYK_node(vyk::Node* node);
    SceneNode* fetch_scene_node_from_cache(int id);
    SceneNode* fetch_scene_node_from_cache(const char* name);
    vyk::Node* fetch_VYK_node_from_cache(int id);
    // Typed lookups: the engine node of that id when it is of the kind, else null. Objects,
    // meshes, splines and polylines are tested on the type chain, so a shape built on a
    // polyline (a line, a curve) is a polyline here; the other kinds exactly. The script API's
    // polyline functions do not come here: their own lookup takes bare polylines only.
    vyk::GpuProgram* fetch_VYK_gpu_program(int id);
    vyk::Texture* fetch_VYK_texture(int id);
    vyk::Material* fetch_VYK_material(int id);
    vyk::Object* fetch_VYK_object(int id);
    vyk::Mesh* fetch_VYK_mesh(int id);
    vyk::Camera* fetch_VYK_camera(int id);
    vyk::Font* fetch_VYK_font(int id);
    vyk::VertexPool* fetch_VYK_vertex_pool(int id);
    vyk::ParticleSystem* fetch_VYK_particle_system(int id);
    vyk::Light* fetch_VYK_light(int id);
    vyk::GpuBuffer* fetch_VYK_gpu_buffer(int id);
    vyk::Polyline* fetch_VYK_polyline(int id);
    vyk::MiniSpline* fetch_VYK_spline(int id);
    vyk::Skybox* fetch_VYK_skybox(int id);
    vyk::MadLedBar* fetch_VYK_led_bar(int id);
    vyk::Grid* fetch_VYK_grid(int id);
    // Copies the scene's lists when their version differs from the window's. False without
    // the window's scene data.
    bool update_scene_data(SceneData* scene_data_of_scene);

    // ---- Axis tripods, on the render thread ----
    // Each tripod is made and initialised with the window's renderer on first use and kept
    // until cleanup; one whose initialisation failed (no renderer yet, a program that did not
    // build) is initialised again at each use until it succeeds, and then takes the length
    // last set meanwhile. The renders answer the tripod's own result; the viewport is the
    // rectangle the camera's tripod is drawn in.
    bool render_tripod_camera(vyk::Camera* camera, int x, int y, int width, int height);
    bool render_tripod_object(vyk::Object* object);
    void tripod_camera_set_scale(float scale);
    void tripod_object_set_scale(float scale);

    // ---- Signals: first in, first out; 0 is never queued ----
    bool post_signal(int code);
    int peek_signal();
    int get_signal();

    // ---- Syphon source: 0 or false without a render target ----
    unsigned int syphon_get_texture_name();
    int syphon_get_texture_width();
    int syphon_get_texture_height();
    bool syphon_blit_render_target_color_buffer();

    // ---- Keyboard ----
    bool keyboard_update_key_buffer();
    bool keyboard_clear_key_buffer();
    bool keyboard_set_virtual_key_state(int vk, char state);
    bool keyboard_set_key_state(vyk::KeyCode key_code, char state);
    bool keyboard_is_virtual_key_down(int vk);
    bool keyboard_is_key_down(vyk::KeyCode key_code);
    bool keyboard_is_key_down_raw(unsigned int index);
    unsigned int keyboard_convert_vk_to_kc(unsigned int vk);
    unsigned int keyboard_convert_kc_to_vk(unsigned int key_code);

    // ---- Wait-screen progress, written by scripts and read by the host ----
    // Null keeps the caption; at most 255 characters are kept.
    void set_progress_bar_caption(const char* text);
    // Copies at most size - 1 characters and terminates them.
    void get_progress_bar_caption(char* out, size_t size);

    // ---- Written by other threads while the window renders ----
    // Context handshake: another thread asks the render thread to let go of the context.
    std::atomic<bool> drop_ctx_request{false};
    std::atomic<bool> drop_ctx_ack{false};
    // Input, written by the host's event handling.
    std::atomic<bool> mouse_left_button{false};
    std::atomic<bool> mouse_right_button{false};
    std::atomic<int32_t> mouse_x{0};
    std::atomic<int32_t> mouse_y{0};
    std::atomic<int32_t> mouse_wheel_delta{0};
    std::atomic<uint32_t> mouse_flags{0};
    // Frame flags of the frame pipeline.
    std::atomic<bool> scripts_init_pending{true};
    std::atomic<bool> scripts_size_pending{false};
    std::atomic<bool> scripts_frame_enabled{true};
    std::atomic<bool> scripts_frame2_enabled{true};
    std::atomic<bool> can_run_scripts_timer{true};
    // 0 to 100.
    std::atomic<float> progress_bar_percent{0.0f};

private:
    template <class T>
    T* fetch_typed(int id, int type, bool chain);
    vyk::aux::TripodVisualizerCamera* get_tripod_camera();
    vyk::aux::TripodVisualizerObject* get_tripod_object();
    // Releases a render window whose set-up failed half way.
    void drop_render_window(vyk::RenderWindow* window);
    // The last steps of every init: the GPU record set up on the started render window, which
    // the window keeps with its thread, host handles and an empty view of the scene's lists.
    bool adopt_render_window(vyk::RenderWindow* window, vyk::RendererGpu* gpu,
                             vyk::Thread thread_, void* host_handle_, void* host_view_);

    SceneData* scene_data = nullptr;
    int32_t layer_id = 0;
    bool worker_window = false;
    char name[128] = {};
    vyk::Renderer* renderer = nullptr;
    vyk::RendererGpu* renderer_gpu = nullptr;
    vyk::RenderWindow* render_window = nullptr;
    vyk::Thread thread;
    void* host_handle = nullptr;
    void* host_view = nullptr;
    // A worker's own hidden surface: a context is current on one thread at a time only, so a
    // worker cannot draw into its parent's view.
    platform::GLView* worker_view = nullptr;
    vyk::vec4 bgcolor{0.0f, 0.0f, 0.0f, 1.0f};
    // Scripts of any window reach the colour and the stopwatch by the window's id.
    vyk::ThreadLock bgcolor_timer_lock;
    int32_t color_bits = 32;
    int32_t depth_bits = 24;
    bool core_profile_state = false;
    vyk::Timer timer;
    vyk::Keyboard keyboard;
    float elapsed_time = 0.0f;
    float dt = 0.0f;
    char progress_bar_caption[256] = {};
    vyk::ThreadLock progress_bar_lock;
    KmodScript* lua_module = nullptr;
    KmodScript* python_module = nullptr;
    void* master_lua_state = nullptr;
    vyk::GpuRenderTarget* syphon_render_target = nullptr;
    vyk::aux::TripodVisualizerCamera* tripod_camera = nullptr;
    vyk::aux::TripodVisualizerObject* tripod_object = nullptr;
    // A length set while the tripod could not take it.
    std::optional<float> tripod_camera_scale;
    std::optional<float> tripod_object_scale;
    int32_t id;
    // Scripts post on the render thread while the host takes them.
    std::vector<int32_t> signals;
    vyk::ThreadLock signals_lock;
};

}  // namespace qoz
