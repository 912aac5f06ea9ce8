/*
 * Runs a 3D window from set-up to release: it loads a renderer plugin, creates a render window and
 * a GPU on it, and keeps the window's own scene data, tripods, signals and keyboard state.
 * init_v2() and init_osx() differ in how the context comes about and both end in
 * adopt_render_window(), which fills the members that the frame, size and node methods rely on.
 * cleanup() undoes this in reverse, with the renderer last, because the earlier steps still call
 * it. Signals, the progress caption, and the background colour with the timer are each guarded by
 * a lock of their own.
 */
#include "host/scene/window_3d.h"

#include <cstdio>
#include <cstring>

#include "core/engine/kernel.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/plugin_type.h"
#include "core/foundation/render_window.h"
#include "core/foundation/render_window_data.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "core/scene/grid.h"
#include "core/scene/light.h"
#include "core/scene/mad_led_bar.h"
#include "core/scene/mini_spline.h"
#include "core/scene/particle_system.h"
#include "core/scene/polyline.h"
#include "core/scene/skybox.h"
#include "core/scene/tripod_visualizer_camera.h"
#include "core/scene/tripod_visualizer_object.h"
#include "host/base/lookup_epoch.h"
#include "host/base/qoz_globals.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_window.h"
#include "platform/platform_gl.h"

namespace qoz {

namespace {

// A word of a parameter list is collected in a buffer of this size.
constexpr size_t WORD_BUFFER_SIZE = 128;

// Hands each word of a list of names separated by spaces to `add`, in order. Runs of spaces
// give no empty word; a word longer than the buffer keeps its first 127 characters.
template <class Add>
void for_each_word(const char* list, Add add)
{
    if (!list)
        return;
    char word[WORD_BUFFER_SIZE];
    size_t length = 0;
    // The terminator counts as the end of a word, so the last word is handed over too: "a  bc"
    // gives "a" and "bc", and the second space finds length 0 and gives nothing. `add` receives a
    // pointer to this local buffer, which the next word overwrites, so it must not keep the
    // pointer.
    for (const char* c = list;; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (length > 0) {
                word[length] = '\0';
                add(word);
            }
            length = 0;
            if (*c == '\0')
                return;
        } else if (length < WORD_BUFFER_SIZE - 1) {
            word[length++] = *c;
        }
    }
}

void hand_params_to_renderer(vyk::Renderer* renderer, const create_window3d_params& params)
{
    for_each_word(params.instance_layers,
                  [renderer](const char* word) { renderer->vk_instance_add_layer(word); });
    for_each_word(params.instance_extensions,
                  [renderer](const char* word) { renderer->vk_instance_add_extension(word); });
    for_each_word(params.device_layers, [renderer](const char* word) {
        renderer->vk_device_add_layer(word, -1, nullptr);
    });
    for_each_word(params.device_extensions, [renderer](const char* word) {
        renderer->vk_device_add_extension(word, -1, nullptr);
    });
}

// Cuts the text to size - 1 characters and always terminates it. `text` must not be null, which
// the callers check, and must not overlap `field`, which is wiped before the text is read.
void copy_text(char* field, size_t size, const char* text)
{
    memset(field, 0, size);
    snprintf(field, size, "%s", text);
}

}  // namespace

// A window has a usable name from the start: id 12 gives "window3d_12", until set_name() or
// attach_node() replaces it.
Window3D::Window3D() : id(G.gen_id())
{
    snprintf(name, sizeof name, "window3d_%d", id);
    keyboard.init();
}

// Frees neither the renderer, the scene data nor the tripods. That is the work of cleanup(), which
// has to run first, while the renderer can still release what they hold.
Window3D::~Window3D()
{
    lua_module = nullptr;
    python_module = nullptr;
}

void Window3D::set_name(const char* text)
{
    if (text)
        copy_text(name, sizeof name, text);
}

// ---- Set-up ----

