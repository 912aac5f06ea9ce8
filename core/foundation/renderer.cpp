// The renderer base: its identity fields, the two operations it answers itself, the uniform
// setters that tag their values for the one send, a geometry's whole draw as its five steps,
// and the registry and factory of render targets.
#include "core/foundation/renderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/base/mat4.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/vyk_api3d.h"

namespace vyk {

// State kept behind the d pointer. The API type stays VYK_API3D_NONE until set_api_type runs.
struct Renderer::Data {
    VYK_API3D api_type = VYK_API3D_NONE;
    char api_name[128] = {};
    // In creation order; the list owns them.
    std::vector<GpuRenderTarget*> render_targets;
    // Handed out by reference from default_matrix(), which resets it on each call.
    mat4 default_matrix;
};

namespace {

// Takes a whole parenthesised argument list, so the macro below can write `unused args;` for an
// operation with any number of parameters. An empty list `()` also compiles, because the pack may
// be empty.
template <class... T>
void unused(const T&...)
{
}

// Makes a target and lets the implementation set it up; a target whose set-up fails is
// released (the set-up may have made some API objects before failing) and freed.
template <class Initialize>
GpuRenderTarget* create_render_target(Renderer& renderer, RendererGpu* gpu, Initialize initialize)
{
    // From here on the target is already in the renderer's list, which is what lets the failure
    // path below remove it through gpu_render_target_free.
    GpuRenderTarget* target = renderer.gpu_render_target_alloc();
    if (!target)
        return nullptr;
    if (initialize(target))
        return target;
    // Release comes first because it works on the record that free then deletes.
    renderer.gpu_render_target_release(gpu, target);
    renderer.gpu_render_target_free(gpu, target);
    return nullptr;
}

}  // namespace

// Setting the kind here lets PluginMgr's lookups by type find a renderer without its own
// constructor naming the kind.
Renderer::Renderer() : d(new Data) { set_type(PLUGIN_TYPE_RENDERER); }

// Deletes the records still listed without calling gpu_render_target_release: the derived part of
// the object is gone by now, so an override could no longer be reached. API objects are released
// by running gpu_render_target_killall earlier, while the renderer is whole.
Renderer::~Renderer()
{
    for (GpuRenderTarget* target : d->render_targets)
        delete target;
    delete d;
}

// ---- Identity ----

void Renderer::set_api_name(const char* name)
{
    // Clearing the buffer and copying at most 127 characters keeps byte 127 zero, so the text is
    // terminated at any length; a 200-character name is cut to its first 127. Null leaves the name
    // empty.
    memset(d->api_name, 0, sizeof d->api_name);
    if (name)
        strncpy(d->api_name, name, sizeof d->api_name - 1);
}

// The pointer leads into the renderer's own buffer: a later set_api_name changes the text under
// whoever kept it, and it ends with the renderer.
const char* Renderer::get_api_name() const { return d->api_name; }
void Renderer::set_api_type(VYK_API3D type) { d->api_type = type; }
// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
VYK_API3D Renderer::get_api_type() const { return d->api_type; }
// Only the pointer is kept; the renderer's destructor does not delete the window.
void Renderer::set_current_render_window(RenderWindow* window) { current_render_window_ = window; }
RenderWindow* Renderer::get_current_render_window() const { return current_render_window_; }

// Answers the value just set, not success: switching it off answers false.
bool Renderer::enable_init_detailed_info(bool on)
{
    init_detailed_info_ = on;
    return on;
}

// Resets the shared matrix to identity before handing it out, so whatever a caller wrote into it
// is lost at the next call. A caller that needs its values longer must copy them.
mat4& Renderer::default_matrix()
{
    d->default_matrix.identity();
    return d->default_matrix;
}

// ---- Operations the base answers itself ----

#define VYK_RENDERER_OP(result, name, params, args, answer)
// Turns a defaulted row of the table into a method that ignores its arguments and returns the
// row's answer. Ordinary rows expand to nothing in this pass, so no body is made for them here.
// For an operation without a result, an answer of void() is still a valid return expression.
#define VYK_RENDERER_DEFAULTED_OP(result, name, params, args, answer) \
    result Renderer::name params                                      \
    {                                                                 \
        unused args;                                                  \
        return answer;                                                \
    }
#include "core/foundation/renderer_ops.def"

// ---- Uniform setters: each a value, tagged, for the one send ----

#define VYK_RENDERER_OP(result, name, params, args, answer)
// The row's place and value are pasted into the method body, so they may use the parameter names
// from params. The key and sent columns are not used in this expansion. The result is whatever
// gpu_program_send_uniform answers.
#define VYK_RENDERER_UNIFORM_OP(name, params, args, place, value, key, sent) \
    bool Renderer::name params { return gpu_program_send_uniform(place, value); }
#include "core/foundation/renderer_ops.def"

// ---- A geometry's whole draw ----

bool Renderer::vertex_buffer_gcore_render(GeometryCore* core)
{
    // The order matters: data is uploaded and updated before the geometry is bound, and drawing
    // happens between bind and unbind. Results of the other steps are not looked at; only the draw
    // decides the answer.
    vertex_buffer_gcore_upload(nullptr, core);
    vertex_buffer_gcore_update(core);
    vertex_buffer_gcore_bind(core);
    // Kept in a local so that the unbind runs after a failed draw too.
    const bool drawn = vertex_buffer_gcore_draw(core);
    vertex_buffer_gcore_unbind(core);
    return drawn;
}

// ---- Render-target registry ----

bool Renderer::lists(const GpuRenderTarget* target) const
{
    // Compares addresses and never reads the target, so null or another renderer's target simply
    // answers false.
    const std::vector<GpuRenderTarget*>& list = d->render_targets;
    return std::find(list.begin(), list.end(), target) != list.end();
}

// Creates a record and lists it before it has been set up, so gpu_render_target_get and
// gpu_render_target_killall can already meet it. The renderer keeps ownership; the caller gets a
// borrowed pointer.
GpuRenderTarget* Renderer::gpu_render_target_alloc()
{
    GpuRenderTarget* target = new (std::nothrow) GpuRenderTarget;
    if (!target)
        return nullptr;
    // Growing the list can run out of memory too. The record is then deleted, since nothing else
    // would own it, and both failures reach the caller as null.
    try {
        d->render_targets.push_back(target);
    } catch (const std::bad_alloc&) {
        delete target;
        return nullptr;
    }
    return target;
}

// Drops the record only and leaves its API objects alone; gpu_render_target_kill releases those
// first. Null or an unlisted target answers false and nothing is deleted. The remaining targets
// keep their order.
bool Renderer::gpu_render_target_free(RendererGpu* gpu, GpuRenderTarget* target)
{
    unused(gpu);
    std::vector<GpuRenderTarget*>& list = d->render_targets;
    auto it = std::find(list.begin(), list.end(), target);
    if (!target || it == list.end())
        return false;
    list.erase(it);
    delete target;
    return true;
}

bool Renderer::gpu_render_target_kill(RendererGpu* gpu, GpuRenderTarget* target)
{
    // A target of another renderer keeps its API objects: they belong to that renderer.
    if (!target || !lists(target))
        return false;
    // Logged before the free below, after which the id can no longer be read.
    tracef_debug("GPU render target %d killed", target->getid());
    gpu_render_target_release(gpu, target);
    return gpu_render_target_free(gpu, target);
}

bool Renderer::gpu_render_target_killall(RendererGpu* gpu)
{
    // Deletes directly instead of calling gpu_render_target_free, which would erase from the list
    // being walked and invalidate the loop. For the same reason gpu_render_target_release must not
    // change the list, nor look targets up by id: entries already passed are deleted but stay
    // listed until the clear.
    for (GpuRenderTarget* target : d->render_targets) {
        tracef_debug("GPU render target %d killed", target->getid());
        gpu_render_target_release(gpu, target);
        delete target;
    }
    d->render_targets.clear();
    return true;
}

// Searches in creation order and answers null for an unknown id. The pointer is good only until
// the target is freed or killed.
GpuRenderTarget* Renderer::gpu_render_target_get(int id)
{
    for (GpuRenderTarget* target : d->render_targets)
        if (target->getid() == id)
            return target;
    return nullptr;
}

// ---- Render-target factory: each create passes its arguments on to the initialize
// operation of the same kind, the new target after the GPU ----

GpuRenderTarget* Renderer::gpu_render_target_create_2d(
    RendererGpu* gpu, int width, int height, PIXEL_FORMAT format, size_t num_color_targets,
    bool depth_as_render_buffer, bool linear_filtering, bool clamp_addressing, int samples)
{
    // Capturing by reference is enough here and in the creates below: create_render_target calls
    // the lambda before it returns and does not keep it.
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_2d(gpu, target, width, height, format,
                                               num_color_targets, depth_as_render_buffer,
                                               linear_filtering, clamp_addressing, samples);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_rb(RendererGpu* gpu, int width, int height,
                                                       PIXEL_FORMAT format, bool with_color,
                                                       size_t num_color_targets, bool with_depth,
                                                       int samples)
{
    // Colour and depth are switched by separate flags; this kind takes no filtering or addressing
    // choice.
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_rb(gpu, target, width, height, format, with_color,
                                               num_color_targets, with_depth, samples);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_rect(
    RendererGpu* gpu, int width, int height, PIXEL_FORMAT format, size_t num_color_targets,
    bool depth_as_render_buffer, bool linear_filtering, bool clamp_addressing, int samples)
{
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_rect(gpu, target, width, height, format,
                                                 num_color_targets, depth_as_render_buffer,
                                                 linear_filtering, clamp_addressing, samples);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_cube(RendererGpu* gpu, int size,
                                                         PIXEL_FORMAT format, bool with_color,
                                                         int depth_kind, bool linear_filtering,
                                                         bool clamp_addressing)
{
    // One size stands for both width and height, and depth_kind goes through uninterpreted.
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_cube(gpu, target, size, format, with_color, depth_kind,
                                                 linear_filtering, clamp_addressing);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_depth_2d(RendererGpu* gpu, int width,
                                                             int height, bool linear_filtering,
                                                             bool clamp_addressing)
{
    // The depth kinds take no pixel format or colour count; only size, filtering and addressing
    // vary.
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_depth_2d(gpu, target, width, height, linear_filtering,
                                                     clamp_addressing);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_depth_rect(RendererGpu* gpu, int width,
                                                               int height, bool linear_filtering,
                                                               bool clamp_addressing)
{
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_depth_rect(gpu, target, width, height, linear_filtering,
                                                       clamp_addressing);
    });
}

GpuRenderTarget* Renderer::gpu_render_target_create_2d_array(
    RendererGpu* gpu, size_t num_layers, bool one_attachment_per_layer, int width, int height,
    PIXEL_FORMAT format, int depth_kind, bool linear_filtering, bool clamp_addressing)
{
    // The initialize operation here has texture_2d_array in its name, unlike the create, and takes
    // the layer arguments before the size.
    return create_render_target(*this, gpu, [&](GpuRenderTarget* target) {
        return gpu_render_target_initialize_texture_2d_array(
            gpu, target, num_layers, one_attachment_per_layer, width, height, format, depth_kind,
            linear_filtering, clamp_addressing);
    });
}

}  // namespace vyk
