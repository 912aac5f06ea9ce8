// kq_render_target in both languages on a headless window: what each creator takes and fixes,
// a quad drawn into a target and shown through its colour texture, resolves that copy only for
// flags of exactly 1, a depth texture sampled as depth, binding and unbinding, the layer, face,
// size, publishing and explicit-API setters reaching the target, and what Python's parser
// refuses and Lua's coercions take. Pixels and targets are read back past the library. What
// only Lua has (its rows called bare, the limits logged for layer counts, ids that name
// nothing, the faces of a cube read back) stays in its own tests.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_render_target.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace render_target_test {

using hosttest::Pixel;
using script_languages::In;
using script_languages::Outcome;

// The square view the sampling shaders cover (SAMPLING_PIXEL_SHADER's size).
const int VIEW = 32;

// Shows the red channel of a depth texture on unit 0 as red.
const char* const DEPTH_AS_RED_SHADER =
    "#version 330\n"
    "uniform sampler2D picture;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = vec4(texture(picture, gl_FragCoord.xy / 32.0).r, 0.0, 0.0, 1.0);\n"
    "}\n";

GLint gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

float read_depth(int x, int y)
{
    platform::gl_finish();
    float depth = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// A target as the creator tests compare it: size, shape, pixel format, colour attachments
// (textures, render buffers, a cube map or an array), samples, the filtering and addressing it
// was asked for, and its depth attachment.
std::string describe(const vyk::GpuRenderTarget& target)
{
    const vyk::GpuRenderTarget::ApiObjects& api = target.api;
    size_t textures = 0;
    size_t buffers = 0;
    for (size_t i = 0; i < vyk::GpuRenderTarget::MAX_COLOR_TARGETS; ++i) {
        textures += api.color_textures[i] != 0;
        buffers += api.color_render_buffers[i] != 0;
    }
    std::string shape = buffers ? "buffers" : "2d";
    std::string colours = buffers ? std::to_string(buffers) + " buffers"
                                  : std::to_string(textures) + " textures";
    if (api.gl_target == GL_TEXTURE_CUBE_MAP) {
        shape = "cube";
        colours = api.color_cube_texture ? "1 cube" : "0 -";
    } else if (api.gl_target == GL_TEXTURE_2D_ARRAY) {
        shape = "array";
        colours = std::to_string(target.num_color_targets) + " array";
    } else if (api.gl_target == GL_TEXTURE_RECTANGLE) {
        shape = "rect";
    }
    if (colours == "0 textures")
        colours = "0 -";
    const std::string format =
        colours == "0 -" ? "-" : std::to_string(static_cast<int>(target.pixel_format));
    const char* depth = api.depth_texture        ? "texture"
                        : api.depth_cube_texture  ? "cube"
                        : api.depth_render_buffer ? "buffer"
                                                  : "none";
    // Render buffers are not sampled: they have no filtering or addressing.
    const std::string sampling =
        shape == "buffers" ? " - -"
                           : std::string(target.linear_filtering ? " linear" : " nearest") +
                                 (target.clamp_addressing ? " clamp" : " repeat");
    return std::to_string(target.width) + "x" + std::to_string(target.height) + " " + shape +
           " format " + format + " colours " + colours + " samples " +
           std::to_string(target.samples) + sampling + " depth " + depth;
}

class RenderTargetTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_render_target as rt, kq_texture"; }

    vyk::Renderer* renderer() { return window->get_renderer(); }
    vyk::GpuRenderTarget* target(int id) { return renderer()->gpu_render_target_get(id); }

    // The quarters of the window's view after a quad sampled unit 0 with the program.
    void sample_quarters(vyk::GpuProgram* with, Pixel (&quarters)[4])
    {
        ASSERT_TRUE(renderer()->gpu_program_bind(with->get_data_ptr()));
        hosttest::draw_quad_quarters(VIEW, quarters);
        renderer()->gpu_program_unbind(with->get_data_ptr());
    }
};

