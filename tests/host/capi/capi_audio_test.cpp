// The sound functions against the recording audio plug-in, loaded as the host loads the real
// one: file names resolved under the scene directory, tone descriptions copied, every playback
// call reaching the plug-in in the interface's argument order, and nothing written without the
// plug-in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/gpu/audio_data.h"
#include "core/plugin_api/audio.h"
#include "host/capi/capi_audio.h"
#include "host/capi/capi_lookup.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_audio.h"

namespace capi_audio_test {

namespace {

// Runs the sound functions through tables of calls and compares their integer answers, the outputs
// they wrote and the text of the last call the recording plug-in received. The fixture starts with
// no plug-in loaded. A test that wants the recording loads it and keeps the pointer in the
// fixture, which is where the last call is read from. Other tests load a plug-in by name to check
// what happens when the slot is empty, filled without the audio interface, or unloaded.
constexpr int UNTOUCHED = 77;
// 7.5 is exact in binary, so the equality test in untouched() is reliable.
constexpr float UNTOUCHED_FLOAT = 7.5f;

// Outputs set to values no function writes, so a test sees what was written.
struct Outputs {
    int id = UNTOUCHED;
    size_t size = UNTOUCHED;
    // A bool has no spare value to mark it as unwritten; starting at true makes a written false
    // visible.
    bool flag = true;
    float value = UNTOUCHED_FLOAT;
    unsigned ms = UNTOUCHED;

    // True only while all five outputs hold their starting values. The casts give both sides of a
    // comparison the same type, as UNTOUCHED is a signed int.
    bool untouched() const
    {
        return id == UNTOUCHED && size == size_t(UNTOUCHED) && flag &&
               value == UNTOUCHED_FLOAT && ms == unsigned(UNTOUCHED);
    }
};

// One function call under a name for failure messages. run receives the outputs to fill and
// returns the function's own answer; calls without outputs ignore the argument.
struct Call {
    const char* name;
    std::function<int(Outputs&)> run;
};

// Every function, on sound 1 and channel 0, with its outputs given.
const std::vector<Call> EVERY_FUNCTION = {
    {"update", [](Outputs&) { return qoz_audio_update(); }},
    {"sound_create", [](Outputs& o) { return qoz_audio_sound_create("a.wav", 1, 0, &o.id); }},
    {"sound_create_v2",
     [](Outputs& o) {
         // The settings go in the order sample rate, channels, seconds, bits per sample,
         // frequency, generator type, amplitude, generator parameter. The tone test below reads
         // them back field by field.
         return qoz_audio_sound_create_v2(44100, 2, 1, 16, 440, 1, 0.5f, 1.0f, &o.id);
     }},
    {"sound_update_audio_data_params",
     [](Outputs&) {
         // The same eight settings, with the sound's id in front and no output.
         return qoz_audio_sound_update_audio_data_params(1, 44100, 2, 1, 16, 440, 1, 0.5f, 1.0f);
     }},
    {"sound_kill", [](Outputs&) { return qoz_audio_sound_kill(1); }},
    {"sound_play", [](Outputs& o) { return qoz_audio_sound_play(1, &o.size); }},
    {"sound_is_playing", [](Outputs& o) { return qoz_audio_sound_is_playing(1, &o.flag, 0); }},
    {"sound_set_loop_state", [](Outputs&) { return qoz_audio_sound_set_loop_state(1, true); }},
    {"sound_set_volume", [](Outputs&) { return qoz_audio_sound_set_volume(1, 0.5f, 0); }},
    {"sound_get_volume", [](Outputs& o) { return qoz_audio_sound_get_volume(1, &o.value, 0); }},
    {"sound_set_paused", [](Outputs&) { return qoz_audio_sound_set_paused(1, false, 0); }},
    {"sound_get_duration_ms", [](Outputs& o) { return qoz_audio_sound_get_duration_ms(1, &o.ms); }},
    {"sound_get_position_ms",
     [](Outputs& o) { return qoz_audio_sound_get_position_ms(1, &o.ms, 0); }},
    {"sound_spectrum_read", [](Outputs&) { return qoz_audio_sound_spectrum_read(1, 0); }},
    {"sound_spectrum_get_num_values",
     [](Outputs& o) { return qoz_audio_sound_spectrum_get_num_values(1, &o.size, 0); }},
    {"sound_spectrum_get_value",
     [](Outputs& o) { return qoz_audio_sound_spectrum_get_value(1, 0, &o.value, 0); }},
};

class CapiAudio : public capitest::PluginCore {
protected:
    // Loads the recording plug-in and returns it, but does not set the member: the test must store
    // the result in `fake`, or last_call() reports no call. The lambda lets the base class ask the
    // core's slot for the plug-in.
    vyk::RecordingAudio* load_fake()
    {
        // The base class is named because this method hides the base's template of the same name.
        return PluginCore::load_fake<vyk::RecordingAudio>(
            "plugin_slot_fmod_recording", [this] { return core->get_plugin_fmod(); });
    }

