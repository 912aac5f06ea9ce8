// The audio plug-in as the program has it: its module file loaded by name from the output
// folder through the engine's plug-in manager into the "FMOD" slot beside a headless window, and
// the script API's sound functions playing a WAV file and reading it back. SDL's disk driver
// plays into /dev/null, silently and at the device's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/capi/capi_audio.h"
#include "host/core/kernel.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/support/names_not_files.h"
#include "tests/support/scoped_env.h"

namespace fmod_capi_module_test {

const char* const MODULE = "plugin_vyk_fmod_x64.so";
constexpr int RATE = 44100;
constexpr int SINE_HZ = 1000;
// 1000 Hz in the 256 samples of a spectrum at 44,100 Hz: bin 5.8.
constexpr size_t SINE_BIN = 6;
constexpr size_t SPECTRUM_VALUES = 128;

std::string ModuleFolder()
{
    const std::string module = ZORVANE_FMOD_MODULE;
    return module.substr(0, module.find_last_of('/') + 1);
}

// A 1 s stereo sine in the scratch folder, written once; its name within that folder.
const char* const SINE_NAME = "capi_sine.wav";
std::string SineWav()
{
    const std::string path = media_clips::temp_dir() + "/" + SINE_NAME;
    std::vector<double> samples(size_t(RATE) * 2);
    for (size_t f = 0; f < size_t(RATE); ++f)
        samples[2 * f] = samples[2 * f + 1] = 0.5 * std::sin(2 * M_PI * SINE_HZ * double(f) / RATE);
    const std::string error = media_clips::write_wav(path, RATE, 2, media_clips::WavFormat::S16, samples);
    return error.empty() ? path : "";
}

bool WaitFor(bool (*done)(int, size_t), int sound, size_t channel)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(sound, channel)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool PlayedATenth(int sound, size_t channel)
{
    unsigned position = 0;
    return qoz_audio_sound_get_position_ms(sound, &position, channel) == 1 && position > 100;
}

class FmodCapiModuleThreads : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(SineWav(), "");
        ASSERT_NO_FATAL_FAILURE(open_window("fmod module", 64, 64));
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ModuleFolder().c_str()));
        ASSERT_GT(kernel()->load_plugin(MODULE), 0);
        ASSERT_NE(core->get_plugin_fmod(), nullptr);
        ASSERT_TRUE(core->_set_scenegraph_directory((media_clips::temp_dir() + "/").c_str()));
    }
    void TearDown() override
    {
        kernel()->unload_all_plugins();
        CapiGLTest::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", "/dev/null"};
};

// Whole and streamed, by its name in the scene's folder and by its full path.
TEST_F(FmodCapiModuleThreads, AWavFilePlaysAndReadsItsLengthPositionAndSpectrum)
{
    struct Case {
        const char* what;
        std::string name;
        int absolute_path;
        int stream;
    };
    const Case cases[] = {
        {"whole, in the scene's folder", SINE_NAME, 0, 0},
        {"streamed, by its full path", SineWav(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        int sound = 0;
        ASSERT_EQ(qoz_audio_sound_create(c.name.c_str(), c.absolute_path, c.stream, &sound), 1);
        ASSERT_GT(sound, 0);
        unsigned length = 0;
        EXPECT_EQ(qoz_audio_sound_get_duration_ms(sound, &length), 1);
        EXPECT_EQ(length, 1000u);

        size_t channel = 99;
        ASSERT_EQ(qoz_audio_sound_play(sound, &channel), 1);
        EXPECT_EQ(channel, 0u);
        bool playing = false;
        EXPECT_EQ(qoz_audio_sound_is_playing(sound, &playing, channel), 1);
        EXPECT_TRUE(playing);
        ASSERT_TRUE(WaitFor(&PlayedATenth, sound, channel));
        EXPECT_EQ(qoz_audio_update(), 1);

        EXPECT_EQ(qoz_audio_sound_spectrum_read(sound, channel), 1);
        size_t count = 0;
        EXPECT_EQ(qoz_audio_sound_spectrum_get_num_values(sound, &count, channel), 1);
        EXPECT_EQ(count, SPECTRUM_VALUES);
        std::vector<float> values(SPECTRUM_VALUES);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(qoz_audio_sound_spectrum_get_value(sound, i, &values[i], channel), 1) << i;
        EXPECT_EQ(size_t(std::max_element(values.begin(), values.end()) - values.begin()), SINE_BIN);
        float beyond = -1.0f;
        EXPECT_EQ(qoz_audio_sound_spectrum_get_value(sound, SPECTRUM_VALUES, &beyond, channel), 0);

        EXPECT_EQ(qoz_audio_sound_kill(sound), 1);
        EXPECT_EQ(qoz_audio_sound_get_duration_ms(sound, &length), 0) << "killed";
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
    // A name that is not there makes no sound, and the plug-in says which file it missed.
    LogCapture log;
    int missing = -1;
    EXPECT_EQ(qoz_audio_sound_create("absent.wav", 0, 0, &missing), 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(log.count("[FMOD] error (" + media_clips::temp_dir() + "/absent.wav): File not found."), 1u);
}

// A sound file's name taken by a folder, a named pipe or a device is refused as FFmpeg refuses a
// folder, one with nothing behind it is a file not found: no sound, one line naming the file,
// and no wait on the pipe, which FFmpeg's own open would make.
TEST_F(FmodCapiModuleThreads, SoundNamesThatAreNoRegularFileMakeNoSoundAndAreNeverWaitedOn)
{
    char pattern[] = "/tmp/zorvane_sound_names_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const NamesNotFiles names(pattern, "sound.wav");
    for (const NameInPlace& name : names.all()) {
        const bool missing = std::string(name.kind) == "missing";
        for (const int stream : {0, 1}) {
            SCOPED_TRACE(std::string(name.kind) + (stream ? ", streamed" : ", whole"));
            LogCapture log;
            int sound = -1;
            int answer = -1;
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                answer = qoz_audio_sound_create(name.path.c_str(), 1, stream, &sound);
            }));
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(sound, 0);
            const std::string why =
                missing ? "File not found." : "Unsupported file or audio format.";
            EXPECT_EQ(log.count("[FMOD] error (" + name.path + "): " + why), 1u)
                << ::testing::PrintToString(log.lines());
        }
    }
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
}

}  // namespace fmod_capi_module_test
