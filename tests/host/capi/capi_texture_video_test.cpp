// The video textures against the recording video plug-in: what an opening hands the plug-in
// (the window's renderer, the new texture, the resolved name, the mode it turns the script's
// into), which node a refused opening leaves behind, and that every later call reaches the
// stream through the texture's decoder mark.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "host/capi/capi_texture_video.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "tests/host/capi/capi_video_fixture.h"

namespace capi_texture_video_test {

namespace {

// Preset for every out parameter. The values these tests expect from the getters (25.0, 42 and 12)
// differ from it, so a field still at 77 was not written.
constexpr int UNTOUCHED = 77;

// One fresh set of out parameters per call. A field that is not written keeps its preset, which is
// how a refused call is shown to leave the script's variables alone.
struct Outputs {
    int id = UNTOUCHED;
    double fps = UNTOUCHED;
    int duration = UNTOUCHED;
    int frame = UNTOUCHED;
    bool untouched() const
    {
        return id == UNTOUCHED && fps == UNTOUCHED && duration == UNTOUCHED &&
               frame == UNTOUCHED;
    }
};

// Gives the script functions one shape, so that a loop can run them all against any pair of window
// and texture. A wrapper ignores the arguments its function does not take.
struct Call {
    const char* name;
    std::function<int(Outputs&, int window_id, int texture_id)> run;
};

// Later tests pick entries by name: one skips "init" and "stream_open", another looks up the
// expected answer. A name must be spelled the same in both places, since a lookup that matches no
// entry runs no check.
const std::vector<Call> EVERY_FUNCTION = {
    {"init", [](Outputs&, int, int) { return qoz_video_init(); }},
    {"stream_open",
     [](Outputs& o, int w, int) { return qoz_video_stream_open(w, &o.id, "/v/clip.mp4", 1, 1); }},
    {"stream_grab_frame", [](Outputs&, int w, int t) { return qoz_video_stream_grab_frame(w, t); }},
    {"stream_close", [](Outputs&, int w, int t) { return qoz_video_stream_close(w, t); }},
    {"get_framerate", [](Outputs& o, int w, int t) { return qoz_video_get_framerate(w, t, &o.fps); }},
    {"get_duration",
     [](Outputs& o, int w, int t) { return qoz_video_get_duration(w, t, &o.duration); }},
    {"convert_frame_time_to_frame_number",
     [](Outputs& o, int w, int t) {
         return qoz_video_convert_frame_time_to_frame_number(w, t, 500, &o.frame);
     }},
    {"seek_frame", [](Outputs&, int w, int t) { return qoz_video_seek_frame(w, t, 3); }},
    {"seek_frame_time", [](Outputs&, int w, int t) { return qoz_video_seek_frame_time(w, t, 4); }},
};

class CapiTextureVideo : public capitest::VideoPluginTest {
protected:
    // A stream opened into a new texture of the window; its id, 0 when the opening failed.
    int open_stream(int mode = 1)
    {
        // Stays 0 when the opening answers anything but 1, so callers check for an id above 0
        // before using it.
        int id = 0;
        return qoz_video_stream_open(win->getid(), &id, "/v/clip.mp4", 1, mode) == 1 ? id : 0;
    }

