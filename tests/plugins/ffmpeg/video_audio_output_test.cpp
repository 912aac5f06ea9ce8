// A block's audio output on SDL's disk driver, which writes what each device plays to a file:
// the captured samples show the volume, pauses, frames longer than a device buffer, two blocks
// at once, and that closing never waits on a callback that waits on the clock.
#include "plugins/ffmpeg/video_audio_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "core/gpu/audio_data.h"
#include "plugins/ffmpeg/packet_queue.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/support/disk_audio_capture.h"
#include "tests/support/scoped_env.h"

namespace video_audio_output_test {

using vyk::AudioOutputSource;
using vyk::VideoAudioOutput;

const int RATE = 44100;
const int CHANNELS = 2;
// An upper limit for waits that should succeed. It costs time only when a test fails, since
// wait_for() returns as soon as its condition holds.
const int WAIT_MS = 15000;
// Long enough for a loaded machine, far shorter than a clock wait that never ends.
const auto PROMPTLY = std::chrono::milliseconds(2000);

// The condition is tested before the deadline, so one that already holds returns true at once,
// even with a timeout of 0. On a timeout the answer is false and the caller decides whether that
// fails the test.
bool wait_for(const std::function<bool()>& done, int timeout_ms = WAIT_MS)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The steady clock does not jump when the system time is set, so differences between two readings
// can be trusted as elapsed time.
double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The block clock as blocks keep it: seconds since the start, frozen while paused.
class BlockClock {
public:
    // Each call adds the time since the previous call, unless paused is set. last_ moves on in
    // both cases, so a paused stretch is dropped and not added on resume. The flag of the current
    // call decides for the whole stretch since the last one.
    double read(bool paused)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const double now = now_seconds();
        if (!paused)
            elapsed_ += now - last_;
        last_ = now;
        return elapsed_;
    }

private:
    // Reading changes both fields, and the output may read from its callback while other threads
    // run, so each read has to be one locked step.
    std::mutex mutex_;
    double elapsed_ = 0.0;
    double last_ = now_seconds();
};

typedef std::function<double(int64_t)> Wave;  // sample i of the stream, -1..1

// 50 samples low, then 50 high, so one period is 100 samples, or 441 Hz at 44100. It has no zero
// samples for an amplitude above 0, and its peak is the amplitude itself.
Wave square(double amplitude)
{
    return [amplitude](int64_t i) { return (i / 50) % 2 ? amplitude : -amplitude; };
}

// Distinct values in a row, to see that nothing is dropped or repeated.
Wave ramp()
{
    // The values run from 1 to 30000 and then start again. Beginning at 1 and not 0 matters:
    // first_sound() takes the first nonzero sample for the start of the wave.
    return [](int64_t i) { return double(1 + i % 30000) / 32768.0; };
}

// The fraction is cut off. The value must stay below 1.0, since 1.0 would give 32768, one more
// than 16 bits hold. Amplitudes written as n / 32768.0 come back as exactly n.
int16_t to_s16(double value) { return int16_t(value * 32768.0); }

