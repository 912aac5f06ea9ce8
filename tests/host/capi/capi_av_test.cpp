// The audio-video decoder functions against the recording video plug-in: what each hands the
// plug-in and what it answers, the readings' out-values, the codec names cut to the caller's
// buffer, and the texture a decoder's frames go into.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/plugin_api/audio.h"
#include "host/capi/capi_av.h"
#include "tests/host/capi/capi_video_fixture.h"

namespace capi_av_test {

namespace {

// Stands in each out-value before a call. The numbers the fake reports in these tests (7, 0, 1,
// 2.5, 42, 640, 360, 1000, 2000) all differ from 77, so any write of them shows.
constexpr int UNTOUCHED = 77;
// The size the codec name function takes its caller's buffers to have, 127 characters and the
// terminator. The function is given no length, so a smaller buffer would be overrun.
constexpr size_t CODEC_BUFFER = 128;

// One fresh set per call, so a value left by an earlier function can't pass for a write by this
// one.
struct Outputs {
    int decoder = UNTOUCHED;
    int texture = UNTOUCHED;
    int index = UNTOUCHED;
    float seconds = UNTOUCHED;
    int duration = UNTOUCHED;
    int width = UNTOUCHED;
    int height = UNTOUCHED;
    int video_frames = UNTOUCHED;
    int audio_frames = UNTOUCHED;
    char video_codec[CODEC_BUFFER] = "canary";
    char audio_codec[CODEC_BUFFER] = "canary";
    // The exact comparison of the float holds because 77 has an exact float value. The codec
    // buffers are compared as strings, so only the bytes up to the first terminator count.
    bool untouched() const
    {
        return decoder == UNTOUCHED && texture == UNTOUCHED && index == UNTOUCHED &&
               seconds == UNTOUCHED && duration == UNTOUCHED && width == UNTOUCHED &&
               height == UNTOUCHED && video_frames == UNTOUCHED && audio_frames == UNTOUCHED &&
               std::string(video_codec) == "canary" && std::string(audio_codec) == "canary";
    }
};

// One function's call; the plug-in operations it makes, in order, with their numbers; what it
// answers when the plug-in answers false (the plug-in's answer, or 1 where it answers 1 come
// what may).
struct Call {
    const char* name;
    // Takes the window by id at call time, because the table is built before any test has a
    // window.
    std::function<int(Outputs&, int window_id)> run;
    // Booleans are recorded as 1 and 0, so a call with true and false after the decoder reads {D,
    // 1, 0}.
    std::vector<std::pair<std::string, std::vector<double>>> operations;
    int answer_when_refused;
};

// A decoder number no test has opened. The fake hands out 7 or 0 when it opens one, so a 5 among
// the recorded numbers can only be the caller's own argument passed through.
const int D = 5;

// Shared by the test without a plug-in and the one with it, so a new row is checked in both. The
// volume is 0.25 because a float of that value widens to the same double. The update of a texture
// has no row, since it needs a texture node made beforehand; it has its own test.
const std::vector<Call> EVERY_FUNCTION = {
    {"decoder_open",
     [](Outputs& o, int w) { return qoz_av_decoder_open(w, "clip.mp4", true, &o.decoder); },
     {{"decoder_open", {1}}}, 1},
    {"decoder_close", [](Outputs&, int w) { return qoz_av_decoder_close(w, D); },
     {{"decoder_close", {D}}}, 0},
    {"start_processing_thread",
     [](Outputs&, int w) { return qoz_av_start_processing_thread(w, D, true, false); },
     {{"start_processing_thread", {D, 1, 0}}}, 0},
    {"stop_processing_thread", [](Outputs&, int w) { return qoz_av_stop_processing_thread(w, D); },
     {{"stop_processing_thread", {D}}}, 0},
    {"video_init_texture",
     [](Outputs& o, int w) { return qoz_av_video_init_texture(w, D, &o.texture, 3); },
     {{"video_init_texture", {D, 3}}}, 0},
    {"process_frame", [](Outputs&, int w) { return qoz_av_process_frame(w, D, false, true); },
     {{"set_process_states", {D, 0, 1}}, {"process_frame", {D}}}, 0},
    {"video_stream_get_index",
     [](Outputs& o, int w) { return qoz_av_video_stream_get_index(w, D, &o.index); },
     {{"video_stream_get_index", {D}}}, 1},
    {"audio_stream_get_index",
     [](Outputs& o, int w) { return qoz_av_audio_stream_get_index(w, D, &o.index); },
     {{"audio_stream_get_index", {D}}}, 1},
    {"audio_set_volume", [](Outputs&, int w) { return qoz_av_audio_set_volume(w, D, 0.25f); },
     {{"audio_set_volume", {D, 0.25}}}, 1},
    {"pause", [](Outputs&, int w) { return qoz_av_pause(w, D, true); }, {{"pause", {D, 1}}}, 1},
    {"reset_streams", [](Outputs&, int w) { return qoz_av_reset_streams(w, D); },
     {{"reset_streams", {D}}}, 1},
    {"get_elapsed_time",
     [](Outputs& o, int w) { return qoz_av_get_elapsed_time(w, D, &o.seconds); },
     {{"get_elapsed_time", {D}}}, 1},
    {"get_duration", [](Outputs& o, int w) { return qoz_av_get_duration(w, D, &o.duration); },
     {{"get_duration", {D}}}, 1},
    {"video_get_resolution",
     [](Outputs& o, int w) { return qoz_av_video_get_resolution(w, D, &o.width, &o.height); },
     {{"video_get_resolution", {D}}}, 0},
    {"get_num_frames",
     [](Outputs& o, int w) {
         // One call that makes two plug-in operations, video first, and answers 1 even when the
         // plug-in refuses.
         return qoz_av_get_num_frames(w, D, &o.video_frames, &o.audio_frames);
     },
     {{"get_num_video_frames", {D}}, {"get_num_audio_frames", {D}}}, 1},
    {"get_codec_name",
     [](Outputs& o, int w) { return qoz_av_get_codec_name(w, D, o.video_codec, o.audio_codec); },
     {{"get_video_codec_name", {D}}, {"get_audio_codec_name", {D}}}, 1},
};

class CapiAv : public capitest::VideoPluginTest {
protected:
    // Finds the node by id and type in the fixture's window, so a test can compare its address
    // with the one the plug-in was handed.
    vyk::Texture* texture(int id)
    {
        return qoz::capi::node_as<vyk::Texture>(win->getid(), id, vyk::NODE_TYPE_TEXTURE);
    }
};

// Reduces the recorded calls to what a table row can state ahead of time. File names, renderers,
// textures and the audio plug-in are dropped here and checked in the tests that know their values.
std::vector<std::pair<std::string, std::vector<double>>> operations(const vyk::RecordingVideo& v)
{
    std::vector<std::pair<std::string, std::vector<double>>> made;
    for (const vyk::VideoCall& call : v.calls)
        made.emplace_back(call.operation, call.numbers);
    return made;
}

}  // namespace

// Relies on no plug-in being loaded until a test calls load_fake. The answers of 1 that some
// functions give on a refusal must not appear here.
TEST_F(CapiAv, WithoutThePluginEveryFunctionAnswersZeroWritesNothingAndMakesNoNode)
{
    // Counted before the loop, because the video_init_texture row is the one that would add a
    // node.
    const unsigned long nodes = texture_nodes();
    for (const Call& call : EVERY_FUNCTION) {
        Outputs outputs;
        EXPECT_EQ(call.run(outputs, win->getid()), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
    // Called apart from the table; it has no out-value, so its answer is all there is to check.
    EXPECT_EQ(qoz_av_video_update_texture(win->getid(), D, 1), 0);
    EXPECT_EQ(texture_nodes(), nodes);
}

// Follows the plug-in through one load and one unload, comparing addresses at each stage.
TEST_F(CapiAv, TheLoadedPluginIsTheOneTheCoresSlotHandsOutAndAnUnloadedOneIsGone)
{
    EXPECT_EQ(qoz::capi::video_plugin(), nullptr);
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(qoz::capi::video_plugin(), fake);
    // Converted to the base type first, so that both sides name the same part of the object even
    // if the base lies at another offset.
    EXPECT_EQ(static_cast<vyk::Plugin*>(fake), core->get_plugin_video());

    // From here on the fake pointer may dangle, so it is neither read nor compared again.
    unload_fake();
    EXPECT_EQ(qoz::capi::video_plugin(), nullptr);
    // reset_streams answers 1 even when a plug-in refuses, so a 0 can only come from there being
    // no plug-in.
    EXPECT_EQ(qoz_av_reset_streams(0, D), 0);
}

// Runs the whole table twice, once with a plug-in that agrees and once with one that refuses.
TEST_F(CapiAv, EachFunctionHandsThePluginItsArgumentsAndAnswersAsItsRuleSays)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    for (bool plugin_answer : {true, false}) {
        fake->answer = plugin_answer;
        for (const Call& call : EVERY_FUNCTION) {
            // Without this the list would still hold the previous row's operations and the
            // comparison below would fail.
            fake->calls.clear();
            Outputs outputs;
            // When the plug-in agrees the answer is 1 throughout. When it refuses the row decides:
            // decoder_close passes on the 0, while pause still answers 1.
            EXPECT_EQ(call.run(outputs, win->getid()), plugin_answer ? 1 : call.answer_when_refused)
                << call.name << " " << plugin_answer;
            // The same list is expected in both passes, so a refusal cuts nothing short:
            // process_frame sends its states and then the frame either way. The decoder_open row
            // has no set_audio_plugin because no audio plug-in is loaded here.
            EXPECT_EQ(operations(*fake), call.operations) << call.name;
        }
    }
}

// Opens once without and once with an audio plug-in. The second opening must pick up a plug-in
// that was loaded after the first, so it is looked up at each opening and not remembered.
TEST_F(CapiAv, EachOpeningHandsTheVideoPluginTheAudioPluginLoadedThen)
{
    vyk::RecordingVideo* video = load_fake();
    ASSERT_NE(video, nullptr);
    int decoder = UNTOUCHED;
    EXPECT_EQ(qoz_av_decoder_open(0, "clip.mp4", false, &decoder), 1);
    // Without an audio plug-in there is nothing to hand.
    EXPECT_EQ(video->count("set_audio_plugin"), 0u);

    ASSERT_GT(load("plugin_slot_fmod_recording"), 0);
    // The cast yields null if the loaded plug-in does not implement the audio interface, which the
    // next line turns into a clear failure.
    auto* audio = dynamic_cast<vyk::Audio*>(core->get_plugin_fmod());
    ASSERT_NE(audio, nullptr);
    // Drops the first opening's record, so that index 0 below is the first call of the second
    // opening.
    video->calls.clear();
    EXPECT_EQ(qoz_av_decoder_open(0, "clip.mp4", true, &decoder), 1);
    // Has to stop the test when it fails, since entries 0 and 1 are read next.
    ASSERT_GE(video->calls.size(), 2u);
    // The audio plug-in goes first, so the new decoder plays through it.
    EXPECT_EQ(video->calls[0].operation, "set_audio_plugin");
    EXPECT_EQ(video->calls[0].audio, audio);
    EXPECT_EQ(video->calls[1].operation, "decoder_open");
}

// Each out-value starts at 77 and must end at the number the fake is set up to report.
TEST_F(CapiAv, TheReadingsWriteWhatThePluginReports)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    Outputs o;
    EXPECT_EQ(qoz_av_decoder_open(0, "clip.mp4", false, &o.decoder), 1);
    EXPECT_EQ(qoz_av_video_stream_get_index(0, D, &o.index), 1);
    EXPECT_EQ(o.index, 0);
    // Writes over the same index as the video reading, which is why each of the two is checked
    // right after its own call.
    EXPECT_EQ(qoz_av_audio_stream_get_index(0, D, &o.index), 1);
    EXPECT_EQ(o.index, 1);
    EXPECT_EQ(qoz_av_get_elapsed_time(0, D, &o.seconds), 1);
    EXPECT_EQ(qoz_av_get_duration(0, D, &o.duration), 1);
    EXPECT_EQ(qoz_av_video_get_resolution(0, D, &o.width, &o.height), 1);
    EXPECT_EQ(qoz_av_get_num_frames(0, D, &o.video_frames, &o.audio_frames), 1);
    EXPECT_EQ(qoz_av_get_codec_name(0, D, o.video_codec, o.audio_codec), 1);
    // The opening hands back the fake's 7, while the readings above asked for decoder 5; the
    // function takes the number from the plug-in.
    EXPECT_EQ(o.decoder, 7);
    // 2.5 has an exact float value, so plain equality is enough.
    EXPECT_EQ(o.seconds, 2.5f);
    EXPECT_EQ(o.duration, 42);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.video_frames, 1000);
    EXPECT_EQ(o.audio_frames, 2000);
    EXPECT_STREQ(o.video_codec, "h264");
    EXPECT_STREQ(o.audio_codec, "aac");
}

