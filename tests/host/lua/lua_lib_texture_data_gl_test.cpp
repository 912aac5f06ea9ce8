// The texture library's video rows, presets and ids that name no texture, from scripts in a
// script state of a headless window: what the GL holds afterwards (texture pixels) and what the
// scripts receive.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_render_target.h"
#include "host/capi/capi_texture.h"
#include "host/core/kernel.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/support/recording_video.h"

namespace {

using TexDataBytes = std::vector<unsigned char>;
using TexDataNumbers = std::vector<double>;

// Texel values read as bytes over 255 compare as floats do.
::testing::AssertionResult texdata_texels_near(const TexDataNumbers& got, const TexDataNumbers& want)
{
    // The size test comes first because the loop indexes both lists by the same i; lists of
    // different length fail without a value being read.
    bool same = got.size() == want.size();
    // The loop ends at the first pair that differs by 1e-6 or more. One step of a byte channel is
    // 1/255, about 0.0039, so neighbouring byte values never pass for each other, and a NaN from
    // values_of fails because its comparison is false.
    for (size_t i = 0; same && i < got.size(); ++i)
        same = std::fabs(got[i] - want[i]) < 1e-6;
    if (same)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // The message lists what was received in full, but gives just the count and first value of
    // what was expected.
    for (double value : got)
        failure << value << " ";
    return failure << "against " << want.size() << " values from " << (want.empty() ? 0 : want[0]);
}

// Gives the tests a script state with an image codec registered, a temporary folder as the scene's
// directory, and a known 2 x 2 texture. C++ helpers read the same objects that the scripts change,
// so a test can run Lua and then check the GL side or the node itself.
class LuaLibTextureDataGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A fatal assertion returns just from the function it stands in, so without this wrapper a
        // failed base SetUp would go on into the code below.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        codec = new vyk::ImageCodecStb;
        // The fixture takes its own reference and gives it back in TearDown, after the codec has
        // been unregistered.
        codec->add_ref();
        vyk::TextureMgr::get()->register_image_codec_plugin(codec);
        char pattern[] = "/tmp/zorvane_lua_texture_data_XXXXXX";
        // mkdtemp replaces the six X characters in place, which is why pattern is a writable array
        // and folder is copied from it afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The directory gets a closing slash, while folder itself is kept without one; tests
        // therefore build paths as folder + "/name".
        ASSERT_TRUE(core->_set_scenegraph_directory((folder + "/").c_str()));
        lua_pushstring(state, folder.c_str());
        lua_setglobal(state, "folder");
        // A 2 x 2 RGBA 8-bit texture on the GPU, texel i = (10 i, 100, 200, 255).
        tex = make_texture("tex", 2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
        // Texel 1 becomes (10, 100, 200, 255), which the tests later read back as 10/255, 100/255,
        // 200/255 and 1. The red value differs in each texel, so a flip or a copy from a wrong
        // place would show.
        for (unsigned long i = 0; i < 4; ++i) {
            float rgba[4] = {10.0f * float(i), 100, 200, 255};
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, tex, i, rgba), 1);
        }
        // Must follow the texel writes, so that the GL copy read by gpu_pixels holds them.
        ASSERT_EQ(qoz_texture_renderer_update(0, tex), 1);
    }

    void TearDown() override
    {
        // The manager lets go of the codec before the fixture drops its reference, and the base
        // TearDown comes last because the steps here still use the texture manager.
        vyk::TextureMgr::get()->unregister_image_codec_plugin(codec);
        codec->release();
        std::system(("rm -rf '" + folder + "'").c_str());
        luatest::LuaScriptGLTest::TearDown();
    }

    // A new texture of the window, on the GPU, its id published as the global `name`.
    int make_texture(const char* name, unsigned long width, unsigned long height, int format)
    {
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns int. If creation fails the test is marked failed, yet goes on with
        // whatever id holds, 0 unless the call wrote to it.
        int id = 0;
        EXPECT_EQ(qoz_texture_create_2d(0, &id, width, height, format, false), 1);
        lua_pushnumber(state, id);
        lua_setglobal(state, name);
        return id;
    }

    // Gives null for an id whose texture has been killed, which the tests use to prove that an id
    // is stale.
    vyk::Texture* texture(int id) const
    {
        return qoz::capi::node_as<vyk::Texture>(0, id, vyk::NODE_TYPE_TEXTURE);
    }

    // Level 0 of the texture's GL copy as RGBA bytes.
    TexDataBytes gpu_pixels(int id) const
    {
        vyk::Texture* t = texture(id);
        // Four bytes per texel whatever the texture's own format, since the read below asks GL to
        // convert to RGBA bytes: 2 x 2 texels need 16 bytes.
        TexDataBytes pixels(t->get_width() * t->get_height() * 4);
        GLint previous = 0;
        // The current binding is saved and put back after the read, so looking at a texture does
        // not disturb what a script has bound on the active unit.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, t->get_data_ptr()->opengl_texture_id);
        // Rows are packed without padding, as the buffer is sized; an alignment of 8 would pad
        // rows of odd width and write past its end. Unlike the binding, this setting stays in
        // force afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return pixels;
    }

    // What `expression` gives the script, each value as a number (nil as NaN).
    std::vector<double> values_of(const std::string& expression)
    {
        // Results are counted from this height, so values already on the stack are neither read
        // nor removed.
        const int top = lua_gettop(state);
        std::vector<double> values;
        // The macro keeps however many values the chunk returns. If the chunk fails, the message
        // is on top instead and the caller gets an empty list, on which at(0) throws.
        if (luaL_dostring(state, ("return " + expression).c_str()) != LUA_OK) {
            ADD_FAILURE() << expression << ": " << lua_tostring(state, -1);
        } else {
            // NaN equals nothing, not even itself, so a row that gives nil cannot pass where 0 is
            // expected. Other values that do not convert to a number come out as 0.
            for (int i = top + 1; i <= lua_gettop(state); ++i)
                values.push_back(lua_isnil(state, i) ? NAN : lua_tonumber(state, i));
        }
        // Drops the results or the error message alike, so repeated calls do not grow the stack.
        lua_settop(state, top);
        return values;
    }

    vyk::ImageCodecStb* codec = nullptr;
    std::string folder;
    int tex = 0;
};