// The block's side: a PCM decoder, its lock, the audio packets, the clock and the pause flag.
class Block {
public:
    // Sets up a raw PCM decoder by hand, with no file behind it. Packets made by queue() must
    // match the layout and rate given here, and their times count in units of 1 / RATE.
    explicit Block(AVCodecID codec_id, int block_id = 1)
    {
        const AVCodec* decoder = avcodec_find_decoder(codec_id);
        codec_ = avcodec_alloc_context3(decoder);
        av_channel_layout_default(&codec_->ch_layout, CHANNELS);
        codec_->sample_rate = RATE;
        codec_->pkt_timebase = AVRational{1, RATE};
        EXPECT_EQ(avcodec_open2(codec_, decoder, nullptr), 0);
        float_samples_ = codec_id == AV_CODEC_ID_PCM_F32LE;
        // Made last, because source() copies the codec pointer and the time base as they are at
        // that moment.
        output.reset(new VideoAudioOutput(source(block_id)));
    }
    // The audio stream of a clip file, every packet queued.
    explicit Block(const std::string& clip_path)
    {
        AVFormatContext* format = nullptr;
        EXPECT_EQ(avformat_open_input(&format, clip_path.c_str(), nullptr, nullptr), 0) << clip_path;
        // The failed expectation above has already marked the test. This return leaves output
        // null, as the codec does not exist either.
        if (!format)
            return;
        EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        EXPECT_GE(index, 0);
        if (index >= 0) {
            const AVStream* stream = format->streams[index];
            const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
            codec_ = avcodec_alloc_context3(decoder);
            avcodec_parameters_to_context(codec_, stream->codecpar);
            // The stream's own time base replaces the default of one tick per sample, both for the
            // decoder and for the times that source() hands on.
            codec_->pkt_timebase = time_base_ = stream->time_base;
            EXPECT_EQ(avcodec_open2(codec_, decoder, nullptr), 0);
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == index) {
                    // The latest start time in seconds over all audio packets, which played_all()
                    // waits for. Taking the maximum makes it independent of the order in which the
                    // file stores them.
                    last_pts_ = std::max(last_pts_, packet->pts * av_q2d(time_base_));
                    // The queue receives a packet with a reference of its own, because the one
                    // used for reading is emptied and filled again on every turn.
                    packets.push(av_packet_clone(packet));
                }
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
        avformat_close_input(&format);
        output.reset(new VideoAudioOutput(source(1)));
    }
    ~Block()
    {
        // The output goes first, since it works with pointers to the codec, the lock, the packets
        // and the clock. Left to the members' own order, it would outlive the private ones
        // declared after it.
        output.reset();
        avcodec_free_context(&codec_);
    }

    // Everything handed over as a pointer, and the clock through this, refers to the block's own
    // members, so the block must outlive any output made from it. OpenFailureLogsBothErrors uses
    // it to build outputs beside the block's own.
    AudioOutputSource source(int block_id)
    {
        AudioOutputSource source;
        source.block_id = block_id;
        source.codec = codec_;
        source.codec_lock = &codec_lock_;
        source.time_base = time_base_;
        source.packets = &packets;
        // A frozen clock answers 0 without reading clock_, so time goes on piling up there. The
        // first read after the flag is cleared adds the whole frozen stretch at once, unless the
        // block is paused.
        source.read_clock = [this] { return frozen ? 0.0 : clock_.read(paused); };
        source.paused = &paused;
        source.channels = CHANNELS;
        source.sample_rate = RATE;
        return source;
    }

    // `count` packets of `frames` sample frames each, the same wave on both channels, timed from
    // `start` seconds.
    void queue(int count, int frames, const Wave& wave, double start = 0.0)
    {
        // Bytes in one sample of one channel: 4 for float and 2 for S16.
        const int bytes = float_samples_ ? 4 : 2;
        for (int p = 0; p < count; ++p) {
            AVPacket* packet = av_packet_alloc();
            ASSERT_EQ(av_new_packet(packet, frames * CHANNELS * bytes), 0);
            for (int f = 0; f < frames; ++f) {
                // The index runs on over packets and over calls. A ramp queued in four packets is
                // one unbroken wave, and a second queue() call continues where the first ended.
                const double value = wave(queued_ + f);
                for (int c = 0; c < CHANNELS; ++c) {
                    // The channels are interleaved. Sample frame 3 of channel 1 in S16 starts at
                    // byte (3 * 2 + 1) * 2 = 14.
                    uint8_t* at = packet->data + (f * CHANNELS + c) * bytes;
                    if (float_samples_) {
                        const float sample = float(value);
                        std::memcpy(at, &sample, 4);
                    } else {
                        const int16_t sample = to_s16(value);
                        std::memcpy(at, &sample, 2);
                    }
                }
            }
            // Times continue from all frames queued so far, shifted by start. A start of 100 s on
            // a new block gives 100 * 44100 = 4410000, then 4411024 for the next 1024 frames. A
            // negative start takes back frames queued before.
            packet->pts = packet->dts = queued_ + int64_t(start * RATE);
            last_pts_ = double(packet->pts) / RATE;
            queued_ += frames;
            // The packet is handed over to the queue here and not freed by this function.
            packets.push(packet);
        }
    }