// The answer alone does not tell a script that the opening failed; it has to look at the decoder
// number, which is 0 then.
TEST_F(CapiAv, AFailedOpenStillAnswersOneWithDecoderZeroAndTheNameAsGiven)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Set so that a function which put the scene directory in front would record
    // "/scenes/demo/missing.mp4" and fail the comparison below.
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    // Makes the fake report decoder 0 at the next opening.
    fake->decoder = 0;
    int decoder = UNTOUCHED;
    EXPECT_EQ(qoz_av_decoder_open(0, "missing.mp4", false, &decoder), 1);
    EXPECT_EQ(decoder, 0);
    ASSERT_EQ(fake->count("decoder_open"), 1u);
    // No scene directory in front, and no audio plug-in to hand over.
    EXPECT_EQ(fake->calls_of("decoder_open")[0].filename, "missing.mp4");
    EXPECT_EQ(fake->count("set_audio_plugin"), 0u);
    // With nowhere to write the decoder number, the opening still answers 1.
    EXPECT_EQ(qoz_av_decoder_open(0, "missing.mp4", false, nullptr), 1);
}

// A null pointer stops the call before the plug-in in all the rows, but the answer differs by
// function: three give 0 and three give 1.
TEST_F(CapiAv, NullOutPointersAreCheckedBeforeThePluginIsAsked)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        const char* name;
        std::function<int()> run;
        int answer;
    };
    const Case cases[] = {
        {"video_stream_get_index", [] { return qoz_av_video_stream_get_index(0, D, nullptr); }, 0},
        {"audio_stream_get_index", [] { return qoz_av_audio_stream_get_index(0, D, nullptr); }, 0},
        {"get_elapsed_time", [] { return qoz_av_get_elapsed_time(0, D, nullptr); }, 0},
        // Kept: the duration answers 1 without a place to write.
        {"get_duration", [] { return qoz_av_get_duration(0, D, nullptr); }, 1},
        {"get_num_frames", [] { return qoz_av_get_num_frames(0, D, nullptr, nullptr); }, 1},
        {"get_codec_name", [] { return qoz_av_get_codec_name(0, D, nullptr, nullptr); }, 1},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the check for an empty list speaks of this call alone.
        fake->calls.clear();
        EXPECT_EQ(c.run(), c.answer) << c.name;
        EXPECT_TRUE(fake->calls.empty()) << c.name;
    }
}

