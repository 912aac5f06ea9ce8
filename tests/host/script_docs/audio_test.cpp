// kq_audio in both languages over a started core, without the audio plug-in and with the
// recording audio plug-in in the core's slot: what each function gives a script, in which
// order the functions hand the sound, the channel and the value to the plug-in (scripts name
// the channel second; the plug-in takes it last), refused creations, generated tones, and the
// arguments Python's parser refuses where Lua reads 0, nil or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/audio_data.h"
#include "host/core/core_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_audio.h"

namespace audio_test {

using script_languages::Case;
using script_languages::In;
using script_languages::NOTHING;
using script_languages::Outcome;
using script_languages::ZERO;

// Without the plug-in every function fails: ids, channels, counts and times give 0, the volume
// and the spectrum value 0.0, the others nothing. Lua takes the calls without arguments too.
const std::vector<Case> WITHOUT_THE_PLUGIN = {
    {In::Both, "kq_audio.update()", NOTHING},
    {In::Both, "kq_audio.sound_create('a.wav', 0, 0)", ZERO},
    {In::Both, "kq_audio.sound_create('music.ogg', 0, 1)", ZERO},
    {In::LuaOnly, "kq_audio.sound_create()", ZERO},
    {In::Both, "kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2.0)", ZERO},
    {In::LuaOnly, "kq_audio.sound_create_v2()", ZERO},
    {In::Both, "kq_audio.sound_update_audio_data_params(1, 44100, 2, 5, 16, 500, 1, 0.6, 2.0)",
     NOTHING},
    {In::LuaOnly, "kq_audio.sound_update_audio_data_params()", NOTHING},
    {In::Both, "kq_audio.sound_kill(1)", NOTHING},
    {In::LuaOnly, "kq_audio.sound_kill()", NOTHING},
    {In::Both, "kq_audio.sound_play(1)", ZERO},
    {In::LuaOnly, "kq_audio.sound_play()", ZERO},
    {In::Both, "kq_audio.sound_is_playing(1, 0)", ZERO},
    {In::LuaOnly, "kq_audio.sound_is_playing()", ZERO},
    {In::Both, "kq_audio.sound_set_loop_state(1, 1)", NOTHING},
    {In::LuaOnly, "kq_audio.sound_set_loop_state()", NOTHING},
    {In::Both, "kq_audio.sound_set_volume(1, 2, 0.5)", NOTHING},
    {In::Both, "kq_audio.sound_set_volume(1, 0, 0.5)", NOTHING},
    {In::LuaOnly, "kq_audio.sound_set_volume()", NOTHING},
    {In::Both, "kq_audio.sound_get_volume(1, 2)", "0.0"},
    {In::Both, "kq_audio.sound_get_volume(1, 0)", "0.0"},
    {In::LuaOnly, "kq_audio.sound_get_volume()", "0.0"},
    {In::Both, "kq_audio.sound_set_paused(1, 2, 1)", NOTHING},
    {In::Both, "kq_audio.sound_set_paused(1, 0, 1)", NOTHING},
    {In::LuaOnly, "kq_audio.sound_set_paused()", NOTHING},
    {In::Both, "kq_audio.sound_get_duration_ms(1)", ZERO},
    {In::LuaOnly, "kq_audio.sound_get_duration_ms()", ZERO},
    {In::Both, "kq_audio.sound_get_position_ms(1, 2)", ZERO},
    {In::Both, "kq_audio.sound_get_position_ms(1, 0)", ZERO},
    {In::LuaOnly, "kq_audio.sound_get_position_ms()", ZERO},
    {In::Both, "kq_audio.sound_spectrum_read(1, 2)", NOTHING},
    {In::Both, "kq_audio.sound_spectrum_read(1, 0)", NOTHING},
    {In::LuaOnly, "kq_audio.sound_spectrum_read()", NOTHING},
    {In::Both, "kq_audio.sound_spectrum_get_num_values(1, 2)", ZERO},
    {In::Both, "kq_audio.sound_spectrum_get_num_values(1, 0)", ZERO},
    {In::LuaOnly, "kq_audio.sound_spectrum_get_num_values()", ZERO},
    {In::Both, "kq_audio.sound_spectrum_get_value(1, 2, 7)", "0.0"},
    {In::Both, "kq_audio.sound_spectrum_get_value(1, 0, 7)", "0.0"},
    {In::LuaOnly, "kq_audio.sound_spectrum_get_value()", "0.0"},
    {In::LuaOnly, "kq_audio._stop_dump_()", NOTHING},
};

class AudioTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_audio"; }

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

TEST_P(AudioTest, WithoutThePluginEveryFunctionGivesItsZeroAndNothingIsLogged)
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

// One argument more: Python's parser refuses the call and nothing reaches the plug-in; Lua
// leaves the argument aside and gives what the call gives without it (its creations are left
// out here: they would make sounds).
TEST_P(AudioTest, OneArgumentMoreRaisesInPythonAndIsLeftAsideInLua)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    const size_t calls = fake->calls.size();
    for (const Case& c : WITHOUT_THE_PLUGIN) {
        const std::string call = expected(c.call);
        if (c.in != In::Both)
            continue;
        const bool bare = call.compare(call.size() - 2, 2, "()") == 0;
        const std::string longer = call.substr(0, call.size() - 1) + (bare ? "0)" : ", 0)");
        const std::string shown = outcome(longer);
        if (!lua()) {
            EXPECT_EQ(shown.rfind("TypeError: function takes exactly ", 0), 0u) << longer;
            EXPECT_NE(shown.find(" given)"), std::string::npos) << longer;
        } else if (call.find("sound_create") == std::string::npos) {
            EXPECT_EQ(shown, expected(c.outcome)) << longer;
        }
    }
    if (!lua()) {
        EXPECT_EQ(fake->calls.size(), calls);
    }
}