    // Every packet taken and the last one playing.
    bool played_all()
    {
        // An empty queue alone is not enough, because the last packet may have been taken but
        // still be waiting for its time. The audio clock reaching its start shows that it plays,
        // though not that it has ended.
        return wait_for([this] { return packets.size() == 0 && output->audio_clock() >= last_pts_; });
    }

    vyk::PacketQueue packets;
    // Atomic, because the test's thread sets it while the output reads it through the pointer from
    // source(). The same holds for frozen, which the clock function reads.
    std::atomic<bool> paused{false};
    std::atomic<bool> frozen{false};
    std::unique_ptr<VideoAudioOutput> output;

private:
    AVCodecContext* codec_ = nullptr;
    // One tick per sample frame, so for packets made by queue() the time stamp is simply a frame
    // count.
    AVRational time_base_ = {1, RATE};
    std::mutex codec_lock_;
    BlockClock clock_;
    bool float_samples_ = false;
    int64_t queued_ = 0;
    double last_pts_ = 0.0;
};

std::string capture_path(const std::string& name)
{
    return disk_audio_capture::capture_path("video_audio_output", name);
}

using disk_audio_capture::peak;
using disk_audio_capture::read_capture;

// The mean |sample| between the silence the device wrote before and after the sound.
double mean_level(const std::vector<int16_t>& samples)
{
    const auto sound = [](int16_t s) { return s != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), sound);
    // base() turns the reverse iterator into a forward one just past the last nonzero sample,
    // which makes first and last a usual half-open range. Zeros inside the sound count towards the
    // mean.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), sound).base();
    double sum = 0.0;
    for (auto it = first; it < last; ++it)
        sum += std::abs(int(*it));
    // In a capture of pure silence first is the end and last the beginning, so the test fails and
    // the answer is 0, with no division by zero.
    return first < last ? sum / double(last - first) : 0.0;
}

// The result counts single samples, not frames, so a device buffer of 2048 stereo frames is 4096
// here. A capture without sound gives its full size.
size_t first_sound(const std::vector<int16_t>& samples)
{
    const auto found = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    return size_t(found - samples.begin());
}

// The samples from the first sound on must be the wave's, both channels, `frames` of them.
void expect_wave_from_first_sound(const std::vector<int16_t>& captured, const Wave& wave, int frames)
{
    // The wave has to start with a nonzero sample at full volume. Otherwise the comparison would
    // begin late and every following sample would look shifted.
    const size_t start = first_sound(captured);
    ASSERT_GE(captured.size(), start + size_t(frames) * CHANNELS) << "the capture ends early";
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < CHANNELS; ++c)
            ASSERT_EQ(captured[start + f * CHANNELS + c], to_s16(wave(f))) << "frame " << f << " channel " << c;
}

// Captures what the devices opened in the test's scope play.
class DiskCapture {
public:
    // path is declared before file_ and so is ready when its text is put into the environment. The
    // object has to exist before the output opens its device and must live until then.
    explicit DiskCapture(const std::string& name) : path(capture_path(name)), file_("SDL_DISKAUDIOFILE", path.c_str()) {}
    std::string path;

private:
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file_;
};

// ---- Threaded playback ----