    const std::string& last_call() const
    {
        // Static because the function returns a reference, which must outlive the call. The text
        // also covers a null `fake` and an empty list, where back() would be undefined.
        static const std::string none = "(no call)";
        return fake && !fake->calls.empty() ? fake->calls.back() : none;
    }

    // Null until a test stores the loaded plug-in here; the fixture does not delete it.
    vyk::RecordingAudio* fake = nullptr;
};

}  // namespace

TEST_F(CapiAudio, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // Neither an empty slot nor a plug-in there without the audio interface is one to ask.
    for (const char* loaded : {"", "plugin_slot_fmod"}) {
        // The empty name is the round with nothing loaded. In the other round the slot must be
        // seen to be filled, or it would only repeat the first.
        if (*loaded) {
            ASSERT_GT(load(loaded), 0) << loaded;
            ASSERT_NE(core->get_plugin_fmod(), nullptr);
        }
        for (const Call& call : EVERY_FUNCTION) {
            // New outputs for each call, so that a write by one function is not blamed on the
            // next.
            Outputs outputs;
            EXPECT_EQ(call.run(outputs), 0) << call.name << " with '" << loaded << "' loaded";
            EXPECT_TRUE(outputs.untouched()) << call.name << " with '" << loaded << "' loaded";
        }
    }
}

// Follows one plug-in from empty slot to loaded to unloaded. The audio lookup and the core's slot
// must agree at each stage, so a lookup that kept an old pointer would fail after the unload.
TEST_F(CapiAudio, TheLoadedPluginIsTheOneTheCoreSlotHandsOutAndAnUnloadedOneIsGone)
{
    EXPECT_EQ(qoz::capi::audio_plugin(), nullptr);
    const int id = load("plugin_slot_fmod_recording");
    ASSERT_GT(id, 0);
    vyk::Plugin* slot = core->get_plugin_fmod();
    ASSERT_NE(slot, nullptr);
    // The audio interface is converted to the base type before comparing, since a base part may
    // lie at a different address from the whole object.
    EXPECT_EQ(static_cast<vyk::Plugin*>(qoz::capi::audio_plugin()), slot);
    EXPECT_EQ(qoz_audio_update(), 1);

    // From here on the core is asked again; the pointer in `slot` belongs to the plug-in that was
    // just unloaded.
    EXPECT_GE(kernel()->unload_plugin(id), 0);
    EXPECT_EQ(core->get_plugin_fmod(), nullptr);
    EXPECT_EQ(qoz::capi::audio_plugin(), nullptr);
    EXPECT_EQ(qoz_audio_update(), 0);
}

TEST_F(CapiAudio, FileNamesAreAppendedToTheSceneDirectoryUnlessAbsolute)
{
    fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // The missing file is listed by its full path, because that is the name the plug-in receives
    // after the directory has been put in front.
    fake->missing_files = {"/scenes/demo/gone.ogg"};
    // The closing slash matters: the names are joined with no separator added, so "/scenes/demo/"
    // and "music.mp3" make "/scenes/demo/music.mp3".
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));

    // `asked` is the complete recorded call, so each row checks the resolved name and the stream
    // flag together. `answer` is what the function returns.
    struct Case {
        const char* name;
        int absolute, stream;
        const char* asked;
        int answer;
    };
    const Case cases[] = {
        {"music.mp3", 0, 0, "sound_create(/scenes/demo/music.mp3, 0, 0)", 1},
        {"music.mp3", 1, 0, "sound_create(music.mp3, 0, 0)", 1},
        // Any non-zero flag streams; the plug-in takes it as it came.
        {"music.mp3", 0, 5, "sound_create(/scenes/demo/music.mp3, 5, 0)", 1},
        // Plain concatenation: an absolute name without the flag is not looked at.
        {"/abs/a.wav", 0, 0, "sound_create(/scenes/demo//abs/a.wav, 0, 0)", 1},
        {"sub/b.wav", 0, 1, "sound_create(/scenes/demo/sub/b.wav, 1, 0)", 1},
        {"gone.ogg", 0, 0, "sound_create(/scenes/demo/gone.ogg, 0, 0)", 0},
    };
    // The plug-in numbers the sounds it opens from 1. The five rows that succeed get 1 to 5; the
    // missing file gets 0 and uses up no number, as next_id moves on only when the answer is
    // non-zero.
    int next_id = 1;
    for (const Case& c : cases) {
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_audio_sound_create(c.name, c.absolute, c.stream, &id), c.answer) << c.name;
        EXPECT_EQ(last_call(), c.asked);
        // The plug-in's id in every case: 0 for a file it could not open.
        EXPECT_EQ(id, c.answer ? next_id++ : 0) << c.name;
    }
}

