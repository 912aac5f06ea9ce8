// The plug-in object: its life cycle, the block list and every operation that names a block by
// id, handing decoding to the block, its threads and the texture step.
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

#include <algorithm>

#include "core/base/utils.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/texture.h"
#include "plugins/ffmpeg/audio_video_block.h"
#include "plugins/ffmpeg/block_threads.h"
#include "plugins/ffmpeg/video_texture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
#include <libpostproc/postprocess.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vyk {

namespace {

struct LibraryVersion {
    const char* name;
    int major, minor, micro;
};

// The versions compiled against, in the order the log lists them.
const LibraryVersion LIBRARY_VERSIONS[] = {
    {"libavcodec", LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO},
    {"libavdevice", LIBAVDEVICE_VERSION_MAJOR, LIBAVDEVICE_VERSION_MINOR, LIBAVDEVICE_VERSION_MICRO},
    {"libavfilter", LIBAVFILTER_VERSION_MAJOR, LIBAVFILTER_VERSION_MINOR, LIBAVFILTER_VERSION_MICRO},
    {"libavutil", LIBAVUTIL_VERSION_MAJOR, LIBAVUTIL_VERSION_MINOR, LIBAVUTIL_VERSION_MICRO},
    {"libpostproc", LIBPOSTPROC_VERSION_MAJOR, LIBPOSTPROC_VERSION_MINOR, LIBPOSTPROC_VERSION_MICRO},
    {"libswresample", LIBSWRESAMPLE_VERSION_MAJOR, LIBSWRESAMPLE_VERSION_MINOR,
     LIBSWRESAMPLE_VERSION_MICRO},
    {"libswscale", LIBSWSCALE_VERSION_MAJOR, LIBSWSCALE_VERSION_MINOR, LIBSWSCALE_VERSION_MICRO},
};

// An audio frame lasts this many samples when the codec does not say.
constexpr int DEFAULT_AUDIO_FRAME_SAMPLES = 1024;

}  // namespace

SimpleVideoFFmpeg::SimpleVideoFFmpeg()
{
    vyk::set_plugin_identity(*this, IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

SimpleVideoFFmpeg::~SimpleVideoFFmpeg() { close_all(); }

// ---- Life cycle ----

bool SimpleVideoFFmpeg::initialize()
{
    return vyk::initialize_plugin_with(*this, [this] {
        for (const LibraryVersion& library : LIBRARY_VERSIONS)
            tracef("%s: version %d.%d.%d", library.name, library.major, library.minor,
                   library.micro);
    });
}

bool SimpleVideoFFmpeg::terminate() { return vyk::terminate_plugin(*this); }

// No media block needs a single allocation this large (a frame of 8K RGBA is half of it). The
// demuxers trust the lengths a file's headers claim: a damaged file of a hundred bytes could
// otherwise have FFmpeg allocate and clear a gigabyte for each claimed chunk, for minutes.
const size_t LARGEST_FFMPEG_ALLOCATION = size_t(256) << 20;

// Formats and codecs register themselves in this FFmpeg; only the network needs starting.
bool SimpleVideoFFmpeg::start()
{
    if (is_started())
        return true;
    av_max_alloc(LARGEST_FFMPEG_ALLOCATION);
    avformat_network_init();
    return Plugin::start();
}

bool SimpleVideoFFmpeg::stop()
{
    if (!is_started())
        return true;
    close_all();
    avformat_network_deinit();
    return Plugin::stop();
}

// ---- Blocks ----

AudioVideoBlock* SimpleVideoFFmpeg::find(int id)
{
    std::lock_guard<std::mutex> guard(blocks_lock_);
    for (const std::unique_ptr<AudioVideoBlock>& block : blocks_)
        if (block->id == id)
            return block.get();
    return nullptr;
}

int SimpleVideoFFmpeg::decoder_open(const char* filename, bool loop)
{
    return decoder_open_io(filename, nullptr, loop);
}

int SimpleVideoFFmpeg::decoder_open_io(const char* filename, AVIOContext* io, bool loop)
{
    if (!filename)
        return 0;
    std::unique_ptr<AudioVideoBlock> made(new AudioVideoBlock(GenId(), filename, loop, io));
    AudioVideoBlock* block = made.get();
    {
        std::lock_guard<std::mutex> guard(blocks_lock_);
        blocks_.push_back(std::move(made));
    }
    if (!block->discover(*this)) {
        decoder_close(block->id);
        return 0;
    }
    return block->id;
}

bool SimpleVideoFFmpeg::close_block(int id)
{
    std::unique_ptr<AudioVideoBlock> taken;
    {
        std::lock_guard<std::mutex> guard(blocks_lock_);
        auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                  [id](const std::unique_ptr<AudioVideoBlock>& b) { return b->id == id; });
        if (found == blocks_.end())
            return false;
        taken = std::move(*found);
        blocks_.erase(found);
    }
    block_threads::stop(*taken);
    taken->release();
    return true;
}

bool SimpleVideoFFmpeg::decoder_close(int decoder) { return close_block(decoder); }

void SimpleVideoFFmpeg::close_all()
{
    std::vector<std::unique_ptr<AudioVideoBlock>> taken;
    {
        std::lock_guard<std::mutex> guard(blocks_lock_);
        taken.swap(blocks_);
    }
    // Every stop request goes up before any block waits for its threads.
    for (const std::unique_ptr<AudioVideoBlock>& block : taken) {
        block->demux_stop = true;
        block->video_stop = true;
        block->request_audio_stop();
    }
    for (const std::unique_ptr<AudioVideoBlock>& block : taken) {
        block_threads::stop(*block);
        block->release();
    }
    // The windows may be gone by now: the textures are let go without a renderer.
    for (const std::unique_ptr<StreamTarget>& stream : streams_)
        if (Texture* texture = stream->texture.take())
            texture->_release(nullptr);
    streams_.clear();
}

// ---- Threads ----

bool SimpleVideoFFmpeg::start_processing_thread(int decoder, bool video, bool audio)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block_threads::start(*block, video, audio);
    return true;
}

