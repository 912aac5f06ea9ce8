// Threaded playback of a block on a real GL context: pictures reach the texture in order and
// on time, a pause leaves its time out, reset and loop restart at the first frame, and a stop
// returns whatever state the block is in.
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "platform/platform_audio.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_texture_helpers.h"
#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/support/scoped_env.h"

namespace block_threads_test {

using media_clips::AudioFormat;
using media_clips::ClipSpec;
using media_clips::Rgb;
using vyk::Texture;
using Clock = std::chrono::steady_clock;

const int FRAMES = 20;
const double FRAME_SECONDS = 1.0 / 25.0;
// How much earlier than due a picture may come: the audio clock's lead of a buffer and the
// playback's sync margin.
const double EARLY_TOLERANCE_SECONDS = 0.06;
// How long a test waits for what playback must bring: far past the clip's 0.8 s, so that only a
// stall fails, also on a loaded machine under the thread checker.
const int PATIENCE_MS = 60000;

std::string ffv1_clip(AudioFormat audio = AudioFormat::NONE)
{
    ClipSpec wanted;
    wanted.frames = FRAMES;
    wanted.audio = audio;
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    EXPECT_NE(path, "") << error;
    return path;
}

class VideoThreadPlaybackGLTest : public gltest::TextureGLTest {
protected:
    void SetUp() override
    {
        gltest::TextureGLTest::SetUp();
        ASSERT_TRUE(plugin_.initialize());
        ASSERT_TRUE(plugin_.start());
        texture_ = new Texture;
        texture_->add_ref();
    }
    void TearDown() override
    {
        plugin_.stop();
        texture_->_release(renderer_);
        gltest::TextureGLTest::TearDown();
    }

    int open(bool loop, AudioFormat audio = AudioFormat::NONE)
    {
        const int id = plugin_.decoder_open(ffv1_clip(audio).c_str(), loop);
        EXPECT_GE(id, 1);
        EXPECT_TRUE(plugin_.video_init_texture(id, renderer_, texture_, 1));
        return id;
    }

    // The frame the texture shows, -1 when its colour is no frame's.
    int shown_frame()
    {
        const size_t w = texture_->get_width(), h = texture_->get_height();
        glBindTexture(GL_TEXTURE_2D, texture_->get_data_ptr()->opengl_texture_id);
        const std::vector<unsigned char> pixels = read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, w * h * 3);
        const size_t at = ((h / 2) * w + w / 2) * 3;
        return media_clips::frame_index_of(Rgb{pixels[at], pixels[at + 1], pixels[at + 2]}, FRAMES);
    }

    // Uploads every new picture for `milliseconds` (or until `done` says so), collecting the
    // frames shown, and in `seen_at_` when each was.
    std::vector<int> watch(int id, int milliseconds, const std::function<bool(const std::vector<int>&)>& done = nullptr)
    {
        std::vector<int> shown;
        seen_at_.clear();
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && !(done && done(shown))) {
            if (plugin_.video_update_texture(id, renderer_, texture_)) {
                shown.push_back(shown_frame());
                seen_at_.push_back(Clock::now());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return shown;
    }

    // Each picture of the last watch in order, none shown before it was due on a clock started
    // at `start`. A watcher that falls behind on a loaded machine misses pictures, the first
    // ones too: which pictures it sees is not checked, only that none came early or twice.
    void expect_in_order_and_due(const std::vector<int>& shown, Clock::time_point start)
    {
        for (size_t i = 0; i < shown.size(); ++i) {
            const double seen = std::chrono::duration<double>(seen_at_[i] - start).count();
            EXPECT_GE(seen, shown[i] * FRAME_SECONDS - EARLY_TOLERANCE_SECONDS) << "picture " << i;
            // Braced: the checking macro ends in an if-else of its own.
            if (i > 0) {
                EXPECT_LT(shown[i - 1], shown[i]) << "picture " << i;
            }
        }
    }

    vyk::SimpleVideoFFmpeg plugin_;
    Texture* texture_ = nullptr;
    std::vector<Clock::time_point> seen_at_;
};

bool reached_last(const std::vector<int>& shown) { return !shown.empty() && shown.back() == FRAMES - 1; }

TEST_F(VideoThreadPlaybackGLTest, PicturesArriveInOrderWhenTheyAreDue)
{
    // Alone the pictures follow the block clock; with sound, the audio clock.
    for (AudioFormat audio : {AudioFormat::NONE, AudioFormat::S16}) {
        SCOPED_TRACE(int(audio));
        const int id = open(false, audio);
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(plugin_.start_processing_thread(id, true, true));
        ASSERT_TRUE(plugin_.start_processing_thread(id, true, true)) << "a second start starts nothing";
        const std::vector<int> shown = watch(id, PATIENCE_MS, reached_last);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), FRAMES - 1);
        expect_in_order_and_due(shown, start);
        // Frame 19 is due at 0.76 s: not before.
        EXPECT_GE(seconds, 0.7);
        EXPECT_TRUE(plugin_.stop_processing_thread(id));
        EXPECT_GE(plugin_.get_elapsed_time(id), 0.7f);
        ASSERT_TRUE(plugin_.decoder_close(id));
        texture_->set_audio_video_block_id(0);
    }
}

