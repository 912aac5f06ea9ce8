// The render-target library in a Lua script state of a headless window, where only Lua has
// it: the faces of a cube target read back, refused layer counts, the rows' presets and ids
// that name nothing. What both languages share is tested in both, in
// tests/host/script_docs/render_target_test.cpp.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "host/lua/lua_lib_render_target.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::Pixel;

// The value starts at -1 because a name that GL refuses leaves the output untouched, so a failed
// query cannot pass for the binding 0 or for a real limit.
GLint rt_gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The two accessors go from an id held in Lua to the C++ target behind it, so a test can act
// through the script and check the renderer's own object. Both need the window that the fixture
// has opened.
class LuaLibRenderTargetGLTest : public luatest::LuaScriptGLTest {
protected:
    vyk::Renderer* renderer() { return window->get_renderer(); }
    vyk::GpuRenderTarget* target(int id) { return renderer()->gpu_render_target_get(id); }

    // The value of a Lua expression, as a number.
    double number(const std::string& expression)
    {
        // The height is kept so that every way out puts the stack back where it was, whatever
        // number of values the expression returned.
        const int top = lua_gettop(state);
        if (luaL_dostring(state, ("return " + expression).c_str()) != LUA_OK) {
            ADD_FAILURE() << expression << ": " << lua_tostring(state, -1);
            // The message above is streamed before this cut, because the pointer from lua_tostring
            // is only good while the string is still on the stack.
            lua_settop(state, top);
            return -1.0;
        }
        // The first result lies just above the old top. A nil, a value that is no number or no
        // result at all reads as 0, so 0 alone does not prove that the expression gave a number.
        const double value = lua_tonumber(state, top + 1);
        lua_settop(state, top);
        return value;
    }
    // An expression that raises an error records a failure without stopping the test and gives the
    // id -1.
    int id_of(const std::string& expression) { return static_cast<int>(number(expression)); }