// Tries names below, at and above the limit, and no name at all, on both codec buffers at once.
TEST_F(CapiAv, CodecNamesAreCutTo127CharactersAndTerminatedANullNameReadsEmpty)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    const std::string long_name(200, 'c');
    // The longest name that fits whole, 127 characters with the terminator in the last byte.
    const std::string exact(127, 'e');
    struct Case {
        const char* name;
        // Points into the strings above, which must outlive the loop that hands it to the fake.
        const char* handed;
        std::string read;
    };
    const Case cases[] = {
        {"short", "mpeg4", "mpeg4"},
        {"exactly 127", exact.c_str(), exact},
        {"200 characters", long_name.c_str(), std::string(127, 'c')},
        {"null", nullptr, ""},
    };
    for (const Case& c : cases) {
        fake->video_codec_name = c.handed;
        fake->audio_codec_name = c.handed;
        // The bytes past the caller's 128 belong to someone else.
        char buffers[2][CODEC_BUFFER + 8];
        // Leaves no terminator anywhere, so one that is found later was written by the function.
        memset(buffers, 'x', sizeof buffers);
        EXPECT_EQ(qoz_av_get_codec_name(0, D, buffers[0], buffers[1]), 1) << c.name;
        for (const char* buffer : buffers) {
            EXPECT_EQ(std::string(buffer), c.read) << c.name;
            // Holds for "mpeg4" too: the buffer was full of x, so the last byte is set to zero
            // even when the name ends long before it.
            EXPECT_EQ(buffer[CODEC_BUFFER - 1], '\0') << c.name;
            // The eight guard bytes behind the 128 must still be x, which catches a terminator
            // written one place too far.
            EXPECT_EQ(std::string(buffer + CODEC_BUFFER, 8), std::string(8, 'x')) << c.name;
        }
    }
}