// Lua gives ids as floats, Python as ints. The target is cleared blue, its left half drawn
// red, and sampled through its colour texture.
TEST_P(RenderTargetTest, AQuadDrawnIntoATargetShowsThroughItsColourTexture)
{
    for (const char* creator : {"rt.create_ex(32, 32, 3, 0, 0)", "rt.create(64, 64)"}) {
        SCOPED_TRACE(creator);
        ASSERT_TRUE(run(std::string("target = ") + creator + "\nrt.bind(target)"));
        EXPECT_EQ(outcome(lua() ? "math.type(target)" : "type(target).__name__"),
                  expected({"float", "int"}));
        const int id = whole_number("target");
        ASSERT_NE(target(id), nullptr);
        EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(id)->api.fbo));
        const int size = target(id)->width;
        glViewport(0, 0, size, size);
        ASSERT_EQ(qoz_gpu_render_target_clear_color_buffer(0, id, 0, 0, 0, 1, 1), 1);
        vyk::GpuProgram* red =
            hosttest::quad_program(renderer(), hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0"));
        ASSERT_NO_FATAL_FAILURE(hosttest::draw_quad_in(renderer(), red, 0, 0, size / 2, size));
        ASSERT_TRUE(run("rt.unbind(target)"));
        EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);

        ASSERT_TRUE(run("kq_texture.rt_color_bind(target, 0)"));
        Pixel quarters[4];
        ASSERT_NO_FATAL_FAILURE(sample_quarters(
            hosttest::quad_program(renderer(), hosttest::SAMPLING_PIXEL_SHADER), quarters));
        EXPECT_EQ(quarters[0], hosttest::RED);
        EXPECT_EQ(quarters[1], hosttest::BLUE);
        EXPECT_EQ(quarters[2], hosttest::RED);
        EXPECT_EQ(quarters[3], hosttest::BLUE);
    }
}

