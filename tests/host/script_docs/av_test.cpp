// kq_av in both languages over a started core, without the video plug-in and with the
// recording video plug-in in the core's slot: what each function gives a script, what it hands
// the plug-in (the two stream questions of get_streams_index among them), the texture that
// video_init_texture files in the current window, and the audio plug-in handed over at an
// opening. Lua leaves aside the arguments Python's parser refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/plugins/python27/python_test_fixture.h"
#include "tests/support/recording_audio.h"
#include "tests/support/recording_video.h"

namespace av_test {

using script_languages::In;
using script_languages::NOTHING;
using script_languages::Outcome;
using script_languages::ZERO;

// A function called with typical arguments; Lua also calls it without any.
struct Row {
    const char* function;
    const char* arguments;
    Outcome outcome;
};

std::string call_of(const Row& row, const std::string& arguments)
{
    return std::string("kq_av.") + row.function + "(" + arguments + ")";
}

// Without the plug-in every call fails and writes nothing: ids, counts and times 0, codec
// names empty, the other functions nothing. The stream indexes start at -1 in Lua and at 0 in
// Python.
const std::vector<Row> WITHOUT_THE_PLUGIN = {
    {"decoder_open", "'/videos/clip.mp4', 1", ZERO},
    {"decoder_close", "1", NOTHING},
    {"video_init_texture", "1, 2", ZERO},
    {"video_update_texture", "1, 1", NOTHING},
    {"start_audio_video_processing", "1, 1, 1", NOTHING},
    {"stop_audio_video_processing", "1", NOTHING},
    {"process_frame", "1, 1, 1", NOTHING},
    {"get_streams_index", "1", {"-1.0, -1.0", "0, 0"}},
    {"set_volume", "1, 0.5", NOTHING},
    {"pause", "1, 1", NOTHING},
    {"reset_streams", "1", NOTHING},
    {"get_elapsed_time", "1", "0.0"},
    {"get_duration", "1", ZERO},
    {"video_get_resolution", "1", {"0.0, 0.0", "0, 0"}},
    {"get_num_frames", "1", {"0.0, 0.0", "0, 0"}},
    {"get_codec_name", "1", ", "},
};

class AvTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_av"; }

    vyk::RecordingVideo* load_video_fake()
    {
        return load_fake<vyk::RecordingVideo>("plugin_slot_ffmpeg_recording",
                                              [this] { return core->get_plugin_video(); });
    }

    static unsigned long texture_nodes()
    {
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_TEXTURE, &count);
        return count;
    }

    void expect_without_the_plugin()
    {
        for (const Row& row : WITHOUT_THE_PLUGIN) {
            const std::string call = call_of(row, row.arguments);
            EXPECT_EQ(outcome(call), expected(row.outcome)) << call;
            if (lua()) {
                EXPECT_EQ(outcome(call_of(row, "")), expected(row.outcome)) << call_of(row, "");
            }
        }
    }

    // The plug-in's calls, joined by "; ".
    std::string take_calls()
    {
        std::string joined;
        for (const std::string& call : fake->take_calls())
            joined += (joined.empty() ? "" : "; ") + call;
        return joined;
    }

    struct Step {
        In in;
        Outcome call;
        Outcome outcome;
        Outcome calls;  // the plug-in's, joined by "; "
    };
    void expect_steps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            if (!runs_here(step.in))
                continue;
            const std::string call = expected(step.call);
            EXPECT_EQ(outcome(call), expected(step.outcome)) << call;
            EXPECT_EQ(take_calls(), expected(step.calls)) << call;
        }
    }

    vyk::RecordingVideo* fake = nullptr;
};

TEST_P(AvTest, WithoutThePluginEveryFunctionGivesItsStartingValuesAndNothingIsMadeOrLogged)
{
    const unsigned long textures = texture_nodes();
    LogCapture log;
    log.clear();
    expect_without_the_plugin();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
    // A plug-in in the slot without the video interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_ffmpeg"), 0);
    log.clear();
    expect_without_the_plugin();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
}

// Python's parser refuses the call and nothing reaches the plug-in; Lua leaves the argument
// aside and makes the calls it makes without it.
TEST_P(AvTest, OneArgumentMoreRaisesInPythonAndIsLeftAsideInLua)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    take_calls();
    for (const Row& row : WITHOUT_THE_PLUGIN) {
        const std::string call = call_of(row, row.arguments);
        const std::string longer = call_of(row, std::string(row.arguments) + ", 0");
        const std::string shown = outcome(longer);
        const std::string calls = take_calls();
        if (lua()) {
            outcome(call);
            EXPECT_EQ(calls, take_calls()) << longer;
            continue;
        }
        EXPECT_EQ(shown.rfind("TypeError: function takes exactly ", 0), 0u) << longer;
        EXPECT_NE(shown.find(" given)"), std::string::npos) << longer;
        EXPECT_EQ(calls, "") << longer;
    }
}

