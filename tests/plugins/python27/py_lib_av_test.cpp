// The audio-video module over the decoders of the script API: what each method gives a script
// without the video plug-in, and, with the recording video plug-in in the core's slot, what it
// hands the plug-in on the current window, the two stream questions of get_streams_index among
// them, and the audio plug-in handed over at an opening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_audio.h"
#include "tests/support/recording_video.h"

namespace py_lib_av_test {

using py_outcome::outcome_of;

using py_outcome::OutcomeCase;

// Each test starts from the base fixture's core with kq_av imported. A test that needs the video
// plug-in loads the recording one through load_video_fake, keeps it in `fake`, drops what the load
// recorded and then compares two things: what a Python expression gives and which calls the
// plug-in noted. Tests that leave `fake` null run against a slot without a video plug-in.
class PyLibAVTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function. The wrapper ends this
        // SetUp too, so the import does not run on a core that was not made.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_av"));
    }

    vyk::RecordingVideo* load_video_fake()
    {
        // The slot is passed as a lambda and not as a value, so it is read when load_fake calls
        // it. Callers check the result for null before they use it.
        return load_fake<vyk::RecordingVideo>("plugin_slot_ffmpeg_recording",
                                              [this] { return core->get_plugin_video(); });
    }

    static unsigned long texture_nodes()
    {
        // The count starts at 0 and the status of the lookup is ignored, so a lookup that writes
        // nothing reads as no textures. Tests compare a count before with a count after, so
        // textures already in the scene do not matter.
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_TEXTURE, &count);
        return count;
    }


    // Set by each test that loads the plug-in; the fixture does not delete it.
    vyk::RecordingVideo* fake = nullptr;
};

// Without the plug-in every call of the script API fails and writes nothing: ids, counts and
// stream indices 0, the elapsed time 0.0, codec names empty, the other methods None.
const std::vector<OutcomeCase> WITHOUT_THE_PLUGIN = {
    {"kq_av.decoder_open('v.mkv', 1)", "0"},
    {"kq_av.decoder_close(1)", "None"},
    {"kq_av.video_init_texture(1, 2)", "0"},
    {"kq_av.video_update_texture(1, 1)", "None"},
    {"kq_av.start_audio_video_processing(1, 1, 1)", "None"},
    {"kq_av.stop_audio_video_processing(1)", "None"},
    {"kq_av.process_frame(1, 1, 1)", "None"},
    {"kq_av.get_streams_index(1)", "(0, 0)"},
    {"kq_av.set_volume(1, 0.5)", "None"},
    {"kq_av.pause(1, 1)", "None"},
    {"kq_av.reset_streams(1)", "None"},
    {"kq_av.get_elapsed_time(1)", "0.0"},
    {"kq_av.get_duration(1)", "0"},
    {"kq_av.video_get_resolution(1)", "(0, 0)"},
    {"kq_av.get_num_frames(1)", "(0, 0)"},
    {"kq_av.get_codec_name(1)", "('', '')"},
};

// Runs the same table twice, first with no plug-in in the slot and then with one that lacks the
// video interface. Both must look the same to a script. The texture count is compared because
// video_init_texture adds a node when it works, so a failed call must not leave one behind.
TEST_F(PyLibAVTest, WithoutThePluginEveryMethodGivesItsZerosAndNothingIsMadeOrLogged)
{
    const unsigned long textures = texture_nodes();
    LogCapture log;
    log.clear();
    expect_outcomes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
    // A plug-in in the slot without the video interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_ffmpeg"), 0);
    // Loading the plug-in may log lines of its own. They are dropped here so that only lines
    // logged by the calls are compared.
    log.clear();
    expect_outcomes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
}

// The table serves here as the list of methods with valid arguments, to which one more is added. A
// method added to the table is covered by this test as well.
TEST_F(PyLibAVTest, EveryMethodCalledWithOneArgumentMoreRaisesAndReachesNothing)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    // Taken after the load, which may record calls itself, so the check is that the number stays
    // the same and not that it is 0.
    const size_t calls = fake->calls.size();
    expect_one_more_argument_raises(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(fake->calls.size(), calls);
}