TEST(VideoAudioOutputThreads, DeviceSamplesFollowTheRate)
{
    // Rates of zero and below get the same 512 samples as 8000 Hz, so an unusable rate still
    // yields a usable buffer size.
    const int cases[][2] = {{44100, 2048}, {48000, 2048}, {22050, 1024}, {8000, 512}, {0, 512}, {-5, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoAudioOutput::threaded_samples(c[0]), c[1]) << c[0] << " Hz";
}

TEST(VideoAudioOutputThreads, VolumeScalesTheCapturedAmplitude)
{
    struct Case {
        AVCodecID codec;
        double amplitude;
        float volume;
        int expected_peak;
    };
    // For S16, 16000 * 0.5 gives 8000. For floats, 0.5 * 32767 is 16383.5, cut to 16383, and half
    // of that volume gives 8191. Exact peaks show that neither path rounds up or clips.
    const Case cases[] = {
        {AV_CODEC_ID_PCM_S16LE, 16000.0 / 32768.0, 1.0f, 16000},
        {AV_CODEC_ID_PCM_S16LE, 16000.0 / 32768.0, 0.5f, 8000},
        // Floats scale by the volume's 16-bit step: 0.5 × 32767 = 16383.
        {AV_CODEC_ID_PCM_F32LE, 0.5, 1.0f, 16383},
        {AV_CODEC_ID_PCM_F32LE, 0.5, 0.5f, 8191},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << ", volume " << c.volume);
        // A new capture for every case, so that the count of 1 for the driver line holds for each
        // open on its own.
        LogCapture log;
        DiskCapture capture("volume");
        Block block(c.codec);
        // The volume of a new output, read before the test sets its own.
        EXPECT_FLOAT_EQ(block.output->volume(), 0.7f);
        block.output->set_volume(c.volume);
        block.queue(8, 1024, square(c.amplitude));
        ASSERT_TRUE(block.output->open_threaded());
        EXPECT_TRUE(block.output->is_open());
        EXPECT_TRUE(block.played_all());
        // Closing comes before reading, so the device no longer adds to the file while the peak is
        // taken.
        block.output->close();
        EXPECT_FALSE(block.output->is_open());
        EXPECT_EQ(peak(read_capture(capture.path)), c.expected_peak);
        EXPECT_TRUE(log.has_line_starting("[FFmpeg] number of built-in SDL audio drivers: "));
        EXPECT_TRUE(log.has_line_starting("[FFmpeg] SDL audio driver 0: "));
        EXPECT_EQ(log.count("[FFmpeg] current SDL audio driver: disk"), 1u);
    }
}

// The test clips' sound, decoded in the callback: S16 and float exactly, AAC's planar floats by
// their mean level (the codec is lossy).
TEST(VideoAudioOutputThreads, ClipSoundPlaysAtTheVolume)
{
    struct Case {
        media_clips::AudioFormat format;
        int full_peak;  // at volume 1; 0 where only the mean level is compared
        int half_peak;
    };
    // S16 halves exactly from 16384 to 8192, while the float clip peaks one step lower at 16383,
    // as in the volume test. The zeros for FLTP switch the peak checks off.
    const Case cases[] = {
        {media_clips::AudioFormat::S16, 16384, 8192},
        {media_clips::AudioFormat::FLT, 16383, 8191},
        {media_clips::AudioFormat::FLTP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "audio format " << int(c.format));
        media_clips::ClipSpec spec;
        spec.audio = c.format;
        std::string error;
        const std::string clip = media_clips::clip_file(spec, &error);
        ASSERT_FALSE(clip.empty()) << error;
        std::vector<int16_t> captured[2];
        const float volumes[2] = {1.0f, 0.5f};
        // Both runs capture under the same name, so the samples are read into memory before the
        // next run plays. Each run decodes the clip afresh in a new block.
        for (int v = 0; v < 2; ++v) {
            DiskCapture capture("clip");
            Block block(clip);
            block.output->set_volume(volumes[v]);
            ASSERT_TRUE(block.output->open_threaded());
            EXPECT_TRUE(block.played_all());
            block.output->close();
            captured[v] = read_capture(capture.path);
        }
        if (c.full_peak) {
            EXPECT_EQ(peak(captured[0]), c.full_peak);
            EXPECT_EQ(peak(captured[1]), c.half_peak);
        }
        const double full = mean_level(captured[0]);
        // This stops the test on a silent or nearly silent capture, for which the ratio below
        // would mean nothing.
        ASSERT_GT(full, 1000.0);
        // Dividing by the full-volume level removes the loudness the codec happened to give, so
        // one tolerance of 0.05 serves all three formats.
        EXPECT_NEAR(mean_level(captured[1]) / full, 0.5, 0.05);
    }
}

// 5,000 frames against a 2,048-frame device: what does not fit plays in the next callbacks.
TEST(VideoAudioOutputThreads, FrameLongerThanTheDeviceBufferPlaysWhole)
{
    DiskCapture capture("long_frame");
    Block block(AV_CODEC_ID_PCM_S16LE);
    block.output->set_volume(1.0f);
    block.queue(1, 5000, ramp());
    // This short packet starts at 5000 / 44100 = 0.113 s, and that becomes the time played_all()
    // waits for. With the long packet alone the target would be 0, which the audio clock meets
    // before anything has played.
    block.queue(1, 100, square(0.1));
    ASSERT_TRUE(block.output->open_threaded());
    EXPECT_TRUE(block.played_all());
    block.output->close();
    expect_wave_from_first_sound(read_capture(capture.path), ramp(), 5000);
}

