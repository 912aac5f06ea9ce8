// kq_mesh in both languages on a headless window: instances drawn in the quarters of the view,
// what each instance setter writes, counts that change nothing, each subset row drawing only its
// half, the shapes whose arguments a row reorders or scales (sphere, box face tiling, ribbon),
// shared data drawn and what the rows give for a mesh that is not there.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_sphere.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/core/kernel.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/host/white_program.h"

namespace mesh_test {

using script_languages::Case;
using script_languages::In;
using script_languages::NOTHING;
using script_languages::ONE;
using script_languages::Outcome;
using script_languages::ZERO;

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

    std::string libraries() const override { return "kq_mesh, kq_object"; }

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
        return hosttest::lit_by_draw(VIEW, program, [&] { EXPECT_TRUE(run(code)); });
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
        {In::LuaOnly, "init_instancing_ptr(p, 0)"},  {In::Both, "instancing_init(999, 4)"},
        {In::LuaOnly, "init_instancing_ptr(nil, 4)"},
    };
    for (const auto& c : refused) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        EXPECT_EQ(outcome(std::string("kq_mesh.") + c.call), "");
        EXPECT_EQ(m->get_num_instances(), 0u);
        EXPECT_EQ(m->get_mesh_data()->get_num_vertex_attrib_arrays(), arrays);
    }
    // A count past 32 bits would wrap into a small one: the call raises and sets up nothing.
    EXPECT_TRUE(refuses_number(
        expected({"kq_mesh.instancing_init(sq, 2^32 + 3)", "kq_mesh.instancing_init(sq, 2**32 + 3)"})));
    EXPECT_EQ(m->get_num_instances(), 0u);
    EXPECT_EQ(m->get_mesh_data()->get_num_vertex_attrib_arrays(), arrays);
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
    expect_outcomes({
        {In::Both, "kq_mesh.subset_get_num(two)", Outcome::whole("0")},
        {In::Both, "kq_mesh.subset_init(two)", Outcome::whole("2")},
        {In::Both, "kq_mesh.init_subsets(two)", Outcome::whole("2")},
        {In::Both, "kq_mesh.subset_get_num(two)", Outcome::whole("2")},
        {In::Both, "kq_mesh.get_num_subsets(two)", Outcome::whole("2")},
        {In::Both, "kq_mesh.subset_init(999)", Outcome::whole("0")},
        {In::Both, "kq_mesh.subset_get_num(999)", Outcome::whole("0")},
    });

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

// ---- Creators ----

// The positions of a mesh's vertices.
std::vector<vyk::vec4> positions(vyk::Mesh* m)
{
    std::vector<vyk::vec4> all;
    if (m) {
        for (unsigned long k = 0; k < m->get_num_vertices(nullptr); ++k)
            all.push_back(m->get_vertex_position(k));
    }
    return all;
}

vyk::Mesh* mesh_of(int id)
{
    return qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH);
}

// A 4 x 4 texture of the window, its id in the global `height_map`, for the terrain creators.
class MeshCreatorsTest : public MeshTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MeshTest::SetUp());
        height_map = new vyk::Texture;
        ASSERT_TRUE(height_map->create_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8, true));
        ASSERT_TRUE(window->add_VYK_node(height_map));
        ASSERT_TRUE(run("height_map = " + std::to_string(height_map->getid())));
    }

    void TearDown() override
    {
        if (window && height_map)
            window->remove_VYK_node(height_map);
        if (height_map)
            height_map->release(nullptr, nullptr);
        MeshTest::TearDown();
    }

    // Runs `code` between two triangles made through the script API; false when a mesh was
    // left between them.
    bool makes_no_mesh(const std::function<void()>& code)
    {
        int before = 0;
        EXPECT_EQ(QOZ_C_Mesh_Create_Triangle(0, &before), 1);
        code();
        int after = 0;
        EXPECT_EQ(QOZ_C_Mesh_Create_Triangle(0, &after), 1);
        for (int id = before + 1; id < after; ++id) {
            if (mesh_of(id))
                return false;
        }
        return true;
    }

    vyk::Texture* height_map = nullptr;
};

// Each creator builds the mesh its script-API creator builds from the values in the order the
// script gives them, and gives its id (a float in Lua, an int in Python). Lua reads names and
// programs only from texts: a number is none, which keeps the default knot or grows the default
// tree; Python's parser refuses it.
TEST_P(MeshCreatorsTest, CreatorsBuildWhatTheirScriptApiCreatorsBuild)
{
    const int map = height_map->getid();
    const struct {
        const char* call;
        std::function<int(int*)> create;
        bool parametric;
        const char* python_refusal;
    } cases[] = {
        {"kq_mesh.create_box(2, 4, 6, 1, 2, 3)",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 2, 4, 6, 1, 2, 3); }, false, nullptr},
        {"kq_mesh.create_cylinder(2, 4, 3, 5)",
         [](int* id) { return QOZ_C_Mesh_Create_Cylinder(0, id, 2, 4, 3, 5); }, false, nullptr},
        // The thickness is passed on as the float it is.
        {"kq_mesh.create_disc(2.0, 0.5, 16)",
         [](int* id) { return QOZ_C_Mesh_Create_Disc(0, id, 2.0f, 0.5f, 16); }, false, nullptr},
        {"kq_mesh.create_ellipse(4, 2, 6, 3, 180)",
         [](int* id) { return QOZ_C_Mesh_Create_Ellipse(0, id, 4, 2, 6, 3, 180); }, false,
         nullptr},
        {"kq_mesh.create_gear(1, 4, 0.7, 20, 1)",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 4, 0.7f, 20, 1); }, false, nullptr},
        {"kq_mesh.create_icosphere(4, 1)",
         [](int* id) { return qoz_mesh_create_icosphere(0, id, 4, 1); }, false, nullptr},
        {"kq_mesh.create_klein_bottle(8, 6)",
         [](int* id) { return qoz_mesh_create_klein_bottle(0, id, 8, 6); }, true, nullptr},
        {"kq_mesh.create_lsystem(5, 3, 'shape tube call a rule a tz 1 shape connect call a')",
         [](int* id) {
             return qoz_mesh_create_lsystem(0, id, 5, 3,
                                            "shape tube call a rule a tz 1 shape connect call a");
         },
         true, nullptr},
        {"kq_mesh.create_lsystem(4, 60, 5)",
         [](int* id) { return qoz_mesh_create_lsystem(0, id, 4, 60, nullptr); }, true,
         "TypeError: argument 3 must be str, not int"},
        {"kq_mesh.create_parametric_sphere(8, 6)",
         [](int* id) { return qoz_mesh_create_parametric_sphere(0, id, 8, 6); }, true, nullptr},
        // Unrotated: the three angles are 0.
        {"kq_mesh.create_plane(4, 2, 3, 5)",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 4, 2, 3, 5, 0, 0, 0); }, false,
         nullptr},
        {"kq_mesh.create_plane_v3(4, 2, 3, 5, 90, 30, 10)",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 4, 2, 3, 5, 90, 30, 10); }, false,
         nullptr},
        {"kq_mesh.create_platonic_solid('cube')",
         [](int* id) { return qoz_mesh_create_platonic_solid(0, id, "cube"); }, true, nullptr},
        {"kq_mesh.create_platonic_solid(12)",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 4, 4); }, true,
         "TypeError: argument 1 must be str, not int"},
        {"kq_mesh.create_pqtorus(32, 8, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5)",
         [](int* id) {
             return QOZ_C_Mesh_Create_PQTorus(0, id, 32, 8, 1.6f, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
         },
         false, nullptr},
        {"kq_mesh.create_quad(3, 7)",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 3, 7); }, false, nullptr},
        {"kq_mesh.create_rock(3, 2)", [](int* id) { return qoz_mesh_create_rock(0, id, 3, 2); },
         true, nullptr},
        // Stacks come before slices in the script.
        {"kq_mesh.create_sphere(1, 5, 8)",
         [](int* id) { return QOZ_C_Mesh_Create_Sphere(0, id, 1, 8, 5); }, false, nullptr},
        {"kq_mesh.create_subdivided_sphere(2)",
         [](int* id) { return qoz_mesh_create_subdivided_sphere(0, id, 2); }, true, nullptr},
        {"kq_mesh.create_terrain(height_map, 3, 1, 10, 0)",
         [map](int* id) { return qoz_mesh_create_terrain(0, id, map, 3, 1, 10, 0); }, false,
         nullptr},
        {"kq_mesh.create_torus(5, 2, 12)",
         [](int* id) { return QOZ_C_Mesh_Create_Torus(0, id, 5, 2, 12); }, false, nullptr},
        {"kq_mesh.create_trefoil_knot(8, 6)",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 8, 6); }, true, nullptr},
        {"kq_mesh.create_triangle()",
         [](int* id) { return QOZ_C_Mesh_Create_Triangle(0, id); }, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        if (!lua() && c.python_refusal) {
            EXPECT_EQ(outcome(c.call), c.python_refusal);
            continue;
        }
        ASSERT_TRUE(run(std::string("made = ") + c.call));
        EXPECT_GT(whole_number("made"), 0);
        EXPECT_EQ(outcome(expected({"math.type(made)", "type(made).__name__"})),
                  expected({"float", "int"}));
        int created = 0;
        ASSERT_EQ(c.create(&created), 1);
        ASSERT_NE(mesh_of(created), nullptr);
        ASSERT_GT(mesh_of(created)->get_num_vertices(nullptr), 0u);
        expect_same_vertices(mesh("made"), mesh_of(created));
        if (c.parametric) {
            EXPECT_EQ(mesh("made")->get_type(), vyk::NODE_TYPE_MESH_PAR_SHAPE);
        }
    }
}

