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

// Covers blocks still open when the plug-in was not stopped first; on an empty list it does
// nothing.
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
    // Keeps the network start and its shutdown in stop paired: while the plug-in is started, a
    // second call changes nothing.
    if (is_started())
        return true;
    // libavutil keeps one limit for the whole process, so it is set before blocks open. It comes
    // to 268,435,456 bytes, against 7680 * 4320 * 4 = 132,710,400 for an 8K RGBA frame.
    av_max_alloc(LARGEST_FFMPEG_ALLOCATION);
    avformat_network_init();
    return Plugin::start();
}

bool SimpleVideoFFmpeg::stop()
{
    if (!is_started())
        return true;
    // Blocks go before the network: closing them joins the threads that may still be reading from
    // it.
    close_all();
    avformat_network_deinit();
    return Plugin::stop();
}

// ---- Blocks ----

std::shared_ptr<SimpleVideoFFmpeg::OpenBlock> SimpleVideoFFmpeg::find(int id)
{
    // The lock covers the search alone. No method here waits for a record's calls lock while
    // holding this one, so a slow operation on one block does not hold up lookups of the others.
    std::lock_guard<std::mutex> guard(blocks_lock_);
    for (const std::shared_ptr<OpenBlock>& record : blocks_)
        if (record->block->id == id)
            return record;
    return nullptr;
}

// Search and removal happen under one lock, so of two closes racing for the same id one gets the
// record and the other null.
std::shared_ptr<SimpleVideoFFmpeg::OpenBlock> SimpleVideoFFmpeg::take(int id)
{
    std::lock_guard<std::mutex> guard(blocks_lock_);
    auto found = std::find_if(blocks_.begin(), blocks_.end(),
                              [id](const std::shared_ptr<OpenBlock>& record) { return record->block->id == id; });
    if (found == blocks_.end())
        return nullptr;
    std::shared_ptr<OpenBlock> taken = std::move(*found);
    blocks_.erase(found);
    return taken;
}

template <class Result, class Call>
Result SimpleVideoFFmpeg::with_record(int id, Result missing, Call call)
{
    // The record outlives a close that comes meanwhile: that close waits for the lock, and
    // this call sees the block closed when the close came first.
    const std::shared_ptr<OpenBlock> record = find(id);
    if (!record)
        return missing;
    // Operations on one block run one at a time. The mutex is not recursive, so a call must not
    // come back through with_record for the same id.
    std::lock_guard<std::mutex> guard(record->calls);
    // Needed after the lock is won: find may have returned the record just before a close took it
    // off the list.
    if (record->closed)
        return missing;
    return call(*record);
}

// For operations that need the block alone and none of the record's stream fields.
template <class Result, class Call>
Result SimpleVideoFFmpeg::with_block(int id, Result missing, Call call)
{
    return with_record(id, missing, [&call](OpenBlock& record) { return call(*record.block); });
}

std::unique_ptr<AudioVideoBlock> SimpleVideoFFmpeg::open_block(const char* filename, AVIOContext* io, bool loop)
{
    if (!filename)
        return nullptr;
    std::unique_ptr<AudioVideoBlock> block(new AudioVideoBlock(GenId(), filename, loop, io));
    // On failure the unique_ptr destroys the block on return, so a caller gets either a discovered
    // block or null.
    if (!block->discover(*this))
        return nullptr;
    return block;
}

int SimpleVideoFFmpeg::list(std::shared_ptr<OpenBlock> record)
{
    // Read before the move below empties `record`. Once the lock is released another thread may
    // close the block, so the answer comes from this local.
    const int id = record->block->id;
    std::lock_guard<std::mutex> guard(blocks_lock_);
    blocks_.push_back(std::move(record));
    return id;
}

int SimpleVideoFFmpeg::decoder_open(const char* filename, bool loop)
{
    return decoder_open_io(filename, nullptr, loop);
}

// A block is listed only once it is whole: no other window finds one half opened.
int SimpleVideoFFmpeg::decoder_open_io(const char* filename, AVIOContext* io, bool loop)
{
    std::unique_ptr<AudioVideoBlock> block = open_block(filename, io, loop);
    // 0 stands for no block, as it does in a texture's block id.
    if (!block)
        return 0;
    auto record = std::make_shared<OpenBlock>();
    record->block = std::move(block);
    return list(std::move(record));
}

