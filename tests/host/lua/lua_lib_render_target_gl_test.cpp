// The render-target library in a script state of a headless window: what each creator fixes,
// drawing into a target and showing it on a quad, resolving, depth textures, cube faces and
// array layers, binding and unbinding, refused layer counts, the rows' presets and ids that
// name nothing. Pixels are read back from the window, the targets and their textures.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/capi/capi_texture.h"
#include "host/lua/lua_lib_render_target.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::Pixel;

// The square view the target tests draw and sample in (SAMPLING_PIXEL_SHADER's size).
const int RT_VIEW = 32;

GLint rt_gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// A target as the creator tests compare it: size, kind, pixel format, colour attachments
// (textures, render buffers, a cube map or an array), samples, the filtering and addressing it
// was asked for, and its depth attachment.
std::string rt_describe(const vyk::GpuRenderTarget& target)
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

// Shows the red channel of a depth texture on unit 0 as red.
const char* const RT_DEPTH_AS_RED_SHADER =
    "#version 330\n"
    "uniform sampler2D picture;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = vec4(texture(picture, gl_FragCoord.xy / 32.0).r, 0.0, 0.0, 1.0);\n"
    "}\n";

class LuaLibRenderTargetGLTest : public luatest::LuaScriptGLTest {
protected:
    vyk::Renderer* renderer() { return window->get_renderer(); }
    vyk::GpuRenderTarget* target(int id) { return renderer()->gpu_render_target_get(id); }

    // The value of a Lua expression, as a number.
    double number(const std::string& expression)
    {
        const int top = lua_gettop(state);
        if (luaL_dostring(state, ("return " + expression).c_str()) != LUA_OK) {
            ADD_FAILURE() << expression << ": " << lua_tostring(state, -1);
            lua_settop(state, top);
            return -1.0;
        }
        const double value = lua_tonumber(state, top + 1);
        lua_settop(state, top);
        return value;
    }
    int id_of(const std::string& expression) { return static_cast<int>(number(expression)); }

    // A program drawing the quad with the given pixel shader; the program manager frees it
    // with the window.
    vyk::GpuProgram* program(const std::string& pixel_shader)
    {
        auto* made = new vyk::GpuProgram;
        EXPECT_TRUE(vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
            renderer(), made, hosttest::QUAD_VERTEX_SHADER, pixel_shader.c_str(), nullptr,
            nullptr, nullptr, nullptr, "render_target_script_quad"));
        return made;
    }

    // Draws the quad with the program into the part of whatever framebuffer is bound.
    void draw(vyk::GpuProgram* with, int x, int y, int width, int height)
    {
        hosttest::draw_quad_in(renderer(), with, x, y, width, height);
    }

    // The quarters of the window's view after a quad sampled unit 0 with the program.
    void sample_quarters(vyk::GpuProgram* with, Pixel (&quarters)[4])
    {
        ASSERT_TRUE(renderer()->gpu_program_bind(with->get_data_ptr()));
        hosttest::draw_quad_quarters(RT_VIEW, quarters);
        renderer()->gpu_program_unbind(with->get_data_ptr());
    }

    static float read_depth(int x, int y)
    {
        platform::gl_finish();
        float depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
};

TEST_F(LuaLibRenderTargetGLTest, WhatIsDrawnIntoAnExTargetShowsOnAQuadThroughItsColourTexture)
{
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create_ex(32, 32, 3, 0, 0)\n"
                         "assert(rt ~= 0 and math.type(rt) == 'float')\n"
                         "kq_render_target.bind(rt)\n"
                         "kq_render_target.clear_color_buffer(rt, 0, 0, 0, 1, 1)"));
    const int rt = id_of("rt");
    ASSERT_NE(target(rt), nullptr);
    EXPECT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(rt)->api.fbo));
    ASSERT_NO_FATAL_FAILURE(draw(program(hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0")), 0,
                                 0, RT_VIEW / 2, RT_VIEW));
    ASSERT_TRUE(lua_runs(state, "kq_render_target.unbind(rt)"));
    EXPECT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), 0);

    ASSERT_EQ(QOZ_C_Texture_Activate_RT_Color(0, rt, 0, 0), 1);
    Pixel quarters[4];
    ASSERT_NO_FATAL_FAILURE(sample_quarters(program(hosttest::SAMPLING_PIXEL_SHADER), quarters));
    EXPECT_EQ(quarters[0], hosttest::RED);
    EXPECT_EQ(quarters[1], hosttest::BLUE);
    EXPECT_EQ(quarters[2], hosttest::RED);
    EXPECT_EQ(quarters[3], hosttest::BLUE);
}