TEST(VideoAudioOutputThreads, PausedOutputWritesSilenceAndResumes)
{
    DiskCapture capture("pause");
    Block block(AV_CODEC_ID_PCM_S16LE);
    block.output->set_volume(1.0f);
    block.queue(4, 1024, ramp());
    // Set before the open, so that even the first callback finds the output paused.
    block.paused = true;
    ASSERT_TRUE(block.output->open_threaded());
    // A buffer of 2048 frames lasts about 46 ms, so several callbacks fit into this wait. The
    // checks that follow then speak about callbacks that ran and took nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(block.packets.size(), 4u) << "a paused output takes no packets";
    EXPECT_EQ(block.output->audio_clock(), 0.0);
    block.paused = false;
    EXPECT_TRUE(block.played_all());
    EXPECT_GT(block.output->audio_clock(), 0.0);
    // The audio clock was above 0 just before, so the 0 that follows is the work of the rewind.
    block.output->rewind();
    EXPECT_EQ(block.output->audio_clock(), 0.0);
    block.output->close();
    const std::vector<int16_t> captured = read_capture(capture.path);
    // At least one whole device buffer of silence came before the sound.
    EXPECT_GE(first_sound(captured), size_t(2048 * CHANNELS));
    // The wave must start with its first sample and run through without a gap, so the pause has
    // cost no sound and only delayed it.
    expect_wave_from_first_sound(captured, ramp(), 4 * 1024);
}

TEST(VideoAudioOutputThreads, TwoOutputsPlayAtOnce)
{
    // The driver is the same for both outputs and stays set for the whole test. Only the file name
    // changes between the two opens.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const std::string first_path = capture_path("first");
    const std::string second_path = capture_path("second");
    Block first(AV_CODEC_ID_PCM_S16LE, 1);
    Block second(AV_CODEC_ID_PCM_S16LE, 2);
    for (Block* block : {&first, &second})
        block->output->set_volume(1.0f);
    // The two amplitudes differ, so sound that reached the wrong file or was mixed into both would
    // change one of the peaks.
    first.queue(8, 1024, square(12000.0 / 32768.0));
    second.queue(8, 1024, square(6000.0 / 32768.0));
    {
        // The disk driver reads its file's name when a device opens.
        ScopedEnv file("SDL_DISKAUDIOFILE", first_path.c_str());
        ASSERT_TRUE(first.output->open_threaded());
    }
    {
        ScopedEnv file("SDL_DISKAUDIOFILE", second_path.c_str());
        ASSERT_TRUE(second.output->open_threaded());
    }
    EXPECT_TRUE(first.played_all());
    EXPECT_TRUE(second.played_all());
    first.output->close();
    second.output->close();
    EXPECT_EQ(peak(read_capture(first_path)), 12000);
    EXPECT_EQ(peak(read_capture(second_path)), 6000);
}

TEST(VideoAudioOutputThreads, CloseReturnsPromptlyWhilePaused)
{
    DiskCapture capture("close_paused");
    Block block(AV_CODEC_ID_PCM_S16LE);
    block.queue(20, 1024, ramp());
    ASSERT_TRUE(block.output->open_threaded());
    // The output has to be playing before the pause, so that the close meets a callback that went
    // from sound to silence.
    ASSERT_TRUE(wait_for([&] { return block.output->audio_clock() > 0.0; }));
    block.paused = true;
    // Gives the callback time to run at least once with the flag set before the close is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    block.output->close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, PROMPTLY);
    EXPECT_FALSE(block.output->is_open());
}