// ---- Video ----

const char* const TEXDATA_VIDEO_ROWS =
    "local id = kq_texture.video_stream_open('clip.mp4', 0, 1)\n"
    "return id, kq_texture.video_stream_grab_frame(id), kq_texture.video_get_duration(id),\n"
    "  kq_texture.video_get_framerate(id), kq_texture.video_time_to_frame(id, 500),\n"
    "  select('#', kq_texture.video_seek_frame_time(id, 4)),\n"
    "  select('#', kq_texture.video_seek_frame(id, 3)), select('#', kq_texture.video_stream_close(id))";

// The precondition is an empty video slot; the same script is run again with a recording plug-in
// in place by the later fixture.
TEST_F(LuaLibTextureDataGLTest, VideoRowsWithoutThePluginPushZeros)
{
    ASSERT_EQ(core->get_plugin_video(), nullptr);
    ASSERT_EQ(luaL_dostring(state, TEXDATA_VIDEO_ROWS), LUA_OK) << lua_tostring(state, -1);
    // Eight expressions give eight values: a call inside the list is cut or padded to one value,
    // and select('#', ...) turns whatever a row pushed into its count.
    ASSERT_EQ(lua_gettop(state), 8);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(lua_tonumber(state, i), 0.0) << "value " << i;
    // These three are counts from select, so 0 here means that no value was pushed, not that a
    // zero was.
    for (int i = 6; i <= 8; ++i)
        EXPECT_EQ(lua_tonumber(state, i), 0.0) << "the seekers and the close push nothing";
    lua_settop(state, 0);
}

// Adds a recording plug-in in the core's video slot, so that tests can compare what a script
// passed with what the plug-in was asked, and choose what it answers.
class LuaLibTextureVideoGLTest : public LuaLibTextureDataGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibTextureDataGLTest::SetUp());
        qoz::Kernel* kernel = qoz::Kernel::get();
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        ASSERT_GT(kernel->load_plugin("plugin_slot_ffmpeg_recording_x64.so"), 0);
        // The slot is typed by its interface; the checked cast gives null if some other plug-in
        // sits there, and the next assertion then stops the test.
        video = dynamic_cast<vyk::RecordingVideo*>(core->get_plugin_video());
        ASSERT_NE(video, nullptr);
    }
    void TearDown() override
    {
        // Plug-ins go while the core is still up, before the base teardown; video must not be used
        // after this.
        qoz::Kernel::get()->unload_all_plugins();
        LuaLibTextureDataGLTest::TearDown();
    }

    // Borrowed from the core's slot and never deleted by the fixture.
    vyk::RecordingVideo* video = nullptr;
};