// What each creator takes from the script and what it fixes, in the export's order.
TEST_F(LuaLibRenderTargetGLTest, EachCreatorPassesItsArgumentsAndFixesTheRest)
{
    struct Case {
        const char* call;
        const char* made;
    };
    // "colours" counts colour textures or render buffers; "depth" names the depth attachment.
    const Case cases[] = {
        {"create(8, 4)",
         "8x4 2d format 3 colours 1 textures samples 0 nearest clamp depth buffer"},
        {"create_v2(8, 4, 3)",
         "8x4 2d format 3 colours 3 textures samples 0 nearest clamp depth buffer"},
        // Counts past the GPU's colour attachments are lowered to them, here 8.
        {"create_v2(8, 4, 2^40)",
         "8x4 2d format 3 colours 8 textures samples 0 nearest clamp depth buffer"},
        {"create_rb_v2(8, 4, 3, 0, -1)",
         "8x4 buffers format 3 colours 8 buffers samples 0 - - depth buffer"},
        {"create_rb(8, 4, 6, 2)",
         "8x4 buffers format 6 colours 1 buffers samples 2 - - depth buffer"},
        {"create_rb_v2(8, 4, 3, 0, 2)",
         "8x4 buffers format 3 colours 2 buffers samples 0 - - depth buffer"},
        {"create_ex(8, 4, 6, 1, 0)",
         "8x4 2d format 6 colours 1 textures samples 0 linear clamp depth buffer"},
        {"create_ex(8, 4, 3, 1, 4)",
         "8x4 2d format 3 colours 1 textures samples 4 linear clamp depth buffer"},
        {"create_ex_v2(8, 4, 6, 1, 0, 0)",
         "8x4 2d format 6 colours 1 textures samples 0 linear repeat depth buffer"},
        {"create_ex_v3(8, 4, 2, 6, 1, 0, 0)",
         "8x4 2d format 6 colours 2 textures samples 0 linear repeat depth buffer"},
        {"create_ex_v4(8, 4, 2, 6, 0, 1, 0, 1)",
         "8x4 2d format 6 colours 2 textures samples 0 nearest clamp depth texture"},
        {"create_ex_v4(8, 4, 1, 3, 1, 1, 0, 0)",
         "8x4 2d format 3 colours 1 textures samples 0 linear clamp depth buffer"},
        {"create_rect(8, 4)",
         "8x4 rect format 3 colours 1 textures samples 0 linear clamp depth buffer"},
        {"create_depth(8, 4, 1)",
         "8x4 2d format - colours 0 - samples 0 linear clamp depth texture"},
        {"create_depth_rect(8, 4, 0)",
         "8x4 rect format - colours 0 - samples 0 nearest clamp depth texture"},
        {"create_cubemap(8, 6, 1, 2, 1, 0)",
         "8x8 cube format 6 colours 1 cube samples 0 linear repeat depth buffer"},
        {"create_array2d(3, 0, 8, 4, 3, 3, 0, 1)",
         "8x4 array format 3 colours 1 array samples 0 nearest clamp depth texture"},
        {"create_array2d(3, 1, 8, 4, 3, 0, 1, 1)",
         "8x4 array format 3 colours 3 array samples 0 linear clamp depth none"},
    };
    for (const Case& c : cases) {
        const int id = id_of("kq_render_target." + std::string(c.call));
        ASSERT_NE(target(id), nullptr) << c.call;
        EXPECT_EQ(rt_describe(*target(id)), c.made) << c.call;
    }

    const int late = id_of("kq_render_target.alloc()");
    ASSERT_NE(target(late), nullptr);
    ASSERT_TRUE(lua_runs(state, "kq_render_target.init_2d_v1(" + std::to_string(late) +
                                    ", 8, 4)"));
    EXPECT_EQ(rt_describe(*target(late)),
              "8x4 2d format 3 colours 1 textures samples 0 linear clamp depth buffer");
}

