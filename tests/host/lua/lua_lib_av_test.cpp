// The audio-video library in a script state, with and without the recording video plug-in in
// the core's slot: what each row pushes, what it hands the plug-in, and the texture that
// video_init_texture files in the current window.
#include "host/lua/lua_lib_av.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_video.h"

namespace lua_lib_av_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

class LuaLibAV : public luatest::LuaPluginLibTest {
protected:
    vyk::RecordingVideo* load_video_fake()
    {
        return load_fake<vyk::RecordingVideo>("plugin_slot_ffmpeg_recording",
                                              [this] { return core->get_plugin_video(); });
    }

    std::vector<std::string> take_calls() { return fake->take_calls(); }

    static unsigned long texture_nodes()
    {
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_TEXTURE, &count);
        return count;
    }

    vyk::RecordingVideo* fake = nullptr;
};

// Without the plug-in: readings push their starting values (-1 for stream indexes, "" for
// codec names), creators 0, actions nothing.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_av.decoder_open()", {"#0"}},
    {"kq_av.decoder_open('/videos/clip.mp4', 1)", {"#0"}},
    {"kq_av.decoder_close()", {}},
    {"kq_av.decoder_close(1)", {}},
    {"kq_av.get_codec_name()", {"", ""}},
    {"kq_av.get_codec_name(1)", {"", ""}},
    {"kq_av.get_duration()", {"#0"}},
    {"kq_av.get_duration(1)", {"#0"}},
    {"kq_av.get_elapsed_time()", {"#0"}},
    {"kq_av.get_elapsed_time(1)", {"#0"}},
    {"kq_av.get_num_frames()", {"#0", "#0"}},
    {"kq_av.get_num_frames(1)", {"#0", "#0"}},
    {"kq_av.get_streams_index()", {"#-1", "#-1"}},
    {"kq_av.get_streams_index(1)", {"#-1", "#-1"}},
    {"kq_av.pause()", {}},
    {"kq_av.pause(1, 1)", {}},
    {"kq_av.process_frame()", {}},
    {"kq_av.process_frame(1, 1, 1)", {}},
    {"kq_av.reset_streams()", {}},
    {"kq_av.reset_streams(1)", {}},
    {"kq_av.set_volume()", {}},
    {"kq_av.set_volume(1, 0.5)", {}},
    {"kq_av.start_audio_video_processing()", {}},
    {"kq_av.start_audio_video_processing(1, 1, 1)", {}},
    {"kq_av.stop_audio_video_processing()", {}},
    {"kq_av.stop_audio_video_processing(1)", {}},
    {"kq_av.video_get_resolution()", {"#0", "#0"}},
    {"kq_av.video_get_resolution(1)", {"#0", "#0"}},
    {"kq_av.video_init_texture()", {"#0"}},
    {"kq_av.video_init_texture(1, 2)", {"#0"}},
    {"kq_av.video_update_texture()", {}},
    {"kq_av.video_update_texture(1, 1)", {}},
};

}  // namespace

TEST_F(LuaLibAV, WithoutThePluginReadingsPushTheirStartsAndNothingIsMadeOrLogged)
{
    const unsigned long textures = texture_nodes();
    LogCapture log;
    log.clear();
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
    // A plug-in in the slot without the video interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_ffmpeg"), 0);
    log.clear();
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), textures);
}

