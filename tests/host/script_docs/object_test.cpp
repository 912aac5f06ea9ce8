// kq_object in both languages on a headless window. Read as pixels: drawing a mesh with a
// program (render and its geometry steps, the tessellation state, the matrices sent to the
// program, a copied transform, a camera moved as an object, the uniform groups), the drawing
// aids (tripods and grids) and the OpenGL 2 states that draw a mesh without a program. Read
// back through scripts and the engine: transforms, counts through the tree, vertex edits that
// reach a child mesh, materials, the bounding volume, flags, and the zeros of unknown ids, with
// meshes made and read through the shared mesh helpers. The pointer forms exist in Lua only;
// their steps run there alone, in the same sequence. What Python's parser refuses, its
// reference counts and its rows' texts are checked in Python alone.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/capi/capi_texture.h"
#include "host/scene/window_3d.h"
#include "plugins/python27/py_lib_object.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/camera_moves.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/plugins/python27/py_doc_texts.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace object_test {

using hosttest::pixels_of;
using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;

// A vertex-colour program bound on a view without depth test, and a 1 x 1 quad coloured
// (255, 204, 0) that covers the middle quarter of the view.
class ObjectRenderTest : public script_languages::ScriptLanguagesGLTest {
protected:
    static constexpr size_t ALL = static_cast<size_t>(WIDTH * HEIGHT);
    static constexpr size_t QUARTER = ALL / 4;

    std::string libraries() const override { return "kq_object, kq_mesh, kq_camera"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        program = make_program(hosttest::COLOURED_VERTEX_SHADER, "vertex colour");
        ASSERT_NE(program, nullptr);
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        ASSERT_TRUE(run("quad = kq_mesh.create_quad(1, 1)\n"
                        "kq_mesh.set_vertices_color(quad, 1, 0.8, 0, 1)"));
        // Lua's pointer forms: the renderer, the quad, and an object killed since.
        if (lua()) {
            ASSERT_TRUE(run("r = kq_utils.renderer_getptr()\n"
                            "p = kq_node.getptr(quad)\n"
                            "stale_id = kq_object.create()\n"
                            "stale = kq_node.getptr(stale_id)\n"
                            "kq_node.kill(stale_id)"));
        }
    }

    void TearDown() override
    {
        if (program)
            program->unbind(renderer);
        script_languages::ScriptLanguagesGLTest::TearDown();
    }

    vyk::GpuProgram* make_program(const char* vertex_shader, const char* name)
    {
        vyk::GpuProgram* made = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, vertex_shader, hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr, nullptr,
            nullptr, name);
        return made && made->is_valid() ? made : nullptr;
    }

    // Clears the view to black and binds `bound`, ready for a script to draw.
    void fresh_view(vyk::GpuProgram* bound)
    {
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(bound->bind(renderer));
    }

    // The view after `code` ran on a fresh view with `bound` bound.
    std::vector<unsigned char> drawn(const std::string& code, vyk::GpuProgram* bound)
    {
        fresh_view(bound);
        EXPECT_TRUE(run(code)) << code;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << code;
        return hosttest::read_pixels(WIDTH, HEIGHT);
    }
    std::vector<unsigned char> drawn(const std::string& code) { return drawn(code, program); }

    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

// A 2 x 2 quad fills clip space: the shader passes positions through. An unknown id draws
// nothing; Python's parser refuses a call with no id or one argument too many, which Lua reads
// as id 0 or leaves aside.
TEST_P(ObjectRenderTest, RenderDrawsTheObjectAndAnUnknownIdNothing)
{
    ASSERT_TRUE(run("full = kq_mesh.create_quad(2, 2)\n"
                    "kq_mesh.set_vertices_color(full, 1, 0.8, 0, 1)"));
    const struct {
        const char* call;
        Outcome outcome;
        size_t lua_lit, python_lit;
    } cases[] = {
        {"kq_object.render(999)", "", 0, 0},
        {"kq_object.render()", {"", "TypeError: function takes exactly 1 argument (0 given)"}, 0,
         0},
        {"kq_object.render(full)", "", ALL, ALL},
        {"kq_object.render(full, 0)",
         {"", "TypeError: function takes exactly 1 argument (2 given)"}, ALL, 0},
    };
    for (const auto& c : cases) {
        fresh_view(program);
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.call;
        EXPECT_EQ(pixels_of(hosttest::read_pixels(WIDTH, HEIGHT), 255, 204, 0),
                  lua() ? c.lua_lit : c.python_lit)
            << c.call;
    }
}

TEST_P(ObjectRenderTest, TheGeometryStepsDrawWhatRenderDraws)
{
    const std::vector<unsigned char> rendered = drawn("kq_object.render(quad)");
    EXPECT_EQ(pixels_of(rendered, 255, 204, 0), QUARTER);
    const struct {
        In in;
        const char* code;
    } steps[] = {
        {In::Both,
         "kq_object.render_geometry_prepare(quad)\n"
         "kq_object.render_geometry_draw(quad)\n"
         "kq_object.render_geometry_finish(quad)"},
        {In::LuaOnly,
         "kq_object.upload_to_renderer(quad)\n"
         "kq_object.render_geometry_draw(quad)\n"
         "kq_object.render_geometry_finish(quad)"},
        {In::LuaOnly,
         "kq_object.upload_to_renderer_ptr(r, p)\n"
         "kq_object.render_geometry_draw(quad)\n"
         "kq_object.render_geometry_finish(quad)"},
        {In::Both, "kq_object.render_geometry(quad)"},
        {In::LuaOnly, "kq_object.render_geometry_ptr(r, p)"},
        {In::LuaOnly, "kq_object.render_ptr(r, p)"},
    };
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        EXPECT_EQ(drawn(step.code), rendered) << step.code;
    }
}

// Patches need a tessellation stage, which the vertex-colour program lacks: a quad drawn as
// patches leaves the view black. Any state but 0 switches them on.
TEST_P(ObjectRenderTest, TheTessellationStateDrawsPatchesUntilSwitchedOff)
{
    const struct {
        In in;
        const char* code;
        size_t lit;
    } steps[] = {
        {In::Both, "kq_object.set_tessellation_state(999, 1)", QUARTER},
        {In::Both, "kq_object.set_tessellation_state(quad, 1)", 0},
        {In::Both, "kq_object.set_tessellation_state(quad, 0)", QUARTER},
        {In::Both, "kq_object.set_tessellation_state(quad, 2)", 0},
        {In::Both, "kq_object.set_tessellation_state(quad, 0)", QUARTER},
        {In::LuaOnly, "kq_object.set_tessellation_state_ptr(p, 1)", 0},
        {In::LuaOnly, "kq_object.set_tessellation_state_ptr(stale, 0)", 0},
        {In::LuaOnly, "kq_object.set_tessellation_state_ptr(p, 0)", QUARTER},
    };
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        fresh_view(program);
        ASSERT_TRUE(run(std::string(step.code) + "\nkq_object.render(quad)"));
        glGetError();  // drawing patches without a tessellation stage is a GL error
        EXPECT_EQ(pixels_of(hosttest::read_pixels(WIDTH, HEIGHT), 255, 204, 0), step.lit)
            << step.code;
    }
}

