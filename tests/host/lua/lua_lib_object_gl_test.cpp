// The object library in a script state of a headless window: transforms, counts through the
// tree, the zeros of unknown ids and refused pointers, and drawing a mesh.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/core/core_3d.h"
#include "host/core/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Asserts that a call pushed exactly n zeros: zeros(n, call(...)).
const char* const ZEROS =
    "function zeros(n, ...)\n"
    "  assert(select('#', ...) == n, 'pushed ' .. select('#', ...) .. ' values')\n"
    "  for i = 1, n do assert(select(i, ...) == 0, 'value ' .. i) end\n"
    "end\n";

class LuaLibObjectGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, ZEROS));
    }
};

TEST_F(LuaLibObjectGLTest, SetposAndSetPositionPlaceTheObjectAlike)
{
    EXPECT_TRUE(lua_runs(state,
                         "o = kq_object.create()\n"
                         "assert(o ~= 0 and math.type(o) == 'float')\n"
                         "assert(select('#', kq_object.setpos(o, 1, 2, 3)) == 0)\n"
                         "local x, y, z = kq_object.get_position(o)\n"
                         "assert(x == 1 and y == 2 and z == 3)\n"
                         "kq_object.set_position(o, '4', 5, 6)\n"
                         "x, y, z = kq_object.get_position(o)\n"
                         "assert(x == 4 and y == 5 and z == 6)\n"
                         "p = kq_object.create()\n"
                         "kq_object.set_position(o, 0, 0, 0)\n"
                         "kq_object.set_position(p, 3, 4, 0)\n"
                         "assert(kq_object.get_distance(o, p) == 5)"));
}

TEST_F(LuaLibObjectGLTest, AChildsAbsolutePositionGoesThroughItsParent)
{
    EXPECT_TRUE(lua_runs(state,
                         "parent = kq_object.create()\n"
                         "child = kq_object.create()\n"
                         "kq_node.add_child(parent, child)\n"
                         "kq_object.set_position(parent, 10, 0, 0)\n"
                         "kq_object.set_position(child, 1, 2, 3)\n"
                         "local x, y, z = kq_object.get_absolute_position(child)\n"
                         "assert(x == 11 and y == 2 and z == 3, x .. ' ' .. y .. ' ' .. z)\n"
                         "x, y, z = kq_object.get_position(child)\n"
                         "assert(x == 1 and y == 2 and z == 3)"));
}

TEST_F(LuaLibObjectGLTest, TheZAxisGettersPushTheLastThreeOfTheNineAxisValues)
{
    EXPECT_TRUE(lua_runs(state,
                         "o = kq_object.create()\n"
                         "kq_object.set_euler_angles(o, 30, 60, 0)\n"
                         "for _, name in ipairs({'', 'absolute_'}) do\n"
                         "  local v = {kq_object['get_' .. name .. 'orientation_vectors'](o)}\n"
                         "  local z = {kq_object['get_' .. name .. 'orientation_vector_z'](o)}\n"
                         "  assert(#v == 9 and #z == 3, name)\n"
                         "  assert(v[7] == z[1] and v[8] == z[2] and v[9] == z[3], name)\n"
                         "  assert(v[1] ~= 0 or v[2] ~= 0 or v[3] ~= 0, name)\n"
                         "end\n"
                         "local q = {kq_object.get_orientation(o)}\n"
                         "assert(#q == 4 and q[4] ~= 0)"));
}

// A parent without geometry and two child meshes: the _v2 counts add the children's.
TEST_F(LuaLibObjectGLTest, CountsV2SumTheChildrensGeometry)
{
    EXPECT_TRUE(lua_runs(state,
                         "parent = kq_object.create()\n"
                         "quad = kq_mesh.create_quad(1, 1)\n"
                         "plane = kq_mesh.create_plane(1, 1, 2, 3)\n"
                         "kq_node.add_child(parent, quad)\n"
                         "kq_node.add_child(parent, plane)\n"
                         "local nq = kq_object.get_num_vertices(quad)\n"
                         "local np = kq_object.get_num_vertices(plane)\n"
                         "assert(nq == 4 and np > nq, nq .. ' ' .. np)\n"
                         "assert(kq_object.get_num_vertices(parent) == 0)\n"
                         "assert(kq_object.get_num_vertices_v2(parent) == nq + np)\n"
                         "assert(math.type(kq_object.get_num_vertices_v2(parent)) == 'float')\n"
                         "local fq = kq_object.get_num_faces(quad)\n"
                         "local fp = kq_object.get_num_faces(plane)\n"
                         "assert(fq == 2 and fp > fq)\n"
                         "assert(kq_object.get_num_faces(parent) == 0)\n"
                         "assert(kq_object.get_num_faces_v2(parent) == fq + fp)\n"
                         "assert(kq_object.get_num_vertices_v2(quad) == nq)"));
}