bool Window3D::init_renderer(const char* renderer_name, bool create)
{
    vyk::Kernel* kernel = vyk::Kernel::get();
    if (renderer_name) {
        vyk::Plugin* plugin = kernel->load_plugin(renderer_name, create, true);
        // The type check is what makes the cast valid: a plugin of another type leaves `renderer`
        // null, and the set-up then fails.
        if (plugin && plugin->get_type() == vyk::PLUGIN_TYPE_RENDERER)
            renderer = static_cast<vyk::Renderer*>(plugin);
    } else {
        renderer = kernel->load_core_opengl_renderer_plugin(create);
    }
    return renderer != nullptr;
}

// Serves both a set-up that failed halfway and cleanup(). It leaves the members alone, so a caller
// that passes render_window must clear it afterwards.
void Window3D::drop_render_window(vyk::RenderWindow* window)
{
    renderer->render_window_cleanup(window);
    renderer->render_window_kill(window);
}

bool Window3D::init_v2(const char* renderer_name, vyk::Thread thread_, void* host_handle_,
                       void* host_view_, int width, int height, const char* msaa,
                       Window3D* shared_window, int gl_major, int gl_minor, bool core_profile,
                       bool debug_profile, bool sw_renderer, bool vsync,
                       unsigned long gpu_index, create_window3d_params* params)
{
    // A renderer already loaded by an earlier init_renderer() is kept, and renderer_name is then
    // not looked at.
    if (!renderer && !init_renderer(renderer_name, true))
        return false;
    // Layers and extensions must be known before initialize(), since Vulkan takes them when the
    // instance and the device are created and cannot add them later.
    if (params)
        hand_params_to_renderer(renderer, *params);
    if (!renderer->initialize())
        return false;
    vyk::RenderWindow* window = renderer->render_window_create();
    // The window's own flag and the one in the description can differ: version 3.2 with
    // core_profile false sets core_profile_state but asks the renderer for no core profile.
    core_profile_state = core_profile || gl_major >= 3;

    vyk::RenderWindowData description;
    description.host_handle = host_handle_;
    description.host_view = host_view_;
    if (worker_window && !worker_view) {
        // A hidden surface of the worker's own, made under the platform's thread rule.
        worker_view = platform::gl_view_create("worker", 0, 0, width, height, false);
        description.host_view = worker_view;
    }
    description.width = width;
    description.height = height;
    if (msaa && msaa[0])
        copy_text(description.msaa_mode, sizeof description.msaa_mode, msaa);
    description.core_profile = core_profile;
    description.debug_profile = debug_profile;
    description.software_renderer = sw_renderer;
    description.vsync = vsync;
    description.api_version_major = gl_major;
    description.api_version_minor = gl_minor;
    description.depth_bits = depth_bits;
    description.color_bits = color_bits;

    // An unknown GPU index falls back to the first GPU without an error.
    vyk::RendererGpu* gpu = renderer->renderer_gpu_get_by_index(gpu_index);
    description.gpu_index = gpu_index;
    if (!gpu) {
        gpu = renderer->renderer_gpu_get_by_index(0);
        description.gpu_index = 0;
    }
    vyk::RenderWindow* shared = shared_window ? shared_window->render_window : nullptr;

    // The steps build on each other, and the first that fails skips the rest. The members for
    // window, GPU and scene data are only set in adopt_render_window(), so a failure here leaves
    // them as they were; the renderer stays loaded for another attempt or for cleanup().
    if (!renderer->render_window_initialize(window, &description, shared) ||
        !renderer->render_window_bind(window, true) || !renderer->start()) {
        drop_render_window(window);
        return false;
    }
    // The OpenGL renderer lists its GPU only once a context runs it.
    if (!gpu)
        gpu = renderer->renderer_gpu_get_by_index(description.gpu_index);
    return adopt_render_window(window, gpu, thread_, host_handle_, host_view_);
}

bool Window3D::init(vyk::Thread thread_, void* host_handle_, void* host_view_, int width,
                    int height, const char* msaa, Window3D* shared_window, int gl_major,
                    int gl_minor, bool core_profile, bool debug_profile, bool sw_renderer)
{
    // The null name selects the core OpenGL renderer. Vsync is off, the GPU index is 0 and no
    // layers or extensions are handed over.
    return init_v2(nullptr, thread_, host_handle_, host_view_, width, height, msaa,
                   shared_window, gl_major, gl_minor, core_profile, debug_profile, sw_renderer,
                   false, 0, nullptr);
}

