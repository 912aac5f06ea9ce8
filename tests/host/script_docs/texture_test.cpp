// kq_texture in both languages on a headless GL 4 window: what image units and texture units
// hold after the binds, and the image files the writers leave, decoded again.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "host/scene/window_3d.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_state.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace texture_test {

using gl_state::binding_on;
using gl_state::image_state;
using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;
using Bytes = std::vector<unsigned char>;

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

    // The file `name` of the folder, quoted as both languages read a text.
    std::string quoted_path(const std::string& name) const
    {
        return "'" + folder.path(name) + "'";
    }

    TempFolder folder;
    std::string codec_before;
    int tex = 0;
};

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
INSTANTIATE_IN_BOTH_LANGUAGES(TextureRenderTargetTest);
INSTANTIATE_IN_BOTH_LANGUAGES(TextureFileTest);

}  // namespace texture_test
