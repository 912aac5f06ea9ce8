// kq_mesh in both languages on a headless window: instances drawn in the quarters of the view,
// what each instance setter writes, counts that change nothing, each subset row drawing only its
// half, and the shapes whose arguments a row reorders or scales: sphere, box face tiling, ribbon.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_sphere.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_renderer.h"
#include "host/core/kernel.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/host/white_program.h"

namespace mesh_test {

using script_languages::In;
using script_languages::Language;
using script_languages::Outcome;

// Positions taken as clip coordinates as they are.
const char* const CLIP_SPACE_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz, 1.0); }\n";

// Each instance moved by its position.
const char* const INSTANCED_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz + qoz3d_Instance_Position.xyz, 1.0); }\n";

std::string text(const vyk::vec4& v)
{
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + " " +
           std::to_string(v.w);
}

// Meshes drawn on a square of the window; the allocation settings go back to their defaults
// after each test.
class MeshTest : public script_languages::ScriptLanguagesGLTest {
protected:
    static constexpr int VIEW = HEIGHT;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        ASSERT_TRUE(use_libraries("kq_mesh, kq_object"));
    }

    void TearDown() override
    {
        if (core)
            core->reset_mesh_vertex_alloc_params();
        script_languages::ScriptLanguagesGLTest::TearDown();
    }

    // The mesh whose id the global holds, null when none.
    vyk::Mesh* mesh(const char* global)
    {
        return qoz::capi::node_as<vyk::Mesh>(0, whole_number(global), vyk::NODE_TYPE_MESH);
    }

    // Clears the square, runs `code` with the program active and gives the lit pixels.
    hosttest::PixelSet draw(int program, const std::string& code)
    {
        glViewport(0, 0, VIEW, VIEW);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        EXPECT_TRUE(run(code));
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(VIEW, VIEW);
    }

    // The row that limits the instances drawn: Python knows it by a shorter name.
    std::string instances_to_render() const
    {
        return expected({"kq_mesh.instancing_set_num_instances_to_render",
                         "kq_mesh.set_num_instances_to_render"});
    }
};

// Four small squares, one in each quarter of the view; then only the first two; then the
// second position form, the second name and (Lua) the pointer form move instances.
TEST_P(MeshTest, FourInstancesShowAsFourSpots)
{
    ASSERT_TRUE(run("sq = kq_mesh.create_quad(0.2, 0.2)"));
    EXPECT_EQ(outcome("kq_mesh.instancing_init(sq, 4)"), "");
    ASSERT_TRUE(run("kq_mesh.instancing_set_position(sq, 0, -0.5, -0.5, 0)\n"
                    "kq_mesh.instancing_set_position(sq, 1, 0.5, -0.5, 0)\n"
                    "kq_mesh.instancing_set_position(sq, 2, -0.5, 0.5, 0)\n"
                    "kq_mesh.instancing_set_position(sq, 3, 0.5, 0.5, 0)"));
    const int program = hosttest::white_program(INSTANCED_VERTEX_SHADER);
    const auto spots = [](const hosttest::PixelSet& lit) {
        std::vector<int> at;
        for (int qy : {VIEW / 4, 3 * VIEW / 4})
            for (int qx : {VIEW / 4, 3 * VIEW / 4})
                at.push_back(static_cast<int>(lit.count({qx, qy})));
        return at;
    };
    hosttest::PixelSet lit = draw(program, "kq_object.render(sq)");
    EXPECT_EQ(spots(lit), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 0u);
    // Each square is a tenth of the view wide: about 5 by 5 pixels.
    EXPECT_GE(lit.size(), 4u * 9u);
    EXPECT_LE(lit.size(), 4u * 49u);

    lit = draw(program, instances_to_render() + "(sq, 2)\nkq_object.render(sq)");
    EXPECT_EQ(spots(lit), (std::vector<int>{1, 1, 0, 0}));

    const std::string second_mover =
        expected({"kq_mesh.set_instance_position_ptr(kq_node.getptr(sq), 1, 0, 0, 0)",
                  "kq_mesh.set_instance_position(sq, 1, 0, 0, 0)"});
    lit = draw(program, instances_to_render() + "(sq, 4)\n"
                        "kq_mesh.instancing_set_position_v2(sq, 0, 0, 0, 0, 1)\n" +
                            second_mover + "\nkq_object.render(sq)");
    EXPECT_EQ(spots(lit), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 1u);
}

