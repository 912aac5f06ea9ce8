// The render-target functions of the script API. Each finds its window (by id, or the calling
// render thread's), takes the window's renderer and hands the target of that id to one
// renderer operation; the creators share one walk, and the functions that ignore their window id
// share another.
#include "host/capi/capi_render_target.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "core/base/utils.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/format_codes.h"
#include "core/gpu/texture.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using qoz::Window3D;
using vyk::GpuRenderTarget;
using vyk::PIXEL_FORMAT;
using vyk::Renderer;

// Turns the engine's bool into the 1 or 0 that scripts receive.
int target_answer(bool done) { return done ? 1 : 0; }

// ---- Creating ----

// Runs `make` with the window's renderer and renderer GPU; hands out the new target's id.
template <class Make>
int create(int window_id, int* rt_id, Make make)
{
    // An unknown window and a window without a renderer both end in the one test below, before
    // `make` has run.
    Window3D* window = capi::window(window_id);
    Renderer* renderer = window ? window->get_renderer() : nullptr;
    if (!renderer)
        return 0;
    // The renderer and its GPU come from the same window, so `make` never mixes two windows. A
    // null target means that the renderer refused, and then the caller's id variable is not
    // touched.
    GpuRenderTarget* target = make(*renderer, window->get_renderer_gpu());
    if (!target)
        return 0;
    // The id pointer is optional; with null the target is made all the same and the answer is
    // still 1.
    if (rt_id)
        *rt_id = target->getid();
    return 1;
}

// ---- Finding targets ----

// A window with its renderer, and the target of the id in that renderer's list (null for an
// unknown id).
struct Found {
    // Null when the lookup gave no window; the two members below are then null as well.
    Window3D* window = nullptr;
    // Set only from a window that exists, so code that has tested the renderer may use the window
    // without another test.
    Renderer* renderer = nullptr;
    // Looked up through the renderer, so a target that is not null implies a renderer and a window
    // too.
    GpuRenderTarget* target = nullptr;
};

Found found_in(Window3D* window, int rt_id)
{
    // Starts with all three null and is filled in order, stopping at the first thing missing.
    // Callers can therefore tell a missing renderer from an unknown id.
    Found found;
    found.window = window;
    found.renderer = window ? window->get_renderer() : nullptr;
    if (found.renderer)
        found.target = found.renderer->gpu_render_target_get(rt_id);
    return found;
}

// The functions that ignore their window id: a target lives in the renderer of the window that
// drew into it, and scripts pass ids they have no reason to keep right.
Found in_calling_window(int rt_id) { return found_in(capi::window_of_calling_thread(), rt_id); }

// For the functions that do read their window id: the late set-up, the draw layer and face, and
// the d3d12 options. The others use in_calling_window.
Found in_window(int window_id, int rt_id) { return found_in(capi::window(window_id), rt_id); }

// Runs `call` on a found target: 0 without a renderer or target, else the call's answer.
template <class Call>
int with_target(const Found& found, Call call)
{
    // This test is what lets the lambdas take references: `call` does not run unless both objects
    // exist.
    if (!found.renderer || !found.target)
        return 0;
    return target_answer(call(*found.renderer, *found.target));
}

// Runs `resolve` with the two targets of the calling window: 0 unless both are found, else 1
// whatever the blit answered.
template <class Resolve>
int resolve_between(int rt_src, int rt_dst, Resolve resolve)
{
    const Found source = in_calling_window(rt_src);
    if (!source.renderer || !source.target)
        return 0;
    // The destination is looked up in the source's renderer, not through a second window lookup,
    // because one renderer has to work on both framebuffers.
    GpuRenderTarget* destination = source.renderer->gpu_render_target_get(rt_dst);
    if (!destination)
        return 0;
    resolve(*source.renderer, *source.target, *destination);
    return 1;
}

// ---- Textures made from a target ----