    vyk::Texture* texture(int id)
    {
        // Asks for the id as a texture of this window. Tests compare the pointer with the one the
        // plug-in recorded, which proves it is the same object and not just an equal id.
        return qoz::capi::node_as<vyk::Texture>(win->getid(), id, vyk::NODE_TYPE_TEXTURE);
    }
};

}  // namespace

TEST_F(CapiTextureVideo, WithoutThePluginEveryFunctionAnswersZeroWritesNothingAndMakesNoNode)
{
    // The texture is opened while the plug-in is still there. Its id stays valid after the
    // unloading, so the zeros below come from the absent plug-in and not from an unknown texture.
    ASSERT_NE(load_fake(), nullptr);
    const int texture_id = open_stream();
    ASSERT_GT(texture_id, 0);
    unload_fake();
    ASSERT_EQ(core->get_plugin_video(), nullptr);

    // Counted after the first opening, whose own node must not pass for a new one. The
    // "stream_open" entry is the one that could add a node here.
    const unsigned long nodes = texture_nodes();
    for (const Call& call : EVERY_FUNCTION) {
        Outputs outputs;
        EXPECT_EQ(call.run(outputs, win->getid(), texture_id), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
    EXPECT_EQ(texture_nodes(), nodes);
}

TEST_F(CapiTextureVideo, OpeningStartsThePluginAndHandsItTheNewTextureTheRendererAndTheMode)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // The mode handed on is a double because the recording keeps the numbers of a call as doubles.
    struct Case {
        int mode;
        double handed;
    };
    // Every mode but 2 reaches the plug-in as 1.
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 1}, {100, 1}};
    for (const Case& c : cases) {
        // Emptied on each pass so that positions 0 and 1 belong to this opening. Two calls are
        // expected every time: the plug-in is asked to start before each opening, not just before
        // the first.
        fake->calls.clear();
        int id = UNTOUCHED;
        ASSERT_EQ(qoz_video_stream_open(win->getid(), &id, "/v/clip.mp4", 1, c.mode), 1) << c.mode;
        ASSERT_EQ(fake->calls.size(), 2u) << c.mode;
        EXPECT_EQ(fake->calls[0].operation, "start") << c.mode;
        // Refers into the recorded list, which the next pass empties, so it is good only until the
        // end of this pass.
        const vyk::VideoCall& open = fake->calls[1];
        EXPECT_EQ(open.operation, "video_stream_open") << c.mode;
        EXPECT_EQ(open.numbers, std::vector<double>{c.handed}) << c.mode;
        EXPECT_EQ(open.renderer, win->get_renderer()) << c.mode;
        ASSERT_NE(texture(id), nullptr) << c.mode;
        EXPECT_EQ(open.texture, texture(id)) << c.mode;
        ASSERT_NE(store->get_node(id), nullptr) << c.mode;
        // A successful opening leaves the node compiled, unlike the node a failed opening leaves
        // behind.
        EXPECT_TRUE(store->get_node(id)->is_compiled()) << c.mode;
    }
}

TEST_F(CapiTextureVideo, ARelativeNameIsJoinedToTheSceneDirectoryAndAnAbsoluteOneKept)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    struct Case {
        const char* name;
        int absolute;
        const char* opened;
    };
    // The flag decides, not the look of the name: "clip.mp4" with flag 0 becomes
    // "/scenes/demo/clip.mp4", while with flag 5 it reaches the plug-in as "clip.mp4". A flag
    // other than 1 is thus taken as absolute too.
    const Case cases[] = {
        {"clip.mp4", 0, "/scenes/demo/clip.mp4"},
        {"media/clip.mp4", 0, "/scenes/demo/media/clip.mp4"},
        {"/elsewhere/clip.mp4", 1, "/elsewhere/clip.mp4"},
        {"clip.mp4", 5, "clip.mp4"},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        int id = 0;
        // Window id 0 is accepted here in place of the window's own id.
        EXPECT_EQ(qoz_video_stream_open(0, &id, c.name, c.absolute, 1), 1) << c.name;
        ASSERT_EQ(fake->count("video_stream_open"), 1u) << c.name;
        EXPECT_EQ(fake->calls_of("video_stream_open")[0].filename, c.opened) << c.name;
    }
}