TEST_F(VideoThreadPlaybackGLTest, APauseLeavesItsTimeOut)
{
    const int id = open(false);
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, false));
    watch(id, PATIENCE_MS, [](const std::vector<int>& shown) { return !shown.empty() && shown.back() >= 5; });
    ASSERT_TRUE(plugin_.pause(id, true));
    const float paused_at = plugin_.get_elapsed_time(id);
    const int converted_frame = shown_frame();
    EXPECT_TRUE(watch(id, 600).size() <= 1) << "at most the picture that was due at the pause";
    EXPECT_FLOAT_EQ(plugin_.get_elapsed_time(id), paused_at);
    ASSERT_TRUE(plugin_.pause(id, false));
    const std::vector<int> after = watch(id, PATIENCE_MS, reached_last);
    ASSERT_FALSE(after.empty());
    EXPECT_GE(after.front(), converted_frame);
    EXPECT_EQ(after.back(), FRAMES - 1);
    // The clip lasts 0.8 s; the 0.6 s pause does not count.
    EXPECT_LT(plugin_.get_elapsed_time(id), 1.1f);
}

TEST_F(VideoThreadPlaybackGLTest, ResetAndLoopStartAgainAtTheFirstFrame)
{
    struct Case {
        const char* what;
        bool loop;
        bool reset;
    };
    const Case cases[] = {{"reset in the middle", false, true}, {"loop at the end", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = open(c.loop);
        ASSERT_TRUE(plugin_.start_processing_thread(id, true, true));
        const std::vector<int> first = watch(id, PATIENCE_MS, [&c](const std::vector<int>& shown) {
            return !shown.empty() && shown.back() >= (c.reset ? 8 : FRAMES - 1);
        });
        ASSERT_FALSE(first.empty());
        EXPECT_GE(first.back(), c.reset ? 8 : FRAMES - 1) << "a loop shows the last frame first";
        const Clock::time_point restart = Clock::now();
        if (c.reset) {
            ASSERT_TRUE(plugin_.reset_streams(id));
        }
        // Which of the first pictures a watcher on a loaded machine sees varies: the playback
        // went back and, after a reset, follows a clock started again at frame 0.
        const int before = first.back();
        const std::vector<int> again = watch(id, PATIENCE_MS, [before](const std::vector<int>& shown) {
            return !shown.empty() && shown.back() < before;
        });
        ASSERT_FALSE(again.empty());
        EXPECT_LT(again.back(), before);
        // Pictures of the old position may still come before the reset takes effect.
        if (c.reset) {
            EXPECT_GE(std::chrono::duration<double>(seen_at_.back() - restart).count(),
                      again.back() * FRAME_SECONDS - EARLY_TOLERANCE_SECONDS);
        }
        ASSERT_TRUE(plugin_.decoder_close(id));
        texture_->set_audio_video_block_id(0);
    }
}

TEST_F(VideoThreadPlaybackGLTest, StopReturnsWhilePausedAndProcessingStartsAgain)
{
    // The sound's callback waits on the frozen clock of a paused block.
    const int id = open(false, AudioFormat::S16);
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, true));
    watch(id, PATIENCE_MS, [](const std::vector<int>& shown) { return !shown.empty(); });
    ASSERT_TRUE(plugin_.pause(id, true));
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(plugin_.stop_processing_thread(id));
    // A stop that waited on the frozen clock would never return; the bound leaves room for a
    // loaded machine under the thread checker.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20.0);
    // The demultiplexer read the short clip ahead to its end: started again, the block plays
    // from the start after a reset.
    ASSERT_TRUE(plugin_.pause(id, false));
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, false));
    const Clock::time_point restart = Clock::now();
    ASSERT_TRUE(plugin_.reset_streams(id));
    const std::vector<int> shown = watch(id, PATIENCE_MS, reached_last);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), FRAMES - 1);
    expect_in_order_and_due(shown, restart);
    // A paused block closes as promptly.
    ASSERT_TRUE(plugin_.pause(id, true));
    EXPECT_TRUE(plugin_.decoder_close(id));
}

