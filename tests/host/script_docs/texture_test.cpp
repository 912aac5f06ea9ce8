// kq_texture in both languages on a headless GL 4 window: texels in every form, the CPU-copy
// edits (alpha, noise, flips) and what reaches the GPU copy, GPU memory, sampler parameters,
// what image units and texture units hold after the binds, and the image files the writers
// leave, decoded again.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_render_target.h"
#include "host/capi/capi_texture.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gl_state.h"
#include "tests/host/sampled_texture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/names_not_files.h"

namespace texture_test {

using gl_state::binding_on;
using gl_state::image_state;
using script_languages::Case;
using script_languages::In;
using script_languages::NOTHING;
using script_languages::Outcome;
using script_languages::ZERO;
using hosttest::Pixel;
using Bytes = std::vector<unsigned char>;
using Texel = std::vector<long>;

// A 2 x 2 RGBA 8-bit texture on the GPU, `tex`, texel i = (10 i, 100, 200, 255); the scene's
// folder is a folder of the test's own, `folder` in C++.
class TextureTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_texture as t, kq_renderer"; }

    // Image units need GL 4.2.
    int gl_major() const override { return 4; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        // As the engine kernel's start does: the codecs read and write the image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        codec_before = vyk::TextureMgr::get()->get_current_image_codec_name();
        ASSERT_TRUE(core->_set_scenegraph_directory(folder.path("").c_str()));
        tex = make_texture("tex", 2, 2);
        for (unsigned long i = 0; i < 4; ++i) {
            float rgba[4] = {10.0f * float(i), 100, 200, 255};
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, tex, i, rgba), 1);
        }
        ASSERT_EQ(qoz_texture_renderer_update(0, tex), 1);
    }

    void TearDown() override
    {
        vyk::TextureMgr::get()->set_current_image_codec_name(codec_before.c_str());
        script_languages::ScriptLanguagesGLTest::TearDown();
    }

    // A new texture of the window, on the GPU, its id the global `name`.
    int make_texture(const char* name, unsigned long width, unsigned long height,
                     int format = vyk::PIXEL_FORMAT_RGBA_U8)
    {
        int id = 0;
        EXPECT_EQ(qoz_texture_create_2d(0, &id, width, height, format, false), 1);
        EXPECT_TRUE(run(std::string(name) + " = " + std::to_string(id)));
        return id;
    }

    GLint gl_name(int id) const
    {
        vyk::Texture* texture = window->fetch_VYK_texture(id);
        return texture ? GLint(texture->get_data_ptr()->opengl_texture_id) : -1;
    }

    // Level 0 of the texture's GL copy as RGBA bytes.
    Bytes gpu_pixels(int id) const
    {
        vyk::Texture* texture = window->fetch_VYK_texture(id);
        if (!texture)
            return {};
        Bytes pixels(texture->get_width() * texture->get_height() * 4);
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    // The texel `get` gives, each value scaled to a byte: 8-bit texels are written in byte
    // units and read from 0 to 1.
    Texel texel_bytes(const std::string& get)
    {
        Texel bytes;
        for (double value : numbers(get))
            bytes.push_back(std::lround(value * 255));
        return bytes;
    }

    // Every texel of an 8 x 8 texture, as bytes.
    std::vector<Texel> all_texels(const char* id)
    {
        std::vector<Texel> texels;
        for (int i = 0; i < 64; ++i)
            texels.push_back(
                texel_bytes(std::string("t.get_texel_2d_v2(") + id + ", " + std::to_string(i) + ")"));
        return texels;
    }

    // The file `name` of the folder, quoted as both languages read a text.
    std::string quoted_path(const std::string& name) const
    {
        return "'" + folder.path(name) + "'";
    }

    TempFolder folder;
    std::string codec_before;
    int tex = 0;
};

// ---- Texels ----

TEST_P(TextureTest, ATexelSetOnTheCPUReachesTheGPUOnlyWithRendererUpdate)
{
    const Bytes before = gpu_pixels(tex);
    EXPECT_EQ(outcome("t.set_texel_2d(tex, 0, 0, 255, 0, 0, 255)"), "");
    EXPECT_EQ(outcome("t.get_texel_2d(tex, 0, 0)"), "1.0, 0.0, 0.0, 1.0");
    EXPECT_EQ(gpu_pixels(tex), before) << "the GPU copy waits for the update";
    EXPECT_EQ(outcome("t.renderer_update(tex)"), "");
    const Bytes after = gpu_pixels(tex);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Bytes(after.begin() + 4, after.end()), Bytes(before.begin() + 4, before.end()));
    // The value 1 is one byte, not full intensity.
    ASSERT_TRUE(run("t.set_texel_2d(tex, 0, 0, 1, 0, 0, 1)"));
    EXPECT_EQ(texel_bytes("t.get_texel_2d(tex, 0, 0)"), (Texel{1, 0, 0, 1}));
}

// Texel 3 of the 2 x 2 texture is (1, 1), offset 3.
TEST_P(TextureTest, EveryTexelFormReadsAndWritesTheSameTexelAsTheOthers)
{
    const char* const setters[] = {"set_texel_2d(tex, 1, 1, 51, 102, 153, 204)",
                                   "set_texel_2d_v2(tex, 3, 51, 102, 153, 204)",
                                   "set_texel_1d(tex, 3, 51, 102, 153, 204)"};
    const char* const getters[] = {"get_texel_2d(tex, 1, 1)", "get_texel_2d_v2(tex, 3)",
                                   "get_texel_1d(tex, 3)", "get_texel_2d(tex, 3, 0)"};
    for (const char* setter : setters) {
        ASSERT_TRUE(run("t.set_texel_2d_v2(tex, 3, 0, 0, 0, 0)"));
        EXPECT_EQ(outcome(std::string("t.") + setter), "") << setter;
        for (const char* getter : getters)
            EXPECT_EQ(texel_bytes(std::string("t.") + getter), (Texel{51, 102, 153, 204}))
                << setter << " / " << getter;
    }
    // Lua reads missing components as 0; Python's parser wants them all.
    expect_outcomes({
        {In::Both, "t.set_texel_2d_v2(tex, 0, 255)",
         {"", "TypeError: function takes exactly 6 arguments (3 given)"}},
        {In::LuaOnly, "t.get_texel_2d_v2(tex, 0)", "1.0, 0.0, 0.0, 0.0"},
    });
}

// Each form on the texture kind it serves; floats are kept as they are given.
TEST_P(TextureTest, TexelsMakeARoundTripThroughEveryForm)
{
    make_texture("rgba", 2, 2);
    make_texture("rgb", 2, 2, vyk::PIXEL_FORMAT_RGB_U8);
    make_texture("floats", 2, 2, vyk::PIXEL_FORMAT_RGBA_F32);
    ASSERT_TRUE(run("line = t.create_1d(4, 3)\n"
                    "layers = t.create_2d_array(2, 2, 3, 3)"));
    const struct {
        const char* set;
        const char* get;
        Texel texel;
    } cases[] = {
        {"t.set_texel_2d(rgba, 1, 1, 10, 20, 30, 40)", "t.get_texel_2d(rgba, 1, 1)",
         {10, 20, 30, 40}},
        {"t.set_texel_2d_v2(rgba, 2, 50, 60, 70, 80)", "t.get_texel_2d(rgba, 0, 1)",
         {50, 60, 70, 80}},
        {"t.set_texel_2d(rgba, 1, 0, 1, 2, 3, 4)", "t.get_texel_2d_v2(rgba, 1)", {1, 2, 3, 4}},
        {"t.set_texel_1d(line, 3, 255, 0, 128, 255)", "t.get_texel_1d(line, 3)",
         {255, 0, 128, 255}},
        {"t.set_texel_2d_array(layers, 1, 0, 2, 9, 8, 7, 6)",
         "t.get_texel_2d_array_v2(layers, 1, 2)", {9, 8, 7, 6}},
        {"t.set_texel_2d_array_v2(layers, 3, 1, 90, 80, 70, 60)",
         "t.get_texel_2d_array(layers, 1, 1, 1)", {90, 80, 70, 60}},
        // An RGB texture reads an alpha of 1, whatever alpha was given.
        {"t.set_texel_2d(rgb, 1, 0, 0, 255, 0, 7)", "t.get_texel_2d(rgb, 1, 0)", {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.set), "") << c.set;
        EXPECT_EQ(texel_bytes(c.get), c.texel) << c.set;
    }
    expect_outcomes({
        // The other layers keep theirs.
        {In::Both, "t.get_texel_2d_array(layers, 1, 0, 1)", "0.0, 0.0, 0.0, 0.0"},
        {In::Both, "t.set_texel_2d(floats, 1, 0, 0.25, 0.5, 2, -1)", ""},
        {In::Both, "t.get_texel_2d(floats, 1, 0)", "0.25, 0.5, 2.0, -1.0"},
        {In::Both, "t.set_texel_2d(floats, 1, 0, 0.25, -1, 2.5, 1e-3)", ""},
        {In::Both, "t.get_texel_2d(floats, 1, 0)",
         {"0.25, -1.0, 2.5, 0.0010000000474975", "0.25, -1.0, 2.5, 0.0010000000474974513"}},
    });
}