// The caller holds record.calls and has already taken the record off the list. The threads are
// stopped before the block is released because they use its queues and decoders until they are
// joined. The texture comes last, and a record that holds none skips that step.
void SimpleVideoFFmpeg::close(OpenBlock& record, Renderer* renderer)
{
    record.closed = true;
    block_threads::stop(*record.block);
    record.block->release();
    if (Texture* texture = record.stream_texture.take()) {
        // Cleared before the reference is given up: the texture may live on with other holders and
        // must not name a closed block.
        texture->set_audio_video_block_id(0);
        texture->_release(renderer);
    }
}

bool SimpleVideoFFmpeg::close_block(int id)
{
    // Off the list first, so new calls no longer find the block; the lock below then waits for a
    // call already running on it.
    const std::shared_ptr<OpenBlock> record = take(id);
    if (!record)
        return false;
    std::lock_guard<std::mutex> guard(record->calls);
    close(*record, record->stream_renderer);
    return true;
}

bool SimpleVideoFFmpeg::decoder_close(int decoder) { return close_block(decoder); }

// Empties the list in one swap under the lock, then closes the blocks outside it, since joining
// threads can take a while and other calls need the list meanwhile.
void SimpleVideoFFmpeg::close_all()
{
    std::vector<std::shared_ptr<OpenBlock>> taken;
    {
        std::lock_guard<std::mutex> guard(blocks_lock_);
        taken.swap(blocks_);
    }
    // Every stop request goes up before any block waits for its threads.
    for (const std::shared_ptr<OpenBlock>& record : taken) {
        // Raised without the calls lock, so a running operation does not delay them. The blocks
        // wind down side by side, and the joins below wait roughly for the slowest instead of for
        // the sum. block_threads::stop raises the requests again for a block whose threads run.
        record->block->demux_stop = true;
        record->block->video_stop = true;
        record->block->request_audio_stop();
    }
    // The windows may be gone by now: the textures are let go without a renderer.
    for (const std::shared_ptr<OpenBlock>& record : taken) {
        std::lock_guard<std::mutex> guard(record->calls);
        close(*record, nullptr);
    }
}

// ---- Threads ----

bool SimpleVideoFFmpeg::start_processing_thread(int decoder, bool video, bool audio)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        // If the threads already run, this only stores the two flags, and the answer is still
        // true.
        block_threads::start(block, video, audio);
        return true;
    });
}

bool SimpleVideoFFmpeg::stop_processing_thread(int decoder)
{
    return with_block(decoder, false, [](AudioVideoBlock& block) {
        // Joins while holding the block's calls lock, so other operations on this block wait until
        // its threads have ended. The block stays listed and can be started again, as start clears
        // the stop flags.
        block_threads::stop(block);
        return true;
    });
}

bool SimpleVideoFFmpeg::pause(int decoder, bool paused)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        // The clock stands still from here on, while the threads notice the flag at their next
        // poll.
        block.clock.set_paused(paused);
        return true;
    });
}

bool SimpleVideoFFmpeg::reset_streams(int decoder)
{
    return with_block(decoder, false, [](AudioVideoBlock& block) {
        // Only a request: the demultiplexer flushes both queues and rewinds on its next pass, even
        // while paused, because it looks at the request before the pause. Several requests before
        // that pass make one rewind. With no thread running the request stays pending until the
        // next start.
        block.reset_request = true;
        return true;
    });
}

float SimpleVideoFFmpeg::get_elapsed_time(int decoder)
{
    // Does not advance the clock, so the answer is as recent as the last reading made during
    // playback.
    return with_block(decoder, 0.0f, [](AudioVideoBlock& block) { return float(block.clock.elapsed()); });
}

bool SimpleVideoFFmpeg::audio_set_volume(int decoder, float volume)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        block.set_volume(volume);
        return true;
    });
}

// ---- Textures ----

bool SimpleVideoFFmpeg::video_init_texture(int decoder, Renderer* renderer, Texture* texture, int mode)
{
    // Capturing by reference works because the call has finished before with_block returns.
    return with_block(decoder, false, [&](AudioVideoBlock& block) {
        return video_texture::init(*this, block, renderer, texture, mode);
    });
}

bool SimpleVideoFFmpeg::video_update_texture(int decoder, Renderer* renderer, Texture* texture)
{
    return with_block(decoder, false, [&](AudioVideoBlock& block) {
        return video_texture::update(*this, block, renderer, texture);
    });
}

