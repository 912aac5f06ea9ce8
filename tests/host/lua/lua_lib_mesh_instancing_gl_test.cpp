// The mesh library's instancing, material subsets, mega geometries, shared and cleared data,
// voxels and wireframe-quad state in a script state of a headless window, drawn and read back;
// and the pointer rows given null, stale and wrong pointers.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/foundation/renderer.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/scene/material.h"
#include "core/scene/material_mgr.h"
#include "tests/host/lua/lua_mesh_gl_fixture.h"

namespace lua_lib_mesh_instancing_gl_test {

namespace {

using luatest::LuaMeshGLTest;

std::string text(const vyk::vec4& v)
{
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + " " +
           std::to_string(v.w);
}

// ---- Instancing ----

// Four small squares, one in each quarter of the view.
TEST_F(LuaMeshGLTest, FourInstancesDrawFourSpots)
{
    ASSERT_TRUE(lua_runs(state,
                         "sq = kq_mesh.create_quad(0.2, 0.2)\n"
                         "assert(select('#', kq_mesh.instancing_init(sq, 4)) == 0)\n"
                         "local at = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}}\n"
                         "for i, p in ipairs(at) do\n"
                         "  kq_mesh.instancing_set_position(sq, i - 1, p[1], p[2], 0)\n"
                         "end"));
    const int program = hosttest::white_program(luatest::INSTANCED_VERTEX_SHADER);
    const auto spots = [&](const hosttest::PixelSet& lit) {
        int count = 0;
        for (int qy : {VIEW / 4, 3 * VIEW / 4})
            for (int qx : {VIEW / 4, 3 * VIEW / 4})
                count += static_cast<int>(lit.count({qx, qy}));
        return count;
    };
    hosttest::PixelSet lit = draw(program, "kq_object.render(sq)");
    EXPECT_EQ(spots(lit), 4);
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 0u);
    // Each square is a tenth of the view wide: about 5 by 5 pixels.
    EXPECT_GE(lit.size(), 4u * 9u);
    EXPECT_LE(lit.size(), 4u * 49u);

    lit = draw(program,
               "kq_mesh.instancing_set_num_instances_to_render(sq, 2)\n"
               "kq_object.render(sq)");
    EXPECT_EQ(spots(lit), 2);
    EXPECT_EQ(lit.count({VIEW / 4, 3 * VIEW / 4}), 0u) << "the third instance is not drawn";

    // The second position form and the pointer form move instances too.
    lit = draw(program,
               "kq_mesh.instancing_set_num_instances_to_render(sq, 4)\n"
               "kq_mesh.instancing_set_position_v2(sq, 0, 0, 0, 0, 1)\n"
               "kq_mesh.set_instance_position_ptr(kq_node.getptr(sq), 1, 0, 0, 0)\n"
               "kq_object.render(sq)");
    EXPECT_EQ(spots(lit), 2);
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 1u);
}