// Getters past the last texel or layer, or of no texture, give zeros (an RGB texture no alpha
// of 1 either); setters past the last texel write nothing.
TEST_P(TextureTest, TexelsPastTheLastReadZerosAndAreNotWritten)
{
    make_texture("rgb", 2, 2, vyk::PIXEL_FORMAT_RGB_U8);
    int array = 0;
    ASSERT_EQ(qoz_texture_create_2d_array(0, &array, 2, 2, 3, vyk::PIXEL_FORMAT_RGBA_U8), 1);
    ASSERT_TRUE(run("arr = " + std::to_string(array)));
    const Bytes before = gpu_pixels(tex);
    const Outcome zeros = "0.0, 0.0, 0.0, 0.0";
    expect_outcomes({
        {In::Both, "t.get_texel_2d(tex, 4, 1)", zeros},
        {In::Both, "t.get_texel_2d(tex, 0, 2)", zeros},
        {In::Both, "t.get_texel_2d_v2(tex, 4)", zeros},
        {In::Both, "t.get_texel_1d(tex, 4)", zeros},
        {In::Both, "t.get_texel_2d_v2(tex, -1)", zeros},
        {In::Both, "t.get_texel_2d(tex, 'x', -1)",
         {"error: bad argument #2 to 'get_texel_2d' (x: number expected, got string)",
          "TypeError: 'str' object cannot be interpreted as an integer"}},
        {In::Both, "t.get_texel_2d(rgb, 9, 9)", zeros},
        {In::Both, "t.get_texel_1d(999, 0)", zeros},
        {In::Both, "t.get_texel_2d(999, 0, 0)", zeros},
        {In::Both, "t.get_texel_2d_array(999, 0, 0, 0)", zeros},
        {In::Both, "t.set_texel_2d_array(arr, 1, 1, 2, 255, 0, 0, 255)", ""},
        {In::Both, "t.set_texel_2d_array_v2(arr, 0, 1, 0, 255, 0, 255)", ""},
        {In::Both, "t.set_texel_2d_array(arr, 0, 0, 3, 9, 9, 9, 9)", ""},
        {In::Both, "t.get_texel_2d_array_v2(arr, 3, 2)", "1.0, 0.0, 0.0, 1.0"},
        {In::Both, "t.get_texel_2d_array(arr, 1, 1, 1)", zeros},
        {In::Both, "t.get_texel_2d_array(arr, 0, 0, 1)", "0.0, 1.0, 0.0, 1.0"},
        {In::Both, "t.get_texel_2d_array_v2(arr, 0, 3)", zeros},
        {In::Both, "t.get_texel_2d_array_v2(arr, 4, 0)", zeros},
        {In::Both, "t.set_texel_2d_v2(tex, 4, 9, 9, 9, 9)", ""},
        {In::Both, "t.set_texel_2d(tex, 0, 2, 9, 9, 9, 9)", ""},
        {In::Both, "t.set_texel_1d(tex, -1, 9, 9, 9, 9)", ""},
        {In::Both, "t.renderer_update(tex)", ""},
    });
    EXPECT_EQ(gpu_pixels(tex), before);
}

// ---- Editing the CPU copy ----

// Alpha 0 for the texels within the tolerance of the key, on each channel; an RGB texture is
// left as it is. A float texture takes the key and the tolerance from 0 to 1.
TEST_P(TextureTest, BinaryAlphaClearsOnlyTexelsWithinTheToleranceOfTheKey)
{
    make_texture("rgb", 2, 2, vyk::PIXEL_FORMAT_RGB_U8);
    make_texture("floats", 2, 2, vyk::PIXEL_FORMAT_RGBA_F32);
    const struct {
        const char* texel;
        const char* float_texel;
        double alpha;
    } cases[] = {
        {"255, 0, 255, 77", "1, 0, 1, 1", 0},             // the key itself
        {"245, 10, 250, 77", "250 / 255, 5 / 255, 250 / 255, 1", 0},  // at the tolerance
        {"244, 0, 255, 0", "0, 1, 0, 1", 1},              // red too far
        {"255, 11, 255, 0", "200 / 255, 0, 1, 1", 1},     // green too far, red too far
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string offset = std::to_string(i);
        ASSERT_TRUE(run("t.set_texel_2d_v2(tex, " + offset + ", " + cases[i].texel + ")\n" +
                        "t.set_texel_2d_v2(rgb, " + offset + ", " + cases[i].texel + ")\n" +
                        "t.set_texel_2d_v2(floats, " + offset + ", " + cases[i].float_texel +
                        ")"));
    }
    expect_outcomes({
        {In::Both, "t.update_alpha_channel_binary(tex, 255, 0, 255, 10)", ""},
        {In::Both, "t.update_alpha_channel_binary(rgb, 255, 0, 255, 10)", ""},
        {In::Both, "t.update_alpha_channel_binary(floats, 1.0, 0.0, 1.0, 0.1)", ""},
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].texel);
        const std::string offset = std::to_string(i);
        EXPECT_EQ(numbers("t.get_texel_2d_v2(tex, " + offset + ")").at(3), cases[i].alpha);
        EXPECT_EQ(numbers("t.get_texel_2d_v2(floats, " + offset + ")").at(3), cases[i].alpha);
        EXPECT_EQ(numbers("t.get_texel_2d_v2(rgb, " + offset + ")").at(3), 1.0)
            << "an RGB texture is left as it is";
    }
    expect_outcomes({
        {In::Both, "t.update_alpha_channel_binary(tex, 255, 0, 255)",
         {"", "TypeError: function takes exactly 5 arguments (4 given)"}},
    });
}