bool Window3D::init_osx(vyk::Thread thread_, void* nsgl_context)
{
    if (!renderer && !init_renderer(nullptr, true))
        return false;
    vyk::RendererGpu* gpu = renderer->renderer_gpu_get_by_index(0);
    vyk::RenderWindow* window = renderer->render_window_create();
    // The host already owns a context, so no description is filled in and
    // render_window_initialize() is not called. The result of this call is not looked at; a
    // context that cannot be used shows when the bind below fails.
    renderer->osx_init_with_cocoa_nsgl_ctx(window, nsgl_context);
    if (!renderer->render_window_bind(window, true) || !renderer->start()) {
        drop_render_window(window);
        return false;
    }
    if (!gpu)
        gpu = renderer->renderer_gpu_get_by_index(0);
    return adopt_render_window(window, gpu, thread_, nullptr, nullptr);
}

// The shared end of both set-up paths, entered with the render window bound and the renderer
// started. It overwrites the members without freeing what they held, so a window that was set up
// before needs cleanup() before a second set-up.
bool Window3D::adopt_render_window(vyk::RenderWindow* window, vyk::RendererGpu* gpu,
                                   vyk::Thread thread_, void* host_handle_, void* host_view_)
{
    renderer->renderer_gpu_initialize(gpu, window);
    renderer->renderer_gpu_set_current(gpu);
    thread = thread_;
    host_view = host_view_;
    host_handle = host_handle_;
    render_window = window;
    renderer_gpu = gpu;
    scene_data = new SceneData;
    scene_data->set_view_mode(true);
    timer_reset();
    return true;
}

// The order matters: tripods and scene data need the renderer to release their resources, the GPU
// is cleaned up while its render window still exists, and the renderer goes last. Pointers are
// cleared on the way, so the guarded blocks are skipped when this is called again.
bool Window3D::cleanup()
{
    if (tripod_camera) {
        tripod_camera->cleanup(renderer);
        delete tripod_camera;
        tripod_camera = nullptr;
    }
    if (tripod_object) {
        tripod_object->cleanup(renderer);
        delete tripod_object;
        tripod_object = nullptr;
    }
    // A length still waiting for a tripod is forgotten, so that a tripod made after a new set-up
    // does not inherit it.
    tripod_camera_scale.reset();
    tripod_object_scale.reset();
    if (scene_data) {
        scene_data->cleanup(renderer, id);
        delete scene_data;
        scene_data = nullptr;
        LookupEpoch::advance();
    }
    if (renderer && renderer_gpu) {
        renderer->renderer_gpu_cleanup(renderer_gpu, render_window);
        renderer->renderer_gpu_kill(renderer_gpu);
    }
    renderer_gpu = nullptr;
    if (renderer && render_window)
        drop_render_window(render_window);
    render_window = nullptr;
    // The surface goes after the context made for it.
    platform::gl_view_destroy(worker_view);
    worker_view = nullptr;
    if (renderer) {
        renderer->stop();
        cleanup_renderer();
    }
    // The modules are only forgotten here, not freed.
    lua_module = nullptr;
    python_module = nullptr;
    host_view = nullptr;
    host_handle = nullptr;
    return true;
}

bool Window3D::cleanup_renderer()
{
    if (renderer) {
        // The renderer is itself the plugin, so it must finish its work before it is unloaded, and
        // the pointer is of no use afterwards. Its id is read while the object still exists.
        renderer->terminate();
        vyk::Kernel::get()->unload_plugin(renderer->get_id());
    }
    renderer = nullptr;
    return true;
}

