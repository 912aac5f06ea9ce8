// The texture binds of the script API: each finds the renderer and the texture or render target,
// then makes one renderer bind. A texture that is missing becomes "no texture", which the
// renderer takes as "clear the unit".
#include "host/capi/capi_texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/data_access_type.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_lookup.h"

namespace {

namespace capi = qoz::capi;
using vyk::DATA_ACCESS_TYPE;
using vyk::GpuRenderTarget;
using vyk::Renderer;
using vyk::Texture;

// ---- Finding textures ----

Texture* texture_of(int window_id, int texture_id)
{
    return capi::node_as<Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
}

Texture* live_texture(const void* pointer)
{
    return capi::live_node_as<Texture>(pointer, vyk::NODE_TYPE_TEXTURE);
}

// ---- Values in ----

// Scripts pass units as `int`: a negative one becomes a unit no renderer has, refused like any
// unit past the last.
size_t unit_of(int unit) { return unit < 0 ? SIZE_MAX : static_cast<size_t>(unit); }

// Only the prefixes are compared, so "GL_WRITE_ONCE" is write only too: kept, scripts may
// rely on it.
const struct {
    const char* name;
    size_t compared;
    DATA_ACCESS_TYPE access;
} ACCESS_NAMES[] = {
    {"GL_WRITE_ONLY", 10, vyk::DATA_ACCESS_TYPE_WRITE_ONLY},
    {"GL_READ_ONLY", 9, vyk::DATA_ACCESS_TYPE_READ_ONLY},
};

DATA_ACCESS_TYPE access_of(const char* text)
{
    if (text)
        for (const auto& known : ACCESS_NAMES)
            if (strncmp(text, known.name, known.compared) == 0)
                return known.access;
    return vyk::DATA_ACCESS_TYPE_READ_WRITE;
}

DATA_ACCESS_TYPE access_of(int code) { return static_cast<DATA_ACCESS_TYPE>(code); }

int answer(bool done) { return done ? 1 : 0; }

// ---- The binds ----

// The texture's own bind answers true even when the renderer refused the texture (a unit past
// the last, nothing on the GPU yet); here the renderer's answer is the result. Changed pixels
// go to the GPU only after a bind that took: otherwise they would land in whatever texture the
// unit holds.
int bind(Renderer* renderer, Texture* texture, size_t unit)
{
    if (!renderer)
        return 0;
    vyk::TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    if ((texture && !data) || !renderer->texture_bind(data, unit))
        return 0;
    if (data && data->gpu_update_needed)
        texture->gpu_memory_update(renderer);
    return 1;
}

int unbind(Renderer* renderer, Texture* texture, size_t unit)
{
    if (!renderer)
        return 0;
    return answer(texture ? texture->unbind(renderer, unit) : renderer->texture_bind(nullptr, unit));
}

int image_bind(Renderer* renderer, Texture* texture, size_t unit, DATA_ACCESS_TYPE access)
{
    if (!renderer)
        return 0;
    return answer(texture ? texture->image_bind(renderer, unit, access)
                          : renderer->image_texture_bind(nullptr, unit, access));
}

int image_unbind(Renderer* renderer, Texture* texture, size_t unit, DATA_ACCESS_TYPE access)
{
    if (!renderer)
        return 0;
    return answer(texture ? texture->image_unbind(renderer, unit)
                          : renderer->image_texture_bind(nullptr, unit, access));
}

int reset_unit(Renderer* renderer, size_t unit)
{
    return answer(renderer && renderer->reset_texture_unit(unit));
}

// Binds a texture of the window renderer's target through `bind_texture`, which answers whether
// the bind took; a target the renderer does not list leaves the unit reset.
template <class Bind>
int bind_render_target(int window_id, int target_id, int unit, Bind bind_texture)
{
    Renderer* renderer = capi::renderer(window_id);
    if (!renderer)
        return 0;
    GpuRenderTarget* target = renderer->gpu_render_target_get(target_id);
    if (!target) {
        renderer->reset_texture_unit(unit_of(unit));
        return 0;
    }
    return answer(bind_texture(*renderer, *target, unit_of(unit)));
}

// The renderer's binds of a target's texture on a unit answer nothing: a found target counts as
// bound.
using TargetUnitBind = void (Renderer::*)(GpuRenderTarget*, size_t);

int bind_render_target_op(int window_id, int target_id, int unit, TargetUnitBind op)
{
    return bind_render_target(window_id, target_id, unit,
                              [op](Renderer& r, GpuRenderTarget& target, size_t u) {
                                  (r.*op)(&target, u);
                                  return true;
                              });
}

}  // namespace