// Source and destination are cleared apart in colour and depth before each resolve; only flags
// of exactly 1 copy, so the four-argument form copies nothing.
TEST_F(LuaLibRenderTargetGLTest, ResolvingCopiesColourAndDepthOnlyAsAsked)
{
    struct Case {
        const char* arguments;  // after source and destination
        bool colour;
        bool depth;
    };
    const Case cases[] = {
        {"0, 0", false, false},
        {"0, 0, 1, 0", true, false},
        {"0, 0, 0, 1", false, true},
        {"0, 0, 1, 1", true, true},
        {"0, 0, 2, -1", false, false},
        {"0, 0, true, true", false, false},
        {"0, 0, '1', '1'", true, true},
    };
    ASSERT_TRUE(lua_runs(state,
                         "rt_ms = kq_render_target.create_ex(8, 8, 3, 0, 4)\n"
                         "rt_plain = kq_render_target.create_ex(8, 8, 3, 0, 0)\n"
                         "assert(rt_ms ~= 0 and rt_plain ~= 0)\n"
                         "function rt_prepare()\n"
                         "  kq_render_target.bind(rt_ms)\n"
                         "  kq_render_target.clear_color_buffer(rt_ms, 0, 1, 0, 0, 1)\n"
                         "  kq_render_target.clear_depth_buffer(rt_ms, 0.25)\n"
                         "  kq_render_target.bind(rt_plain)\n"
                         "  kq_render_target.clear_color_buffer(rt_plain, 0, 0, 0, 1, 1)\n"
                         "  kq_render_target.clear_depth_buffer(rt_plain, 1.0)\n"
                         "end"));
    EXPECT_EQ(target(id_of("rt_ms"))->samples, 4);
    const auto check = [&](const std::string& resolve, bool colour, bool depth) {
        SCOPED_TRACE(resolve);
        ASSERT_TRUE(lua_runs(state, "rt_prepare()\n" + resolve +
                                        "\nkq_render_target.bind(rt_plain)"));
        EXPECT_EQ(hosttest::read_pixel(4, 4), colour ? hosttest::RED : hosttest::BLUE);
        EXPECT_NEAR(read_depth(4, 4), depth ? 0.25f : 1.0f, 1e-3f);
    };
    for (const Case& c : cases)
        check(std::string("kq_render_target.resolve_multisampling_v2(rt_ms, rt_plain, ") +
                  c.arguments + ")",
              c.colour, c.depth);
    check("kq_render_target.resolve_multisampling(rt_ms, rt_plain)", true, true);
}

TEST_F(LuaLibRenderTargetGLTest, TheDepthTextureOfCreateExV4SamplesAsDepth)
{
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create_ex_v4(32, 32, 1, 3, 0, 1, 0, 1)\n"
                         "kq_render_target.bind(rt)\n"
                         "kq_render_target.clear_depth_buffer(rt, 0.25)\n"
                         "kq_render_target.unbind(rt)"));
    const int rt = id_of("rt");
    ASSERT_NE(target(rt), nullptr);
    ASSERT_NE(target(rt)->gl_get_depth_texture(), 0u);
    ASSERT_EQ(QOZ_C_Texture_Activate_RT_Depth(0, rt, 0), 1);
    Pixel quarters[4];
    ASSERT_NO_FATAL_FAILURE(sample_quarters(program(RT_DEPTH_AS_RED_SHADER), quarters));
    for (const Pixel& quarter : quarters) {
        EXPECT_NEAR(quarter[0], 64, 1);
        EXPECT_EQ(quarter[1], 0);
    }
}

