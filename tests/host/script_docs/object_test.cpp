// kq_object in both languages on a headless window, read as pixels: drawing a mesh with a
// program (render and its geometry steps, the tessellation state, the matrices sent to the
// program, a copied transform, a camera moved as an object, the uniform groups), the drawing
// aids (tripods and grids) and the OpenGL 2 states that draw a mesh without a program. The
// pointer forms exist in Lua only; their steps run there alone, in the same sequence.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/core/window_3d.h"
#include "tests/host/camera_moves.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace object_test {

using hosttest::pixels_of;
using script_languages::Language;
using script_languages::Outcome;

// Which languages run a step.
enum class In { Both, LuaOnly };

// A vertex-colour program bound on a view without depth test, and a 1 x 1 quad coloured
// (255, 204, 0) that covers the middle quarter of the view.
class ObjectRenderTest : public script_languages::ScriptLanguagesGLTest {
protected:
    static constexpr size_t ALL = static_cast<size_t>(WIDTH * HEIGHT);
    static constexpr size_t QUARTER = ALL / 4;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        ASSERT_TRUE(use_libraries("kq_object, kq_mesh, kq_camera"));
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

    bool runs_here(In in) const { return in == In::Both || lua(); }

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

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        ASSERT_TRUE(use_libraries("kq_object, kq_mesh"));
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        ASSERT_TRUE(run("o = kq_object.create()"));
        // The pointers of the object and the renderer, for Lua's pointer forms.
        if (lua()) {
            ASSERT_TRUE(run("p = kq_node.getptr(o)\nr = kq_utils.renderer_getptr()"));
        }
    }

    bool runs_here(In in) const { return in == In::Both || lua(); }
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

INSTANTIATE_TEST_SUITE_P(BothLanguages, ObjectRenderTest,
                         ::testing::Values(Language::Lua, Language::Python),
                         script_languages::language_name);
INSTANTIATE_TEST_SUITE_P(BothLanguages, ObjectGL2Test,
                         ::testing::Values(Language::Lua, Language::Python),
                         script_languages::language_name);

}  // namespace object_test