// What each setter writes into the per-instance vectors, the numbers passed as they are.
TEST_F(LuaMeshGLTest, InstanceSettersWriteTheirVectors)
{
    ASSERT_TRUE(lua_runs(state,
                         "sq = kq_mesh.create_quad(1, 1)\n"
                         "kq_mesh.init_instancing(sq, 8)\n"
                         "p = kq_node.getptr(sq)"));
    vyk::Mesh* m = mesh("sq");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->get_num_instances(), 8u);
    struct Case {
        const char* call;
        vyk::vec4 (vyk::Mesh::*get)(unsigned long);
        unsigned long instance;
        vyk::vec4 expected;
    };
    const Case cases[] = {
        {"instancing_set_position(sq, 1, 1, 2, 3)", &vyk::Mesh::get_instance_position,
         1, {1, 2, 3, 1}},
        {"set_instance_position(sq, 2, 4, 5, 6)", &vyk::Mesh::get_instance_position,
         2, {4, 5, 6, 1}},
        {"instancing_set_position_v2(sq, 3, 1, 2, 3, 7)", &vyk::Mesh::get_instance_position,
         3, {1, 2, 3, 7}},
        {"set_instance_position_ptr(p, 4, 1, 2, 3)", &vyk::Mesh::get_instance_position,
         4, {1, 2, 3, 1}},
        {"instancing_set_orientation(sq, 1, 90, 45, 30)", &vyk::Mesh::get_instance_rotation,
         1, {90, 45, 30, 0}},
        {"set_instance_orientation(sq, 2, 90, 45, 30)", &vyk::Mesh::get_instance_rotation,
         2, {90, 45, 30, 0}},
        {"set_instance_orientation_ptr(p, 3, 90, 45, 30)", &vyk::Mesh::get_instance_rotation,
         3, {90, 45, 30, 1}},
        {"instancing_set_orientation_v2(sq, 4, 1, 2, 3, 4)", &vyk::Mesh::get_instance_rotation,
         4, {1, 2, 3, 4}},
        {"instancing_set_axis_angle(sq, 5, 1, 2, 3, 4)", &vyk::Mesh::get_instance_rotation,
         5, {1, 2, 3, 4}},
        {"set_instance_axis_angle(sq, 6, 0, 1, 0, 45)", &vyk::Mesh::get_instance_rotation,
         6, {0, 1, 0, 45}},
        {"instancing_set_scale(sq, 1, 2, 3, 4)", &vyk::Mesh::get_instance_scale, 1, {2, 3, 4, 1}},
        {"set_instance_scale(sq, 2, 5, 6, 7)", &vyk::Mesh::get_instance_scale, 2, {5, 6, 7, 1}},
        {"instancing_set_color(sq, 1, 0.25, 0.5, 0.75, 1)", &vyk::Mesh::get_instance_color,
         1, {0.25f, 0.5f, 0.75f, 1}},
        {"set_instance_color(sq, 2, 1, 0, 0.5, 0.5)", &vyk::Mesh::get_instance_color,
         2, {1, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string before_7 = text((m->*c.get)(7));
        EXPECT_TRUE(lua_runs(state, std::string("assert(select('#', kq_mesh.") + c.call + ") == 0)"));
        EXPECT_EQ(text((m->*c.get)(c.instance)), text(c.expected));
        EXPECT_EQ(text((m->*c.get)(7)), before_7) << "other instances keep theirs";
    }
}

// No instances, and -1, which asks for the largest count, leave the mesh as it was; so do
// instances at and past the count.
TEST_F(LuaMeshGLTest, InstancingInitWithNoneOrMinusOneChangesNothing)
{
    ASSERT_TRUE(lua_runs(state, "sq = kq_mesh.create_quad(1, 1)\np = kq_node.getptr(sq)"));
    vyk::Mesh* m = mesh("sq");
    ASSERT_NE(m, nullptr);
    const unsigned long arrays = m->get_mesh_data()->get_num_vertex_attrib_arrays();
    for (const char* call : {"instancing_init(sq, 0)", "instancing_init(sq, -1)",
                             "init_instancing(sq, -1)", "init_instancing_ptr(p, -1)",
                             "init_instancing_ptr(p, 0)", "instancing_init(sq, 2^32 + 3)",
                             "instancing_init(999, 4)", "init_instancing_ptr(nil, 4)"}) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(lua_runs(state, std::string("kq_mesh.") + call));
        EXPECT_EQ(m->get_num_instances(), 0u);
        EXPECT_EQ(m->get_mesh_data()->get_num_vertex_attrib_arrays(), arrays);
    }
    ASSERT_TRUE(lua_runs(state, "kq_mesh.init_instancing_ptr(p, 3)"));
    ASSERT_EQ(m->get_num_instances(), 3u);
    const std::string last = text(m->get_instance_position(2));
    EXPECT_TRUE(lua_runs(state,
                         "kq_mesh.instancing_set_position(sq, 3, 9, 9, 9)\n"
                         "kq_mesh.instancing_set_position(sq, -1, 9, 9, 9)\n"
                         "kq_mesh.set_instance_position_ptr(p, 3, 9, 9, 9)\n"
                         "kq_mesh.instancing_set_color(sq, 3, 9, 9, 9, 9)\n"
                         "kq_mesh.instancing_set_num_instances_to_render(sq, 4)\n"
                         "kq_mesh.instancing_init(sq, -1)"));
    EXPECT_EQ(m->get_num_instances(), 3u);
    EXPECT_EQ(text(m->get_instance_position(2)), last);
}

