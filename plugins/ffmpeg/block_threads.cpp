#include "plugins/ffmpeg/block_threads.h"

#include <chrono>
#include <cmath>

#include "plugins/ffmpeg/audio_video_block.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vyk {
namespace block_threads {

namespace {

// Both queues together hold at most this many packets read ahead.
constexpr uint64_t READ_AHEAD_PACKETS = 128;
// Within this many seconds of the audio clock a picture shows at once.
constexpr double AUDIO_SYNC_SECONDS = 0.01;

void block_threads_sleep(int milliseconds)
{
    if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Waits until the picture at `pts` is due: on the audio clock when the block plays audio,
// else on the block clock, a millisecond at a time so that a stop is seen at once.
void wait_until_due(AudioVideoBlock& block, double pts, bool follow_audio, int rewinds)
{
    if (follow_audio) {
        const double difference = pts - block.audio_clock();
        if (std::fabs(difference) > AUDIO_SYNC_SECONDS)
            block_threads_sleep(int(std::max(difference, 0.0) * 1000.0));
        return;
    }
    while (block.clock.read() - pts < 0.0 && !block.video_stop && block.rewinds == rewinds)
        block_threads_sleep(1);
}

void run_video_decoder(AudioVideoBlock* block, bool follow_audio)
{
    while (!block->video_stop) {
        if (block->video_packets.size() == 0 || block->clock.paused()) {
            block_threads_sleep(10);
            continue;
        }
        const int rewinds = block->rewinds;
        block->video_busy = true;
        AVPacket* packet = block->video_packets.pop();
        if (!packet) {
            block->video_busy = false;
            continue;
        }
        if (block->decode_picture(packet)) {
            const double pts = block->picture_time();
            block->video_pts = pts;
            wait_until_due(*block, pts, follow_audio && block->audio_output_open(), rewinds);
            // A late picture is never dropped: it converts as soon as it is due. One from
            // before a rewind belongs to the old position and is.
            if (!block->video_stop && block->rewinds == rewinds)
                block->convert_picture();
        }
        av_packet_free(&packet);
        block->video_busy = false;
    }
}

void stop_video_decoder(AudioVideoBlock& block)
{
    block.video_stop = true;
    if (block.video_thread.joinable())
        block.video_thread.join();
}

// Waits, 10 ms at a time, for the decoders to take everything queued, and the video decoder
// to show the last picture, before a looping file starts again.
void wait_for_drained_queues(AudioVideoBlock& block)
{
    while (!block.demux_stop && (block.video_packets.counter() != 0 ||
                                 block.audio_packets.counter() != 0 || block.video_busy))
        block_threads_sleep(10);
}

// One packet read and handed on; false at the end of the file or on a read error.
bool demultiplex_one(AudioVideoBlock& block, bool has_video, bool has_audio)
{
    int error = 0;
    AVPacket* packet = block.read_packet(&error);
    if (!packet)
        return false;
    if (has_video && packet->stream_index == block.video.index)
        block.video_packets.push(packet);
    else if (has_audio && packet->stream_index == block.audio.index)
        block.audio_packets.push(packet);
    else
        av_packet_free(&packet);
    return true;
}

void run_demultiplexer(AudioVideoBlock* block)
{
    block->clock.reset();
    const bool has_video = block->process_video && block->video.context;
    bool has_audio = block->process_audio && block->audio.context;
    if (has_video)
        block->video_thread = std::thread(run_video_decoder, block, has_audio);
    // Without an output nothing would take the audio packets, and they would fill the
    // read-ahead until the video stops for good.
    if (has_audio)
        has_audio = block->open_audio_output();

    while (!block->demux_stop) {
        if (block->reset_request.exchange(false)) {
            block->audio_packets.flush();
            block->video_packets.flush();
            block->rewind(has_video, has_audio);
        }
        if (block->clock.paused()) {
            block_threads_sleep(10);
            continue;
        }
        if (block->video_packets.counter() + block->audio_packets.counter() > READ_AHEAD_PACKETS) {
            block_threads_sleep(6);
            continue;
        }
        if (demultiplex_one(*block, has_video, has_audio)) {
            block_threads_sleep(0);
        } else if (block->loop) {
            wait_for_drained_queues(*block);
            if (!block->demux_stop)
                block->rewind(has_video, has_audio);
            block_threads_sleep(0);
        } else {
            block_threads_sleep(10);
        }
    }

    block->request_audio_stop();
    block->close_audio_output();
    stop_video_decoder(*block);
    block->audio_packets.flush();
    block->video_packets.flush();
}

}  // namespace

void start(AudioVideoBlock& block, bool video, bool audio)
{
    block.process_video = video;
    block.process_audio = audio;
    if (block.demux_running)
        return;
    block.demux_stop = false;
    block.video_stop = false;
    block.audio_stop = false;
    block.demux_thread = std::thread(run_demultiplexer, &block);
    block.demux_running = true;
}

void stop(AudioVideoBlock& block)
{
    if (!block.demux_running)
        return;
    block.demux_stop = true;
    block.video_stop = true;
    block.request_audio_stop();
    block.demux_thread.join();
    block.demux_running = false;
}

}  // namespace block_threads
}  // namespace vyk