// A refusal before the opening makes no node. A file the plug-in cannot open leaves its new
// texture node in the window, not compiled, for the scene's clean-up; its id never goes out.
TEST_F(CapiTextureVideo, ARefusedOpeningReportsNoIdAndKeepsOnlyTheNodeOfAFailedOpen)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // refuse sets the recording plug-in up to fail in one way. openings is how many times one
    // attempt gets as far as the plug-in's opening, which is also how many nodes it leaves.
    struct Case {
        const char* name;
        std::function<void(vyk::RecordingVideo&)> refuse;
        bool missing_window;
        size_t openings;
    };
    const Case cases[] = {
        {"the plug-in will not start", [](vyk::RecordingVideo& v) { v.answer = false; }, false, 0},
        {"the file does not open", [](vyk::RecordingVideo& v) { v.decoder = 0; }, false, 1},
        {"an unknown window", [](vyk::RecordingVideo&) {}, true, 0},
    };
    for (const Case& c : cases) {
        // Undoes the previous case before the next refusal is set. Without it the false answer of
        // the first case would stop the second at the start, and its opening would never be
        // recorded.
        fake->answer = true;
        fake->decoder = 7;
        c.refuse(*fake);
        fake->calls.clear();
        const int window_id = c.missing_window ? win->getid() + 1000 : win->getid();
        const unsigned long nodes = texture_nodes();
        // Repeated to show that each failed opening leaves a node of its own: with openings at 1
        // the count grows by 3, with openings at 0 it does not change.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int id = UNTOUCHED;
            EXPECT_EQ(qoz_video_stream_open(window_id, &id, "/v/missing.mp4", 1, 1), 0) << c.name;
            EXPECT_EQ(id, UNTOUCHED) << c.name;
        }
        EXPECT_EQ(texture_nodes(), nodes + 3 * c.openings) << c.name;
        const auto opened = fake->calls_of("video_stream_open");
        ASSERT_EQ(opened.size(), 3 * c.openings) << c.name;
        for (const auto& open : opened) {
            // The caller never received an id, so the node left behind is found through the
            // texture that was handed to the plug-in.
            const auto* handed = static_cast<const vyk::Texture*>(open.texture);
            ASSERT_NE(handed, nullptr) << c.name;
            EXPECT_EQ(texture(handed->getid()), handed) << c.name << ": in the window";
            const qoz::SceneNode* node = qoz::capi::scene_data()->get_node(handed->getid());
            ASSERT_NE(node, nullptr) << c.name;
            EXPECT_FALSE(node->is_compiled()) << c.name;
        }
    }
}

TEST_F(CapiTextureVideo, TheStreamCallsReachTheDecoderThroughTheTexturesMark)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Differs from the 7 used elsewhere in these tests, so a 31 in the recorded numbers must have
    // come from this opening by way of the texture.
    fake->decoder = 31;
    const int id = open_stream();
    ASSERT_GT(id, 0);
    ASSERT_EQ(texture(id)->get_audio_video_block_id(), 31);

    struct Case {
        const char* operation;
        std::function<int(Outputs&)> run;
        std::vector<double> numbers;
    };
    const int w = win->getid();
    // Each request carries the decoder first and then the script's own argument: seeking frame 9
    // is recorded as {31, 9}. Closing is left out because it sets the mark to 0, which would
    // change what the cases after it send.
    const Case cases[] = {
        {"video_stream_grab_frame", [&](Outputs&) { return qoz_video_stream_grab_frame(w, id); },
         {31}},
        {"video_get_framerate",
         [&](Outputs& o) { return qoz_video_get_framerate(w, id, &o.fps); }, {31}},
        {"video_get_duration",
         [&](Outputs& o) { return qoz_video_get_duration(w, id, &o.duration); }, {31}},
        {"video_convert_frame_time_to_frame_number",
         [&](Outputs& o) {
             return qoz_video_convert_frame_time_to_frame_number(w, id, 1500, &o.frame);
         },
         {31, 1500}},
        {"video_seek_frame", [&](Outputs&) { return qoz_video_seek_frame(w, id, 9); }, {31, 9}},
        {"video_seek_frame_time", [&](Outputs&) { return qoz_video_seek_frame_time(w, id, 6); },
         {31, 6}},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        Outputs outputs;
        EXPECT_EQ(c.run(outputs), 1) << c.operation;
        ASSERT_EQ(fake->calls.size(), 1u) << c.operation;
        EXPECT_EQ(fake->calls[0].operation, c.operation);
        EXPECT_EQ(fake->calls[0].numbers, c.numbers) << c.operation;
    }
    // The loop checks the answers and the requests. This second round checks the values that
    // arrive through the out pointers.
    Outputs outputs;
    qoz_video_get_framerate(w, id, &outputs.fps);
    qoz_video_get_duration(w, id, &outputs.duration);
    qoz_video_convert_frame_time_to_frame_number(w, id, 1500, &outputs.frame);
    EXPECT_EQ(outputs.fps, 25.0);
    EXPECT_EQ(outputs.duration, 42);
    EXPECT_EQ(outputs.frame, 12);
}

