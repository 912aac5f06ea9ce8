// The sound module over the audio area of the script API: what each method gives a script
// without the audio plug-in, and, with the recording audio plug-in in the core's slot, in which
// order the methods hand the sound, the channel and the value on. Scripts name the channel
// second; the plug-in takes it last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/audio_data.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_audio.h"

namespace py_lib_audio_test {

using py_outcome::outcome_of;

using py_outcome::OutcomeCase;

class PyLibAudioTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_audio"));
    }

    vyk::RecordingAudio* load_audio_fake()
    {
        return load_fake<vyk::RecordingAudio>("plugin_slot_fmod_recording",
                                              [this] { return core->get_plugin_fmod(); });
    }

    std::string last_call() const
    {
        return fake && !fake->calls.empty() ? fake->calls.back() : "(no call)";
    }


    vyk::RecordingAudio* fake = nullptr;
};

// Without the plug-in every call of the script API fails: ids, channels, counts and times give
// 0, the volume and the spectrum value 0.0, the other methods None.
const std::vector<OutcomeCase> WITHOUT_THE_PLUGIN = {
    {"kq_audio.update()", "None"},
    {"kq_audio.sound_create('a.wav', 0, 0)", "0"},
    {"kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2.0)", "0"},
    {"kq_audio.sound_update_audio_data_params(1, 44100, 2, 5, 16, 500, 1, 0.6, 2.0)", "None"},
    {"kq_audio.sound_kill(1)", "None"},
    {"kq_audio.sound_play(1)", "0"},
    {"kq_audio.sound_is_playing(1, 0)", "0"},
    {"kq_audio.sound_set_loop_state(1, 1)", "None"},
    {"kq_audio.sound_set_volume(1, 2, 0.5)", "None"},
    {"kq_audio.sound_get_volume(1, 2)", "0.0"},
    {"kq_audio.sound_set_paused(1, 2, 1)", "None"},
    {"kq_audio.sound_get_duration_ms(1)", "0"},
    {"kq_audio.sound_get_position_ms(1, 2)", "0"},
    {"kq_audio.sound_spectrum_read(1, 2)", "None"},
    {"kq_audio.sound_spectrum_get_num_values(1, 2)", "0"},
    {"kq_audio.sound_spectrum_get_value(1, 2, 7)", "0.0"},
};

TEST_F(PyLibAudioTest, WithoutThePluginEveryMethodGivesItsZeroAndNothingIsLogged)
{
    LogCapture log;
    log.clear();
    expect_outcomes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A plug-in in the slot without the audio interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_fmod"), 0);
    log.clear();
    expect_outcomes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibAudioTest, EveryMethodCalledWithOneArgumentMoreRaisesAndReachesNothing)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    const size_t calls = fake->calls.size();
    expect_one_more_argument_raises(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(fake->calls.size(), calls);
}