// What each setter writes, under both names, into its instance's vector alone, the numbers
// passed as they are.
TEST_P(MeshTest, InstanceSettersWriteTheirVectors)
{
    ASSERT_TRUE(run("sq = kq_mesh.create_quad(1, 1)\nkq_mesh.init_instancing(sq, 8)"));
    if (lua()) {
        ASSERT_TRUE(run("p = kq_node.getptr(sq)"));
    }
    vyk::Mesh* m = mesh("sq");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->get_num_instances(), 8u);
    const struct {
        In in;
        const char* call;
        vyk::vec4 (vyk::Mesh::*get)(unsigned long);
        unsigned long instance;
        vyk::vec4 expected;
    } cases[] = {
        {In::Both, "instancing_set_position(sq, 1, 1, 2, 3)", &vyk::Mesh::get_instance_position,
         1, {1, 2, 3, 1}},
        {In::Both, "set_instance_position(sq, 2, 4, 5, 6)", &vyk::Mesh::get_instance_position, 2,
         {4, 5, 6, 1}},
        {In::Both, "instancing_set_position_v2(sq, 3, 1, 2, 3, 7)",
         &vyk::Mesh::get_instance_position, 3, {1, 2, 3, 7}},
        {In::LuaOnly, "set_instance_position_ptr(p, 4, 1, 2, 3)",
         &vyk::Mesh::get_instance_position, 4, {1, 2, 3, 1}},
        {In::Both, "instancing_set_orientation(sq, 1, 90, 45, 30)",
         &vyk::Mesh::get_instance_rotation, 1, {90, 45, 30, 0}},
        {In::Both, "set_instance_orientation(sq, 2, 90, 45, 30)",
         &vyk::Mesh::get_instance_rotation, 2, {90, 45, 30, 0}},
        {In::LuaOnly, "set_instance_orientation_ptr(p, 3, 90, 45, 30)",
         &vyk::Mesh::get_instance_rotation, 3, {90, 45, 30, 1}},
        {In::Both, "instancing_set_orientation_v2(sq, 4, 1, 2, 3, 4)",
         &vyk::Mesh::get_instance_rotation, 4, {1, 2, 3, 4}},
        {In::Both, "instancing_set_axis_angle(sq, 5, 1, 2, 3, 4)",
         &vyk::Mesh::get_instance_rotation, 5, {1, 2, 3, 4}},
        {In::LuaOnly, "set_instance_axis_angle(sq, 6, 0, 1, 0, 45)",
         &vyk::Mesh::get_instance_rotation, 6, {0, 1, 0, 45}},
        {In::Both, "instancing_set_scale(sq, 1, 2, 3, 4)", &vyk::Mesh::get_instance_scale, 1,
         {2, 3, 4, 1}},
        {In::Both, "set_instance_scale(sq, 2, 5, 6, 7)", &vyk::Mesh::get_instance_scale, 2,
         {5, 6, 7, 1}},
        {In::Both, "instancing_set_color(sq, 1, 0.25, 0.5, 0.75, 1)",
         &vyk::Mesh::get_instance_color, 1, {0.25f, 0.5f, 0.75f, 1}},
        {In::Both, "set_instance_color(sq, 2, 1, 0, 0.5, 0.5)", &vyk::Mesh::get_instance_color,
         2, {1, 0, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        const std::string before_7 = text((m->*c.get)(7));
        EXPECT_EQ(outcome(std::string("kq_mesh.") + c.call), "");
        EXPECT_EQ(text((m->*c.get)(c.instance)), text(c.expected));
        EXPECT_EQ(text((m->*c.get)(7)), before_7) << "other instances keep theirs";
    }
}

// No instances, and -1, which asks for the largest count, leave the mesh as it was; so do
// instances at and past the count.
TEST_P(MeshTest, InstancingWithNoneOrMinusOneChangesNothing)
{
    ASSERT_TRUE(run("sq = kq_mesh.create_quad(1, 1)"));
    if (lua()) {
        ASSERT_TRUE(run("p = kq_node.getptr(sq)"));
    }
    vyk::Mesh* m = mesh("sq");
    ASSERT_NE(m, nullptr);
    const unsigned long arrays = m->get_mesh_data()->get_num_vertex_attrib_arrays();
    const struct {
        In in;
        const char* call;
    } refused[] = {
        {In::Both, "instancing_init(sq, 0)"},        {In::Both, "instancing_init(sq, -1)"},
        {In::Both, "init_instancing(sq, -1)"},       {In::LuaOnly, "init_instancing_ptr(p, -1)"},
        {In::LuaOnly, "init_instancing_ptr(p, 0)"},  {In::LuaOnly, "instancing_init(sq, 2^32 + 3)"},
        {In::Both, "instancing_init(999, 4)"},       {In::LuaOnly, "init_instancing_ptr(nil, 4)"},
    };
    for (const auto& c : refused) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        EXPECT_EQ(outcome(std::string("kq_mesh.") + c.call), "");
        EXPECT_EQ(m->get_num_instances(), 0u);
        EXPECT_EQ(m->get_mesh_data()->get_num_vertex_attrib_arrays(), arrays);
    }
    ASSERT_TRUE(run(expected({"kq_mesh.init_instancing_ptr(p, 3)", "kq_mesh.instancing_init(sq, 3)"})));
    ASSERT_EQ(m->get_num_instances(), 3u);
    const std::string last = text(m->get_instance_position(2));
    ASSERT_TRUE(run("kq_mesh.instancing_set_position(sq, 3, 9, 9, 9)\n"
                    "kq_mesh.instancing_set_position(sq, -1, 9, 9, 9)\n"
                    "kq_mesh.instancing_set_color(sq, 3, 9, 9, 9, 9)\n" +
                    instances_to_render() + "(sq, 4)\n"
                    "kq_mesh.instancing_init(sq, -1)"));
    if (lua()) {
        ASSERT_TRUE(run("kq_mesh.set_instance_position_ptr(p, 3, 9, 9, 9)"));
    }
    EXPECT_EQ(m->get_num_instances(), 3u);
    EXPECT_EQ(text(m->get_instance_position(2)), last);
}

