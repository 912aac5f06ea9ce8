// The object library in a script state of a headless window: transforms, counts through the
// tree, the zeros of unknown ids and refused pointers, drawing a mesh and its rendering modes,
// and the vertex edits that reach an object's child meshes. The drawing aids and the OpenGL 2
// states are tested in both languages in tests/host/script_docs/object_test.cpp.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/object.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/capi/capi_mesh.h"
#include "host/core/core_3d.h"
#include "host/core/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_object_gl_test {

namespace {

using hosttest::pixels_of;

// Asserts that a call pushed exactly n zeros: zeros(n, call(...)).
const char* const ZEROS =
    "function zeros(n, ...)\n"
    "  assert(select('#', ...) == n, 'pushed ' .. select('#', ...) .. ' values')\n"
    "  for i = 1, n do assert(select(i, ...) == 0, 'value ' .. i) end\n"
    "end\n";

// What a mesh holds, read and spoilt through the script API itself, so that the vertex edits
// are checked without the mesh library's own rows: vertex(id, k), normal(id, k), colour(id, k)
// and face(id, f) push the values; set_normal(id, k, x, y, z) writes one normal.
int mesh_id(lua_State* state) { return static_cast<int>(lua_tonumber(state, 1)); }
unsigned long mesh_index(lua_State* state)
{
    return static_cast<unsigned long>(lua_tonumber(state, 2));
}

int push_floats(lua_State* state, std::initializer_list<float> values)
{
    for (float value : values)
        lua_pushnumber(state, value);
    return static_cast<int>(values.size());
}

int script_vertex(lua_State* state)
{
    float x = 0, y = 0, z = 0, w = 0;
    qoz_mesh_get_vertex_position(mesh_id(state), mesh_index(state), &x, &y, &z, &w);
    return push_floats(state, {x, y, z});
}

int script_normal(lua_State* state)
{
    float x = 0, y = 0, z = 0;
    qoz_mesh_get_vertex_normal(mesh_id(state), mesh_index(state), &x, &y, &z);
    return push_floats(state, {x, y, z});
}

int script_colour(lua_State* state)
{
    float r = 0, g = 0, b = 0, a = 0;
    qoz_mesh_get_vertex_color(mesh_id(state), mesh_index(state), &r, &g, &b, &a);
    return push_floats(state, {r, g, b, a});
}

int script_face(lua_State* state)
{
    unsigned int a = 0, b = 0, c = 0;
    qoz_mesh_get_face_indexes(mesh_id(state), mesh_index(state), &a, &b, &c);
    return push_floats(state, {static_cast<float>(a), static_cast<float>(b),
                               static_cast<float>(c)});
}

int script_set_normal(lua_State* state)
{
    qoz_mesh_set_vertex_normal(mesh_id(state), mesh_index(state),
                               static_cast<float>(lua_tonumber(state, 3)),
                               static_cast<float>(lua_tonumber(state, 4)),
                               static_cast<float>(lua_tonumber(state, 5)));
    return 0;
}

// near(a, b): two lists of numbers agree within 1e-4.
const char* const NEAR =
    "function near(a, b)\n"
    "  if #a ~= #b then return false end\n"
    "  for i = 1, #a do if math.abs(a[i] - b[i]) > 1e-4 then return false end end\n"
    "  return true\n"
    "end\n"
    "function show(a) return table.concat(a, ' ') end\n";

class LuaLibObjectGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, ZEROS));
        ASSERT_TRUE(lua_runs(state, NEAR));
        lua_register(state, "vertex", script_vertex);
        lua_register(state, "normal", script_normal);
        lua_register(state, "colour", script_colour);
        lua_register(state, "face", script_face);
        lua_register(state, "set_normal", script_set_normal);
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

// edit_case(edit, read, expect, integer_id, spoil): a parent object with a 2 x 1 quad as its
// child; edit(id) runs the edit, read(child, 1) gives what it changes, expect maps the values
// read first to those wanted after edit(parent). Before that, spoil(child) may set the values
// off, and neither an unknown id nor, where the id is read as an integer, the parent's id plus
// 0.5 may change anything.
const char* const EDIT_CASE =
    "function edit_case(edit, read, expect, integer_id, spoil)\n"
    "  local parent = kq_object.create()\n"
    "  local child = kq_mesh.create_quad(2, 1)\n"
    "  kq_node.add_child(parent, child)\n"
    "  local before = {read(child, 1)}\n"
    "  if spoil then spoil(child) end\n"
    "  local spoilt = {read(child, 1)}\n"
    "  edit(999)\n"
    "  assert(near({read(child, 1)}, spoilt), 'an unknown id changed ' .. show(spoilt))\n"
    "  if integer_id then\n"
    "    edit(parent + 0.5)\n"
    "    assert(near({read(child, 1)}, spoilt), 'a fractional id changed ' .. show(spoilt))\n"
    "  end\n"
    "  edit(parent)\n"
    "  local after, want = {read(child, 1)}, {expect(table.unpack(before))}\n"
    "  assert(near(after, want), show(before) .. ' became ' .. show(after) .. ', not ' ..\n"
    "         show(want))\n"
    "end\n"
    "S = math.sqrt(0.5)\n"
    "function normal_size(id, k)\n"
    "  local x, y, z = normal(id, k)\n"
    "  return math.abs(x), math.abs(y), math.abs(z)\n"
    "end\n"
    "function spoil_normals(id)\n"
    "  for k = 0, 3 do set_normal(id, k, 0.6, 0.8, 0) end\n"
    "end\n";