TEST_F(CapiTextureVideo, GrabsAndSeeksAnswerThePluginGettersAnswerOneOnceTheTextureIsFound)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    const int id = open_stream();
    ASSERT_GT(id, 0);
    // Turned off only after the opening, which would itself be refused with this answer.
    fake->answer = false;
    // Grabs and seeks pass the plug-in's refusal on as 0. The getters and the closing answer 1
    // regardless, so their 1 means the texture was found, not that the plug-in agreed. The closing
    // runs before the getters here, and they still answer 1 because the texture node outlives its
    // stream.
    const std::vector<std::pair<const char*, int>> expected = {
        {"stream_grab_frame", 0}, {"stream_close", 1}, {"get_framerate", 1},
        {"get_duration", 1},      {"convert_frame_time_to_frame_number", 1},
        {"seek_frame", 0},        {"seek_frame_time", 0},
    };
    for (const auto& [name, answer] : expected)
        for (const Call& call : EVERY_FUNCTION)
            if (name == std::string(call.name)) {
                // The loop compares names as std::string, by content; two const char* would be
                // compared by address.
                Outputs outputs;
                EXPECT_EQ(call.run(outputs, win->getid(), id), answer) << name;
            }
}

TEST_F(CapiTextureVideo, AMissingTextureWindowOrOutPointerGivesZeroWithoutAskingThePlugin)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    const int id = open_stream();
    ASSERT_GT(id, 0);
    const int missing_window = win->getid() + 1000;
    const int missing_texture = id + 1000;
    for (const Call& call : EVERY_FUNCTION) {
        // Neither of these two takes a texture id, so the missing texture has no meaning for them.
        const std::string name = call.name;
        if (name == "init" || name == "stream_open")
            continue;
        // One id is wrong at a time, the other being real, so each check is shown to refuse on its
        // own.
        for (auto [w, t] : {std::pair{missing_window, id}, std::pair{win->getid(), missing_texture}}) {
            fake->calls.clear();
            Outputs outputs;
            EXPECT_EQ(call.run(outputs, w, t), 0) << name;
            EXPECT_TRUE(fake->calls.empty()) << name;
            EXPECT_TRUE(outputs.untouched()) << name;
        }
    }
    // The texture exists here, which leaves the null out pointer as the one reason for the zeros.
    fake->calls.clear();
    EXPECT_EQ(qoz_video_get_framerate(0, id, nullptr), 0);
    EXPECT_EQ(qoz_video_get_duration(0, id, nullptr), 0);
    EXPECT_EQ(qoz_video_convert_frame_time_to_frame_number(0, id, 10, nullptr), 0);
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(CapiTextureVideo, ClosingClearsTheMarkAndKeepsTheTextureNode)
{
    vyk::RecordingVideo* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    const int id = open_stream();
    ASSERT_GT(id, 0);
    // Taken with the stream open, so that an equal count after the closing shows the node was
    // neither removed nor replaced by an additional one.
    const unsigned long nodes = texture_nodes();

    EXPECT_EQ(qoz_video_stream_close(0, id), 1);
    ASSERT_EQ(fake->count("video_stream_close"), 1u);
    EXPECT_EQ(fake->calls_of("video_stream_close")[0].numbers, std::vector<double>{7});
    EXPECT_EQ(texture(id)->get_audio_video_block_id(), 0);
    EXPECT_EQ(texture_nodes(), nodes);

    // The closed decoder's id may name another stream later: this texture no longer reaches it.
    fake->calls.clear();
    // The answer is not looked at; the point is the request. The texture is still found, so the
    // plug-in is asked, but with decoder 0 in place of the 7 that was closed.
    qoz_video_stream_grab_frame(0, id);
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].numbers, std::vector<double>{0});
}

}  // namespace capi_texture_video_test