// Two squares side by side, faces 0 and 1 the left one's, 2 and 3 the right one's, each
// square's faces with a material of their own.
class MeshSubsetsTest : public MeshTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MeshTest::SetUp());
        ASSERT_TRUE(run("two = kq_mesh.create_v2()\n"
                        "kq_mesh.alloc_mesh_data(two, 6, 4)"));
        for (int k = 0; k < 6; ++k) {
            ASSERT_TRUE(run("kq_mesh.set_vertex_position(two, " + std::to_string(k) + ", " +
                            std::to_string(k / 2 - 1) + ", " + (k % 2 ? "1" : "-1") +
                            ", 0, 1)"));
        }
        const char* const faces[] = {"0, 0, 2, 3", "1, 0, 3, 1", "2, 2, 4, 5", "3, 2, 5, 3"};
        for (const char* face : faces)
            ASSERT_TRUE(run(std::string("kq_mesh.set_face_vertex_indices(two, ") + face + ")"));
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

TEST_P(MeshSubsetsTest, ATwoMaterialMeshHasTwoSubsetsEachDrawingItsHalf)
{
    const struct {
        const char* call;
        Outcome outcome;
    } counts[] = {
        {"kq_mesh.subset_get_num(two)", Outcome::whole("0")},
        {"kq_mesh.subset_init(two)", Outcome::whole("2")},
        {"kq_mesh.init_subsets(two)", Outcome::whole("2")},
        {"kq_mesh.subset_get_num(two)", Outcome::whole("2")},
        {"kq_mesh.get_num_subsets(two)", Outcome::whole("2")},
        {"kq_mesh.subset_init(999)", Outcome::whole("0")},
        {"kq_mesh.subset_get_num(999)", Outcome::whole("0")},
    };
    for (const auto& c : counts)
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;

    const int program = hosttest::white_program(CLIP_SPACE_VERTEX_SHADER);
    const struct {
        In in;
        const char* row;
    } rows[] = {
        {In::Both, "subset_render"},
        {In::Both, "render_subset"},
        {In::LuaOnly, "subset_render_geometry"},
        {In::Both, "render_subset_geometry"},
        {In::LuaOnly, "subset_render_geometry_draw"},
        {In::Both, "render_subset_geometry_draw"},
    };
    for (const auto& r : rows) {
        if (!runs_here(r.in))
            continue;
        const bool draw_only = std::string(r.row).find("_draw") != std::string::npos;
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(r.row) + (side ? " right" : " left"));
            std::string call =
                std::string("kq_mesh.") + r.row + "(two, " + std::to_string(side) + ")";
            // The draw-only rows draw what is bound: the mesh's buffers around them.
            if (draw_only) {
                call = "kq_object.render_geometry_prepare(two)\n" + call +
                       "\nkq_object.render_geometry_finish(two)";
            }
            const hosttest::PixelSet lit = draw(program, call);
            EXPECT_EQ(lit.size(), static_cast<size_t>(VIEW * VIEW / 2));
            EXPECT_EQ(lit.count({side ? 3 * VIEW / 4 : VIEW / 4, VIEW / 2}), 1u);
            EXPECT_EQ(lit.count({side ? VIEW / 4 : 3 * VIEW / 4, VIEW / 2}), 0u);
        }
    }
    EXPECT_TRUE(draw(program,
                     "kq_mesh.subset_render(two, 2)\n"
                     "kq_mesh.render_subset_geometry(two, -1)\n"
                     "kq_mesh.subset_render(999999, 0)\n"
                     "kq_mesh.subset_render(999, 0)")
                    .empty());
}