// The node is made before the plug-in is asked, and it stays in the window with its id reported
// when the plug-in refuses. A caller who gets 0 therefore still has a texture node.
TEST_F(CapiAv, InitTextureHandsTheModeOnUnchangedAndKeepsTheReportedNodeWhenRefused)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    for (bool accepted : {true, false}) {
        fake->answer = accepted;
        fake->calls.clear();
        // Taken anew in each pass, as the node from the pass before is still there.
        const unsigned long nodes = texture_nodes();
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_av_video_init_texture(win->getid(), D, &id, 3), accepted ? 1 : 0);
        // One node more in both passes, the refused one included.
        EXPECT_EQ(texture_nodes(), nodes + 1) << accepted;
        ASSERT_NE(texture(id), nullptr) << accepted;
        ASSERT_EQ(fake->count("video_init_texture"), 1u);
        // Copied out, so it stays valid whatever calls_of returns.
        const vyk::VideoCall call = fake->calls_of("video_init_texture")[0];
        // The mode 3 arrives as 3; the renderer and the texture travel as pointers, not among the
        // numbers.
        EXPECT_EQ(call.numbers, (std::vector<double>{D, 3})) << accepted;
        EXPECT_EQ(call.renderer, win->get_renderer()) << accepted;
        EXPECT_EQ(call.texture, texture(id)) << accepted;
    }

    // No window: no node, and the plug-in is not asked.
    fake->calls.clear();
    const unsigned long nodes = texture_nodes();
    int id = UNTOUCHED;
    // An id 1000 above the real one names no window, and the out-value must then keep its 77.
    EXPECT_EQ(qoz_av_video_init_texture(win->getid() + 1000, D, &id, 1), 0);
    EXPECT_EQ(id, UNTOUCHED);
    EXPECT_EQ(texture_nodes(), nodes);
    EXPECT_TRUE(fake->calls.empty());
}