TEST_F(LuaLibObjectGLTest, MaterialIndexesPastTheMaterialsGiveId0)
{
    EXPECT_TRUE(lua_runs(state,
                         "o = kq_object.create()\n"
                         "kq_object.add_material(o, 999)\n"
                         "assert(kq_object.get_num_materials(o) == 0)\n"
                         "assert(kq_object.get_material(o, kq_object.get_num_materials(o)) == 0)\n"
                         "assert(kq_object.get_material(o, -1) == 0)"));
}

TEST_F(LuaLibObjectGLTest, BoundingGettersPushTheirPartOfTheVolume)
{
    EXPECT_TRUE(lua_runs(state,
                         "q = kq_mesh.create_quad(2, 2)\n"
                         "kq_object.set_position(q, 5, 0, 0)\n"
                         "kq_object.update_bounding_volume(q)\n"
                         "local sx, sy = kq_object.get_bounding_box_size(q)\n"
                         "assert(sx == 2 and sy == 2, sx .. ' ' .. sy)\n"
                         "assert(select('#', kq_object.get_bounding_box_size(q)) == 3)\n"
                         "local cx = kq_object.get_bounding_sphere_center(q)\n"
                         "local gx = kq_object.get_global_bounding_sphere_center(q)\n"
                         "assert(cx == 0 and gx == 5, cx .. ' ' .. gx)\n"
                         "local r = kq_object.get_bounding_sphere_radius(q)\n"
                         "assert(r > 1 and select('#', kq_object.get_bounding_sphere_radius(q)) == 1)\n"
                         "local x, y, z, radius = kq_object.bounding_volume_get_center_radius(q)\n"
                         "assert(x == 5 and radius == kq_object.get_global_bounding_sphere_radius(q))\n"
                         "assert(select('#', kq_object.get_global_bounding_box_size(q)) == 3)"));
}

