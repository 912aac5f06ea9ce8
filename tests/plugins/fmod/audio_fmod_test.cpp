// The plug-in over its sound system, with SDL's disk driver standing in for a sound card and
// writing what the device plays to a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/gpu/audio_data.h"
#include "core/gpu/audio_frame.h"
#include "plugins/fmod/audio_fmod.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/support/disk_audio_capture.h"
#include "tests/support/scoped_env.h"

namespace audio_fmod_test {

using vyk::AudioFmod;

// The generated files and the float queue are both made at this rate. The spectrum test depends on
// it too: 256 samples at 44100 Hz put neighbouring bins about 172 Hz apart.
constexpr int RATE = 44100;
constexpr int SINE_HZ = 1000;
// Half of full scale, which in 16-bit samples is int(0.5 * 32767) = 16383, the peak the captures
// are compared with.
constexpr double SINE_AMPLITUDE = 0.5;

std::string capture_path(const std::string& name)
{
    return disk_audio_capture::capture_path("audio_fmod", name);
}

using disk_audio_capture::peak;
using disk_audio_capture::read_capture;

// A stereo sine WAV of `seconds`, written once per length.
std::string sine_wav(double seconds)
{
    // The length goes into the name in whole milliseconds, so 0.1 s gives sine_100ms.wav, and
    // lengths equal to the millisecond share one file.
    const std::string path = media_clips::temp_dir() + "/sine_" + std::to_string(int(seconds * 1000)) + "ms.wav";
    // A readable file is taken as it is. Only the length is in the name, so after a change of
    // rate, pitch or amplitude a file left in the folder has to be removed first.
    if (access(path.c_str(), R_OK) == 0)
        return path;
    const int frames = int(seconds * RATE);
    // The samples are interleaved: frame f fills 2f and 2f + 1 with the same value, so both
    // channels carry the same sine.
    std::vector<double> samples(size_t(frames) * 2);
    for (int f = 0; f < frames; ++f)
        samples[2 * f] = samples[2 * f + 1] = SINE_AMPLITUDE * std::sin(2 * M_PI * SINE_HZ * f / RATE);
    const std::string error = media_clips::write_wav(path, RATE, 2, media_clips::WavFormat::S16, samples);
    // A failed write comes back as an empty path. SetUp checks this for the one-second file before
    // any playback test runs.
    return error.empty() ? path : "";
}

// Polls every 10 ms until `done` holds. The condition is tried before the clock, so it runs at
// least once, and once more after the last sleep. It may have effects: the tests use it to fill in
// the position they go on to compare.
bool wait_for(const std::function<bool()>& done, int timeout_ms = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Matches the lower-case word anywhere in a line, so it finds both "error:" and "error (file):"
// forms of the plug-in's messages.
bool has_error_line(LogCapture& log)
{
    for (const std::string& line : log.lines())
        if (line.find("error") != std::string::npos)
            return true;
    return false;
}

// The number handed to the constructor is the version the plug-in sees, here one below the lowest
// accepted. After the refusal the plug-in still answers calls: creating a sound gives 0, the id
// that means no sound.
TEST(AudioFmodVersion, AnOlderSystemIsRefusedWithItsVersion)
{
    LogCapture log;
    AudioFmod audio(0x00044430);
    EXPECT_FALSE(audio.initialize());
    EXPECT_FALSE(audio.is_initialized());
    EXPECT_EQ(log.count("[FMOD] FMOD version: 00044430."), 1u);
    EXPECT_EQ(log.count("[FMOD] error: you are using an old version of FMOD 00044430. This program requires 00044431"), 1u);
    EXPECT_EQ(audio.sound_create(sine_wav(1.0).c_str(), 0, 0), 0);
}

// Every test plays into a capture file of its own.
class AudioFmodPlaybackThreads : public ::testing::Test {
protected:
    // GoogleTest builds a fixture without arguments, so a test that needs another version has to
    // get it through a derived fixture.
    explicit AudioFmodPlaybackThreads(unsigned version = 0) : audio(version) {}

    // A failed ASSERT here keeps the test body from running. start() is the only call made on the
    // plug-in, and it has to bring the initialisation with it, as the lowest-version test
    // confirms.
    void SetUp() override
    {
        ASSERT_FALSE(sine_wav(1.0).empty());
        ASSERT_TRUE(audio.start());
    }

    // Ends the plug-in first so that the device is closed and the file complete before it is read.
    // No sound can be used afterwards, so tests call this once their other sound checks are done.
    std::vector<int16_t> captured()
    {
        audio.terminate();
        return read_capture(capture.c_str());
    }

    // The order of these members matters. The path must exist before `file` takes its pointer, SDL
    // reads both variables when the audio is opened, and the log must be listening before the
    // plug-in is built. Destruction runs backwards, so the plug-in goes first, while its
    // environment and log are still there.
    std::string capture = capture_path(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", capture.c_str()};
    LogCapture log;
    AudioFmod audio;
};

class AudioFmodLowestVersionThreads : public AudioFmodPlaybackThreads {
protected:
    AudioFmodLowestVersionThreads() : AudioFmodPlaybackThreads(AudioFmod::REQUIRED_VERSION) {}
};

// The limit is inclusive: 00044431 starts, while 00044430 is refused in the version test above.
TEST_F(AudioFmodLowestVersionThreads, TheRequiredVersionInitialises)
{
    EXPECT_TRUE(audio.is_initialized());
    EXPECT_EQ(log.count("[FMOD] FMOD version: 00044431."), 1u);
    EXPECT_EQ(log.count("[FMOD] initialization ok."), 1u);
}

// Runs once with the stream argument off and once with it on, on the same plug-in. Channels are
// counted per sound, so the second sound starts at channel 0 again.
TEST_F(AudioFmodPlaybackThreads, AWholeSoundLastsItsLengthAndItsPositionAdvances)
{
    for (int stream = 0; stream <= 1; ++stream) {
        SCOPED_TRACE(testing::Message() << "stream " << stream);
        const int sound = audio.sound_create(sine_wav(1.0).c_str(), stream, 0);
        ASSERT_NE(sound, 0);
        unsigned duration = 0;
        EXPECT_TRUE(audio.sound_get_duration_ms(sound, &duration));
        EXPECT_EQ(duration, 1000u);
        // A value that no first play can return, so the check below shows that the call wrote the
        // index.
        size_t channel = 99;
        ASSERT_TRUE(audio.sound_play(sound, &channel));
        EXPECT_EQ(channel, 0u);
        unsigned first = 0, later = 0;
        EXPECT_TRUE(wait_for([&] { return audio.sound_get_position_ms(sound, &first, channel) && first > 0; }));
        // `later` is compared with the position kept by the wait before it, so this passes only if
        // playback moves on between the two.
        EXPECT_TRUE(wait_for([&] { return audio.sound_get_position_ms(sound, &later, channel) && later > first; }));
        EXPECT_LT(later, 1000u);
        EXPECT_TRUE(audio.sound_is_playing(sound, channel));
        EXPECT_TRUE(audio.sound_kill(sound));
    }
    EXPECT_NEAR(peak(captured()), int(SINE_AMPLITUDE * 32767), 2);
    EXPECT_FALSE(has_error_line(log));
}

// A channel that has run out keeps its index: its position and volume can still be asked for and
// set, and no error is logged.
TEST_F(AudioFmodPlaybackThreads, TwoPlaysGiveTwoChannelsAndAFinishedOneIsNotPlaying)
{
    const int sound = audio.sound_create(sine_wav(0.1).c_str(), 0, 0);
    ASSERT_NE(sound, 0);
    size_t first = 99, second = 99;
    ASSERT_TRUE(audio.sound_play(sound, &first));
    ASSERT_TRUE(audio.sound_play(sound, &second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    EXPECT_TRUE(wait_for([&] { return !audio.sound_is_playing(sound, first) && !audio.sound_is_playing(sound, second); }));
    unsigned position = 0;
    float volume = 0.0f;
    EXPECT_TRUE(audio.sound_get_position_ms(sound, &position, first));
    EXPECT_TRUE(audio.sound_set_volume(sound, 0.5f, first));
    EXPECT_TRUE(audio.sound_get_volume(sound, &volume, first));
    // Only channels 0 and 1 were handed out; an index beyond them is simply not playing.
    EXPECT_FALSE(audio.sound_is_playing(sound, 2));
    EXPECT_FALSE(has_error_line(log));
}

TEST_F(AudioFmodPlaybackThreads, PauseAndVolumeAreKeptPerChannel)
{
    const int sound = audio.sound_create(sine_wav(1.0).c_str(), 0, 0);
    size_t channel = 0;
    ASSERT_TRUE(audio.sound_play(sound, &channel));
    // Starts as the opposite of the expected answer, so a call that succeeds without writing is
    // noticed.
    bool paused = true;
    EXPECT_TRUE(audio.sound_get_paused(sound, &paused, channel));
    EXPECT_FALSE(paused);
    EXPECT_TRUE(audio.sound_set_paused(sound, true, channel));
    EXPECT_TRUE(audio.sound_get_paused(sound, &paused, channel));
    EXPECT_TRUE(paused);
    unsigned before = 0, after = 0;
    EXPECT_TRUE(audio.sound_get_position_ms(sound, &before, channel));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(audio.sound_get_position_ms(sound, &after, channel));
    // Exact equality is meant: a running channel would have moved on by about 100 ms.
    EXPECT_EQ(after, before);
    float volume = 0.0f;
    EXPECT_TRUE(audio.sound_set_volume(sound, 0.25f, channel));
    EXPECT_TRUE(audio.sound_get_volume(sound, &volume, channel));
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FALSE(audio.sound_get_paused(sound, nullptr, channel));
    EXPECT_FALSE(audio.sound_get_volume(sound, nullptr, channel));
}

TEST_F(AudioFmodPlaybackThreads, TheSpectrumPeaksAtTheSinesBin)
{
    const int sound = audio.sound_create(sine_wav(1.0).c_str(), 0, 0);
    size_t channel = 0;
    ASSERT_TRUE(audio.sound_play(sound, &channel));
    unsigned position = 0;
    // Waits until the sine is well under way; the 256 samples analysed cover less than 6 ms.
    ASSERT_TRUE(wait_for([&] { return audio.sound_get_position_ms(sound, &position, channel) && position > 100; }));
    ASSERT_TRUE(audio.sound_spectrum_read(sound, channel, nullptr));
    // 256 samples give 128 usable bins, so 127 is the last index and 128 is refused below.
    std::vector<float> values(128);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(audio.sound_spectrum_get_value(sound, i, &values[i], channel));
    // 1000 Hz in 256 samples of 44100 Hz: bin 5.8.
    EXPECT_EQ(std::max_element(values.begin(), values.end()) - values.begin(), 6);
    EXPECT_GT(values[6], 0.1f);
    float value = -1.0f;
    EXPECT_TRUE(audio.sound_spectrum_get_value(sound, 127, &value, channel));
    EXPECT_FALSE(audio.sound_spectrum_get_value(sound, 128, &value, channel));
    EXPECT_FALSE(audio.sound_spectrum_get_value(sound, 0, nullptr, channel));
    size_t count = 0;
    EXPECT_TRUE(audio.sound_spectrum_get_num_values(sound, &count, channel));
    EXPECT_EQ(count, 128u);
    EXPECT_FALSE(audio.sound_spectrum_get_num_values(sound, &count, channel + 1));
}

// No sound is made after the restart, so an old id cannot match a new sound by chance; stop() must
// have dropped them all.
TEST_F(AudioFmodPlaybackThreads, IdsFromBeforeStopFailAfterStart)
{
    const int sound = audio.sound_create(sine_wav(1.0).c_str(), 0, 0);
    ASSERT_NE(sound, 0);
    size_t channel = 0;
    ASSERT_TRUE(audio.sound_play(sound, &channel));
    EXPECT_TRUE(audio.stop());
    EXPECT_TRUE(audio.start());
    unsigned duration = 0;
    EXPECT_FALSE(audio.sound_get_duration_ms(sound, &duration));
    EXPECT_FALSE(audio.sound_play(sound, &channel));
    EXPECT_FALSE(audio.sound_is_playing(sound, 0));
    EXPECT_FALSE(audio.sound_kill(sound));
    EXPECT_EQ(log.count("[FMOD] plugin FMOD (id=" + std::to_string(audio.get_id()) + ") - stop()"), 1u);
}

TEST_F(AudioFmodPlaybackThreads, AFloatFrameQueuePlays)
{
    vyk::AudioData data;
    data.bits_per_sample = 32;
    data.num_channels = 2;
    data.sample_rate = RATE;
    constexpr int FRAMES = 4096;
    for (int block = 0; block < 4; ++block) {
        // Each block is 4096 * 2 * 4 = 32768 bytes. No further call queues it, so asking for a
        // frame already places it in the queue that the playback empties.
        vyk::AudioFrame* frame = data.get_audio_frame(FRAMES * 2 * sizeof(float));
        ASSERT_NE(frame, nullptr);
        float* samples = reinterpret_cast<float*>(frame->buffer);
        // A square wave: frames 0 to 49 are at -0.5, 50 to 99 at 0.5, and so on. Its flat levels
        // let the captured peak be compared exactly.
        for (int f = 0; f < FRAMES; ++f)
            samples[2 * f] = samples[2 * f + 1] = (f / 50) % 2 ? 0.5f : -0.5f;
    }
    const int sound = audio.sound_create_v3(&data, 0.0f);
    ASSERT_NE(sound, 0);
    // The sound works on the caller's own object, not on a copy, so `data` has to outlive it.
    EXPECT_EQ(audio.sound_get_audio_data(sound), &data);
    size_t channel = 99;
    ASSERT_TRUE(audio.sound_play(sound, &channel));
    EXPECT_EQ(channel, 0u);
    EXPECT_TRUE(wait_for([&] { return data.get_num_audio_frames() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // An empty queue does not end the sound; it goes on playing and waits for more frames.
    EXPECT_TRUE(audio.sound_is_playing(sound, channel));
    // 0.5 * 32767 = 16383.5 arrives as 16383. The capture also ends the plug-in while `data` is
    // still in scope.
    EXPECT_EQ(peak(captured()), 16383);
    // The spelling has to match the logged line.
    EXPECT_TRUE(log.has_line_starting("[FMOD] DSP buffer lenght: "));
}

TEST_F(AudioFmodPlaybackThreads, AToneStartsPausedOnChannelZero)
{
    vyk::AudioData tone;
    tone.num_channels = 1;
    tone.generator_type = 3;
    tone.amplitude = 0.5f;
    tone.num_seconds = 1;
    const int sound = audio.sound_create_v2(&tone);
    ASSERT_NE(sound, 0);
    // Unlike sound_create_v3, this does not hand back the caller's description.
    EXPECT_NE(audio.sound_get_audio_data(sound), &tone);
    bool paused = false;
    // Channel 0 exists without a sound_play call, and unpausing it is what starts the tone.
    ASSERT_TRUE(audio.sound_get_paused(sound, &paused, 0));
    EXPECT_TRUE(paused);
    ASSERT_TRUE(audio.sound_set_paused(sound, false, 0));
    unsigned position = 0;
    EXPECT_TRUE(wait_for([&] { return audio.sound_get_position_ms(sound, &position, 0) && position > 100; }));
    EXPECT_EQ(peak(captured()), 16383);
}

// Two windows' render threads on one plug-in: each makes, plays, changes and kills tones of
// its own while it also reaches for the other's, whose kill may come between its lookup and its
// use. Every call answers, and nothing is read after it is freed.
TEST_F(AudioFmodPlaybackThreads, TwoThreadsPlayingAndKillingSoundsAtOnceEachFindALiveSoundOrNone)
{
    constexpr int ROUNDS = 150;
    // The newest id each thread has made, 0 before its first. It stays here after the kill, so the
    // other thread often picks up a dead id.
    std::atomic<int> latest[2] = {{0}, {0}};
    auto window = [&](int own) {
        vyk::AudioData tone;
        tone.num_channels = 1;
        tone.num_seconds = 1;
        for (int i = 0; i < ROUNDS; ++i) {
            const int sound = audio.sound_create_v2(&tone);
            latest[own] = sound;
            const int other = latest[1 - own];
            // Results are ignored because either answer is right for a sound the other thread may
            // be killing. Only the kill of the thread's own sound is checked, since nobody else
            // kills it.
            for (int id : {sound, other}) {
                size_t channel = 0;
                audio.sound_play(id, &channel);
                audio.sound_set_volume(id, 0.5f, channel);
                audio.sound_is_playing(id, channel);
                audio.sound_spectrum_read(id, channel, nullptr);
                float value = 0.0f;
                audio.sound_spectrum_get_value(id, 3, &value, channel);
                tone.frequency = 200 + i;
                audio.sound_set_audio_data(id, &tone);
            }
            EXPECT_TRUE(audio.sound_kill(sound));
        }
    };
    std::thread first(window, 0);
    std::thread second(window, 1);
    first.join();
    second.join();
    // Its own thread has already killed this last sound, so a second kill finds nothing.
    EXPECT_FALSE(audio.sound_kill(latest[0]));
    EXPECT_FALSE(has_error_line(log));
}

// A looping stream whose file is emptied while it plays reads nothing from its start again:
// it ends with a logged line, and the stream made after it plays on.
TEST_F(AudioFmodPlaybackThreads, ALoopingStreamWhoseFileIsEmptiedEndsAndTheStreamsAfterItPlayOn)
{
    // A private copy, named by process: the sine files are shared between tests, and emptying one
    // would spoil it for the rest.
    const std::string emptied = media_clips::temp_dir() + "/emptied_" + std::to_string(getpid()) + ".wav";
    {
        // The inner block closes both files, so the copy is fully written before a stream opens
        // it.
        std::ifstream from(sine_wav(1.0), std::ios::binary);
        std::ofstream to(emptied, std::ios::binary);
        to << from.rdbuf();
    }
    // Long enough to be still playing after the one-second stream has come to its end and the
    // position has been watched for another 200 ms.
    const std::string three_seconds = sine_wav(3.0);
    ASSERT_FALSE(three_seconds.empty());
    const int looping = audio.sound_create(emptied.c_str(), 1, 0);
    const int after = audio.sound_create(three_seconds.c_str(), 1, 0);
    ASSERT_NE(looping, 0);
    ASSERT_NE(after, 0);
    ASSERT_TRUE(audio.sound_set_loop_state(looping, true));
    ASSERT_TRUE(audio.sound_play(looping, nullptr));
    ASSERT_TRUE(audio.sound_play(after, nullptr));
    // The file is cut to nothing while the stream has it in use, so going back to the start finds
    // no data.
    ASSERT_EQ(truncate(emptied.c_str(), 0), 0);

    EXPECT_TRUE(wait_for([&] { return !audio.sound_is_playing(looping, 0); }));
    EXPECT_EQ(log.count("[FMOD] error (" + emptied + "): the looping stream reads nothing from its start, and ends"),
              1u);
    unsigned first = 0, later = 0;
    ASSERT_TRUE(audio.sound_get_position_ms(after, &first, 0));
    EXPECT_TRUE(wait_for([&] { return audio.sound_get_position_ms(after, &later, 0) && later > first + 200; }));
    EXPECT_TRUE(audio.sound_is_playing(after, 0));
    std::remove(emptied.c_str());
}

TEST_F(AudioFmodPlaybackThreads, AMissingFileIsLoggedWithItsName)
{
    EXPECT_EQ(audio.sound_create("/nonexistent/sound.wav", 0, 0), 0);
    EXPECT_EQ(audio.sound_create("/nonexistent/sound.wav", 1, 0), 0);
    EXPECT_EQ(log.count("[FMOD] error (/nonexistent/sound.wav): File not found."), 2u);
    // A null path and an unknown id are turned down as well, by 0 and by false.
    EXPECT_EQ(audio.sound_create(nullptr, 0, 0), 0);
    EXPECT_FALSE(audio.sound_play(12345678, nullptr));
}

TEST_F(AudioFmodPlaybackThreads, BadDescriptionsAreRefusedWithAnError)
{
    vyk::AudioData no_channels;
    no_channels.num_channels = 0;
    no_channels.generator_type = 1;
    vyk::AudioData too_many_channels;
    // With samples of two bytes, one frame would take 2^31 bytes, one more than a signed 32-bit
    // int can hold.
    too_many_channels.num_channels = 1 << 30;
    vyk::AudioData no_rate;
    no_rate.sample_rate = 0;
    EXPECT_EQ(audio.sound_create_v2(&no_channels), 0);
    EXPECT_EQ(audio.sound_create_v3(&too_many_channels, 0.0f), 0);
    EXPECT_EQ(audio.sound_create_v3(&no_rate, 0.0f), 0);
    EXPECT_EQ(audio.sound_create_v2(nullptr), 0);
    // Four calls but three lines: the null description is refused without this message.
    EXPECT_EQ(log.count("[FMOD] error: An invalid parameter was passed to this function."), 3u);
}

}  // namespace audio_fmod_test
