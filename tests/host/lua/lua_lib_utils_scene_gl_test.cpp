// The progress bar, axis tripods, grids, simple objects and splines of the utilities library in
// a script state of a headless window, the objects drawn and read back.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_colour_view_gl.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_utils_scene_gl_test {

namespace {

// The tests hand a script to lua_runs and judge the outcome in one of three ways: from the pixels
// read back, from the window's own progress bar fields, or by asserts inside the script. SetUp
// activates vertex colours and binds an orthographic camera, so that an object's colour and its
// size in units can be read straight from the picture. Globals that a script sets, such as id or
// box, stay in the state for the whole test, which lets one script create an object and later ones
// update or render it.
class LuaLibUtilsSceneGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT returns only from the function it stands in, so the wrapper is what
        // stops SetUp when a called step fails. Without it the next step would run on a half-made
        // fixture.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(capitest::activate_vertex_colours(&program));
        bind_camera(1.0f);
    }

    // An orthographic camera over `half` units either side across the width (the height in
    // proportion), moved by half a pixel so that whole coordinates fall on pixel centres.
    void bind_camera(float half)
    {
        // The same number of pixels covers a unit in both directions, so a sphere or circle keeps
        // its shape whatever the window's proportions.
        const float half_y = half * HEIGHT / WIDTH;
        // The view is 2 * half wide, so a pixel covers 2 * half / WIDTH and half a pixel is half /
        // WIDTH. With half = 1 and 64 columns, x = 0 lies 1 + 1/64 from the left edge, which is
        // 32.5 pixels in: the centre of column 32.
        const float nudge = half / WIDTH;
        ASSERT_NO_FATAL_FAILURE(capitest::bind_ortho_camera(
            -half - nudge, half - nudge, -half_y - nudge, half_y - nudge, WIDTH, HEIGHT));
    }

    // Black is the background that the read back leaves out, so whatever is lit afterwards was
    // drawn by the script. The function is void because ASSERT needs a void function to return
    // from.
    void clear() { ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1); }

    // Clears, runs the script and reads back the lit pixels.
    capitest::LitColours lit_after(const std::string& script)
    {
        // Without this the pixels of an earlier render would be counted again, and a smaller
        // object drawn after a larger one would seem unchanged.
        clear();
        // EXPECT, since the function returns a value and ASSERT would not compile here. A script
        // that fails is reported with its text, and the pixels are still read back.
        EXPECT_TRUE(lua_runs(state, script.c_str())) << script;
        return capitest::lit_colours(WIDTH, HEIGHT);
    }

    // The colours the script drew (black left out); it may leave no GL error.
    std::set<hosttest::Pixel> colours_drawn_by(const std::string& script)
    {
        // A set forgets how many pixels had a colour and where they were, so the tests do not
        // depend on the exact shape drawn. It stays empty when nothing was lit.
        std::set<hosttest::Pixel> colours;
        for (const auto& [spot, colour] : lit_after(script))
            colours.insert(colour);
        // GL keeps an error flag until it is read, so an error raised earlier in the test and not
        // yet fetched would show up here too.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return colours;
    }

    // The lit columns after the script: the width of what it drew, 0 when nothing.
    int lit_width(const std::string& script)
    {
        const capitest::LitColours lit = lit_after(script);
        // The starting values lie outside the window on opposite sides, so that with no lit pixel
        // last stays below first and the result is 0.
        int first = WIDTH;
        int last = -1;
        for (const auto& [spot, colour] : lit) {
            first = std::min(first, spot.first);
            last = std::max(last, spot.first);
        }
        // Both end columns count: columns 24 to 39 give 39 - 24 + 1 = 16. Dark columns between
        // them are included in the width.
        return last < first ? 0 : last - first + 1;
    }

    // The rightmost column of strong red after the script, -1 when none.
    int red_reach(const std::string& script)
    {
        int reach = -1;
        for (const auto& [spot, p] : lit_after(script)) {
            // The limits pick out the red axis of a tripod and leave out its other colours. They
            // allow a red that is a little off the pure value, but not yellow or white, whose
            // green is high.
            if (p[0] > 200 && p[1] < 60 && p[2] < 60)
                reach = std::max(reach, spot.first);
        }
        return reach;
    }

    // Read from the window and not through a script, so the tests see the value the host holds
    // after the library has limited it.
    float percent() const { return window->progress_bar_percent.load(); }
    std::string caption()
    {
        // Larger than the 255 characters a caption may have, so that a cut to 255 seen by a test
        // cannot come from this buffer.
        char text[300] = {};
        window->get_progress_bar_caption(text, sizeof(text));
        return text;
    }

    int program = 0;
};

