// Small vector maths, random numbers, colour parsing, projection, picking and the trackball of
// the utilities library in a script state of a headless window.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "host/core/kernel.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_utils_maths_gl_test {

namespace {

// Adds one helper to the script fixture: it evaluates a call and returns its results as numbers,
// so that the tests can compare them in C++ with tolerances or in single precision.
class LuaLibUtilsMathsGLTest : public luatest::LuaScriptGLTest {
protected:
    // Runs the call and gives back what it pushed, as numbers (a non-number fails the test).
    std::vector<double> pushed(const std::string& call)
    {
        // The results are counted from this height, so values already on the stack are neither
        // read nor removed.
        const int top = lua_gettop(state);
        std::vector<double> values;
        // The leading return turns the call into a chunk that gives back its values, and
        // luaL_dostring keeps however many there are. On failure the error message lies on top of
        // the stack instead.
        if (luaL_dostring(state, ("return " + call).c_str()) != LUA_OK) {
            ADD_FAILURE() << call << ": " << lua_tostring(state, -1);
            // Removes the error message. The caller gets an empty vector, so its own check on the
            // number of values fails too instead of reading past the end.
            lua_settop(state, top);
            return values;
        }
        for (int i = top + 1; i <= lua_gettop(state); ++i) {
            // The type is checked before the conversion because lua_tonumber also accepts numeric
            // strings and turns other values into 0. A wrong type is reported, and the loop goes
            // on so that the later values keep their positions.
            EXPECT_EQ(lua_type(state, i), LUA_TNUMBER) << call << " value " << i - top;
            values.push_back(lua_tonumber(state, i));
        }
        lua_settop(state, top);
        return values;
    }
};

TEST_F(LuaLibUtilsMathsGLTest, RandomStaysWithin0And1AndSpreadsOverTheRange)
{
    // The bounds start the wrong way round, low at 1 and high at 0, so the first number replaces
    // them. With an even spread, the chance that 10000 draws all miss the lowest hundredth is 0.99
    // to the power 10000, about 2e-44.
    EXPECT_TRUE(lua_runs(state,
                         "local low, high = 1, 0\n"
                         "for i = 1, 10000 do\n"
                         "  local r = kq_utils.random()\n"
                         "  assert(math.type(r) == 'float')\n"
                         "  assert(r >= 0 and r <= 1, r)\n"
                         "  low, high = math.min(low, r), math.max(high, r)\n"
                         "end\n"
                         "assert(low < 0.01 and high > 0.99)"));
}

TEST_F(LuaLibUtilsMathsGLTest, HexColoursGiveTheirComponentsAndOtherLengthsZeros)
{
    // In the short form each digit counts twice: F80 means FF, 88, 00, and 0x88 is 136. Lengths of
    // 4, 5 and 7 digits give zeros. So does the number 123456, which has six digits but is not a
    // string.
    const struct {
        const char* call;
        double r, g, b;
    } cases[] = {
        {"kq_utils.hex_color_to_rgb('#FF8000')", 1, 128 / 255.0, 0},
        {"kq_utils.hex_color_to_rgb('FF8000')", 1, 128 / 255.0, 0},
        {"kq_utils.hex_color_to_rgb('ff8000')", 1, 128 / 255.0, 0},
        {"kq_utils.hex_color_to_rgb('F80')", 1, 136 / 255.0, 0},
        {"kq_utils.hex_color_to_rgb('#f80')", 1, 136 / 255.0, 0},
        {"kq_utils.hex_color_to_rgb('0A1b2C')", 10 / 255.0, 27 / 255.0, 44 / 255.0},
        {"kq_utils.hex_color_to_rgb('FF80')", 0, 0, 0},
        {"kq_utils.hex_color_to_rgb('FF800')", 0, 0, 0},
        {"kq_utils.hex_color_to_rgb('#FF80000')", 0, 0, 0},
        {"kq_utils.hex_color_to_rgb('')", 0, 0, 0},
        {"kq_utils.hex_color_to_rgb(123456)", 0, 0, 0},
        {"kq_utils.hex_color_to_rgb()", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<double> rgb = pushed(c.call);
        // Has to be fatal, because the lines below index three elements.
        ASSERT_EQ(rgb.size(), 3u) << c.call;
        // The expected fractions are computed in double precision, so both sides are narrowed to
        // float before they are compared.
        EXPECT_FLOAT_EQ(static_cast<float>(rgb[0]), static_cast<float>(c.r)) << c.call;
        EXPECT_FLOAT_EQ(static_cast<float>(rgb[1]), static_cast<float>(c.g)) << c.call;
        EXPECT_FLOAT_EQ(static_cast<float>(rgb[2]), static_cast<float>(c.b)) << c.call;
    }
}

TEST_F(LuaLibUtilsMathsGLTest, VectorMathsInSinglePrecision)
{
    // With three arguments the length is that of one vector, sqrt(1 + 4 + 4) = 3. With six it is
    // the distance between two points: (1, 2, 3) and (4, 6, 3) differ by 3, 4 and 0, which gives
    // 5. A zero vector has no direction and is returned as zeros instead of being divided by its
    // length.
    const struct {
        const char* call;
        std::vector<double> values;
    } cases[] = {
        {"kq_utils.math_length_vec3(1, 2, 2)", {3}},
        {"kq_utils.math_length_vec3(1, 1, 1, 1, 1, 1)", {0}},
        {"kq_utils.math_length_vec3(1, 2, 3, 4, 6, 3)", {5}},
        {"kq_utils.math_normalize_vec3(3, 0, 4)", {0.6f, 0, 0.8f}},
        {"kq_utils.math_normalize_vec3(0, 0, 0)", {0, 0, 0}},
        {"kq_utils.math_normalize_vec3()", {0, 0, 0}},
        {"kq_utils.math_sqrt(2)", {std::sqrt(2.0f)}},
        {"kq_utils.math_sqrt(16)", {4}},
        {"kq_utils.math_sqrt()", {0}},
    };
    // The vectors are compared exactly. The expected 0.6f, 0.8f and sqrt(2.0f) are floats widened
    // to double, so a result worked out in double precision would not match them.
    for (const auto& c : cases)
        EXPECT_EQ(pushed(c.call), c.values) << c.call;
    // Tested apart from the table because NaN is not equal to itself, so an exact comparison could
    // not succeed.
    const std::vector<double> root = pushed("kq_utils.math_sqrt(-1)");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_TRUE(std::isnan(root[0]));
}

// A box 2 units on a side at the origin; rays along -z from z = 10.
TEST_F(LuaLibUtilsMathsGLTest, ARayThroughAMeshPushesFiveValuesAndAMissOrANonMeshMinusOne)
{
    // The line gives a valid id of an object that is not a mesh, which the miss cases need. Both
    // ids must be above 0, or those cases would merely test an unknown id.
    ASSERT_TRUE(lua_runs(state,
                         "mesh = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
                         "line = kq_utils.line_create()\n"
                         "assert(mesh > 0 and line > 0)"));
    for (const char* call : {"kq_utils.raycast_cast_ray(mesh, 0.5, 0.25, 10, 0, 0, -1)",
                             "kq_utils.raycast_cast_ray_v2(mesh, 0.5, 0.25, 10, 0, 0, -1, 1)",
                             "kq_utils.raycast_cast_ray_v2(mesh, 0.5, 0.25, 10, 0, 0, -1, 0)"}) {
        // The five values are an index, the distance and the hit point. The box reaches from -1 to
        // 1, so a ray from z = 10 meets its front face at z = 1 after 9 units, with x and y
        // unchanged at 0.5 and 0.25.
        const std::vector<double> hit = pushed(call);
        ASSERT_EQ(hit.size(), 5u) << call;
        // The index is merely required not to be negative, which is enough to tell a hit from the
        // -1 of a miss.
        EXPECT_GE(hit[0], 0) << call;
        EXPECT_FLOAT_EQ(static_cast<float>(hit[1]), 9.0f) << call;
        EXPECT_FLOAT_EQ(static_cast<float>(hit[2]), 0.5f) << call;
        EXPECT_FLOAT_EQ(static_cast<float>(hit[3]), 0.25f) << call;
        EXPECT_FLOAT_EQ(static_cast<float>(hit[4]), 1.0f) << call;
    }
    // The direction has length 2 and is not normalised first, so the 9 units to the face are
    // reported as 9 / 2 = 4.5.
    const std::vector<double> slow = pushed("kq_utils.raycast_cast_ray(mesh, 0, 0, 10, 0, 0, -2)");
    ASSERT_EQ(slow.size(), 5u);
    EXPECT_FLOAT_EQ(static_cast<float>(slow[1]), 4.5f) << "in units of the direction's length";

    // A miss is one value and not five, so a script has to look at the first result before it uses
    // the others. The cases are a ray beside the box, one pointing away from it, the line object,
    // an unknown id and no arguments.
    const std::vector<double> miss{-1};
    for (const char* call : {"kq_utils.raycast_cast_ray(mesh, 5, 5, 10, 0, 0, -1)",
                             "kq_utils.raycast_cast_ray(mesh, 0, 0, 10, 0, 0, 1)",
                             "kq_utils.raycast_cast_ray(line, -5, 0, 10, 0, 0, -1)",
                             "kq_utils.raycast_cast_ray(99999, 0, 0, 10, 0, 0, -1)",
                             "kq_utils.raycast_cast_ray_v2(line, -5, 0, 10, 0, 0, -1, 0)",
                             "kq_utils.raycast_cast_ray()", "kq_utils.raycast_cast_ray_v2()"})
        EXPECT_EQ(pushed(call), miss) << call;
}

TEST_F(LuaLibUtilsMathsGLTest, RaysThroughPixelsAndProjectionsOfACamera)
{
    // Both cameras get a viewport of 64 by 48, which makes (32, 24) its centre. In Lua the /
    // operator divides as floats, so 64 / 48 is the true aspect ratio and not 1.
    ASSERT_TRUE(lua_runs(state,
                         "persp = kq_camera.create_persp(60, 64 / 48, 1, 100)\n"
                         "ortho = kq_camera.create_ortho(-1, 1, -1, 1, 1, 100)\n"
                         "for _, cam in ipairs({persp, ortho}) do\n"
                         "  kq_camera.set_viewport(cam, 0, 0, 64, 48)\n"
                         "end"));
    for (const char* call : {"kq_utils.raycast_get_ray(32, 24, persp)",
                             "kq_utils.raycast_get_ray_ortho_cam(32, 24, ortho)"}) {
        // The last three of the six values are the direction. A pixel near the centre turns a 60
        // degree view by about 0.024 sideways, so the tolerance of 0.05 allows for a pixel or two
        // of offset.
        const std::vector<double> ray = pushed(call);
        ASSERT_EQ(ray.size(), 6u) << call;
        EXPECT_NEAR(ray[3], 0.0, 0.05) << call;
        EXPECT_NEAR(ray[4], 0.0, 0.05) << call;
        EXPECT_NEAR(ray[5], -1.0, 0.01) << call << ": into the view, normalised";
    }
    // At the edge the ray leans by half the field of view. That is about -0.61 if the 60 degrees
    // are measured vertically and -0.5 if horizontally, so -0.3 holds either way and still rules
    // out a ray through the centre.
    const std::vector<double> left = pushed("kq_utils.raycast_get_ray(0, 24, persp)");
    ASSERT_EQ(left.size(), 6u);
    EXPECT_LT(left[3], -0.3) << "a pixel at the left edge leans left";

    // A camera that cannot be found still yields all six values, so a script may assign them to
    // six variables without a nil among them.
    const std::vector<double> zeros6(6, 0.0);
    EXPECT_EQ(pushed("kq_utils.raycast_get_ray(32, 24, 99999)"), zeros6);
    EXPECT_EQ(pushed("kq_utils.raycast_get_ray_ortho_cam()"), zeros6);

    // The point lies on the viewing axis 10 units ahead, between the near plane at 1 and the far
    // plane at 100, so it has to land in the middle of the viewport at 64 / 2 and 48 / 2.
    const std::vector<double> centre = pushed("kq_utils.project_3d_to_2d_v2(persp, 0, 0, -10, 1)");
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_NEAR(centre[0], 32.0, 0.5);
    EXPECT_NEAR(centre[1], 24.0, 0.5);
    // Here the point is the object's own origin and the offset sits in the object's position. The
    // same centre pixel is reached only if the object's transform is applied before the
    // projection.
    ASSERT_TRUE(lua_runs(state,
                         "obj = kq_utils.line_create()\n"
                         "kq_object.set_position(obj, 0, 0, -10)"));
    const std::vector<double> object =
        pushed("kq_utils.project_3d_to_2d_v1(persp, obj, 0, 0, 0, 1)");
    ASSERT_EQ(object.size(), 2u);
    EXPECT_NEAR(object[0], 32.0, 0.5);
    EXPECT_NEAR(object[1], 24.0, 0.5);
    // An unknown camera, an unknown object and missing arguments all give two zeros. A script
    // cannot tell these from a point that projects onto pixel (0, 0).
    const std::vector<double> zeros2(2, 0.0);
    EXPECT_EQ(pushed("kq_utils.project_3d_to_2d_v2(99999, 0, 0, -10, 1)"), zeros2);
    EXPECT_EQ(pushed("kq_utils.project_3d_to_2d_v1(persp, 99999, 0, 0, -10, 1)"), zeros2);
    EXPECT_EQ(pushed("kq_utils.project_3d_to_2d_v1()"), zeros2);
}

TEST_F(LuaLibUtilsMathsGLTest, TheTrackballTurnsBetweenTwoPositions)
{
    // The trackball is given the 64 by 48 size first, since the positions passed below are pixels
    // within it.
    ASSERT_TRUE(lua_runs(state, "kq_utils.trackball_init(1, 64, 48)"));
    const std::vector<double> still = pushed("kq_utils.trackball_get_orientation(32, 24, 32, 24)");
    ASSERT_EQ(still.size(), 4u);
    EXPECT_NEAR(still[0], 0.0, 1e-6);
    EXPECT_NEAR(still[1], 0.0, 1e-6);
    EXPECT_NEAR(still[2], 0.0, 1e-6);
    // The fourth value is the scalar part, which is 1 for no rotation. Its sign is ignored because
    // a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(still[3]), 1.0, 1e-6);
    const std::vector<double> turned = pushed("kq_utils.trackball_get_orientation(32, 24, 44, 24)");
    ASSERT_EQ(turned.size(), 4u);
    // The squares must sum to 1, as only a unit quaternion is a pure rotation.
    EXPECT_NEAR(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2] +
                    turned[3] * turned[3],
                1.0, 1e-4);
    // The scalar part is the cosine of half the angle, so a value under 0.9999 means a turn of
    // more than about 1.6 degrees for the drag of 12 pixels.
    EXPECT_LT(std::fabs(turned[3]), 0.9999) << "a sideways drag turns";
    EXPECT_NEAR(turned[0], 0.0, 1e-6) << "about the vertical axis only";
    EXPECT_EQ(pushed("kq_utils.trackball_get_orientation()").size(), 4u);
}

// The fake tweak-bar plug-in logs each call it gets; it reports three bars (ids 100 to 102)
// of 20 four-component variables, each named "speed" and valued 1, 2, 3, 4.
class LuaLibUtilsTwBarGLTest : public LuaLibUtilsMathsGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibUtilsMathsGLTest::SetUp());
        qoz::Kernel* kernel = qoz::Kernel::get();
        // The plug-in is loaded by its bare file name on the next line, so its directory has to be
        // on the search path by then.
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        const int fake_id = kernel->load_plugin("plugin_twbar_fake_x64.so");
        ASSERT_GT(fake_id, 0);
        // The symbols are looked up through the handle of the very library that the kernel loaded,
        // so the log that is read belongs to the instance that the script calls reach.
        void* library = vyk::PluginMgr::get()->get_plugin(fake_id)->get_dynlib_handle();
        calls = reinterpret_cast<const char* (*)()>(dlsym(library, "twbar_fake_calls"));
        clear_calls = reinterpret_cast<void (*)()>(dlsym(library, "twbar_fake_clear_calls"));
        ASSERT_NE(calls, nullptr);
        ASSERT_NE(clear_calls, nullptr);
    }

    void TearDown() override
    {
        // The kernel is shared between tests, and the test without a tweak-bar plug-in relies on
        // none being left loaded. Both function pointers are invalid from here on, so nothing may
        // call them after this line.
        qoz::Kernel::get()->unload_all_plugins();
        LuaLibUtilsMathsGLTest::TearDown();
    }

    // The plug-in calls the script made, one line each.
    std::string calls_of(const char* script)
    {
        // Empties the log first, so that each case sees just the calls of its own script and the
        // order of the cases does not matter.
        clear_calls();
        EXPECT_TRUE(lua_runs(state, script)) << script;
        // The text is copied into a std::string here, so clearing the log for the next case cannot
        // change a result already returned.
        return calls();
    }

    // Both pointers lead into the loaded plug-in. They are set in SetUp and may be used until
    // TearDown unloads it.
    const char* (*calls)() = nullptr;
    void (*clear_calls)() = nullptr;
};

