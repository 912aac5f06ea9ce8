// The texture module's binds on a headless window: its methods in order, a texture bound by a
// script is what a draw samples (read back pixel by pixel), render targets' textures on units,
// image units, and ids that name nothing leave the unit empty.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_render_target.h"
#include "host/core/core_3d.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_texture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gl_state.h"
#include "tests/host/sampled_texture.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_texture_test {

using gl_state::binding_on;
using gl_state::image_state;
using hosttest::gl_proc;
using hosttest::Pixel;
using py_outcome::outcome_of;
using sampled_texture::sampling_program;

// The quad is drawn in a square of this size in the window's corner.
const int VIEW = 32;
// Bottom row first.
const Pixel TEXELS[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

struct Case {
    std::string call;
    std::string outcome;
};

class PyLibTextureTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(sampled_texture::make(core, window, TEXELS, true, &texture));
        ASSERT_TRUE(python_test::run("import kq_texture\nt = kq_texture\ntex = " +
                                     std::to_string(texture->getid())));
    }

    GLint texture_name() const
    {
        return static_cast<GLint>(texture->get_data_ptr()->opengl_texture_id);
    }

    vyk::Texture* texture = nullptr;
};

TEST_F(PyLibTextureTest, TheBindingMethodsComeInTheModulesOrder)
{
    ASSERT_TRUE(python_test::run(
        "methods = [name for name, value in vars(kq_texture).items()\n"
        "           if type(value).__name__ == 'builtin_function_or_method']\n"));
    EXPECT_EQ(python_test::global_repr("methods"),
              "['bind', 'bindless_make_resident', 'image_bind', 'image_unbind', "
              "'rt_color_bind', 'rt_color_bind_v2', 'rt_color_cubemap_bind', 'rt_depth_bind', "
              "'rt_depth_cubemap_bind', 'rt_rect_color_bind', 'reset_texture_unit']");
}

TEST_F(PyLibTextureTest, ATextureBoundByAScriptIsSampledAsItsTexels)
{
    const int unit = 3;
    vyk::GpuProgram* program = sampling_program(unit);
    ASSERT_NE(program, nullptr);
    // A float unit is truncated: 3.7 is unit 3.
    for (const char* bind : {"t.bind(tex, 3)", "t.bind(tex, 3.7)"}) {
        ASSERT_TRUE(python_test::run(std::string("t.reset_texture_unit(3)\n") + bind)) << bind;
        hosttest::draw_quad_with(window->get_renderer(), program, VIEW);
        Pixel drawn[4];
        hosttest::read_quarters(VIEW, drawn);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(drawn[i], TEXELS[i]) << bind << " quarter " << i;
    }
    // An emptied unit samples black.
    ASSERT_TRUE(python_test::run("t.reset_texture_unit(3)"));
    hosttest::draw_quad_with(window->get_renderer(), program, VIEW);
    EXPECT_EQ(hosttest::read_middle_pixel(VIEW), (Pixel{0, 0, 0, 255}));
}

TEST_F(PyLibTextureTest, IdsThatNameNothingAndResetsLeaveTheUnitEmpty)
{
    for (const char* clear : {"t.bind(0, 2)", "t.bind(999, 2)", "t.reset_texture_unit(2)",
                              "t.rt_color_bind(999, 2)", "t.rt_color_bind_v2(999, 0, 2)",
                              "t.rt_depth_bind(0, 2)", "t.rt_rect_color_bind(999, 2)",
                              "t.rt_color_cubemap_bind(999, 2)",
                              "t.rt_depth_cubemap_bind(999, 2)"}) {
        ASSERT_TRUE(python_test::run("t.bind(tex, 2)"));
        ASSERT_EQ(binding_on(2), texture_name());
        EXPECT_EQ(outcome_of(clear), "None") << clear;
        EXPECT_EQ(binding_on(2), 0) << clear;
    }
}

TEST_F(PyLibTextureTest, BadArgumentsLeaveTheUnitAsItWas)
{
    ASSERT_TRUE(python_test::run("t.bind(tex, 2)"));
    const std::vector<Case> cases = {
        {"t.bind(tex)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"t.reset_texture_unit('2')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"t.reset_texture_unit(2, 2)", "TypeError: function takes exactly 1 argument (2 given)"},
        {"t.rt_color_bind(999, 2**40)", "OverflowError: signed integer is greater than maximum"},
        {"t.rt_color_bind_v2(999, None, 2)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {"t.image_unbind(tex, 2, b'GL_READ_ONLY')", "TypeError: argument 3 must be str, not bytes"},
        {"t.image_unbind(tex, 2, 'GL\\0READ')",
         "ValueError: embedded null character"},
        // Units that no renderer has: refused by the renderer, other units keep their textures.
        {"t.bind(0, -1)", "None"},
        {"t.reset_texture_unit(-1)", "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(binding_on(2), texture_name());
}

TEST_F(PyLibTextureTest, RenderTargetsLendTheirColourAndDepthTextures)
{
    int rt = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &rt, 16, 16, vyk::PIXEL_FORMAT_RGBA_U8, 2, false,
                                           true, 0, true),
              1);
    const std::string id = std::to_string(rt);
    ASSERT_TRUE(python_test::run("t.rt_color_bind(" + id + ", 4)\n"
                                 "t.rt_color_bind_v2(" + id + ", 0, 5)\n"
                                 "t.rt_color_bind_v2(" + id + ", 1, 6)\n"
                                 "t.rt_depth_bind(" + id + ", 7)\n"));
    const GLint colour0 = binding_on(4);
    EXPECT_GT(colour0, 0);
    EXPECT_NE(colour0, texture_name());
    EXPECT_EQ(binding_on(5), colour0);
    EXPECT_GT(binding_on(6), 0);
    EXPECT_NE(binding_on(6), colour0);
    EXPECT_GT(binding_on(7), 0);
    EXPECT_NE(binding_on(7), colour0);
    EXPECT_NE(binding_on(7), binding_on(6));
}

TEST_F(PyLibTextureTest, ImageUnitsTakeTheAccessByName)
{
    struct Access {
        const char* text;
        GLenum access;
    };
    for (const Access& a : {Access{"GL_WRITE_ONLY", GL_WRITE_ONLY},
                            Access{"GL_READ_ONLY", GL_READ_ONLY},
                            Access{"GL_READ_WRITE", GL_READ_WRITE}, Access{"", GL_READ_WRITE}}) {
        const std::string access = std::string("'") + a.text + "'";
        EXPECT_EQ(outcome_of("t.image_bind(tex, 1, " + access + ")"), "None") << a.text;
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), texture_name()) << a.text;
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_ACCESS, 1), static_cast<GLint>(a.access))
            << a.text;
        EXPECT_EQ(outcome_of("t.image_unbind(tex, 1, " + access + ")"), "None") << a.text;
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0) << a.text;
    }
    // Residency answers nothing to the script, whether or not the renderer offers it.
    EXPECT_EQ(outcome_of("t.bindless_make_resident(tex, 1)"), "None");
    EXPECT_EQ(outcome_of("t.bindless_make_resident(tex, 0)"), "None");
    EXPECT_EQ(outcome_of("t.bindless_make_resident(999, 1)"), "None");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace py_lib_texture_test