// What each creator takes from the script and what it fixes. Lua takes the colour-target
// count of create_ex_v3 and _v4 before the pixel format, Python after it.
TEST_P(RenderTargetTest, EachCreatorPassesItsArgumentsAndFixesTheRest)
{
    struct Case {
        In in;
        Outcome call;
        const char* made;
    };
    // "colours" counts colour textures or render buffers; "depth" names the depth attachment.
    const Case cases[] = {
        {In::Both, "create(512, 256)",
         "512x256 2d format 3 colours 1 textures samples 0 nearest clamp depth buffer"},
        {In::Both, "create(8, 4)",
         "8x4 2d format 3 colours 1 textures samples 0 nearest clamp depth buffer"},
        {In::Both, "create_v2(8, 4, 3)",
         "8x4 2d format 3 colours 3 textures samples 0 nearest clamp depth buffer"},
        // Counts past the GPU's colour attachments are lowered to them, here 8: -1 wraps to
        // the largest count.
        {In::Both, "create_v2(8, 4, -1)",
         "8x4 2d format 3 colours 8 textures samples 0 nearest clamp depth buffer"},
        {In::LuaOnly, "create_v2(8, 4, 2^40)",
         "8x4 2d format 3 colours 8 textures samples 0 nearest clamp depth buffer"},
        {In::Both, "create_rb_v2(8, 4, 3, 0, -1)",
         "8x4 buffers format 3 colours 8 buffers samples 0 - - depth buffer"},
        {In::Both, "create_rb(8, 4, 6, 2)",
         "8x4 buffers format 6 colours 1 buffers samples 2 - - depth buffer"},
        {In::Both, "create_rb_v2(8, 4, 3, 0, 2)",
         "8x4 buffers format 3 colours 2 buffers samples 0 - - depth buffer"},
        // Any number but 0 is true.
        {In::Both, "create_ex(8, 4, 6, 1, 0)",
         "8x4 2d format 6 colours 1 textures samples 0 linear clamp depth buffer"},
        {In::Both, "create_ex(8, 4, 6, 2, 0)",
         "8x4 2d format 6 colours 1 textures samples 0 linear clamp depth buffer"},
        {In::Both, "create_ex(8, 4, 3, 1, 4)",
         "8x4 2d format 3 colours 1 textures samples 4 linear clamp depth buffer"},
        {In::Both, "create_ex(8, 4, 3, 0, 4)",
         "8x4 2d format 3 colours 1 textures samples 4 nearest clamp depth buffer"},
        {In::Both, "create_ex_v2(8, 4, 6, 1, 0, 0)",
         "8x4 2d format 6 colours 1 textures samples 0 linear repeat depth buffer"},
        {In::Both, {"create_ex_v3(8, 4, 2, 6, 1, 0, 0)", "create_ex_v3(8, 4, 6, 2, 1, 0, 0)"},
         "8x4 2d format 6 colours 2 textures samples 0 linear repeat depth buffer"},
        {In::Both,
         {"create_ex_v4(8, 4, 2, 6, 0, 1, 0, 1)", "create_ex_v4(8, 4, 6, 2, 0, 1, 0, 1)"},
         "8x4 2d format 6 colours 2 textures samples 0 nearest clamp depth texture"},
        {In::Both,
         {"create_ex_v4(8, 4, 1, 3, 1, 1, 0, 0)", "create_ex_v4(8, 4, 3, 1, 1, 1, 0, 0)"},
         "8x4 2d format 3 colours 1 textures samples 0 linear clamp depth buffer"},
        {In::LuaOnly, "create_rect(8, 4)",
         "8x4 rect format 3 colours 1 textures samples 0 linear clamp depth buffer"},
        {In::Both, "create_depth(8, 4, 1)",
         "8x4 2d format - colours 0 - samples 0 linear clamp depth texture"},
        {In::LuaOnly, "create_depth_rect(8, 4, 0)",
         "8x4 rect format - colours 0 - samples 0 nearest clamp depth texture"},
        {In::Both, "create_cubemap(8, 6, 1, 2, 1, 0)",
         "8x8 cube format 6 colours 1 cube samples 0 linear repeat depth buffer"},
        {In::Both, "create_array2d(3, 0, 8, 4, 3, 3, 0, 1)",
         "8x4 array format 3 colours 1 array samples 0 nearest clamp depth texture"},
        {In::Both, "create_array2d(3, 1, 8, 4, 3, 0, 1, 1)",
         "8x4 array format 3 colours 3 array samples 0 linear clamp depth none"},
    };
    for (const Case& c : cases) {
        if (!runs_here(c.in))
            continue;
        const std::string call = "rt." + expected(c.call);
        const int id = whole_number(call);
        ASSERT_NE(target(id), nullptr) << call;
        EXPECT_EQ(describe(*target(id)), c.made) << call;
    }

    // Set up late, the target is create's but for its linear filtering.
    const int late = whole_number("rt.alloc()");
    ASSERT_NE(target(late), nullptr);
    EXPECT_EQ(outcome("rt.init_2d_v1(" + std::to_string(late) + ", 8, 4)"), "");
    EXPECT_EQ(describe(*target(late)),
              "8x4 2d format 3 colours 1 textures samples 0 linear clamp depth buffer");
}