// ---- Subsets ----

// Two squares side by side, faces 0 and 1 the left one's, 2 and 3 the right one's, each
// square's faces with a material of their own.
class LuaMeshSubsets : public LuaMeshGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaMeshGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state,
                             "two = kq_mesh.create_v2()\n"
                             "kq_mesh.alloc_mesh_data(two, 6, 4)\n"
                             "for k = 0, 5 do\n"
                             "  kq_mesh.set_vertex_position(two, k, k // 2 - 1, k % 2 == 1 and 1 or -1, 0, 1)\n"
                             "end\n"
                             "local faces = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}}\n"
                             "for f, v in ipairs(faces) do\n"
                             "  kq_mesh.set_face_vertex_indices(two, f - 1, v[1], v[2], v[3])\n"
                             "end"));
        vyk::Mesh* m = mesh("two");
        ASSERT_NE(m, nullptr);
        for (unsigned long side = 0; side < 2; ++side) {
            auto* material = new vyk::Material;
            vyk::MaterialMgr::get()->add_resource(material);
            ASSERT_TRUE(m->add_material(material, nullptr));
            ASSERT_TRUE(m->set_face_material(material->getid(), 2 * side));
            ASSERT_TRUE(m->set_face_material(material->getid(), 2 * side + 1));
        }
    }
};

TEST_F(LuaMeshSubsets, EachSubsetRowDrawsOnlyItsPart)
{
    ASSERT_TRUE(lua_runs(state,
                         "assert(kq_mesh.subset_get_num(two) == 0)\n"
                         "local n = kq_mesh.subset_init(two)\n"
                         "assert(n == 2 and math.type(n) == 'float')\n"
                         "assert(kq_mesh.init_subsets(two) == 2)\n"
                         "assert(kq_mesh.subset_get_num(two) == 2 and kq_mesh.get_num_subsets(two) == 2)\n"
                         "assert(kq_mesh.subset_init(999) == 0 and kq_mesh.subset_get_num(999) == 0)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    vyk::Mesh* m = mesh("two");
    ASSERT_NE(m, nullptr);
    vyk::Renderer* renderer = window->get_renderer();
    // The draw-only rows draw what is bound: the mesh's buffers around them.
    const auto bind = [&] { m->render_geometry_prepare(renderer); };
    const auto unbind = [&] { m->render_geometry_finish(renderer); };
    for (const char* row : {"subset_render", "render_subset", "subset_render_geometry",
                            "render_subset_geometry", "subset_render_geometry_draw",
                            "render_subset_geometry_draw"}) {
        const bool draw_only = std::string(row).find("_draw") != std::string::npos;
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(row) + (side ? " right" : " left"));
            const std::string call =
                std::string("kq_mesh.") + row + "(two, " + std::to_string(side) + ")";
            const hosttest::PixelSet lit = draw_only ? draw(program, call, bind, unbind)
                                                     : draw(program, call);
            EXPECT_EQ(lit.size(), static_cast<size_t>(VIEW * VIEW / 2));
            EXPECT_EQ(lit.count({side ? 3 * VIEW / 4 : VIEW / 4, VIEW / 2}), 1u);
            EXPECT_EQ(lit.count({side ? VIEW / 4 : 3 * VIEW / 4, VIEW / 2}), 0u);
        }
    }
    EXPECT_TRUE(draw(program,
                     "kq_mesh.subset_render(two, 2)\n"
                     "kq_mesh.render_subset_geometry(two, -1)\n"
                     "kq_mesh.subset_render(999, 0)")
                    .empty());
}