TEST_F(LuaLibUtilsSceneGLTest, ProgressBarValuesStayWithin0To100AndBothNamesSetThePercent)
{
    // The rows run in order on one window and build on each other. 150 is held at 100, then -500
    // at 0; had -400 been stored instead, adding 30 would not give 30. The next row adds 25.5 to
    // that 30 for 55.5. A row put in between changes what the inc rows after it must expect.
    const struct {
        const char* script;
        float percent;
    } cases[] = {
        {"kq_utils.progress_bar_set(150)", 100.0f},
        {"kq_utils.progress_bar_inc(-500)", 0.0f},
        {"kq_utils.progress_bar_inc(30)", 30.0f},
        {"kq_utils.progress_bar_inc(25.5, 'x')", 55.5f},
        {"kq_utils.set_progress_bar_percent(40)", 40.0f},
        {"kq_utils.progress_bar_set_percent(140)", 100.0f},
        {"kq_utils.progress_bar_set_percent(-1)", 0.0f},
        {"kq_utils.progress_bar_set(12, 'loading')", 12.0f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lua_runs(state, c.script)) << c.script;
        EXPECT_FLOAT_EQ(percent(), c.percent) << c.script;
    }
    // Lua functions are equal only when they are the same function, so the rows above need not be
    // repeated for the other name of each pair.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_utils.set_progress_bar_percent == "
                         "kq_utils.progress_bar_set_percent)\n"
                         "assert(kq_utils.set_progress_bar_caption == "
                         "kq_utils.progress_bar_set_caption)"));
}

TEST_F(LuaLibUtilsSceneGLTest, ACaptionIsCutTo255AndOnlyAStringReplacesIt)
{
    ASSERT_TRUE(lua_runs(state, "kq_utils.progress_bar_set_caption(string.rep('c', 300))"));
    EXPECT_EQ(caption(), std::string(255, 'c'));
    // Order matters here as well: the first row sets 'scene', and the next four must leave it
    // alone. The numbers 42 and 7 are not turned into text, although Lua could convert them, and a
    // missing caption keeps the old one. The last three rows show that each way of giving a string
    // does replace it.
    const struct {
        const char* script;
        const char* caption;
    } cases[] = {
        {"kq_utils.progress_bar_set_caption('scene')", "scene"},
        {"kq_utils.progress_bar_set_caption(42)", "scene"},
        {"kq_utils.progress_bar_set_caption()", "scene"},
        {"kq_utils.progress_bar_inc(10)", "scene"},
        {"kq_utils.progress_bar_set(10, 7)", "scene"},
        {"kq_utils.set_progress_bar_caption('textures')", "textures"},
        {"kq_utils.progress_bar_inc(1, 'shaders')", "shaders"},
        {"kq_utils.progress_bar_set(1, 'done')", "done"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lua_runs(state, c.script)) << c.script;
        EXPECT_EQ(caption(), c.caption) << c.script;
    }
}

// Each object in a colour of its own lights pixels of that colour only.
TEST_F(LuaLibUtilsSceneGLTest, BoxSphereCircleAndLineLightPixelsOfTheirColour)
{
    // The line gets its colour at both ends because its two ends are coloured separately, and a
    // different colour at one end would bring other colours into the set. No position is given, so
    // the line has to be visible as created.
    const struct {
        const char* create;
        hosttest::Pixel colour;
    } cases[] = {
        {"id = kq_utils.box_create(1, 1, 1, 1, 0, 0, 1)", hosttest::RED},
        {"id = kq_utils.sphere_create(0.5, 16, 0, 1, 0, 1)", hosttest::GREEN},
        {"id = kq_utils.circle_create(0.5, 16, 0, 0, 1, 1)", hosttest::BLUE},
        {"id = kq_utils.line_create()\n"
         "kq_utils.line_set_start_color(id, 1, 0, 0, 1)\n"
         "kq_utils.line_set_end_color(id, 1, 0, 0, 1)",
         hosttest::RED},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lua_runs(state, c.create)) << c.create;
        // The id is pushed as a Lua float, not as an integer. The script reads the global id left
        // by the create script; a local would be gone by now.
        ASSERT_TRUE(lua_runs(state, "assert(id > 0 and math.type(id) == 'float')")) << c.create;
        // Comparing whole sets fails both for an object that draws nothing and for one that draws
        // a second colour.
        EXPECT_EQ(colours_drawn_by("kq_object.render(id)"), std::set<hosttest::Pixel>{c.colour})
            << c.create;
    }
}

