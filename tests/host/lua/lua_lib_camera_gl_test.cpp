// The camera library in a script state of a headless window.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <string>

#include "core/base/mat4.h"
#include "core/scene/camera.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Each test starts with one camera known twice: as the script global `cam` and as the member
// `camera`. Tests drive it through Lua and can then read the engine's object directly.
class LuaLibCameraGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. Without this wrapper
        // the lines below would go on with a state that may not be ready.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, "cam = kq_camera.create_persp(60, 16 / 9, 0.1, 100)"));
        lua_getglobal(state, "cam");
        // The id is pushed as a float; lua_tointeger converts it because its value is whole, and
        // gives 0 for anything it cannot convert, which the last assertion catches.
        camera = static_cast<int>(lua_tointeger(state, -1));
        lua_pop(state, 1);
        ASSERT_NE(camera, 0);
    }

    // The cast is unchecked, so it holds only while `camera` is the id that a camera creator
    // returned in SetUp.
    vyk::Camera* engine_camera()
    {
        return static_cast<vyk::Camera*>(
            core->get_scene3d()->get_scene_data()->get_VYK_node(camera));
    }

    // Copies the elements in storage order into a type that EXPECT_EQ can compare element by
    // element, with no tolerance.
    static std::array<float, 16> values(const vyk::mat4& m)
    {
        std::array<float, 16> out;
        for (int i = 0; i < 16; ++i)
            out[i] = m.m[i];
        return out;
    }

    int camera = 0;
};

TEST_F(LuaLibCameraGLTest, CreatorsPushFloatIdsOfCameras)
{
    EXPECT_TRUE(lua_runs(state,
                         "assert(math.type(cam) == 'float')\n"
                         "for _, id in ipairs({kq_camera.create_persp_v2(60, 1, 1, 1, 100),\n"
                         "                     kq_camera.create_persp_v3(60, 40, 1, 1, 100),\n"
                         "                     kq_camera.create_ortho(-1, 1, -1, 1, 1, -1),\n"
                         "                     kq_camera.create_orthographic(),\n"
                         "                     kq_camera.create_perspective(0, 0, 5, 0, 0, 0)})\n"
                         "do assert(id ~= 0 and id ~= cam and kq_node.get_name(id) ~= nil) end"));
}

// The call without w is the baseline. The string '0' is the telling case: Lua would convert it to
// a number, yet it must give the same view as no w, while the number 0 must not.
TEST_F(LuaLibCameraGLTest, LookatTakesWOnlyAsANumber)
{
    // The view from (5, 0, 0) after `call`(cam, 0, 0, -1 <w>).
    auto view_after = [&](const std::string& call, const std::string& w) {
        // All calls share one camera, so the position is set again each time. It lies off the
        // origin because from there the point (0, 0, -1) and the direction (0, 0, -1) would give
        // the same view.
        EXPECT_TRUE(lua_runs(state, "kq_camera.set_position(cam, 5, 0, 0)\n"
                                    "kq_camera." + call + "(cam, 0, 0, -1" + w + ")\n"
                                    "vx, vy, vz = kq_camera.get_view(cam)"));
        std::array<double, 3> view{};
        const char* names[] = {"vx", "vy", "vz"};
        for (int i = 0; i < 3; ++i) {
            // The results are globals because locals would end with the chunk that lua_runs
            // executed.
            lua_getglobal(state, names[i]);
            view[i] = lua_tonumber(state, -1);
            lua_pop(state, 1);
        }
        return view;
    };
    const auto point = view_after("set_lookat", "");
    EXPECT_EQ(view_after("set_lookat", ", 1"), point);
    EXPECT_EQ(view_after("set_lookat", ", '0'"), point);
    EXPECT_EQ(view_after("set_lookat", ", nil"), point);
    EXPECT_EQ(view_after("setlookat", ", '0'"), point);
    EXPECT_NE(view_after("set_lookat", ", 0"), point);
}

TEST_F(LuaLibCameraGLTest, AMatrixWithTwelveElementsEndsInZeros)
{
    ASSERT_TRUE(lua_runs(state,
                         "kq_camera.set_view_matrix_4x4(cam, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)\n"
                         "kq_camera.set_projection_matrix_4x4(cam, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n"
                         "                                    11, 12, 13, 14, 15, 16)"));
    // The four elements left out read 0, so the last one is 0 and not the 1 of an identity matrix.
    // The projection matrix gets all sixteen as the counterpart.
    const std::array<float, 16> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
    const std::array<float, 16> sixteen = {1, 2,  3,  4,  5,  6,  7,  8,
                                           9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(values(*engine_camera()->get_view_matrix()), twelve);
    EXPECT_EQ(values(*engine_camera()->get_projection_matrix()), sixteen);
}

TEST_F(LuaLibCameraGLTest, ReflectionMatrixIsSetAndReset)
{
    ASSERT_TRUE(lua_runs(state, "kq_camera.set_reflection_matrix_v1(cam, 0, 0, 0, 0, 1, 0)"));
    const std::array<float, 16> identity = values(vyk::mat4());
    // Checked before the reset, so that the later equality proves the reset undid something.
    EXPECT_NE(values(engine_camera()->get_reflection_matrix()), identity);
    ASSERT_TRUE(lua_runs(state, "kq_camera.reset_reflection_matrix(cam)"));
    EXPECT_EQ(values(engine_camera()->get_reflection_matrix()), identity);
}

TEST_F(LuaLibCameraGLTest, GettersPushZerosForIdsThatReadAsNothing)
{
    // A fractional id raises an error, hence the pcall, while nil and the unused id 999 give
    // zeros. The select call counts the values: an unknown id still pushes all four. The field of
    // view of `cam`, 60, shows that 0 is not the answer for every id.
    EXPECT_TRUE(lua_runs(state,
                         "assert(not pcall(kq_camera.get_view, cam + 0.5))\n"
                         "local x, y, z = kq_camera.get_view(nil)\n"
                         "assert(x == 0 and y == 0 and z == 0)\n"
                         "x, y, z = kq_camera.get_position(999)\n"
                         "assert(x == 0 and y == 0 and z == 0)\n"
                         "assert(select('#', kq_camera.get_view_quaternion(999)) == 4)\n"
                         "assert(kq_camera.get_fov(999) == 0)\n"
                         "assert(kq_camera.get_fov(cam) == 60)\n"
                         "assert(kq_camera.frustum_check_point(999, 0, 0, 0) == 0)"));
}

TEST_F(LuaLibCameraGLTest, FrustumTestsReadRadiusThenCentre)
{
    // The frustum is updated after the camera is placed, so the checks see this pose. Radius 1 at
    // (0, 0, -5) lies ahead, between the planes at 0.1 and 100; the same sphere at z = 5 lies
    // behind.
    EXPECT_TRUE(lua_runs(state,
                         "kq_camera.set_position(cam, 0, 0, 0)\n"
                         "kq_camera.set_lookat(cam, 0, 0, -1)\n"
                         "kq_camera.frustum_update(cam)\n"
                         "assert(kq_camera.frustum_check_sphere(cam, 1, 0, 0, -5) == 1)\n"
                         "assert(kq_camera.frustum_check_sphere(cam, 1, 0, 0, 5) == 0)\n"
                         "assert(kq_camera.frustum_check_point(cam, 0, 0, -5) == 1)"));
}

}  // namespace