// Those made from the GPU textures that went let go of them. Scripts make them
// (create_2d_from_rt) as texture nodes of the scene.
void let_textures_go(Renderer& renderer, const GpuRenderTarget::ApiObjects& gone)
{
    qoz::SceneData* scene = capi::scene_data();
    // Without scene data there are no texture nodes to tell.
    if (!scene)
        return;
    // Walks the texture nodes of the whole scene, not those of one window. Each texture gets the
    // renderer along with the old names, because a GL name alone does not say which renderer it
    // belongs to. The dynamic_cast passes over nodes that hold no Texture.
    for (qoz::SceneNode* node : scene->get_nodes(qoz::SCENE_NODE_TYPE_TEXTURE))
        if (auto* texture = dynamic_cast<vyk::Texture*>(node->get_VYK_node()))
            texture->let_go_of_render_target(&renderer, gone);
}

bool same_target_textures(const GpuRenderTarget::ApiObjects& a, const GpuRenderTarget::ApiObjects& b)
{
    // Compares the depth texture and every colour slot. The framebuffer name is left out, since
    // only the textures matter to those made from them. Equal names do not prove equal textures,
    // because GL may hand out a freed name again; the caller therefore also looks at whether the
    // set-up succeeded.
    return a.depth_texture == b.depth_texture &&
           std::equal(std::begin(a.color_textures), std::end(a.color_textures),
                      std::begin(b.color_textures));
}

// ---- Values in ----

constexpr int NUM_CUBEMAP_FACES = 6;

// Accepts 0 to 5. The value is signed, so -1 needs the lower test just as 6 needs the upper one.
bool is_face(int face) { return face >= 0 && face < NUM_CUBEMAP_FACES; }

// One comparison is enough for an unsigned value: a script's -1 arrives as a huge number and is
// refused too.
bool is_color_index(unsigned long index) { return index < GpuRenderTarget::MAX_COLOR_TARGETS; }

}  // namespace

extern "C" {

// ---- Creating ----

QOZ_API int qoz_gpu_render_target_create(int window_id, int* rt_id, int width, int height,
                                         int pixel_format, unsigned long num_color_targets,
                                         bool linear_filtering, bool clamp_addressing,
                                         int samples, bool depth_texture)
{
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        // The script asks whether depth should be a texture, while the renderer takes the opposite
        // sense, depth as a render buffer, hence the negation: true from the script goes in as
        // false.
        return renderer.gpu_render_target_create_2d(
            gpu, width, height, vyk::ConvertInt2Pf(pixel_format), num_color_targets,
            !depth_texture, linear_filtering, clamp_addressing, samples);
    });
}

QOZ_API int qoz_gpu_render_target_create_rb_depth_color(int window_id, int* rt_id, int width,
                                                        int height, int pixel_format,
                                                        int samples,
                                                        unsigned long num_color_targets)
{
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        // The script gives samples before num_color_targets, and the renderer takes them the other
        // way round with a fixed true between them. Both are integers, so a swap would still
        // compile.
        return renderer.gpu_render_target_create_rb(gpu, width, height,
                                                    vyk::ConvertInt2Pf(pixel_format), true,
                                                    num_color_targets, true, samples);
    });
}

QOZ_API int qoz_gpu_render_target_create_rect(int window_id, int* rt_id, int width, int height,
                                              int pixel_format, bool linear_filtering,
                                              int samples)
{
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        // Fixed values fill places that the 2D creator leaves to the script. Besides size and
        // format, only filtering and samples remain the script's choice.
        return renderer.gpu_render_target_create_rect(gpu, width, height,
                                                      vyk::ConvertInt2Pf(pixel_format), 1, true,
                                                      linear_filtering, true, samples);
    });
}

QOZ_API int qoz_gpu_render_target_create_2d_array(int window_id, int* rt_id,
                                                  unsigned long num_layers,
                                                  bool layers_as_color_targets, int width,
                                                  int height, int pixel_format, int depth_kind,
                                                  bool linear_filtering, bool clamp_addressing)
{
    // The layer count and depth_kind are passed on as given; if the renderer refuses them with a
    // null target, create() answers 0.
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        return renderer.gpu_render_target_create_2d_array(
            gpu, num_layers, layers_as_color_targets, width, height,
            vyk::ConvertInt2Pf(pixel_format), depth_kind, linear_filtering, clamp_addressing);
    });
}