// Over one unit either side, 32 pixels a unit: the updates change the width drawn.
TEST_F(LuaLibUtilsSceneGLTest, SizeAndRadiusUpdatesChangeTheWidthDrawn)
{
    // The widths follow from 32 pixels a unit: a box of 0.5 gives 16 and one of 1.5 gives 48. A
    // radius counts twice, so 0.25 gives 16 and 0.75 gives 48. The line runs from -0.25 to 0.25,
    // 16 pixels, and moving its end to 0.75 while the start stays makes it one unit, 32 pixels.
    const struct {
        const char* create;
        const char* update;
        int before;
        int after;
    } cases[] = {
        {"id = kq_utils.box_create(0.5, 0.5, 0.5, 1, 1, 1, 1)",
         "kq_utils.box_update_size(id, 1.5, 0.5, 0.5)", 16, 48},
        {"id = kq_utils.sphere_create(0.25, 16, 1, 1, 1, 1)",
         "kq_utils.sphere_update_radius(id, 0.75)", 16, 48},
        {"id = kq_utils.circle_create(0.25, 16, 1, 1, 1, 1)",
         "kq_utils.circle_update_radius(id, 0.75)", 16, 48},
        {"id = kq_utils.line_create()\n"
         "kq_utils.line_set_start_position(id, -0.25, 0, 0)\n"
         "kq_utils.line_set_end_position(id, 0.25, 0, 0)",
         "kq_utils.line_set_end_position(id, 0.75, 0, 0)", 16, 32},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lua_runs(state, c.create)) << c.create;
        // The tolerance of 2 leaves room for a column more or less at either edge. The update has
        // to change the width by far more than that, at least 16 columns.
        EXPECT_NEAR(lit_width("kq_object.render(id)"), c.before, 2) << c.create;
        ASSERT_TRUE(lua_runs(state, c.update)) << c.update;
        EXPECT_NEAR(lit_width("kq_object.render(id)"), c.after, 2) << c.update;
    }
}

TEST_F(LuaLibUtilsSceneGLTest, SizesFromAnotherObjectsBoundingVolume)
{
    // The box takes over the mesh's width of 1.5, hence 48 columns. A sphere through the corners
    // of the mesh has half its diagonal as radius, about 0.77, which makes some 49 columns.
    ASSERT_TRUE(lua_runs(state,
                         "mesh = kq_mesh.create_box(1.5, 0.25, 0.25, 1, 1, 1)\n"
                         "box = kq_utils.box_create(0.25, 0.25, 0.25, 1, 1, 1, 1)\n"
                         "sphere = kq_utils.sphere_create(0.1, 16, 1, 1, 1, 1)\n"
                         "kq_utils.box_update_size_from_bv(box, mesh)\n"
                         "kq_utils.sphere_update_radius_from_bv(sphere, mesh)"));
    EXPECT_NEAR(lit_width("kq_object.render(box)"), 48, 2);
    // A lower bound suffices: the starting radius of 0.1 would light only about 6 columns, and a
    // sphere that holds the box cannot be narrower than the box's 48, less the usual 2.
    EXPECT_GE(lit_width("kq_object.render(sphere)"), 46) << "the sphere around the box";
}

TEST_F(LuaLibUtilsSceneGLTest, IdsOfAnotherKindOrOfNothingChangeNothing)
{
    ASSERT_TRUE(lua_runs(state,
                         "box = kq_utils.box_create(0.5, 0.5, 0.5, 1, 1, 1, 1)\n"
                         "line = kq_utils.line_create()"));
    // Measured before the calls and compared afterwards, so the test needs no number of its own
    // for the box.
    const int box_width = lit_width("kq_object.render(box)");
    // The calls must be quiet: a Lua error in one of them would fail the script. Had the sphere or
    // circle call taken the box for its own kind, a radius of 0.9 would have made it some 58
    // columns wide instead of about 16. The id 99999 stands for an object that does not exist.
    ASSERT_TRUE(lua_runs(state,
                         "kq_utils.sphere_update_radius(box, 0.9)\n"
                         "kq_utils.circle_update_radius(box, 0.9)\n"
                         "kq_utils.line_set_end_position(box, 5, 5, 5)\n"
                         "kq_utils.box_update_size(line, 1, 1, 1)\n"
                         "kq_utils.box_update_size(99999, 1, 1, 1)\n"
                         "kq_utils.box_update_size_from_bv(box, 99999)\n"
                         "kq_utils.grid_set_geometry_params(box, 1, 1, 1, 1)"));
    EXPECT_EQ(lit_width("kq_object.render(box)"), box_width);
}

