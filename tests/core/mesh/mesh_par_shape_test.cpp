// Parametric shapes: their table rows, names the generator does not know, setters that wait
// for a marked build, shapes the layers refuse, L-system programs and the default tree.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mesh/mesh_par_shape.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::vectors_near;
using vyk::MeshData;
using vyk::MeshParShape;

// No colour is written: the vertices keep the allocation's.
const vec4 PAR_SHAPE_UNCOLOURED(0, 0, 0, 1);

// Texture coordinate 0 as the shapes write it.
vec4 shape_uv(float u, float v) { return vec4(u, v, 0, 1); }

// A shape of this name, given its parameters, then built.
Make shape(const char* name, std::function<void(MeshParShape&)> params = nullptr)
{
    return generator<MeshParShape>([=](MeshParShape& s) {
        s.set_shape_type(name);
        if (params)
            params(s);
        EXPECT_TRUE(s.build(nullptr));
    });
}

using GridSetter = void (MeshParShape::*)(int slices, int stacks);

// A grid shape of slices x stacks, given through its own setter.
Make grid(const char* name, GridSetter set, int slices, int stacks)
{
    return shape(name, [=](MeshParShape& s) { (s.*set)(slices, stacks); });
}

Case row(const char* name, Make make, unsigned long vertices, unsigned long faces,
         std::optional<Bounds> bounds = std::nullopt, std::vector<ChosenVertex> chosen = {},
         unsigned long degenerate = 0)
{
    Case c{name, make, vertices, faces, 0, std::nullopt, Winding::CounterClockwise, chosen, {}, {}};
    c.bounds = bounds;
    c.degenerate = degenerate;
    c.color = PAR_SHAPE_UNCOLOURED;
    return c;
}

Bounds cube_of(float half) { return {vec4(-half, -half, -half, 1), vec4(half, half, half, 1)}; }

// A parametric sphere's first and last points are its poles; each grid cell at a pole has one
// triangle without area.
std::vector<ChosenVertex> poles(unsigned long last)
{
    return {{0, vec4(0, 0, 1, 1), shape_uv(0, 0), vec4(0, 0, 1, 0)},
            {last, vec4(0, 0, -1, 1), shape_uv(1, 1), vec4(0, 0, -1, 0)}};
}

const char* const ONE_TUBE = "shape tube tz 1 shape connect";

// Windings are judged against each triangle's first corner's normal: flat for the solids, the
// surface's own for the grids, smooth for rocks, radial for L-system tubes.
std::vector<Case> par_shape_cases()
{
    const auto subdivided = [](int n) {
        return shape("subdivided_sphere",
                     [n](MeshParShape& s) { s.set_build_params_subdivided_sphere(n); });
    };
    const auto rock = [](int seed, int n) {
        return shape("rock", [=](MeshParShape& s) { s.set_build_params_rock(seed, n); });
    };
    const auto lsystem = [](int slices, int depth, const char* program) {
        return shape("lsystem", [=](MeshParShape& s) {
            s.set_build_params_lsystem(slices, depth, program);
        });
    };
    const GridSetter sphere = &MeshParShape::set_build_params_parametric_sphere;
    const GridSetter knot = &MeshParShape::set_build_params_trefoil_knot;
    const GridSetter bottle = &MeshParShape::set_build_params_klein_bottle;
    // The solids and the subdivided sphere give each triangle its own three corners.
    return {
        row("tetrahedron", shape("tetrahedron"), 12, 4),
        row("octohedron", shape("octohedron"), 24, 8, cube_of(1)),
        row("icosahedron", shape("icosahedron"), 60, 20),
        row("dodecahedron", shape("dodecahedron"), 108, 36),
        row("cube, centred on the origin", shape("cube"), 36, 12, cube_of(0.5f)),
        row("subdivided sphere of 1", subdivided(1), 240, 80, cube_of(1)),
        row("sphere of 3 x 3", grid("sphere", sphere, 3, 3), 16, 18, std::nullopt, poles(15),
            2 * 3),
        row("sphere of 6 x 4", grid("sphere", sphere, 6, 4), 35, 48, std::nullopt, poles(34),
            2 * 6),
        row("trefoil knot of 32 x 8", grid("trefoil_knot", knot, 32, 8), 297, 512),
        row("Klein bottle of 32 x 16", grid("klein_bottle", bottle, 32, 16), 561, 1024),
        row("default rock", shape("rock"), 642, 1280),
        row("rock of seed 7, 2 subdivisions", rock(7, 2), 162, 320),
        // Two rings of 5 points, two triangles per side.
        row("L-system of one tube", lsystem(5, 1, ONE_TUBE), 10, 10),
    };
}

}  // namespace

