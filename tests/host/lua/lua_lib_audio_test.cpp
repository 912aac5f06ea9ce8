// The audio library in a script state, with and without the recording audio plug-in in the
// core's slot: what each row pushes, and in which order the per-channel rows hand the sound,
// the channel and the value to the plug-in.
#include "host/lua/lua_lib_audio.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "core/gpu/audio_data.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_audio.h"

namespace lua_lib_audio_test {

namespace {

using luatest::PushCase;

class LuaLibAudio : public luatest::LuaPluginLibTest {
protected:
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

// Without the plug-in: creators and readings push 0, setters push nothing.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_audio.sound_create()", {"#0"}},
    {"kq_audio.sound_create('music.ogg', 0, 1)", {"#0"}},
    {"kq_audio.sound_get_duration_ms()", {"#0"}},
    {"kq_audio.sound_get_duration_ms(1)", {"#0"}},
    {"kq_audio.sound_get_position_ms()", {"#0"}},
    {"kq_audio.sound_get_position_ms(1, 0)", {"#0"}},
    {"kq_audio.sound_get_volume()", {"#0"}},
    {"kq_audio.sound_get_volume(1, 0)", {"#0"}},
    {"kq_audio.sound_is_playing()", {"#0"}},
    {"kq_audio.sound_is_playing(1, 0)", {"#0"}},
    {"kq_audio.sound_kill()", {}},
    {"kq_audio.sound_kill(1)", {}},
    {"kq_audio.sound_play()", {"#0"}},
    {"kq_audio.sound_play(1)", {"#0"}},
    {"kq_audio.sound_set_loop_state()", {}},
    {"kq_audio.sound_set_loop_state(1, 1)", {}},
    {"kq_audio.sound_set_paused()", {}},
    {"kq_audio.sound_set_paused(1, 0, 1)", {}},
    {"kq_audio.sound_set_volume()", {}},
    {"kq_audio.sound_set_volume(1, 0, 0.5)", {}},
    {"kq_audio.sound_spectrum_get_num_values()", {"#0"}},
    {"kq_audio.sound_spectrum_get_num_values(1, 0)", {"#0"}},
    {"kq_audio.sound_spectrum_get_value()", {"#0"}},
    {"kq_audio.sound_spectrum_get_value(1, 0, 7)", {"#0"}},
    {"kq_audio.sound_spectrum_read()", {}},
    {"kq_audio.sound_spectrum_read(1, 0)", {}},
    {"kq_audio.update()", {}},
    {"kq_audio._stop_dump_()", {}},
    {"kq_audio.sound_create_v2()", {"#0"}},
    {"kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2)", {"#0"}},
    {"kq_audio.sound_update_audio_data_params()", {}},
    {"kq_audio.sound_update_audio_data_params(1, 44100, 2, 5, 16, 500, 1, 0.6, 2)", {}},
};

}  // namespace

TEST_F(LuaLibAudio, WithoutThePluginCreatorsAndReadingsPushZeroAndNothingIsLogged)
{
    LogCapture log;
    log.clear();
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A plug-in in the slot without the audio interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_fmod"), 0);
    log.clear();
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibAudio, EveryRowHandsThePluginItsArgumentsInTheInterfaceOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    struct Case {
        std::string code;
        luatest::Pushes pushed;
        std::string call;  // the plug-in's last call
    };
    // Sound 1 is a file of 2.5 s; each play opens the next channel: 0, 1, 2.
    const Case cases[] = {
        {"kq_audio.sound_create('/music/a.ogg', 1, 1)", {"#1"}, "sound_create(/music/a.ogg, 1, 0)"},
        {"kq_audio.sound_get_duration_ms(1)", {"#2500"}, "sound_get_duration_ms(1, out)"},
        {"kq_audio.sound_play(1)", {"#0"}, "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", {"#1"}, "sound_play(1, out)"},
        {"kq_audio.sound_play(1)", {"#2"}, "sound_play(1, out)"},
        // The channel comes before the value in Lua, after it at the plug-in.
        {"kq_audio.sound_set_volume(1, 2, 0.5)", {}, "sound_set_volume(1, 0.5, 2)"},
        {"kq_audio.sound_get_volume(1, 2)", {"#0.5"}, "sound_get_volume(1, out, 2)"},
        {"kq_audio.sound_get_volume(1, 1)", {"#1"}, "sound_get_volume(1, out, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 1)", {}, "sound_set_paused(1, 1, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", {"#0"}, "sound_is_playing(1, 2)"},
        {"kq_audio.sound_is_playing(1, 1)", {"#1"}, "sound_is_playing(1, 1)"},
        {"kq_audio.sound_set_paused(1, 2, 0)", {}, "sound_set_paused(1, 0, 2)"},
        {"kq_audio.sound_is_playing(1, 2)", {"#1"}, "sound_is_playing(1, 2)"},
        {"kq_audio.sound_get_position_ms(1, 2)", {"#0"}, "sound_get_position_ms(1, out, 2)"},
        {"kq_audio.sound_spectrum_read(1, 2)", {}, "sound_spectrum_read(1, 2, null)"},
        {"kq_audio.sound_spectrum_get_num_values(1, 2)",
         {"#128"},
         "sound_spectrum_get_num_values(1, out, 2)"},
        // Value i of the fake's spectrum reads (i + 1) / 128.
        {"kq_audio.sound_spectrum_get_value(1, 2, 7)",
         {"#0.0625"},
         "sound_spectrum_get_value(1, 7, out, 2)"},
        {"kq_audio.sound_spectrum_get_value(1, 2, 200)",
         {"#0"},
         "sound_spectrum_get_value(1, 200, out, 2)"},
        // Channels are 64-bit sizes: -1 asks for the largest, which names no channel.
        {"kq_audio.sound_set_volume(1, -1, 0.25)",
         {},
         "sound_set_volume(1, 0.25, 18446744073709551615)"},
        {"kq_audio.sound_get_volume(1, -1)", {"#0"}, "sound_get_volume(1, out, 18446744073709551615)"},
        {"kq_audio.sound_set_loop_state(1, 1)", {}, "sound_set_loop_state(1, 1)"},
        {"kq_audio.update()", {}, "update()"},
        // Relative names are appended to the scene directory.
        {"kq_audio.sound_create('b.wav', 0, 0)", {"#2"}, "sound_create(/scenes/demo/b.wav, 0, 0)"},
        {"kq_audio.sound_kill(2)", {}, "sound_kill(2)"},
        {"kq_audio.sound_get_duration_ms(2)", {"#0"}, "sound_get_duration_ms(2, out)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        EXPECT_EQ(last_call(), c.call) << c.code;
    }
    EXPECT_TRUE(lua_runs(state, "assert(math.type(kq_audio.sound_play(1)) == 'float')"));
}

TEST_F(LuaLibAudio, ACreationThePluginRefusesOrANameMissingPushesZero)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    fake->missing_files = {"/gone.ogg"};
    expect_pushes({
        {"kq_audio.sound_create('/gone.ogg', 1, 0)", {"#0"}},
        {"kq_audio.sound_create(nil, 1, 0)", {"#0"}},
        {"kq_audio.sound_create()", {"#0"}},
        // No such sound: readings keep their zeros.
        {"kq_audio.sound_play(9)", {"#0"}},
        {"kq_audio.sound_get_volume(9, 0)", {"#0"}},
        {"kq_audio.sound_spectrum_get_num_values(9, 0)", {"#0"}},
    });
    // Only the file name the plug-in was asked about; a missing name never reaches it.
    EXPECT_EQ(fake->calls.front(), "sound_create(/gone.ogg, 0, 0)");
    EXPECT_EQ(fake->calls.size(), 4u);
}

TEST_F(LuaLibAudio, GeneratedTonesHandTheirEightNumbersOnInLuaOrder)
{
    fake = load_audio_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(pushes_of("kq_audio.sound_create_v2(44100, 2, 5, 16, 500, 1, 0.6, 2)"),
              luatest::Pushes{"#1"});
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
    expect_pushes({{"kq_audio.sound_is_playing(1, 0)", {"#0"}},
                   {"kq_audio.sound_get_duration_ms(1)", {"#5000"}}});

    // The integers are truncated, the last two rounded to single precision.
    EXPECT_TRUE(lua_runs(state, "kq_audio.sound_update_audio_data_params(1, 22050.9, 1, 3, 8.5, "
                                "440.7, 3, 0.25, -1.5)"));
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

}  // namespace lua_lib_audio_test
