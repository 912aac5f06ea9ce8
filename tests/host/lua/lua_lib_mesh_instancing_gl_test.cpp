// The mesh library's mega geometries, cleared data and wireframe-quad state in a script state of
// a headless window, drawn and read back; and the pointer rows given null, stale and wrong
// pointers.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/mesh/mesh.h"
#include "tests/host/lua/lua_mesh_gl_fixture.h"

namespace lua_lib_mesh_instancing_gl_test {

namespace {

using luatest::LuaMeshGLTest;

// Changes meshes from Lua and checks them in three ways: by the pixels they draw, by a text of
// their vertices and faces built in the script before and after the calls, and by the engine's own
// mesh object. The refusal tests all rest on that before-and-after text, so only what it contains
// is compared. This helper does the same for an engine vector, giving a text that compares with ==
// to six decimals and prints readably when a check fails.
std::string text(const vyk::vec4& v)
{
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + " " +
           std::to_string(v.w);
}

// ---- Mega geometry ----

// Two meshes copied into one store draw there as they drew on their own.
TEST_F(LuaMeshGLTest, MeshesDrawnFromAMegaGeometryMatchTheirPlainRender)
{
    // The allocation parameters are set ahead of both creations, so both meshes are made with the
    // same ones.
    ASSERT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertex_alloc_params_v2(1, 0, 0, 0, 0, 1)\n"
                         "a = kq_mesh.create_quad(1, 1)\n"
                         "b = kq_mesh.create_triangle()\n"
                         "assert(a ~= 0 and b ~= 0)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    // The reference pictures are taken before anything is copied. One program serves for these and
    // for the later draws, so a difference can only come from where the geometry is read.
    const hosttest::PixelSet plain_a = draw(program, "kq_object.render(a)");
    const hosttest::PixelSet plain_b = draw(program, "kq_object.render(b)");
    ASSERT_FALSE(plain_a.empty());
    ASSERT_FALSE(plain_b.empty());
    // If both meshes lit the same pixels, drawing the wrong one from the store would go unnoticed.
    ASSERT_NE(plain_a, plain_b);

    // The two refused calls, an unknown mesh and an unknown store, fall between the accepted ones,
    // so b is added after a refusal and must still be placed correctly. The upload follows once
    // both meshes are in.
    ASSERT_TRUE(lua_runs(state,
                         "g = kq_mesh.mega_geometry_create(100, 100)\n"
                         "assert(g ~= 0 and math.type(g) == 'float')\n"
                         "local added = kq_mesh.mega_geometry_add_mesh(g, a)\n"
                         "assert(added == 1 and math.type(added) == 'float')\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(g, 999) == 0)\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(999, b) == 0)\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(g, b) == 1)\n"
                         "kq_mesh.mega_geometry_upload(g)"));
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        // A mesh in the store is named by its original id. Since b was added after a, drawing it
        // from the beginning of the store would light the pixels of a and fail the comparison.
        const hosttest::PixelSet lit = draw(program,
                                            "kq_mesh.mega_geometry_bind(g)\n"
                                            "kq_mesh.mega_geometry_draw_mesh(g, " + n + ", 0)\n"
                                            "kq_mesh.mega_geometry_unbind(g)");
        EXPECT_EQ(lit, n == "a" ? plain_a : plain_b);
    }
    // The second kill gets an id that no longer names a store and must pass without a script
    // error.
    ASSERT_TRUE(lua_runs(state, "kq_mesh.mega_geometry_kill(g)\nkq_mesh.mega_geometry_kill(g)"));
    // g still holds the dead id. Adding answers 0, and binding, drawing and unbinding with it must
    // run through without raising an error.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_mesh.mega_geometry_add_mesh(g, a) == 0)\n"
                         "kq_mesh.mega_geometry_bind(g)\n"
                         "kq_mesh.mega_geometry_draw_mesh(g, a, 1)\n"
                         "kq_mesh.mega_geometry_unbind(g)"));
}

// An unknown mesh takes no room: a store with room for one quad still takes it afterwards.
TEST_F(LuaMeshGLTest, AnUnknownMeshLeavesTheMegaGeometryUnchanged)
{
    // The store is sized from the quad's own counts, so it holds exactly one. Had the refused 999
    // used up any room, adding q would fail; once q is in, a second quad of the same size must be
    // refused. Creating with no arguments asks for zero room and gives id 0.
    EXPECT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertex_alloc_params_v2(1, 0, 0, 0, 0, 1)\n"
                         "local q = kq_mesh.create_quad(1, 1)\n"
                         "local g = kq_mesh.mega_geometry_create(kq_object.get_num_vertices(q),\n"
                         "                                       kq_object.get_num_faces(q))\n"
                         "assert(g ~= 0)\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(g, 999) == 0)\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(g, q) == 1)\n"
                         "assert(kq_mesh.mega_geometry_add_mesh(g, kq_mesh.create_quad(1, 1)) == 0,\n"
                         "       'full')\n"
                         "assert(kq_mesh.mega_geometry_create() == 0, 'an empty store')"));
}