// The callback waits for a frame due at 100 s on a clock that stays at 0.
TEST(VideoAudioOutputThreads, CloseReturnsWhileTheCallbackWaitsOnTheClock)
{
    DiskCapture capture("close_waiting");
    Block block(AV_CODEC_ID_PCM_S16LE);
    // Must be set before the open, or the callback could read a moving clock first.
    block.frozen = true;
    block.queue(2, 1024, ramp(), 100.0);
    ASSERT_TRUE(block.output->open_threaded());
    // Taking a packet is the sign that the callback has started. The short sleep after it lets the
    // callback get from there into its wait for the clock.
    ASSERT_TRUE(wait_for([&] { return block.packets.size() < 2; })) << "the callback took no packet";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    // The clock never reaches 100 s here, so the callback can't leave its wait on its own. The
    // close has to end that wait, or it would hang on the callback.
    block.output->close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, PROMPTLY);
    EXPECT_EQ(peak(read_capture(capture.path)), 0) << "nothing was due";
    // A later open plays again: the stop request was for the device that closed.
    block.frozen = false;
    DiskCapture again("close_waiting_again");
    ASSERT_TRUE(block.output->open_threaded());
    // The rest of the queue is due at about 100 s as well, so this waits for the packet to be
    // taken and not for its sound. That is enough to show that the new device's callback runs.
    EXPECT_TRUE(wait_for([&] { return block.packets.size() == 0; }));
    block.output->close();
}