// The object's matrices reach only the program that is active when they are sent: before,
// the program's matrix is all zeros and the quad collapses to nothing.
TEST_P(ObjectRenderTest, UpdatedAutomaticUniformsPlaceTheGeometryByTheObjectsTransform)
{
    ASSERT_TRUE(run("kq_object.set_position(quad, 0.5, 0.5, 0)"));
    const struct {
        In in;
        const char* row;
    } rows[] = {{In::Both, "update_automatic_uniforms"}, {In::LuaOnly, "update_built_in_uniforms"}};
    for (const auto& row : rows) {
        if (!runs_here(row.in))
            continue;
        SCOPED_TRACE(row.row);
        const struct {
            std::string code;
            size_t lit;
        } steps[] = {
            {std::string("kq_object.") + row.row + "(999)\nkq_object.render_geometry(quad)", 0},
            {std::string("kq_object.") + row.row + "(quad)\nkq_object.render_geometry(quad)",
             QUARTER},
        };
        for (const auto& step : steps) {
            // A fresh program holds zeros in its matrix.
            vyk::GpuProgram* mvp =
                make_program(hosttest::COLOURED_MVP_VERTEX_SHADER, "vertex colour by matrix");
            ASSERT_NE(mvp, nullptr);
            const std::vector<unsigned char> view = drawn(step.code, mvp);
            EXPECT_EQ(pixels_of(view, 255, 204, 0), step.lit) << step.code;
            if (step.lit) {
                EXPECT_EQ(hosttest::pixel_of(view, WIDTH, WIDTH * 3 / 4, HEIGHT * 3 / 4),
                          (hosttest::Pixel{255, 204, 0, 255}))
                    << "the quad moved to the upper right";
            }
            mvp->unbind(renderer);
        }
    }
}

// Drawn where A is once it took A's transform, the quad shows that the copy moved it. Lua
// names the object first and the source second, Python the other way round.
TEST_P(ObjectRenderTest, ACopiedTransformMovesWhatIsDrawn)
{
    ASSERT_TRUE(run("a = kq_object.create()\n"
                    "kq_object.set_position(a, -0.5, -0.5, 0)\n"
                    "kq_object.set_position(quad, 0.5, 0.5, 0)"));
    ASSERT_TRUE(run(expected({"kq_object.copy_transform(quad, a)",
                              "kq_object.copy_transform(a, quad)"})));
    vyk::GpuProgram* mvp = make_program(hosttest::COLOURED_MVP_VERTEX_SHADER, "by matrix");
    ASSERT_NE(mvp, nullptr);
    const std::vector<unsigned char> view = drawn(
        "kq_object.update_automatic_uniforms(quad)\nkq_object.render_geometry(quad)", mvp);
    EXPECT_EQ(pixels_of(view, 255, 204, 0), QUARTER);
    EXPECT_EQ(hosttest::pixel_of(view, WIDTH, WIDTH / 4, HEIGHT / 4),
              (hosttest::Pixel{255, 204, 0, 255}))
        << "the quad moved to the lower left";
    mvp->unbind(renderer);
}

// A camera is an object too: moved through the object library, it sees from where it was put,
// as one moved through the camera library does.
TEST_P(ObjectRenderTest, ACameraMovedAsAnObjectSeesWhatTheCameraLibraryShows)
{
    vyk::GpuProgram* mvp = make_program(hosttest::COLOURED_MVP_VERTEX_SHADER, "by matrix");
    ASSERT_NE(mvp, nullptr);
    const auto picture = [&](const std::string& move) {
        return drawn(camera_moves::fresh_camera(WIDTH, HEIGHT) + move + "\n" +
                         camera_moves::DRAW_THROUGH_CAMERA,
                     mvp);
    };
    const std::vector<unsigned char> unmoved = picture("");
    for (const camera_moves::CameraMove& move : camera_moves::CAMERA_MOVES) {
        SCOPED_TRACE(move.what);
        const std::vector<unsigned char> expected_view = picture(move.by_camera);
        EXPECT_GT(pixels_of(expected_view, 255, 204, 0), 0u);
        EXPECT_NE(expected_view, unmoved) << "the move shows another picture";
        EXPECT_EQ(picture(move.by_object), expected_view);
    }
    mvp->unbind(renderer);
}

// The state goes on as given, any number but 0 switching on; only a group naming the camera
// switches anything. Lua reads a missing group as none; Python's parser refuses the call.
TEST_P(ObjectRenderTest, OnlyAGroupNamingTheCameraSwitchesTheCameraMatrices)
{
    vyk::GpuProgram* viewing = make_program(hosttest::VIEW_MATRIX_VERTEX_SHADER, "view matrix");
    ASSERT_NE(viewing, nullptr);
    ASSERT_TRUE(viewing->bind(renderer));
    GLint name = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &name);
    using hosttest::gl_proc;
    const auto get_location = gl_proc<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    const auto get_uniform = gl_proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv");
    const GLint view = get_location(static_cast<GLuint>(name), "qoz3d_ViewMatrix");
    ASSERT_GE(view, 0);
    ASSERT_TRUE(run("cam = kq_camera.create_persp(60, 1, 0.1, 100)"));
    // Each step moves the camera back one more unit: its view matrix, once sent, holds the
    // new distance; else the program keeps the last one sent.
    const struct {
        In in;
        const char* code;
        bool sent;
    } steps[] = {
        {In::Both, "", true},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, 0, 'no such group')", true},
        {In::Both, "kq_object.set_automatic_uniform_state(999, 0, 'camera')", true},
        {In::LuaOnly, "kq_object.set_automatic_uniform_state(quad, 0)", true},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, 0, 'the camera matrices')", false},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, 1, 'lights')", false},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, 2, 'camera')", true},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, 0, 'camera')", false},
        {In::Both, "kq_object.set_automatic_uniform_state(quad, -3, 'camera')", true},
    };
    float distance = 4;
    float last_sent = 0;
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        distance += 1;
        ASSERT_TRUE(run(std::string(step.code) + "\nkq_camera.set_position(cam, 0, 0, " +
                        std::to_string(distance) +
                        ")\n"
                        "kq_camera.bind(cam)\n"
                        "kq_object.update_automatic_uniforms(quad)"));
        ASSERT_TRUE(viewing->bind(renderer));
        float held[16] = {};
        get_uniform(static_cast<GLuint>(name), view, held);
        if (step.sent)
            last_sent = -distance;
        EXPECT_EQ(held[14], last_sent) << step.code;
    }
    viewing->unbind(renderer);
}

// The fixed-function lines of the tripod and the grid and the built-in vertex arrays exist on
// the compatibility context only. No program is bound: the drawing aids bring their own
// matrices, and no camera leaves them the identity.
class ObjectGL2Test : public script_languages::ScriptLanguagesGLTest {
protected:
    int gl_major() const override { return 2; }

    std::string libraries() const override { return "kq_object, kq_mesh, kq_node, kq_vertex_pool"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        ASSERT_TRUE(run("o = kq_object.create()"));
        // The pointers of the object and the renderer, for Lua's pointer forms.
        if (lua()) {
            ASSERT_TRUE(run("p = kq_node.getptr(o)\nr = kq_utils.renderer_getptr()"));
        }
    }
};

// Axis lengths of 0 draw no line: each step shows which axes were drawn.
TEST_P(ObjectGL2Test, TripodsDrawTheirAxesInRedAndGreen)
{
    const struct {
        In in;
        const char* code;
        bool red, green;
    } steps[] = {
        {In::Both, "kq_object.display_tripod(999, 0.9, 0.9, 0.9)", false, false},
        {In::Both, "kq_object.display_tripod(o, 0.9, 0.9, 0.9)", true, true},
        {In::Both, "kq_object.render(o)", false, false},
        {In::Both, "kq_object.set_display_tripod_state(o, 1)\nkq_object.render(o)", true, true},
        {In::Both, "kq_object.set_tripod_size(o, 0, 0.9, 0)\nkq_object.render(o)", false, true},
        {In::LuaOnly, "kq_object.set_tripod_size_ptr(p, 0.9, 0, 0)\nkq_object.render(o)", true,
         false},
        {In::Both, "kq_object.set_tripod_size(o, 0.9, 0, 0)\nkq_object.render(o)", true, false},
        {In::Both, "kq_object.set_display_tripod_state(o, 0)\nkq_object.render(o)", false, false},
        {In::LuaOnly, "kq_object.set_display_tripod_state_ptr(p, 1)\nkq_object.render(o)", true,
         false},
        // A nil pointer changes nothing.
        {In::LuaOnly, "kq_object.set_tripod_size_ptr(nil, 0, 0, 0)\nkq_object.render(o)", true,
         false},
        {In::LuaOnly, "kq_object.display_tripod_ptr(r, p, 0, 0.9, 0.9)", false, true},
        {In::Both, "kq_object.display_tripod(o, 0, 0.9, 0.9)", false, true},
    };
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        const std::vector<unsigned char> view = view_after(step.code);
        EXPECT_EQ(pixels_of(view, 255, 0, 0) > 0, step.red) << step.code;
        EXPECT_EQ(pixels_of(view, 0, 255, 0) > 0, step.green) << step.code;
    }
}

