// Audio devices through the platform layer: the subsystem's count, a device per caller, and
// a silent stand-in driver when no driver can play.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform_audio.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/scoped_env.h"

namespace platform_audio_test {

// Plays through the platform layer's audio devices and compares its answers with what SDL itself
// reports. A CountingSink supplies a device's settings and counts its callbacks, so the usual path
// is open, unpause, wait on the sink, close. The fixture's tests name SDL's disk driver, while the
// fallback tests name drivers expected to fail and count the log lines that hold this text. A sink
// is declared before its device opens and must outlive the closing, because the settings carry its
// bare address.
const char* const FALLBACK_LINE = "Audio: no sound device";

// Asks SDL rather than the layer, so a count that the layer loses or leaves behind shows even if
// its own bookkeeping looks right.
bool audio_running() { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

// Counts its callbacks and plays silence.
struct CountingSink {
    // Atomic because the callbacks arrive on the audio thread while the test's thread polls the
    // number.
    std::atomic<int> calls{0};

    // Static so that it fits a plain function pointer; the sink comes back through the user
    // pointer that spec() sets.
    static void fill(void* user, uint8_t* stream, int length)
    {
        static_cast<CountingSink*>(user)->calls++;
        std::memset(stream, 0, size_t(length));
    }

    // The result points at this sink, so the sink may not move or die while a device uses it. With
    // the default of 512 samples at 44100 Hz, a callback is due about every 11.6 ms.
    platform::AudioSpec spec(int samples = 512)
    {
        platform::AudioSpec wanted;
        wanted.frequency = 44100;
        wanted.channels = 2;
        wanted.samples = samples;
        wanted.callback = &CountingSink::fill;
        wanted.user = this;
        return wanted;
    }

    // Polls every 5 ms, so a passing test goes on at once and only a failing one waits out the
    // timeout.
    bool called_within(int calls_wanted, int timeout_ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (calls < calls_wanted && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Reads the count afresh, so a callback that lands just as the deadline passes still
        // counts.
        return calls >= calls_wanted;
    }
};

// Every test here must balance its opens and inits: TearDown fails the test if SDL's audio is
// still up, which also covers a final close that the test body leaves unchecked.
class AudioDeviceThreads : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_FALSE(audio_running()) << "a count was left behind"; }

    // SDL's disk driver, named: nothing falls back.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    // The disk driver writes what it plays to a file; this one throws the samples away.
    ScopedEnv file_{"SDL_DISKAUDIOFILE", "/dev/null"};
};

// The count runs 1, 2, 1, 0. The first quit must leave the driver and its name alone; the second
// ends both, and the name then reads as empty text, not null.
TEST_F(AudioDeviceThreads, SubsystemStaysUntilTheLastCountGoes)
{
    ASSERT_TRUE(platform::audio_init()) << platform::audio_last_error();
    ASSERT_TRUE(platform::audio_init());
    platform::audio_quit();
    EXPECT_TRUE(audio_running());
    EXPECT_TRUE(platform::audio_is_initialised());
    EXPECT_STREQ(platform::audio_driver_name(), "disk");
    platform::audio_quit();
    EXPECT_FALSE(audio_running());
    EXPECT_STREQ(platform::audio_driver_name(), "");
    // One quit too many changes nothing.
    platform::audio_quit();
    EXPECT_FALSE(platform::audio_is_initialised());
}

// There is no audio_init here: opening the device has to start the subsystem by itself, and
// closing it has to stop it.
TEST_F(AudioDeviceThreads, DeviceHoldsACountOfItsOwn)
{
    CountingSink sink;
    const unsigned device = platform::audio_open_device(sink.spec(), nullptr);
    ASSERT_NE(device, 0u) << platform::audio_last_error();
    EXPECT_TRUE(audio_running());
    // The device starts paused.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // 60 ms is about five callback periods, so a device that started unpaused would have counted
    // by now.
    EXPECT_EQ(sink.calls, 0);
    platform::audio_pause_device(device, false);
    EXPECT_TRUE(sink.called_within(2, 5000));
    platform::audio_close_device(device);
    EXPECT_FALSE(audio_running());
    // A device closed twice, and one never opened, are ignored.
    platform::audio_close_device(device);
    // Zero is what a refused open returns, so this is the close of a caller that never looked at
    // the result.
    platform::audio_close_device(0);
}

TEST_F(AudioDeviceThreads, TwoDevicesPlayAtOnce)
{
    CountingSink first, second;
    platform::AudioSpec obtained;
    const unsigned a = platform::audio_open_device(first.spec(), &obtained);
    // Twice the first device's buffer, about 23.2 ms a callback, so the two devices run at
    // different paces.
    const unsigned b = platform::audio_open_device(second.spec(1024), nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(obtained.frequency, 44100);
    EXPECT_EQ(obtained.channels, 2);
    EXPECT_EQ(obtained.samples, 512);
    platform::audio_pause_device(a, false);
    platform::audio_pause_device(b, false);
    EXPECT_TRUE(first.called_within(2, 5000));
    EXPECT_TRUE(second.called_within(2, 5000));
    platform::audio_close_device(a);
    // The second device's count must keep the subsystem up after the first has gone.
    EXPECT_TRUE(audio_running());
    platform::audio_close_device(b);
}

TEST_F(AudioDeviceThreads, SettingsADeviceCannotTakeAreRefused)
{
    CountingSink sink;
    platform::AudioSpec no_callback = sink.spec();
    no_callback.callback = nullptr;
    platform::AudioSpec no_channels = sink.spec();
    no_channels.channels = 0;
    platform::AudioSpec no_rate = sink.spec();
    no_rate.frequency = 0;
    // Each copy spoils one field of settings that otherwise work, so a refusal can only come from
    // that field. TearDown then shows that a refused open keeps no count.
    for (const platform::AudioSpec& wanted : {no_callback, no_channels, no_rate}) {
        EXPECT_EQ(platform::audio_open_device(wanted, nullptr), 0u);
        EXPECT_STRNE(platform::audio_last_error(), "");
    }
}

// A line counts once however often it holds the text, since the comparison adds 0 or 1.
int fallback_lines(LogCapture& log)
{
    int lines = 0;
    for (const std::string& line : log.lines())
        lines += line.find(FALLBACK_LINE) != std::string::npos;
    return lines;
}

// Without a driver that plays, devices still run at their pace, more than one at once, and the
// fallback is told once.
TEST(AudioFallbackThreads, NoDriverGivesASilentDriverWithOneLine)
{
    LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    CountingSink first, second;
    const unsigned a = platform::audio_open_device(first.spec(), nullptr);
    ASSERT_NE(a, 0u) << platform::audio_last_error();
    const unsigned b = platform::audio_open_device(second.spec(), nullptr);
    EXPECT_NE(b, 0u) << platform::audio_last_error();
    EXPECT_STREQ(platform::audio_driver_name(), "disk");
    // 512 samples at 44100 Hz are 11.6 ms: six callbacks take at least 58 ms at that pace.
    const auto start = std::chrono::steady_clock::now();
    platform::audio_pause_device(a, false);
    platform::audio_pause_device(b, false);
    EXPECT_TRUE(first.called_within(6, 5000));
    EXPECT_TRUE(second.called_within(6, 5000));
    // A driver that did not keep time would finish almost at once; 50 ms leaves some slack under
    // the expected 58.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    platform::audio_close_device(a);
    platform::audio_close_device(b);
    // Two devices were opened, yet the line may appear only once.
    EXPECT_EQ(fallback_lines(log), 1);
    EXPECT_FALSE(audio_running());
}

// ALSA starts without its configuration and then opens no device: the subsystem moves over.
TEST(AudioFallbackThreads, DriverThatOpensNoDeviceGivesWay)
{
    LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv no_config("ALSA_CONFIG_PATH", "/nonexistent");
    CountingSink sink;
    const unsigned device = platform::audio_open_device(sink.spec(), nullptr);
    ASSERT_NE(device, 0u) << platform::audio_last_error();
    // Copied before the close, because the layer's name turns empty once the subsystem stops.
    // Closing before the skip below means that leaving early holds no count.
    const std::string name = platform::audio_driver_name();
    platform::audio_close_device(device);
    if (name == "alsa")
        GTEST_SKIP() << "ALSA opened a device without its configuration";
    EXPECT_EQ(name, "disk");
    EXPECT_EQ(fallback_lines(log), 1);
}

// Audio and video are subsystems of one SDL, so ending audio must not shut down the whole library.
// A new view and context made afterwards prove more than the video flag alone.
TEST(PlatformAudioVideo, VideoStillWorksAfterTheAudioStops)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    ASSERT_TRUE(platform::video_init()) << platform::last_error();
    ASSERT_TRUE(platform::audio_init());
    platform::audio_quit();
    EXPECT_FALSE(audio_running());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    platform::GLView* view = platform::gl_view_create("after audio", 0, 0, 16, 16, false);
    ASSERT_NE(view, nullptr) << platform::last_error();
    platform::GLAttributes attributes;
    platform::GLContext* context = platform::gl_context_create(view, attributes, nullptr);
    EXPECT_NE(context, nullptr) << platform::last_error();
    platform::gl_view_destroy(view);
}

}  // namespace platform_audio_test