TEST_F(LuaLibAV, RowsHandThePluginTheDecoderAndTheirSwitchesAndPushItsAnswers)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    take_calls();
    struct Case {
        std::string code;
        Pushes pushed;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // The file name is handed on as given, not joined to the scene directory.
        {"kq_av.decoder_open('clip.mp4', 1)", {"#7"}, {"decoder_open(clip.mp4, 1)"}},
        {"kq_av.decoder_open('clip.mp4', 0)", {"#7"}, {"decoder_open(clip.mp4, 0)"}},
        {"kq_av.get_codec_name(7)", {"h264", "aac"},
         {"get_video_codec_name(7)", "get_audio_codec_name(7)"}},
        {"kq_av.get_duration(7)", {"#42"}, {"get_duration(7)"}},
        {"kq_av.get_elapsed_time(7)", {"#2.5"}, {"get_elapsed_time(7)"}},
        {"kq_av.get_num_frames(7)", {"#1000", "#2000"},
         {"get_num_video_frames(7)", "get_num_audio_frames(7)"}},
        // Video first, then audio.
        {"kq_av.get_streams_index(7)", {"#0", "#1"},
         {"video_stream_get_index(7)", "audio_stream_get_index(7)"}},
        {"kq_av.pause(7, 1)", {}, {"pause(7, 1)"}},
        {"kq_av.pause(7, 0)", {}, {"pause(7, 0)"}},
        {"kq_av.process_frame(7, 1, 0)", {},
         {"set_process_states(7, 1, 0)", "process_frame(7)"}},
        {"kq_av.reset_streams(7)", {}, {"reset_streams(7)"}},
        {"kq_av.set_volume(7, 0.25)", {}, {"audio_set_volume(7, 0.25)"}},
        {"kq_av.start_audio_video_processing(7, 0, 1)", {}, {"start_processing_thread(7, 0, 1)"}},
        {"kq_av.stop_audio_video_processing(7)", {}, {"stop_processing_thread(7)"}},
        {"kq_av.video_get_resolution(7)", {"#640", "#360"}, {"video_get_resolution(7)"}},
        {"kq_av.decoder_close(7)", {}, {"decoder_close(7)"}},
        // Ids are truncated to 32-bit integers.
        {"kq_av.get_duration(7.9)", {"#42"}, {"get_duration(7)"}},
        {"kq_av.get_duration(-2.5)", {"#42"}, {"get_duration(-2)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        EXPECT_EQ(take_calls(), c.calls) << c.code;
    }
}

TEST_F(LuaLibAV, ReadingsOfADecoderThePluginDoesNotKnowPushItsAnswers)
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
    expect_pushes({
        {"kq_av.decoder_open('/videos/missing.mp4', 0)", {"#0"}},
        {"kq_av.get_streams_index(3)", {"#0", "#0"}},
        {"kq_av.get_codec_name(3)", {"", ""}},
        {"kq_av.get_duration(3)", {"#0"}},
        {"kq_av.get_elapsed_time(3)", {"#0"}},
        {"kq_av.get_num_frames(3)", {"#0", "#0"}},
        {"kq_av.video_get_resolution(3)", {"#0", "#0"}},
    });
    // A codec name longer than the row's buffer is cut at 127 characters.
    const std::string long_name(300, 'c');
    fake->video_codec_name = long_name.c_str();
    EXPECT_EQ(pushes_of("kq_av.get_codec_name(3)"), (Pushes{std::string(127, 'c'), ""}));
}

TEST_F(LuaLibAV, VideoInitTextureFilesATextureForTheDecoderWhateverThePluginAnswers)
{
    fake = load_video_fake();
    ASSERT_NE(fake, nullptr);
    const unsigned long textures = texture_nodes();
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        fake->answer = answer;
        fake->calls.clear();
        const Pushes pushed = pushes_of("kq_av.video_init_texture(5, 2)");
        ASSERT_EQ(pushed.size(), 1u);
        EXPECT_NE(pushed[0], "#0");
        ASSERT_EQ(fake->calls_of("video_init_texture").size(), 1u);
        const vyk::VideoCall init = fake->calls_of("video_init_texture")[0];
        EXPECT_EQ(init.numbers, (std::vector<double>{5, 2}));
        EXPECT_NE(init.texture, nullptr);

        // The pushed id names that texture in the current window.
        fake->calls.clear();
        EXPECT_TRUE(lua_runs(state, "kq_av.video_update_texture(5, " + pushed[0].substr(1) + ")"));
        ASSERT_EQ(fake->calls_of("video_update_texture").size(), 1u);
        EXPECT_EQ(fake->calls_of("video_update_texture")[0].texture, init.texture);
        EXPECT_EQ(fake->calls_of("video_update_texture")[0].numbers, (std::vector<double>{5}));
    }
    EXPECT_EQ(texture_nodes(), textures + 2);
    // Any pixel format other than 2 is handed on for the plug-in to read as RGB.
    fake->calls.clear();
    EXPECT_TRUE(lua_runs(state, "kq_av.video_init_texture(5, 7)"));
    ASSERT_EQ(fake->calls_of("video_init_texture").size(), 1u);
    EXPECT_EQ(fake->calls_of("video_init_texture")[0].numbers, (std::vector<double>{5, 7}));

    // A texture id that names no texture reaches the plug-in not at all.
    fake->calls.clear();
    EXPECT_TRUE(lua_runs(state, "kq_av.video_update_texture(5, 99999)"));
    EXPECT_EQ(fake->count("video_update_texture"), 0u);
}

}  // namespace lua_lib_av_test