// Turned a quarter about X, the grid's XZ plane faces the view. Its outline is yellow and
// crosses it through the middle; of four segments a side, the grey lines at a quarter and
// three quarters stay in view.
TEST_P(ObjectGL2Test, GridsDrawTheirLinesGreyAndTheirOutlineYellow)
{
    ASSERT_TRUE(run("kq_object.set_euler_angles(o, 90, 0, 0)\n"
                    "kq_object.set_grid_params(o, 1, 1, 4, 4, 1, 1)"));
    const struct {
        In in;
        const char* code;
        bool lines, outline;
    } steps[] = {
        {In::Both, "kq_object.display_grid(999)", false, false},
        {In::Both, "kq_object.display_grid(o)", true, true},
        {In::Both, "kq_object.render(o)", false, false},
        {In::Both, "kq_object.set_display_grid_state(o, 1)\nkq_object.render(o)", true, true},
        {In::Both, "kq_object.set_grid_params(o, 1, 1, 4, 4, 0, 1)\nkq_object.render(o)", false,
         true},
        {In::LuaOnly, "kq_object.set_grid_params_ptr(p, 1, 1, 4, 4, 1, 0)\nkq_object.render(o)",
         true, false},
        // Any state but 0 is on.
        {In::Both, "kq_object.set_grid_params(o, 1, 1, 4, 4, 2, 0)\nkq_object.render(o)", true,
         false},
        {In::LuaOnly,
         "kq_object.set_grid_params_ptr(nil, 1, 1, 4, 4, 1, 1)\nkq_object.render(o)", true,
         false},
        {In::LuaOnly, "kq_object.set_display_grid_state_ptr(p, 0)\nkq_object.render(o)", false,
         false},
        {In::Both, "kq_object.set_display_grid_state(o, 0)\nkq_object.render(o)", false, false},
        {In::LuaOnly, "kq_object.set_display_grid_state_ptr(nil, 1)\nkq_object.render(o)", false,
         false},
        {In::LuaOnly, "kq_object.display_grid_ptr(r, p)", true, false},
    };
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        const std::vector<unsigned char> view = view_after(step.code);
        EXPECT_EQ(pixels_of(view, 178, 178, 178) > 0, step.lines) << step.code;
        EXPECT_EQ(pixels_of(view, 255, 255, 0) > 0, step.outline) << step.code;
    }
}

// The built-in vertex arrays and the fixed matrices draw a mesh without a program, where its
// transform puts it: use_opengl21 brings both, use_gl2_vertex_array the arrays alone.
TEST_P(ObjectGL2Test, TheOpenGL2StatesDrawAMeshWithoutAProgram)
{
    ASSERT_TRUE(run("quad = kq_mesh.create_quad(1, 1)\n"
                    "kq_mesh.set_vertices_color(quad, 1, 0.8, 0, 1)\n"
                    "kq_object.set_position(quad, 0.5, 0.5, 0)"));
    const struct {
        In in;
        const char* row;
        const char* also;  // what else the step switches on
    } steps[] = {
        {In::Both, "use_opengl21", ""},
        {In::LuaOnly, "use_old_opengl", ""},
        {In::Both, "use_opengl21", "kq_object.use_fixed_mvp_matrices(quad, 1)\n"},
        {In::Both, "use_gl2_vertex_array", "kq_object.use_fixed_mvp_matrices(quad, 1)\n"},
    };
    const size_t quarter = static_cast<size_t>(WIDTH * HEIGHT / 4);
    for (const auto& step : steps) {
        if (!runs_here(step.in))
            continue;
        const std::string row = std::string("kq_object.") + step.row;
        SCOPED_TRACE(row + (*step.also ? " with the fixed matrices" : ""));
        const std::vector<unsigned char> view =
            view_after(row + "(quad, 1)\n" + step.also + "kq_object.render(quad)");
        EXPECT_EQ(pixels_of(view, 255, 204, 0), quarter);
        EXPECT_EQ(hosttest::pixel_of(view, WIDTH, WIDTH * 3 / 4, HEIGHT * 3 / 4),
                  (hosttest::Pixel{255, 204, 0, 255}));
        ASSERT_TRUE(run(row + "(quad, 0)\nkq_object.use_fixed_mvp_matrices(quad, 0)"));
    }
}

// A geometry draw draws only the geometry that render_geometry_prepare bound. Never prepared,
// finished since, with another object prepared in its place or after the prepared one was
// killed, it draws nothing and one line names the object: on a compatibility context, the
// window's default, such a draw read its indices from address 0 and ended the program.
TEST_P(ObjectGL2Test, AGeometryDrawOfWhatIsNotPreparedDrawsNothingAndSaysSo)
{
    ASSERT_TRUE(run("quad = kq_mesh.create_quad(2, 2)\n"
                    "kq_mesh.set_vertices_color(quad, 1, 0.8, 0, 1)\n"
                    "kq_object.use_opengl21(quad, 1)\n"
                    "other = kq_mesh.create_quad(2, 2)\n"
                    "pool = kq_vertex_pool.create(8)"));
    const struct {
        const char* code;
        const char* refused;  // the global naming the object whose draw is refused
    } cases[] = {
        {"kq_object.render_geometry_draw(quad)", "quad"},
        {"kq_object.render_geometry_prepare(quad)\n"
         "kq_object.render_geometry_finish(quad)\n"
         "kq_object.render_geometry_draw(quad)",
         "quad"},
        {"kq_object.render_geometry_prepare(other)\n"
         "kq_object.render_geometry_draw(quad)\n"
         "kq_object.render_geometry_finish(other)",
         "quad"},
        {"gone = kq_mesh.create_quad(2, 2)\n"
         "kq_object.render_geometry_prepare(gone)\n"
         "kq_node.kill(gone)\n"
         "kq_object.render_geometry_draw(quad)",
         "quad"},
        {"kq_object.render_geometry_draw(pool)", "pool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const vyk::Object* refused = window->fetch_VYK_object(whole_number(c.refused));
        ASSERT_NE(refused, nullptr);
        LogCapture log;
        const std::vector<unsigned char> view = view_after(c.code);
        EXPECT_EQ(pixels_of(view, 255, 204, 0), 0u);
        EXPECT_EQ(log.count_containing(std::string("Object ") + refused->get_name() +
                                       ": its geometry is not bound for drawing"),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
    // Prepared, it is drawn.
    const std::vector<unsigned char> view = view_after("kq_object.render_geometry_prepare(quad)\n"
                                                       "kq_object.render_geometry_draw(quad)\n"
                                                       "kq_object.render_geometry_finish(quad)");
    EXPECT_EQ(pixels_of(view, 255, 204, 0), static_cast<size_t>(WIDTH * HEIGHT));
}

// ---- Objects made, changed and read back through scripts, meshes made and read through the
// shared mesh helpers ----

class ObjectReadBackTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_object, kq_node"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        ASSERT_TRUE(use_mesh_helpers());
    }

    // The object whose id the script global `name` holds.
    vyk::Object* object_named(const char* name)
    {
        return window->fetch_VYK_object(whole_number(name));
    }
};

// Two lists of numbers agree within 1e-4.
bool near(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-4)
            return false;
    }
    return true;
}

std::string shown(const std::vector<double>& values)
{
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return "(" + text + ")";
}