QOZ_API int qoz_gpu_render_target_create_cube(int window_id, int* rt_id, int size,
                                              int pixel_format, int color, int depth_kind,
                                              bool linear_filtering, bool clamp_addressing)
{
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        // A single size serves both sides, since cubemap faces are square. `color` is an int used
        // as a flag, so 2 or -1 asks for colour just as 1 does.
        return renderer.gpu_render_target_create_cube(gpu, size, vyk::ConvertInt2Pf(pixel_format),
                                                      color != 0, depth_kind, linear_filtering,
                                                      clamp_addressing);
    });
}

QOZ_API int qoz_gpu_render_target_create_depth_only(int window_id, int* rt_id, int width,
                                                    int height, bool linear_filtering)
{
    // There is no pixel format, colour count or sample count to pass, as the target holds depth
    // alone. Filtering is the only option left to the script; the last argument is fixed.
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        return renderer.gpu_render_target_create_depth_2d(gpu, width, height, linear_filtering,
                                                          true);
    });
}

QOZ_API int qoz_gpu_render_target_create_depth_only_rect(int window_id, int* rt_id, int width,
                                                         int height, bool linear_filtering)
{
    // Takes the same arguments as the 2D depth creator, so the two differ only in the renderer
    // operation they call.
    return create(window_id, rt_id, [&](Renderer& renderer, vyk::RendererGpu* gpu) {
        return renderer.gpu_render_target_create_depth_rect(gpu, width, height, linear_filtering,
                                                            true);
    });
}

QOZ_API int qoz_gpu_render_target_alloc(int window_id, int* rt_id)
{
    // The GPU parameter goes unused because nothing is sized or formatted yet. The script gets an
    // id, which qoz_gpu_render_target_init_2d later takes to set the target up.
    return create(window_id, rt_id, [](Renderer& renderer, vyk::RendererGpu*) {
        return renderer.gpu_render_target_alloc();
    });
}

QOZ_API int qoz_gpu_render_target_init_2d(int window_id, int rt_id, int width, int height,
                                          int pixel_format, unsigned long num_color_targets,
                                          bool depth_as_render_buffer, bool linear_filtering,
                                          bool clamp_addressing, int samples)
{
    // Kept in a local because the lambda needs the window for its GPU, and with_target hands on
    // only the renderer and the target.
    const Found found = in_window(window_id, rt_id);
    return with_target(found, [&](Renderer& renderer, GpuRenderTarget& target) {
        // A copy, not a reference: the set-up replaces target.api in place, and a reference would
        // compare the new names with themselves.
        const GpuRenderTarget::ApiObjects before = target.api;
        // The result is held back until the old textures are dealt with. If texture 5 is remade as
        // 5, the names match but `made` is true, so users of the old one let go. If the set-up
        // fails after replacing 5 with 9, the names differ and they let go too. Only a failure
        // that leaves 5 in place skips the step.
        const bool made = renderer.gpu_render_target_initialize_2d(
            found.window->get_renderer_gpu(), &target, width, height,
            static_cast<PIXEL_FORMAT>(pixel_format), num_color_targets, depth_as_render_buffer,
            linear_filtering, clamp_addressing, samples);
        // A set-up refused before it began leaves the textures; any other made them anew, even
        // where the GL gave the new ones the old names.
        if (made || !same_target_textures(before, target.api))
            let_textures_go(renderer, before);
        // Reports the set-up alone; whether any texture had to let go does not change the answer.
        return made;
    });
}

// ---- Using ----

QOZ_API int qoz_gpu_render_target_bind(int /*window_id*/, int rt_id, bool bind)
{
    const Found found = in_calling_window(rt_id);
    // Only the renderer is required here, unlike in with_target, because id 0 is a valid request
    // that has no target.
    if (!found.renderer)
        return 0;
    // Id 0 means no target at all: whatever `bind` says, the renderer is told to unbind, and the
    // answer is 1.
    if (rt_id == 0) {
        found.renderer->gpu_render_target_unbind(nullptr);
        return 1;
    }
    // The target is null for an unknown id and is passed on as it is; the script gets the
    // renderer's own answer.
    return target_answer(bind ? found.renderer->gpu_render_target_bind(found.target)
                       : found.renderer->gpu_render_target_unbind(found.target));
}