TEST_P(MeshCreatorsTest, CreatorsMakeMeshesOfTheirGeneratorsCounts)
{
    const struct {
        const char* call;
        const char* vertices;
    } cases[] = {
        {"kq_mesh.create_box(2, 2, 2, 2, 2, 2)", "144"},
        {"kq_mesh.create_cylinder(5, 10, 20, 20)", "441"},
        {"kq_mesh.create_disc(10, 5, 20)", "120"},
        {"kq_mesh.create_ellipse(4, 4, 10, 2, 360)", "23"},
        {"kq_mesh.create_gear(1, 4, 0.7, 20, 1)", "800"},
        {"kq_mesh.create_icosphere(4, 1)", "240"},
        {"kq_mesh.create_pqtorus(256, 16, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5)", "4370"},
        {"kq_mesh.create_sphere(4, 20, 20)", "441"},
        {"kq_mesh.create_terrain(height_map, 2, 1, 10, 0)", "9"},
        {"kq_mesh.create_torus(5, 2, 20)", "441"},
        {"kq_mesh.create_triangle()", "3"},
        {"kq_mesh.ribbon_create(2)", "0"},
        {"kq_mesh.create_platonic_solid('cube')", "36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(run(std::string("made = ") + c.call));
        EXPECT_GT(whole_number("made"), 0);
        EXPECT_EQ(outcome("kq_object.get_num_vertices(made)"),
                  expected(Outcome::whole(c.vertices)));
    }
}

// A creation that fails gives 0 and leaves no mesh behind; so does one whose arguments Python's
// parser refuses. Lua reads what is not a number as 0 and ignores what follows the arguments.
// What the mesh library's page says a shader reads from each generated mesh: normals at every
// vertex but a few of the gear's and the knotted torus's, texture coordinates on all but three,
// and vertex colours white, black or, for the triangle, red, green and blue.
TEST_P(MeshCreatorsTest, GeneratedMeshesCarryTheCoordinatesAndColoursTheirPageNames)
{
    const vyk::vec4 white(1, 1, 1, 1), black(0, 0, 0, 1), red(1, 0, 0, 1);
    const struct {
        const char* call;
        bool texture_coordinates;
        vyk::vec4 first_colour;
        bool every_normal = true;
    } cases[] = {
        {"kq_mesh.create_box(2, 2, 2, 1, 1, 1)", true, white},
        {"kq_mesh.create_cylinder(1, 2, 4, 8)", true, white},
        {"kq_mesh.create_disc(1, 0.5, 8)", true, white},
        {"kq_mesh.create_ellipse(1, 0.5, 8, 2, 360)", true, white},
        {"kq_mesh.create_gear(0.2, 1, 0.2, 8, 0.3)", true, white, false},
        {"kq_mesh.create_icosphere(1, 1)", true, black},
        {"kq_mesh.create_klein_bottle(8, 8)", true, black},
        {"kq_mesh.create_lsystem(4, 3, '')", false, black},
        {"kq_mesh.create_parametric_sphere(8, 8)", true, black},
        {"kq_mesh.create_plane(1, 1, 2, 2)", true, white},
        {"kq_mesh.create_pqtorus(64, 8, 0.8, 0.12, 12, 6, 0.5, 4, 64, 2, 5)", true, black, false},
        {"kq_mesh.create_quad(2, 2)", true, white},
        {"kq_mesh.create_rock(1, 2)", false, black},
        {"kq_mesh.create_sphere(1, 6, 8)", true, white},
        {"kq_mesh.create_subdivided_sphere(1)", false, black},
        {"kq_mesh.create_torus(1, 0.3, 8)", true, white},
        {"kq_mesh.create_trefoil_knot(8, 8)", true, black},
        {"kq_mesh.create_triangle()", true, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(run(std::string("made = ") + c.call));
        vyk::Mesh* made = mesh("made");
        ASSERT_NE(made, nullptr);
        const unsigned long count = made->get_num_vertices(nullptr);
        ASSERT_GT(count, 0u);
        unsigned long with_uv = 0, with_normal = 0;
        for (unsigned long k = 0; k < count; ++k) {
            const vyk::vec4 uv = made->get_vertex_uv(k, 0);
            const vyk::vec4 n = made->get_vertex_normal(k);
            with_uv += (uv.x != 0 || uv.y != 0) ? 1 : 0;
            with_normal += (n.x * n.x + n.y * n.y + n.z * n.z > 0.5f) ? 1 : 0;
        }
        // A corner at (0, 0) is a coordinate all the same: most vertices are away from it.
        if (c.texture_coordinates)
            EXPECT_GT(with_uv, count / 2);
        else
            EXPECT_EQ(with_uv, 0u);
        if (c.every_normal)
            EXPECT_EQ(with_normal, count);
        else
            EXPECT_GT(with_normal, count * 8 / 10);
        const vyk::vec4 colour = made->get_vertex_color(0);
        EXPECT_EQ(std::vector<float>({colour.x, colour.y, colour.z, colour.w}),
                  std::vector<float>({c.first_colour.x, c.first_colour.y, c.first_colour.z,
                                      c.first_colour.w}));
    }
}

TEST_P(MeshCreatorsTest, FailedCreationsGiveZeroAndMakeNothing)
{
    ASSERT_TRUE(run("quad = kq_mesh.create_quad(1, 1)"));
    const Case cases[] = {
        {In::Both, "kq_mesh.create_terrain(0, 2, 1, 10, 0)", ZERO},
        {In::Both, "kq_mesh.create_terrain(quad, 2, 1, 10, 0)", ZERO},
        {In::Both, "kq_mesh.create_platonic_solid('octahedron')", ZERO},
        {In::Both, "kq_mesh.create_torus(5, 2, 0)", ZERO},
        {In::Both, "kq_mesh.create_box(1, 1, 1, 100000, 100000, 100000)", ZERO},
        {In::PythonOnly, "kq_mesh.create_triangle(1)",
         "TypeError: function takes exactly 0 arguments (1 given)"},
        {In::PythonOnly, "kq_mesh.create_v2(1)",
         "TypeError: function takes exactly 0 arguments (1 given)"},
        {In::PythonOnly, "kq_mesh.create_platonic_solid(b'cube')",
         "TypeError: argument 1 must be str, not bytes"},
        {In::PythonOnly, "kq_mesh.create_quad(1)",
         "TypeError: function takes exactly 2 arguments (1 given)"},
        {In::PythonOnly, "kq_mesh.create_box(1, 1, 1, 1, 1, 'x')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {In::PythonOnly, "kq_mesh.create_sphere(1, 2**40, 8)",
         "OverflowError: signed integer is greater than maximum"},
        {In::PythonOnly, "kq_mesh.create()",
         "TypeError: function takes exactly 3 arguments (0 given)"},
    };
    for (const Case& c : cases) {
        if (!runs_here(c.in))
            continue;
        const std::string call = expected(c.call);
        SCOPED_TRACE(call);
        EXPECT_TRUE(makes_no_mesh([&] { EXPECT_EQ(outcome(call), expected(c.outcome)); }));
    }
    // A float for an int is truncated: 4.9 slices build the 4-slice cylinder.
    ASSERT_TRUE(run("made = kq_mesh.create_cylinder(2, 4, 3.7, 4.9)"));
    int created = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Cylinder(0, &created, 2, 4, 3, 4), 1);
    expect_same_vertices(mesh("made"), mesh_of(created));
}

// Segment counts too large to build: each plane creator gives 0 and logs the vertices past a
// mesh's limit before any build, the kept one after its warning.
TEST_P(MeshCreatorsTest, PlanesTooLargeToBuildGiveZero)
{
    LogCapture log;
    const Outcome calls[] = {
        {"kq_mesh.create_plane_v2(1, 1, 0x7fffffff, 0x7fffffff)",
         "kq_mesh.create_plane_v2(1, 1, 0x7fffffff, 0x7fffffff, 1, 4, 0)"},
        {"kq_mesh.create_plane(1, 1, 0x7fffffff, 0x7fffffff)"},
        {"kq_mesh.create_plane_v3(1, 1, 0x7fffffff, 0x7fffffff, 0, 0, 0)"},
    };
    for (const Outcome& call : calls)
        EXPECT_EQ(outcome(expected(call)), expected(ZERO)) << expected(call);
    EXPECT_EQ(log.count_containing("kq_mesh.create_plane_v2() is DEPRECATED"), 1u);
    EXPECT_EQ(log.count_containing("QOZ_C_Mesh_Create_Plane: 4611686018427387904 vertices, "
                                   "more than the 67108863 a mesh holds"),
              3u);
    EXPECT_EQ(log.count_containing("build failed"), 0u);
}

// Without angles a plane is the third form's at zero angles; Lua ignores angles given to the
// plain form, Python's parser refuses them.
TEST_P(MeshCreatorsTest, OnlyCreatePlaneV3TurnsThePlane)
{
    ASSERT_TRUE(run("plain = kq_mesh.create_plane(4, 2, 3, 5)\n"
                    "zero = kq_mesh.create_plane_v3(4, 2, 3, 5, 0, 0, 0)\n"
                    "turned = kq_mesh.create_plane_v3(4, 2, 3, 5, 90, 0, 0)"));
    expect_same_vertices(mesh("plain"), mesh("zero"));
    vyk::Mesh* plain = mesh("plain");
    vyk::Mesh* turned = mesh("turned");
    ASSERT_NE(turned, nullptr);
    ASSERT_EQ(turned->get_num_vertices(nullptr), plain->get_num_vertices(nullptr));
    EXPECT_FALSE(turned->get_vertex_position(0) == plain->get_vertex_position(0))
        << "the angles turn it";
    const std::string with_angles = "kq_mesh.create_plane(4, 2, 3, 5, 90, 0, 0)";
    if (lua()) {
        ASSERT_TRUE(run("angled = " + with_angles));
        expect_same_vertices(mesh("angled"), plain);
    } else {
        EXPECT_EQ(outcome(with_angles), "TypeError: function takes exactly 4 arguments (7 given)");
    }
}

// Each kept creator warns at every call, also when its arguments are refused, then builds what
// its successor builds from the arguments the successor takes. Python reads three allocation
// settings after them and ignores them; Lua ignores whatever follows, or their absence.
TEST_P(MeshCreatorsTest, DeprecatedCreatorsWarnAtEveryCallAndBuildAsTheirSuccessor)
{
    const struct {
        In in;
        const char* successor;
        const char* arguments;
        Outcome named_successor;  // what the warning names
    } cases[] = {
        {In::Both, "create_plane", "4, 2, 3, 5", "create_plane"},
        {In::Both, "create_sphere", "1.0, 10, 10", "create_sphere"},
        {In::Both, "create_sphere", "1, 5, 8", "create_sphere"},
        {In::Both, "create_torus", "5, 2, 12", "create_torus"},
        {In::Both, "create_disc", "2.0, 0.5, 16", "create_disc"},
        {In::Both, "create_disc", "10, 5, 7", "create_disc"},
        {In::Both, "create_pqtorus", "32, 8, 1.6, 0.2, 12, 6, 0.5, 4, 64, 2, 5",
         {"create_pqtorus", "create_torus"}},
        {In::Both, "create_terrain", "height_map, 3, 1, 10, 0", "create_terrain"},
        {In::Both, "create_cylinder", "2, 4, 3, 5", "create_cylinder"},
        {In::Both, "create_ellipse", "4, 2, 6, 3, 180", "create_ellipse"},
        {In::LuaOnly, "create_box", "2, 4, 6, 1, 2, 3", "create_box"},
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(std::string(c.successor) + "(" + c.arguments + ")");
        const std::string old_name = std::string(c.successor) + "_v2";
        const std::string warning = "kq_mesh." + old_name +
                                    "() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "
                                    "kq_mesh." + expected(c.named_successor) + "().";
        const std::string old_call = "kq_mesh." + old_name + "(" + c.arguments;
        LogCapture log;
        ASSERT_TRUE(run("a = " + old_call + ", 1, 4, 0)\n" +
                        "b = " + old_call + ", 0, 16, 3)\n" +
                        "plain = kq_mesh." + c.successor + "(" + c.arguments + ")"));
        EXPECT_GT(whole_number("a"), 0);
        EXPECT_NE(whole_number("a"), whole_number("b"));
        expect_same_vertices(mesh("a"), mesh("plain"));
        expect_same_vertices(mesh("b"), mesh("plain"));
        EXPECT_EQ(log.count_containing(warning), 2u);

        if (lua()) {
            ASSERT_TRUE(run("c = " + old_call + ")"));
            expect_same_vertices(mesh("c"), mesh("plain"));
        } else {
            // Parsed, though ignored: a bad setting fails the call after the warning.
            EXPECT_EQ(outcome(old_call + ", 1, 'x', 0)"),
                      "TypeError: 'str' object cannot be interpreted as an integer");
            EXPECT_EQ(outcome(old_call + ")").rfind("TypeError: function takes exactly", 0), 0u);
        }
        const size_t warned = lua() ? 3 : 4;
        EXPECT_EQ(log.count_containing(warning), warned);
        EXPECT_EQ(log.count_containing("DEPRECATED"), warned) << "its own warning only";
    }
}

// Python's parser refuses these after the warning, and nothing is made; Lua reads what is
// missing as 0 and builds from that, with the warning all the same.
TEST_P(MeshCreatorsTest, CreatePlaneV2WarnsAlsoWhenItsArgumentsAreRefused)
{
    const Case refused[] = {
        {In::PythonOnly, "kq_mesh.create_plane_v2('wide', 2, 3, 5, 1, 4, 0)",
         "TypeError: must be real number, not str"},
        {In::PythonOnly, "kq_mesh.create_plane_v2()",
         "TypeError: function takes exactly 7 arguments (0 given)"},
    };
    LogCapture log;
    size_t calls = 0;
    for (const Case& c : refused) {
        if (!runs_here(c.in))
            continue;
        const std::string call = expected(c.call);
        SCOPED_TRACE(call);
        EXPECT_TRUE(makes_no_mesh([&] { EXPECT_EQ(outcome(call), expected(c.outcome)); }));
        ++calls;
    }
    if (lua()) {
        EXPECT_GT(whole_number("kq_mesh.create_plane_v2()"), 0);
        ++calls;
    }
    EXPECT_EQ(log.count_containing("kq_mesh.create_plane_v2() is DEPRECATED - use "
                                   "kq_mesh.set_vertex_alloc_params() + kq_mesh.create_plane()."),
              calls);
}

// An empty mesh takes vertices and faces from alloc_mesh_data.
TEST_P(MeshCreatorsTest, EmptyMeshesTakeTheirDataFromAllocMeshData)
{
    const struct {
        In in;
        const char* call;
    } creators[] = {
        {In::LuaOnly, "kq_mesh.create()"},
        {In::Both, "kq_mesh.create_v2()"},
        {In::Both, "kq_mesh.create(1, 16, 0)"},
    };
    for (const auto& c : creators) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(run(std::string("m = ") + c.call));
        vyk::Mesh* m = mesh("m");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(outcome("kq_mesh.alloc_mesh_data(m, 6, 2)"), expected(ONE));
        EXPECT_EQ(m->get_num_vertices(nullptr), 6u);
        EXPECT_EQ(m->get_num_faces(nullptr), 2u);
        EXPECT_EQ(outcome("kq_mesh.alloc_mesh_data(m, 6, 4)"), expected(ONE));
        EXPECT_EQ(m->get_num_faces(nullptr), 4u);
        if (!lua()) {
            EXPECT_EQ(outcome("kq_mesh.alloc_mesh_data(m, 6, 'x')"),
                      "TypeError: 'str' object cannot be interpreted as an integer");
            EXPECT_EQ(m->get_num_vertices(nullptr), 6u);
        }
    }
    EXPECT_EQ(outcome("kq_mesh.alloc_mesh_data(999, 6, 2)"), expected(ZERO));
}