TEST_F(VideoThreadPlaybackGLTest, PicturesDecodedBeforeATextureIsPreparedAreNotConverted)
{
    const int id = plugin_.decoder_open(ffv1_clip().c_str(), false);
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(plugin_.video_init_texture(id, renderer_, texture_, 1));
    const std::vector<int> shown = watch(id, PATIENCE_MS, reached_last);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.front(), 0) << "the first pictures went by unconverted";
}

// ---- Sound ----

class VideoThreadAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin_.initialize());
        ASSERT_TRUE(plugin_.start());
    }
    void TearDown() override { plugin_.stop(); }

    // Waits until the block's clock passed `seconds` (opening a device may take a while when
    // SDL first probes the sound cards); false when it did not within 10 s.
    bool wait_for_clock(int id, float seconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(PATIENCE_MS);
        while (plugin_.get_elapsed_time(id) < seconds && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return plugin_.get_elapsed_time(id) >= seconds;
    }

    // Plays the clip's sound (and pictures) to its end, then stops.
    void play(int id)
    {
        ASSERT_TRUE(plugin_.start_processing_thread(id, true, true));
        EXPECT_TRUE(wait_for_clock(id, 0.7f));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(plugin_.stop_processing_thread(id));
    }

    LogCapture log_;
    vyk::SimpleVideoFFmpeg plugin_;
};

// The largest |sample| of a capture of 16-bit samples.
int peak_of(const std::string& capture)
{
    std::ifstream file(capture, std::ios::binary);
    int peak = 0;
    int16_t sample = 0;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample))
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

TEST_F(VideoThreadAudioTest, TheVolumeScalesTheSoundTheDevicePlays)
{
    // SDL's disk driver writes what the device plays into a file.
    ASSERT_FALSE(platform::audio_is_initialised()) << "the driver is chosen when the subsystem starts";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ClipSpec wanted;
    wanted.audio = AudioFormat::S16;
    wanted.frames = FRAMES;
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    ASSERT_NE(path, "") << error;
    // The wave's peak is 0.5 of full scale: 16384.
    struct Case {
        float volume;
        int peak;
    };
    const Case cases[] = {{1.0f, 16384}, {0.5f, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const std::string capture = media_clips::temp_dir() + "/capture_" + std::to_string(int(c.volume * 10)) + ".raw";
        ScopedEnv file("SDL_DISKAUDIOFILE", capture.c_str());
        const int id = plugin_.decoder_open(path.c_str(), false);
        ASSERT_GE(id, 1);
        ASSERT_TRUE(plugin_.audio_set_volume(id, c.volume));
        play(id);
        EXPECT_NEAR(peak_of(capture), c.peak, 2);
        ASSERT_TRUE(plugin_.decoder_close(id));
    }
}

TEST_F(VideoThreadAudioTest, TheSynchronousStepPlaysItsSoundAtFullScale)
{
    ASSERT_FALSE(platform::audio_is_initialised()) << "the driver is chosen when the subsystem starts";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const std::string capture = media_clips::temp_dir() + "/capture_steps.raw";
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.c_str());
    ClipSpec wanted;
    wanted.audio = AudioFormat::S16;
    wanted.frames = FRAMES;
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    ASSERT_NE(path, "") << error;
    const int id = plugin_.decoder_open(path.c_str(), false);
    ASSERT_GE(id, 1);
    // The volume belongs to threaded playback only.
    ASSERT_TRUE(plugin_.audio_set_volume(id, 0.5f));
    for (int step = 0; step <= FRAMES; ++step)
        ASSERT_TRUE(plugin_.process_frame(id));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_TRUE(plugin_.decoder_close(id));
    EXPECT_NEAR(peak_of(capture), 16384, 2);
}

TEST_F(VideoThreadAudioTest, TwoBlocksPlayTheirSoundAtOnce)
{
    ClipSpec wanted;
    wanted.audio = AudioFormat::FLT;
    wanted.frames = FRAMES;
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    ASSERT_NE(path, "") << error;
    const int first = plugin_.decoder_open(path.c_str(), false);
    const int second = plugin_.decoder_open(path.c_str(), false);
    ASSERT_TRUE(plugin_.start_processing_thread(first, true, true));
    ASSERT_TRUE(plugin_.start_processing_thread(second, true, true));
    // Each played to its end: their clocks passed the last frame.
    EXPECT_TRUE(wait_for_clock(first, 0.7f));
    EXPECT_TRUE(wait_for_clock(second, 0.7f));
    for (const std::string& line : log_.lines())
        EXPECT_EQ(line.find("unable to init SDL2 audio"), std::string::npos) << line;
    EXPECT_TRUE(plugin_.stop_processing_thread(first));
    EXPECT_TRUE(plugin_.stop_processing_thread(second));
}

}  // namespace block_threads_test