// A grid 1 wide and 1 deep in 4 x 4 subdivisions, turned to face the camera, each kind of line
// in a colour of its own.
TEST_F(LuaLibUtilsSceneGLTest, GridOptionsChooseTheLinesDrawn)
{
    ASSERT_TRUE(lua_runs(state,
                         "grid = kq_utils.grid_create()\n"
                         "assert(grid > 0)\n"
                         "kq_utils.grid_set_geometry_params(grid, 1.5, 1, 4, 4)\n"
                         "kq_utils.grid_set_lines_color(grid, 0, 1, 0, 1)\n"
                         "kq_utils.grid_set_main_lines_color(grid, 1, 1, 0, 1)\n"
                         "kq_utils.grid_set_main_x_axis_color(grid, 1, 0, 0, 1)\n"
                         "kq_utils.grid_set_main_z_axis_color(grid, 0, 0, 1, 1)"));
    // Fetches the id from the script for the C call below. The value is a float in Lua, hence
    // lua_tonumber and the cast, and the pop leaves the stack as it was.
    lua_getglobal(state, "grid");
    const int grid = static_cast<int>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    // The grid lies in the plane of its x and z axes and would be seen edge on. A quarter turn
    // about x brings its lines into view.
    ASSERT_EQ(QOZ_C_Object_Set_Orientation_Euler(grid, 90, 0, 0), 1);
    const hosttest::Pixel YELLOW = {255, 255, 0, 255};
    // The first option switches the main lines together with both axes, the second the lines
    // between them. Since the sets must match exactly, a row fails for a kind that is missing as
    // well as for one that should be off.
    const struct {
        const char* options;
        std::set<hosttest::Pixel> colours;
    } cases[] = {
        {"1, 1", {hosttest::GREEN, YELLOW, hosttest::RED, hosttest::BLUE}},
        {"1, 0", {YELLOW, hosttest::RED, hosttest::BLUE}},
        {"0, 1", {hosttest::GREEN}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lua_runs(
            state,
            (std::string("kq_utils.grid_set_display_lines_options(grid, ") + c.options + ")")
                .c_str()));
        EXPECT_EQ(colours_drawn_by("kq_object.render(grid)"), c.colours) << c.options;
    }
}

// The object tripod over four units either side: 8 pixels a unit from the centre column 32.
TEST_F(LuaLibUtilsSceneGLTest, TripodScalesAreTruncatedToWholeNumbers)
{
    // Replaces the camera of SetUp, since a tripod of scale 2 would reach past a view of one unit
    // either side.
    bind_camera(4.0f);
    ASSERT_TRUE(lua_runs(state, "object = kq_utils.line_create()"));
    // The scale is passed as text and becomes part of the script, so the library receives the
    // number just as a script would write it.
    const auto reach_at = [&](const char* scale) {
        return red_reach(std::string("kq_utils.tripod_visualizer_object_set_scale(") + scale +
                         ")\nkq_utils.tripod_visualizer_object_render(object)");
    };
    const int one = reach_at("1");
    const int two = reach_at("2");
    EXPECT_NEAR(one, 40, 1);
    EXPECT_NEAR(two, 48, 1);
    // Compared with the measured reach and not with 40, because a scale cut to 1 must give the
    // very same picture. Rounding would turn 1.9 into 2 and reach column 48.
    EXPECT_EQ(reach_at("1.9"), one);
    EXPECT_EQ(reach_at("2.7"), two);
    EXPECT_EQ(reach_at("0.5"), -1) << "0.5 sets 0: no axis left to see";

    // The camera tripod is drawn into a square of 48 pixels at the corner, whose centre column is
    // 24. Its reach is therefore compared with 24 and with other scales, not worked out in units
    // as above.
    const auto camera_reach_at = [&](const char* scale) {
        return red_reach(std::string("kq_utils.tripod_visualizer_camera_set_scale(") + scale +
                         ")\nkq_utils.tripod_visualizer_camera_render(cam, 0, 0, 48, 48)");
    };
    ASSERT_TRUE(lua_runs(state, "cam = kq_camera.create_persp(60, 1, 0.1, 100)"));
    const int camera_one = camera_reach_at("1");
    EXPECT_GT(camera_one, 24);
    EXPECT_EQ(camera_reach_at("1.9"), camera_one);
    EXPECT_GT(camera_reach_at("2"), camera_one);
}