// Each resize reaches its own kind of mesh, under both names, and leaves the others alone.
// Python's resize_plane gives back the id it was given, whether or not it names a plane.
TEST_P(MeshCreatorsTest, ResizesReachTheirShapesAndLeaveOtherKindsAlone)
{
    ASSERT_TRUE(run("plane = kq_mesh.create_plane(4, 2, 3, 5)\n"
                    "quad = kq_mesh.create_quad(4, 2)\n"
                    "box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
                    "sphere = kq_mesh.create_sphere(1, 5, 8)"));
    const std::vector<vyk::vec4> sphere = positions(mesh("sphere"));
    expect_outcomes({
        {In::Both, "kq_mesh.resize_plane(7, 2, 3)", {"", "7"}},
        {In::Both, "kq_mesh.update_plane_size(7, 2.0, 3.0)", {"", "7"}},
        {In::Both, {"kq_mesh.resize_plane(plane, 8, 6)", "kq_mesh.resize_plane(plane, 8, 6) == plane"},
         {"", "True"}},
        {In::Both, "kq_mesh.resize_quad(quad, 8, 6)", ""},
        {In::Both, "kq_mesh.resize_box(box, 4, 6, 8)", ""},
        {In::Both, "kq_mesh.update_quad_size(999999, 1, 1)", ""},
        {In::Both, "kq_mesh.update_box_size(999999, 1, 1, 1)", ""},
        {In::PythonOnly, "kq_mesh.resize_plane(7, 2)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        // Another kind of mesh is left alone.
        {In::Both, "kq_mesh.resize_box(sphere, 9, 9, 9)", ""},
        {In::Both, "kq_mesh.resize_quad(sphere, 9, 9)", ""},
        {In::Both, {"kq_mesh.resize_plane(sphere, 9, 9)", "kq_mesh.resize_plane(sphere, 9, 9) == sphere"},
         {"", "True"}},
        {In::Both, "kq_mesh.resize_quad(plane, 4, 6)", ""},
        {In::Both, "kq_mesh.resize_box(quad, 4, 6, 8)", ""},
        {In::Both, "kq_mesh.build(quad)", ""},
    });
    EXPECT_EQ(positions(mesh("sphere")), sphere);

    const struct {
        In in;
        std::string resize;
        const char* global;
        std::function<int(int*)> create;
    } resizes[] = {
        {In::Both, "", "plane",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 8, 6, 3, 5, 0, 0, 0); }},
        {In::Both, "", "quad", [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 8, 6); }},
        {In::Both, "", "box", [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 4, 6, 8, 1, 1, 1); }},
        // And back through the second names.
        {In::Both, "kq_mesh.update_plane_size(plane, 4, 2)", "plane",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 4, 2, 3, 5, 0, 0, 0); }},
        {In::Both, "kq_mesh.update_quad_size(quad, 4, 2)", "quad",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 4, 2); }},
        {In::Both, "kq_mesh.update_box_size(box, 1, 2, 3)", "box",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 1, 2, 3, 1, 1, 1); }},
        {In::LuaOnly, "kq_mesh.update_quad_size_ptr(kq_node.getptr(quad), 4, 6)", "quad",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 4, 6); }},
        {In::Both, "kq_mesh.update_quad_size(quad, 4, 6)", "quad",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 4, 6); }},
        {In::Both, "kq_mesh.resize_plane(quad, 8, 8)", "quad",
         [](int* id) { return QOZ_C_Mesh_Create_Quad(0, id, 4, 6); }},
    };
    for (const auto& r : resizes) {
        if (!runs_here(r.in))
            continue;
        SCOPED_TRACE(r.resize + " " + r.global);
        ASSERT_TRUE(run(r.resize));
        int created = 0;
        ASSERT_EQ(r.create(&created), 1);
        expect_same_vertices(mesh(r.global), mesh_of(created));
    }
}