TEST_P(AvTest, FunctionsHandThePluginTheDecoderAndTheirSwitchesAndGiveItsAnswers)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    take_calls();
    expect_steps({
        // The file name is handed on as given, not joined to the scene directory; any loop
        // flag but 0 loops.
        {In::Both, "kq_av.decoder_open('clip.mp4', 1)", Outcome::whole("7"),
         "decoder_open(clip.mp4, 1)"},
        {In::Both, "kq_av.decoder_open('clip.mp4', -2)", Outcome::whole("7"),
         "decoder_open(clip.mp4, 1)"},
        {In::Both, "kq_av.decoder_open('clip.mp4', 0)", Outcome::whole("7"),
         "decoder_open(clip.mp4, 0)"},
        {In::Both, "kq_av.get_codec_name(7)", "h264, aac",
         "get_video_codec_name(7); get_audio_codec_name(7)"},
        {In::Both, "kq_av.get_duration(7)", Outcome::whole("42"), "get_duration(7)"},
        {In::Both, "kq_av.get_elapsed_time(7)", "2.5", "get_elapsed_time(7)"},
        {In::Both, "kq_av.get_num_frames(7)", {"1000.0, 2000.0", "1000, 2000"},
         "get_num_video_frames(7); get_num_audio_frames(7)"},
        // Video first, then audio.
        {In::Both, "kq_av.get_streams_index(7)", {"0.0, 1.0", "0, 1"},
         "video_stream_get_index(7); audio_stream_get_index(7)"},
        {In::Both, "kq_av.pause(7, 1)", NOTHING, "pause(7, 1)"},
        {In::Both, "kq_av.pause(7, 0)", NOTHING, "pause(7, 0)"},
        {In::Both, "kq_av.process_frame(7, 1, 0)", NOTHING,
         "set_process_states(7, 1, 0); process_frame(7)"},
        {In::Both, "kq_av.reset_streams(7)", NOTHING, "reset_streams(7)"},
        {In::Both, "kq_av.set_volume(7, 0.25)", NOTHING, "audio_set_volume(7, 0.25)"},
        {In::Both, "kq_av.start_audio_video_processing(7, 0, 1)", NOTHING,
         "start_processing_thread(7, 0, 1)"},
        {In::Both, "kq_av.stop_audio_video_processing(7)", NOTHING, "stop_processing_thread(7)"},
        {In::Both, "kq_av.video_get_resolution(7)", {"640.0, 360.0", "640, 360"},
         "video_get_resolution(7)"},
        {In::Both, "kq_av.decoder_close(7)", NOTHING, "decoder_close(7)"},
        // Ids are truncated toward zero to 32-bit integers.
        {In::Both, "kq_av.get_duration(7.9)", Outcome::whole("42"), "get_duration(7)"},
        {In::Both, "kq_av.get_duration(-2.5)", Outcome::whole("42"), "get_duration(-2)"},
        // Lua reads a number held in a text and leaves an argument more aside; Python's
        // parser refuses them, and a bad argument reaches nothing.
        {In::Both, "kq_av.get_streams_index('7')",
         {"0.0, 1.0", "TypeError: 'str' object cannot be interpreted as an integer"},
         {"video_stream_get_index(7); audio_stream_get_index(7)", ""}},
        {In::Both, "kq_av.get_streams_index(7, 0)",
         {"0.0, 1.0", "TypeError: function takes exactly 1 argument (2 given)"},
         {"video_stream_get_index(7); audio_stream_get_index(7)", ""}},
        {In::PythonOnly, "kq_av.decoder_open(b'clip.mp4', 1)",
         "TypeError: argument 1 must be str, not bytes", ""},
    });
}

// -1 is a file without that stream: each question is asked whatever the other found.
TEST_P(AvTest, GetStreamsIndexAsksForTheAudioStreamWhenTheVideoStreamIsMissing)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    take_calls();
    struct Case {
        int video, audio;
        Outcome outcome;
    };
    for (const Case& c : {Case{-1, 1, {"-1.0, 1.0", "-1, 1"}}, Case{0, -1, {"0.0, -1.0", "0, -1"}},
                          Case{-1, -1, {"-1.0, -1.0", "-1, -1"}}}) {
        fake->video_stream_index = c.video;
        fake->audio_stream_index = c.audio;
        EXPECT_EQ(outcome("kq_av.get_streams_index(3)"), expected(c.outcome));
        EXPECT_EQ(take_calls(), "video_stream_get_index(3); audio_stream_get_index(3)");
    }
}