namespace mesh_generator_table {

std::vector<Case> par_shape_rows() { return par_shape_cases(); }

}  // namespace mesh_generator_table

namespace {

std::vector<vec4> positions_of(Mesh& mesh)
{
    std::vector<vec4> positions;
    MeshData* data = mesh.get_mesh_data();
    for (unsigned long k = 0; k < mesh.get_num_vertices(nullptr); ++k)
        positions.push_back(data->get_position_4f(k));
    return positions;
}

void expect_same_geometry(Mesh& mesh, const std::vector<vec4>& positions, unsigned long faces)
{
    const std::vector<vec4> now = positions_of(mesh);
    ASSERT_EQ(now.size(), positions.size());
    EXPECT_EQ(mesh.get_num_faces(nullptr), faces);
    for (size_t k = 0; k < now.size(); ++k)
        EXPECT_TRUE(vectors_near(now[k], positions[k])) << "vertex " << k;
}

size_t lines_with(LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// "Mesh <name>::<id> - ", as the generator's own messages begin.
std::string mesh_prefix(Mesh& mesh)
{
    return std::string("Mesh ") + mesh.get_name() + "::" + std::to_string(mesh.getid()) + " - ";
}

// The default knot, built; its geometry is what a failed rebuild must leave.
Owned<MeshParShape> built_knot(const char* name)
{
    Owned<MeshParShape> mesh = make<MeshParShape>();
    mesh->set_name(name);
    EXPECT_TRUE(mesh->build(nullptr));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 25u);
    return mesh;
}

// Not a table row: four slices along the knot are too few for the corners' normals to say
// which side a triangle faces.
TEST(MeshParShapeTest, ANewShapeBuildsATrefoilKnotOfFourByFour)
{
    Owned<MeshParShape> fresh = make<MeshParShape>();
    ASSERT_TRUE(fresh->build(nullptr));
    EXPECT_EQ(fresh->get_num_vertices(nullptr), 25u);
    EXPECT_EQ(fresh->get_num_faces(nullptr), 32u);
    EXPECT_FALSE(fresh->get_build_state());

    Owned<MeshParShape> knot = make<MeshParShape>();
    knot->set_shape_type("trefoil_knot");
    knot->set_build_params_trefoil_knot(4, 4);
    ASSERT_TRUE(knot->build(nullptr));
    expect_same_geometry(*fresh, positions_of(*knot), 32);
    MeshData* data = fresh->get_mesh_data();
    for (unsigned long k = 0; k < 25; ++k) {
        EXPECT_TRUE(vectors_near(data->get_normal(k), knot->get_mesh_data()->get_normal(k)));
        EXPECT_NEAR(data->get_normal_vec3(k).length(), 1.0f, 1e-5f) << "vertex " << k;
    }
    EXPECT_TRUE(vectors_near(data->get_uv0(24), shape_uv(1, 1)));
}

TEST(MeshParShapeTest, NamesTheGeneratorDoesNotKnowFailAndKeepThePreviousGeometry)
{
    const std::string seventy = "trefoil_knot" + std::string(58, 'x');
    ASSERT_EQ(seventy.size(), 70u);
    struct Case {
        const char* name;
        std::string stored;
    };
    const Case cases[] = {
        {"octahedron", "octahedron"},
        {"Cube", "Cube"},
        {"cube ", "cube "},
        {seventy.c_str(), seventy.substr(0, 63)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<MeshParShape> mesh = built_knot("knot");
        const std::vector<vec4> before = positions_of(*mesh);
        LogCapture log;
        mesh->set_shape_type(c.name);
        EXPECT_EQ(mesh->get_shape_type(), c.stored);
        mesh->update_build_state(true);
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        expect_same_geometry(*mesh, before, 32);
        EXPECT_EQ(lines_with(log, mesh_prefix(*mesh) + "no shape is named \"" + c.stored + "\"."),
                  1u);
    }
}

TEST(MeshParShapeTest, AnEmptyOrNullNameKeepsTheNameSetBefore)
{
    Owned<MeshParShape> mesh = make<MeshParShape>();
    EXPECT_EQ(mesh->get_shape_type(), "trefoil_knot");
    mesh->set_shape_type("cube");
    mesh->set_shape_type("");
    mesh->set_shape_type(nullptr);
    EXPECT_EQ(mesh->get_shape_type(), "cube");
    ASSERT_TRUE(mesh->build(nullptr));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 36u);
}

// The setters only store: the next build that finds the build state set uses what they stored.
TEST(MeshParShapeTest, SettersAloneRebuildNothing)
{
    Owned<MeshParShape> mesh = built_knot("knot");
    mesh->set_shape_type("sphere");
    mesh->set_build_params_trefoil_knot(9, 9);
    mesh->set_build_params_klein_bottle(8, 8);
    mesh->set_build_params_parametric_sphere(6, 4);
    mesh->set_build_params_subdivided_sphere(5);
    mesh->set_build_params_rock(3, 2);
    mesh->set_build_params_lsystem(7, 12, "tz 1");
    EXPECT_FALSE(mesh->get_build_state());
    EXPECT_TRUE(mesh->build(nullptr));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 25u);