TEST_P(AudioTest, EveryFunctionHandsThePluginItsArgumentsInTheInterfaceOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    struct Step {
        Outcome call;
        Outcome outcome;
        Outcome plugin_call;  // the plug-in's last call
    };
    // Sound 1 is a file of 2.5 s; each play opens the next channel: 0, 1, 2.
    const Step steps[] = {
        {"kq_audio.sound_create('/music/a.ogg', 1, 1)", Outcome::whole("1"),
         "sound_create(/music/a.ogg, 1, 0)"},
        {"kq_audio.sound_get_duration_ms(1)", Outcome::whole("2500"),
         "sound_get_duration_ms(1, out)"},
        {"kq_audio.sound_play(1)", Outcome::whole("0"), "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", Outcome::whole("1"), "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", Outcome::whole("2"), "sound_play(1, out)"},
        // The channel comes before the value in the script, after it at the plug-in.
        {"kq_audio.sound_set_volume(1, 2, 0.5)", NOTHING, "sound_set_volume(1, 0.5, 2)"},
        {"kq_audio.sound_get_volume(1, 2)", "0.5", "sound_get_volume(1, out, 2)"},
        {"kq_audio.sound_get_volume(1, 1)", "1.0", "sound_get_volume(1, out, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 1)", NOTHING, "sound_set_paused(1, 1, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", Outcome::whole("0"), "sound_is_playing(1, 2)"},
        {"kq_audio.sound_is_playing(1, 1)", Outcome::whole("1"), "sound_is_playing(1, 1)"},
        // Any number but 0 pauses.
        {"kq_audio.sound_set_paused(1, 1, -3)", NOTHING, "sound_set_paused(1, 1, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 0)", NOTHING, "sound_set_paused(1, 0, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", Outcome::whole("1"), "sound_is_playing(1, 2)"},
        {"kq_audio.sound_get_position_ms(1, 2)", Outcome::whole("0"),
         "sound_get_position_ms(1, out, 2)"},
        {"kq_audio.sound_spectrum_read(1, 2)", NOTHING, "sound_spectrum_read(1, 2, null)"},
        {"kq_audio.sound_spectrum_get_num_values(1, 2)", Outcome::whole("128"),
         "sound_spectrum_get_num_values(1, out, 2)"},
        // Value i of the fake's spectrum reads (i + 1) / 128; the index comes third in the
        // script, second at the plug-in.
        {"kq_audio.sound_spectrum_get_value(1, 2, 7)", "0.0625",
         "sound_spectrum_get_value(1, 7, out, 2)"},
        {"kq_audio.sound_spectrum_get_value(1, 2, 200)", "0.0",
         "sound_spectrum_get_value(1, 200, out, 2)"},
        // Channels are 64-bit sizes in Lua and unsigned 32-bit ints in Python: -1 names the
        // largest, which plays nothing.
        {"kq_audio.sound_set_volume(1, -1, 0.25)", NOTHING,
         {"sound_set_volume(1, 0.25, 18446744073709551615)",
          "sound_set_volume(1, 0.25, 4294967295)"}},
        {"kq_audio.sound_get_volume(1, -1)", "0.0",
         {"sound_get_volume(1, out, 18446744073709551615)",
          "sound_get_volume(1, out, 4294967295)"}},
        {"kq_audio.sound_set_loop_state(1, 1)", NOTHING, "sound_set_loop_state(1, 1)"},
        {"kq_audio.update()", NOTHING, "update()"},
        // A relative name is read from the scene's folder.
        {"kq_audio.sound_create('b.wav', 0, 0)", Outcome::whole("2"),
         "sound_create(/scenes/demo/b.wav, 0, 0)"},
        {"kq_audio.sound_kill(2)", NOTHING, "sound_kill(2)"},
        {"kq_audio.sound_get_duration_ms(2)", Outcome::whole("0"),
         "sound_get_duration_ms(2, out)"},
    };
    for (const Step& step : steps) {
        const std::string call = expected(step.call);
        EXPECT_EQ(outcome(call), expected(step.outcome)) << call;
        EXPECT_EQ(last_call(), expected(step.plugin_call)) << call;
    }
}