QOZ_API int qoz_gpu_render_target_kill(int /*window_id*/, int rt_id)
{
    const Found found = in_calling_window(rt_id);
    return with_target(found, [&](Renderer& renderer, GpuRenderTarget& target) {
        // The window would otherwise go on publishing freed memory.
        if (found.window->get_syphon_render_target() == &target)
            found.window->set_syphon_render_target(nullptr);
        // This has to come before the kill: the names are read from the target, which must still
        // exist, and the textures made from them have to let go before the GPU objects are gone.
        let_textures_go(renderer, target.api);
        // Last of the three steps, and `target` must not be used after it. By now neither the
        // window's published target nor the scene's textures refer to it.
        return renderer.gpu_render_target_kill(found.window->get_renderer_gpu(), &target);
    });
}

QOZ_API int qoz_gpu_render_target_resize(int /*window_id*/, int rt_id, int width, int height)
{
    const Found found = in_calling_window(rt_id);
    if (!found.renderer)
        return 0;
    // The target is not tested, so an unknown id reaches the renderer as null. The answer of 1
    // says only that a renderer was found.
    found.renderer->gpu_render_target_resize(found.target, width, height);
    return 1;
}

QOZ_API int qoz_gpu_render_target_clear_color_buffer(int /*window_id*/, int rt_id,
                                                     int draw_buffer_index, float r, float g,
                                                     float b, float a)
{
    const Found found = in_calling_window(rt_id);
    if (!found.renderer)
        return 0;
    // The renderer clears whatever is bound: an unknown id must not reach it.
    if (found.target)
        found.renderer->gpu_render_target_clear_color_buffer(found.target, draw_buffer_index, r, g,
                                                             b, a);
    // An unknown id clears nothing and still answers 1; only a missing renderer gives 0.
    return 1;
}

QOZ_API int qoz_gpu_render_target_clear_depth_buffer(int /*window_id*/, int rt_id, float depth)
{
    const Found found = in_calling_window(rt_id);
    if (!found.renderer)
        return 0;
    // The same guard as for the colour buffer: without it an unknown id could clear the depth of
    // whatever happens to be bound.
    if (found.target)
        found.renderer->gpu_render_target_clear_depth_buffer(found.target, depth);
    return 1;
}

// ---- Layer and face drawn into ----

QOZ_API int qoz_gpu_render_target_2d_array_set_draw_layer(int window_id, int rt_id,
                                                         unsigned long layer)
{
    // The layer is handed on without a range check here. The setter's result is not used, so 1
    // means that the target was found and the layer passed to the renderer.
    return with_target(in_window(window_id, rt_id), [&](Renderer& renderer, GpuRenderTarget& target) {
        renderer.gpu_render_target_texture_2d_array_set_draw_layer(&target, layer);
        return true;
    });
}

QOZ_API int qoz_gpu_render_target_cubemap_set_draw_face(int window_id, int rt_id, int face)
{
    // Tested before the cast, so the enumeration only ever receives 0 to 5, and before the lookup,
    // so a bad face changes nothing.
    if (!is_face(face))
        return 0;
    return with_target(in_window(window_id, rt_id), [&](Renderer& renderer, GpuRenderTarget& target) {
        renderer.gpu_render_target_cubemap_set_draw_face(&target,
                                                         static_cast<vyk::CUBEMAP_FACE>(face));
        return true;
    });
}

// ---- Resolving ----

QOZ_API int qoz_gpu_render_target_resolve_multisampling(int /*window_id*/, int rt_src, int rt_dst)
{
    return resolve_between(rt_src, rt_dst,
                           [](Renderer& renderer, GpuRenderTarget& src, GpuRenderTarget& dst) {
                               // Each framebuffer goes in with the size of its own target, source
                               // first, so the two sizes need not be taken as equal.
                               renderer.fbo_resolve_multisampling(src.api.fbo, src.width,
                                                                  src.height, dst.api.fbo,
                                                                  dst.width, dst.height);
                           });
}