TEST_F(LuaLibUtilsSceneGLTest, SplinesKeepTheirKeyframesAndAMissingSplinePushesZeros)
{
    // Adding a keyframe returns its index, so the two adds give 0 and 1; 0 is also the answer for
    // an id that is no spline. Values at the keyframes are exact, while at 0.5 only the range and
    // order of x, y and z are checked, which leaves the kind of interpolation open. The
    // select('#') line makes sure that three values are really pushed, since missing ones would
    // otherwise just be nil.
    EXPECT_TRUE(lua_runs(state,
                         "s = kq_utils.spline_create()\n"
                         "assert(s > 0)\n"
                         "assert(kq_utils.spline_add_keyframe(s, 0, 0, 0, 0) == 0)\n"
                         "assert(kq_utils.spline_add_keyframe(s, 1, 2, 4, 6) == 1)\n"
                         "local x, y, z = kq_utils.spline_get_value(s, 0)\n"
                         "assert(x == 0 and y == 0 and z == 0)\n"
                         "x, y, z = kq_utils.spline_get_value(s, 1)\n"
                         "assert(x == 2 and y == 4 and z == 6)\n"
                         "x, y, z = kq_utils.spline_get_value(s, 0.5)\n"
                         "assert(x > 0 and x < 2 and y > x and z > y)\n"
                         "kq_utils.spline_set_keyframe(s, 1, 1, -2, -4, -6)\n"
                         "x, y, z = kq_utils.spline_get_value(s, 1)\n"
                         "assert(x == -2 and y == -4 and z == -6)\n"
                         "kq_utils.spline_set_keyframe(s, 7, 1, 9, 9, 9)\n"
                         "x, y, z = kq_utils.spline_get_value(s, 1)\n"
                         "assert(x == -2, 'an index past the keyframes changes nothing')\n"
                         "assert(select('#', kq_utils.spline_get_value(99999, 0.5)) == 3)\n"
                         "x, y, z = kq_utils.spline_get_value(99999, 0.5)\n"
                         "assert(x == 0 and y == 0 and z == 0)\n"
                         "assert(kq_utils.spline_add_keyframe(99999, 0, 1, 1, 1) == 0)\n"
                         "box = kq_utils.box_create(1, 1, 1, 1, 1, 1, 1)\n"
                         "assert(kq_utils.spline_add_keyframe(box, 0, 1, 1, 1) == 0)"));
}

// Every row of this theme, called with no arguments, pushes its presets and breaks nothing.
TEST_F(LuaLibUtilsSceneGLTest, NoArgumentsPushPresetsAndCrashNothing)
{
    // pushes lists the functions that return something; a name not in it must push nothing.
    // table.pack counts the results in n, even those that are nil. A name the library does not
    // have fails as a call of nil, and the name given to assert tells which function broke the
    // rule. A function added to this theme belongs in names, and in pushes too if it returns
    // values.
    EXPECT_TRUE(lua_runs(state,
                         "local pushes = {\n"
                         "  grid_create = 1, box_create = 1, sphere_create = 1,\n"
                         "  circle_create = 1, line_create = 1, spline_create = 1,\n"
                         "  spline_add_keyframe = 1, spline_get_value = 3,\n"
                         "}\n"
                         "local names = {'grid_create', 'grid_set_display_lines_options',\n"
                         "  'grid_set_geometry_params', 'grid_set_lines_color',\n"
                         "  'grid_set_main_lines_color', 'grid_set_main_x_axis_color',\n"
                         "  'grid_set_main_z_axis_color', 'progress_bar_inc', 'progress_bar_set',\n"
                         "  'tripod_visualizer_camera_render', 'box_create', 'box_update_size',\n"
                         "  'box_update_size_from_bv', 'sphere_create', 'sphere_update_radius',\n"
                         "  'sphere_update_radius_from_bv', 'circle_create',\n"
                         "  'circle_update_radius', 'line_create', 'line_set_start_position',\n"
                         "  'line_set_end_position', 'line_set_start_color',\n"
                         "  'line_set_end_color',\n"
                         "  'spline_create', 'spline_add_keyframe', 'spline_set_keyframe',\n"
                         "  'spline_get_value', 'tripod_visualizer_camera_set_scale',\n"
                         "  'tripod_visualizer_object_render',\n"
                         "  'tripod_visualizer_object_set_scale',\n"
                         "  'progress_bar_set_percent', 'progress_bar_set_caption',\n"
                         "  'set_progress_bar_percent', 'set_progress_bar_caption'}\n"
                         "for _, name in ipairs(names) do\n"
                         "  local results = table.pack(kq_utils[name]())\n"
                         "  assert(results.n == (pushes[name] or 0), name)\n"
                         "  for i = 1, results.n do\n"
                         "    assert(type(results[i]) == 'number', name)\n"
                         "  end\n"
                         "end\n"
                         "local x, y, z = kq_utils.spline_get_value()\n"
                         "assert(x == 0 and y == 0 and z == 0)"));
}

}  // namespace

}  // namespace lua_lib_utils_scene_gl_test