TEST_F(LuaLibObjectGLTest, VertexEditsThroughAParentReachItsChildMesh)
{
    ASSERT_TRUE(lua_runs(state, EDIT_CASE));
    struct Case {
        const char* edit;    // a call of the library with ID for the id
        const char* read;    // vertex, normal, normal_size, colour or face
        const char* expect;  // of x, y, z, w: the values read before
        bool integer_id;
        const char* spoil;   // of id, or nil
    };
    // A quarter turn about +Z, as a quaternion and as Euler angles, takes (x, y) to (-y, x).
    const Case cases[] = {
        {"translate_vertices_position(ID, 1, 0, 0)", "vertex", "x + 1, y, z", true, "nil"},
        {"scale_vertices_position(ID, 2, 3, 4)", "vertex", "2 * x, 3 * y, 4 * z", true, "nil"},
        {"rotate_vertices_position(ID, 0, 0, S, S)", "vertex", "-y, x, z", true, "nil"},
        {"rotate_vertices(ID, 0, 0, S, S)", "vertex", "-y, x, z", true, "nil"},
        {"rotate_vertices_position_euler_xyz(ID, 0, 0, 90)", "vertex", "-y, x, z", true, "nil"},
        {"rotate_vertices_euler_xyz(ID, 0, 0, 90)", "vertex", "-y, x, z", true, "nil"},
        {"set_vertices_color(ID, 0.25, 0.5, 0.75, 1)", "colour", "0.25, 0.5, 0.75, 1", true,
         "nil"},
        {"flip_vertex_normals(ID)", "normal", "-x, -y, -z", true, "nil"},
        // Each face keeps its middle index and swaps the other two.
        {"flip_faces(ID)", "face", "z, y, x", true, "nil"},
        // Which side the quad's faces make their normal point to is the mesh's own matter.
        {"compute_faces_normal(ID)", "normal_size", "x, y, z", false, "spoil_normals"},
        {"compute_vertices_normal(ID)", "normal_size", "x, y, z", false,
         "function(id) kq_object.compute_faces_normal(id) spoil_normals(id) end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        std::string edit = c.edit;
        edit.replace(edit.find("ID"), 2, "id");
        EXPECT_TRUE(lua_runs(state, std::string("edit_case(function(id) kq_object.") + edit +
                                        " end, " + c.read + ", function(x, y, z, w) return " +
                                        c.expect + " end, " +
                                        (c.integer_id ? "true" : "false") + ", " + c.spoil + ")"));
    }
}

// A box's corners are shared by vertices of several faces, each with its face's axis as
// normal: averaged, the vertices at one place share one normal that leans off every axis.
const char* const SMOOTH_BOX =
    "function smooth_box(row)\n"
    "  local parent = kq_object.create()\n"
    "  local box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
    "  kq_node.add_child(parent, box)\n"
    "  local x, y, z = normal(box, 0)\n"
    "  assert(math.abs(x) + math.abs(y) + math.abs(z) == 1)\n"
    "  kq_object[row](999, 0.01)\n"
    "  assert(near({normal(box, 0)}, {x, y, z}), 'an unknown id changed nothing')\n"
    "  kq_object[row](parent, 0.01)\n"
    "  local n = kq_object.get_num_vertices(box)\n"
    "  for k = 0, n - 1 do\n"
    "    local nk = {normal(box, k)}\n"
    "    for _, c in ipairs(nk) do assert(math.abs(c) > 0.1, show(nk)) end\n"
    "    for j = k + 1, n - 1 do\n"
    "      if near({vertex(box, j)}, {vertex(box, k)}) then\n"
    "        assert(near({normal(box, j)}, nk), k .. ' and ' .. j .. ' differ')\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(LuaLibObjectGLTest, AveragedNormalsOfABoxAgreeAtEachCornerAndLeanOffTheAxes)
{
    ASSERT_TRUE(lua_runs(state, SMOOTH_BOX));
    for (const char* row : {"average_vertices_normal", "smooth_vertices_normal"})
        EXPECT_TRUE(lua_runs(state, std::string("smooth_box('") + row + "')")) << row;
}

// Each mode is set through the parent and checked on its child mesh, from generic attributes
// without fixed matrices. Leaving the generic attributes loads the fixed matrices too.
TEST_F(LuaLibObjectGLTest, RenderingModesReachTheChildMesh)
{
    struct Case {
        const char* call;  // with P for the parent's id, PP for its pointer
        bool generic_attribs, fixed_matrices;
    };
    const Case cases[] = {
        {"use_generic_va(P, 0)", false, true},
        {"use_gl2_vertex_array(P, 1)", false, true},
        {"use_old_gl2_rendering(P, 1)", false, true},
        {"use_gl2_vertex_array_ptr(PP, 1)", false, true},
        {"use_old_gl2_rendering_ptr(PP, 1)", false, true},
        {"use_fixed_mvp_matrices(P, 1)", true, true},
        {"use_fixed_mvp_matrices_ptr(PP, 1)", true, true},
        {"use_opengl21(P, 1)", false, true},
        {"use_old_opengl(P, 1)", false, true},
        // A flag given as true reads as 0.
        {"use_fixed_mvp_matrices(P, true)", true, false},
        {"use_fixed_mvp_matrices_ptr(nil, 1)", true, false},
        {"use_gl2_vertex_array_ptr(stale, 1)", true, false},
        {"use_opengl21(999, 1)", true, false},
    };
    ASSERT_TRUE(lua_runs(state,
                         "stale_id = kq_object.create()\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string call = c.call;
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"PP", "pp"},
                                          std::pair<std::string, std::string>{"P", "parent"}})
            if (call.find(name) != std::string::npos)
                call.replace(call.find(name), name.size(), value);
        ASSERT_TRUE(lua_runs(state,
                             "parent = kq_object.create()\n"
                             "pp = kq_node.getptr(parent)\n"
                             "child = kq_mesh.create_quad(1, 1)\n"
                             "kq_node.add_child(parent, child)\n"
                             "kq_object.use_opengl21(parent, 0)\n"
                             "kq_object." + call));
        lua_getglobal(state, "child");
        vyk::Object* child = window->fetch_VYK_object(static_cast<int>(lua_tonumber(state, -1)));
        lua_pop(state, 1);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_use_generic_vertex_attribs_state(), c.generic_attribs);
        EXPECT_EQ(child->get_use_fixed_mvp_matrices_state(), c.fixed_matrices);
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

    // The view after `code` ran on a black view with the vertex-colour program bound.
    std::vector<unsigned char> view_after(const std::string& code)
    {
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_TRUE(lua_runs(state, code)) << code;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << code;
        return read_view();
    }

    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