TEST_F(PyLibAVTest, MethodsHandThePluginTheDecoderAndTheirSwitchesAndGiveItsAnswers)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    // take_calls gives the recorded calls and empties the list. This first one drops what the load
    // left, so the first row is compared with its own call alone.
    fake->take_calls();
    struct Case {
        std::string expression;
        std::string outcome;
        // Calls as text, compared in order: process_frame(7, 1, 0) must record set_process_states
        // before process_frame. An empty list means the plug-in was not reached.
        std::vector<std::string> calls;
    };
    // The fake answers from preset values and not from the decoder id, so rows do not depend on
    // each other: get_duration still gives 42 after decoder_close(7). In the -2.5 row the recorded
    // id tells truncation, -2, from rounding down, -3.
    const Case cases[] = {
        // The file name is handed on as given; any non-zero loop flag loops.
        {"kq_av.decoder_open('clip.mp4', 1)", "7", {"decoder_open(clip.mp4, 1)"}},
        {"kq_av.decoder_open('clip.mp4', -2)", "7", {"decoder_open(clip.mp4, 1)"}},
        {"kq_av.decoder_open('clip.mp4', 0)", "7", {"decoder_open(clip.mp4, 0)"}},
        {"kq_av.get_codec_name(7)", "('h264', 'aac')",
         {"get_video_codec_name(7)", "get_audio_codec_name(7)"}},
        {"kq_av.get_duration(7)", "42", {"get_duration(7)"}},
        {"kq_av.get_elapsed_time(7)", "2.5", {"get_elapsed_time(7)"}},
        {"kq_av.get_num_frames(7)", "(1000, 2000)",
         {"get_num_video_frames(7)", "get_num_audio_frames(7)"}},
        // Video first, then audio.
        {"kq_av.get_streams_index(7)", "(0, 1)",
         {"video_stream_get_index(7)", "audio_stream_get_index(7)"}},
        {"kq_av.pause(7, 1)", "None", {"pause(7, 1)"}},
        {"kq_av.pause(7, 0)", "None", {"pause(7, 0)"}},
        {"kq_av.process_frame(7, 1, 0)", "None",
         {"set_process_states(7, 1, 0)", "process_frame(7)"}},
        {"kq_av.reset_streams(7)", "None", {"reset_streams(7)"}},
        {"kq_av.set_volume(7, 0.25)", "None", {"audio_set_volume(7, 0.25)"}},
        {"kq_av.start_audio_video_processing(7, 0, 1)", "None",
         {"start_processing_thread(7, 0, 1)"}},
        {"kq_av.stop_audio_video_processing(7)", "None", {"stop_processing_thread(7)"}},
        {"kq_av.video_get_resolution(7)", "(640, 360)", {"video_get_resolution(7)"}},
        {"kq_av.decoder_close(7)", "None", {"decoder_close(7)"}},
        // A float for an id is truncated toward zero.
        {"kq_av.get_duration(-2.5)", "42", {"get_duration(-2)"}},
        // A bad argument raises and reaches nothing.
        {"kq_av.get_streams_index('7')",
         "TypeError: 'str' object cannot be interpreted as an integer", {}},
        {"kq_av.get_streams_index(7, 0)", "TypeError: function takes exactly 1 argument (2 given)",
         {}},
        {"kq_av.decoder_open(b'clip.mp4', 1)",
         "TypeError: argument 1 must be str, not bytes", {}},
    };
    // Both checks are non-fatal, so the calls are taken even when the outcome differs and do not
    // spill into the next row.
    for (const Case& c : cases) {
        EXPECT_EQ(outcome_of(c.expression), c.outcome) << c.expression;
        EXPECT_EQ(fake->take_calls(), c.calls) << c.expression;
    }
}

TEST_F(PyLibAVTest, GetStreamsIndexAsksForTheAudioStreamWhenTheVideoStreamIsMissing)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    fake->take_calls();
    struct Case {
        int video, audio;
        std::string outcome;
    };
    // -1 is a file without that stream: each question is asked whatever the other found.
    for (const Case& c : {Case{-1, 1, "(-1, 1)"}, Case{0, -1, "(0, -1)"}, Case{-1, -1, "(-1, -1)"}}) {
        fake->video_stream_index = c.video;
        fake->audio_stream_index = c.audio;
        EXPECT_EQ(outcome_of("kq_av.get_streams_index(3)"), c.outcome);
        // The pair of calls is checked as well as the tuple, since a method that stopped after a
        // missing video stream could still give (-1, -1) in the last case.
        EXPECT_EQ(fake->take_calls(),
                  (std::vector<std::string>{"video_stream_get_index(3)", "audio_stream_get_index(3)"}))
            << c.outcome;
    }
}