TEST_F(PyLibAudioTest, EveryMethodHandsThePluginItsArgumentsInTheInterfaceOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    struct Case {
        std::string expression;
        std::string outcome;
        std::string call;  // the plug-in's last call
    };
    // Sound 1 is a file of 2.5 s; each play opens the next channel: 0, 1, 2.
    const Case cases[] = {
        {"kq_audio.sound_create('/music/a.ogg', 1, 1)", "1", "sound_create(/music/a.ogg, 1, 0)"},
        {"kq_audio.sound_get_duration_ms(1)", "2500", "sound_get_duration_ms(1, out)"},
        {"kq_audio.sound_play(1)", "0", "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", "1", "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", "2", "sound_play(1, out)"},
        // The channel comes before the value in the script, after it at the plug-in.
        {"kq_audio.sound_set_volume(1, 2, 0.5)", "None", "sound_set_volume(1, 0.5, 2)"},
        {"kq_audio.sound_get_volume(1, 2)", "0.5", "sound_get_volume(1, out, 2)"},
        {"kq_audio.sound_get_volume(1, 1)", "1.0", "sound_get_volume(1, out, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 1)", "None", "sound_set_paused(1, 1, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", "0", "sound_is_playing(1, 2)"},
        {"kq_audio.sound_is_playing(1, 1)", "1", "sound_is_playing(1, 1)"},
        // Any non-zero number pauses.
        {"kq_audio.sound_set_paused(1, 1, -3)", "None", "sound_set_paused(1, 1, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 0)", "None", "sound_set_paused(1, 0, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", "1", "sound_is_playing(1, 2)"},
        {"kq_audio.sound_get_position_ms(1, 2)", "0", "sound_get_position_ms(1, out, 2)"},
        {"kq_audio.sound_spectrum_read(1, 2)", "None", "sound_spectrum_read(1, 2, null)"},
        {"kq_audio.sound_spectrum_get_num_values(1, 2)", "128",
         "sound_spectrum_get_num_values(1, out, 2)"},
        // Value i of the fake's spectrum reads (i + 1) / 128; the index comes third in the
        // script, second at the plug-in.
        {"kq_audio.sound_spectrum_get_value(1, 2, 7)", "0.0625",
         "sound_spectrum_get_value(1, 7, out, 2)"},
        {"kq_audio.sound_spectrum_get_value(1, 2, 200)", "0.0",
         "sound_spectrum_get_value(1, 200, out, 2)"},
        // Channels are unsigned 32-bit ints: -1 names channel 2^32 - 1, which plays nothing.
        {"kq_audio.sound_set_volume(1, -1, 0.25)", "None", "sound_set_volume(1, 0.25, 4294967295)"},
        {"kq_audio.sound_get_volume(1, -1)", "0.0", "sound_get_volume(1, out, 4294967295)"},
        {"kq_audio.sound_set_loop_state(1, 1)", "None", "sound_set_loop_state(1, 1)"},
        {"kq_audio.update()", "None", "update()"},
        // A relative name is read from the scene's folder.
        {"kq_audio.sound_create('b.wav', 0, 0)", "2", "sound_create(/scenes/demo/b.wav, 0, 0)"},
        {"kq_audio.sound_kill(2)", "None", "sound_kill(2)"},
        {"kq_audio.sound_get_duration_ms(2)", "0", "sound_get_duration_ms(2, out)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome_of(c.expression), c.outcome) << c.expression;
        EXPECT_EQ(last_call(), c.call) << c.expression;
    }
}

TEST_F(PyLibAudioTest, ABadArgumentRaisesInTheScriptsOrderAndReachesNothing)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(outcome_of("kq_audio.sound_create('/music/a.ogg', 1, 0)"), "1");
    const size_t calls = fake->calls.size();
    // The channel is the second argument: its fault is told before the value's.
    for (const char* expression :
         {"kq_audio.sound_set_volume(1, 'two', 'half')", "kq_audio.sound_set_paused(1, 'two', 'x')",
          "kq_audio.sound_spectrum_get_value(1, 'two', 'seven')"}) {
        EXPECT_EQ(outcome_of(expression),
                  "TypeError: 'str' object cannot be interpreted as an integer")
            << expression;
    }
    EXPECT_EQ(outcome_of("kq_audio.sound_set_volume(1, 2, 'half')"),
              "TypeError: must be real number, not str");
    EXPECT_EQ(outcome_of("kq_audio.sound_set_volume(1, 2)"),
              "TypeError: function takes exactly 3 arguments (2 given)");
    EXPECT_EQ(outcome_of("kq_audio.sound_create(b'a.wav', 0, 0)").rfind("TypeError", 0), 0u);
    EXPECT_EQ(fake->calls.size(), calls);
}

TEST_F(PyLibAudioTest, AGeneratedToneTakesItsEightValuesInTheScriptsOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(outcome_of("kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2.0)"), "1");
    const vyk::AudioData* tone = fake->tone_of(1);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->sample_rate, 44100);
    EXPECT_EQ(tone->num_channels, 2);
    EXPECT_EQ(tone->num_seconds, 5);
    EXPECT_EQ(tone->bits_per_sample, 16);
    EXPECT_EQ(tone->frequency, 500);
    EXPECT_EQ(tone->generator_type, 1);
    EXPECT_FLOAT_EQ(tone->amplitude, 0.6f);
    EXPECT_FLOAT_EQ(tone->generator_param, 2.0f);
    EXPECT_EQ(outcome_of("kq_audio.sound_get_duration_ms(1)"), "5000");

    // A new description replaces the sound's; a float for an int is truncated.
    ASSERT_EQ(outcome_of("kq_audio.sound_update_audio_data_params(1, 22050.9, 1, 3, 8, 440, 3, "
                         "0.25, -1.5)"),
              "None");
    tone = fake->tone_of(1);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->sample_rate, 22050);
    EXPECT_EQ(tone->num_channels, 1);
    EXPECT_EQ(tone->num_seconds, 3);
    EXPECT_EQ(tone->bits_per_sample, 8);
    EXPECT_EQ(tone->frequency, 440);
    EXPECT_EQ(tone->generator_type, 3);
    EXPECT_FLOAT_EQ(tone->amplitude, 0.25f);
    EXPECT_FLOAT_EQ(tone->generator_param, -1.5f);
}

}  // namespace py_lib_audio_test