// Source and destination are cleared apart in colour and depth before each resolve; only flags
// of exactly 1 copy. Lua reads missing flags as 0 and texts as numbers; Python's parser wants
// all six arguments.
TEST_P(RenderTargetTest, ResolvingCopiesColourAndDepthOnlyForFlagsOfOne)
{
    ASSERT_TRUE(run("ms = rt.create_ex(8, 8, 3, 0, 4)\n"
                    "plain = rt.create_ex(8, 8, 3, 0, 0)"));
    const int ms = whole_number("ms");
    const int plain = whole_number("plain");
    ASSERT_NE(target(ms), nullptr);
    ASSERT_NE(target(plain), nullptr);
    ASSERT_EQ(target(ms)->samples, 4);
    struct Case {
        In in;
        const char* arguments;  // after source and destination
        Outcome outcome;
        bool colour;
        bool depth;
    };
    const Case cases[] = {
        {In::Both, "0, 0, 0, 0", "", false, false},
        {In::Both, "0, 0, 1, 0", "", true, false},
        {In::Both, "0, 0, 0, 1", "", false, true},
        {In::Both, "0, 0, 1, 1", "", true, true},
        {In::Both, "0, 0, 2, 1", "", false, true},
        {In::Both, "0, 0, 2, -1", "", false, false},
        {In::Both, "0, 0, -1, 2", "", false, false},
        {In::Both, "0, 0, 1.9, 1", "", true, true},
        {In::Both, "0, 0",
         {"", "TypeError: function takes exactly 6 arguments (4 given)"}, false, false},
        // true is no number: an argument error, and nothing is resolved.
        {In::LuaOnly, "0, 0, true, true",
         "error: bad argument #5 to 'resolve_multisampling_v2' (color: number expected, got "
         "boolean)",
         false, false},
        {In::LuaOnly, "0, 0, '1', '1'", "", true, true},
    };
    const auto check = [&](const std::string& resolve, const Outcome& outcome_expected,
                           bool colour, bool depth) {
        SCOPED_TRACE(resolve);
        ASSERT_EQ(qoz_gpu_render_target_bind(0, ms, true), 1);
        qoz_gpu_render_target_clear_color_buffer(0, ms, 0, 1, 0, 0, 1);
        qoz_gpu_render_target_clear_depth_buffer(0, ms, 0.25f);
        ASSERT_EQ(qoz_gpu_render_target_bind(0, plain, true), 1);
        qoz_gpu_render_target_clear_color_buffer(0, plain, 0, 0, 0, 1, 1);
        qoz_gpu_render_target_clear_depth_buffer(0, plain, 1.0f);
        ASSERT_EQ(outcome(resolve), expected(outcome_expected));
        ASSERT_EQ(qoz_gpu_render_target_bind(0, plain, true), 1);
        EXPECT_EQ(hosttest::read_pixel(4, 4), colour ? hosttest::RED : hosttest::BLUE);
        EXPECT_NEAR(read_depth(4, 4), depth ? 0.25f : 1.0f, 1e-3f);
    };
    for (const Case& c : cases) {
        if (runs_here(c.in))
            check(std::string("rt.resolve_multisampling_v2(ms, plain, ") + c.arguments + ")",
                  c.outcome, c.colour, c.depth);
    }
    check("rt.resolve_multisampling(ms, plain)", "", true, true);
}

TEST_P(RenderTargetTest, TheDepthTextureOfCreateExV4SamplesAsDepth)
{
    ASSERT_TRUE(run(expected({"depth_target = rt.create_ex_v4(32, 32, 1, 3, 0, 1, 0, 1)",
                              "depth_target = rt.create_ex_v4(32, 32, 3, 1, 0, 1, 0, 1)"}) +
                    "\nrt.bind(depth_target)"));
    const int id = whole_number("depth_target");
    ASSERT_NE(target(id), nullptr);
    ASSERT_NE(target(id)->gl_get_depth_texture(), 0u);
    qoz_gpu_render_target_clear_depth_buffer(0, id, 0.25f);
    ASSERT_TRUE(run("rt.unbind(depth_target)\n"
                    "kq_texture.rt_depth_bind(depth_target, 0)"));
    Pixel quarters[4];
    ASSERT_NO_FATAL_FAILURE(
        sample_quarters(hosttest::quad_program(renderer(), DEPTH_AS_RED_SHADER), quarters));
    for (const Pixel& quarter : quarters) {
        EXPECT_NEAR(quarter[0], 64, 1);
        EXPECT_EQ(quarter[1], 0);
    }
}