// A null name and a null id output are both refused. The id passed along with the null name keeps
// its value, and the empty call list shows that the refusal comes before the plug-in is reached.
TEST_F(CapiAudio, CreatorsRefuseNullArgumentsBeforeAskingThePlugin)
{
    fake = load_fake();
    ASSERT_NE(fake, nullptr);
    int id = UNTOUCHED;
    EXPECT_EQ(qoz_audio_sound_create(nullptr, 0, 0, &id), 0);
    EXPECT_EQ(qoz_audio_sound_create("a.wav", 0, 0, nullptr), 0);
    EXPECT_EQ(qoz_audio_sound_create_v2(44100, 2, 1, 16, 440, 1, 0.5f, 1.0f, nullptr), 0);
    EXPECT_EQ(id, UNTOUCHED);
    EXPECT_TRUE(fake->calls.empty()) << last_call();
}

TEST_F(CapiAudio, ToneParametersAreCopiedIntoTheDescriptionThePluginKeeps)
{
    fake = load_fake();
    ASSERT_NE(fake, nullptr);
    int tone = 0;
    // The six whole numbers all differ, and so do the two fractions, so two settings swapped on
    // the way would show.
    ASSERT_EQ(qoz_audio_sound_create_v2(22050, 1, 3, 8, 440, 2, 0.25f, 1.5f, &tone), 1);
    // The recorded text does not contain the settings, so they have to be read from the
    // description the plug-in keeps.
    EXPECT_EQ(last_call(), "sound_create_v2(out)");
    EXPECT_GT(tone, 0);

    struct Expected {
        int sample_rate, channels, seconds, bits, frequency, generator;
        float amplitude, factor;
    };
    // Reads the description of a sound from the plug-in and compares each field. An ASSERT in a
    // lambda leaves only the lambda, so after a null description the test itself goes on.
    auto expect_tone = [this](int sound, const Expected& e) {
        const vyk::AudioData* data = fake->tone_of(sound);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->sample_rate, e.sample_rate);
        EXPECT_EQ(data->num_channels, e.channels);
        EXPECT_EQ(data->num_seconds, e.seconds);
        EXPECT_EQ(data->bits_per_sample, e.bits);
        EXPECT_EQ(data->frequency, e.frequency);
        EXPECT_EQ(data->generator_type, e.generator);
        EXPECT_FLOAT_EQ(data->amplitude, e.amplitude);
        EXPECT_FLOAT_EQ(data->generator_param, e.factor);
    };
    expect_tone(tone, {22050, 1, 3, 8, 440, 2, 0.25f, 1.5f});

    // New settings reach the sound's own description, in the same argument order.
    EXPECT_EQ(qoz_audio_sound_update_audio_data_params(tone, 48000, 2, 7, 16, 880, 3, 0.75f,
                                                       2.5f), 1);
    // Every setting differs from the one given at creation, so a field the update left out would
    // still show its old value.
    expect_tone(tone, {48000, 2, 7, 16, 880, 3, 0.75f, 2.5f});

    // A sound from a file, or none, has no description to update.
    int file = 0;
    // The absolute flag is 1, so the test needs no scene directory.
    ASSERT_EQ(qoz_audio_sound_create("a.wav", 1, 0, &file), 1);
    for (int sound : {file, 999}) {
        EXPECT_EQ(qoz_audio_sound_update_audio_data_params(sound, 48000, 2, 7, 16, 880, 3, 0.75f,
                                                           2.5f), 0) << sound;
        // Unlike a null argument, an unknown sound is not refused beforehand: the plug-in is asked
        // and its failure becomes the 0. Searching backwards from position 0 matches only at the
        // start, so this checks the function and the sound's id and leaves the remaining arguments
        // open.
        EXPECT_EQ(last_call().rfind("sound_set_audio_data(" + std::to_string(sound) + ", ", 0), 0u) << last_call();
    }
    // The two failed updates must not have changed the tone that does exist.
    expect_tone(tone, {48000, 2, 7, 16, 880, 3, 0.75f, 2.5f});
}