// Lets each script's host release what it keeps for that script. It needs the scene data and the
// module pointers, both of which cleanup() drops, so it has to be called before cleanup().
bool Window3D::cleanup_scripts()
{
    if (!scene_data)
        return false;
    for (SceneNode* node : scene_data->get_nodes(SCENE_NODE_TYPE_SCRIPT)) {
        SceneNodeScript* script = static_cast<SceneNodeScript*>(node);
        KmodScript* module = nullptr;
        if (script->get_language() == SCRIPT_LANGUAGE_LUA)
            module = lua_module;
        else if (script->get_language() == SCRIPT_LANGUAGE_PYTHON)
            module = python_module;
        // A script whose language has no module set is passed over, and the result is still true.
        if (module)
            module->cleanup_script(script->get_script());
    }
    return true;
}

// ---- Context and frame ----

bool Window3D::apply_ctx(bool make_current)
{
    if (!renderer || !render_window)
        return false;
    return renderer->render_window_bind(render_window, make_current);
}

bool Window3D::update_ctx()
{
    return renderer && renderer->osx_update_context_cocoa(render_window);
}

bool Window3D::set_vsync(bool state)
{
    if (!renderer || !render_window)
        return false;
    return renderer->render_window_vsync(render_window, state);
}

// False means either that there is no renderer or that the renderer refused. render_frame_end()
// and display_framebuffer() answer in the same way.
bool Window3D::render_frame_begin()
{
    return renderer && renderer->render_frame_begin(renderer_gpu, render_window);
}

bool Window3D::render_frame_end()
{
    return renderer && renderer->render_frame_end(renderer_gpu, render_window);
}

bool Window3D::display_framebuffer()
{
    return renderer && renderer->render_window_display_framebuffer(renderer_gpu, render_window);
}

bool Window3D::update_size(int width, int height)
{
    if (!renderer || !render_window)
        return false;
    // The render window learns its new size first, so that the reset that follows finds it. True
    // says only that there was a window to resize, as the result of the reset is not passed on.
    render_window->update_size(width, height);
    renderer->render_window_reset(renderer_gpu, render_window);
    return true;
}

// Width and height are 0 without a render window, so a caller that divides by them, for an aspect
// ratio say, has to check first.
int Window3D::get_width() { return render_window ? render_window->get_width() : 0; }
int Window3D::get_height() { return render_window ? render_window->get_height() : 0; }
// This and the next two answer false and leave their arguments alone, so a caller's integers keep
// the values they had.
bool Window3D::set_position(int, int) { return false; }
bool Window3D::get_position(int*, int*) { return false; }
bool Window3D::get_screen_size(int*, int*) { return false; }
void Window3D::set_bgcolor(float r, float g, float b, float a)
{
    // The four components change as one: without the lock a reader could get the new red with the
    // old blue. The timer shares this lock, so neither may be used through these methods while it
    // is held.
    vyk::ThreadLockGuard guard(bgcolor_timer_lock);
    bgcolor = vyk::vec4(r, g, b, a);
}

vyk::vec4 Window3D::get_bgcolor()
{
    vyk::ThreadLockGuard guard(bgcolor_timer_lock);
    return bgcolor;
}

// ---- Time ----

void Window3D::update_elapsed_time(float frame_time)
{
    // Sums the frame times it is given and does not look at the timer: two frames of 0.016 give an
    // elapsed time of 0.032 and a dt of 0.016.
    elapsed_time += frame_time;
    dt = frame_time;
}

void Window3D::timer_reset()
{
    vyk::ThreadLockGuard guard(bgcolor_timer_lock);
    timer.reset();
}

float Window3D::timer_get_milliseconds()
{
    vyk::ThreadLockGuard guard(bgcolor_timer_lock);
    // Fractions of a millisecond survive: 2500 microseconds give 2.5. A float holds whole numbers
    // exactly only up to 16,777,216, so after about 16.8 seconds the last microseconds are
    // rounded.
    return static_cast<float>(timer.getMicroseconds()) * 0.001f;
}

// ---- Scene nodes ----

bool Window3D::add_scene_node(SceneNode* node)
{
    if (!scene_data || !node)
        return false;
    // The owner is set before the node is added, so it stays on the node even when add_node()
    // answers false.
    node->set_owner_win3d_id(id);
    return scene_data->add_node(node);
}