// ---- Mega geometry ----

// Two meshes copied into one store draw there as they drew on their own.
TEST_F(LuaMeshGLTest, MeshesDrawnFromAMegaGeometryMatchTheirPlainRender)
{
    ASSERT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertex_alloc_params_v2(1, 0, 0, 0, 0, 1)\n"
                         "a = kq_mesh.create_quad(1, 1)\n"
                         "b = kq_mesh.create_triangle()\n"
                         "assert(a ~= 0 and b ~= 0)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    const hosttest::PixelSet plain_a = draw(program, "kq_object.render(a)");
    const hosttest::PixelSet plain_b = draw(program, "kq_object.render(b)");
    ASSERT_FALSE(plain_a.empty());
    ASSERT_FALSE(plain_b.empty());
    ASSERT_NE(plain_a, plain_b);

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
        const hosttest::PixelSet lit = draw(program,
                                            "kq_mesh.mega_geometry_bind(g)\n"
                                            "kq_mesh.mega_geometry_draw_mesh(g, " + n + ", 0)\n"
                                            "kq_mesh.mega_geometry_unbind(g)");
        EXPECT_EQ(lit, n == "a" ? plain_a : plain_b);
    }
    ASSERT_TRUE(lua_runs(state, "kq_mesh.mega_geometry_kill(g)\nkq_mesh.mega_geometry_kill(g)"));
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_mesh.mega_geometry_add_mesh(g, a) == 0)\n"
                         "kq_mesh.mega_geometry_bind(g)\n"
                         "kq_mesh.mega_geometry_draw_mesh(g, a, 1)\n"
                         "kq_mesh.mega_geometry_unbind(g)"));
}