TEST_P(RenderTargetTest, UnbindingRestoresTheWindowsFramebufferWhateverTheId)
{
    // The framebuffer object is made at the first bind.
    ASSERT_TRUE(run("target = rt.create(8, 8)\nrt.bind(target)"));
    const GLint fbo = static_cast<GLint>(target(whole_number("target"))->api.fbo);
    ASSERT_NE(fbo, 0);
    const struct {
        In in;
        const char* call;
    } restoring[] = {
        {In::Both, "rt.unbind(12345)"}, {In::LuaOnly, "rt.deactivate(12345)"},
        {In::Both, "rt.unbind(target)"}, {In::LuaOnly, "rt.deactivate(target)"},
        {In::LuaOnly, "rt.unbind()"},    {In::Both, "rt.bind(0)"},
        {In::LuaOnly, "rt.activate(0)"}, {In::LuaOnly, "rt.bind()"},
    };
    for (const auto& c : restoring) {
        if (!runs_here(c.in))
            continue;
        ASSERT_TRUE(run(lua() ? "rt.activate(target)" : "rt.bind(target)"));
        ASSERT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), fbo);
        EXPECT_EQ(outcome(c.call), "");
        EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0) << c.call;
    }
    // Binding an id that names no target leaves the bound one.
    ASSERT_TRUE(run("rt.bind(target)\nrt.bind(12345)"));
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), fbo);
    ASSERT_TRUE(run("rt.unbind(target)"));
}

TEST_P(RenderTargetTest, LayersFacesSizesPublishingAndTheExplicitApiSettingsReachTheTarget)
{
    ASSERT_TRUE(run("target = rt.create(8, 8)\n"
                    "array = rt.create_array2d(3, 0, 8, 4, 3, 0, 0, 1)\n"
                    "cube = rt.create_cubemap(8, 3, 1, 0, 0, 1)"));
    const int id = whole_number("target");
    ASSERT_NE(target(id), nullptr);

    ASSERT_TRUE(run("rt.use_with_syphon(target)"));
    EXPECT_EQ(window->syphon_get_texture_name(), target(id)->gl_get_color_texture(0));
    ASSERT_TRUE(run("rt.use_with_syphon(12345)"));
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);
    ASSERT_TRUE(run("rt.use_with_syphon(target)\nrt.resize(target, 4, 2)"));
    EXPECT_EQ(target(id)->width, 4);
    EXPECT_EQ(target(id)->height, 2);

    // Unsigned values wrap: a handle index to the top of the 64-bit range in Lua and of 32 bits
    // in Python, the options to the top of 32 bits in both; fractions are dropped. A colour slot
    // of 8 or more is ignored.
    ASSERT_TRUE(run("rt.d3d12_set_color_handle_index(target, 7, -1)\n"
                    "rt.d3d12_set_color_handle_index(target, 8, 5)\n"
                    "rt.d3d12_set_depth_handle_index(target, 6)\n"
                    "rt.d3d12_set_texture_update_options(target, -1, 2)\n"
                    "rt.d3d12_set_optimized_clear_color(target, 0.5, 0.25, 0, 1)"));
    if (lua()) {
        ASSERT_TRUE(run("rt.d3d12_set_depth_handle_index(target, 6.9)\n"
                        "rt.d3d12_set_texture_update_options(target, -1, 2.9)"));
    }
    const vyk::GpuRenderTarget::ExplicitApiSettings& set = target(id)->explicit_api;
    EXPECT_EQ(set.color_handle_indexes[7], lua() ? SIZE_MAX : 4294967295u);
    for (size_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(set.color_handle_indexes[slot], 0u) << slot;
    EXPECT_EQ(set.depth_handle_index, 6u);
    EXPECT_EQ(set.texture_update_options[0], 4294967295u);
    EXPECT_EQ(set.texture_update_options[1], 2u);
    EXPECT_EQ(set.optimized_clear_color.x, 0.5f);
    EXPECT_EQ(set.optimized_clear_color.y, 0.25f);

    // The layer and face drawn into: what the bound target's first colour attachment holds.
    struct Case {
        const char* choose;
        const char* name;
        int layer_or_face;
    };
    const Case cases[] = {
        {"rt.array2d_set_draw_layer(array, 2)", "array", 2},
        {"rt.cubemap_set_draw_face(cube, 3)", "cube", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choose);
        const int chosen = whole_number(c.name);
        ASSERT_EQ(qoz_gpu_render_target_bind(0, chosen, true), 1);
        ASSERT_EQ(outcome(c.choose), "");
        GLint attached = -1;
        hosttest::gl_proc<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
            "glGetFramebufferAttachmentParameteriv")(
            GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
            std::string(c.name) == "array" ? GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER
                                           : GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE,
            &attached);
        EXPECT_EQ(attached, std::string(c.name) == "array"
                                ? c.layer_or_face
                                : static_cast<GLint>(GL_TEXTURE_CUBE_MAP_POSITIVE_X +
                                                     c.layer_or_face));
        ASSERT_EQ(qoz_gpu_render_target_bind(0, chosen, false), 1);
    }

    // The OpenGL renderer submits nothing (Lua's execute_cmd_buffer); the GL here offers no
    // CMAA pass: both leave the target.
    if (lua()) {
        EXPECT_EQ(outcome("rt.execute_cmd_buffer(target)"), "");
    }
    EXPECT_EQ(outcome("rt.apply_cmaa_intel()"), "");
    EXPECT_EQ(outcome("rt.kill(target)"), "");
    EXPECT_EQ(target(id), nullptr);
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);
    EXPECT_EQ(outcome("rt.kill(target)"), "");
}