// The window takes over the node's name and layer. A node without a name leaves the window's
// present name, because set_name() ignores null.
void Window3D::attach_node(SceneNodeWindow& node)
{
    node.attach_win3d(this, id);
    set_name(node.get_name());
    set_layer_id(node.get_layer_id());
}

bool Window3D::remove_scene_node(SceneNode* node)
{
    return scene_data && scene_data->remove_node(node);
}

bool Window3D::add_VYK_node(vyk::Node* node)
{
    return scene_data && node && scene_data->add_VYK_node(node);
}

bool Window3D::remove_VYK_node(vyk::Node* node)
{
    return scene_data && node && scene_data->remove_VYK_node(node);
}

// Null means either that there is no scene data, before set-up or after cleanup, or that no node
// was found. The other lookups by id or name below behave alike.
SceneNode* Window3D::fetch_scene_node_from_cache(int node_id)
{
    return scene_data ? scene_data->get_node(node_id) : nullptr;
}

SceneNode* Window3D::fetch_scene_node_from_cache(const char* node_name)
{
    return scene_data ? scene_data->get_node(node_name) : nullptr;
}

vyk::Node* Window3D::fetch_VYK_node_from_cache(int node_id)
{
    return scene_data ? scene_data->get_VYK_node(node_id) : nullptr;
}

// Looks a node up by id and hands it out as T only if its type fits. With `chain` the node may
// also be of a type derived from the wanted one; without it the type must be exactly that one. The
// cast is unchecked, so T and `type` must belong together in each call. A missing id and a node of
// another type both give null.
template <class T>
T* Window3D::fetch_typed(int node_id, int type, bool chain)
{
    vyk::Node* node = fetch_VYK_node_from_cache(node_id);
    if (!node)
        return nullptr;
    const vyk::NODE_TYPE wanted = static_cast<vyk::NODE_TYPE>(type);
    const bool passes = chain ? node->is_type_of(wanted) : node->get_type() == wanted;
    return passes ? static_cast<T*>(node) : nullptr;
}

vyk::GpuProgram* Window3D::fetch_VYK_gpu_program(int node_id)
{
    return fetch_typed<vyk::GpuProgram>(node_id, vyk::NODE_TYPE_GPU_PROGRAM, false);
}

vyk::Texture* Window3D::fetch_VYK_texture(int node_id)
{
    return fetch_typed<vyk::Texture>(node_id, vyk::NODE_TYPE_TEXTURE, false);
}

vyk::Material* Window3D::fetch_VYK_material(int node_id)
{
    return fetch_typed<vyk::Material>(node_id, vyk::NODE_TYPE_MATERIAL, false);
}

vyk::Object* Window3D::fetch_VYK_object(int node_id)
{
    // `chain` is true here and for meshes, polylines and splines, so that nodes of derived types
    // are found as well. The other typed lookups want the exact type.
    return fetch_typed<vyk::Object>(node_id, vyk::NODE_TYPE_OBJECT, true);
}

vyk::Mesh* Window3D::fetch_VYK_mesh(int node_id)
{
    return fetch_typed<vyk::Mesh>(node_id, vyk::NODE_TYPE_MESH, true);
}

vyk::Camera* Window3D::fetch_VYK_camera(int node_id)
{
    return fetch_typed<vyk::Camera>(node_id, vyk::NODE_TYPE_CAMERA, false);
}

vyk::Font* Window3D::fetch_VYK_font(int node_id)
{
    return fetch_typed<vyk::Font>(node_id, vyk::NODE_TYPE_FONT, false);
}

vyk::VertexPool* Window3D::fetch_VYK_vertex_pool(int node_id)
{
    return fetch_typed<vyk::VertexPool>(node_id, vyk::NODE_TYPE_VERTEX_POOL, false);
}

vyk::ParticleSystem* Window3D::fetch_VYK_particle_system(int node_id)
{
    return fetch_typed<vyk::ParticleSystem>(node_id, vyk::NODE_TYPE_PARTICLE_SYSTEM, false);
}