// Covers the one function that is not in the table, with a good texture, a refusal, and an id that
// names nothing.
TEST_F(CapiAv, UpdateTextureUploadsIntoTheWindowsTextureWithItsRenderer)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    int id = 0;
    // Made through window 0 and used below through the window's own id, so both have to lead to
    // the same window.
    ASSERT_EQ(qoz_av_video_init_texture(0, D, &id, 1), 1);

    fake->calls.clear();
    EXPECT_EQ(qoz_av_video_update_texture(win->getid(), D, id), 1);
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].operation, "video_update_texture");
    // Only the decoder is a number here; the texture id has already been turned into the node's
    // address.
    EXPECT_EQ(fake->calls[0].numbers, std::vector<double>{D});
    EXPECT_EQ(fake->calls[0].renderer, win->get_renderer());
    EXPECT_EQ(fake->calls[0].texture, texture(id));

    // No new frame: the plug-in's 0.
    fake->answer = false;
    EXPECT_EQ(qoz_av_video_update_texture(win->getid(), D, id), 0);

    // Back to agreeing, so the two zeros below come from the failed lookups and not from the
    // plug-in.
    fake->answer = true;
    fake->calls.clear();
    // An unknown texture, then an unknown window; neither may reach the plug-in.
    EXPECT_EQ(qoz_av_video_update_texture(win->getid(), D, id + 1000), 0);
    EXPECT_EQ(qoz_av_video_update_texture(win->getid() + 1000, D, id), 0);
    EXPECT_TRUE(fake->calls.empty());
}

}  // namespace capi_av_test