// ---- Shapes ----

// Two meshes hold the same vertices at the same positions.
void expect_same_vertices(vyk::Mesh* a, vyk::Mesh* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint64_t vertices = b->get_num_vertices(nullptr);
    ASSERT_EQ(a->get_num_vertices(nullptr), vertices);
    EXPECT_EQ(a->get_num_faces(nullptr), b->get_num_faces(nullptr));
    for (unsigned long k = 0; k < vertices; ++k)
        ASSERT_EQ(a->get_vertex_position(k), b->get_vertex_position(k)) << "vertex " << k;
}

TEST_P(MeshTest, SphereReadsStacksBeforeSlices)
{
    ASSERT_TRUE(run("sphere = kq_mesh.create_sphere(1, 5, 8)"));
    auto* sphere = qoz::capi::node_as<vyk::MeshSphere>(0, whole_number("sphere"),
                                                       vyk::NODE_TYPE_MESH_SPHERE);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->get_stacks(), 5);
    EXPECT_EQ(sphere->get_slices(), 8);
}

TEST_P(MeshTest, BoxFaceTilingScalesTheOneFaceBelowSix)
{
    ASSERT_TRUE(run("tiled = kq_mesh.create_box(2, 2, 2, 1, 1, 1)"));
    for (const char* call : {"kq_mesh.update_box_face_uv_tiling(tiled, 6, 5, 5)",
                             "kq_mesh.update_box_face_uv_tiling(tiled, -1, 5, 5)",
                             "kq_mesh.update_box_face_uv_tiling(tiled, 2, 3, 1)"})
        EXPECT_EQ(outcome(call), "") << call;
    int plain = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &plain, 2, 2, 2, 1, 1, 1), 1);
    const int tiled = whole_number("tiled");
    for (unsigned long k = 0; k < 36; ++k) {
        float u_tiled = -1;
        float u_plain = -1;
        ASSERT_EQ(qoz_mesh_get_vertex_uv(tiled, k, 0, &u_tiled, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(qoz_mesh_get_vertex_uv(plain, k, 0, &u_plain, nullptr, nullptr, nullptr), 1);
        const float factor = k >= 12 && k < 18 ? 3.0f : 1.0f;
        EXPECT_EQ(u_tiled, u_plain * factor) << "vertex " << k;
    }
}

// Along x from the first point to the second, one thickness wide across x and the cross
// vector, flat along the cross vector itself; the ribbon rows leave a box alone.
TEST_P(MeshTest, RibbonGrowsByItsPointsAcrossTheCrossVector)
{
    ASSERT_TRUE(run("ribbon = kq_mesh.ribbon_create(1)\n"
                    "box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)"));
    EXPECT_GT(whole_number("ribbon"), 0);
    for (const char* call : {"kq_mesh.ribbon_set_cross_vector(ribbon, 0, 0, 1)",
                             "kq_mesh.ribbon_add_point(ribbon, 0, 0, 0, 1)",
                             "kq_mesh.ribbon_add_point(ribbon, 4, 0, 0, 1)",
                             "kq_mesh.ribbon_add_point(box, 9, 9, 9, 1)",
                             "kq_mesh.ribbon_set_cross_vector(box, 1, 0, 0)"})
        EXPECT_EQ(outcome(call), "") << call;
    ASSERT_TRUE(run("kq_mesh.build(ribbon)"));
    vyk::Mesh* built = mesh("ribbon");
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->get_num_vertices(nullptr), 4u);
    float low[3] = {99, 99, 99};
    float high[3] = {-99, -99, -99};
    for (unsigned long k = 0; k < 4; ++k) {
        const vyk::vec4 p = built->get_vertex_position(k);
        const float xyz[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], xyz[axis]);
            high[axis] = std::max(high[axis], xyz[axis]);
        }
    }
    EXPECT_FLOAT_EQ(high[0] - low[0], 4.0f);
    EXPECT_FLOAT_EQ(high[1] - low[1], 1.0f);
    EXPECT_FLOAT_EQ(high[2] - low[2], 0.0f);
    int plain = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &plain, 2, 2, 2, 1, 1, 1), 1);
    expect_same_vertices(mesh("box"),
                         qoz::capi::node_as<vyk::Mesh>(0, plain, vyk::NODE_TYPE_MESH));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MeshTest,
                         ::testing::Values(Language::Lua, Language::Python),
                         script_languages::language_name);
INSTANTIATE_TEST_SUITE_P(BothLanguages, MeshSubsetsTest,
                         ::testing::Values(Language::Lua, Language::Python),
                         script_languages::language_name);

}  // namespace mesh_test