// A parent without geometry and two child meshes: the _v2 counts add the children's.
TEST_P(ObjectReadBackTest, CountsOfV2AddTheChildrensGeometry)
{
    ASSERT_TRUE(run("parent = kq_object.create()\n"
                    "quad = meshes.quad(1, 1)\n"
                    "box = meshes.box(1, 1, 1, 1, 1, 1)\n"
                    "meshes.add_child(parent, quad)\n"
                    "meshes.add_child(parent, box)"));
    const int quad_vertices = whole_number("kq_object.get_num_vertices(quad)");
    const int box_vertices = whole_number("kq_object.get_num_vertices(box)");
    const int quad_faces = whole_number("kq_object.get_num_faces(quad)");
    const int box_faces = whole_number("kq_object.get_num_faces(box)");
    EXPECT_EQ(quad_vertices, 4);
    EXPECT_EQ(quad_faces, 2);
    EXPECT_GT(box_vertices, quad_vertices);
    EXPECT_GT(box_faces, quad_faces);
    expect_outcomes({
        {In::Both, "kq_object.get_num_vertices(parent)", Outcome::whole("0")},
        {In::Both, "kq_object.get_num_faces(parent)", Outcome::whole("0")},
        {In::Both, "kq_object.get_num_vertices_v2(parent)",
         Outcome::whole(std::to_string(quad_vertices + box_vertices))},
        {In::Both, "kq_object.get_num_faces_v2(parent)",
         Outcome::whole(std::to_string(quad_faces + box_faces))},
        {In::Both, "kq_object.get_num_vertices_v2(quad)",
         Outcome::whole(std::to_string(quad_vertices))},
    });
}

// Each edit runs on a parent object whose child is a 2 x 1 quad, and is read back from the
// child's vertex 1: before that an unknown id (and in Lua, where the id is read as an integer,
// the parent's id plus 0.5) must change nothing.
TEST_P(ObjectReadBackTest, VertexEditsThroughAParentReachItsChildMesh)
{
    using Values = std::vector<double>;
    struct Edit {
        In in;
        const char* edit;  // a call of kq_object on ID
        const char* read;  // a function of meshes on the child and vertex 1
        Values (*expect)(const Values& before);
        bool integer_id;    // Lua reads the id as an integer
        const char* spoil;  // run on `child` first, to set the values off
    };
    const double s = std::sqrt(0.5);
    const std::string quarter_turn = std::to_string(s) + ", " + std::to_string(s);
    // A quarter turn about +Z, as a quaternion and as Euler angles, takes (x, y) to (-y, x).
    const auto turned = [](const Values& v) { return Values{-v[1], v[0], v[2], v[3]}; };
    const char* const spoil_normals = "meshes.set_normal(child, 0, 0.6, 0.8, 0)\n"
                                      "meshes.set_normal(child, 1, 0.6, 0.8, 0)\n"
                                      "meshes.set_normal(child, 2, 0.6, 0.8, 0)\n"
                                      "meshes.set_normal(child, 3, 0.6, 0.8, 0)\n";
    const std::string faces_then_spoil =
        std::string("kq_object.compute_faces_normal(child)\n") + spoil_normals;
    const Edit edits[] = {
        {In::Both, "translate_vertices_position(ID, 1, 0, 0)", "vertex",
         [](const Values& v) { return Values{v[0] + 1, v[1], v[2], v[3]}; }, true, ""},
        {In::Both, "scale_vertices_position(ID, 2, 3, 4)", "vertex",
         [](const Values& v) { return Values{2 * v[0], 3 * v[1], 4 * v[2], v[3]}; }, true, ""},
        {In::Both, "rotate_vertices_position(ID, 0, 0, QUARTER)", "vertex", turned, true, ""},
        {In::LuaOnly, "rotate_vertices(ID, 0, 0, QUARTER)", "vertex", turned, true, ""},
        {In::Both, "rotate_vertices_position_euler_xyz(ID, 0, 0, 90)", "vertex", turned, true,
         ""},
        {In::LuaOnly, "rotate_vertices_euler_xyz(ID, 0, 0, 90)", "vertex", turned, true, ""},
        {In::Both, "set_vertices_color(ID, 0.25, 0.5, 0.75, 1)", "colour",
         [](const Values&) { return Values{0.25, 0.5, 0.75, 1}; }, true, ""},
        {In::Both, "flip_vertex_normals(ID)", "normal",
         [](const Values& v) { return Values{-v[0], -v[1], -v[2]}; }, true, ""},
        // Each face keeps its middle index and swaps the other two.
        {In::Both, "flip_faces(ID)", "face",
         [](const Values& v) { return Values{v[2], v[1], v[0]}; }, true, ""},
        // Which side the quad's faces make their normal point to is the mesh's own matter:
        // the sizes of the normal's parts are compared.
        {In::Both, "compute_faces_normal(ID)", "normal",
         [](const Values& v) { return v; }, false, spoil_normals},
        {In::Both, "compute_vertices_normal(ID)", "normal",
         [](const Values& v) { return v; }, false, faces_then_spoil.c_str()},
    };
    for (const Edit& e : edits) {
        if (!runs_here(e.in))
            continue;
        SCOPED_TRACE(e.edit);
        std::string edit = std::string("kq_object.") + e.edit;
        if (edit.find("QUARTER") != std::string::npos)
            edit.replace(edit.find("QUARTER"), 7, quarter_turn);
        const auto edited = [&edit](const std::string& id) {
            std::string call = edit;
            return call.replace(call.find("ID"), 2, id);
        };
        const bool sizes = std::string(e.edit).find("compute_") == 0;
        const auto read = [&] {
            Values values = numbers(std::string("meshes.") + e.read + "(child, 1)");
            for (double& value : values)
                value = sizes ? std::fabs(value) : value;
            return values;
        };
        ASSERT_TRUE(run("parent = kq_object.create()\n"
                        "child = meshes.quad(2, 1)\n"
                        "meshes.add_child(parent, child)"));
        const Values before = read();
        ASSERT_TRUE(run(e.spoil));
        const Values spoilt = read();
        ASSERT_TRUE(run(edited("999")));
        EXPECT_TRUE(near(read(), spoilt)) << "an unknown id changed " << shown(spoilt);
        if (e.integer_id && lua()) {
            EXPECT_TRUE(refuses_number(edited("parent + 0.5")));
            EXPECT_TRUE(near(read(), spoilt)) << "a fractional id changed " << shown(spoilt);
        }
        ASSERT_TRUE(run(edited("parent")));
        const Values after = read();
        const Values want = e.expect(before);
        EXPECT_TRUE(near(after, want))
            << shown(before) << " became " << shown(after) << ", not " << shown(want);
    }
}

// A box's corners are shared by vertices of several faces, each with its face's axis as
// normal: averaged, the vertices at one place share one normal that leans off every axis.
TEST_P(ObjectReadBackTest, AveragedNormalsOfABoxAgreeAtEachCornerAndLeanOffTheAxes)
{
    for (const char* function : {"average_vertices_normal", "smooth_vertices_normal"}) {
        SCOPED_TRACE(function);
        const std::string smooth = std::string("kq_object.") + function;
        ASSERT_TRUE(run("parent = kq_object.create()\n"
                        "box = meshes.box(2, 2, 2, 1, 1, 1)\n"
                        "meshes.add_child(parent, box)"));
        const std::vector<double> first = numbers("meshes.normal(box, 0)");
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(std::fabs(first[0]) + std::fabs(first[1]) + std::fabs(first[2]), 1.0);
        ASSERT_TRUE(run(smooth + "(999, 0.01)"));
        EXPECT_TRUE(near(numbers("meshes.normal(box, 0)"), first)) << "an unknown id changed it";
        ASSERT_TRUE(run(smooth + "(parent, 0.01)"));

        const int count = whole_number("kq_object.get_num_vertices(box)");
        std::vector<std::vector<double>> places, normals;
        for (int k = 0; k < count; ++k) {
            const std::string vertex = "(box, " + std::to_string(k) + ")";
            places.push_back(numbers("meshes.vertex" + vertex));
            normals.push_back(numbers("meshes.normal" + vertex));
        }
        for (int k = 0; k < count; ++k) {
            for (double part : normals[k])
                EXPECT_GT(std::fabs(part), 0.1) << k << ": " << shown(normals[k]);
            for (int j = k + 1; j < count; ++j) {
                if (near(places[j], places[k])) {
                    EXPECT_TRUE(near(normals[j], normals[k])) << k << " and " << j << " differ";
                }
            }
        }
    }
}