TEST_F(CapiAudio, PlaybackReachesThePluginInTheInterfacesArgumentOrder)
{
    fake = load_fake();
    ASSERT_NE(fake, nullptr);
    int sound = 0;
    ASSERT_EQ(qoz_audio_sound_create("a.wav", 1, 0, &sound), 1);
    // The steps below use sound 1 as a literal, so the test stops here if the plug-in gave another
    // id.
    ASSERT_EQ(sound, 1);

    // Shared by all the steps: a value stays until a later step writes it again.
    Outputs out;
    // One call with the answer it must give, the text the plug-in must record and a check of the
    // output. The check runs after the call and sees `out` by reference.
    struct Step {
        const char* what;
        std::function<int()> run;
        int answer;
        const char* asked;
        std::function<bool()> written;
    };
    // For steps that have no output to check.
    const auto nothing = [] { return true; };
    // The order matters, as each step builds on the ones before. The first two plays open channels
    // 0 and 1; setting channel 1 to 0.25 leaves channel 0 at 1.0, and pausing channel 1 leaves
    // channel 0 playing. The spectrum has 128 values, so index 5 is answered with 6/128 and index
    // 128 is refused. Killing the sound comes last, because playing it afterwards answers 0.
    const Step steps[] = {
        {"first play", [&] { return qoz_audio_sound_play(1, &out.size); }, 1,
         "sound_play(1, out)", [&] { return out.size == 0; }},
        {"second play", [&] { return qoz_audio_sound_play(1, &out.size); }, 1,
         "sound_play(1, out)", [&] { return out.size == 1; }},
        {"play without index", [] { return qoz_audio_sound_play(1, nullptr); }, 1,
         "sound_play(1, null)", nothing},
        {"play of no sound", [] { return qoz_audio_sound_play(9, nullptr); }, 0,
         "sound_play(9, null)", nothing},
        // The script gives volume then channel; the plug-in takes them in the same order.
        {"set volume", [] { return qoz_audio_sound_set_volume(1, 0.25f, 1); }, 1,
         "sound_set_volume(1, 0.25, 1)", nothing},
        {"get volume", [&] { return qoz_audio_sound_get_volume(1, &out.value, 1); }, 1,
         "sound_get_volume(1, out, 1)", [&] { return out.value == 0.25f; }},
        {"other channel keeps its volume",
         [&] { return qoz_audio_sound_get_volume(1, &out.value, 0); }, 1,
         "sound_get_volume(1, out, 0)", [&] { return out.value == 1.0f; }},
        {"volume of no channel", [] { return qoz_audio_sound_set_volume(1, 0.5f, 7); }, 0,
         "sound_set_volume(1, 0.5, 7)", nothing},
        {"pause", [] { return qoz_audio_sound_set_paused(1, true, 1); }, 1,
         "sound_set_paused(1, 1, 1)", nothing},
        {"paused channel", [&] { return qoz_audio_sound_is_playing(1, &out.flag, 1); }, 1,
         "sound_is_playing(1, 1)", [&] { return !out.flag; }},
        {"playing channel", [&] { return qoz_audio_sound_is_playing(1, &out.flag, 0); }, 1,
         "sound_is_playing(1, 0)", [&] { return out.flag; }},
        // Answered 1: the out-value tells.
        {"no such channel", [&] { return qoz_audio_sound_is_playing(1, &out.flag, 9); }, 1,
         "sound_is_playing(1, 9)", [&] { return !out.flag; }},
        {"loop", [] { return qoz_audio_sound_set_loop_state(1, true); }, 1,
         "sound_set_loop_state(1, 1)", nothing},
        {"duration", [&] { return qoz_audio_sound_get_duration_ms(1, &out.ms); }, 1,
         "sound_get_duration_ms(1, out)", [&] { return out.ms == 2500; }},
        {"position", [&] { return qoz_audio_sound_get_position_ms(1, &out.ms, 1); }, 1,
         "sound_get_position_ms(1, out, 1)", [&] { return out.ms == 0; }},
        // No analysis window named: the plug-in's default.
        {"spectrum read", [] { return qoz_audio_sound_spectrum_read(1, 1); }, 1,
         "sound_spectrum_read(1, 1, null)", nothing},
        {"spectrum size", [&] { return qoz_audio_sound_spectrum_get_num_values(1, &out.size, 1); },
         1, "sound_spectrum_get_num_values(1, out, 1)", [&] { return out.size == 128; }},
        {"spectrum value",
         [&] { return qoz_audio_sound_spectrum_get_value(1, 5, &out.value, 1); }, 1,
         "sound_spectrum_get_value(1, 5, out, 1)", [&] { return out.value == 6.0f / 128.0f; }},
        {"value past the spectrum",
         [&] { return qoz_audio_sound_spectrum_get_value(1, 128, &out.value, 1); }, 0,
         "sound_spectrum_get_value(1, 128, out, 1)", nothing},
        {"update", [] { return qoz_audio_update(); }, 1, "update()", nothing},
        // 1 whatever the plug-in reports.
        {"kill of no sound", [] { return qoz_audio_sound_kill(42); }, 1, "sound_kill(42)",
         nothing},
        {"kill", [] { return qoz_audio_sound_kill(1); }, 1, "sound_kill(1)", nothing},
        {"play after kill", [] { return qoz_audio_sound_play(1, nullptr); }, 0,
         "sound_play(1, null)", nothing},
    };
    for (const Step& step : steps) {
        // The call has to run first: the two checks after it read what it left in the recording
        // and in `out`.
        EXPECT_EQ(step.run(), step.answer) << step.what;
        EXPECT_EQ(last_call(), step.asked) << step.what;
        EXPECT_TRUE(step.written()) << step.what;
    }
}