TEST_F(LuaLibTextureVideoGLTest, TheRowsReachTheStreamOfTheOpenedTexture)
{
    ASSERT_EQ(luaL_dostring(state, TEXDATA_VIDEO_ROWS), LUA_OK) << lua_tostring(state, -1);
    ASSERT_EQ(lua_gettop(state), 8);
    const int id = static_cast<int>(lua_tonumber(state, 1));
    EXPECT_GT(id, 0);
    EXPECT_NE(texture(id), nullptr);
    EXPECT_EQ(lua_tonumber(state, 2), 1.0);
    // Compared with the plug-in's own fields rather than with constants, so the check follows
    // whatever the recording plug-in is set to answer.
    EXPECT_EQ(lua_tonumber(state, 3), video->duration);
    EXPECT_EQ(lua_tonumber(state, 4), video->framerate);
    EXPECT_EQ(lua_tonumber(state, 5), video->frame_number);
    for (int i = 6; i <= 8; ++i)
        EXPECT_EQ(lua_tonumber(state, i), 0.0) << "value " << i;
    lua_settop(state, 0);

    const auto opened = video->calls_of("video_stream_open");
    ASSERT_EQ(opened.size(), 1u);
    // With 0 as the second argument the name is taken relative to the scene's directory; the next
    // test passes 1 and expects its absolute paths unchanged.
    EXPECT_EQ(opened[0].filename, folder + "/clip.mp4");
    EXPECT_EQ(opened[0].numbers, (std::vector<double>{1}));
    EXPECT_EQ(opened[0].texture, texture(id));
    // The stream number is taken from the first recorded call that carries it. The later calls
    // must show the same one, which proves that the texture id was turned into its stream each
    // time.
    const double stream = video->calls_of("video_stream_grab_frame").at(0).numbers.at(0);
    EXPECT_EQ(video->calls_of("video_convert_frame_time_to_frame_number").at(0).numbers,
              (std::vector<double>{stream, 500}));
    EXPECT_EQ(video->calls_of("video_seek_frame_time").at(0).numbers,
              (std::vector<double>{stream, 4}));
    EXPECT_EQ(video->calls_of("video_seek_frame").at(0).numbers, (std::vector<double>{stream, 3}));
    EXPECT_EQ(video->count("video_stream_close"), 1u);
}

// Mode 2 reaches the plug-in as it is, while 0 and 3 both arrive as 1.
TEST_F(LuaLibTextureVideoGLTest, OpenModesAndNamesReachThePlugIn)
{
    const struct {
        const char* arguments;
        std::string filename;
        double mode;
    } cases[] = {
        {"'/v/a.mp4', 1, 2", "/v/a.mp4", 2},
        {"'/v/b.mp4', 1, 0", "/v/b.mp4", 1},
        {"'/v/c.mp4', 1, 3", "/v/c.mp4", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Earlier cases would otherwise still be counted in the check for exactly one opening.
        video->calls.clear();
        EXPECT_GT(values_of(std::string("kq_texture.video_stream_open(") + c.arguments + ")").at(0), 0);
        const auto opened = video->calls_of("video_stream_open");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].filename, c.filename);
        EXPECT_EQ(opened[0].numbers, (std::vector<double>{c.mode}));
    }
    // From here the plug-in refuses, and the script must receive the id 0 instead of a new
    // texture.
    video->answer = false;
    EXPECT_EQ(values_of("kq_texture.video_stream_open('/v/d.mp4', 1, 1)"), TexDataNumbers{0})
        << "a refused opening";
}

// ---- Presets and ids that name nothing ----

TEST_F(LuaLibTextureDataGLTest, EveryRowCalledWithoutArgumentsPushesItsPresets)
{
    // The names are split at blanks by the Lua code, so each literal but the last must end in a
    // space; without it two names would join into one that is no row, and calling it would raise
    // an error.
    lua_pushstring(state,
        "bind bindless_make_resident copy_sub_texture fill_with_noise flip_horizontal "
        "flip_vertical get_gpu_memory_size gpu_mem_to_cpu_mem gpu_memory_unload "
        "gpu_memory_upload get_size get_texel_1d get_texel_2d get_texel_2d_array "
        "get_texel_2d_array_v2 get_texel_2d_v2 image_bind image_unbind inject_opacity_map "
        "rt_color_bind rt_color_bind_v2 rt_color_cubemap_bind rt_depth_bind "
        "rt_depth_cubemap_bind rt_rect_color_bind renderer_update renderer_update2d "
        "reset_texture_unit set_sampler_params set_texel_1d set_texel_2d set_texel_2d_array "
        "set_texel_2d_array_v2 set_texel_2d_v2 update_alpha_channel_binary "
        "update_alpha_channel_smooth update_gpu_memory_from_file write_to_file "
        "write_to_file_v2 write_to_file_v3 write_to_file_v4 _stop_dump_ video_stream_open "
        "video_stream_grab_frame video_stream_close video_get_duration video_get_framerate "
        "video_time_to_frame video_seek_frame_time video_seek_frame unbind share_texture_data "
        "rt_color_unbind rt_depth_unbind deactivate_rt_color deactivate_rt_depth "
        "d3d12_bind_root activate activate_rt_color activate_rect_rt_color activate_rt_depth "
        "bind_rt_depth_cubemap bind_rt_color_cubemap");
    lua_setglobal(state, "rows");
    // name -> how many zeros it pushes; every other row pushes nothing.
    ASSERT_TRUE(lua_runs(state,
        "local pushes = {get_gpu_memory_size = 2, gpu_memory_unload = 1, gpu_memory_upload = 1,\n"
        "  get_size = 3, get_texel_1d = 4, get_texel_2d = 4, get_texel_2d_array = 4,\n"
        "  get_texel_2d_array_v2 = 4, get_texel_2d_v2 = 4, video_stream_open = 1,\n"
        "  video_stream_grab_frame = 1, video_get_duration = 1, video_get_framerate = 1,\n"
        "  video_time_to_frame = 1, share_texture_data = 1}\n"
        "for name in string.gmatch(rows, '%S+') do\n"
        "  local values = table.pack(kq_texture[name]())\n"
        "  assert(values.n == (pushes[name] or 0), name .. ' pushed ' .. values.n)\n"
        "  for i = 1, values.n do assert(values[i] == 0, name) end\n"
        "end"));
    // The fixture's texture must still hold texel 1 after the rows have been called without naming
    // it.
    EXPECT_TRUE(texdata_texels_near(values_of("kq_texture.get_texel_2d_v2(tex, 1)"),
                            {10.0 / 255.0, 100.0 / 255.0, 200.0 / 255.0, 1}));
}