// Lua reads a missing name as none and asks the plug-in nothing; Python's parser refuses the
// call, and a bad channel or value before the plug-in is reached.
TEST_P(AudioTest, ARefusedCreationOrABadArgumentGivesZeroOrRaisesAndReachesNothingMore)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    fake->missing_files = {"/gone.ogg"};
    const Case cases[] = {
        {In::Both, "kq_audio.sound_create('/gone.ogg', 1, 0)", ZERO},
        {In::LuaOnly, "kq_audio.sound_create(nil, 1, 0)", ZERO},
        {In::Both, "kq_audio.sound_create()",
         {"0.0", "TypeError: function takes exactly 3 arguments (0 given)"}},
        // No such sound: readings keep their zeros.
        {In::Both, "kq_audio.sound_play(9)", ZERO},
        {In::Both, "kq_audio.sound_get_volume(9, 0)", {"0.0", "0.0"}},
        {In::Both, "kq_audio.sound_spectrum_get_num_values(9, 0)", ZERO},
    };
    expect_outcomes(cases);
    // Only the file name the plug-in was asked about; a missing name never reaches it.
    ASSERT_FALSE(fake->calls.empty());
    EXPECT_EQ(fake->calls.front(), "sound_create(/gone.ogg, 0, 0)");
    EXPECT_EQ(fake->calls.size(), 4u);

    if (lua())
        return;
    ASSERT_EQ(outcome("kq_audio.sound_create('/music/a.ogg', 1, 0)"), "1");
    const size_t calls = fake->calls.size();
    // The channel is the second argument: its fault is told before the value's.
    for (const char* call :
         {"kq_audio.sound_set_volume(1, 'two', 'half')", "kq_audio.sound_set_paused(1, 'two', 'x')",
          "kq_audio.sound_spectrum_get_value(1, 'two', 'seven')"}) {
        EXPECT_EQ(outcome(call), "TypeError: 'str' object cannot be interpreted as an integer")
            << call;
    }
    EXPECT_EQ(outcome("kq_audio.sound_set_volume(1, 2, 'half')"),
              "TypeError: must be real number, not str");
    EXPECT_EQ(outcome("kq_audio.sound_set_volume(1, 2)"),
              "TypeError: function takes exactly 3 arguments (2 given)");
    EXPECT_EQ(outcome("kq_audio.sound_create(b'a.wav', 0, 0)").rfind("TypeError", 0), 0u);
    EXPECT_EQ(fake->calls.size(), calls);
}

// The integers are truncated, the last two taken in single precision.
TEST_P(AudioTest, AGeneratedToneTakesItsEightValuesInTheScriptsOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(outcome("kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2.0)"),
              expected(Outcome::whole("1")));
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
    // A generated tone plays paused on channel 0 until the script resumes it.
    EXPECT_EQ(outcome("kq_audio.sound_is_playing(1, 0)"), expected(ZERO));
    EXPECT_EQ(outcome("kq_audio.sound_get_duration_ms(1)"), expected(Outcome::whole("5000")));

    // A new description replaces the sound's.
    ASSERT_EQ(outcome("kq_audio.sound_update_audio_data_params(1, 22050.9, 1, 3, 8.5, 440.7, 3, "
                      "0.25, -1.5)"),
              "");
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

INSTANTIATE_IN_BOTH_LANGUAGES(AudioTest);

}  // namespace audio_test