TEST_F(LuaLibUtilsTwBarGLTest, BarRowsPassTheirArgumentsOn)
{
    // The fake puts strings in quotes and writes null without them. A number given as the
    // definition therefore shows up as null: the call still reaches the plug-in, but without a
    // text. The 77 expected from twbar_create is the plug-in's own answer, handed on to the
    // script.
    const struct {
        const char* script;
        const char* calls;
    } cases[] = {
        {"kq_utils.twbar_define(' GLOBAL help=1 ')", "define \" GLOBAL help=1 \"\n"},
        {"kq_utils.twbar_define(5)", "define null\n"},
        {"assert(kq_utils.twbar_create('Params', 'size=1') == 77)",
         "create \"Params\" \"size=1\" ptr\n"},
        {"kq_utils.twbar_kill(77)", "kill 77\n"},
        {"kq_utils.twbar_resize(640, 480)", "resize 640 480\n"},
        {"kq_utils.twbar_add_separator(77)", "add_separator 77\n"},
        {"kq_utils.twbar_add_caption(77, 'Light')", "add_caption 77 \"Light\"\n"},
        {"kq_utils.twbar_draw()", "draw\n"},
    };
    // The whole log is compared, so an additional call or a missing one fails the case as surely
    // as a wrong argument does.
    for (const auto& c : cases)
        EXPECT_EQ(calls_of(c.script), c.calls) << c.script;
}