// What each function gives for an id that names nothing: zeros of its kind, or nothing.
TEST_P(ObjectReadBackTest, AnIdThatNamesNothingGivesZerosAndNothing)
{
    ASSERT_TRUE(run("o = kq_object.create()"));
    const Outcome three = "0.0, 0.0, 0.0";
    const Outcome four = "0.0, 0.0, 0.0, 0.0";
    const Outcome nine = "0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0";
    const Outcome zero = Outcome::whole("0");
    const Outcome nothing = "";
    std::vector<Case> cases = {
        {In::Both, "get_position(999)", three},
        {In::PythonOnly, "getpos(999)", three},
        {In::Both, "get_absolute_position(999)", three},
        {In::Both, "get_orientation(999)", four},
        {In::Both, "get_absolute_orientation(999)", four},
        {In::Both, "get_orientation_euler_angles(999)", three},
        {In::Both, "get_absolute_orientation_euler_angles(999)", three},
        {In::Both, "get_orientation_vectors(999)", nine},
        {In::Both, "get_absolute_orientation_vectors(999)", nine},
        {In::Both, "get_orientation_vector_z(999)", three},
        {In::Both, "get_absolute_orientation_vector_z(999)", three},
        {In::Both, "get_plane_equation(999)", four},
        {In::Both, "get_distance(999, o)", "0.0"},
        {In::Both, "get_distance(o, 999)", "0.0"},
        {In::Both, "get_distance(999, kq_object.create())", "0.0"},
        {In::Both, "get_material(999, 0)", zero},
        {In::Both, "get_num_materials(999)", zero},
        {In::Both, "get_num_vertices(999)", zero},
        {In::Both, "get_num_vertices_v2(999)", zero},
        {In::Both, "get_num_faces(999)", zero},
        {In::Both, "get_num_faces_v2(999)", zero},
        {In::Both, "bounding_volume_get_center_radius(999)", four},
        {In::Both, "bounding_volume_get_size(999)", three},
        {In::LuaOnly, "get_bounding_box_size(999)", three},
        {In::LuaOnly, "get_bounding_sphere_center(999)", three},
        {In::LuaOnly, "get_bounding_sphere_radius(999)", "0.0"},
        {In::LuaOnly, "get_global_bounding_box_size(999)", three},
        {In::LuaOnly, "get_global_bounding_sphere_center(999)", three},
        {In::LuaOnly, "get_global_bounding_sphere_radius(999)", "0.0"},
        // Lua reads a missing id as 0, which names nothing either.
        {In::LuaOnly, "get_position()", three},
        {In::Both, "set_position(999, 1, 2, 3)", nothing},
        {In::Both, "copy_transform(999, 998)", nothing},
        {In::Both, "render(999)", nothing},
        {In::Both, "display_tripod(999, 1, 1, 1)", nothing},
        {In::Both, "set_grid_params(999, 1, 1, 4, 4, 1, 1)", nothing},
        {In::Both, "set_automatic_uniform_state(999, 1, 'camera')", nothing},
    };
    for (Case& c : cases)
        c.call = {"kq_object." + c.call.lua, "kq_object." + c.call.python};
    expect_outcomes(cases);
}

// Materials are found by index: an index past them, or one that wraps past them, gives 0.
TEST_P(ObjectReadBackTest, MaterialsAreFoundByIndexAndIndexesPastThemGiveZero)
{
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "m1 = meshes.material()\n"
                    "m2 = meshes.material()"));
    const int m1 = whole_number("m1");
    const int m2 = whole_number("m2");
    EXPECT_GT(m1, 0);
    EXPECT_GT(m2, 0);
    const Outcome first = Outcome::whole(std::to_string(m1));
    const Outcome second = Outcome::whole(std::to_string(m2));
    expect_outcomes({
        {In::Both, "kq_object.add_material(o, 999)", ""},
        {In::Both, "kq_object.get_num_materials(o)", Outcome::whole("0")},
        {In::Both, "kq_object.get_material(o, 0)", Outcome::whole("0")},
        {In::Both, "kq_object.add_material(o, m1)", ""},
        {In::Both, "kq_object.add_material(o, m2)", ""},
        {In::Both, "kq_object.get_num_materials(o)", Outcome::whole("2")},
        {In::Both, "kq_object.get_material(o, 0)", first},
        {In::Both, "kq_object.get_material(o, 1)", second},
        {In::Both, "kq_object.get_material(o, kq_object.get_num_materials(o))",
         Outcome::whole("0")},
        // -1 is the largest index in Lua and wraps to 2^32 - 1 in Python: far past them.
        {In::Both, "kq_object.get_material(o, -1)", Outcome::whole("0")},
        {In::PythonOnly, "kq_object.get_material(o, 2**40)",
         "OverflowError: signed integer is greater than maximum"},
        {In::Both, "kq_object.set_materials_texture_unit_offset(o, 2)", ""},
        // Python's "I" takes any int modulo 2^32, a negative one included.
        {In::Both, "kq_object.set_materials_texture_unit_offset(o, -1)", ""},
        {In::PythonOnly, "kq_object.set_materials_texture_unit_offset(o, 'a')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {In::Both, "kq_object.remove_material(o, m1)", ""},
        {In::Both, "kq_object.get_num_materials(o)", Outcome::whole("1")},
        {In::Both, "kq_object.get_material(o, 0)", second},
        {In::Both, "kq_object.remove_all_materials(o)", ""},
        {In::Both, "kq_object.get_num_materials(o)", Outcome::whole("0")},
    });
}

// ---- Transforms ----