// A face takes only indexes of the mesh's vertices and exists only below the face count; the
// whole mesh takes one colour; Lua's set_vertex_position_w writes the stored w alone; a vertex
// stands in the world where the object moves it.
TEST_P(MeshTest, FacesWholeMeshColoursAndWorldPositions)
{
    ASSERT_TRUE(run("q = kq_mesh.create_quad(2, 2)"));
    const Outcome face = Outcome::wholes("3, 2, 1");
    expect_outcomes({
        {In::Both, "kq_mesh.set_face_vertex_indices(q, 1, 3, 2, 1)", NOTHING},
        {In::Both, "kq_mesh.get_face_vertex_indices(q, 1)", face},
        {In::Both, "kq_mesh.set_face_vertex_indices(q, 1, 0, 1, 4)", NOTHING},
        {In::Both, "kq_mesh.set_face_vertex_indices(q, 0, 0, 1, 4)", NOTHING},
        {In::Both, "kq_mesh.set_face_vertex_indices(q, 2, 0, 1, 2)", NOTHING},
        {In::Both, "kq_mesh.get_face_vertex_indices(q, 1)", face},
        {In::Both, "kq_mesh.set_vertices_color(q, 0.5, 0.25, 1, 1)", NOTHING},
    });
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(outcome("kq_mesh.get_vertex_color(q, " + std::to_string(v) + ")"),
                  "0.5, 0.25, 1.0, 1.0")
            << v;
    if (lua()) {
        const std::vector<double> before = numbers("kq_mesh.get_vertex_position(q, 3)");
        EXPECT_EQ(outcome("kq_mesh.set_vertex_position_w(q, 3, 7)"), "");
        EXPECT_EQ(numbers("kq_mesh.get_vertex_position(q, 3)"), before);
        EXPECT_EQ(mesh("q")->get_mesh_data()->get_position_4f(3).w, 7.0f) << "the stored w";
    }
    ASSERT_TRUE(run("kq_object.set_position(q, 10, 0, 0)"));
    const std::vector<double> local = numbers("kq_mesh.get_vertex_position(q, 0)");
    ASSERT_EQ(local.size(), 4u);
    const std::vector<double> world = {local[0] + 10, local[1], local[2]};
    EXPECT_EQ(numbers("kq_mesh.get_vertex_absolute_position(q, 0)"), world);
    if (lua()) {
        EXPECT_EQ(numbers("kq_mesh.get_vertex_absolute_position_ptr(kq_node.getptr(q), 0)"),
                  world);
    }
}