TEST_F(LuaLibTextureDataGLTest, IdsThatNameNoTextureChangeNothing)
{
    // Publishes a node's id as the global `script`, used below as an id that exists but names no
    // texture.
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script"));
    // A texture that was killed: its id is stale.
    const int gone = make_texture("gone", 2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    ASSERT_TRUE(lua_runs(state, "kq_node.kill(gone)"));
    ASSERT_EQ(texture(gone), nullptr);
    // Taken before the loop, so one comparison at the end covers the calls made with every id.
    const TexDataBytes before = gpu_pixels(tex);
    // Each entry is pasted into Lua as source text: gone and script read the globals, whereas
    // 'tex' in quotes is a string and not the id of the fixture's texture.
    for (const char* id : {"0", "999", "-1", "gone", "script", "'tex'", "{}"}) {
        SCOPED_TRACE(id);
        // Each row runs under pcall. A numeric id must raise no error and give nil or 0; a string
        // or table may instead raise an error, but its text must contain 'bad argument'. The
        // `true` given to find makes that a plain search without patterns.
        const std::string code = std::string("local id = ") + id + "\n" +
            "for _, call in ipairs({\n"
            "  function() return kq_texture.set_texel_2d(id, 0, 0, 1, 2, 3, 4) end,\n"
            "  function() return kq_texture.flip_vertical(id) end,\n"
            "  function() return kq_texture.fill_with_noise(id, 4, 1) end,\n"
            "  function() return kq_texture.update_alpha_channel_binary(id, 0, 0, 0, 255) end,\n"
            "  function() return kq_texture.update_alpha_channel_smooth(id, 255) end,\n"
            "  function() return kq_texture.inject_opacity_map(tex, id) end,\n"
            "  function() return kq_texture.copy_sub_texture(id, tex, 0, 0, 1, 1) end,\n"
            "  function() return kq_texture.share_texture_data(tex, id) end,\n"
            "  function() return kq_texture.renderer_update(id) end,\n"
            "  function() return kq_texture.gpu_mem_to_cpu_mem(id) end,\n"
            "  function() return kq_texture.video_stream_grab_frame(id) end,\n"
            "  function() return kq_texture.video_stream_close(id) end,\n"
            // An id that is no number is an argument error.
            "}) do\n"
            "  local ok, r = pcall(call)\n"
            "  assert((ok and (r == nil or r == 0)) or\n"
            "         (not ok and type(id) ~= 'number' and r:find('bad argument', 1, true)), r)\n"
            "end\n"
            "local ok, r, g, b, a = pcall(kq_texture.get_texel_2d, id, 0, 0)\n"
            "assert((ok and r == 0 and g == 0 and b == 0 and a == 0) or type(id) ~= 'number')";
        EXPECT_TRUE(lua_runs(state, code));
    }
    // Several calls pass tex as their other texture, so its pixels would show a row that went
    // ahead despite the wrong id.
    EXPECT_EQ(gpu_pixels(tex), before);
    EXPECT_TRUE(texdata_texels_near(values_of("kq_texture.get_texel_2d_v2(tex, 1)"),
                            {10.0 / 255.0, 100.0 / 255.0, 200.0 / 255.0, 1}));
}

}  // namespace
