#include "plugins/ffmpeg/video_texture.h"

#include "core/foundation/plugin.h"
#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "plugins/ffmpeg/audio_video_block.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

namespace vyk {
namespace video_texture {

namespace {

AVPixelFormat conversion_format(int mode)
{
    return mode == PIXEL_MODE_BGR ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_RGB24;
}

PIXEL_FORMAT texture_format(AVPixelFormat conversion)
{
    return conversion == AV_PIX_FMT_BGR24 ? PIXEL_FORMAT_BGR_U8 : PIXEL_FORMAT_RGB_U8;
}

// At most this many planes carry a frame's channels.
constexpr int MAX_AUDIO_PLANES = 8;

// Counts the planes and the bytes per sample of the first decoded frame that has them.
struct AudioLayout {
    int planes = 0;
    int bytes_per_sample = 0;
};

void play_decoded_audio(AudioVideoBlock& block, AudioLayout& layout)
{
    const AVFrame* decoded = block.audio_frame;
    const int size = av_samples_get_buffer_size(nullptr, block.audio.context->ch_layout.nb_channels,
                                                decoded->nb_samples, AVSampleFormat(decoded->format), 1);
    if (size <= 0 || decoded->nb_samples <= 0)
        return;
    if (layout.planes == 0)
        while (layout.planes < MAX_AUDIO_PLANES && decoded->data[layout.planes])
            ++layout.planes;
    if (layout.bytes_per_sample == 0 && layout.planes > 0)
        layout.bytes_per_sample = size / (layout.planes * decoded->nb_samples);
    if (layout.bytes_per_sample == 2 || layout.bytes_per_sample == 4)
        block.play_audio_frame(decoded, size);
}

// Every frame the packet gives goes to the synchronous audio output.
void decode_audio_packet(AudioVideoBlock& block, const AVPacket* packet, AudioLayout& layout)
{
    std::lock_guard<std::mutex> guard(block.audio.lock);
    if (avcodec_send_packet(block.audio.context, packet) < 0)
        return;
    while (avcodec_receive_frame(block.audio.context, block.audio_frame) == 0)
        play_decoded_audio(block, layout);
}

void log_read_end(Plugin& log, int error)
{
    if (error == AVERROR_EOF)
        log.tracef("audio_video_process_frame - AVERROR_EOF");
    else if (error == AVERROR_BUFFER_TOO_SMALL)
        log.tracef("audio_video_process_frame - AVERROR_BUFFER_TOO_SMALL");
    else
        log.tracef("audio_video_process_frame - av_read_frame: %d", error);
}

}  // namespace

bool init(Plugin& log, AudioVideoBlock& block, Renderer* renderer, Texture* texture, int mode)
{
    if (!block.video.context)
        return false;
    if (!block.prepare_conversion(conversion_format(mode))) {
        log.tracef_error("Unable to convert the pictures of video file %s", block.filename.c_str());
        return false;
    }
    if (!texture || texture->get_audio_video_block_id() >= 1)
        return true;
    texture->set_audio_video_block_id(block.id);
    const PIXEL_FORMAT format = texture_format(block.conversion_format());
    if (!texture->create_2d(static_cast<unsigned long>(block.video.context->width),
                            static_cast<unsigned long>(block.video.context->height), format, true)) {
        log.tracef_error("Unable to initialize the 2D texture for video file %s", block.filename.c_str());
        return false;
    }
    texture->gen_mipmaps(false);
    texture->upload(renderer, 0, true);
    return true;
}

bool update(Plugin& log, AudioVideoBlock& block, Renderer* renderer, Texture* texture)
{
    if (!texture || !renderer || !block.video.context || !block.has_conversion())
        return false;
    // The count is read under the lock the copy holds, so that it names the picture copied: a
    // conversion between the two would have the same picture uploaded again.
    ThreadLockGuard guard(block.frame_lock);
    // Until a first picture is converted the RGB frame holds nothing worth showing.
    const int converted = block.converted_frames;
    if (converted == 0 || converted == block.last_uploaded_frame)
        return false;
    block.last_uploaded_frame = converted;
    const int width = block.video.context->width;
    const int height = block.video.context->height;
    if (texture->get_width() != uint64_t(width) || texture->get_height() != uint64_t(height))
        return false;
    // The copy reads as many bytes per texel as the texture's own format takes.
    if (texture->get_pixel_format() != texture_format(block.conversion_format())) {
        log.tracef_error("The texture's pixel format %d is not the one of video file %s",
                         int(texture->get_pixel_format()), block.filename.c_str());
        return false;
    }
    return renderer->texture_2d_update_pixmap(texture->get_data_ptr(), 0, 0, width, height,
                                              texture->get_pixel_format(), block.rgb_pixels());
}

bool process_frame(Plugin& log, AudioVideoBlock& block)
{
    // Its threads own the container and the decoders while they run.
    if (block.demux_running)
        return false;
    AudioLayout layout;
    bool picture = false;
    int error = 0;
    AVPacket* packet = block.read_packet(&error);
    // A looping file starts again whichever read meets its end, the step's first included.
    if (!packet && block.loop)
        block.rewind(block.process_video, block.process_audio);
    while (packet && !picture) {
        const bool video = block.process_video && block.video.context &&
                           packet->stream_index == block.video.index;
        const bool audio = block.process_audio && block.audio.context && block.audio_frame &&
                           packet->stream_index == block.audio.index;
        if (video)
            picture = block.decode_picture(packet);
        else if (audio)
            decode_audio_packet(block, packet, layout);
        av_packet_free(&packet);
        if (picture)
            break;
        packet = block.read_packet(&error);
        if (!packet && block.loop)
            block.rewind(block.process_video, block.process_audio);
    }
    // Decoders that hold pictures back for reordering give the last ones at the end.
    if (!picture && !packet && !block.loop && block.process_video && block.video.context)
        picture = block.decode_picture(nullptr);
    if (picture)
        block.convert_picture();
    if (!packet && error < 0)
        log_read_end(log, error);
    av_packet_free(&packet);
    return true;
}

}  // namespace video_texture
}  // namespace vyk