// A name and a location for a vertex array: with separate arrays, array 0 holds the
// positions. Lua takes a name only from a text (a number changes the location alone); Python's
// parser refuses a number. An array or a mesh that is not there changes nothing.
TEST_P(MeshTest, AttribNameAndLocationReachTheArray)
{
    ASSERT_TRUE(run("kq_mesh.set_vertex_alloc_params(1, 0, 1, 0, 0)\n"
                    "q = kq_mesh.create_quad(1, 1)"));
    vyk::Mesh* quad = mesh("q");
    ASSERT_NE(quad, nullptr);
    vyk::VertexAttribArray* attrib = quad->get_mesh_data()->get_vertex_attrib_array(0);
    ASSERT_NE(attrib, nullptr);
    const std::string first_name = attrib->get_name();
    const int first_location = attrib->get_location();
    EXPECT_EQ(outcome("kq_mesh.assign_vertex_attrib_name_and_location(q, 0, 3, 7)"),
              expected({"", "TypeError: argument 3 must be str, not int"}));
    EXPECT_EQ(attrib->get_name(), first_name);
    EXPECT_EQ(attrib->get_location(), lua() ? 7 : first_location);
    for (const auto& [name, location] : {std::pair<const char*, int>{"3", 8}, {"where", 5}}) {
        EXPECT_EQ(outcome(std::string("kq_mesh.assign_vertex_attrib_name_and_location(q, 0, '") +
                          name + "', " + std::to_string(location) + ")"),
                  "");
        EXPECT_STREQ(attrib->get_name(), name);
        EXPECT_EQ(attrib->get_location(), location);
    }
    expect_outcomes({
        {In::Both, "kq_mesh.assign_vertex_attrib_name_and_location(q, 9, 'x', 1)", NOTHING},
        {In::Both, "kq_mesh.assign_vertex_attrib_name_and_location(999, 0, 'x', 1)", NOTHING},
    });
    EXPECT_STREQ(attrib->get_name(), "where");
    EXPECT_EQ(attrib->get_location(), 5);
}

// ---- Allocation parameters ----

// The settings as "std, user attributes, separate, alignment, particles, 32-bit faces".
std::string settings(const vyk::MeshDataVertexAttribsAllocParams& p)
{
    return std::to_string(p.use_std_attribs) + ", " + std::to_string(p.num_user_attribs) + ", " +
           std::to_string(p.use_separate_arrays) + ", " + std::to_string(p.vertex_alignment) +
           ", " + std::to_string(p.use_vertex_particles) + ", " + std::to_string(p.force_face_u32);
}

// Each row's settings reach the core and the next mesh made, argument by argument: the second
// form's sixth (32-bit faces, any value but 0 on) sits between the third and the fourth, the
// plain form clears it, the separate-arrays row changes that flag alone. A mesh keeps the
// settings it was made with. Lua reads missing arguments and nil as 0; Python's parser refuses
// them and nothing changes.
TEST_P(MeshTest, AllocParamsReachTheCoreAndTheNextMeshInScriptOrder)
{
    const struct {
        Outcome call;
        Outcome gives;
        Outcome settings;
    } rows[] = {
        {"kq_mesh.set_vertex_alloc_params_v2(1, 3, 1, 16, 1, 1)", "", "1, 3, 1, 16, 1, 1"},
        {"kq_mesh.set_vertex_alloc_params(0, 2, 0, 4, 0)", "", "0, 2, 0, 4, 0, 0"},
        {"kq_mesh.set_vertex_alloc_params_separate_vertex_arrays(1)", "", "0, 2, 1, 4, 0, 0"},
        {"kq_mesh.set_vertex_alloc_params_v2(0, 2, 1, 16, 0, 1)", "", "0, 2, 1, 16, 0, 1"},
        {"kq_mesh.set_vertex_alloc_params(1, 3, 0, 32, 1)", "", "1, 3, 0, 32, 1, 0"},
        {"kq_mesh.set_vertex_alloc_params_separate_vertex_arrays(1)", "", "1, 3, 1, 32, 1, 0"},
        {"kq_mesh.set_vertex_alloc_params_v2(1, 0, 0, 0, 0, 2)", "", "1, 0, 0, 0, 0, 1"},
        {"kq_mesh.set_vertex_alloc_params(1, 7, 0, 4)",
         {"", "TypeError: function takes exactly 5 arguments (4 given)"},
         {"1, 7, 0, 4, 0, 0", "1, 0, 0, 0, 0, 1"}},
        {"kq_mesh.set_vertex_alloc_params_v2(1, 7, 0, 4, 0, 1)", "", "1, 7, 0, 4, 0, 1"},
        {{"kq_mesh.set_vertex_alloc_params_v2(1, 5, 0, 4, 0, nil)",
          "kq_mesh.set_vertex_alloc_params_v2(1, 5, 0, 4, 0, None)"},
         {"", "TypeError: 'NoneType' object cannot be interpreted as an integer"},
         {"1, 5, 0, 4, 0, 0", "1, 7, 0, 4, 0, 1"}},
    };
    ASSERT_TRUE(run("first = kq_mesh.create_quad(1, 1)"));
    const std::string first = settings(mesh("first")->get_vertex_alloc_params());
    for (const auto& r : rows) {
        const std::string call = expected(r.call);
        SCOPED_TRACE(call);
        EXPECT_EQ(outcome(call), expected(r.gives));
        EXPECT_EQ(settings(core->get_mesh_vertex_alloc_params()), expected(r.settings));
        ASSERT_TRUE(run("made = kq_mesh.create_quad(1, 1)"));
        ASSERT_NE(mesh("made"), nullptr);
        EXPECT_EQ(settings(mesh("made")->get_vertex_alloc_params()), expected(r.settings));
    }
    EXPECT_EQ(settings(mesh("first")->get_vertex_alloc_params()), first);
}