// The same seed gives the same dots, another seed others; the count is the most dots there
// are. Colours from 0 to 1.
TEST_P(TextureTest, OneSeedGivesTheSameNoiseAndNoDotsLeaveTheFillColour)
{
    const int reference = make_texture("reference", 8, 8);
    for (const char* name : {"a", "b", "c"})
        make_texture(name, 8, 8);
    float fill[4] = {0, 0, 1, 1};
    float dots[4] = {1, 0, 0, 1};
    ASSERT_EQ(qoz_texture_fill_with_noise(0, reference, 1000, fill, dots, 7), 1);
    expect_outcomes({
        {In::Both, "t.fill_with_noise(a, 1000, 7, 0, 0, 1, 1, 1, 0, 0, 1)", ""},
        {In::Both, "t.fill_with_noise(b, 1000, 7, 0, 0, 1, 1, 1, 0, 0, 1)", ""},
        {In::Both, "t.fill_with_noise(c, 1000, 8, 0, 0, 1, 1, 1, 0, 0, 1)", ""},
    });
    const Texel blue = {0, 0, 255, 255};
    const Texel red = {255, 0, 0, 255};
    const Texel green = {0, 255, 0, 255};
    EXPECT_EQ(all_texels("a"), all_texels("reference"));
    EXPECT_EQ(all_texels("a"), all_texels("b"));
    EXPECT_NE(all_texels("a"), all_texels("c"));
    const std::vector<Texel> a = all_texels("a");
    EXPECT_EQ(std::set<Texel>(a.begin(), a.end()), (std::set<Texel>{blue, red}));

    // Ten dots at most; none leaves the fill colour everywhere; -1 is every texel at most.
    const auto count_of = [](const std::vector<Texel>& texels, const Texel& colour) {
        return std::count(texels.begin(), texels.end(), colour);
    };
    ASSERT_TRUE(run("t.fill_with_noise(a, 10, 1234, 0, 0, 1, 1, 1, 0, 0, 1)"));
    const std::vector<Texel> ten = all_texels("a");
    EXPECT_GE(count_of(ten, red), 1);
    EXPECT_LE(count_of(ten, red), 10);
    EXPECT_EQ(count_of(ten, red) + count_of(ten, blue), 64);
    ASSERT_TRUE(run("t.fill_with_noise(a, 0, 1234, 0, 1, 0, 1, 1, 0, 0, 1)"));
    EXPECT_EQ(count_of(all_texels("a"), green), 64);
    ASSERT_TRUE(run("t.fill_with_noise(b, -1, 5, 0, 1, 0, 1, 1, 0, 0, 1)"));
    const std::vector<Texel> every = all_texels("b");
    EXPECT_GE(count_of(every, red), 1);
    EXPECT_EQ(count_of(every, red) + count_of(every, green), 64);
    expect_outcomes({
        {In::Both, "t.fill_with_noise(a, 1000, 7, 0, 0, 1, 1, 1, 0, 0)",
         {"", "TypeError: function takes exactly 11 arguments (10 given)"}},
    });
}

// Below the threshold the mean of red, green and blue becomes the alpha; the threshold is cut
// to a byte.
TEST_P(TextureTest, SmoothAlphaTakesTheMeanBelowTheThresholdCutToAByte)
{
    const struct {
        const char* threshold;
        long dark_alpha;
    } cases[] = {
        {"100", 60},     // mean 60 is below
        {"60", 255},     // not below itself
        {"300.9", 255},  // 300 cut to its low byte is 44
        {"356", 60},     // 356 is 100 + 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        ASSERT_TRUE(run("t.set_texel_2d_v2(tex, 0, 30, 60, 90, 0)\n"
                        "t.set_texel_2d_v2(tex, 1, 200, 200, 200, 0)"));
        EXPECT_EQ(outcome(std::string("t.update_alpha_channel_smooth(tex, ") + c.threshold + ")"),
                  "");
        EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(tex, 0)").at(3), c.dark_alpha);
        EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(tex, 1)").at(3), 255);
    }
}

// The red of a mask of the same size becomes the alpha; a mask of another size changes nothing.
TEST_P(TextureTest, AnOpacityMapOfTheSameSizeBecomesTheAlpha)
{
    make_texture("mask", 2, 2, vyk::PIXEL_FORMAT_R_U8);
    make_texture("small", 1, 1, vyk::PIXEL_FORMAT_R_U8);
    for (int i = 0; i < 4; ++i) {
        float red[4] = {51.0f * float(i), 0, 0, 0};
        ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, whole_number("mask"), i, red), 1);
    }
    ASSERT_TRUE(run("t.set_texel_2d_v2(small, 0, 255, 0, 0, 0)"));
    EXPECT_EQ(outcome("t.inject_opacity_map(tex, small)"), "");
    EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(tex, 0)").at(3), 255) << "sizes differ";
    EXPECT_EQ(outcome("t.inject_opacity_map(tex, mask)"), "");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(tex, " + std::to_string(i) + ")").at(3), 51 * i);
}

// Flips mirror the CPU copy only; a rectangle update sends its texels alone; sizes are the
// texture's, zeros for none.
TEST_P(TextureTest, FlipsMirrorTheCPUCopyAndUpdatesSendTheirRectangle)
{
    const Bytes gpu = gpu_pixels(tex);
    const auto reds = [this] {
        Texel red;
        for (int i = 0; i < 4; ++i)
            red.push_back(texel_bytes("t.get_texel_2d_v2(tex, " + std::to_string(i) + ")").at(0));
        return red;
    };
    EXPECT_EQ(outcome("t.flip_horizontal(tex)"), "");
    EXPECT_EQ(reds(), (Texel{10, 0, 30, 20}));
    EXPECT_EQ(outcome("t.flip_vertical(tex)"), "");
    EXPECT_EQ(reds(), (Texel{30, 20, 10, 0}));
    EXPECT_EQ(gpu_pixels(tex), gpu);
    ASSERT_TRUE(run("t.set_texel_2d_v2(tex, 3, 5, 6, 7, 8)"));
    EXPECT_EQ(outcome("t.renderer_update2d(tex, 1, 1, 1, 1)"), "");
    Bytes expected_gpu = gpu;
    for (int c = 0; c < 4; ++c)
        expected_gpu[12 + c] = static_cast<unsigned char>(5 + c);
    EXPECT_EQ(gpu_pixels(tex), expected_gpu);
    expect_outcomes({
        {In::Both, "t.get_size(tex)", Outcome::wholes("2, 2, 1")},
        {In::Both, "t.get_gpu_memory_size(tex)", Outcome::wholes("16, 0")},
        {In::Both, "t.get_size(999)", Outcome::wholes("0, 0, 0")},
        {In::Both, "t.get_gpu_memory_size(999)", Outcome::wholes("0, 0")},
    });
}

// Upload and unload answer the engine's 1 or 0; an upload that frees the CPU copy leaves
// zeros to read until the copy comes back from the GPU as the GPU holds it.
TEST_P(TextureTest, TheCPUCopyCanBeFreedByAnUploadAndReadBackFromTheGPU)
{
    const Bytes gpu = gpu_pixels(tex);
    EXPECT_EQ(outcome("t.gpu_memory_upload(tex, 0, 0, 1)"), expected(script_languages::ONE));
    EXPECT_EQ(window->fetch_VYK_texture(tex)->get_pixmap_u8_ptr(), nullptr)
        << "freed after the upload";
    EXPECT_EQ(outcome("t.get_texel_2d_v2(tex, 1)"), "0.0, 0.0, 0.0, 0.0");
    EXPECT_EQ(outcome("t.gpu_mem_to_cpu_mem(tex)"), "");
    EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(tex, 1)"), (Texel{10, 100, 200, 255}));
    EXPECT_EQ(gpu_pixels(tex), gpu);
    expect_outcomes({
        {In::Both, "t.gpu_memory_upload(999, 0, 0, 0)", script_languages::ZERO},
        {In::Both, "t.gpu_memory_unload(tex)", script_languages::ONE},
        {In::Both, "t.gpu_memory_unload(999)", script_languages::ZERO},
        {In::Both, "t.gpu_memory_upload(tex, 0, 0, 0)", script_languages::ONE},
    });
    EXPECT_EQ(gpu_pixels(tex), gpu);
}