vyk::Light* Window3D::fetch_VYK_light(int node_id)
{
    return fetch_typed<vyk::Light>(node_id, vyk::NODE_TYPE_LIGHT, false);
}

vyk::GpuBuffer* Window3D::fetch_VYK_gpu_buffer(int node_id)
{
    return fetch_typed<vyk::GpuBuffer>(node_id, vyk::NODE_TYPE_GPU_BUFFER, false);
}

vyk::Polyline* Window3D::fetch_VYK_polyline(int node_id)
{
    return fetch_typed<vyk::Polyline>(node_id, vyk::NODE_TYPE_POLYLINE, true);
}

vyk::MiniSpline* Window3D::fetch_VYK_spline(int node_id)
{
    return fetch_typed<vyk::MiniSpline>(node_id, vyk::NODE_TYPE_MINI_SPLINE, true);
}

vyk::Skybox* Window3D::fetch_VYK_skybox(int node_id)
{
    return fetch_typed<vyk::Skybox>(node_id, vyk::NODE_TYPE_SKYBOX, false);
}

vyk::MadLedBar* Window3D::fetch_VYK_led_bar(int node_id)
{
    return fetch_typed<vyk::MadLedBar>(node_id, vyk::NODE_TYPE_MAD_LED_BAR, false);
}

vyk::Grid* Window3D::fetch_VYK_grid(int node_id)
{
    return fetch_typed<vyk::Grid>(node_id, vyk::NODE_TYPE_GRID, false);
}

bool Window3D::update_scene_data(SceneData* scene_data_of_scene)
{
    if (!scene_data || !scene_data_of_scene)
        return false;
    // Equal versions mean the window's lists are current, so a call costs little when nothing
    // changed: 7 and 7 copy nothing, 7 and 8 copy the lists. This holds only as long as a change
    // to the lists also changes the version.
    if (scene_data->get_data_version() == scene_data_of_scene->get_data_version())
        return true;
    return scene_data_of_scene->copy_all_lists(scene_data);
}

// ---- Axis tripods ----

namespace {

// A tripod holds its axes only once its initialisation succeeded: until then a length set
// would be lost, so it waits for the first initialisation that succeeds.
template <class Tripod>
Tripod* tripod_in_use(Tripod*& tripod, vyk::Renderer* renderer, std::optional<float>& scale)
{
    if (!tripod)
        tripod = new Tripod;
    // The polyline tells whether the tripod is initialised. While it is missing, each call tries
    // init() again; the kept length is applied once, right after the attempt that succeeds, and
    // then dropped so that it cannot override a later one.
    if (!tripod->get_polyline() && tripod->init(renderer) && scale) {
        tripod->set_scale(*scale);
        scale.reset();
    }
    return tripod;
}

// Expects a tripod from tripod_in_use(), which has just tried to initialise it. If that failed,
// only the latest length is kept: 2.0 followed by 3.0 leaves 3.0 for the first success.
template <class Tripod>
void set_tripod_scale(Tripod* tripod, std::optional<float>& kept, float scale)
{
    if (tripod->get_polyline())
        tripod->set_scale(scale);
    else
        kept = scale;
}

}  // namespace

// Creates the tripod on first use, so a window that never shows or scales one has none. The window
// keeps ownership, and the pointer is good until cleanup().
vyk::aux::TripodVisualizerCamera* Window3D::get_tripod_camera()
{
    return tripod_in_use(tripod_camera, renderer, tripod_camera_scale);
}

vyk::aux::TripodVisualizerObject* Window3D::get_tripod_object()
{
    return tripod_in_use(tripod_object, renderer, tripod_object_scale);
}

bool Window3D::render_tripod_camera(vyk::Camera* camera, int x, int y, int width, int height)
{
    return get_tripod_camera()->render(renderer, camera, x, y, width, height);
}

bool Window3D::render_tripod_object(vyk::Object* object)
{
    return get_tripod_object()->render(renderer, object);
}

void Window3D::tripod_camera_set_scale(float scale)
{
    set_tripod_scale(get_tripod_camera(), tripod_camera_scale, scale);
}