// ---- Vertices and faces ----

// Each setter, then its getter on vertex 2 (face 1) of a quad with one user attribute; vertex 1
// (face 0) keeps its values. Positions read back with w 1, whatever w was stored.
TEST_P(MeshTest, EachAttributeRoundTrips)
{
    const struct {
        In in;
        const char* set;
        const char* get;  // with # for the vertex or face
        Outcome expected;
        int written;
        int kept;
    } cases[] = {
        {In::Both, "set_vertex_position(q, 2, 0.5, -1, 2, 0.25)", "get_vertex_position(q, #)",
         "0.5, -1.0, 2.0, 1.0", 2, 1},
        {In::Both, "set_vertex_normal(q, 2, 0, 1, 0)", "get_vertex_normal(q, #)",
         "0.0, 1.0, 0.0", 2, 1},
        {In::Both, "set_vertex_tangent(q, 2, 1, 0, 0, -1)", "get_vertex_tangent(q, #)",
         "1.0, 0.0, 0.0, -1.0", 2, 1},
        {In::Both, "set_vertex_color(q, 2, 0.25, 0.5, 0.75, 1)", "get_vertex_color(q, #)",
         "0.25, 0.5, 0.75, 1.0", 2, 1},
        // Lua takes set 0 when the set is left out; Python's parser wants it (see the next
        // test).
        {In::LuaOnly, "set_vertex_uv(q, 2, 0.25, 0.5, 0.75, 1)", "get_vertex_uv(q, #)",
         "0.25, 0.5, 0.75, 1.0", 2, 1},
        // The set comes last, after the four coordinates.
        {In::Both, "set_vertex_uv(q, 2, 0.5, 0.25, 0.75, 1, 0)", "get_vertex_uv(q, #, 0)",
         "0.5, 0.25, 0.75, 1.0", 2, 1},
        {In::Both, "set_vertex_uv(q, 2, 0.125, 0.375, 0, 1, 1)", "get_vertex_uv(q, #, 1)",
         "0.125, 0.375, 0.0, 1.0", 2, 1},
        {In::Both, "set_vertex_attrib_element(q, 0, 2, 1.5, 2.5, 3.5, 4.5)",
         "get_vertex_attrib_element(q, 0, #)", "1.5, 2.5, 3.5, 4.5", 2, 1},
        {In::Both, "set_face_vertex_indices(q, 1, 3, 2, 1)", "get_face_vertex_indices(q, #)",
         Outcome::wholes("3, 2, 1"), 1, 0},
        {In::LuaOnly, "set_vertex_position(q, 2, 3, 4, 5, 6)",
         "get_vertex_position_ptr(kq_node.getptr(q), #)", "3.0, 4.0, 5.0, 1.0", 2, 1},
    };
    const auto get = [](const char* getter, int index) {
        std::string call = std::string("kq_mesh.") + getter;
        call.replace(call.find('#'), 1, std::to_string(index));
        return call;
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(run("kq_mesh.set_vertex_alloc_params(1, 1, 0, 0, 0)\n"
                        "q = kq_mesh.create_quad(1, 1)"));
        const std::string kept = outcome(get(c.get, c.kept));
        EXPECT_EQ(outcome(std::string("kq_mesh.") + c.set), "");
        EXPECT_EQ(outcome(get(c.get, c.written)), expected(c.expected));
        EXPECT_EQ(outcome(get(c.get, c.kept)), kept);
    }
}

// The seventh argument names the set: 1 writes set 1 and leaves set 0 as it was, only 0 (or,
// in Lua, none) writes set 0, any other set nothing; a getter of another set reads set 0.
TEST_P(MeshTest, SetVertexUvTakesItsSetFromTheSeventhArgument)
{
    ASSERT_TRUE(run("m = kq_mesh.create_quad(1, 1)"));
    const auto uv = [this](int set) {
        return outcome("kq_mesh.get_vertex_uv(m, 3, " + std::to_string(set) + ")");
    };
    const std::string start = uv(0);
    EXPECT_EQ(uv(1), "0.0, 0.0, 0.0, 1.0") << "a set 1 never written";
    ASSERT_TRUE(run("kq_mesh.set_vertex_uv(m, 3, 0.5, 0.25, 0, 1, 1)\n"
                    "kq_mesh.set_vertex_uv(m, 3, 9, 9, 9, 9, 2)"));
    EXPECT_EQ(uv(0), start);
    EXPECT_EQ(uv(1), "0.5, 0.25, 0.0, 1.0");
    EXPECT_EQ(uv(2), start);
    float u = -1;
    float v = -1;
    ASSERT_EQ(qoz_mesh_get_vertex_uv(whole_number("m"), 3, 0, &u, &v, nullptr, nullptr), 1);
    EXPECT_NE(u, 0.5f);

    ASSERT_TRUE(run("kq_mesh.set_vertex_uv(m, 3, 0.5, 0.25, 0, 1, 0)"));
    EXPECT_EQ(uv(0), "0.5, 0.25, 0.0, 1.0");
    expect_outcomes({
        {In::Both, "kq_mesh.set_vertex_uv(m, 3, 0.75, 0.125, 0, 1)",
         {"", "TypeError: function takes exactly 7 arguments (6 given)"}},
        {In::Both, "kq_mesh.get_vertex_uv(m, 3, 0)",
         {"0.75, 0.125, 0.0, 1.0", "0.5, 0.25, 0.0, 1.0"}},
        {In::Both, "kq_mesh.get_vertex_uv(m, 3, 1)", "0.5, 0.25, 0.0, 1.0"},
    });
}

// A mesh that is none, and vertices and faces at and past a quad's counts: each getter gives
// the zeros of its values, and the quad keeps its vertices.
TEST_P(MeshTest, GettersOfAnUnknownMeshOrVertexGiveZeros)
{
    ASSERT_TRUE(run("q = kq_mesh.create_quad(1, 1)"));
    const std::string before = outcome("kq_mesh.get_vertex_position(q, 0)");
    const Outcome four_zeros = "0.0, 0.0, 0.0, 0.0";
    const Outcome three_zeros = "0.0, 0.0, 0.0";
    const struct {
        const char* getter;  // with %m for the mesh and %v for the vertex or face
        Outcome zeros;
    } getters[] = {
        {"get_vertex_position(%m, %v)", four_zeros},
        {"get_vertex_normal(%m, %v)", three_zeros},
        {"get_vertex_tangent(%m, %v)", four_zeros},
        {"get_vertex_color(%m, %v)", four_zeros},
        {"get_vertex_uv(%m, %v, 0)", four_zeros},
        {"get_vertex_attrib_element(%m, 0, %v)", four_zeros},
        {"get_vertex_absolute_position(%m, %v)", three_zeros},
        {"get_face_vertex_indices(%m, %v)", Outcome::wholes("0, 0, 0")},
    };
    // Lua reads nil, and no arguments, as none.
    const struct {
        In in;
        const char* mesh;
        const char* vertex;
    } targets[] = {
        {In::Both, "999", "1"},   {In::Both, "999999", "0"}, {In::Both, "q", "4"},
        {In::Both, "q", "-1"},    {In::LuaOnly, "nil", "nil"},
    };
    for (const auto& g : getters) {
        for (const auto& t : targets) {
            if (!runs_here(t.in))
                continue;
            std::string call = std::string("kq_mesh.") + g.getter;
            call.replace(call.find("%m"), 2, t.mesh);
            call.replace(call.find("%v"), 2, t.vertex);
            EXPECT_EQ(outcome(call), expected(g.zeros)) << call;
        }
    }
    expect_outcomes({
        {In::Both, "kq_mesh.get_face_vertex_indices(q, 2)", Outcome::wholes("0, 0, 0")},
        {In::LuaOnly, "kq_mesh.get_vertex_position_ptr(nil, 0)", four_zeros},
        {In::LuaOnly, "kq_mesh.get_vertex_absolute_position_ptr(nil, 0)", three_zeros},
    });
    EXPECT_EQ(outcome("kq_mesh.get_vertex_position(q, 0)"), before);
}