// The faces are read from the cube texture itself, not through the framebuffer.
TEST_F(LuaLibRenderTargetGLTest, EachFaceOfACubeTargetTakesWhatIsDrawnWhileItIsChosen)
{
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create_cubemap(8, 3, 1, 2, 0, 1)\n"
                         "kq_render_target.bind(rt)\n"
                         "for face = 0, 5 do\n"
                         "  kq_render_target.cubemap_set_draw_face(rt, face)\n"
                         "  kq_render_target.clear_color_buffer(rt, 0, face * 0.2, 0, 0, 1)\n"
                         "end\n"
                         "kq_render_target.cubemap_set_draw_face(rt, 5)"));
    ASSERT_NO_FATAL_FAILURE(
        draw(program(hosttest::solid_pixel_shader("0.0, 1.0, 0.0, 1.0")), 0, 0, 8, 8));
    // Faces outside 0 to 5 choose nothing: the draw above stays on -Z.
    ASSERT_TRUE(lua_runs(state,
                         "kq_render_target.cubemap_set_draw_face(rt, 6)\n"
                         "kq_render_target.cubemap_set_draw_face(rt, -1)\n"
                         "kq_render_target.unbind(rt)"));
    const GLuint cube = target(id_of("rt"))->gl_get_color_cube_texture();
    ASSERT_NE(cube, 0u);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int face = 0; face < 6; ++face) {
        std::vector<unsigned char> rgba(8 * 8 * 4);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.data());
        const Pixel expected = face == 5 ? hosttest::GREEN : Pixel{face * 51, 0, 0, 255};
        for (int at : {0, 27, 63}) {
            const Pixel pixel = hosttest::pixel_of(rgba, 8, at % 8, at / 8);
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(pixel[channel], expected[channel], 1) << "face " << face;
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(LuaLibRenderTargetGLTest, UnbindingRestoresTheWindowsFramebufferWhateverTheId)
{
    // The framebuffer object is made at the first bind.
    ASSERT_TRUE(lua_runs(state, "rt = kq_render_target.create(8, 8)\nkq_render_target.bind(rt)"));
    const GLint fbo_of = static_cast<GLint>(target(id_of("rt"))->api.fbo);
    ASSERT_NE(fbo_of, 0);
    const char* const restoring[] = {
        "unbind(12345)", "deactivate(12345)", "unbind(rt)", "deactivate(rt)",
        "unbind()",      "bind(0)",           "activate(0)", "bind()",
    };
    for (const char* call : restoring) {
        ASSERT_TRUE(lua_runs(state, "kq_render_target.activate(rt)"));
        ASSERT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), fbo_of);
        ASSERT_TRUE(lua_runs(state, std::string("kq_render_target.") + call)) << call;
        EXPECT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), 0) << call;
    }
    // Binding an id that names no target leaves the bound one.
    ASSERT_TRUE(lua_runs(state, "kq_render_target.bind(rt)\nkq_render_target.bind(12345)"));
    EXPECT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), fbo_of);
}

TEST_F(LuaLibRenderTargetGLTest, TooManyLayersGiveNoTargetAndLogTheLimit)
{
    const GLint max_layers = rt_gl_integer(GL_MAX_ARRAY_TEXTURE_LAYERS);
    const GLint max_attachments =
        std::min<GLint>(rt_gl_integer(GL_MAX_COLOR_ATTACHMENTS), 8);
    struct Case {
        std::string layers;
        const char* all_layers;
        GLint limit;
    };
    const Case cases[] = {
        {std::to_string(max_layers + 1), "0", max_layers},
        {std::to_string(max_attachments + 1), "1", max_attachments},
        // A negative count wraps to the largest one.
        {"-1", "0", max_layers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        LogCapture log;
        const std::string call = "kq_render_target.create_array2d(" + c.layers + ", " +
                                 c.all_layers + ", 4, 4, 3, 0, 0, 1)";
        const double id = number(call);
        EXPECT_EQ(id, 0.0);
        EXPECT_TRUE(lua_runs(state, "assert(math.type(" + call + ") == 'float')"));
        char line[64];
        std::snprintf(line, sizeof line, "number of layers limited to %d", c.limit);
        bool logged = false;
        for (const std::string& text : log.lines())
            logged = logged || text.find(line) != std::string::npos;
        EXPECT_TRUE(logged) << line;
    }

    // Within the limits: one layer at a time, chosen by the row.
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create_array2d(3, 0, 4, 4, 3, 0, 0, 1)\n"
                         "assert(rt ~= 0)\n"
                         "kq_render_target.bind(rt)\n"
                         "for layer = 0, 2 do\n"
                         "  kq_render_target.array2d_set_draw_layer(rt, layer)\n"
                         "  kq_render_target.clear_color_buffer(rt, 0, 0, 0, layer * 0.5, 1)\n"
                         "end\n"
                         "kq_render_target.array2d_set_draw_layer(rt, 1)"));
    EXPECT_NEAR(hosttest::read_pixel(1, 1)[2], 128, 1);
    // A layer past the GPU's limit leaves layer 1 attached.
    ASSERT_TRUE(lua_runs(state, "kq_render_target.array2d_set_draw_layer(rt, 2^40)"));
    EXPECT_NEAR(hosttest::read_pixel(1, 1)[2], 128, 1);
    ASSERT_TRUE(lua_runs(state, "kq_render_target.array2d_set_draw_layer(rt, 2)"));
    EXPECT_EQ(hosttest::read_pixel(1, 1), hosttest::BLUE);
}