bool SimpleVideoFFmpeg::process_frame(int decoder)
{
    return with_block(decoder, false,
                      [this](AudioVideoBlock& block) { return video_texture::process_frame(*this, block); });
}

bool SimpleVideoFFmpeg::set_process_states(int decoder, bool video, bool audio)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        // The demultiplexer looks at these flags once, as its thread begins, so its sorting of
        // packets follows a change only after a stop and a new start.
        block.process_video = video;
        block.process_audio = audio;
        return true;
    });
}

// ---- Queries ----

int SimpleVideoFFmpeg::video_stream_get_index(int decoder)
{
    return with_block(decoder, 0, [](AudioVideoBlock& block) { return block.video.index; });
}

int SimpleVideoFFmpeg::audio_stream_get_index(int decoder)
{
    return with_block(decoder, 0, [](AudioVideoBlock& block) { return block.audio.index; });
}

int SimpleVideoFFmpeg::get_duration(int decoder)
{
    return with_block(decoder, 0, [](AudioVideoBlock& block) { return block.container_duration(); });
}

bool SimpleVideoFFmpeg::video_get_resolution(int decoder, int* width, int* height)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        // Without a video decoder neither output is written. Either pointer may be null when the
        // caller wants just the other value.
        if (!block.video.context)
            return false;
        if (width)
            *width = block.video.context->width;
        if (height)
            *height = block.video.context->height;
        return true;
    });
}

const char* SimpleVideoFFmpeg::get_video_codec_name(int decoder)
{
    // The cast fixes the deduced Result: a bare nullptr would make it std::nullptr_t, which cannot
    // hold the name.
    return with_block(decoder, static_cast<const char*>(nullptr),
                      [](AudioVideoBlock& block) { return block.video.name; });
}

const char* SimpleVideoFFmpeg::get_audio_codec_name(int decoder)
{
    return with_block(decoder, static_cast<const char*>(nullptr),
                      [](AudioVideoBlock& block) { return block.audio.name; });
}

int SimpleVideoFFmpeg::get_num_video_frames(int decoder)
{
    return with_block(decoder, 0, [](AudioVideoBlock& block) { return block.video.frame_count; });
}

int SimpleVideoFFmpeg::get_num_audio_frames(int decoder)
{
    return with_block(decoder, 0, [](AudioVideoBlock& block) { return block.audio.frame_count; });
}

double SimpleVideoFFmpeg::get_framerate(int decoder)
{
    // Numerator over denominator: 30000/1001 becomes about 29.97.
    return with_block(decoder, 0.0, [](AudioVideoBlock& block) { return av_q2d(block.frame_rate()); });
}

namespace {

// The frame showing at a time in milliseconds, or 0 without a video stream or a known rate.
int frame_number_at(AudioVideoBlock& block, int time_ms)
{
    if (!block.video.stream)
        return 0;
    const AVRational rate = block.frame_rate();
    if (rate.num <= 0)
        return 0;
    // Time * num / (den * 1000), rounded down: at 25/1, 1030 ms is 25.75 and gives frame 25; at
    // 30000/1001, 1001 ms gives exactly 30. The 64-bit cast keeps den * 1000 from overflowing an
    // int once den passes 2,147,483.
    return int(av_rescale_rnd(time_ms, rate.num, int64_t(rate.den) * 1000, AV_ROUND_DOWN));
}

}  // namespace

int SimpleVideoFFmpeg::convert_frame_time_to_frame_number(int decoder, int time_ms)
{
    return with_block(decoder, 0, [=](AudioVideoBlock& block) { return frame_number_at(block, time_ms); });
}

// ---- Seeks: whole seconds and frame numbers become the stream's own timestamps ----

bool SimpleVideoFFmpeg::seek_frame_time(int decoder, int time_s)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        // A step of 1/1 makes the count whole seconds.
        return block.video.context && block.seek_steps(block.video, time_s, AVRational{1, 1});
    });
}

bool SimpleVideoFFmpeg::seek_frame(int decoder, int frame)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        if (!block.video.context)
            return false;
        const AVRational rate = block.frame_rate();
        // One step is the length of a frame, the inverse of the rate: at 25/1 it is 1/25 s, so
        // frame 50 lies at 2 s. The test comes first because a rate of 0 has no usable inverse.
        return rate.num > 0 && block.seek_steps(block.video, frame, av_inv_q(rate));
    });
}