// A texture that shares another's data shows its texels, and later edits too.
TEST_P(TextureTest, SharedDataShowsTheSourcesTexels)
{
    make_texture("other", 2, 2);
    expect_outcomes({
        {In::Both, "t.share_texture_data(other, 999)", script_languages::ZERO},
        {In::Both, "t.share_texture_data(other, tex)", script_languages::ONE},
    });
    for (int i = 0; i < 4; ++i) {
        const std::string texel = std::to_string(i) + ")";
        EXPECT_EQ(outcome("t.get_texel_2d_v2(other, " + texel),
                  outcome("t.get_texel_2d_v2(tex, " + texel));
    }
    ASSERT_TRUE(run("t.set_texel_2d_v2(tex, 2, 255, 255, 255, 255)"));
    EXPECT_EQ(outcome("t.get_texel_2d_v2(other, 2)"), "1.0, 1.0, 1.0, 1.0");
}

// A copy reads the rectangle of the source's GPU copy into the destination's CPU copy, which
// takes the rectangle's size; a rectangle outside the source, or a texture that is not there,
// copies nothing. Each row: Lua gives nothing, Python the destination's id whatever the copy did.
TEST_P(TextureTest, SubTextureCopiesShowTheSourcesTexels)
{
    const std::string one = std::to_string(make_texture("one", 1, 1));
    const auto copy = [&](const std::string& arguments, const std::string& destination) {
        return Case{In::Both, "t.copy_sub_texture(" + arguments + ")", {"", destination}};
    };
    // Texel 3 of the 2 x 2 source is (1, 1).
    expect_outcomes({copy("tex, one, 1, 1, 1, 1", one)});
    EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(one, 0)").at(0), 30);
    // The second row, texels 2 and 3.
    expect_outcomes({
        copy("tex, one, 0, 1, 2, 1", one),
        {In::Both, "t.get_size(one)", Outcome::wholes("2, 1, 1")},
    });
    const auto reds = [this] {
        return std::vector<long>{texel_bytes("t.get_texel_2d_v2(one, 0)").at(0),
                                 texel_bytes("t.get_texel_2d_v2(one, 1)").at(0)};
    };
    EXPECT_EQ(reds(), (std::vector<long>{20, 30}));
    EXPECT_EQ(texel_bytes("t.get_texel_2d_v2(one, 1)"), (Texel{30, 100, 200, 255}));
    // The second column, texels 1 and 3.
    expect_outcomes({
        copy("tex, one, 1, 0, 1, 2", one),
        {In::Both, "t.get_size(one)", Outcome::wholes("1, 2, 1")},
    });
    EXPECT_EQ(reds(), (std::vector<long>{10, 30}));
    expect_outcomes({
        copy("tex, one, 2, 2, 1, 1", one),
        copy("tex, one, 1, 0, 2, 1", one),
        copy("999, one, 0, 0, 1, 1", one),
        copy("tex, 999, 0, 0, 1, 1", "999"),
        copy("tex, 12345, 0, 0, 1, 1", "12345"),
    });
    EXPECT_EQ(reds(), (std::vector<long>{10, 30}));
}

// A new texture holds the rectangle of the source's GPU copy in its CPU copy, and shows it on
// the GPU once sent; a rectangle not inside the source, or no source, makes nothing and gives 0.
// From a format whose texels cannot be copied the texture is made, of the rectangle's size.
TEST_P(TextureTest, ATextureFromARectangleHoldsItAndARectangleOutsideMakesNothing)
{
    const int source = make_texture("source", 4, 2);
    for (unsigned long i = 0; i < 8; ++i) {
        float rgba[4] = {10.0f * float(i), 100, 200, 255};
        ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, source, i, rgba), 1);
    }
    ASSERT_EQ(qoz_texture_renderer_update(0, source), 1);
    const auto reds = [this](int id, int count) {
        std::vector<long> values;
        for (int i = 0; i < count; ++i)
            values.push_back(texel_bytes("t.get_texel_2d_v2(" + std::to_string(id) + ", " +
                                         std::to_string(i) + ")")
                                 .at(0));
        return values;
    };
    // The last two texels of the second row.
    const int row = whole_number("t.create_from_sub_texture(source, 2, 1, 2, 1)");
    ASSERT_GT(row, source);
    EXPECT_EQ(reds(row, 2), (std::vector<long>{60, 70}));
    // Columns 1 and 2 of both rows: texels 1, 2, 5 and 6.
    const int square = whole_number("t.create_from_sub_texture(source, 1, 0, 2, 2)");
    ASSERT_GT(square, row);
    EXPECT_EQ(outcome("t.get_size(" + std::to_string(square) + ")"),
              expected(Outcome::wholes("2, 2, 1")));
    EXPECT_EQ(reds(square, 4), (std::vector<long>{10, 20, 50, 60}));
    vyk::Texture* made = window->fetch_VYK_texture(square);
    ASSERT_NE(made, nullptr);
    made->gen_mipmaps(false);
    ASSERT_TRUE(made->upload(window->get_renderer(), 0, false));
    const Bytes sent = gpu_pixels(square);
    EXPECT_EQ((std::vector<long>{sent[0], sent[4], sent[8], sent[12]}),
              (std::vector<long>{10, 20, 50, 60}));

    const auto textures = [this] {
        return window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE) +
               core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    };
    const size_t before = textures();
    expect_outcomes({
        {In::Both, "t.create_from_sub_texture(source, 3, 0, 2, 2)", script_languages::ZERO},
        {In::Both, "t.create_from_sub_texture(source, 3, 3, 2, 2)", script_languages::ZERO},
        {In::Both, "t.create_from_sub_texture(source, -1, 0, 2, 2)", script_languages::ZERO},
        {In::Both, "t.create_from_sub_texture(source, 0, 0, 0, 2)", script_languages::ZERO},
        {In::Both, "t.create_from_sub_texture(999, 0, 0, 1, 1)", script_languages::ZERO},
        {In::Both, "t.create_from_sub_texture()",
         {script_languages::ZERO.lua, "TypeError: function takes exactly 5 arguments (0 given)"}},
    });
    EXPECT_EQ(textures(), before);

    const int floats = make_texture("floats", 4, 2, vyk::PIXEL_FORMAT_RGBA_F32);
    const int empty = whole_number("t.create_from_sub_texture(floats, 0, 0, 2, 2)");
    ASSERT_GT(empty, floats);
    EXPECT_EQ(outcome("t.get_size(" + std::to_string(empty) + ")"),
              expected(Outcome::wholes("2, 2, 1")));
}

