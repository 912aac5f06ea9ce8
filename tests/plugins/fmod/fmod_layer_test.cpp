// The sound system under the plug-in: channel handles that outlive their play, and sounds
// released while the streaming thread reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "plugins/fmod/fmod_layer/fmod.h"
#include "tests/support/scoped_env.h"

namespace fmod_layer_test {

constexpr int RATE = 44100;

// Reports success without touching the buffer, since these tests look at handles and results and
// not at what is heard.
FMOD_RESULT silence(FMOD_SOUND*, void*, unsigned int) { return FMOD_OK; }

FMOD_CREATESOUNDEXINFO user_info(unsigned frames, FMOD_SOUND_PCMREADCALLBACK read, void* user = nullptr)
{
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof info;
    // The length is in bytes: 2205 frames of two 16-bit channels make 8820.
    info.length = frames * 2 * sizeof(int16_t);
    info.numchannels = 2;
    info.defaultfrequency = RATE;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.decodebuffersize = 1024;
    info.pcmreadcallback = read;
    info.userdata = user;
    return info;
}

// Polls about every 10 ms, for roughly 3 s at most, and compares the call's result, not the
// playing flag. False means the wanted result never came.
bool wait_for_result(FMOD_CHANNEL* channel, FMOD_RESULT wanted)
{
    for (int i = 0; i < 300; ++i) {
        FMOD_BOOL playing = 0;
        if (FMOD_Channel_IsPlaying(channel, &playing) == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class FmodLayerThreads : public ::testing::Test {
protected:
    // Called by the tests and not from SetUp, because each picks its own voice count and one needs
    // the system before it is initialised.
    void init(int voices)
    {
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        ASSERT_EQ(FMOD_System_Init(system, voices, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    void TearDown() override
    {
        // The system goes first, so that its output is shut down before the capture file is
        // removed. It is null if no test step created it.
        if (system)
            FMOD_System_Release(system);
        std::remove(capture.c_str());
    }

    // Must stay declared above `file`, whose initialiser takes its characters: members are
    // initialised in order of declaration. The process id keeps test processes running side by
    // side from sharing a capture file.
    std::string capture = ::testing::TempDir() + "fmod_layer_" + std::to_string(getpid()) + ".raw";
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", capture.c_str()};
    FMOD_SYSTEM* system = nullptr;
};

TEST_F(FmodLayerThreads, AFinishedVoiceAnswersInvalidHandleAndATakenOverOneChannelStolen)
{
    init(1);
    // 2205 frames at 44,100 Hz last 50 ms, far less than wait_for_result allows for the sound to
    // end by itself.
    FMOD_CREATESOUNDEXINFO short_info = user_info(RATE / 20, silence);
    FMOD_SOUND* short_sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER, &short_info, &short_sound), FMOD_OK);
    FMOD_CHANNEL* first = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, short_sound, 0, &first), FMOD_OK);
    EXPECT_TRUE(wait_for_result(first, FMOD_ERR_INVALID_HANDLE));

    FMOD_CHANNEL* second = nullptr;
    FMOD_CHANNEL* third = nullptr;
    // Both plays start paused, so the 50 ms sound cannot run out between the calls. With a single
    // voice the third play has to take the second's, and the second handle must then answer stolen
    // and not invalid.
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, short_sound, 1, &second), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, short_sound, 1, &third), FMOD_OK);
    EXPECT_NE(second, third);
    // Starts at 1 so that the 0 below shows the refused call wrote the flag.
    FMOD_BOOL playing = 1;
    EXPECT_EQ(FMOD_Channel_IsPlaying(second, &playing), FMOD_ERR_CHANNEL_STOLEN);
    EXPECT_EQ(playing, 0);
    // The first play finished, but its voice plays again now.
    EXPECT_EQ(FMOD_Channel_SetVolume(first, 0.5f), FMOD_ERR_CHANNEL_STOLEN);
    // A paused play still counts as playing.
    EXPECT_EQ(FMOD_Channel_IsPlaying(third, &playing), FMOD_OK);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(FMOD_Channel_Stop(third), FMOD_OK);
    // After a stop nothing else holds the voice, so the handle is invalid, not stolen.
    EXPECT_EQ(FMOD_Channel_IsPlaying(third, &playing), FMOD_ERR_INVALID_HANDLE);
}

// The first read holds on until the test starts releasing the sound, then takes a while more.
struct SlowReader {
    // Atomic because the streaming thread and the test thread share these flags: the callback sets
    // `inside` and `left`, the test sets `releasing`.
    std::atomic<bool> inside{false};
    std::atomic<bool> releasing{false};
    std::atomic<bool> left{false};
};

FMOD_RESULT slow_read(FMOD_SOUND* sound, void*, unsigned int)
{
    void* user = nullptr;
    FMOD_Sound_GetUserData(sound, &user);
    SlowReader& reader = *static_cast<SlowReader*>(user);
    reader.inside = true;
    // Gives up after 2000 sleeps of 1 ms, about 2 s or a little more, so a test that fails before
    // releasing does not hang here. Later reads find `releasing` set and skip the wait.
    for (int i = 0; i < 2000 && !reader.releasing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Keeps the read busy after the release has begun. A release that did not wait would return
    // within this time and the test would find `left` still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reader.left = true;
    return FMOD_OK;
}

TEST_F(FmodLayerThreads, ReleasingAStreamWaitsForItsReadToReturn)
{
    init(4);
    SlowReader reader;
    // The reader lives on the test's stack and the callback reaches it through the sound's user
    // data, so it has to outlive the last read.
    FMOD_CREATESOUNDEXINFO info = user_info(RATE, slow_read, &reader);
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateStream(system, nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
    // The release must meet a read in progress. Without this wait it could come before the first
    // read, and there would be nothing to wait for.
    for (int i = 0; i < 300 && !reader.inside; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(reader.inside);
    // Set before the release, not after: the release blocks until the read returns, and the read
    // holds on for this flag.
    reader.releasing = true;
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    EXPECT_TRUE(reader.left);
}

TEST_F(FmodLayerThreads, CallsBeforeInitAndBadArgumentsAreRefused)
{
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    unsigned version = 0;
    EXPECT_EQ(FMOD_System_GetVersion(system, &version), FMOD_OK);
    EXPECT_GE(version, 0x00044431u);
    FMOD_SOUND* sound = nullptr;
    // The expected answer concerns the system's state, whatever the file name.
    EXPECT_EQ(FMOD_System_CreateSound(system, "x.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_UNINITIALIZED);
    ASSERT_EQ(FMOD_System_Init(system, 128, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(system, 128, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    // A user-made sound has no file to take its length and format from, so the info structure is
    // required.
    EXPECT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER, nullptr, &sound), FMOD_ERR_INVALID_PARAM);
    // The root folder exists but holds no audio, hence a format error and not a file not found.
    EXPECT_EQ(FMOD_System_CreateSound(system, "/", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FORMAT);
    // None of the three refused calls may leave a sound behind.
    EXPECT_EQ(sound, nullptr);
    FMOD_BOOL playing = 1;
    EXPECT_EQ(FMOD_Channel_IsPlaying(nullptr, &playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(playing, 0);
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND), "File not found.");
}

}  // namespace fmod_layer_test