// A 1 x 1 quad covers the middle quarter of the view.
const char* const MIDDLE_QUAD =
    "quad = kq_mesh.create_quad(1, 1)\n"
    "for k = 0, 3 do kq_mesh.set_vertex_color(quad, k, 1, 0.8, 0, 1) end\n"
    "r = kq_utils.renderer_getptr()\n"
    "p = kq_node.getptr(quad)\n"
    "stale_id = kq_object.create()\n"
    "stale = kq_node.getptr(stale_id)\n"
    "kq_node.kill(stale_id)\n";

TEST_F(LuaLibObjectRenderGLTest, DrawingRowsWithoutALiveObjectOrRendererDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
    ASSERT_TRUE(lua_runs(state, std::string(MIDDLE_QUAD) + "scene = kq_node.getptr(script_id)"));
    const char* const refused[] = {
        "kq_object.render_ptr(nil, p)",
        "kq_object.render_ptr(r, nil)",
        "kq_object.render_ptr(r, stale)",
        "kq_object.render_ptr(r, scene)",
        "kq_object.render_ptr(p, p)",
        "kq_object.render_ptr(r, 7)",
        "kq_object.render_geometry_ptr(nil, p)",
        "kq_object.render_geometry_ptr(r, stale)",
        "kq_object.upload_to_renderer_ptr(nil, p)\n"
        "kq_object.upload_to_renderer_ptr(r, stale)",
        "kq_object.render_geometry(999)",
        "kq_object.render_geometry()",
        "kq_object.render_geometry_prepare(999)\n"
        "kq_object.render_geometry_draw(999)\n"
        "kq_object.render_geometry_finish(999)",
        "kq_object.display_tripod_ptr(nil, p, 1, 1, 1)\n"
        "kq_object.display_tripod_ptr(r, stale, 1, 1, 1)\n"
        "kq_object.display_grid_ptr(nil, p)\n"
        "kq_object.display_grid_ptr(r, scene)",
    };
    for (const char* code : refused)
        EXPECT_EQ(pixels_of(view_after(code), 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT))
            << code;
}