// Rows called bare: the creators push one float, an id or 0; every other row pushes nothing.
TEST_F(LuaLibRenderTargetGLTest, EveryRowWithNoArgumentsPushesItsPresets)
{
    const std::vector<std::string> creators = {
        "create",       "create_v2",      "create_rb",     "create_rb_v2",
        "create_ex",    "create_ex_v2",   "create_ex_v3",  "create_ex_v4",
        "create_rect",  "create_cubemap", "create_array2d", "create_depth",
        "create_depth_rect", "alloc"};
    while (glGetError() != GL_NO_ERROR) {
    }
    size_t rows = 0;
    for (const luaL_Reg* row = qoz::LuaLibQozRenderTarget::ROWS; row->name; ++row, ++rows) {
        const std::string name = row->name;
        const bool creates =
            std::find(creators.begin(), creators.end(), name) != creators.end();
        SCOPED_TRACE(name);
        ASSERT_TRUE(lua_runs(state, "rt_values = table.pack(kq_render_target." + name + "())\n"
                                    "assert(rt_values.n == " + (creates ? "1" : "0") + ")\n"
                                    "assert(rt_values.n == 0 or "
                                    "math.type(rt_values[1]) == 'float')"));
        if (creates) {
            const int id = id_of("rt_values[1]");
            EXPECT_TRUE(id == 0 || target(id) != nullptr) << id;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(rows, 34u);
    EXPECT_NE(id_of("kq_render_target.alloc()"), 0);
}

// Each call is made with an id that never named a target and with the id of a killed one, while
// a target with known contents and settings is bound.
TEST_F(LuaLibRenderTargetGLTest, IdsThatNameNothingDoNothing)
{
    const char* const calls[] = {
        "bind(%s)",
        "activate(%s)",
        "kill(%s)",
        "execute_cmd_buffer(%s)",
        "resize(%s, 2, 2)",
        "clear_color_buffer(%s, 0, 1, 0, 0, 1)",
        "clear_depth_buffer(%s, 0.0)",
        "resolve_multisampling(%s, rt)",
        "resolve_multisampling(rt_other, %s)",
        "resolve_multisampling_v2(%s, rt, 0, 0, 1, 1)",
        "cubemap_set_draw_face(%s, 1)",
        "array2d_set_draw_layer(%s, 1)",
        "init_2d_v1(%s, 2, 2)",
        "d3d12_set_optimized_clear_color(%s, 1, 1, 1, 1)",
        "d3d12_set_texture_update_options(%s, 7, 7)",
        "d3d12_set_color_handle_index(%s, 0, 7)",
        "d3d12_set_depth_handle_index(%s, 7)",
    };
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create(8, 8)\n"
                         "rt_other = kq_render_target.create(8, 8)\n"
                         "rt_killed = kq_render_target.create(8, 8)\n"
                         "kq_render_target.kill(rt_killed)\n"
                         "kq_render_target.bind(rt_other)\n"
                         "kq_render_target.clear_color_buffer(rt_other, 0, 1, 1, 0, 1)\n"
                         "kq_render_target.bind(rt)\n"
                         "kq_render_target.clear_color_buffer(rt, 0, 0, 1, 0, 1)\n"
                         "kq_render_target.clear_depth_buffer(rt, 0.5)"));
    const int rt = id_of("rt");
    ASSERT_EQ(target(id_of("rt_killed")), nullptr);
    const vyk::GpuRenderTarget::ExplicitApiSettings settings = target(rt)->explicit_api;
    const GLint fbo = static_cast<GLint>(target(rt)->api.fbo);
    for (const char* unknown : {"12345", "rt_killed", "-1"}) {
        for (const char* call : calls) {
            char text[128];
            std::snprintf(text, sizeof text, call, unknown);
            SCOPED_TRACE(text);
            ASSERT_TRUE(lua_runs(state, std::string("kq_render_target.") + text));
            EXPECT_EQ(rt_gl_integer(GL_FRAMEBUFFER_BINDING), fbo);
            EXPECT_EQ(hosttest::read_pixel(4, 4), hosttest::GREEN);
            EXPECT_NEAR(read_depth(4, 4), 0.5f, 1e-3f);
            ASSERT_NE(target(rt), nullptr);
            EXPECT_EQ(target(rt)->width, 8);
            EXPECT_EQ(target(rt)->explicit_api.color_handle_indexes[0],
                      settings.color_handle_indexes[0]);
            EXPECT_EQ(target(rt)->explicit_api.depth_handle_index, settings.depth_handle_index);
            EXPECT_EQ(target(rt)->explicit_api.texture_update_options[0],
                      settings.texture_update_options[0]);
            EXPECT_EQ(target(rt)->explicit_api.optimized_clear_color.x,
                      settings.optimized_clear_color.x);
        }
    }
    EXPECT_NE(target(id_of("rt_other")), nullptr);
}