TEST_P(AvTest, ReadingsOfADecoderThePluginDoesNotKnowGiveZerosAndEmptyNames)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    // What a plug-in answers for a decoder it does not know.
    fake->answer = false;
    fake->decoder = 0;
    fake->video_stream_index = 0;
    fake->audio_stream_index = 0;
    fake->duration = 0;
    fake->elapsed_time = 0.0f;
    fake->num_video_frames = 0;
    fake->num_audio_frames = 0;
    fake->video_codec_name = nullptr;
    fake->audio_codec_name = nullptr;
    const Outcome two_zeros = {"0.0, 0.0", "0, 0"};
    const std::pair<const char*, Outcome> readings[] = {
        {"kq_av.decoder_open('/videos/missing.mp4', 0)", ZERO},
        {"kq_av.get_streams_index(3)", two_zeros},
        {"kq_av.get_codec_name(3)", ", "},
        {"kq_av.get_duration(3)", ZERO},
        {"kq_av.get_elapsed_time(3)", "0.0"},
        {"kq_av.get_num_frames(3)", two_zeros},
        {"kq_av.video_get_resolution(3)", two_zeros},
    };
    for (const auto& [call, wanted] : readings)
        EXPECT_EQ(outcome(call), expected(wanted)) << call;
    // A codec name longer than the function's buffer comes back cut at 127 characters.
    const std::string long_name(300, 'c');
    fake->video_codec_name = long_name.c_str();
    fake->audio_codec_name = "opus";
    EXPECT_EQ(outcome("kq_av.get_codec_name(3)"), std::string(127, 'c') + ", opus");
}

TEST_P(AvTest, VideoInitTextureFilesATextureForTheDecoderWhateverThePluginAnswers)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    const unsigned long textures = texture_nodes();
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        fake->answer = answer;
        fake->calls.clear();
        ASSERT_TRUE(run("texture = kq_av.video_init_texture(5, 2)"));
        EXPECT_GT(whole_number("texture"), 0);
        ASSERT_EQ(fake->calls_of("video_init_texture").size(), 1u);
        const vyk::VideoCall init = fake->calls_of("video_init_texture")[0];
        EXPECT_EQ(init.numbers, (std::vector<double>{5, 2}));
        EXPECT_NE(init.texture, nullptr);

        // The id names that texture in the current window.
        fake->calls.clear();
        ASSERT_TRUE(run("kq_av.video_update_texture(5, texture)"));
        ASSERT_EQ(fake->calls_of("video_update_texture").size(), 1u);
        EXPECT_EQ(fake->calls_of("video_update_texture")[0].texture, init.texture);
        EXPECT_EQ(fake->calls_of("video_update_texture")[0].numbers, (std::vector<double>{5}));
    }
    EXPECT_EQ(texture_nodes(), textures + 2);
    // Any pixel format other than 2 is handed on for the plug-in to read as RGB.
    fake->calls.clear();
    ASSERT_TRUE(run("kq_av.video_init_texture(5, 7)"));
    ASSERT_EQ(fake->calls_of("video_init_texture").size(), 1u);
    EXPECT_EQ(fake->calls_of("video_init_texture")[0].numbers, (std::vector<double>{5, 7}));

    // A texture id that names no texture reaches the plug-in not at all.
    fake->calls.clear();
    ASSERT_TRUE(run("kq_av.video_update_texture(5, 99999)"));
    EXPECT_EQ(fake->count("video_update_texture"), 0u);
}

TEST_P(AvTest, DecoderOpenHandsTheLoadedAudioPluginToTheVideoPluginFirst)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    auto* audio = load_fake<vyk::RecordingAudio>("plugin_slot_fmod_recording",
                                                 [this] { return core->get_plugin_fmod(); });
    ASSERT_NE(audio, nullptr);
    fake->take_calls();
    EXPECT_EQ(outcome("kq_av.decoder_open('clip.mp4', 0)"), expected(Outcome::whole("7")));
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].operation, "set_audio_plugin");
    EXPECT_EQ(fake->calls[0].audio, static_cast<const void*>(static_cast<vyk::Audio*>(audio)));
    EXPECT_EQ(fake->calls[1].operation, "decoder_open");
}

TEST_P(AvTest, RepeatedCallsOfTheTwoValueAndTextFunctionsKeepNothingInPython)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (kq_av.get_streams_index, 7),\n"
        "    (kq_av.get_streams_index, 'x'),\n"
        "    (kq_av.get_streams_index, 7, 8),\n"
        "    (kq_av.get_codec_name, 7),\n"
        "    (kq_av.get_num_frames, 7),\n")));
    EXPECT_LE(whole_number("abs(block_growth)"), 8);
    EXPECT_EQ(outcome("none_growth"), "0");
}

INSTANTIATE_IN_BOTH_LANGUAGES(AvTest);

}  // namespace av_test