    const MeshParShape::Params& p = mesh->get_params();
    EXPECT_EQ(p.slices, 7) << "the grids and the L-system share the slices";
    EXPECT_EQ(p.stacks, 4);
    EXPECT_EQ(p.seed, 3);
    EXPECT_EQ(p.subdivisions, 2) << "the subdivided sphere and the rock share the subdivisions";
    EXPECT_EQ(p.max_depth, 12);
    EXPECT_EQ(p.lsystem_program, "tz 1");

    mesh->update_build_state(true);
    ASSERT_TRUE(mesh->build(nullptr));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 8u * 5u);
    EXPECT_EQ(mesh->get_num_faces(nullptr), 2u * 7u * 4u);
}

// Grids below 3 slices or stacks and counts past 2^31 - 1 triangles are refused by the layer
// before it allocates; the mesh keeps what it had.
// Parameters the layer refuses, and counts past what a mesh holds, which are refused before the
// layer makes anything (2^31 triangles are already past the layer's own limit).
TEST(MeshParShapeTest, ShapesTheLayerRefusesFailAndKeepThePreviousGeometry)
{
    struct Case {
        const char* name;
        const char* shape;
        int slices;
        int stacks;
        // Logged after the mesh's name and id.
        std::string message;
    };
    const std::string too_many = "d - vertices memory allocation failed (bad alloc - ";
    const Case cases[] = {
        {"trefoil knot of 2 slices", "trefoil_knot", 2, 4, " - shape \"trefoil_knot\" not made: "},
        {"sphere of 2 stacks", "sphere", 4, 2, " - shape \"sphere\" not made: "},
        {"Klein bottle of -1 x 0", "klein_bottle", -1, 0, " - shape \"klein_bottle\" not made: "},
        {"sphere of 2^31 triangles", "sphere", 32768, 32768,
         too_many + "1073807361 vertices required). A mesh holds at most 67108863 vertices."},
        {"sphere one vertex past a mesh", "sphere", 8191, 8191,
         too_many + "67108864 vertices required)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<MeshParShape> mesh = built_knot("shape");
        const std::vector<vec4> before = positions_of(*mesh);
        LogCapture log;
        mesh->set_shape_type(c.shape);
        mesh->set_build_params_parametric_sphere(c.slices, c.stacks);
        mesh->update_build_state(true);
        EXPECT_FALSE(mesh->build(nullptr));
        expect_same_geometry(*mesh, before, 32);
        const std::string prefix =
            std::string("Mesh ") + mesh->get_name() + "::" + std::to_string(mesh->getid());
        EXPECT_EQ(lines_with(log, prefix + c.message), 1u);
    }
}

// Each failing program names what it stumbled on; the mesh keeps the knot it had.
TEST(MeshParShapeTest, LSystemFailuresKeepThePreviousGeometryAndNameTheToken)
{
    struct Case {
        const char* name;
        const char* program;
        int max_depth;
        const char* named;
    };
    const Case cases[] = {
        {"an unknown command", "shape tube tz 1 grow 2 shape connect", 8, "grow"},
        {"an unknown rule", "shape tube call limb rule leaf tz 1 shape connect", 8, "limb"},
        {"weight 0", "shape tube call a rule a.0 tz 1 shape connect", 8, "a.0"},
        {"a lone - at the end", "shape tube tz 1 shape connect rx -", 8, "-"},
        {"a bad number", "shape tube tz one shape connect", 8, "one"},
        {"depth 0", "", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<MeshParShape> mesh = built_knot("tree");
        const std::vector<vec4> before = positions_of(*mesh);
        LogCapture log;
        mesh->set_shape_type("lsystem");
        mesh->set_build_params_lsystem(4, c.max_depth, c.program);
        mesh->update_build_state(true);
        EXPECT_FALSE(mesh->build(nullptr));
        expect_same_geometry(*mesh, before, 32);
        ASSERT_EQ(lines_with(log, mesh_prefix(*mesh) + "shape \"lsystem\" not made: "), 1u);
        for (const std::string& line : log.lines()) {
            if (line.find("not made") != std::string::npos) {
                EXPECT_NE(line.find(c.named), std::string::npos) << line;
            }
        }
    }
}

// The text is copied when it is set: a script's string may be gone by the build.
TEST(MeshParShapeTest, AProgramFreedAfterTheSetterBuildsTheSameTree)
{
    const std::string program = "shape tube call a rule a tz 1 rx 10 shape connect call a";
    Owned<MeshParShape> kept = make<MeshParShape>();
    kept->set_shape_type("lsystem");
    kept->set_build_params_lsystem(6, 5, program.c_str());
    ASSERT_TRUE(kept->build(nullptr));

    Owned<MeshParShape> mesh = make<MeshParShape>();
    mesh->set_shape_type("lsystem");
    auto text = std::make_unique<char[]>(program.size() + 1);
    std::memcpy(text.get(), program.c_str(), program.size() + 1);
    mesh->set_build_params_lsystem(6, 5, text.get());
    std::memset(text.get(), 'x', program.size());
    text.reset();
    ASSERT_TRUE(mesh->build(nullptr));
    expect_same_geometry(*mesh, positions_of(*kept), kept->get_num_faces(nullptr));
    EXPECT_GT(kept->get_num_faces(nullptr), 0u);
}

TEST(MeshParShapeTest, AnEmptyOrNullProgramGrowsTheDefaultTree)
{
    Owned<MeshParShape> tree = make<MeshParShape>();
    tree->set_shape_type("lsystem");
    tree->set_build_params_lsystem(4, 60, vyk::g_lsystem_program);
    ASSERT_TRUE(tree->build(nullptr));
    ASSERT_GT(tree->get_num_faces(nullptr), 0u);
    const std::vector<vec4> grown = positions_of(*tree);

    for (const char* program : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(program ? "empty" : "null");
        Owned<MeshParShape> mesh = make<MeshParShape>();
        mesh->set_shape_type("lsystem");
        mesh->set_build_params_lsystem(4, 60, program);
        ASSERT_TRUE(mesh->build(nullptr));
        expect_same_geometry(*mesh, grown, tree->get_num_faces(nullptr));
    }
}

TEST(MeshParShapeTest, TheDefaultProgramIsTwentyFiveLinesWithoutAFinalLineFeed)
{
    const std::string program = vyk::g_lsystem_program;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = program.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(program.substr(start, end - start));
    lines.push_back(program.substr(start));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "  sx 2 sy 2 ");
    EXPECT_EQ(lines[2], "  shape tube rx 15  call rlimb rx - 15 ");
    EXPECT_EQ(lines[9], "  rule rlimb2.1 ");
    EXPECT_EQ(lines[19], "  rule llimb.10 ");
    EXPECT_EQ(lines[24], "   call llimb ");
    EXPECT_EQ(program.size(), 554u);
}

TEST(MeshParShapeTest, AShapeWithoutDataFailsItsBuildOnce)
{
    Owned<MeshParShape> mesh = make<MeshParShape>(static_cast<vyk::VERTEX_FORMAT>(1));
    EXPECT_FALSE(mesh->build(nullptr));
    EXPECT_FALSE(mesh->get_build_state());
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
}

}  // namespace