// An unknown mesh takes no room: a store with room for one quad still takes it afterwards.
TEST_F(LuaMeshGLTest, AnUnknownMeshLeavesTheMegaGeometryUnchanged)
{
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

// ---- Sharing, clearing, voxels and wireframe quads ----

TEST_F(LuaMeshGLTest, ASharedMeshDrawsTheOthersShape)
{
    ASSERT_TRUE(lua_runs(state,
                         "small = kq_mesh.create_quad(1, 1)\n"
                         "large = kq_mesh.create_quad(2, 2)\n"
                         "other = kq_mesh.create_quad(2, 2)\n"
                         "assert(kq_mesh.share_mesh_data(small, 999) == 0)\n"
                         "assert(kq_mesh.share_mesh_data(999, large) == 0)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(), static_cast<size_t>(VIEW * VIEW / 4));
    ASSERT_TRUE(lua_runs(state,
                         "local shared = kq_mesh.share_mesh_data(small, large)\n"
                         "assert(shared == 1 and math.type(shared) == 'float')"));
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(), static_cast<size_t>(VIEW * VIEW));

    ASSERT_TRUE(lua_runs(state,
                         "tiny = kq_mesh.create_quad(0.5, 0.5)\n"
                         "assert(kq_mesh.share_mesh_data_ptr(nil, kq_node.getptr(other),\n"
                         "                                   kq_node.getptr(tiny)) == 1)\n"
                         "assert(kq_mesh.share_mesh_data_ptr(nil, nil, kq_node.getptr(tiny)) == 0)\n"
                         "assert(kq_mesh.share_mesh_data_ptr(nil, kq_node.getptr(tiny), nil) == 0)"));
    EXPECT_EQ(draw(program, "kq_object.render(other)").size(),
              static_cast<size_t>(VIEW * VIEW / 16));
}

// The CPU flag comes before the GPU flag: freeing the GPU copy alone keeps the vertices, and
// the mesh draws as before from a new copy.
TEST_F(LuaMeshGLTest, ClearingFreesOnlyTheCopiesAskedFor)
{
    ASSERT_TRUE(lua_runs(state,
                         "cpu = kq_mesh.create_quad(1, 1)\n"
                         "gpu = kq_mesh.create_quad(1, 1)"));
    const int program = hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER);
    const hosttest::PixelSet before = draw(program, "kq_object.render(gpu)");
    ASSERT_EQ(before.size(), static_cast<size_t>(VIEW * VIEW / 4));
    EXPECT_EQ(draw(program,
                   "assert(select('#', kq_mesh.clear_cpu_gpu_data(gpu, 0, 1)) == 0)\n"
                   "assert(kq_object.get_num_vertices(gpu) == 4)\n"
                   "kq_object.render(gpu)"),
              before);
    EXPECT_TRUE(lua_runs(state,
                         "kq_mesh.clear_cpu_gpu_data(cpu, 1, 0)\n"
                         "assert(kq_object.get_num_vertices(cpu) == 0)\n"
                         "kq_mesh.clear_cpu_gpu_data(999, 1, 1)\n"
                         "kq_mesh.clear_cpu_gpu_data(gpu, 2, 0)\n"
                         "assert(kq_object.get_num_vertices(gpu) == 0, 'any flag but 0 is on')"));
}

TEST_F(LuaMeshGLTest, WireframeQuadStateAndVoxels)
{
    EXPECT_TRUE(lua_runs(state,
                         "local q = kq_mesh.create_quad(1, 1)\n"
                         "local s = kq_mesh.get_render_wireframe_quad_state(q)\n"
                         "assert(s == 0 and math.type(s) == 'float')\n"
                         "assert(select('#', kq_mesh.set_render_wireframe_quad_state(q, 2)) == 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(q) == 1)\n"
                         "kq_mesh.set_render_wireframe_quad_state(q, 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(q) == 0)\n"
                         "assert(kq_mesh.get_render_wireframe_quad_state(999) == 0)\n"
                         "local box = kq_mesh.create_box(1, 1, 1, 1, 1, 1)\n"
                         "local done = kq_mesh.voxelize(box, 0.25, 0.25, 0.25, 1)\n"
                         "assert(done == 1 and math.type(done) == 'float')\n"
                         "assert(kq_object.get_num_vertices(box) > 24, kq_object.get_num_vertices(box))\n"
                         "assert(kq_mesh.voxelize(999, 0.25, 0.25, 0.25, 1) == 0)"));
}

// ---- Refused arguments ----

// Every pointer row given nothing, a null, a stale mesh's pointer, a scene node without an
// engine node and a table: nothing changes, and rows that answer push zeros.
TEST_F(LuaMeshGLTest, PointerRowsRefuseWhatIsNoLiveMesh)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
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
    vyk::Mesh* m = mesh("q");
    ASSERT_NE(m, nullptr);
    const std::string instance = text(m->get_instance_position(0));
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
    for (const char* pointer : {"nil", "scene", "stale", "{}", "q"}) {
        for (const char* row : rows) {
            std::string call = row;
            call.replace(call.find('P'), 1, pointer);
            SCOPED_TRACE(call);
            EXPECT_TRUE(lua_runs(state, "local v = {kq_mesh." + call +
                                            "}\n"
                                            "for _, x in ipairs(v) do assert(x == 0, x) end\n"
                                            "assert(state_of(q) == before)"));
        }
    }
    EXPECT_EQ(m->get_num_instances(), 2u);
    EXPECT_EQ(text(m->get_instance_position(0)), instance);
}

// Rows given no arguments at all, or numbers where the mesh's vertices and faces end: nothing
// changes, and rows that answer push zeros.
TEST_F(LuaMeshGLTest, RowsWithoutArgumentsOrPastTheCountsChangeNothing)
{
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
                         "for _, v in ipairs({4, 5, -1, 2^32}) do\n"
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