// Sides past the GL's largest texture (16,384 texels on Mesa) and arrays of more layers than it
// takes make nothing, before any pixels are: -1 reads as the largest count in both languages,
// where it once asked for 8 or 16 GiB of texels, and an id came back for a texture the GL then
// refused.
TEST_P(TextureTest, TexturesPastTheGLsLargestSideMakeNothing)
{
    const auto textures = [this] {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(
            qoz::SCENE_NODE_TYPE_TEXTURE);
    };
    const size_t before = textures();
    expect_outcomes({
        {In::Both, "t.create_2d(-1, 1, 3)", script_languages::ZERO},
        {In::Both, "t.create_2d(4, 16385, 3)", script_languages::ZERO},
        {In::Both, "t.create_2d_v2(16385, 4, 3, 0)", script_languages::ZERO},
        {In::Both, "t.create_1d(-1, 3)", script_languages::ZERO},
        {In::Both, "t.create_2d_array(-1, 1, 1, 3)", script_languages::ZERO},
        {In::Both, "t.create_2d_array(2, 2, 4096, 3)", script_languages::ZERO},
        {In::Both, "t.create_cubemap(16385, 3)", script_languages::ZERO},
    });
    EXPECT_EQ(textures(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const int largest = whole_number("t.create_2d(16384, 1, 3)");
    EXPECT_GT(largest, 0) << "the largest side is allowed";
}

// Sides within the GL's limit can still ask for gigabytes: 16384 x 16384 float texels were 4 GiB
// made and cleared (40 s) before the id came back. Their bytes, mipmaps included, are planned
// first: past what a texture may take, nothing is made and one line says the bytes and the
// limit. A small float texture is made as before.
TEST_P(TextureTest, TexturesPastTheBytesOfATextureMakeNothingAndSayItOnce)
{
    const auto textures = [this] {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(
            qoz::SCENE_NODE_TYPE_TEXTURE);
    };
    const size_t before = textures();
    const struct {
        const char* call;
        std::string line;
    } cases[] = {
        {"t.create_2d(16384, 16384, 6)",
         "qoz_texture_create_2d: 5726623056 bytes for 16384 x 16384 texels of 16 bytes with "
         "their mipmaps, more than the 536870912 a texture holds"},
        {"t.create_2d_v2(16384, 16384, 6, 0)",
         "qoz_texture_create_2d: 5726623056 bytes for 16384 x 16384 texels of 16 bytes with "
         "their mipmaps, more than the 536870912 a texture holds"},
        {"t.create_2d_array(4096, 4096, 2048, 6)",
         "qoz_texture_create_2d_array: 733007740928 bytes for 2048 x 4096 x 4096 texels of 16 "
         "bytes with their mipmaps, more than the 536870912 a texture holds"},
        {"t.create_cubemap(16384, 3)",
         "qoz_texture_create_cubemap: 8589934584 bytes for 6 x 16384 x 16384 texels of 4 bytes "
         "with their mipmaps, more than the 536870912 a texture holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        LogCapture log;
        log.clear();
        EXPECT_EQ(outcome(c.call), expected(script_languages::ZERO));
        EXPECT_EQ(log.count(c.line), 1u);
        EXPECT_EQ(log.count_containing("qoz_texture_create"), 1u) << "one line";
    }
    EXPECT_EQ(textures(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(whole_number("t.create_2d(4, 4, 6)"), 0) << "a small float texture is made";
}

// Filter, wrap (1 nearest, 3 mirrored; any other value linear and clamped) and anisotropy, the
// last taken as a float.
TEST_P(TextureTest, SamplerParametersReachTheBoundTexture)
{
    const struct {
        const char* call;
        GLint filter;
        GLint wrap;
        float anisotropy;
    } cases[] = {
        {"t.set_sampler_params(tex, 1, 3, 1)", GL_NEAREST, GL_MIRRORED_REPEAT, 1.0f},
        {"t.set_sampler_params(tex, 7, 7, 1)", GL_LINEAR, GL_CLAMP_TO_EDGE, 1.0f},
        {"t.set_sampler_params(tex, 1, 3, 16)", GL_NEAREST, GL_MIRRORED_REPEAT, 16.0f},
        {"t.set_sampler_params(tex, 1, 3, 2.5)", GL_NEAREST, GL_MIRRORED_REPEAT, 2.5f},
    };
    vyk::Texture* texture = window->fetch_VYK_texture(tex);
    ASSERT_NE(texture, nullptr);
    const auto parameter = [&](GLenum name) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, GLuint(gl_name(tex)));
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(run("t.bind(tex, 0)"));
        EXPECT_EQ(outcome(c.call), "");
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.filter);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_FLOAT_EQ(texture->get_anisotropy(), c.anisotropy);
    }
}

// ---- Texture units ----

// Each clear that runs empties the unit; one the language refuses leaves it. Lua refuses a text
// that is no number and reads a numeric text as its number; Python's parser refuses both. The
// render-target binds empty the unit for a target that is not there.
TEST_P(TextureTest, IdsThatNameNothingUnbindsAndResetsEmptyTheTextureUnit)
{
    const char* const python_refuses = "TypeError: 'str' object cannot be interpreted as an integer";
    const std::vector<Case> clears = {
        {In::Both, "t.bind(0, 2)", NOTHING},
        {In::LuaOnly, "t.activate(0, 2)", NOTHING},
        {In::Both, "t.bind(999, 2)", NOTHING},
        {In::Both, "t.bind('no texture', 2)",
         {"error: bad argument #1 to 'bind' (texture_id: number expected, got string)",
          python_refuses}},
        {In::LuaOnly, "t.unbind(tex, 2)", NOTHING},
        {In::LuaOnly, "t.unbind(999, 2)", NOTHING},
        {In::Both, "t.reset_texture_unit(2)", NOTHING},
        {In::Both, "t.reset_texture_unit('2')", {"", python_refuses}},
        {In::Both, "t.rt_color_bind(999, 2)", NOTHING},
        {In::Both, "t.rt_color_bind_v2(999, 0, 2)", NOTHING},
        {In::Both, "t.rt_depth_bind(0, 2)", NOTHING},
        {In::Both, "t.rt_rect_color_bind(999, 2)", NOTHING},
        {In::Both, "t.rt_color_cubemap_bind(999, 2)", NOTHING},
        {In::Both, "t.rt_depth_cubemap_bind(999, 2)", NOTHING},
    };
    for (const Case& clear : clears) {
        if (!runs_here(clear.in))
            continue;
        const std::string call = expected(clear.call);
        SCOPED_TRACE(call);
        ASSERT_TRUE(run("t.bind(tex, 2)"));
        ASSERT_EQ(binding_on(2), gl_name(tex));
        EXPECT_EQ(outcome(call), expected(clear.outcome));
        EXPECT_EQ(binding_on(2), expected(clear.outcome).empty() ? 0 : gl_name(tex));
    }
}

// Units are read truncated; -1 is no unit as a signed index, and the largest one as a size:
// neither empties another unit. What a language refuses leaves the units as they were; Lua
// reads a numeric text as its number, and a missing unit as unit 0.
TEST_P(TextureTest, UnitsAreReadTruncatedAndWhatIsRefusedLeavesTheUnits)
{
    const Outcome refused_text = {"", "TypeError: 'str' object cannot be interpreted as an integer"};
    expect_outcomes({
        {In::Both, "t.bind(tex, 1.9)", NOTHING},
        {In::Both, "t.bind(tex, '2')", refused_text},
    });
    EXPECT_EQ(binding_on(1), gl_name(tex));
    EXPECT_EQ(binding_on(2), lua() ? gl_name(tex) : 0);
    ASSERT_TRUE(run("t.bind(tex, 2)"));
    expect_outcomes({
        {In::Both, "t.bind(0, -1)", NOTHING},
        {In::Both, "t.reset_texture_unit(-1)", NOTHING},
        {In::Both, "t.bind(tex)", {"", "TypeError: function takes exactly 2 arguments (1 given)"}},
        {In::PythonOnly, "t.reset_texture_unit('2')", refused_text.python},
        {In::PythonOnly, "t.reset_texture_unit(2, 2)",
         "TypeError: function takes exactly 1 argument (2 given)"},
        {In::PythonOnly, "t.rt_color_bind(999, 2**40)",
         "OverflowError: signed integer is greater than maximum"},
        {In::PythonOnly, "t.rt_color_bind_v2(999, None, 2)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {In::PythonOnly, "t.image_unbind(tex, 2, b'GL_READ_ONLY')",
         "TypeError: argument 3 must be str, not bytes"},
        {In::PythonOnly, "t.image_unbind(tex, 2, 'GL\\0READ')", "ValueError: embedded null character"},
    });
    EXPECT_EQ(binding_on(1), gl_name(tex));
    EXPECT_EQ(binding_on(2), gl_name(tex));
    if (lua()) {
        EXPECT_EQ(binding_on(0), gl_name(tex)) << "no unit is unit 0";
    }
    expect_outcomes({{In::LuaOnly, "t.unbind(tex, 2)", NOTHING}});
    EXPECT_EQ(binding_on(2), lua() ? 0 : gl_name(tex));
}

// A scene texture `scene` of four texels and a program that samples unit 3 across the quad
// drawn in a VIEW-pixel square, one texel in each quarter.
class TextureSamplingTest : public TextureTest {
protected:
    static constexpr int VIEW = 32;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextureTest::SetUp());
        vyk::Texture* texture = nullptr;
        ASSERT_NO_FATAL_FAILURE(sampled_texture::make(core, window, TEXELS, true, &texture));
        ASSERT_TRUE(run("scene = " + std::to_string(texture->getid())));
        program = sampled_texture::sampling_program(3);
        ASSERT_NE(program, nullptr);
    }

    std::vector<Pixel> drawn_quarters()
    {
        hosttest::draw_quad_with(window->get_renderer(), program, VIEW);
        Pixel quarters[4];
        hosttest::read_quarters(VIEW, quarters);
        return std::vector<Pixel>(std::begin(quarters), std::end(quarters));
    }

    // Bottom row first.
    static constexpr Pixel TEXELS[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    vyk::GpuProgram* program = nullptr;
};

// Each bind puts the texture on unit 3 (3.7 is unit 3); an emptied unit samples black.
TEST_P(TextureSamplingTest, ATextureBoundByAScriptIsSampledAsItsTexels)
{
    const std::vector<Case> binds = {
        {In::Both, "t.bind(scene, 3)", NOTHING},
        {In::Both, "t.bind(scene, 3.7)", NOTHING},
        {In::LuaOnly, "t.activate(scene, 3)", NOTHING},
    };
    for (const Case& bind : binds) {
        if (!runs_here(bind.in))
            continue;
        SCOPED_TRACE(expected(bind.call));
        ASSERT_TRUE(run("t.reset_texture_unit(3)"));
        EXPECT_EQ(outcome(expected(bind.call)), expected(bind.outcome));
        EXPECT_EQ(drawn_quarters(), std::vector<Pixel>(std::begin(TEXELS), std::end(TEXELS)));
    }
    ASSERT_TRUE(run("t.reset_texture_unit(3)"));
    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), program, VIEW),
              (Pixel{0, 0, 0, 255}));
}