TEST_F(PyLibAVTest, ReadingsOfADecoderThePluginDoesNotKnowGiveZerosAndEmptyNames)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    // What a plug-in answers for a decoder it does not know.
    fake->answer = false;
    // 0 is also what decoder_open gives a script when there is no plug-in, so a script has one
    // failure value to test for.
    fake->decoder = 0;
    fake->video_stream_index = 0;
    fake->audio_stream_index = 0;
    fake->duration = 0;
    fake->elapsed_time = 0.0f;
    fake->num_video_frames = 0;
    fake->num_audio_frames = 0;
    // Null names must reach the script as empty strings, not as None.
    fake->video_codec_name = nullptr;
    fake->audio_codec_name = nullptr;
    expect_outcomes({
        {"kq_av.decoder_open('/videos/missing.mp4', 0)", "0"},
        {"kq_av.get_streams_index(3)", "(0, 0)"},
        {"kq_av.get_codec_name(3)", "('', '')"},
        {"kq_av.get_duration(3)", "0"},
        {"kq_av.get_elapsed_time(3)", "0.0"},
        {"kq_av.get_num_frames(3)", "(0, 0)"},
        {"kq_av.video_get_resolution(3)", "(0, 0)"},
    });
    // A codec name longer than the method's buffer comes back cut at 127 characters.
    const std::string long_name(300, 'c');
    // The fake holds only the pointer, so long_name must live until the call below is done.
    // `answer` is still false here, and the names are expected all the same.
    fake->video_codec_name = long_name.c_str();
    // A short second name shows that cutting the first one does not touch its neighbour.
    fake->audio_codec_name = "opus";
    EXPECT_EQ(outcome_of("kq_av.get_codec_name(3)"), "('" + std::string(127, 'c') + "', 'opus')");
}

TEST_F(PyLibAVTest, VideoInitTextureGivesTheIdOfATextureTheDecoderUpdates)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    const unsigned long textures = texture_nodes();
    // The id is not known beforehand, so it stays in a Python global that the update call below
    // can use by name.
    ASSERT_TRUE(python_test::run("texture = kq_av.video_init_texture(5, 2)"));
    const std::string texture = python_test::global_repr("texture");
    EXPECT_NE(texture, "0");
    ASSERT_EQ(fake->calls_of("video_init_texture").size(), 1u);
    // A copy, because the list of calls is cleared before the texture pointer is compared again.
    const vyk::VideoCall init = fake->calls_of("video_init_texture")[0];
    EXPECT_EQ(init.numbers, (std::vector<double>{5, 2}));
    EXPECT_NE(init.texture, nullptr);
    EXPECT_EQ(texture_nodes(), textures + 1);

    // The id names that texture in the current window.
    fake->calls.clear();
    ASSERT_TRUE(python_test::run("kq_av.video_update_texture(5, texture)"));
    ASSERT_EQ(fake->calls_of("video_update_texture").size(), 1u);
    // The same pointer as at the creation shows that the integer id was looked up again to the
    // very same texture.
    EXPECT_EQ(fake->calls_of("video_update_texture")[0].texture, init.texture);
    EXPECT_EQ(fake->calls_of("video_update_texture")[0].numbers, (std::vector<double>{5}));
}

TEST_F(PyLibAVTest, DecoderOpenHandsTheLoadedAudioPluginToTheVideoPluginFirst)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    auto* audio = load_fake<vyk::RecordingAudio>("plugin_slot_fmod_recording",
                                                 [this] { return core->get_plugin_fmod(); });
    ASSERT_NE(audio, nullptr);
    // Drops the calls made so far, so the hand-over seen below belongs to the opening and not to
    // the loading of either plug-in.
    fake->take_calls();
    EXPECT_EQ(outcome_of("kq_av.decoder_open('clip.mp4', 0)"), "7");
    // Fatal, since the next lines index both entries. With no audio plug-in loaded, decoder_open
    // is recorded alone, as the table of the earlier test shows.
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].operation, "set_audio_plugin");
    // The cast to vyk::Audio* comes before the cast to void*, because a base class may sit at
    // another address than the whole object. The fake records the address it was handed, and that
    // is the one of the base.
    EXPECT_EQ(fake->calls[0].audio, static_cast<const void*>(static_cast<vyk::Audio*>(audio)));
    EXPECT_EQ(fake->calls[1].operation, "decoder_open");
}

// Repeats calls that build tuples and strings, together with the two ways get_streams_index can
// raise, because a reference lost on an error path would not show in a single call.
TEST_F(PyLibAVTest, RepeatedCallsOfTheTwoCallAndTextMethodsKeepNothing)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (kq_av.get_streams_index, 7),\n"
        "    (kq_av.get_streams_index, 'x'),\n"
        "    (kq_av.get_streams_index, 7, 8),\n"
        "    (kq_av.get_codec_name, 7),\n"
        "    (kq_av.get_num_frames, 7),\n")));
    // Up to 8 blocks either way are allowed, since the interpreter may keep or free a few of its
    // own. The count for None must not move at all.
    EXPECT_LE(std::abs(std::stoi(python_test::global_repr("block_growth"))), 8);
    EXPECT_EQ(python_test::global_repr("none_growth"), "0");
}

}  // namespace py_lib_av_test