void Window3D::tripod_object_set_scale(float scale)
{
    set_tripod_scale(get_tripod_object(), tripod_object_scale, scale);
}

// ---- Signals ----

bool Window3D::post_signal(int code)
{
    // 0 cannot be a signal, because peek_signal() and get_signal() answer 0 for an empty queue.
    if (code == 0)
        return false;
    vyk::ThreadLockGuard guard(signals_lock);
    signals.push_back(code);
    return true;
}

// Leaves the signal in the queue. Another thread may take it before this caller does, so the
// answer of a later get_signal() has to be checked on its own.
int Window3D::peek_signal()
{
    vyk::ThreadLockGuard guard(signals_lock);
    return signals.empty() ? 0 : signals.front();
}

int Window3D::get_signal()
{
    vyk::ThreadLockGuard guard(signals_lock);
    if (signals.empty())
        return 0;
    // Signals come out in the order they were posted: after 5 and 7, three calls give 5, 7 and 0.
    // The code is read before erase() removes it.
    const int code = signals.front();
    signals.erase(signals.begin());
    return code;
}

// ---- Syphon source ----

unsigned int Window3D::syphon_get_texture_name()
{
    // 0 is no texture in OpenGL, so it can stand for a window without a render target; width and
    // height are then 0 too.
    return syphon_render_target ? syphon_render_target->gl_get_color_texture(0) : 0;
}

int Window3D::syphon_get_texture_width()
{
    return syphon_render_target ? syphon_render_target->width : 0;
}

int Window3D::syphon_get_texture_height()
{
    return syphon_render_target ? syphon_render_target->height : 0;
}

bool Window3D::syphon_blit_render_target_color_buffer()
{
    if (!syphon_render_target || !renderer)
        return false;
    // The target of the copy is whichever framebuffer is bound at the time, so the caller binds
    // its own before calling this.
    return renderer->fbo_copy_color_buffer_to_bound_fbo(
        syphon_render_target->api.fbo, syphon_render_target->width,
        syphon_render_target->height, 0);
}

// ---- Keyboard ----

bool Window3D::keyboard_update_key_buffer() { return keyboard.update_key_buffer(); }
bool Window3D::keyboard_clear_key_buffer() { return keyboard.clear_key_buffer(); }

bool Window3D::keyboard_set_virtual_key_state(int vk, char state)
{
    return keyboard.set_virtual_key_state(vk, state);
}

bool Window3D::keyboard_set_key_state(vyk::KeyCode key_code, char state)
{
    return keyboard.set_key_state(key_code, state);
}

bool Window3D::keyboard_is_virtual_key_down(int vk) { return keyboard.is_virtual_key_down(vk); }
bool Window3D::keyboard_is_key_down(vyk::KeyCode key_code) { return keyboard.is_key_down(key_code); }

bool Window3D::keyboard_is_key_down_raw(unsigned int index)
{
    return keyboard.is_key_down_raw(index);
}

unsigned int Window3D::keyboard_convert_vk_to_kc(unsigned int vk)
{
    return keyboard.convert_vk_to_kc(vk);
}

unsigned int Window3D::keyboard_convert_kc_to_vk(unsigned int key_code)
{
    return keyboard.convert_kc_to_vk(key_code);
}

// ---- Wait-screen progress ----

void Window3D::set_progress_bar_caption(const char* text)
{
    // Null keeps the old caption, while an empty text clears it.
    if (!text)
        return;
    vyk::ThreadLockGuard guard(progress_bar_lock);
    copy_text(progress_bar_caption, sizeof progress_bar_caption, text);
}

// Copies the caption out instead of returning a pointer, since the setter wipes the buffer before
// it writes and a reader without the lock could see it empty or half written. The whole of `out`
// is zeroed first, so `size` must not exceed the real buffer; a size of 5 turns "Loading" into
// "Load".
void Window3D::get_progress_bar_caption(char* out, size_t size)
{
    if (!out || size == 0)
        return;
    vyk::ThreadLockGuard guard(progress_bar_lock);
    copy_text(out, size, progress_bar_caption);
}

}  // namespace qoz