// ---- Image units ----

// What the call gives; where it gives nothing the unit holds `tex` with the access, and the
// unbind with the same arguments empties it again.
TEST_P(TextureTest, ImageBindTakesTheAccessItsWordBeginsWith)
{
    const struct {
        const char* arguments;
        Outcome outcome;
        GLint access;
    } cases[] = {
        {"tex, 1, 'GL_WRITE_ONLY'", "", GL_WRITE_ONLY},
        {"tex, 1, 'GL_WRITE_ONLY_X'", "", GL_WRITE_ONLY},
        {"tex, 1, 'GL_WRITE_O'", "", GL_WRITE_ONLY},
        {"tex, 1, 'GL_WRITE'", "", GL_READ_WRITE},
        {"tex, 1, 'GL_READ_ONLY'", "", GL_READ_ONLY},
        {"tex, 1, 'GL_READ_O'", "", GL_READ_ONLY},
        {"tex, 1, 'GL_READ_WRITE'", "", GL_READ_WRITE},
        {"tex, 1, ''", "", GL_READ_WRITE},
        {"tex, 1", {"", "TypeError: function takes exactly 3 arguments (2 given)"},
         GL_READ_WRITE},
        {"tex, 1.7, 7", {"", "TypeError: argument 3 must be str, not int"}, GL_READ_WRITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_TRUE(run("t.image_bind(0, 1, '')"));
        ASSERT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
        const std::string bind = std::string("t.image_bind(") + c.arguments + ")";
        EXPECT_EQ(outcome(bind), expected(c.outcome));
        if (!expected(c.outcome).empty())
            continue;
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), gl_name(tex));
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_ACCESS, 1), c.access);
        EXPECT_EQ(outcome(std::string("t.image_unbind(") + c.arguments + ")"), "");
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each clear that runs empties the unit; one the language refuses leaves it.
TEST_P(TextureTest, UnbindsAndIdsThatNameNothingClearTheImageUnit)
{
    const std::vector<Case> clears = {
        {In::Both, "t.image_unbind(tex, 2)",
         {"", "TypeError: function takes exactly 3 arguments (2 given)"}},
        {In::Both, "t.image_unbind(tex, 2, '')", ""},
        {In::Both, "t.image_unbind(999, 2)",
         {"", "TypeError: function takes exactly 3 arguments (2 given)"}},
        {In::Both, "t.image_bind(0, 2)",
         {"", "TypeError: function takes exactly 3 arguments (2 given)"}},
        {In::Both, "t.image_bind(999, 2, 'GL_READ_ONLY')", ""},
    };
    for (const Case& clear : clears) {
        const std::string call = expected(clear.call);
        SCOPED_TRACE(call);
        ASSERT_TRUE(run("t.image_bind(tex, 2, '')"));
        ASSERT_EQ(image_state(GL_IMAGE_BINDING_NAME, 2), gl_name(tex));
        EXPECT_EQ(outcome(call), expected(clear.outcome));
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 2),
                  expected(clear.outcome).empty() ? 0 : gl_name(tex));
    }
}

TEST_P(TextureTest, AnImageUnitAtTheLimitIsRefusedWithoutAGLError)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_IMAGE_UNITS, &limit);
    ASSERT_GT(limit, 0);
    ASSERT_TRUE(run("limit = " + std::to_string(limit)));
    expect_outcomes({
        {In::Both, "t.image_bind(tex, limit, 'GL_WRITE_ONLY')", ""},
        {In::Both, "t.image_unbind(0, limit, '')", ""},
        {In::Both, "t.image_bind(tex, -1, '')", ""},
        {In::Both, "kq_renderer.get_opengl_error()", Outcome::whole("0")},
    });
    EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, GLuint(limit - 1)), 0);
}

// llvmpipe has no bindless textures: the rows give nothing and leave the GL clean, and the
// texture still binds as before.
TEST_P(TextureTest, BindlessResidencyGivesTheContextsAnswerWithoutAnError)
{
    expect_outcomes({
        {In::Both, "t.bindless_make_resident(tex, 1)", ""},
        {In::Both, "t.bindless_make_resident(tex, 0)", ""},
        {In::Both, "t.bindless_make_resident(999, 1)", ""},
        {In::LuaOnly, "t.d3d12_bind_root()", ""},
        {In::Both, "kq_renderer.get_opengl_error()", Outcome::whole("0")},
        {In::Both, "t.bind(tex, 0)", ""},
    });
    EXPECT_EQ(binding_on(0), gl_name(tex));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Render targets' textures on texture units ----

// `rt` (8 x 8, one colour buffer and a depth texture), `rect` and `cube`.
class TextureRenderTargetTest : public TextureTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextureTest::SetUp());
        int plain = 0, rect = 0, cube = 0;
        ASSERT_EQ(qoz_gpu_render_target_create(0, &plain, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                               false, true, 0, true),
                  1);
        ASSERT_EQ(qoz_gpu_render_target_create_rect(0, &rect, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8,
                                                    false, 0),
                  1);
        ASSERT_EQ(qoz_gpu_render_target_create_cube(0, &cube, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, 1,
                                                    false, true),
                  1);
        ASSERT_TRUE(run("rt = " + std::to_string(plain) + "\nrect = " + std::to_string(rect) +
                        "\ncube = " + std::to_string(cube)));
    }

    // What `binding` names on the unit, unit 0 active again after.
    static GLint bound_on(int unit, GLenum binding)
    {
        const GLint name = binding_on(unit, binding);
        binding_on(0);
        return name;
    }
};