// ---- Plain binds ----

int QOZ_C_Texture_Activate(int window_id, int texture_id, int unit)
{
    return bind(capi::renderer(window_id), texture_of(window_id, texture_id), unit_of(unit));
}

int QOZ_C_Texture_Activate_ptr(void* renderer, void* texture, int unit)
{
    return bind(capi::live_renderer(renderer), live_texture(texture), unit_of(unit));
}

int QOZ_C_Texture_Deactivate(int window_id, int texture_id, int unit)
{
    return unbind(capi::renderer(window_id), texture_of(window_id, texture_id), unit_of(unit));
}

int QOZ_C_Texture_Deactivate_ptr(void* renderer, void* texture, int unit)
{
    return unbind(capi::live_renderer(renderer), live_texture(texture), unit_of(unit));
}

// ---- Image binds ----

int qoz_texture_image_bind(int window_id, int texture_id, unsigned long unit, const char* access)
{
    return image_bind(capi::renderer(window_id), texture_of(window_id, texture_id), unit,
                      access_of(access));
}

int qoz_texture_image_bind_ptr(void* renderer, void* texture, unsigned long unit, int access)
{
    return image_bind(capi::live_renderer(renderer), live_texture(texture), unit,
                      access_of(access));
}

int qoz_texture_image_unbind(int window_id, int texture_id, unsigned long unit,
                             const char* access)
{
    return image_unbind(capi::renderer(window_id), texture_of(window_id, texture_id), unit,
                        access_of(access));
}

int qoz_texture_image_unbind_ptr(void* renderer, void* texture, unsigned long unit, int access)
{
    return image_unbind(capi::live_renderer(renderer), live_texture(texture), unit,
                        access_of(access));
}

// ---- Bindless residency, unit resets, explicit-API root ----

int qoz_texture_bindless_make_resident(int window_id, int texture_id, int resident)
{
    Renderer* renderer = capi::renderer(window_id);
    Texture* texture = texture_of(window_id, texture_id);
    if (!renderer || !texture)
        return 0;
    vyk::TextureData* data = texture->get_data_ptr();
    return answer(resident ? renderer->bindless_texture_make_resident(data)
                           : renderer->bindless_texture_make_non_resident(data));
}

int QOZ_C_Texture_ResetTextureUnit(int window_id, unsigned long unit)
{
    return reset_unit(capi::renderer(window_id), unit);
}

int QOZ_C_Texture_ResetTextureUnit_ptr(void* renderer, unsigned long unit)
{
    return reset_unit(capi::live_renderer(renderer), unit);
}

int qoz_texture_d3d12_bind_root(int window_id)
{
    Renderer* renderer = capi::renderer(window_id);
    return answer(renderer && renderer->texture_d3d12_bind_root());
}

// ---- Render-target textures ----

int QOZ_C_Texture_Activate_RT_Color(int window_id, int render_target_id,
                                    unsigned long color_index, int unit)
{
    // Past the last attachment the target has no texture: index 8 keeps it so without
    // wrapping through the renderer's `int`.
    const int index =
        static_cast<int>(std::min<unsigned long>(color_index, GpuRenderTarget::MAX_COLOR_TARGETS));
    return bind_render_target(window_id, render_target_id, unit,
                              [index](Renderer& r, GpuRenderTarget& target, size_t u) {
                                  r.gpu_render_target_bind_color_tex(&target, index, u);
                                  return true;
                              });
}

int QOZ_C_Texture_Activate_RT_Depth(int window_id, int render_target_id, int unit)
{
    return bind_render_target_op(window_id, render_target_id, unit,
                                 &Renderer::gpu_render_target_bind_depth_tex);
}

int qoz_texture_bind_rt_color_cubemap(int window_id, int render_target_id, int unit)
{
    return bind_render_target_op(window_id, render_target_id, unit,
                                 &Renderer::gpu_render_target_bind_color_cubemap);
}

int qoz_texture_bind_rt_depth_cubemap(int window_id, int render_target_id, int unit)
{
    return bind_render_target_op(window_id, render_target_id, unit,
                                 &Renderer::gpu_render_target_bind_depth_cubemap);
}

int QOZ_C_Texture_Activate_Rect_RT_Color(int window_id, int render_target_id, int unit)
{
    return bind_render_target(window_id, render_target_id, unit,
                              [](Renderer& r, GpuRenderTarget& target, size_t u) {
                                  return r.texture_activate_rect_rt(target.gl_get_color_texture(0),
                                                                    u);
                              });
}