    // Reads the framebuffer bound for reading, so the target under test has to be bound first. A
    // window depth lies between 0 and 1, so the starting -1 marks a read that wrote nothing.
    static float read_depth(int x, int y)
    {
        platform::gl_finish();
        float depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
};

// The faces are read from the cube texture itself, not through the framebuffer.
TEST_F(LuaLibRenderTargetGLTest, EachFaceOfACubeTargetTakesWhatIsDrawnWhileItIsChosen)
{
    // Each face is cleared to its own red, face * 0.2, so a clear that landed on the wrong face
    // would show. Face 5 is cleared to full red and is the one left chosen for the draw that
    // follows.
    ASSERT_TRUE(lua_runs(state,
                         "rt = kq_render_target.create_cubemap(8, 3, 1, 2, 0, 1)\n"
                         "kq_render_target.bind(rt)\n"
                         "for face = 0, 5 do\n"
                         "  kq_render_target.cubemap_set_draw_face(rt, face)\n"
                         "  kq_render_target.clear_color_buffer(rt, 0, face * 0.2, 0, 0, 1)\n"
                         "end\n"
                         "kq_render_target.cubemap_set_draw_face(rt, 5)"));
    vyk::GpuProgram* green =
        hosttest::quad_program(renderer(), hosttest::solid_pixel_shader("0.0, 1.0, 0.0, 1.0"));
    // The green quad covers the whole 8 by 8 face and replaces the red of face 5. This shows that
    // ordinary draws follow the chosen face as well as clears do.
    ASSERT_NO_FATAL_FAILURE(hosttest::draw_quad_in(renderer(), green, 0, 0, 8, 8));
    // Faces outside 0 to 5 choose nothing: the draw above stays on -Z.
    ASSERT_TRUE(lua_runs(state,
                         "kq_render_target.cubemap_set_draw_face(rt, 6)\n"
                         "kq_render_target.cubemap_set_draw_face(rt, -1)\n"
                         "kq_render_target.unbind(rt)"));
    const GLuint cube = target(id_of("rt"))->gl_get_color_cube_texture();
    ASSERT_NE(cube, 0u);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The six face enums follow one another from +X, so adding the index walks them in order and
    // face 5 is -Z.
    for (int face = 0; face < 6; ++face) {
        std::vector<unsigned char> rgba(8 * 8 * 4);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.data());
        // A step of 0.2 is 51 in eight bits: face 3 was cleared to 0.6 and reads 153. Face 5
        // expects the green of the quad, not its clear colour of 255.
        const Pixel expected = face == 5 ? hosttest::GREEN : Pixel{face * 51, 0, 0, 255};
        // The indices are split into column and row: 0 is (0, 0), 27 is (3, 3) and 63 is (7, 7),
        // so two opposite corners and a texel near the middle are sampled.
        for (int at : {0, 27, 63}) {
            const Pixel pixel = hosttest::pixel_of(rgba, 8, at % 8, at / 8);
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(pixel[channel], expected[channel], 1) << "face " << face;
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(LuaLibRenderTargetGLTest, TooManyLayersGiveNoTargetAndLogTheLimit)
{
    const GLint max_layers = rt_gl_integer(GL_MAX_ARRAY_TEXTURE_LAYERS);
    // The limit expected when the second argument is 1 is the smaller of the GPU's attachment
    // count and 8. A GPU that reports 32 is still expected to log 8.
    const GLint max_attachments =
        std::min<GLint>(rt_gl_integer(GL_MAX_COLOR_ATTACHMENTS), 8);
    struct Case {
        std::string layers;
        const char* all_layers;
        GLint limit;
    };
    // The first two cases ask for exactly one layer too many, so they also pin where the limit
    // lies. A GPU with 2048 layers is asked for 2049.
    const Case cases[] = {
        {std::to_string(max_layers + 1), "0", max_layers},
        {std::to_string(max_attachments + 1), "1", max_attachments},
        // A negative count wraps to the largest one.
        {"-1", "0", max_layers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        LogCapture log;
        const std::string call = "kq_render_target.create_array2d(" + c.layers + ", " +
                                 c.all_layers + ", 4, 4, 3, 0, 0, 1)";
        const double id = number(call);
        EXPECT_EQ(id, 0.0);
        // The creator runs a second time here, because number() turns integers and floats alike
        // into a double and cannot show which of them was pushed.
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
    // Layer 1 was cleared to half blue, which rounds to 127 or 128, hence the tolerance. Layer 0
    // would read 0 and layer 2 would read 255, so the value tells which layer is attached.
    EXPECT_NEAR(hosttest::read_pixel(1, 1)[2], 128, 1);
    // A layer past the GPU's limit leaves layer 1 attached.
    ASSERT_TRUE(lua_runs(state, "kq_render_target.array2d_set_draw_layer(rt, 2^40)"));
    // 2^40 cut down to 32 bits would be 0 and would attach the black layer 0. Reading half blue
    // again shows that the number was refused before any such cut.
    EXPECT_NEAR(hosttest::read_pixel(1, 1)[2], 128, 1);
    // A valid layer after the refused one shows that the refusal did not stop later choices from
    // working.
    ASSERT_TRUE(lua_runs(state, "kq_render_target.array2d_set_draw_layer(rt, 2)"));
    EXPECT_EQ(hosttest::read_pixel(1, 1), hosttest::BLUE);
}

// Rows called bare: the creators push one float, an id or 0; every other row pushes nothing.
TEST_F(LuaLibRenderTargetGLTest, EveryRowWithNoArgumentsPushesItsPresets)
{
    // A row that pushes an id has to be named here. One left out is expected to push nothing, and
    // the count check in the loop fails for it.
    const std::vector<std::string> creators = {
        "create",       "create_v2",      "create_rb",     "create_rb_v2",
        "create_ex",    "create_ex_v2",   "create_ex_v3",  "create_ex_v4",
        "create_rect",  "create_cubemap", "create_array2d", "create_depth",
        "create_depth_rect", "alloc"};
    // glGetError hands back one recorded flag at a time, so the loop drains what the setup may
    // have left. Otherwise the first row would be blamed for it.
    while (glGetError() != GL_NO_ERROR) {
    }
    size_t rows = 0;
    // The table ends with an entry whose name is null. Walking the registered rows themselves
    // means that a new row is called without being listed here.
    for (const luaL_Reg* row = qoz::LuaLibQozRenderTarget::ROWS; row->name; ++row, ++rows) {
        const std::string name = row->name;
        const bool creates =
            std::find(creators.begin(), creators.end(), name) != creators.end();
        SCOPED_TRACE(name);
        // table.pack stores the number of values in n, so even a pushed nil would count, which the
        // length operator could miss.
        ASSERT_TRUE(lua_runs(state, "rt_values = table.pack(kq_render_target." + name + "())\n"
                                    "assert(rt_values.n == " + (creates ? "1" : "0") + ")\n"
                                    "assert(rt_values.n == 0 or "
                                    "math.type(rt_values[1]) == 'float')"));
        if (creates) {
            const int id = id_of("rt_values[1]");
            // Creating nothing from the presets is accepted, but an id other than 0 has to lead to
            // a live target.
            EXPECT_TRUE(id == 0 || target(id) != nullptr) << id;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A row added or removed has to change this number too, which is the moment to check whether
    // it belongs among the creators.
    EXPECT_EQ(rows, 34u);
    EXPECT_NE(id_of("kq_render_target.alloc()"), 0);
}

// Each call is made with an id that never named a target and with the id of a killed one, while
// a target with known contents and settings is bound.
TEST_F(LuaLibRenderTargetGLTest, IdsThatNameNothingDoNothing)
{
    // Each %s takes the unknown id. The other arguments would leave a trace if they reached the
    // bound target: red over its green, depth 0.0 over 0.5, a width of 2 over 8. The first resolve
    // form is tried with the unknown id in either position.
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
    // The two live targets get different colours, yellow and green, so a resolve that went through
    // would show in rt. rt is bound last and has to stay the bound framebuffer through all the
    // calls.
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
    // This is a copy, not a reference, so a setting changed later on the target differs from it.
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
            // The target has to be looked up again and found before its fields are read, since a
            // kill that hit the wrong target would leave a null here.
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

}  // namespace