TEST_P(ObjectReadBackTest, CreatedObjectsArePlacedAndReadBackAsFloats)
{
    ASSERT_TRUE(run("a = kq_object.create()\nb = kq_object.create()"));
    EXPECT_GT(whole_number("a"), 0);
    EXPECT_NE(whole_number("a"), whole_number("b"));
    if (lua()) {
        EXPECT_EQ(outcome("math.type(a)"), "float");
    }
    expect_outcomes({
        {In::Both, "kq_object.setpos(a, 1, 2, 3)", ""},
        {In::Both, "kq_object.get_position(a)", "1.0, 2.0, 3.0"},
        // Lua reads a number held in a text.
        {In::LuaOnly, "kq_object.set_position(a, '4', 5, 6)", ""},
        {In::LuaOnly, "kq_object.get_position(a)", "4.0, 5.0, 6.0"},
        {In::Both, "kq_object.set_position(a, 4, 5.5, 6)", ""},
        {In::PythonOnly, "kq_object.getpos(a)", "4.0, 5.5, 6.0"},
        {In::Both, "kq_object.get_position(a)", "4.0, 5.5, 6.0"},
        {In::Both, "kq_object.get_absolute_position(a)", "4.0, 5.5, 6.0"},
        // A text that holds no number is refused in both languages, naming the function and
        // the argument, and the object stays where it was.
        {In::Both, "kq_object.set_position(a, 'left', 2, 3)",
         {"error: bad argument #2 to 'set_position' (x: number expected, got string)",
          "TypeError: must be real number, not str"}},
        // Called through pcall, it is named by its place in its library.
        {In::LuaOnly, "select(2, pcall(kq_object.set_euler_angles, a, 4, {}))",
         "bad argument #3 to 'kq_object.set_euler_angles' (yaw: number expected, got table)"},
        {In::Both, "kq_object.get_position(a)", "4.0, 5.5, 6.0"},
        {In::Both, "kq_object.set_position(b, 4, 5.5 + 3, 6 + 4)", ""},
        {In::Both, "kq_object.get_distance(a, b)", "5.0"},
        // The plane through the object with the world Y axis as its normal.
        {In::Both, "kq_object.get_plane_equation(a)", "0.0, 1.0, 0.0, -5.5"},
        // Lua leaves the argument aside.
        {In::Both, "kq_object.create(1) > 0",
         {"true", "TypeError: function takes exactly 0 arguments (1 given)"}},
    });
    const vyk::Object* a = object_named("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->get_position().y, 5.5f);
}

// Euler angles in degrees, quaternions as (x, y, z, w), and the two ways of ordering the
// transform: rotated first, the position turns with the object.
TEST_P(ObjectReadBackTest, OrientationsAndScalesReachTheTransform)
{
    const double s = std::sqrt(0.5);
    const std::string half_turn = std::to_string(s);
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "kq_object.set_euler_angles(o, 0, 90, 0)\n"
                    "e = kq_object.create()\n"
                    "kq_object.set_euler_angles(e, 0, 30, 0)\n"
                    "q = kq_object.create()\n"
                    "kq_object.set_orientation(q, 0, " + half_turn + ", 0, " + half_turn + ")"));
    using Values = std::vector<double>;
    EXPECT_TRUE(near(numbers("kq_object.get_orientation_euler_angles(e)"), Values{0, 30, 0}));
    EXPECT_TRUE(
        near(numbers("kq_object.get_absolute_orientation_euler_angles(e)"), Values{0, 30, 0}));
    EXPECT_TRUE(near(numbers("kq_object.get_orientation(q)"), Values{0, s, 0, s}));
    EXPECT_TRUE(near(numbers("kq_object.get_absolute_orientation(q)"), Values{0, s, 0, s}));
    // Both quarter turns about Y take the Z axis to +X or -X alike.
    const Values z_of_o = numbers("kq_object.get_orientation_vector_z(o)");
    EXPECT_TRUE(near(numbers("kq_object.get_orientation_vector_z(q)"), z_of_o));
    ASSERT_EQ(z_of_o.size(), 3u);
    EXPECT_NEAR(std::fabs(z_of_o[0]), 1.0, 1e-4);

    // The orientation that turns +X into +Y takes the X axis onto Y.
    ASSERT_TRUE(run("v = kq_object.create()\n"
                    "kq_object.set_orientation_v2(v, 1, 0, 0, 0, 1, 0)"));
    const Values axes = numbers("kq_object.get_orientation_vectors(v)");
    ASSERT_EQ(axes.size(), 9u);
    EXPECT_TRUE(near(Values(axes.begin(), axes.begin() + 3), Values{0, 1, 0}));

    ASSERT_TRUE(run("t = kq_object.create()\n"
                    "kq_object.set_position(t, 1, 0, 0)\n"
                    "kq_object.set_euler_angles(t, 0, 0, 90)\n"
                    "kq_object.set_transform_order(t, 0)"));
    EXPECT_TRUE(near(numbers("kq_object.get_absolute_position(t)"), Values{1, 0, 0}));
    ASSERT_TRUE(run("kq_object.set_transform_order(t, 1)"));
    const Values second = numbers("kq_object.get_absolute_position(t)");
    EXPECT_TRUE(near(second, Values{0, 1, 0}) || near(second, Values{0, -1, 0}));

    // The scale goes into the matrix; the matrix scale multiplies it in place, translation
    // included, and leaves the position value alone.
    ASSERT_TRUE(run("sc = kq_object.create()\n"
                    "kq_object.set_position(sc, 0, 2, 0)\n"
                    "kq_object.set_scale(sc, 3, 3, 3)"));
    vyk::Object* scaled = object_named("sc");
    ASSERT_NE(scaled, nullptr);
    EXPECT_FLOAT_EQ(scaled->get_transform_float_ptr()[0], 3.0f);
    ASSERT_TRUE(run("kq_object.transform_update_scale(sc, 2, 2, 2)"));
    EXPECT_FLOAT_EQ(scaled->get_transform_float_ptr()[0], 6.0f);
    EXPECT_FLOAT_EQ(scaled->get_transform_float_ptr()[13], 4.0f);
    EXPECT_EQ(outcome("kq_object.get_position(sc)"), "0.0, 2.0, 0.0");
}

// Lua names the object that moves first, Python the source: B takes A's transform, A keeps
// its own.
TEST_P(ObjectReadBackTest, CopyTransformMovesOneObjectOntoTheOther)
{
    ASSERT_TRUE(run("A = kq_object.create()\n"
                    "B = kq_object.create()\n"
                    "kq_object.set_position(A, 1, 2, 3)\n"
                    "kq_object.set_euler_angles(A, 0, 90, 0)\n"
                    "kq_object.set_position(B, -5, 0, 0)"));
    const std::vector<double> a_before = numbers("kq_object.get_absolute_orientation_vectors(A)");
    ASSERT_TRUE(
        run(expected({"kq_object.copy_transform(B, A)", "kq_object.copy_transform(A, B)"})));
    expect_outcomes({
        {In::Both, "kq_object.get_absolute_position(B)", "1.0, 2.0, 3.0"},
        {In::Both, "kq_object.get_absolute_position(A)", "1.0, 2.0, 3.0"},
        {In::Both, "kq_object.get_position(A)", "1.0, 2.0, 3.0"},
    });
    EXPECT_TRUE(near(numbers("kq_object.get_absolute_orientation_vectors(B)"), a_before));
    EXPECT_TRUE(near(numbers("kq_object.get_absolute_orientation_vectors(A)"), a_before));
    vyk::Object* b = object_named("B");
    ASSERT_NE(b, nullptr);
    const float* m = b->get_transform_float_ptr();
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);

    // Either id naming nothing leaves B where it is; Lua reads a missing id as 0, which names
    // nothing either.
    ASSERT_TRUE(run("kq_object.set_position(B, -5, 0, 0)\n"
                    "kq_object.copy_transform(999, B)\n"
                    "kq_object.copy_transform(B, 999)"));
    expect_outcomes({
        {In::Both, "kq_object.copy_transform(B)",
         {"", "TypeError: function takes exactly 2 arguments (1 given)"}},
        {In::Both, "kq_object.get_absolute_position(B)", "-5.0, 0.0, 0.0"},
    });
}

// The absolute getters go through the parent, the relative ones do not.
TEST_P(ObjectReadBackTest, AChildsAbsoluteTransformGoesThroughItsParent)
{
    ASSERT_TRUE(run("parent = kq_object.create()\n"
                    "child = kq_object.create()\n"
                    "meshes.add_child(parent, child)\n"
                    "kq_object.set_position(parent, 10, 0, 0)\n"
                    "kq_object.set_position(child, 1, 2, 3)"));
    expect_outcomes({
        {In::Both, "kq_object.get_absolute_position(child)", "11.0, 2.0, 3.0"},
        {In::Both, "kq_object.get_position(child)", "1.0, 2.0, 3.0"},
    });
    // Turned a quarter about Y, the parent takes the child's Z onto its X.
    ASSERT_TRUE(run("kq_object.set_euler_angles(parent, 0, 90, 0)\n"
                    "kq_object.set_euler_angles(child, 30, 0, 0)\n"
                    "kq_object.set_position(child, 0, 0, 1)"));
    EXPECT_EQ(outcome("kq_object.get_position(child)"), "0.0, 0.0, 1.0");
    EXPECT_TRUE(near(numbers("kq_object.get_absolute_position(child)"), {11, 0, 0}));
    EXPECT_FALSE(near(numbers("kq_object.get_orientation_vector_z(child)"),
                      numbers("kq_object.get_absolute_orientation_vector_z(child)")));
    const std::vector<double> absolute = numbers("kq_object.get_absolute_orientation(child)");
    EXPECT_EQ(absolute.size(), 4u);
    EXPECT_FALSE(near(absolute, numbers("kq_object.get_orientation(child)")));
}