QOZ_API int qoz_gpu_render_target_resolve_multisampling_v2(int /*window_id*/, int rt_src,
                                                           int rt_dst,
                                                           unsigned long src_color_index,
                                                           unsigned long dst_color_index,
                                                           bool color, bool depth)
{
    // Both indexes are tested even when `color` is false, so a depth-only resolve must still pass
    // valid ones, such as 0 and 0.
    if (!is_color_index(src_color_index) || !is_color_index(dst_color_index))
        return 0;
    return resolve_between(rt_src, rt_dst,
                           [&](Renderer& renderer, GpuRenderTarget& src, GpuRenderTarget& dst) {
                               // The renderer takes the two flags before the two indexes, the
                               // reverse of the script's order. Bools and integers convert to each
                               // other silently, so a mix-up here would compile.
                               renderer.fbo_resolve_multisampling_v3(
                                   src.api.fbo, src.width, src.height, dst.api.fbo, dst.width,
                                   dst.height, color, depth, src_color_index, dst_color_index);
                           });
}

// ---- Publishing and the explicit-API entry points ----

QOZ_API int qoz_gpu_render_target_use_with_syphon(int /*window_id*/, int rt_id)
{
    const Found found = in_calling_window(rt_id);
    if (!found.renderer)
        return 0;
    // The renderer test above also vouches for the window. An id the renderer does not know gives
    // a null target, which clears the window's published one just as qoz_gpu_render_target_kill
    // does.
    found.window->set_syphon_render_target(found.target);
    return 1;
}

QOZ_API int qoz_gpu_render_target_submit(int /*window_id*/, int rt_id)
{
    const Found found = in_calling_window(rt_id);
    if (!found.renderer)
        return 0;
    // As with binding, an unknown id goes in as a null target and the renderer decides the answer.
    return target_answer(found.renderer->gpu_render_target_submit(found.target));
}

QOZ_API int qoz_gpu_render_target_apply_cmaa_intel(int /*rt_id*/)
{
    // The id is not read: the operation takes no target and runs on the renderer of the calling
    // thread. Without a renderer the && stops before the call and the answer is 0.
    Renderer* renderer = capi::renderer_of_calling_thread();
    return target_answer(renderer && renderer->gpu_render_target_apply_cmaa_intel());
}

// ---- Explicit-API options ----

QOZ_API int qoz_gpu_render_target_d3d12_set_optimized_clear_color(int window_id, int rt_id,
                                                                  float r, float g, float b,
                                                                  float a)
{
    // The option is set on the target itself, so the renderer only serves to find it. The window
    // id is read here, and the answer is the target's own.
    return with_target(in_window(window_id, rt_id), [&](Renderer&, GpuRenderTarget& target) {
        return target.d3d12_set_optimized_clear_color(r, g, b, a);
    });
}

QOZ_API int qoz_gpu_render_target_d3d12_set_texture_update_options(int window_id, int rt_id,
                                                                   unsigned int first,
                                                                   unsigned int second)
{
    // The two values are handed to the target in the order given, without being tested here.
    return with_target(in_window(window_id, rt_id), [&](Renderer&, GpuRenderTarget& target) {
        return target.d3d12_set_texture_update_options(first, second);
    });
}

QOZ_API int qoz_gpu_render_target_d3d12_set_color_handle_index(int window_id, int rt_id,
                                                               unsigned long slot,
                                                               unsigned long handle_index)
{
    // Slot and handle index have the same type, so their order has to be kept by hand; the
    // target's answer tells whether it took them.
    return with_target(in_window(window_id, rt_id), [&](Renderer&, GpuRenderTarget& target) {
        return target.d3d12_set_color_handle_index(slot, handle_index);
    });
}

QOZ_API int qoz_gpu_render_target_d3d12_set_depth_handle_index(int window_id, int rt_id,
                                                               unsigned long handle_index)
{
    // No slot is needed, unlike for colour: a target has several colour textures but a single
    // depth texture.
    return with_target(in_window(window_id, rt_id), [&](Renderer&, GpuRenderTarget& target) {
        return target.d3d12_set_depth_handle_index(handle_index);
    });
}

}  // extern "C"