// A frame due at 100 s waits; after a rewind the packets from the start play at once.
TEST(VideoAudioOutputThreads, RewindDropsTheFrameWaitingForItsTime)
{
    DiskCapture capture("rewind");
    Block block(AV_CODEC_ID_PCM_S16LE);
    block.queue(1, 1024, square(0.25), 100.0);
    ASSERT_TRUE(block.output->open_threaded());
    // With the only packet gone from the queue, its frame is held by the output, waiting to be
    // due. Emptying the queue would not get rid of it, so the rewind has to.
    ASSERT_TRUE(wait_for([&] { return block.packets.size() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    block.output->rewind();
    // Times from 0 again, as a block queues them after its seek.
    block.queue(4, 1024, ramp(), -1024.0 / RATE);
    // The time limit is 3 s, far below the 100 s of the old frame. If that frame were still held,
    // the clock would stay at 0 past the limit.
    EXPECT_TRUE(wait_for([&] { return block.output->audio_clock() > 0.0; }, 3000))
        << "the sound waits for the frame from before the rewind";
    block.output->close();
}

TEST(VideoAudioOutputThreads, WithoutADriverTheOutputKeepsItsTimingAndSaysSoOnce)
{
    LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    Block block(AV_CODEC_ID_PCM_S16LE);
    // 0.46 s of sound, played at the device's pace.
    block.queue(20, 1024, square(0.25));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(block.output->open_threaded());
    EXPECT_TRUE(block.played_all());
    // The last of the 20 packets starts at 19 * 1024 / 44100 = 0.44 s, which is when played_all()
    // can return. The limit of 350 ms leaves about two device buffers of room, yet fails an output
    // that rushes through its packets.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
    block.output->close();
    int fallback_lines = 0;
    // The text is searched for inside each line, so what stands before or after it may vary. The
    // sum must be 1, as the notice may not be repeated by later callbacks.
    for (const std::string& line : log.lines())
        fallback_lines += line.find("Audio: no sound device") != std::string::npos;
    EXPECT_EQ(fallback_lines, 1);
    // The environment names a driver that does not exist, yet the driver line must report disk,
    // and only once for this open.
    EXPECT_EQ(log.count("[FFmpeg] current SDL audio driver: disk"), 1u);
}

TEST(VideoAudioOutputThreads, OpenFailureLogsBothErrors)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/null");
    Block block(AV_CODEC_ID_PCM_S16LE);
    // Each source is valid but for one field, so each case shows that this field alone makes the
    // open fail. The block number 7 differs from the block's own 1, which shows that the message
    // takes it from the source.
    AudioOutputSource no_codec = block.source(7);
    no_codec.codec = nullptr;
    AudioOutputSource no_channels = block.source(7);
    no_channels.channels = 0;
    AudioOutputSource no_rate = block.source(7);
    no_rate.sample_rate = 0;
    for (const AudioOutputSource& source : {no_codec, no_channels, no_rate}) {
        // A new capture per source, so the count of 1 is not raised by the failure before.
        LogCapture log;
        VideoAudioOutput output(source);
        EXPECT_FALSE(output.open_threaded());
        EXPECT_FALSE(output.is_open());
        EXPECT_EQ(log.count("[FFmpeg] unable to init SDL2 audio for audio/video block 7."), 1u);
        EXPECT_TRUE(log.has_line_starting("[FFmpeg] SDL_OpenAudio: "));
    }
}

// ---- Synchronous playback ----

// An S16 frame of the wave, both channels.
AVFrame* s16_frame(int frames, const Wave& wave)
{
    // The caller owns the frame and has to free it with av_frame_free().
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->nb_samples = frames;
    frame->sample_rate = RATE;
    av_channel_layout_default(&frame->ch_layout, CHANNELS);
    // The format, sample count and channel layout must be set before this call, which works out
    // the buffer size from them. The alignment 0 lets FFmpeg choose.
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    // S16 is a packed format, so data[0] holds both channels in turn and the other planes are not
    // used.
    int16_t* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < CHANNELS; ++c)
            samples[f * CHANNELS + c] = to_s16(wave(f));
    return frame;
}

// 10,000 frames against a 4,096-frame device: the rest waits for the next callbacks, and the
// volume does not apply.
TEST(VideoAudioOutputThreads, SynchronousFramesPlayWholeAtFullScale)
{
    DiskCapture capture("synchronous");
    Block block(AV_CODEC_ID_PCM_S16LE);
    // A low volume on purpose: if it applied, the exact comparison with the ramp at the end would
    // fail on the first samples.
    block.output->set_volume(0.25f);
    AVFrame* frame = s16_frame(10000, ramp());
    // 10000 frames * 2 channels * 2 bytes = 40000 bytes. The alignment of 1 asks for the size
    // without padding, since padding would be played as sound.
    const int size = av_samples_get_buffer_size(nullptr, CHANNELS, frame->nb_samples, AV_SAMPLE_FMT_S16, 1);
    // No open call comes before this. The first frame opens the synchronous device itself, with
    // the format that is checked below.
    ASSERT_TRUE(block.output->play_frame(frame, size));
    EXPECT_TRUE(block.output->is_open());
    {
        vyk::AudioData& data = block.output->audio_data();
        // The device's callback works on the same queue from another thread, so the fields are
        // read under its lock. The inner scope lets go of it before the next call to play_frame().
        vyk::ThreadLockGuard guard(data.queue_lock);
        EXPECT_EQ(data.num_channels, CHANNELS);
        EXPECT_EQ(data.sample_rate, RATE);
        EXPECT_EQ(data.bits_per_sample, 16);
    }
    EXPECT_FALSE(block.output->play_frame(frame, 0)) << "a frame without data is skipped";
    EXPECT_FALSE(block.output->play_frame(nullptr, size));
    // The queue empties at once; the frame's last part plays some 100 ms later.
    EXPECT_TRUE(wait_for([&] { return block.output->audio_data().get_num_audio_frames() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    block.output->close();
    av_frame_free(&frame);
    expect_wave_from_first_sound(read_capture(capture.path), ramp(), 10000);
}

TEST(VideoAudioOutputThreads, SynchronousFramesWaitWhileTheThreadedDeviceIsOpen)
{
    DiskCapture capture("both_paths");
    Block block(AV_CODEC_ID_PCM_S16LE);
    ASSERT_TRUE(block.output->open_threaded());
    AVFrame* frame = s16_frame(100, ramp());
    // The size is 100 frames * 2 channels * 2 bytes = 400. The frame itself is good, as the same
    // call succeeds after the close, so the refusal comes from the open threaded device.
    EXPECT_FALSE(block.output->play_frame(frame, 400));
    // A refused frame must not stay in the queue either, or it would be heard once the synchronous
    // device opens.
    EXPECT_EQ(block.output->audio_data().get_num_audio_frames(), 0);
    block.output->close();
    // Once closed, the synchronous device opens.
    EXPECT_TRUE(block.output->play_frame(frame, 400));
    // The same close() serves both ways of playing, here for the device that play_frame() opened.
    block.output->close();
    av_frame_free(&frame);
    read_capture(capture.path);
}

}  // namespace video_audio_output_test