// ---- Clearing and wireframe quads ----

// The CPU flag comes before the GPU flag: freeing the GPU copy alone keeps the vertices, and
// the mesh draws as before from a new copy.
TEST_F(LuaMeshGLTest, ClearingFreesOnlyTheCopiesAskedFor)
{
    // Two quads, because clearing the CPU data is final for a mesh here, while the one drawn needs
    // its vertices until its last render.
    ASSERT_TRUE(lua_runs(state,
                         "cpu = kq_mesh.create_quad(1, 1)\n"
                         "gpu = kq_mesh.create_quad(1, 1)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    const hosttest::PixelSet before = draw(program, "kq_object.render(gpu)");
    // Clip space is 2 units wide and high, so a 1 x 1 quad covers half of the view each way: 1/2 *
    // 1/2 is a quarter of the VIEW * VIEW pixels. This also rules out an empty picture as the
    // reference.
    ASSERT_EQ(before.size(), static_cast<size_t>(VIEW * VIEW / 4));
    // The vertex count is checked between the clearing and the render, which shows that the CPU
    // copy is still there for the new GPU copy to be made from.
    EXPECT_EQ(draw(program,
                   "assert(select('#', kq_mesh.clear_cpu_gpu_data(gpu, 0, 1)) == 0)\n"
                   "assert(kq_object.get_num_vertices(gpu) == 4)\n"
                   "kq_object.render(gpu)"),
              before);
    // Clearing the unknown 999 with both flags on must leave gpu alone. Its own CPU data is
    // cleared last, by a flag of 2.
    EXPECT_TRUE(lua_runs(state,
                         "kq_mesh.clear_cpu_gpu_data(cpu, 1, 0)\n"
                         "assert(kq_object.get_num_vertices(cpu) == 0)\n"
                         "kq_mesh.clear_cpu_gpu_data(999, 1, 1)\n"
                         "kq_mesh.clear_cpu_gpu_data(gpu, 2, 0)\n"
                         "assert(kq_object.get_num_vertices(gpu) == 0, 'any flag but 0 is on')"));
}

// The flag reads back as it was set, any value but 0 as 1.
TEST_F(LuaMeshGLTest, WireframeQuadStateReadsBackAsSet)
{
    // A new quad starts at 0, so the state is switched on with 2 and then off again to see both
    // changes. An unknown id also reads as 0, the same answer as a quad whose state is off.
    EXPECT_TRUE(lua_runs(state,
                         "local q = kq_mesh.create_quad(1, 1)\n"
                         "local s = kq_mesh.get_render_wireframe_quad_state(q)\n"
                         "assert(s == 0 and math.type(s) == 'float')\n"
                         "assert(select('#', kq_mesh.set_render_wireframe_quad_state(q, 2)) == 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(q) == 1)\n"
                         "kq_mesh.set_render_wireframe_quad_state(q, 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(q) == 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(999) == 0)"));
}

// ---- Refused arguments ----

// Every pointer row given nothing, a null, a stale mesh's pointer, a scene node without an
// engine node and a table: nothing changes, and rows that answer push zeros.
TEST_F(LuaMeshGLTest, PointerRowsRefuseWhatIsNoLiveMesh)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
    // The stale pointer has to be taken while its mesh is alive, and the mesh killed afterwards.
    // The mesh q gets two instances so that the instancing rows have something they could wrongly
    // change.
    ASSERT_TRUE(lua_runs(state,
                         "q = kq_mesh.create_quad(2, 2)\n"
                         "kq_mesh.init_instancing(q, 2)\n"
                         "function state_of(id)\n"
                         "  local all = {kq_object.get_num_vertices(id), kq_object.get_num_faces(id)}\n"
                         "  for v = 0, 3 do\n"
                         "    all[#all + 1] = table.concat({kq_mesh.get_vertex_position(q, v)}, ' ')\n"
                         "  end\n"
                         "  return table.concat(all, ' / ')\n"
                         "end\n"
                         "before = state_of(q)\n"
                         "scene = kq_node.getptr(script_id)\n"
                         "local stale_id = kq_mesh.create_quad(2, 2)\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    // The script's state text holds no instance data, so the first instance's position is read
    // from the engine mesh before the rows run and compared after them.
    vyk::Mesh* m = mesh("q");
    ASSERT_NE(m, nullptr);
    const std::string instance = text(m->get_instance_position(0));
    // P marks where the pointer under test goes. The sharing call appears twice, so the bad
    // pointer takes each of the two mesh places in turn while the live q fills the other.
    const char* const rows[] = {
        "user_geometry_add_vertex_ptr(P, 1, 1, 1)",
        "user_geometry_set_vertex_position_ptr(P, 0, 9, 9, 9)",
        "user_geometry_set_vertex_color_ptr(P, 0, 1, 1, 1, 1)",
        "user_geometry_set_vertex_normal_ptr(P, 0, 1, 1, 1)",
        "user_geometry_set_vertex_uv0_ptr(P, 0, 1, 1, 1, 1)",
        "user_geometry_add_face_ptr(P, 0, 1, 2)",
        "update_quad_size_ptr(P, 9, 9)",
        "share_mesh_data_ptr(nil, P, kq_node.getptr(q))",
        "share_mesh_data_ptr(nil, kq_node.getptr(q), P)",
        "get_vertex_absolute_position_ptr(P, 0)",
        "get_vertex_position_ptr(P, 0)",
        "build_ptr(P)",
        "init_instancing_ptr(P, 4)",
        "set_instance_position_ptr(P, 0, 9, 9, 9)",
        "set_instance_orientation_ptr(P, 0, 9, 9, 9)",
    };
    // Here "q" is the mesh's id, a plain number, and not the pointer that kq_node.getptr would
    // give, so even the live mesh must be refused in this form.
    for (const char* pointer : {"nil", "scene", "stale", "{}", "q"}) {
        for (const char* row : rows) {
            std::string call = row;
            // Replaces the first capital P, which is the argument since the row names are in lower
            // case: "build_ptr(P)" with "nil" becomes "build_ptr(nil)". A new row needs exactly
            // one P and no other capital P before it.
            call.replace(call.find('P'), 1, pointer);
            SCOPED_TRACE(call);
            // The table gathers whatever the call pushed. A row that pushes nothing leaves it
            // empty and passes the loop, while pushed numbers must be 0. The state is compared
            // after each call, so a failure points at the row and pointer in the trace.
            EXPECT_TRUE(lua_runs(state, "local v = {kq_mesh." + call +
                                            "}\n"
                                            "for _, x in ipairs(v) do assert(x == 0, x) end\n"
                                            "assert(state_of(q) == before)"));
        }
    }
    // An accepted init_instancing_ptr(P, 4) would have raised the count from 2 to 4, and an
    // accepted position row would have moved instance 0 to 9, 9, 9.
    EXPECT_EQ(m->get_num_instances(), 2u);
    EXPECT_EQ(text(m->get_instance_position(0)), instance);
}

// Rows given no arguments at all, or numbers where the mesh's vertices and faces end: nothing
// changes, and rows that answer push zeros.
TEST_F(LuaMeshGLTest, RowsWithoutArgumentsOrPastTheCountsChangeNothing)
{
    // The first loop walks the library table itself, so a row added later is called without
    // arguments as well, unless its name contains "create". The second loop uses the numbers
    // around the end of a quad: 4 is the first past its four vertices, and v - 2 turns that into
    // 2, the first past its two faces. -1 and 2^32 - 1 try both ends of the 32-bit range. Giving
    // face 0 a bad vertex index must leave all three of its indices as they were.
    ASSERT_TRUE(lua_runs(state,
                         "q = kq_mesh.create_quad(2, 2)\n"
                         "function state_of()\n"
                         "  local all = {kq_object.get_num_vertices(q), kq_object.get_num_faces(q)}\n"
                         "  for v = 0, 3 do\n"
                         "    for _, get in ipairs({'get_vertex_position', 'get_vertex_normal',\n"
                         "                          'get_vertex_color', 'get_vertex_tangent'}) do\n"
                         "      all[#all + 1] = table.concat({kq_mesh[get](q, v)}, ' ')\n"
                         "    end\n"
                         "  end\n"
                         "  for f = 0, 1 do\n"
                         "    all[#all + 1] = table.concat({kq_mesh.get_face_vertex_indices(q, f)}, ' ')\n"
                         "  end\n"
                         "  return table.concat(all, ' / ')\n"
                         "end\n"
                         "before = state_of()\n"
                         "for name, row in pairs(kq_mesh) do\n"
                         "  -- Creators make what their defaults make.\n"
                         "  if not name:find('create') then\n"
                         "    for _, x in ipairs({row()}) do assert(x == 0, name) end\n"
                         "  end\n"
                         "end\n"
                         "assert(state_of() == before)\n"
                         "for _, v in ipairs({4, 5, -1, 2^32 - 1}) do\n"
                         "  kq_mesh.set_vertex_position(q, v, 9, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_normal(q, v, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_color(q, v, 9, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_tangent(q, v, 9, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_uv(q, v, 9, 9, 9, 9, 0)\n"
                         "  kq_mesh.set_vertex_position_w(q, v, 9)\n"
                         "  kq_mesh.set_vertex_attrib_element(q, 0, v, 9, 9, 9, 9)\n"
                         "  kq_mesh.set_face_vertex_indices(q, v - 2, 0, 1, 2)\n"
                         // A vertex index is 32 bits wide: 2^32 names vertex 0, which face
                         // 0 already starts with.
                         "  kq_mesh.set_face_vertex_indices(q, 0, v, 3, 2)\n"
                         "  kq_mesh.user_geometry_set_vertex_position(q, v, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_particle(q, v, 9, 9, 9, 9)\n"
                         "  kq_mesh.set_vertex_particle_w(q, v, 9)\n"
                         "  kq_mesh.instancing_set_position(q, v, 9, 9, 9)\n"
                         "end\n"
                         "assert(state_of() == before)"));
}

}  // namespace

}  // namespace lua_lib_mesh_instancing_gl_test