bool SimpleVideoFFmpeg::stop_processing_thread(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block_threads::stop(*block);
    return true;
}

bool SimpleVideoFFmpeg::pause(int decoder, bool paused)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block->clock.set_paused(paused);
    return true;
}

bool SimpleVideoFFmpeg::reset_streams(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block->reset_request = true;
    return true;
}

float SimpleVideoFFmpeg::get_elapsed_time(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? float(block->clock.elapsed()) : 0.0f;
}

bool SimpleVideoFFmpeg::audio_set_volume(int decoder, float volume)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block->set_volume(volume);
    return true;
}

// ---- Textures ----

bool SimpleVideoFFmpeg::video_init_texture(int decoder, Renderer* renderer, Texture* texture, int mode)
{
    AudioVideoBlock* block = find(decoder);
    return block && video_texture::init(*this, *block, renderer, texture, mode);
}

bool SimpleVideoFFmpeg::video_update_texture(int decoder, Renderer* renderer, Texture* texture)
{
    AudioVideoBlock* block = find(decoder);
    return block && video_texture::update(*this, *block, renderer, texture);
}

bool SimpleVideoFFmpeg::process_frame(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block && video_texture::process_frame(*this, *block);
}

bool SimpleVideoFFmpeg::set_process_states(int decoder, bool video, bool audio)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return false;
    block->process_video = video;
    block->process_audio = audio;
    return true;
}

// ---- Queries ----

int SimpleVideoFFmpeg::video_stream_get_index(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->video.index : 0;
}

int SimpleVideoFFmpeg::audio_stream_get_index(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->audio.index : 0;
}

int SimpleVideoFFmpeg::get_duration(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->container_duration() : 0;
}

bool SimpleVideoFFmpeg::video_get_resolution(int decoder, int* width, int* height)
{
    AudioVideoBlock* block = find(decoder);
    if (!block || !block->video.context)
        return false;
    if (width)
        *width = block->video.context->width;
    if (height)
        *height = block->video.context->height;
    return true;
}

const char* SimpleVideoFFmpeg::get_video_codec_name(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->video.name.c_str() : nullptr;
}

const char* SimpleVideoFFmpeg::get_audio_codec_name(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->audio.name.c_str() : nullptr;
}

int SimpleVideoFFmpeg::get_num_video_frames(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->video.frame_count : 0;
}

int SimpleVideoFFmpeg::get_num_audio_frames(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    return block ? block->audio.frame_count : 0;
}

double SimpleVideoFFmpeg::get_framerate(int decoder)
{
    AudioVideoBlock* block = find(decoder);
    if (!block)
        return 0.0;
    return av_q2d(block->frame_rate());
}

int SimpleVideoFFmpeg::convert_frame_time_to_frame_number(int decoder, int time_ms)
{
    AudioVideoBlock* block = find(decoder);
    if (!block || !block->video.stream)
        return 0;
    const AVRational rate = block->frame_rate();
    if (rate.num <= 0)
        return 0;
    return int(av_rescale_rnd(time_ms, rate.num, int64_t(rate.den) * 1000, AV_ROUND_DOWN));
}