// Each Z-axis getter gives the last three of its nine axis values, on an object of its own and
// on a child under a turned parent.
TEST_P(ObjectReadBackTest, TheZAxisGettersGiveTheLastThreeOfTheAxisVectors)
{
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "kq_object.set_euler_angles(o, 30, 60, 0)\n"
                    "parent = kq_object.create()\n"
                    "child = kq_object.create()\n"
                    "meshes.add_child(parent, child)\n"
                    "kq_object.set_euler_angles(parent, 0, 90, 0)\n"
                    "kq_object.set_euler_angles(child, 30, 0, 0)"));
    for (const char* object : {"o", "child"}) {
        for (const char* form : {"", "absolute_"}) {
            SCOPED_TRACE(std::string(form) + object);
            const std::string of = std::string(form) + "orientation_vector";
            const std::vector<double> axes =
                numbers("kq_object.get_" + of + "s(" + object + ")");
            ASSERT_EQ(axes.size(), 9u);
            EXPECT_EQ(std::vector<double>(axes.begin() + 6, axes.end()),
                      numbers("kq_object.get_" + of + "_z(" + object + ")"));
            EXPECT_TRUE(axes[0] != 0 || axes[1] != 0 || axes[2] != 0);
        }
    }
    const std::vector<double> q = numbers("kq_object.get_orientation(o)");
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NE(q[3], 0.0);
}

// The mode says how the parent's matrix combines with the child's: before it (the world
// matrix), after it, or alone.
TEST_P(ObjectReadBackTest, TheAbsoluteUpdateModeSaysHowTheParentsMatrixCombines)
{
    ASSERT_TRUE(run("parent = kq_object.create()\n"
                    "child = kq_object.create()\n"
                    "meshes.add_child(parent, child)\n"
                    "kq_object.set_position(parent, 10, 0, 0)\n"
                    "kq_object.set_scale(parent, 2, 2, 2)\n"
                    "kq_object.set_position(child, 1, 2, 3)"));
    expect_outcomes({
        {In::Both, "kq_object.get_absolute_position(child)", "12.0, 4.0, 6.0"},
        {In::Both, "kq_object.set_absolute_transform_update_mode(child, 1)", ""},
        {In::Both, "kq_object.get_absolute_position(child)", "11.0, 2.0, 3.0"},
        {In::Both, "kq_object.set_absolute_transform_update_mode(child, 2)", ""},
        {In::Both, "kq_object.get_absolute_position(child)", "10.0, 0.0, 0.0"},
        {In::Both, "kq_object.set_absolute_transform_update_mode(child, 0)", ""},
        {In::Both, "kq_object.get_absolute_position(child)", "12.0, 4.0, 6.0"},
    });
}

// The box is set by its corners; its absolute centre goes with the object.
TEST_P(ObjectReadBackTest, TheBoundingVolumeFollowsItsBoxAndTheObject)
{
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "kq_object.set_position(o, 5, 0, 0)\n"
                    "kq_object.bounding_volume_set_aabb_min(o, -1, -2, -3)\n"
                    "kq_object.bounding_volume_set_aabb_max(o, 1, 2, 3)\n"
                    "kq_object.bounding_volume_update(o, 0)\n"
                    "q = meshes.quad(2, 2)\n"
                    "kq_object.set_position(q, 0, 7, 0)\n"
                    "kq_object.bounding_volume_update(q, 1)"));
    EXPECT_EQ(outcome("kq_object.bounding_volume_get_size(o)"), "2.0, 4.0, 6.0");
    const std::vector<double> of_o = numbers("kq_object.bounding_volume_get_center_radius(o)");
    ASSERT_EQ(of_o.size(), 4u);
    EXPECT_TRUE(near({of_o[0], of_o[1], of_o[2]}, {5, 0, 0}));
    const std::vector<double> size_of_q = numbers("kq_object.bounding_volume_get_size(q)");
    ASSERT_EQ(size_of_q.size(), 3u);
    EXPECT_EQ(size_of_q[0], 2.0);
    EXPECT_EQ(size_of_q[1], 2.0);
    const std::vector<double> of_q = numbers("kq_object.bounding_volume_get_center_radius(q)");
    ASSERT_EQ(of_q.size(), 4u);
    EXPECT_TRUE(near({of_q[0], of_q[1], of_q[2]}, {0, 7, 0}));
    EXPECT_GT(of_q[3], 1.0);
    ASSERT_TRUE(run("kq_object.bounding_volume_set_radius(o, 0.25)\n"
                    "kq_object.bounding_volume_update(o, 0)"));
    EXPECT_EQ(numbers("kq_object.bounding_volume_get_center_radius(o)").back(), 0.25);
}

// The offset reaches each material of the object: its texture binds on that unit. Python's
// "I" truncates a float.
TEST_P(ObjectReadBackTest, TheTextureUnitOffsetMovesTheMaterialsTextures)
{
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "m = meshes.material()\n"
                    "kq_object.add_material(o, m)"));
    const int material = whole_number("m");
    ASSERT_EQ(qoz_material_add_texture(material, texture), 1);
    // The 2D texture bound on each of the first units after the material was bound.
    const auto bound_units = [this, material](const std::string& code) {
        EXPECT_TRUE(run(code)) << code;
        std::vector<bool> bound;
        for (GLenum unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        EXPECT_EQ(qoz_material_bind(0, material), 1);
        for (GLenum unit = 0; unit < 4; ++unit) {
            GLint name = 0;
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            bound.push_back(name != 0);
        }
        glActiveTexture(GL_TEXTURE0);
        return bound;
    };
    EXPECT_EQ(bound_units(""), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(o, 3)"),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(999, 1)"),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(o, 2.7)"),
              (std::vector<bool>{false, false, true, false}));
}

// ---- Flags ----

// Each mode is set through the parent and checked on its child mesh, from generic attributes
// without fixed matrices; leaving the generic attributes loads the fixed matrices too. A flag
// is on for any number but 0 (Lua's true counts as 0); the pointer forms are Lua's.
TEST_P(ObjectReadBackTest, RenderingModesReachTheChildMesh)
{
    struct Mode {
        In in;
        const char* call;  // on `parent`, or its pointer `pp` in Lua
        bool generic_attribs, fixed_matrices;
    };
    const Mode modes[] = {
        {In::LuaOnly, "use_generic_va(parent, 0)", false, true},
        {In::Both, "use_gl2_vertex_array(parent, 1)", false, true},
        {In::Both, "use_gl2_vertex_array(parent, 2)", false, true},
        {In::LuaOnly, "use_old_gl2_rendering(parent, 1)", false, true},
        {In::LuaOnly, "use_gl2_vertex_array_ptr(pp, 1)", false, true},
        {In::LuaOnly, "use_old_gl2_rendering_ptr(pp, 1)", false, true},
        {In::Both, "use_fixed_mvp_matrices(parent, 1)", true, true},
        {In::Both, "use_fixed_mvp_matrices(parent, 7)", true, true},
        {In::Both, "use_fixed_mvp_matrices(parent, 0)", true, false},
        {In::LuaOnly, "use_fixed_mvp_matrices_ptr(pp, 1)", true, true},
        {In::Both, "use_opengl21(parent, 1)", false, true},
        {In::Both, "use_opengl21(parent, -1)", false, true},
        {In::LuaOnly, "use_old_opengl(parent, 1)", false, true},
        // A fraction reads 0 in both.
        {In::Both, "use_opengl21(parent, 0.5)", true, false},
        {In::LuaOnly, "use_fixed_mvp_matrices(parent, nil)", true, false},
        {In::LuaOnly, "use_fixed_mvp_matrices_ptr(nil, 1)", true, false},
        {In::LuaOnly, "use_gl2_vertex_array_ptr(stale, 1)", true, false},
        {In::Both, "use_opengl21(999, 1)", true, false},
    };
    if (lua()) {
        ASSERT_TRUE(run("stale_id = kq_object.create()\n"
                        "stale = kq_node.getptr(stale_id)\n"
                        "kq_node.kill(stale_id)"));
    }
    for (const Mode& mode : modes) {
        if (!runs_here(mode.in))
            continue;
        SCOPED_TRACE(mode.call);
        ASSERT_TRUE(run(std::string("parent = kq_object.create()\n") +
                        (lua() ? "pp = kq_node.getptr(parent)\n" : "") +
                        "child = meshes.quad(1, 1)\n"
                        "meshes.add_child(parent, child)\n"
                        "kq_object.use_opengl21(parent, 0)\n"
                        "kq_object." +
                        mode.call));
        vyk::Object* child = object_named("child");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_use_generic_vertex_attribs_state(), mode.generic_attribs);
        EXPECT_EQ(child->get_use_fixed_mvp_matrices_state(), mode.fixed_matrices);
    }
}