TEST_P(TextureRenderTargetTest, EveryBindPutsItsBufferOnTheUnitAndEveryUnbindEmptiesIt)
{
    const struct {
        In in;
        const char* bind;
        GLenum binding;
        bool has_texture = true;
    } binds[] = {
        {In::Both, "rt_color_bind(rt, 1)", GL_TEXTURE_BINDING_2D},
        {In::LuaOnly, "activate_rt_color(rt, 1)", GL_TEXTURE_BINDING_2D},
        {In::Both, "rt_color_bind_v2(rt, 0, 1)", GL_TEXTURE_BINDING_2D},
        {In::Both, "rt_depth_bind(rt, 1)", GL_TEXTURE_BINDING_2D},
        {In::LuaOnly, "activate_rt_depth(rt, 1)", GL_TEXTURE_BINDING_2D},
        {In::Both, "rt_rect_color_bind(rect, 1)", GL_TEXTURE_BINDING_RECTANGLE},
        {In::LuaOnly, "activate_rect_rt_color(rect, 1)", GL_TEXTURE_BINDING_RECTANGLE},
        {In::Both, "rt_color_cubemap_bind(cube, 1)", GL_TEXTURE_BINDING_CUBE_MAP},
        {In::LuaOnly, "bind_rt_color_cubemap(cube, 1)", GL_TEXTURE_BINDING_CUBE_MAP},
        // Desktop GL gives the cube target a depth render buffer, not a cube map: there is
        // nothing to bind.
        {In::Both, "rt_depth_cubemap_bind(cube, 1)", GL_TEXTURE_BINDING_CUBE_MAP, false},
        {In::LuaOnly, "bind_rt_depth_cubemap(cube, 1)", GL_TEXTURE_BINDING_CUBE_MAP, false},
    };
    // Lua's unbinds pass no target, whatever the first argument names, and so reset the unit;
    // Python has none of them and empties the unit with a bind of a target that is not there.
    const Outcome unbinds[] = {
        {"rt_color_unbind(rt, 1)", "rt_color_bind(999, 1)"},
        {"rt_depth_unbind(rt, 1)", "rt_color_bind_v2(999, 0, 1)"},
        {"deactivate_rt_color(999, 1)", "rt_depth_bind(0, 1)"},
        {"deactivate_rt_depth(cube, 1)", "rt_rect_color_bind(999, 1)"},
        {"rt_color_unbind(rect, 1)", "rt_color_cubemap_bind(999, 1)"},
        {"rt_color_unbind(rt, 1)", "rt_depth_cubemap_bind(999, 1)"},
    };
    size_t turn = 0;
    for (const auto& b : binds) {
        if (!runs_here(b.in))
            continue;
        const std::string unbind = expected(unbinds[turn++ % std::size(unbinds)]);
        SCOPED_TRACE(std::string(b.bind) + " then " + unbind);
        ASSERT_TRUE(run("t.reset_texture_unit(1)"));
        EXPECT_EQ(outcome(std::string("t.") + b.bind), "");
        const GLint bound = bound_on(1, b.binding);
        if (!b.has_texture) {
            EXPECT_EQ(bound, 0);
            continue;
        }
        EXPECT_GT(bound, 0);
        EXPECT_NE(bound, gl_name(tex));
        EXPECT_EQ(outcome("t." + unbind), "");
        EXPECT_EQ(bound_on(1, b.binding), 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A target of two colour buffers: buffer 0 by index is the one rt_color_bind lends, buffer 1
// and the depth buffer are other textures; a target id that names nothing resets its unit, and
// only that unit.
TEST_P(TextureRenderTargetTest, TheColourAndDepthBuffersAreDifferentTexturesAndOtherUnitsStay)
{
    int two = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &two, 16, 16, vyk::PIXEL_FORMAT_RGBA_U8, 2, false,
                                           true, 0, true),
              1);
    ASSERT_TRUE(run("two = " + std::to_string(two) + "\n"
                    "t.rt_color_bind(two, 1)\n"
                    "t.rt_depth_bind(two, 2)\n"
                    "t.bind(tex, 3)\n"
                    "t.rt_color_bind_v2(two, 0, 4)\n"
                    "t.rt_color_bind_v2(two, 1, 5)"));
    const GLint colour = bound_on(1, GL_TEXTURE_BINDING_2D);
    const GLint depth = bound_on(2, GL_TEXTURE_BINDING_2D);
    const GLint second = bound_on(5, GL_TEXTURE_BINDING_2D);
    EXPECT_GT(colour, 0);
    EXPECT_NE(colour, gl_name(tex));
    EXPECT_GT(depth, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(colour, depth);
    EXPECT_NE(second, colour);
    EXPECT_NE(second, depth);
    EXPECT_EQ(bound_on(4, GL_TEXTURE_BINDING_2D), colour) << "colour buffer 0 by index";
    ASSERT_TRUE(run("t.rt_color_bind(999, 1)\n"
                    "t.rt_depth_bind(0, 2)"));
    EXPECT_EQ(bound_on(1, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(bound_on(2, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(bound_on(3, GL_TEXTURE_BINDING_2D), gl_name(tex));
}

// ---- Image files ----

// A file replaces the GPU copy, its name looked for in the scene's folder unless the flag says
// it is a path as it is; a file that is not there changes nothing. The CPU copy stays as it was,
// and renderer_update sends it again. The 2 x 2 RGB file makes the texture 8-bit RGB, so that
// 12 bytes are a whole image then, opaque on the GPU.
TEST_P(TextureTest, AnImageFileReplacesTheGPUCopyFromItsPathOrTheScenesFolder)
{
    const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_NE(stbi_write_png(folder.path("four.png").c_str(), 2, 2, 3, rgb, 6), 0);
    const Bytes from_file = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const Bytes black = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes cpu_copy = gpu_pixels(tex);
    const struct {
        In in;
        std::string call;
        Outcome outcome;
        const Bytes* shown;  // null: the GPU copy as it was before the call
    } cases[] = {
        // Taken as it is, the name names no file here.
        {In::Both, "t.update_gpu_memory_from_file(tex, 'four.png', 1)", NOTHING, nullptr},
        {In::Both, "t.update_gpu_memory_from_file(tex, 'four.png', 0)", NOTHING, &from_file},
        {In::Both, "t.renderer_update(tex)", NOTHING, &cpu_copy},
        {In::Both, "t.update_gpu_memory_from_file(tex, " + quoted_path("four.png") + ", 1)",
         NOTHING, &from_file},
        {In::Both, "t.update_gpu_memory_from_file(tex, " + quoted_path("none.png") + ", 1)",
         NOTHING, nullptr},
        {In::Both, "t.update_gpu_memory_from_file(tex)",
         {"", "TypeError: function takes exactly 3 arguments (1 given)"}, nullptr},
        {In::PythonOnly, "t.update_gpu_memory_from_buffer(tex, bytes(12))", NOTHING, &black},
        {In::Both, "t.update_gpu_memory_from_file(tex, 'four.png', 1)", NOTHING, nullptr},
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        const Bytes before = gpu_pixels(tex);
        EXPECT_EQ(outcome(c.call), expected(c.outcome));
        EXPECT_EQ(gpu_pixels(tex), c.shown ? *c.shown : before);
    }
}

// An image file's name taken by a folder, a named pipe, a device or nothing: the creators give
// 0 and the update changes nothing, none waits on the pipe, and the file is named by the
// codec's line with its reason and by the creator's own.
TEST_P(TextureTest, ImageFileNamesThatAreNoRegularFileAreRefusedAndNamed)
{
    const NamesNotFiles names(folder.path(""), "image.png");
    const char* const reasons[] = {"a folder, not a file", "a named pipe, not a file",
                                   "a device, not a file", "No such file or directory"};
    for (size_t k = 0; k < names.all().size(); ++k) {
        const NameInPlace& name = names.all()[k];
        const std::string relative = "'" + name.relative + "'";
        const std::string path = "'" + name.path + "'";
        const struct {
            std::string call;
            Outcome outcome;
            size_t lines;
        } cases[] = {
            {"t.create_from_file(" + relative + ", 3, 0)", ZERO, 2},
            {"t.create_from_file(" + path + ", 3, 1)", ZERO, 2},
            {"t.create_from_file_v2(" + path + ", 3, 1, 0)", ZERO, 2},
            {"t.create_from_file_v3(" + relative + ", 3, 0, 0, 0, 0)", ZERO, 2},
            {"t.update_gpu_memory_from_file(tex, " + path + ", 1)", NOTHING, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name.kind) + ": " + c.call);
            LogCapture log;
            const Bytes before = gpu_pixels(tex);
            std::string shown;
            EXPECT_TRUE(returns_without_waiting(name, [&] { shown = outcome(c.call); }));
            EXPECT_EQ(shown, expected(c.outcome));
            EXPECT_EQ(gpu_pixels(tex), before);
            EXPECT_EQ(log.count_containing(name.relative), c.lines)
                << ::testing::PrintToString(log.lines());
            EXPECT_EQ(log.count_containing(std::string("cannot open the file (") + reasons[k]),
                      1u);
        }
    }
}

// A 16 x 16 texture `big` whose GPU copy has red first rows and blue last rows, and whose CPU
// copy is green since: the writers that read back first show red and blue.
class TextureFileTest : public TextureTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextureTest::SetUp());
        big = make_texture("big", 16, 16);
        for (unsigned long i = 0; i < 256; ++i) {
            float rgba[4] = {i < 128 ? 255.0f : 0.0f, 0, i < 128 ? 0.0f : 255.0f, 255};
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, big, i, rgba), 1);
        }
        ASSERT_EQ(qoz_texture_renderer_update(0, big), 1);
        ASSERT_NO_FATAL_FAILURE(paint_cpu_copy_green());
        gpu = gpu_pixels(big);
    }

    void paint_cpu_copy_green()
    {
        float green[4] = {0, 255, 0, 255};
        for (unsigned long i = 0; i < 256; ++i)
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, big, i, green), 1);
    }

    // The image file as the stb codec decodes it: RGBA bytes, rows as the file holds them.
    Bytes decoded(const std::string& name, int* width = nullptr) const
    {
        vyk::ImageCodecStb codec;
        vyk::Image image;
        Bytes pixels;
        if (!codec.load_image_from_file(&image, folder.path(name).c_str(), false,
                                        vyk::PIXEL_FORMAT_RGBA_U8))
            return pixels;
        if (const unsigned char* p = image.get_u8_ptr())
            pixels.assign(p, p + image.width * image.height * 4);
        if (width)
            *width = static_cast<int>(image.width);
        codec.free_image_resources(&image);
        return pixels;
    }

    // The file's pixels against the GPU's, rows in the same order or the file's upside down.
    // The file keeps its colours at half resolution, so the rows beside the edge between red
    // and blue are blurred and left out.
    ::testing::AssertionResult file_shows_gpu(const std::string& name, bool flipped) const
    {
        int width = 0;
        const Bytes file = decoded(name, &width);
        if (file.size() != gpu.size() || width != 16)
            return ::testing::AssertionFailure() << name << ": " << file.size() << " bytes";
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16 && (y < 6 || y > 9); ++x)
                for (int c = 0; c < 3; ++c) {
                    const int a = file[((flipped ? 15 - y : y) * 16 + x) * 4 + c];
                    const int b = gpu[(y * 16 + x) * 4 + c];
                    if (std::abs(a - b) > 64)
                        return ::testing::AssertionFailure() << name << " (" << x << ", " << y
                                                             << ") channel " << c << ": " << a
                                                             << " against " << b;
                }
        return ::testing::AssertionSuccess();
    }

    int big = 0;
    Bytes gpu;
};