TEST_F(LuaLibUtilsTwBarGLTest, VariablesAreAddedOnlyFromGlobalsOfTheirType)
{
    // One global for each situation: plain numbers, a numeric string, a text, a table without the
    // wanted fields, a colour without b and a, and a vector with a text as y and a spare w.
    ASSERT_TRUE(lua_runs(state,
                         "f, i, b, t, text, numeric = 1.5, -3.7, 2, {x = 1}, 'abc', '4.5'\n"
                         "c = {r = 0.5, g = 0.25}\n"
                         "d = {x = 1, y = 'two', z = 3, w = 9}\n"
                         "q = {x = 0.5, y = 0, z = 0, w = 1}"));
    // Conversions show in the expected lines: -3.7 becomes -3, cut towards zero and not rounded
    // down to -4, and the boolean 2 becomes 1. Missing or non-numeric components become 0, as with
    // y = 'two'. An omitted option text arrives as null, while an empty one stays an empty string.
    const struct {
        const char* script;
        const char* calls;
    } cases[] = {
        {"kq_utils.twbar_add_var_float(7, 'f', 'min=0')", "add_var_float 7 \"f\" 1.5 \"min=0\"\n"},
        {"kq_utils.twbar_add_var_float(7, 'numeric')", "add_var_float 7 \"numeric\" 4.5 null\n"},
        {"kq_utils.twbar_add_var_integer(7, 'i', '')", "add_var_integer 7 \"i\" -3 \"\"\n"},
        {"kq_utils.twbar_add_var_boolean(7, 'b', 'x')", "add_var_boolean 7 \"b\" 1 \"x\"\n"},
        {"kq_utils.twbar_add_var_float(7, 't', 'x')", ""},
        {"kq_utils.twbar_add_var_integer(7, 'text', 'x')", ""},
        {"kq_utils.twbar_add_var_boolean(7, 'missing', 'x')", ""},
        {"kq_utils.twbar_add_var_float(7, 5, 'x')", ""},
        {"kq_utils.twbar_add_var_rgba(7, 'c', 'd')", "add_var_rgba 7 \"c\" 0.5 0.25 0 0 \"d\"\n"},
        {"kq_utils.twbar_add_var_xyz(7, 'd', 'd')", "add_var_dir3f 7 \"d\" 1 0 3 \"d\"\n"},
        {"kq_utils.twbar_add_var_dir3f(7, 'd', 'd')", "add_var_dir3f 7 \"d\" 1 0 3 \"d\"\n"},
        {"kq_utils.twbar_add_var_quat4f(7, 'q', 'q')",
         "add_var_quat4f 7 \"q\" 0.5 0 0 1 \"q\"\n"},
        {"kq_utils.twbar_add_var_rgba(7, 'f', 'd')", ""},
        {"kq_utils.twbar_add_var_quat4f(7, 'missing', 'd')", ""},
        {"kq_utils.twbar_add_var_dir3f()", ""},
    };
    // An empty expectation means that the plug-in was not called at all, so a global that is
    // missing or has the wrong type is turned away before it gets there.
    for (const auto& c : cases)
        EXPECT_EQ(calls_of(c.script), c.calls) << c.script;
}