TEST_P(ObjectReadBackTest, TheTripodAndGridStatesAreOnForAnyNumberButZero)
{
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "kq_object.set_display_tripod_state(o, 3)\n"
                    "kq_object.set_display_grid_state(o, -2)"));
    vyk::Object* o = object_named("o");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->get_display_tripod_state());
    EXPECT_TRUE(o->get_display_grid_state());
    ASSERT_TRUE(run("kq_object.set_display_tripod_state(o, 0)"));
    EXPECT_FALSE(o->get_display_tripod_state());
}

// ---- What Python's parser refuses ----

// Every failed parse raises the parser's exception and leaves the object where it was; Lua
// reads these arguments as 0 or leaves them aside.
TEST_P(ObjectReadBackTest, BadArgumentsRaiseInPythonAndLeaveTheObjectAlone)
{
    if (lua())
        GTEST_SKIP() << "Lua's parser refuses none of these";
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "kq_object.set_position(o, 1, 2, 3)"));
    expect_outcomes({
        {In::PythonOnly, "kq_object.set_position(o, 7, 7)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {In::PythonOnly, "kq_object.set_position(o, 7, 7, 7, 7)",
         "TypeError: function takes exactly 4 arguments (5 given)"},
        {In::PythonOnly, "kq_object.set_position(str(o), 7, 7, 7)",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {In::PythonOnly, "kq_object.set_position(None, 7, 7, 7)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {In::PythonOnly, "kq_object.set_position(o, 7, 7, '7')",
         "TypeError: must be real number, not str"},
        {In::PythonOnly, "kq_object.set_position(2**40, 7, 7, 7)",
         "OverflowError: signed integer is greater than maximum"},
        {In::PythonOnly, "kq_object.setpos(o, 7, None, 7)",
         "TypeError: must be real number, not NoneType"},
        {In::PythonOnly, "kq_object.get_position(o)", "1.0, 2.0, 3.0"},
        // A float for an id is truncated toward zero.
        {In::PythonOnly, "kq_object.set_position(o + 0.9, 4, 5, 6)", ""},
        {In::PythonOnly, "kq_object.get_position(o)", "4.0, 5.0, 6.0"},
        {In::PythonOnly, "kq_object.get_position()",
         "TypeError: function takes exactly 1 argument (0 given)"},
        {In::PythonOnly, "kq_object.set_automatic_uniform_state(o, 1, b'camera')",
         "TypeError: argument 3 must be str, not bytes"},
        {In::PythonOnly, "kq_object.set_automatic_uniform_state(o, 1, 'cam\\0era')",
         "ValueError: embedded null character"},
        {In::PythonOnly, "kq_object.set_automatic_uniform_state(o, 1)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {In::PythonOnly, "kq_object.set_grid_params(o, 1, 1, 4, 4, 1)",
         "TypeError: function takes exactly 7 arguments (6 given)"},
        {In::PythonOnly, "kq_object.display_tripod(o, 1, 1)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
    });
}

// Each function form of the module, run 10,000 times, given back and failing: no block and no
// reference to None is left behind.
TEST_P(ObjectReadBackTest, RepeatedCallsKeepNothingInPython)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    ASSERT_TRUE(run("o = kq_object.create()\n"
                    "p = kq_object.create()\n" +
                    python_test::growth_over_calls(
                        "    (kq_object.copy_transform, o, p),\n"
                        "    (kq_object.copy_transform, o),\n"
                        "    (kq_object.get_orientation_vectors, o),\n"
                        "    (kq_object.get_absolute_orientation_vector_z, o),\n"
                        "    (kq_object.get_absolute_orientation, 999),\n"
                        "    (kq_object.get_material, o, -1),\n"
                        "    (kq_object.get_num_vertices_v2, o),\n"
                        "    (kq_object.get_distance, o, p),\n"
                        "    (kq_object.set_materials_texture_unit_offset, o, -1),\n"
                        "    (kq_object.set_automatic_uniform_state, o, 1, 'camera'),\n"
                        "    (kq_object.set_automatic_uniform_state, o, 1, b'camera'),\n"
                        "    (kq_object.set_position, o, 1, 2, 'x'),\n"
                        "    (kq_object.create, 1),\n")));
    EXPECT_LE(whole_number("abs(block_growth)"), 8);
    EXPECT_LE(whole_number("abs(none_growth)"), 2);
}

// ---- Python's table ----

const PyMethodDef* python_row_named(const std::string& name)
{
    for (const PyMethodDef* row = qoz::PyLibQozObject::ROWS; row->ml_name; ++row) {
        if (name == row->ml_name)
            return row;
    }
    return nullptr;
}

// Python's rows carry the texts its functions had; second names share the first name's
// method. Scripts read each function's description instead.
TEST_P(ObjectReadBackTest, PythonsMethodsCarryTheirTextsAndSecondNamesShareAMethod)
{
    if (lua())
        GTEST_SKIP() << "the texts are Python's rows'";
    int empty_docs = 0;
    for (const PyMethodDef* row = qoz::PyLibQozObject::ROWS; row->ml_name; ++row)
        empty_docs += row->ml_doc[0] == '\0' ? 1 : 0;
    EXPECT_EQ(empty_docs, 20);

    using Names = std::pair<const char*, const char*>;
    const Names shared[] = {{"setpos", "set_position"},
                            {"getpos", "get_position"},
                            {"smooth_vertices_normal", "average_vertices_normal"}};
    for (const auto& [second, first] : shared) {
        ASSERT_NE(python_row_named(second), nullptr);
        EXPECT_EQ(python_row_named(second)->ml_meth, python_row_named(first)->ml_meth) << second;
    }
    EXPECT_STREQ(python_row_named("add_material")->ml_doc,
                 "(object_id, material_id) - Adds a material to an object.");
    EXPECT_STREQ(python_row_named("create")->ml_doc,
                 "() - Create a minimal object that can be rendered with a tripod (its local "
                 "space).");
    EXPECT_STREQ(python_row_named("get_orientation")->ml_doc,
                 "(object_id) - Gets the relative orientation (quaternion: x, y, z,w).");
    EXPECT_STREQ(python_row_named("use_gl2_vertex_array")->ml_doc,
                 python_row_named("use_opengl21")->ml_doc);
    for (const char* name : {"add_material", "create", "get_orientation", "use_opengl21"}) {
        EXPECT_EQ(py_doc_texts::doc_of("object", name), py_doc_texts::described("object", name))
            << name;
    }
}

INSTANTIATE_IN_BOTH_LANGUAGES(ObjectRenderTest);
INSTANTIATE_IN_BOTH_LANGUAGES(ObjectGL2Test);
INSTANTIATE_IN_BOTH_LANGUAGES(ObjectReadBackTest);

}  // namespace object_test