// What each getter pushes for an id that names nothing.
TEST_F(LuaLibObjectGLTest, GettersOfAnUnknownIdPushTheirCountOfZeros)
{
    struct Case {
        const char* call;
        int zeros;
    };
    const Case cases[] = {
        {"get_position(999)", 3},
        {"get_absolute_position(999)", 3},
        {"get_orientation(999)", 4},
        {"get_absolute_orientation(999)", 4},
        {"get_orientation_euler_angles(999)", 3},
        {"get_absolute_orientation_euler_angles(999)", 3},
        {"get_orientation_vectors(999)", 9},
        {"get_absolute_orientation_vectors(999)", 9},
        {"get_orientation_vector_z(999)", 3},
        {"get_absolute_orientation_vector_z(999)", 3},
        {"get_plane_equation(999)", 4},
        {"get_distance(999, kq_object.create())", 1},
        {"get_material(999, 0)", 1},
        {"get_num_materials(999)", 1},
        {"get_num_vertices(999)", 1},
        {"get_num_vertices_v2(999)", 1},
        {"get_num_faces(999)", 1},
        {"get_num_faces_v2(999)", 1},
        {"bounding_volume_get_center_radius(999)", 4},
        {"bounding_volume_get_size(999)", 3},
        {"get_bounding_box_size(999)", 3},
        {"get_bounding_sphere_center(999)", 3},
        {"get_bounding_sphere_radius(999)", 1},
        {"get_global_bounding_box_size(999)", 3},
        {"get_global_bounding_sphere_center(999)", 3},
        {"get_global_bounding_sphere_radius(999)", 1},
        {"get_position()", 3},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(lua_runs(state, "zeros(" + std::to_string(c.zeros) + ", kq_object." +
                                        c.call + ")"))
            << c.call;
}

// A null pointer, one of a killed object and one of a scene node without an engine node: each
// `_ptr` row does nothing with it and pushes its defaults.
TEST_F(LuaLibObjectGLTest, PtrRowsRefuseNullStaleAndSceneNodePointers)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));

    ASSERT_TRUE(lua_runs(state,
                         "o = kq_object.create()\n"
                         "live = kq_node.getptr(o)\n"
                         "kq_object.setpos_ptr(live, 1, 2, 3)\n"
                         "local x, y, z = kq_object.get_position_ptr(live)\n"
                         "assert(x == 1 and y == 2 and z == 3)\n"
                         "kq_object.set_position_ptr(live, 4, 5, 6)\n"
                         "kq_object.set_scale_ptr(live, 2, 2, 2)\n"
                         "kq_object.set_euler_angles_ptr(live, 0, 90, 0)\n"
                         "x = kq_object.get_absolute_position_ptr(live)\n"
                         "assert(x == 4)\n"
                         "assert(kq_object.get_num_vertices_ptr(kq_node.getptr(kq_mesh.create_quad(1, 1))) == 4)\n"
                         "scene = kq_node.getptr(script_id)\n"
                         "assert(scene ~= nil)\n"
                         "stale_id = kq_object.create()\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    for (const char* pointer : {"nil", "scene", "stale", "{}", "7"}) {
        SCOPED_TRACE(pointer);
        const std::string p = pointer;
        EXPECT_TRUE(lua_runs(state,
                             "zeros(3, kq_object.get_position_ptr(" + p + "))\n"
                             "zeros(3, kq_object.get_absolute_position_ptr(" + p + "))\n"
                             "zeros(1, kq_object.get_num_vertices_ptr(" + p + "))\n"
                             "zeros(1, kq_object.get_num_faces_ptr(" + p + "))\n"
                             "zeros(0, kq_object.setpos_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_position_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_scale_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_euler_angles_ptr(" + p + ", 7, 7, 7))\n"
                             "local x, y, z = kq_object.get_position(o)\n"
                             "assert(x == 4 and y == 5 and z == 6)"));
    }
}

class LuaLibObjectRenderGLTest : public LuaLibObjectGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibObjectGLTest::SetUp());
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, hosttest::COLOURED_VERTEX_SHADER, hosttest::COLOURED_PIXEL_SHADER, nullptr,
            nullptr, nullptr, nullptr, "vertex colour");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        ASSERT_TRUE(program->bind(renderer));
    }

    void TearDown() override
    {
        if (program)
            program->unbind(renderer);
        LuaLibObjectGLTest::TearDown();
    }

    // The RGBA of every pixel of the view.
    std::vector<unsigned char> read_view() { return hosttest::read_pixels(WIDTH, HEIGHT); }

    size_t pixels_of(const std::vector<unsigned char>& rgba, int r, int g, int b)
    {
        size_t count = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - r) <= 3 && std::abs(rgba[i + 1] - g) <= 3 &&
                std::abs(rgba[i + 2] - b) <= 3)
                ++count;
        return count;
    }

    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

// A 2 x 2 quad fills clip space: the shader passes positions through.
TEST_F(LuaLibObjectRenderGLTest, AQuadRenderedByTheLibraryLightsTheView)
{
    const size_t all = static_cast<size_t>(WIDTH * HEIGHT);
    ASSERT_TRUE(lua_runs(state,
                         "quad = kq_mesh.create_quad(2, 2)\n"
                         "for k = 0, 3 do kq_mesh.set_vertex_color(quad, k, 1, 0.8, 0, 1) end\n"
                         "assert(select('#', kq_object.render(999)) == 0)\n"
                         "kq_object.render()"));
    EXPECT_EQ(pixels_of(read_view(), 0, 0, 0), all) << "an unknown id draws nothing";

    ASSERT_TRUE(lua_runs(state, "kq_object.render(quad)"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixels_of(read_view(), 255, 204, 0), all);
}

}  // namespace
