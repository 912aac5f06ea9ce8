// The video textures reach the video plug-in through the core's slot, and make their texture
// nodes through the texture creators' road.
#include "host/capi/capi_texture_video.h"

#include <string>

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/plugin_api/simple_video.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture_common.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::SimpleVideo;
using vyk::Texture;

constexpr int MODE_BGR = 2;
constexpr int MODE_RGB = 1;

// What `call` answers with the plug-in and the window's texture, 0 without either. The plug-in
// knows a texture's stream by the decoder mark the texture carries.
template <class Call>
int with_video_texture(int window_id, int texture_id, Call call)
{
    return capi::with_plugin(capi::video_plugin(), 0, [&](SimpleVideo& video) {
        Texture* texture = capi::node_as<Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
        return texture ? int(bool(call(video, *texture))) : 0;
    });
}

}  // namespace

QOZ_API int qoz_video_init()
{
    return capi::with_plugin(capi::video_plugin(), 0,
                             [](SimpleVideo& video) { return int(video.start()); });
}

QOZ_API int qoz_video_stream_open(int window_id, int* texture_id, const char* filename,
                                  int absolute_path, int mode)
{
    if (!qoz_video_init())
        return 0;
    SimpleVideo* video = capi::video_plugin();
    const std::string path = capi::scene_path(filename, absolute_path != 0);
    const int plugin_mode = mode == MODE_BGR ? MODE_BGR : MODE_RGB;

    capi::TextureCreation creation;
    // The plug-in sizes the texture to the video and uploads it itself.
    creation.upload = capi::TextureUpload::NONE;
    // As with qoz_av_video_init_texture, a file the plug-in cannot open leaves its texture
    // node in the window, uncompiled, for the scene's clean-up; only its id is not given out.
    creation.keep_unfilled_node = true;
    creation.fill = [&](qoz::Window3D& window, qoz::SceneNodeTexture&, Texture& texture) {
        return video && video->video_stream_open(window.get_renderer(), &texture,
                                                 filename ? path.c_str() : nullptr, plugin_mode);
    };
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_video_stream_grab_frame(int window_id, int texture_id)
{
    return with_video_texture(window_id, texture_id, [](SimpleVideo& video, Texture& texture) {
        return video.video_stream_grab_frame(texture.get_audio_video_block_id());
    });
}

QOZ_API int qoz_video_stream_close(int window_id, int texture_id)
{
    return with_video_texture(window_id, texture_id, [](SimpleVideo& video, Texture& texture) {
        video.video_stream_close(texture.get_audio_video_block_id());
        // The decoder is gone: its id may be handed out again and must not reach this texture.
        texture.set_audio_video_block_id(0);
        return true;
    });
}

QOZ_API int qoz_video_get_framerate(int window_id, int texture_id, double* fps)
{
    if (!fps)
        return 0;
    return with_video_texture(window_id, texture_id, [fps](SimpleVideo& video, Texture& texture) {
        video.video_get_framerate(texture.get_audio_video_block_id(), fps);
        return true;
    });
}

QOZ_API int qoz_video_get_duration(int window_id, int texture_id, int* duration)
{
    if (!duration)
        return 0;
    return with_video_texture(window_id, texture_id,
                              [duration](SimpleVideo& video, Texture& texture) {
                                  video.video_get_duration(texture.get_audio_video_block_id(),
                                                           duration);
                                  return true;
                              });
}

QOZ_API int qoz_video_convert_frame_time_to_frame_number(int window_id, int texture_id,
                                                         int time, int* frame)
{
    if (!frame)
        return 0;
    return with_video_texture(window_id, texture_id,
                              [time, frame](SimpleVideo& video, Texture& texture) {
                                  video.video_convert_frame_time_to_frame_number(
                                      texture.get_audio_video_block_id(), time, frame);
                                  return true;
                              });
}

QOZ_API int qoz_video_seek_frame(int window_id, int texture_id, int frame)
{
    return with_video_texture(window_id, texture_id, [frame](SimpleVideo& video, Texture& texture) {
        return video.video_seek_frame(texture.get_audio_video_block_id(), frame);
    });
}

QOZ_API int qoz_video_seek_frame_time(int window_id, int texture_id, int time)
{
    return with_video_texture(window_id, texture_id, [time](SimpleVideo& video, Texture& texture) {
        return video.video_seek_frame_time(texture.get_audio_video_block_id(), time);
    });
}
