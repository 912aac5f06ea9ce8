// The decoder functions reach the video plug-in through the core's slot; the texture they make
// takes the texture creators' road.
#include "host/capi/capi_av.h"

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/plugin_api/audio.h"
#include "core/plugin_api/simple_video.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_text_out.h"
#include "host/capi/capi_texture_common.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::SimpleVideo;
using vyk::Texture;

// What `call` answers with the plug-in, as 1 or 0; 0 without it.
template <class Call>
int with_video(Call call)
{
    // Going through bool first folds any non-zero answer to 1, so a plug-in call that gave 2 would
    // still read 1 to the script.
    return capi::with_plugin(capi::video_plugin(), 0,
                             [&](SimpleVideo& video) { return int(bool(call(video))); });
}

}  // namespace

QOZ_API int qoz_av_decoder_open(int, const char* filename, bool loop, int* decoder_id)
{
    return with_video([&](SimpleVideo& video) {
        // Each decoder keeps the audio plug-in current at its opening.
        if (vyk::Audio* audio = capi::core_slot_plugin<vyk::Audio>(&qoz::Core3D::get_plugin_fmod))
            video.set_audio_plugin(audio);
        // Opening comes after the audio plug-in is set, because the decoder takes the one that is
        // current at this moment. The id is written even when it is 0, which is how a script tells
        // a failed open from the constant 1.
        const int id = video.decoder_open(filename, loop);
        if (decoder_id)
            *decoder_id = id;
        return true;
    });
}

QOZ_API int qoz_av_decoder_close(int, int decoder_id)
{
    return with_video([=](SimpleVideo& video) { return video.decoder_close(decoder_id); });
}

QOZ_API int qoz_av_start_processing_thread(int, int decoder_id, bool process_video,
                                           bool process_audio)
{
    // The lambda copies its arguments, and the plug-in gets both switches in the same call that
    // starts the thread, so there is no moment where it runs with older ones.
    return with_video([=](SimpleVideo& video) {
        return video.start_processing_thread(decoder_id, process_video, process_audio);
    });
}

QOZ_API int qoz_av_stop_processing_thread(int, int decoder_id)
{
    return with_video([=](SimpleVideo& video) { return video.stop_processing_thread(decoder_id); });
}

// ---- Textures ----

QOZ_API int qoz_av_video_init_texture(int window_id, int decoder_id, int* texture_id, int mode)
{
    // The plug-in is fetched before any node is made, so a missing one leaves nothing behind in
    // the window. with_video is not used because create_texture gives the answer here.
    SimpleVideo* video = capi::video_plugin();
    if (!video)
        return 0;
    capi::TextureCreation creation;
    // The plug-in sizes the texture to the video and uploads it itself.
    creation.upload = capi::TextureUpload::NONE;
    creation.mark_compiled = false;
    // The id goes out before the fill runs, so a script holds it even when the plug-in answers
    // false and the node stays.
    creation.id_before_fill = true;
    // The callable refers to this function's locals, so it may run only while create_texture is
    // still on the stack. It must not be stored for later.
    creation.fill = [&](qoz::Window3D& window, qoz::SceneNodeTexture&, Texture& texture) {
        return video->video_init_texture(decoder_id, window.get_renderer(), &texture, mode);
    };
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_av_video_update_texture(int window_id, int decoder_id, int texture_id)
{
    return with_video([=](SimpleVideo& video) {
        // The window is not tested on its own. A missing one yields no texture, and the test of
        // `texture` below comes before the window is dereferenced, so that order matters.
        qoz::Window3D* window = capi::window(window_id);
        Texture* texture = capi::node_in_as<Texture>(window, texture_id, vyk::NODE_TYPE_TEXTURE);
        return texture && video.video_update_texture(decoder_id, window->get_renderer(), texture);
    });
}

QOZ_API int qoz_av_process_frame(int, int decoder_id, bool process_video, bool process_audio)
{
    return with_video([=](SimpleVideo& video) {
        // The switches are set first so that the decoding on the next line already follows them.
        // They stay with the decoder afterwards; nothing here puts the former ones back.
        video.set_process_states(decoder_id, process_video, process_audio);
        return video.process_frame(decoder_id);
    });
}

// ---- Streams and playing ----

QOZ_API int qoz_av_video_stream_get_index(int, int decoder_id, int* index)
{
    if (!index)
        return 0;
    // A stream that is missing is told by the index and not by the answer: -1 is written and the
    // call still gives 1.
    return with_video([=](SimpleVideo& video) {
        *index = video.video_stream_get_index(decoder_id);
        return true;
    });
}

QOZ_API int qoz_av_audio_stream_get_index(int, int decoder_id, int* index)
{
    if (!index)
        return 0;
    return with_video([=](SimpleVideo& video) {
        *index = video.audio_stream_get_index(decoder_id);
        return true;
    });
}

QOZ_API int qoz_av_audio_set_volume(int, int decoder_id, float volume)
{
    // The plug-in call yields nothing to pass on, so 1 says only that the plug-in was reached,
    // also for an id it does not know.
    return with_video([=](SimpleVideo& video) {
        video.audio_set_volume(decoder_id, volume);
        return true;
    });
}

QOZ_API int qoz_av_pause(int, int decoder_id, bool paused)
{
    return with_video([=](SimpleVideo& video) {
        video.pause(decoder_id, paused);
        return true;
    });
}

QOZ_API int qoz_av_reset_streams(int, int decoder_id)
{
    return with_video([=](SimpleVideo& video) {
        video.reset_streams(decoder_id);
        return true;
    });
}

// ---- Readings ----

QOZ_API int qoz_av_get_elapsed_time(int, int decoder_id, float* seconds)
{
    if (!seconds)
        return 0;
    return with_video([=](SimpleVideo& video) {
        *seconds = video.get_elapsed_time(decoder_id);
        return true;
    });
}

QOZ_API int qoz_av_get_duration(int, int decoder_id, int* seconds)
{
    return with_video([=](SimpleVideo& video) {
        // Unlike the elapsed time, a null pointer does not end the call early; it only skips the
        // query.
        if (seconds)
            *seconds = video.get_duration(decoder_id);
        return true;
    });
}

QOZ_API int qoz_av_video_get_resolution(int, int decoder_id, int* width, int* height)
{
    return with_video([=](SimpleVideo& video) {
        // Both pointers go on untested, as the plug-in itself leaves out the one that is null.
        return video.video_get_resolution(decoder_id, width, height);
    });
}

QOZ_API int qoz_av_get_num_frames(int, int decoder_id, int* video_frames, int* audio_frames)
{
    return with_video([=](SimpleVideo& video) {
        // The two counts are independent: a script that wants only one passes null for the other,
        // and that query is not made.
        if (video_frames)
            *video_frames = video.get_num_video_frames(decoder_id);
        if (audio_frames)
            *audio_frames = video.get_num_audio_frames(decoder_id);
        return true;
    });
}

QOZ_API int qoz_av_get_codec_name(int, int decoder_id, char* video_codec, char* audio_codec)
{
    return with_video([=](SimpleVideo& video) {
        // A decoder the plug-in does not know has no names: the buffers read empty then.
        if (video_codec)
            capi::copy_text_out(video_codec, video.get_video_codec_name(decoder_id));
        // Tested apart from the video buffer, so either name can be asked for alone. A buffer that
        // is given must have the full 128 bytes, since its size is not passed along.
        if (audio_codec)
            capi::copy_text_out(audio_codec, video.get_audio_codec_name(decoder_id));
        return true;
    });
}