// A mesh that is none, and vertices past a quad's: the rows that answer give 0, the setters
// nothing, and the quad keeps its vertices.
TEST_P(MeshTest, RowsGivenAnUnknownMeshOrVertexGiveZerosAndWriteNothing)
{
    ASSERT_TRUE(run("q = kq_mesh.create_quad(1, 1)"));
    const auto vertices = [this] {
        std::string all;
        for (int v = 0; v < 4; ++v)
            all += outcome("kq_mesh.get_vertex_position(q, " + std::to_string(v) + ")") + " / ";
        return all;
    };
    const std::string before = vertices();
    const std::vector<Case> rows = {
        {In::Both, "user_geometry_add_vertex(999999, 1, 2, 3)", ZERO},
        {In::Both, "alloc_mesh_data(999999, 4, 2)", ZERO},
        {In::Both, "share_mesh_data(999999, q)", ZERO},
        {In::Both, "share_mesh_data(q, 999999)", ZERO},
        {In::Both, "voxelize(999999, 0.25, 0.25, 0.25, 1)", ZERO},
        {In::Both, "subset_init(999999)", ZERO},
        {In::Both, "subset_get_num(999999)", ZERO},
        {In::Both, "set_vertex_position(999999, 0, 1, 2, 3, 4)", NOTHING},
        {In::Both, "set_vertex_position(q, 4, 9, 9, 9, 9)", NOTHING},
        {In::Both, "set_vertex_position(q, -1, 9, 9, 9, 9)", NOTHING},
        {In::Both, "set_vertex_uv(999999, 0, 1, 2, 3, 4, 0)", NOTHING},
        {In::Both, "set_face_vertex_indices(q, 0, 0, 1, 4)", NOTHING},
        {In::Both, "copy_vertex_data(999999, q, 1)", NOTHING},
        {In::Both, "copy_face_data(q, 999999, 1)", NOTHING},
        {In::Both, "do_linear_tweening(999999, q, q, 0.5)", NOTHING},
        {In::Both, "build(999999)", NOTHING},
        {In::Both, "instancing_init(999999, 4)", NOTHING},
        {In::Both, "instancing_set_position(999999, 0, 1, 2, 3)", NOTHING},
        {In::Both, "subset_render(999999, 0)", NOTHING},
        {In::Both, "user_geometry_add_face(999999, 0, 1, 2)", NOTHING},
        {In::Both, "assign_vertex_attrib_name_and_location(999999, 0, 'x', 1)", NOTHING},
        // Face 0 keeps its indexes, whole numbers (ints in Python).
        {In::Both, "get_face_vertex_indices(q, 0)", Outcome::wholes("0, 3, 2")},
    };
    for (const Case& row : rows) {
        const std::string call = "kq_mesh." + expected(row.call);
        if (runs_here(row.in)) {
            EXPECT_EQ(outcome(call), expected(row.outcome)) << call;
        }
    }
    EXPECT_EQ(vertices(), before);
}

// A mesh that shares another's data draws the other's shape; Lua's pointer form shares too and
// refuses a null. Voxels add vertices to a box.
TEST_P(MeshTest, ASharedMeshDrawsTheOthersShapeAndVoxelsAddVertices)
{
    ASSERT_TRUE(run("small = kq_mesh.create_quad(1, 1)\n"
                    "large = kq_mesh.create_quad(2, 2)"));
    const int program = hosttest::white_program(CLIP_SPACE_VERTEX_SHADER);
    const size_t view = VIEW * VIEW;
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(), view / 4);
    expect_outcomes({
        {In::Both, "kq_mesh.share_mesh_data(small, 999)", ZERO},
        {In::Both, "kq_mesh.share_mesh_data(999, large)", ZERO},
        {In::Both, "kq_mesh.share_mesh_data(small, large)", ONE},
    });
    EXPECT_EQ(draw(program, "kq_object.render(small)").size(), view);
    if (lua()) {
        ASSERT_TRUE(run("other = kq_mesh.create_quad(2, 2)\n"
                        "tiny = kq_mesh.create_quad(0.5, 0.5)"));
        expect_outcomes({
            {In::LuaOnly,
             "kq_mesh.share_mesh_data_ptr(nil, kq_node.getptr(other), kq_node.getptr(tiny))", ONE},
            {In::LuaOnly, "kq_mesh.share_mesh_data_ptr(nil, nil, kq_node.getptr(tiny))", ZERO},
            {In::LuaOnly, "kq_mesh.share_mesh_data_ptr(nil, kq_node.getptr(tiny), nil)", ZERO},
        });
        EXPECT_EQ(draw(program, "kq_object.render(other)").size(), view / 16);
    }

    ASSERT_TRUE(run("box = kq_mesh.create_box(1, 1, 1, 1, 1, 1)"));
    const int corners = whole_number("kq_object.get_num_vertices(box)");
    expect_outcomes({
        {In::Both, "kq_mesh.voxelize(box, 0.25, 0.25, 0.25, 1)", ONE},
        {In::Both, "kq_mesh.voxelize(999, 0.25, 0.25, 0.25, 1)", ZERO},
    });
    EXPECT_GT(whole_number("kq_object.get_num_vertices(box)"), corners);
}