// ---- Seeks: whole seconds and frame numbers become the stream's own timestamps ----

bool SimpleVideoFFmpeg::seek_frame_time(int decoder, int time_s)
{
    AudioVideoBlock* block = find(decoder);
    if (!block || !block->video.context)
        return false;
    return block->seek_steps(block->video, time_s, AVRational{1, 1});
}

bool SimpleVideoFFmpeg::seek_frame(int decoder, int frame)
{
    AudioVideoBlock* block = find(decoder);
    if (!block || !block->video.context)
        return false;
    const AVRational rate = block->frame_rate();
    if (rate.num <= 0)
        return false;
    return block->seek_steps(block->video, frame, av_inv_q(rate));
}

bool SimpleVideoFFmpeg::seek_audio_frame(int decoder, int frame)
{
    AudioVideoBlock* block = find(decoder);
    if (!block || !block->audio.context || block->audio.context->sample_rate <= 0)
        return false;
    const int samples = block->audio.context->frame_size > 0 ? block->audio.context->frame_size
                                                             : DEFAULT_AUDIO_FRAME_SAMPLES;
    const AVRational frame_length{samples, block->audio.context->sample_rate};
    return block->seek_steps(block->audio, frame, frame_length);
}

void SimpleVideoFFmpeg::set_audio_plugin(Audio* audio) { audio_plugin_ = audio; }

Audio* SimpleVideoFFmpeg::get_audio_plugin() { return audio_plugin_; }

// ---- The single-stream operations: a block with the texture and renderer it prepared ----

SimpleVideoFFmpeg::StreamTarget* SimpleVideoFFmpeg::find_stream(int id)
{
    for (const std::unique_ptr<StreamTarget>& stream : streams_)
        if (stream->block == id)
            return stream.get();
    return nullptr;
}

bool SimpleVideoFFmpeg::video_stream_open(Renderer* renderer, Texture* texture, const char* filename,
                                          int mode)
{
    const int id = decoder_open(filename, false);
    if (id < 1)
        return false;
    if (!video_init_texture(id, renderer, texture, mode)) {
        // No stream holds the decoder and the caller learns no id for it: nothing could close
        // it later, and a script that tries again every frame would keep a file open each time.
        decoder_close(id);
        if (texture && texture->get_audio_video_block_id() == id)
            texture->set_audio_video_block_id(0);
        return false;
    }
    if (texture) {
        // Held until the stream closes: its grabs upload into it.
        texture->add_ref();
        auto target = std::make_unique<StreamTarget>();
        target->block = id;
        target->renderer = renderer;
        target->texture.set(texture);
        streams_.push_back(std::move(target));
    }
    return true;
}

bool SimpleVideoFFmpeg::video_stream_grab_frame(int stream)
{
    StreamTarget* target = find_stream(stream);
    if (!target)
        return false;
    process_frame(stream);
    return video_update_texture(stream, target->renderer, target->texture.get());
}

bool SimpleVideoFFmpeg::video_get_duration(int stream, int* duration)
{
    if (!duration || !find(stream))
        return false;
    *duration = get_duration(stream);
    return true;
}

bool SimpleVideoFFmpeg::video_get_framerate(int stream, double* framerate)
{
    if (!framerate || !find(stream))
        return false;
    *framerate = get_framerate(stream);
    return true;
}

bool SimpleVideoFFmpeg::video_convert_frame_time_to_frame_number(int stream, int time, int* frame)
{
    if (!frame || !find(stream))
        return false;
    *frame = convert_frame_time_to_frame_number(stream, time);
    return true;
}

bool SimpleVideoFFmpeg::video_seek_frame_time(int stream, int time) { return seek_frame_time(stream, time); }

bool SimpleVideoFFmpeg::video_seek_frame(int stream, int frame) { return seek_frame(stream, frame); }

bool SimpleVideoFFmpeg::video_stream_close(int stream)
{
    auto target = std::find_if(streams_.begin(), streams_.end(),
                               [stream](const std::unique_ptr<StreamTarget>& t) { return t->block == stream; });
    if (target != streams_.end()) {
        if (Texture* texture = (*target)->texture.take()) {
            texture->set_audio_video_block_id(0);
            texture->_release((*target)->renderer);
        }
        streams_.erase(target);
    }
    return decoder_close(stream);
}

}  // namespace vyk