TEST_F(LuaLibUtilsTwBarGLTest, UpdateWritesColoursAsRgbaAndQuaternionsAsXyzw)
{
    // Until a variable is added as a quaternion, its four components go into r, g, b and a. After
    // twbar_add_var_quat4f they go into x, y, z and w. The second half starts with a new table, so
    // the missing r shows that the colour fields are no longer written.
    EXPECT_TRUE(lua_runs(state,
                         "speed = {}\n"
                         "kq_utils.twbar_update()\n"
                         "assert(speed.r == 1 and speed.g == 2 and speed.b == 3 and speed.a == 4)\n"
                         "assert(speed.x == nil)\n"
                         "speed = {x = 0, y = 0, z = 0, w = 1}\n"
                         "kq_utils.twbar_add_var_quat4f(100, 'speed', '')\n"
                         "kq_utils.twbar_update()\n"
                         "assert(speed.x == 1 and speed.y == 2 and speed.z == 3 and speed.w == 4)\n"
                         "assert(speed.r == nil)\n"
                         "assert(math.type(speed.x) == 'float')"));
}

TEST_F(LuaLibUtilsTwBarGLTest, ANonTableGlobalRaisesAnErrorAndTheNextCallWorks)
{
    ASSERT_TRUE(lua_runs(state, "speed = 5"));
    // The function is fetched through the table, and the table is then removed from beneath it, so
    // the function alone is left for the call.
    lua_getglobal(state, "kq_utils");
    lua_getfield(state, -1, "twbar_update");
    lua_remove(state, -2);
    // The protected call turns the Lua error into a return code. Raised outside one, the error
    // would end in Lua's panic handler and abort the test program.
    ASSERT_NE(lua_pcall(state, 0, 0, 0), LUA_OK);
    // The message has to name the global that is at fault, so that the author of a script can find
    // it.
    EXPECT_NE(std::string(lua_tostring(state, -1)).find("speed"), std::string::npos);
    lua_pop(state, 1);
    // The failed update must leave the number 5 in place. Once the global is a table the same call
    // fills it, and creating a bar works too, so the error has left nothing half done that blocks
    // later calls.
    EXPECT_TRUE(lua_runs(state,
                         "assert(speed == 5)\n"
                         "speed = {}\n"
                         "kq_utils.twbar_update()\n"
                         "assert(speed.r == 1 and speed.a == 4)\n"
                         "assert(kq_utils.twbar_create('again', '') == 77)"));
}

TEST_F(LuaLibUtilsMathsGLTest, WithoutATweakBarPluginTheRowsDoNothingAndCreatePushes0)
{
    // Uses the plain maths fixture, which loads no plug-in. The global is a number on purpose:
    // with the fake plug-in loaded, twbar_update would raise an error on it, so getting past that
    // line shows that the update returns before it touches any global.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_utils.twbar_create('bar', '') == 0)\n"
                         "speed = 5\n"
                         "kq_utils.twbar_update()\n"
                         "kq_utils.twbar_draw()\n"
                         "kq_utils.twbar_add_var_float(1, 'speed', '')\n"
                         "assert(speed == 5)"));
}

}  // namespace

}  // namespace lua_lib_utils_maths_gl_test