TEST_F(LuaLibRenderTargetGLTest, PublishingResizingAndTheExplicitApiSettingsReachTheTarget)
{
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create(8, 8)\n"
                         "kq_render_target.use_with_syphon(rt)"));
    const int rt = id_of("rt");
    EXPECT_EQ(window->syphon_get_texture_name(), target(rt)->gl_get_color_texture(0));
    ASSERT_TRUE(lua_runs(state, "kq_render_target.use_with_syphon(12345)"));
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);

    ASSERT_TRUE(lua_runs(state, "kq_render_target.resize(rt, 4, 2)"));
    EXPECT_EQ(target(rt)->width, 4);
    EXPECT_EQ(target(rt)->height, 2);

    // Unsigned values wrap as the conventions say; a colour slot of 8 or more is ignored.
    ASSERT_TRUE(lua_runs(state,
                         "kq_render_target.d3d12_set_color_handle_index(rt, 7, -1)\n"
                         "kq_render_target.d3d12_set_color_handle_index(rt, 8, 5)\n"
                         "kq_render_target.d3d12_set_depth_handle_index(rt, 6.9)\n"
                         "kq_render_target.d3d12_set_texture_update_options(rt, -1, 2.9)\n"
                         "kq_render_target.d3d12_set_optimized_clear_color(rt, 0.5, 0.25, 0, 1)"));
    const vyk::GpuRenderTarget::ExplicitApiSettings& set = target(rt)->explicit_api;
    EXPECT_EQ(set.color_handle_indexes[7], SIZE_MAX);
    for (size_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(set.color_handle_indexes[slot], 0u) << slot;
    EXPECT_EQ(set.depth_handle_index, 6u);
    EXPECT_EQ(set.texture_update_options[0], 4294967295u);
    EXPECT_EQ(set.texture_update_options[1], 2u);
    EXPECT_EQ(set.optimized_clear_color.x, 0.5f);
    EXPECT_EQ(set.optimized_clear_color.y, 0.25f);

    // The OpenGL renderer submits nothing; the GL here offers no CMAA: both leave the target.
    ASSERT_TRUE(lua_runs(state,
                         "assert(select('#', kq_render_target.execute_cmd_buffer(rt)) == 0)\n"
                         "assert(select('#', kq_render_target.apply_cmaa_intel()) == 0)\n"
                         "kq_render_target.use_with_syphon(rt)\n"
                         "kq_render_target.kill(rt)"));
    EXPECT_EQ(target(rt), nullptr);
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);
}

}  // namespace
