// The Spout functions over the plug-in in the 3D core's Spout slot.
#include "host/capi/capi_utils_spout.h"

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/spout_interface.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// The 0 passed along is the answer when the slot holds no plug-in, so the lambdas below use their
// reference without a test of their own.
template <class Call>
int with_spout(Call call)
{
    return capi::with_plugin(capi::spout_plugin(), 0, call);
}

vyk::Texture* texture(int window_id, int texture_id)
{
    return capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
}

}  // namespace

QOZ_API int qoz_utils_spout_create_sender(int window_id, const char* sender_name,
                                          int texture_id, int* sender_id)
{
    if (!sender_name)
        return 0;
    return with_spout([=](SpoutInterface& spout) {
        vyk::Texture* shared = texture(window_id, texture_id);
        // The sender takes its size from the texture's data, so a texture without data is refused
        // like an unknown one.
        vyk::TextureData* data = shared ? shared->get_data_ptr() : nullptr;
        if (!data)
            return 0;
        const int id = spout.create_sender(sender_name, static_cast<int>(data->get_width()),
                                           static_cast<int>(data->get_height()));
        // Written before the id is judged: an id of 0 or -1 from the plug-in still reaches the
        // caller, next to an answer of 0. The earlier refusals leave the variable as it was.
        if (sender_id)
            *sender_id = id;
        return id >= 1 ? 1 : 0;
    });
}

QOZ_API int qoz_utils_spout_kill_sender(int, int sender_id)
{
    return with_spout([=](SpoutInterface& spout) { return spout.kill_sender(sender_id) ? 1 : 0; });
}

QOZ_API int qoz_utils_spout_send_texture(int window_id, int sender_id, int texture_id)
{
    return with_spout([=](SpoutInterface& spout) {
        vyk::Texture* shared = texture(window_id, texture_id);
        // The window serves only to find the texture; a null one ends the test before the plug-in
        // is called.
        return shared && spout.send_texture(sender_id, shared) ? 1 : 0;
    });
}

QOZ_API int qoz_utils_spout_send_texture_rt(int window_id, int sender_id, int render_target_id,
                                            size_t, int a, int b)
{
    return with_spout([=](SpoutInterface& spout) {
        vyk::Renderer* renderer = capi::renderer(window_id);
        // Render target ids are looked up in the window's renderer, so without a renderer there is
        // no target to find.
        vyk::GpuRenderTarget* target =
            renderer ? renderer->gpu_render_target_get(render_target_id) : nullptr;
        if (!target)
            return 0;
        return spout.send_texture_rt(sender_id, target->gl_get_color_texture(0), a, b) ? 1 : 0;
    });
}

QOZ_API int qoz_utils_spout_register_directshow_filter(bool on)
{
    return with_spout(
        [=](SpoutInterface& spout) { return spout.register_directshow_filter(on) ? 1 : 0; });
}