bool SimpleVideoFFmpeg::seek_audio_frame(int decoder, int frame)
{
    return with_block(decoder, false, [=](AudioVideoBlock& block) {
        const AVCodecContext* context = block.audio.context;
        // The sample rate becomes the denominator of the step below, so it must be positive.
        if (!context || context->sample_rate <= 0)
            return false;
        // Codecs with a variable frame length report a frame_size of 0. With 1024 samples at 48000
        // Hz a step is 1024/48000 s, which puts frame 100 at about 2.13 s.
        const int samples = context->frame_size > 0 ? context->frame_size : DEFAULT_AUDIO_FRAME_SAMPLES;
        const AVRational frame_length{samples, context->sample_rate};
        return block.seek_steps(block.audio, frame, frame_length);
    });
}

void SimpleVideoFFmpeg::set_audio_plugin(Audio* audio) { audio_plugin_ = audio; }

Audio* SimpleVideoFFmpeg::get_audio_plugin() { return audio_plugin_; }

// ---- The single-stream operations: a block with the texture and renderer it prepared ----

bool SimpleVideoFFmpeg::video_stream_open(Renderer* renderer, Texture* texture, const char* filename,
                                          int mode)
{
    // A stream reads from the file name itself, with no I/O context from the caller, and does not
    // loop.
    std::unique_ptr<AudioVideoBlock> block = open_block(filename, nullptr, false);
    if (!block)
        return false;
    // Prepared before the block is listed, so on failure there is no record to take back.
    if (!video_texture::init(*this, *block, renderer, texture, mode)) {
        // The block goes here: no stream holds it and the caller learns no id for it, and a
        // script that tries again every frame would keep a file open each time.
        if (texture && texture->get_audio_video_block_id() == block->id)
            texture->set_audio_video_block_id(0);
        return false;
    }
    auto record = std::make_shared<OpenBlock>();
    record->block = std::move(block);
    if (texture) {
        // Held until the stream closes: its grabs upload into it.
        texture->add_ref();
        // Marks the record as one that can grab frames; a block opened without a texture is listed
        // too, but video_stream_grab_frame answers false for it. The reference taken above is
        // given back in close. The renderer kept here serves the grabs and, through close_block,
        // that release; close_all passes null instead.
        record->stream = true;
        record->stream_renderer = renderer;
        record->stream_texture.set(texture);
    }
    list(std::move(record));
    return true;
}

bool SimpleVideoFFmpeg::video_stream_grab_frame(int stream)
{
    // Needs the whole record for its texture and renderer. The calls lock is held throughout, so a
    // close cannot release the texture in the middle of an upload.
    return with_record(stream, false, [this](OpenBlock& record) {
        if (!record.stream)
            return false;
        // The result is not looked at: the update runs either way, and its answer is the caller's.
        video_texture::process_frame(*this, *record.block);
        return video_texture::update(*this, *record.block, record.stream_renderer, record.stream_texture.get());
    });
}

bool SimpleVideoFFmpeg::video_get_duration(int stream, int* duration)
{
    // Tested before the lookup, so the lambda can write without a test. For an unknown id the
    // output keeps its old value.
    if (!duration)
        return false;
    return with_block(stream, false, [=](AudioVideoBlock& block) {
        *duration = block.container_duration();
        return true;
    });
}

bool SimpleVideoFFmpeg::video_get_framerate(int stream, double* framerate)
{
    if (!framerate)
        return false;
    return with_block(stream, false, [=](AudioVideoBlock& block) {
        *framerate = av_q2d(block.frame_rate());
        return true;
    });
}

bool SimpleVideoFFmpeg::video_convert_frame_time_to_frame_number(int stream, int time, int* frame)
{
    if (!frame)
        return false;
    // True means that the block was found; the frame is then 0 if it has no video stream or rate.
    return with_block(stream, false, [=](AudioVideoBlock& block) {
        *frame = frame_number_at(block, time);
        return true;
    });
}

// Streams and decoders share one list and one kind of id, so the stream forms simply forward.
bool SimpleVideoFFmpeg::video_seek_frame_time(int stream, int time) { return seek_frame_time(stream, time); }

bool SimpleVideoFFmpeg::video_seek_frame(int stream, int frame) { return seek_frame(stream, frame); }

bool SimpleVideoFFmpeg::video_stream_close(int stream) { return close_block(stream); }

}  // namespace vyk