// Exactly 1 reallocates the destination. Any other value copies in place: into a larger
// destination, which keeps its vertex count and its arrays, or not at all into a smaller one.
// A float is cut to its whole part; a number past 32 bits is refused.
TEST_P(MeshTest, CopiesReallocateOnlyFor1)
{
    const struct {
        In in;
        const char* flag;
        bool lua_reallocates;
        bool python_reallocates;
    } cases[] = {
        {In::Both, "1", true, true},         {In::Both, "2", false, false},
        {In::Both, "0", false, false},       {In::Both, "-1", false, false},
        {In::Both, "1.9", true, true},       {In::LuaOnly, "nil", false, false},
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.flag);
        ASSERT_TRUE(run("src = kq_mesh.create_plane(1, 1, 2, 2)\n"
                        "kq_mesh.set_vertex_position(src, 0, 7, 8, 9, 1)\n"
                        "large = kq_mesh.create_plane(4, 4, 3, 3)\n"
                        "small = kq_mesh.create_quad(1, 1)"));
        vyk::Mesh* large = mesh("large");
        vyk::Mesh* small = mesh("small");
        ASSERT_NE(large, nullptr);
        ASSERT_NE(small, nullptr);
        ASSERT_EQ(mesh("src")->get_num_vertices(nullptr), 9u);
        ASSERT_EQ(large->get_num_vertices(nullptr), 16u);
        const float* arrays = large->get_mesh_data()->get_position_ptr();
        const std::string flag = c.flag;
        EXPECT_EQ(outcome("kq_mesh.copy_vertex_data(src, large, " + flag + ")"), "");
        EXPECT_EQ(outcome("kq_mesh.copy_vertex_data(src, small, " + flag + ")"), "");
        EXPECT_EQ(outcome("kq_mesh.copy_face_data(src, small, " + flag + ")"), "");
        EXPECT_EQ(outcome("kq_mesh.get_vertex_position(large, 0)"), "7.0, 8.0, 9.0, 1.0");
        if (lua() ? c.lua_reallocates : c.python_reallocates) {
            EXPECT_EQ(large->get_num_vertices(nullptr), 9u);
            EXPECT_EQ(small->get_num_vertices(nullptr), 9u);
            EXPECT_EQ(small->get_num_faces(nullptr), 8u);
        } else {
            EXPECT_EQ(large->get_num_vertices(nullptr), 16u);
            EXPECT_EQ(large->get_mesh_data()->get_position_ptr(), arrays) << "in place";
            EXPECT_EQ(small->get_num_vertices(nullptr), 4u);
            EXPECT_EQ(small->get_num_faces(nullptr), 2u);
        }
        // A source or a destination that is not there changes nothing.
        EXPECT_EQ(outcome("kq_mesh.copy_vertex_data(999, small, 1)"), "");
        EXPECT_EQ(outcome("kq_mesh.copy_face_data(src, 999, 1)"), "");
        EXPECT_EQ(small->get_num_faces(nullptr),
                  (lua() ? c.lua_reallocates : c.python_reallocates) ? 8u : 2u);
    }
    ASSERT_TRUE(run("small = kq_mesh.create_quad(1, 1)"));
    EXPECT_TRUE(refuses_number(expected(
        {"kq_mesh.copy_vertex_data(src, small, 2^32 + 1)",
         "kq_mesh.copy_vertex_data(src, small, 2**32 + 1)"})));
    EXPECT_EQ(mesh("small")->get_num_vertices(nullptr), 4u);
}

// Halfway gives the midpoints, 1 the end and 0 the start; a mesh that is not there changes
// nothing.
TEST_P(MeshTest, TweeningHalfwayGivesMidpoints)
{
    ASSERT_TRUE(run("a = kq_mesh.create_quad(2, 2)\n"
                    "b = kq_mesh.create_quad(4, 6)\n"
                    "t = kq_mesh.create_quad(1, 1)"));
    const auto xyz = [this](const char* m, int v) {
        std::vector<double> p =
            numbers(std::string("kq_mesh.get_vertex_position(") + m + ", " + std::to_string(v) + ")");
        p.resize(3);
        return p;
    };
    EXPECT_EQ(outcome("kq_mesh.do_linear_tweening(a, b, t, 0.5)"), "");
    for (int v = 0; v < 4; ++v) {
        const std::vector<double> a = xyz("a", v), b = xyz("b", v), t = xyz("t", v);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t[k], (a[k] + b[k]) / 2) << v << " " << k;
        EXPECT_NE(t, a) << v;
    }
    const std::vector<double> halfway = xyz("t", 0);
    ASSERT_TRUE(run("kq_mesh.do_linear_tweening(a, 999, t, 1)\n"
                    "kq_mesh.do_linear_tweening(a, b, 999, 1)"));
    EXPECT_EQ(xyz("t", 0), halfway);
    for (const auto& [weight, end] : {std::pair<const char*, const char*>{"1", "b"}, {"0", "a"}}) {
        ASSERT_TRUE(run(std::string("kq_mesh.do_linear_tweening(a, b, t, ") + weight + ")"));
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(xyz("t", v), xyz(end, v)) << weight << " " << v;
    }
}

// A triangle built vertex by vertex over the middle of the view, then drawn; Lua adds and
// moves its third vertex through the pointer forms.
TEST_P(MeshTest, UserGeometryBuildsATriangleThatDraws)
{
    ASSERT_TRUE(run("tri = kq_mesh.create_v2()"));
    std::vector<Case> build = {
        {In::Both, "kq_mesh.user_geometry_add_vertex(tri, -0.5, -0.5, 0)", ZERO},
        {In::Both, "kq_mesh.user_geometry_add_vertex(tri, 0.5, -0.5, 0)", ONE},
        {In::LuaOnly, "kq_mesh.user_geometry_add_vertex_ptr(kq_node.getptr(tri), 9, 9, 9)",
         Outcome::whole("2")},
        {In::PythonOnly, "kq_mesh.user_geometry_add_vertex(tri, 9, 9, 9)", Outcome::whole("2")},
        {In::LuaOnly,
         "kq_mesh.user_geometry_set_vertex_position_ptr(kq_node.getptr(tri), 2, 0, 0.5, 0)",
         NOTHING},
        {In::PythonOnly, "kq_mesh.user_geometry_set_vertex_position(tri, 2, 0, 0.5, 0)", NOTHING},
    };
    for (const char* v : {"0", "1", "2"}) {
        const std::string vertex = std::string("(tri, ") + v + ", ";
        build.push_back({In::Both, "kq_mesh.user_geometry_set_vertex_color" + vertex + "1, 0, 0, 1)",
                         NOTHING});
        build.push_back(
            {In::Both, "kq_mesh.user_geometry_set_vertex_normal" + vertex + "0, 0, 1)", NOTHING});
        build.push_back({In::Both,
                         "kq_mesh.user_geometry_set_vertex_uv0" + vertex + "0.25, 0.75, 0, 1)",
                         NOTHING});
    }
    build.push_back({In::Both, "kq_mesh.user_geometry_add_face(tri, 0, 1, 2)", NOTHING});
    build.push_back({In::Both, "kq_mesh.build(tri)", NOTHING});
    expect_outcomes(build);
    expect_outcomes({
        {In::Both, "kq_object.get_num_vertices(tri)", Outcome::whole("3")},
        {In::Both, "kq_object.get_num_faces(tri)", ONE},
        {In::Both, "kq_mesh.get_vertex_position(tri, 2)", "0.0, 0.5, 0.0, 1.0"},
        {In::Both, "kq_mesh.get_vertex_color(tri, 1)", "1.0, 0.0, 0.0, 1.0"},
        {In::Both, "kq_mesh.get_vertex_normal(tri, 1)", "0.0, 0.0, 1.0"},
        {In::Both, "kq_mesh.get_vertex_uv(tri, 1, 0)", "0.25, 0.75, 0.0, 1.0"},
        {In::Both, "kq_mesh.get_face_vertex_indices(tri, 0)", Outcome::wholes("0, 1, 2")},
        {In::Both, "kq_mesh.user_geometry_add_vertex(999, 1, 1, 1)", ZERO},
        {In::LuaOnly, "kq_mesh.user_geometry_add_vertex_ptr(nil, 1, 1, 1)", ZERO},
    });
    const hosttest::PixelSet lit =
        draw(hosttest::white_program(CLIP_SPACE_VERTEX_SHADER), "kq_object.render(tri)");
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 1u);
    EXPECT_EQ(lit.count({VIEW / 8, VIEW / 8}), 0u);
    EXPECT_GT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 - VIEW));
    EXPECT_LT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 + VIEW));
}

INSTANTIATE_IN_BOTH_LANGUAGES(MeshTest);
INSTANTIATE_IN_BOTH_LANGUAGES(MeshSubsetsTest);
INSTANTIATE_IN_BOTH_LANGUAGES(MeshCreatorsTest);

}  // namespace mesh_test