// Covers the functions whose output is required. sound_play is not among them, as it accepts a
// null index and still plays.
TEST_F(CapiAudio, NullOutPointersAnswerZeroWithoutAskingThePlugin)
{
    fake = load_fake();
    ASSERT_NE(fake, nullptr);
    int sound = 0;
    size_t channel = 0;
    ASSERT_EQ(qoz_audio_sound_create("a.wav", 1, 0, &sound), 1);
    // The sound exists and has been played, so the zeros below come from the null pointers and not
    // from an unknown sound.
    ASSERT_EQ(qoz_audio_sound_play(sound, &channel), 1);
    // Taken after the two calls that set up the sound; an equal count at the end shows that none
    // of the null calls reached the plug-in.
    const size_t asked = fake->calls.size();

    // The lambdas copy the sound's id and ignore the outputs they are given, since each passes a
    // null pointer in their place.
    const Call cases[] = {
        {"is_playing", [=](Outputs&) { return qoz_audio_sound_is_playing(sound, nullptr, 0); }},
        {"get_volume", [=](Outputs&) { return qoz_audio_sound_get_volume(sound, nullptr, 0); }},
        {"get_duration_ms",
         [=](Outputs&) { return qoz_audio_sound_get_duration_ms(sound, nullptr); }},
        {"get_position_ms",
         [=](Outputs&) { return qoz_audio_sound_get_position_ms(sound, nullptr, 0); }},
        {"spectrum_get_num_values",
         [=](Outputs&) { return qoz_audio_sound_spectrum_get_num_values(sound, nullptr, 0); }},
        {"spectrum_get_value",
         [=](Outputs&) { return qoz_audio_sound_spectrum_get_value(sound, 0, nullptr, 0); }},
    };
    for (const Call& c : cases) {
        Outputs unused;
        EXPECT_EQ(c.run(unused), 0) << c.name;
    }
    EXPECT_EQ(fake->calls.size(), asked) << last_call();
}

}  // namespace capi_audio_test