// A texture made from a target takes over the target's GPU texture. When that goes (the
// target's kill, or the target set up again), the texture lets go of it: it names no GPU
// texture from then on, neither the one gone nor a later one given the same name, and binding
// it binds none.
TEST_P(RenderTargetTest, ATextureFromATargetLetsGoOfTheTargetsTextureWhenThatGoes)
{
    for (const char* road : {"rt.kill(target)", "rt.init_2d_v1(target, 16, 16)"}) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(run("target = rt.alloc()\n"
                        "rt.init_2d_v1(target, 8, 8)\n"
                        "shown = kq_texture.create_2d_from_rt(target, 0)"));
        vyk::Texture* shown = window->fetch_VYK_texture(whole_number("shown"));
        ASSERT_NE(shown, nullptr);
        const vyk::TextureData& data = *shown->get_data_ptr();
        ASSERT_NE(data.opengl_texture_id, 0u);
        ASSERT_EQ(data.opengl_texture_id, target(whole_number("target"))->api.color_textures[0]);

        ASSERT_TRUE(run(road));
        EXPECT_EQ(data.opengl_texture_id, 0u);
        ASSERT_TRUE(run("kq_texture.bind(shown, 0)"));
        EXPECT_EQ(gl_integer(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Python's parser refuses these calls; Lua reads what is missing as 0 or nil, a text as a
// number, and leaves extra arguments aside.
TEST_P(RenderTargetTest, CallsPythonsParserRefusesRunInLua)
{
    const Outcome calls[] = {
        "rt.create(8)",
        "rt.create(8, '8')",
        "rt.create_ex_v4(8, 4, 3, 1, 0, 1, 0)",
        "rt.create_ex(8, 4, 3, 0, 0, 0)",
        "rt.alloc(1)",
        "rt.apply_cmaa_intel(1)",
        {"rt.create_v2(8, 4, nil)", "rt.create_v2(8, 4, None)"},
    };
    for (const Outcome& call : calls) {
        const std::string code = expected(call);
        const std::string shown = outcome(code);
        if (lua())
            EXPECT_EQ(shown.rfind("error: ", 0), std::string::npos) << code << ": " << shown;
        else
            EXPECT_EQ(shown.rfind("TypeError: ", 0), 0u) << code << ": " << shown;
    }
}

INSTANTIATE_IN_BOTH_LANGUAGES(RenderTargetTest);

}  // namespace render_target_test