// The fixed-function lines of the tripod and the grid and the built-in vertex arrays exist on
// the compatibility context only. No program is bound: the drawing aids bring their own
// matrices, and no camera leaves them the identity.
class LuaLibObjectGL2Test : public LuaLibObjectGLTest {
protected:
    int gl_major() const override { return 2; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibObjectGLTest::SetUp());
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        ASSERT_TRUE(lua_runs(state,
                             "o = kq_object.create()\n"
                             "p = kq_node.getptr(o)\n"
                             "r = kq_utils.renderer_getptr()"));
    }

    // The view after `code` ran on a black view.
    std::vector<unsigned char> view_after(const std::string& code)
    {
        return hosttest::view_after(WIDTH, HEIGHT, code,
                                    [this](const std::string& run) { return lua_runs(state, run); });
    }
};

// Every pointer row of the drawing aids and rendering modes, given a pointer that addresses no
// live engine object (or no renderer), draws nothing and changes no object.
TEST_F(LuaLibObjectGL2Test, PointerRowsRefuseWhatIsNoLiveObject)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
    ASSERT_TRUE(lua_runs(state,
                         "scene = kq_node.getptr(script_id)\n"
                         "stale_id = kq_object.create()\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    lua_getglobal(state, "o");
    vyk::Object* object = window->fetch_VYK_object(static_cast<int>(lua_tonumber(state, -1)));
    lua_pop(state, 1);
    ASSERT_NE(object, nullptr);
    for (const char* pointer : {"nil", "scene", "stale", "{}", "7"}) {
        SCOPED_TRACE(pointer);
        std::string code = "local x = ";
        code += pointer;
        code +=
            "\n"
            "kq_object.set_display_tripod_state_ptr(x, 1)\n"
            "kq_object.set_tripod_size_ptr(x, 1, 1, 1)\n"
            "kq_object.set_grid_params_ptr(x, 1, 1, 2, 2, 1, 1)\n"
            "kq_object.set_display_grid_state_ptr(x, 1)\n"
            "kq_object.set_tessellation_state_ptr(x, 1)\n"
            "kq_object.use_fixed_mvp_matrices_ptr(x, 1)\n"
            "kq_object.use_old_gl2_rendering_ptr(x, 1)\n"
            "kq_object.use_gl2_vertex_array_ptr(x, 1)\n"
            "kq_object.display_tripod_ptr(r, x, 1, 1, 1)\n"
            "kq_object.display_grid_ptr(r, x)\n"
            "kq_object.render_ptr(r, x)\n"
            "kq_object.render_geometry_ptr(r, x)\n"
            "kq_object.upload_to_renderer_ptr(r, x)\n"
            "kq_object.display_tripod_ptr(x, p, 1, 1, 1)\n"
            "kq_object.display_grid_ptr(x, p)\n"
            "kq_object.render_ptr(x, p)\n"
            "kq_object.render_geometry_ptr(x, p)\n"
            "kq_object.upload_to_renderer_ptr(x, p)";
        const std::vector<unsigned char> view = view_after(code);
        EXPECT_EQ(pixels_of(view, 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT));
        EXPECT_FALSE(object->get_display_tripod_state());
        EXPECT_FALSE(object->get_display_grid_state());
        EXPECT_FALSE(object->get_use_fixed_mvp_matrices_state());
        EXPECT_TRUE(object->get_use_generic_vertex_attribs_state());
    }
}

// Every row of these libraries called with no arguments at all: ids read 0, texts and pointers
// null, so nothing is made (but by the creators), nothing is drawn and only zeros come back.
TEST_F(LuaLibObjectGL2Test, EveryRowCalledWithoutArgumentsPushesOnlyZeros)
{
    const char* const SWEEP =
        "local made = {create = true}\n"
        "for _, library in ipairs({'object', 'light', 'material', 'skybox'}) do\n"
        "  for name, row in pairs(_G['kq_' .. library]) do\n"
        "    local results = table.pack(row())\n"
        "    local first = 1\n"
        "    if made[name] and library ~= 'skybox' then\n"
        "      assert(results.n == 1 and results[1] ~= 0, library .. '.' .. name)\n"
        "      first = 2\n"
        "    end\n"
        "    for i = first, results.n do\n"
        "      local what = library .. '.' .. name .. ' pushed ' .. tostring(results[i])\n"
        "      assert(results[i] == 0, what)\n"
        "    end\n"
        "  end\n"
        "end\n";
    EXPECT_EQ(pixels_of(view_after(SWEEP), 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT));
}

}  // namespace

}  // namespace lua_lib_object_gl_test