TEST_P(TextureFileTest, WriteToFileWritesTheCPUCopyWithoutReadingBack)
{
    EXPECT_EQ(outcome("t.write_to_file(big, " + quoted_path("cpu.jpg") + ")"), "");
    const Bytes file = decoded("cpu.jpg");
    ASSERT_EQ(file.size(), 16u * 16u * 4u);
    for (size_t i = 0; i < file.size(); i += 4) {
        ASSERT_LT(file[i], 40) << "texel " << i / 4;
        ASSERT_GT(file[i + 1], 215) << "texel " << i / 4;
    }
    EXPECT_EQ(outcome("t.get_texel_2d_v2(big, 0)"), "0.0, 1.0, 0.0, 1.0");
}

// The flip is made on a copy: the CPU copy holds the GPU's rows in their order afterwards.
TEST_P(TextureFileTest, TheReadingWritersShowTheGPUPixelsFlippedAsAsked)
{
    const struct {
        const char* writer;
        const char* file;
        const char* after_path;
        bool flipped;
        Outcome outcome;
    } cases[] = {
        {"write_to_file_v2", "v2.jpg", "", true, ""},
        {"write_to_file_v3", "v3.jpg", ", 0", false, ""},
        {"write_to_file_v3", "v3f.jpg", ", 1", true, ""},
        {"write_to_file_v3", "v3f2.jpg", ", 2", true, ""},
        {"write_to_file_v4", "v4.jpg", ", 0, 'jpg', 'quality_100'", false, ""},
        {"write_to_file_v4", "v4f.jpg", ", 1", true,
         {"", "TypeError: function takes exactly 5 arguments (3 given)"}},
    };
    for (const auto& c : cases) {
        const std::string call =
            std::string("t.") + c.writer + "(big, " + quoted_path(c.file) + c.after_path + ")";
        SCOPED_TRACE(call);
        ASSERT_NO_FATAL_FAILURE(paint_cpu_copy_green());
        EXPECT_EQ(outcome(call), expected(c.outcome));
        if (!expected(c.outcome).empty()) {
            EXPECT_FALSE(TempFolder::exists(folder.path(c.file)));
            continue;
        }
        EXPECT_TRUE(file_shows_gpu(c.file, c.flipped));
        EXPECT_EQ(outcome("t.get_texel_2d_v2(big, 0)"), "1.0, 0.0, 0.0, 1.0");
    }
}

TEST_P(TextureFileTest, TheCodecTakesTheWriteOptionsAsTheQuality)
{
    // A noisy picture, so that the quality shows in the file's size.
    ASSERT_TRUE(run("t.fill_with_noise(big, 128, 3, 1, 1, 1, 1, 0, 0, 0, 1)\n"
                    "t.renderer_update(big)\n"
                    "t.write_to_file_v4(big, " + quoted_path("q10.jpg") + ", 0, '', 'quality_10')\n"
                    "t.write_to_file_v4(big, " + quoted_path("q100.jpg") +
                    ", 0, '', 'quality_100')"));
    const long low = static_cast<long>(TempFolder::read(folder.path("q10.jpg")).size());
    const long high = static_cast<long>(TempFolder::read(folder.path("q100.jpg")).size());
    ASSERT_GT(low, 0);
    EXPECT_GT(high, low);
}

TEST_P(TextureFileTest, WritersWithoutATextureOrANameWriteNothing)
{
    expect_outcomes({
        {In::Both, "t.write_to_file(999, " + quoted_path("a.jpg") + ")", ""},
        {In::Both, "t.write_to_file_v3(0, " + quoted_path("b.jpg") + ", 0)", ""},
        {In::Both, "t.write_to_file_v2(big)",
         {"", "TypeError: function takes exactly 2 arguments (1 given)"}},
        {In::Both, "t.write_to_file_v4(big, {}, 0)",
         {"", "TypeError: function takes exactly 5 arguments (3 given)"}},
    });
    EXPECT_FALSE(TempFolder::exists(folder.path("a.jpg")));
    EXPECT_FALSE(TempFolder::exists(folder.path("b.jpg")));
}

INSTANTIATE_IN_BOTH_LANGUAGES(TextureTest);
INSTANTIATE_IN_BOTH_LANGUAGES(TextureSamplingTest);
INSTANTIATE_IN_BOTH_LANGUAGES(TextureRenderTargetTest);
INSTANTIATE_IN_BOTH_LANGUAGES(TextureFileTest);

}  // namespace texture_test
