// The mesh generators: what each builds from its parameters, in both index widths and both
// vertex layouts (the rows of every family), and the plane's and quads' own edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/vec3.h"
#include "core/foundation/primitive_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_box.h"
#include "core/mesh/mesh_box8v.h"
#include "core/mesh/mesh_cylinder.h"
#include "core/mesh/mesh_disc.h"
#include "core/mesh/mesh_ellipse.h"
#include "core/mesh/mesh_gear.h"
#include "core/mesh/mesh_ico_sphere.h"
#include "core/mesh/mesh_par_shape.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_pq_torus.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_quad_hud.h"
#include "core/mesh/mesh_ribbon.h"
#include "core/mesh/mesh_sphere.h"
#include "core/mesh/mesh_terrain.h"
#include "core/mesh/mesh_torus.h"
#include "core/mesh/mesh_triangle.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::face_of;
using mesh_test::vectors_near;
using vyk::MeshBox;
using vyk::MeshBox8v;
using vyk::MeshCylinder;
using vyk::MeshData;
using vyk::MeshDisc;
using vyk::MeshEllipse;
using vyk::MeshGear;
using vyk::MeshIcoSphere;
using vyk::MeshParShape;
using vyk::MeshPlane;
using vyk::MeshPQTorus;
using vyk::MeshQuad;
using vyk::MeshQuadHud;
using vyk::MeshRibbon;
using vyk::MeshSphere;
using vyk::MeshTerrain;
using vyk::MeshTorus;
using vyk::MeshTriangle;

// The unturned default plane's cells: 5 vertices per row, rows from -Z to +Z.
const std::vector<std::pair<unsigned long, Face>> DEFAULT_PLANE_FACES = {
    {0, {0, 5, 1}}, {1, {1, 5, 6}}, {2, {1, 6, 2}}, {31, {19, 23, 24}}};
// Line pairs around the first cell: 0-1, 1-6, 6-5 and 5-0, leaving out the diagonal 1-5 that its
// two triangles share. Four lines of two indices make 8 entries a cell, so the 16 cells give the
// 128 that the default plane's cases expect.
const std::vector<uint32_t> DEFAULT_PLANE_FIRST_EDGES = {0, 1, 1, 6, 6, 5, 5, 0};
// Counter-clockwise seen from +z, where the normals point.
const std::vector<std::pair<unsigned long, Face>> QUAD_FACES = {{0, {0, 3, 2}}, {1, {2, 1, 0}}};

// Takes half the width and half the height, since the quad is centred on the origin: a 4 x 2 quad
// is quad_corners(2, 1) and the default 10 x 10 one is quad_corners(5, 5). Seen from +z the
// corners run clockwise from the lower left, and QUAD_FACES walks them the other way round.
std::vector<ChosenVertex> quad_corners(float hw, float hh)
{
    return {{0, vec4(-hw, -hh, 0, 1), uv(0, 0)},
            {1, vec4(-hw, hh, 0, 1), uv(0, 1)},
            {2, vec4(hw, hh, 0, 1), uv(1, 1)},
            {3, vec4(hw, -hh, 0, 1), uv(1, 0)}};
}

// With w by h cells a case expects (w + 1)(h + 1) vertices, 2wh faces and 8wh quad edge entries: 3
// x 1 cells give 8, 6 and 24. Texture v falls from 1 on the -Z side to 0 on the +Z side. Turning
// or resizing the plane leaves its faces and edges as they were, so those cases share the default
// lists.
std::vector<Case> plane_cases()
{
    const vec4 up = UP;
    const vec4 front = FRONT;
    return {
        {"default plane", built<MeshPlane>(), 25, 32, 128, up, Winding::CounterClockwise,
         {{0, vec4(-5, 0, -5, 1), uv(0, 1), up},
          {6, vec4(-2.5f, 0, -2.5f, 1), uv(0.25f, 0.75f)},
          {24, vec4(5, 0, 5, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES,
         Bounds{vec4(-5, 0, -5, 1), vec4(5, 0, 5, 1)}},
        {"plane of 3 x 1 cells", generator<MeshPlane>([](MeshPlane& p) {
             // Each line of vertices holds 4 here, so the first cell uses 0, 1, 4 and 5. Cell k
             // owns faces 2k and 2k + 1, which makes faces 4 and 5 those of the last cell.
             p.set_build_params(6, 2, 3, 1);
             EXPECT_TRUE(p.build(nullptr));
         }),
         8, 6, 24, up, Winding::CounterClockwise,
         {{0, vec4(-3, 0, -1, 1), uv(0, 1)},
          {3, vec4(3, 0, -1, 1), uv(1, 1)},
          {4, vec4(-3, 0, 1, 1), uv(0, 0)},
          {7, vec4(3, 0, 1, 1), uv(1, 0)}},
         {{0, {0, 4, 1}}, {1, {1, 4, 5}}, {4, {2, 6, 3}}, {5, {3, 6, 7}}},
         {0, 1, 1, 5, 5, 4, 4, 0}},
        {"plane with segments 0 and -3 builds one cell", generator<MeshPlane>([](MeshPlane& p) {
             // The build takes a segment count below one as one, so 0 and -3 leave a single cell:
             // 2 x 2 vertices, 2 faces and 8 edge entries.
             p.set_build_params(2, 4, 0, -3);
             EXPECT_TRUE(p.build(nullptr));
         }),
         4, 2, 8, up, Winding::CounterClockwise,
         {{0, vec4(-1, 0, -2, 1), uv(0, 1)}, {3, vec4(1, 0, 2, 1), uv(1, 0)}},
         {{0, {0, 2, 1}}, {1, {1, 2, 3}}},
         {0, 1, 1, 3, 3, 2, 2, 0}},
        {"plane turned 90 degrees about X", generator<MeshPlane>([](MeshPlane& p) {
             // The quarter turn takes (x, 0, z) to (x, -z, 0), so vertex 0 goes from (-5, 0, -5)
             // to (-5, 5, 0) and the normal from +Y to +Z.
             p.set_build_params_v2(10, 10, 4, 4, 90, 0, 0);
             EXPECT_TRUE(p.build(nullptr));
         }),
         25, 32, 128, front, Winding::CounterClockwise,
         {{0, vec4(-5, 5, 0, 1), uv(0, 1)}, {24, vec4(5, -5, 0, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
        {"plane resized in place", generator<MeshPlane>([](MeshPlane& p) {
             EXPECT_TRUE(p.build(nullptr));
             // Comes after the build because it moves vertices that already exist. Half of 20 and
             // of 4 puts the corners at 10 and 2, while counts, faces and texture coordinates stay
             // those of the 4 x 4 cells.
             EXPECT_TRUE(p.update_size(20, 4));
         }),
         25, 32, 128, up, Winding::CounterClockwise,
         {{0, vec4(-10, 0, -2, 1), uv(0, 1)}, {24, vec4(10, 0, 2, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
        {"turned plane resized in place", generator<MeshPlane>([](MeshPlane& p) {
             p.set_build_params_v2(10, 10, 4, 4, 90, 0, 0);
             EXPECT_TRUE(p.build(nullptr));
             // The resize has to apply the stored turn to the new size as well: the corner (-10,
             // 0, -2) lands at (-10, 2, 0), still in the plane that the +Z normals belong to.
             EXPECT_TRUE(p.update_size(20, 4));
         }),
         25, 32, 128, front, Winding::CounterClockwise,
         {{0, vec4(-10, 2, 0, 1), uv(0, 1)}, {24, vec4(10, -2, 0, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
    };
}

// Each MeshQuad case has one outline of 8 edge entries. The HUD quad spans 0 to 1 from the origin
// instead of being centred on it, and it has no quad edges, so its count is 0 and its list empty.
std::vector<Case> quad_cases()
{
    const vec4 front = FRONT;
    return {
        {"default quad", built<MeshQuad>(), 4, 2, 8, front, Winding::CounterClockwise, quad_corners(5, 5),
         QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad of 4 x 2", generator<MeshQuad>([](MeshQuad& q) {
             q.set_build_params(4, 2);
             EXPECT_TRUE(q.build(nullptr));
         }),
         4, 2, 8, front, Winding::CounterClockwise, quad_corners(2, 1), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad moved in place", generator<MeshQuad>([](MeshQuad& q) {
             EXPECT_TRUE(q.build(nullptr));
             // Moves the four corners to half of 4 and 2 without another build; faces, edges and
             // texture coordinates must come through unchanged.
             EXPECT_TRUE(q.update_params(4, 2));
         }),
         4, 2, 8, front, Winding::CounterClockwise, quad_corners(2, 1), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad moved in place, then rebuilt from its stored size",
         generator<MeshQuad>([](MeshQuad& q) {
             EXPECT_TRUE(q.build(nullptr));
             EXPECT_TRUE(q.update_params(4, 2));
             // Marks the quad as due before building it again. The stored size is still 10 x 10,
             // because update_params does not write it, so the corners return to 5 instead of
             // staying at 2 and 1.
             q.update_build_state(true);
             EXPECT_TRUE(q.build(nullptr));
         }),
         4, 2, 8, front, Winding::CounterClockwise, quad_corners(5, 5), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"HUD quad", built<MeshQuadHud>(), 4, 2, 0, front, Winding::CounterClockwise,
         {{0, vec4(0, 0, 0, 1), uv(0, 0)},
          {1, vec4(0, 1, 0, 1), uv(0, 1)},
          {2, vec4(1, 1, 0, 1), uv(1, 1)},
          {3, vec4(1, 0, 0, 1), uv(1, 0)}},
         QUAD_FACES, {}},
    };
}

// Each family's rows.
std::vector<Case> cases()
{
    // The families are passed as functions and called while the test runs, so constants such as UP
    // and DEFAULT_PLANE_FACES are already initialised, whatever order the globals of different
    // source files were set up in.
    return join_rows({
        plane_cases,
        quad_cases,
        box_rows,
        round_shape_rows,
        sphere_rows,
        terrain_rows,
        knot_and_ribbon_rows,
        par_shape_rows,
    });
}

// The triangle's own normal, unnormalised: zero for a triangle without area.
vyk::vec3 face_normal(MeshData& data, const Face& f)
{
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the area. For the default quad's face 0, 3, 2 the sides are (10, 0, 0) and
    // (10, 10, 0), which gives (0, 0, 100).
    const vyk::vec3 a = data.get_position(f[0]);
    const vyk::vec3 b = data.get_position(f[1]);
    const vyk::vec3 c = data.get_position(f[2]);
    return (b - a).cross(c - a);
}

// Compares the squared length, so the limit is a length of 1e-6, or an area of 5e-7. An exact test
// for zero would miss slivers left by rounding where corners should coincide.
bool has_no_area(const vyk::vec3& n) { return n.x * n.x + n.y * n.y + n.z * n.z < 1e-12f; }

// Compares the triangle's own normal n with a reference direction: the side away from the origin
// if the case asks for it, else the case's facing, else the stored normal of the first corner.
// Callers sort out zero-area triangles first, because their n has no direction to compare.
Winding winding_of(MeshData& data, const Face& f, const vyk::vec3& n, const Case& c)
{
    vyk::vec3 normal = data.get_normal_vec3(f[0]);
    // The sum of the corners is three times the centre. Only the sign of the dot product matters
    // later, so it is not divided.
    if (c.seen_from_outside)
        normal = data.get_position(f[0]) + data.get_position(f[1]) + data.get_position(f[2]);
    else if (c.facing)
        normal = vyk::vec3(c.facing->x, c.facing->y, c.facing->z);
    // Less than a right angle between the two directions means counter-clockwise. A dot product of
    // exactly 0 counts as clockwise.
    return n.x * normal.x + n.y * normal.y + n.z * normal.z > 0 ? Winding::CounterClockwise
                                                                 : Winding::Clockwise;
}

// The indices in the order the renderer reads them.
std::vector<unsigned int> drawn_indices(const Case& c, Mesh& mesh)
{
    // Here the case's face count is a number of indices, so it is the length of the list. A null
    // list gives an empty result, which expect_faces reports as a wrong count.
    if (c.drawn == Drawn::IndexStrip) {
        const uint32_t* list = mesh.get_mesh_data()->get_primitive_indices();
        return list ? std::vector<unsigned int>(list, list + c.faces) : std::vector<unsigned int>();
    }
    // Faces and FaceStrip read the same indices here; they part ways only in drawn_triangles.
    std::vector<unsigned int> indices;
    for (unsigned long f = 0; f < c.faces; ++f) {
        const Face face = face_of(mesh, f);
        indices.insert(indices.end(), face.begin(), face.end());
    }
    return indices;
}

// The triangles as drawn. A strip's triangle t is (t, t + 1, t + 2) with every other one read
// backwards, so that all of them wind alike.
std::vector<Face> drawn_triangles(const Case& c, const std::vector<unsigned int>& indices)
{
    std::vector<Face> triangles;
    const bool strip = c.drawn != Drawn::Faces;
    // Six indices make 2 triangles as faces (t = 0 and 3) but 4 as a strip (t = 0 to 3). Adding 2
    // to t, instead of taking 2 from the size, keeps lists of fewer than three indices from
    // wrapping round; they give no triangles.
    for (size_t t = 0; t + 2 < indices.size(); t += strip ? 1 : 3) {
        // The strip 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3). Without the swap each odd
        // triangle would seem to face the other way.
        if (strip && t % 2 == 1)
            triangles.push_back({indices[t + 1], indices[t], indices[t + 2]});
        else
            triangles.push_back({indices[t], indices[t + 1], indices[t + 2]});
    }
    return triangles;
}

// The same three corner positions, in any order.
bool same_corners(MeshData& data, const Face& a, const Face& b)
{
    // Compares positions rather than indices, so separate vertices at one place count as the same
    // corner. Sorting removes the order, and the comparison is exact, without a tolerance.
    auto corners = [&data](const Face& f) {
        std::vector<std::tuple<float, float, float>> points;
        for (unsigned int k : f) {
            const vyk::vec3 p = data.get_position(k);
            points.emplace_back(p.x, p.y, p.z);
        }
        std::sort(points.begin(), points.end());
        return points;
    };
    return corners(a) == corners(b);
}

// A strip that turns back on itself, such as 0, 1, 2, 0, gives (0, 1, 2) and (2, 1, 0): one
// triangle seen from both sides. Each of the two finds the other as its neighbour, so this fold
// adds 2 to the folded count.
bool is_folded(MeshData& data, const std::vector<Face>& triangles, size_t t)
{
    // The first triangle has no neighbour before it and the last none after it, so each side is
    // tested for existence before it is read.
    return (t > 0 && same_corners(data, triangles[t], triangles[t - 1])) ||
           (t + 1 < triangles.size() && same_corners(data, triangles[t], triangles[t + 1]));
}

// Measures the box from the stored positions and holds both that and the box the mesh reports
// against the expected one, so a stale bounding volume fails even when the vertices are right.
// Needs at least one vertex.
void expect_bounds(Mesh& mesh, unsigned long vertices, const Bounds& bounds)
{
    MeshData* data = mesh.get_mesh_data();
    // Starts from a real vertex; starting from zero would wrongly pull the origin into the box of
    // a shape that lies away from it.
    vec4 low = data->get_position_4f(0);
    vec4 high = low;
    for (unsigned long k = 1; k < vertices; ++k) {
        const vec4 p = data->get_position_4f(k);
        low = vec4(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z), 1);
        high = vec4(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z), 1);
    }
    EXPECT_TRUE(vectors_near(low, bounds.min));
    EXPECT_TRUE(vectors_near(high, bounds.max));
    EXPECT_TRUE(vectors_near(mesh.get_bounding_box_min(), bounds.min));
    EXPECT_TRUE(vectors_near(mesh.get_bounding_box_max(), bounds.max));
}

// Checks the few vertices a case spells out in full, then sweeps all of them for what they share:
// the common normal if there is one, the colour, and w = 1.
void expect_vertices(const Case& c, MeshData& data)
{
    for (const ChosenVertex& v : c.chosen) {
        SCOPED_TRACE(testing::Message() << "vertex " << v.index);
        EXPECT_TRUE(vectors_near(data.get_position_4f(v.index), v.position));
        EXPECT_TRUE(vectors_near(data.get_uv0(v.index), v.uv0));
        if (v.normal) {
            EXPECT_TRUE(vectors_near(data.get_normal(v.index), *v.normal));
        }
    }
    for (unsigned long k = 0; k < c.vertices; ++k) {
        SCOPED_TRACE(testing::Message() << "vertex " << k);
        if (c.normal) {
            EXPECT_TRUE(vectors_near(data.get_normal(k), *c.normal));
        }
        // A case that gives colours must give one for each vertex, because the list is indexed by
        // vertex number.
        EXPECT_TRUE(vectors_near(data.get_color(k), c.colors.empty() ? c.color : c.colors[k]));
        EXPECT_EQ(data.get_position_4f(k).w, 1.0f);
    }
}

// Checks the spelled-out faces and entries first, then every index and the winding of every drawn
// triangle, and last the quad edges. The caller has already made sure that the vertex and face
// counts match.
void expect_faces(const Case& c, Mesh& mesh)
{
    MeshData& data = *mesh.get_mesh_data();
    for (const auto& f : c.chosen_faces)
        EXPECT_EQ(face_of(mesh, f.first), f.second) << "face " << f.first;
    for (const auto& entry : c.chosen_indices)
        EXPECT_EQ(data.get_primitive_indices()[entry.first], entry.second)
            << "entry " << entry.first;
    const std::vector<unsigned int> indices = drawn_indices(c, mesh);
    // For an index strip the face count is already in indices; otherwise each face brings three.
    EXPECT_EQ(indices.size(), c.drawn == Drawn::IndexStrip ? c.faces : 3 * c.faces);
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_LT(indices[i], c.vertices) << "index " << i;
    const std::vector<Face> triangles = drawn_triangles(c, indices);
    unsigned long degenerate = 0;
    unsigned long folded = 0;
    for (size_t t = 0; t < triangles.size(); ++t) {
        const vyk::vec3 n = face_normal(data, triangles[t]);
        // Each triangle falls into one group only. Zero area is tested first, since such a
        // triangle has no winding and would otherwise come out as clockwise. Folds are looked for
        // only in strips, so a doubled face in a plain triangle list still has its winding
        // checked.
        if (has_no_area(n))
            ++degenerate;
        else if (c.drawn != Drawn::Faces && is_folded(data, triangles, t))
            ++folded;
        else
            EXPECT_EQ(winding_of(data, triangles[t], n, c), c.winding) << "triangle " << t;
    }
    // The skipped triangles are counted exactly, so a shape that collapses or folds where it
    // should not fails here instead of escaping the winding check.
    EXPECT_EQ(degenerate, c.degenerate);
    EXPECT_EQ(folded, c.folded);
    for (unsigned long e = 0; e < data.get_num_quad_edge_indices(); ++e)
        EXPECT_LT(data.get_quad_edges()[e], c.vertices) << "quad edge entry " << e;
    // A case lists only the leading entries; the rest were checked just for their range.
    for (size_t e = 0; e < c.first_quad_edges.size(); ++e)
        EXPECT_EQ(data.get_quad_edges()[e], c.first_quad_edges[e]) << "quad edge " << e;
}

TEST(MeshGeneratorsTest, EachGeneratorBuildsItsShapeFromItsParameters)
{
    struct Storage {
        const char* name;
        bool force_u32;
        bool separate;
        unsigned int width;
    };
    // Each option is switched on by itself against the plain 16-bit interleaved form, so a failure
    // points to the option that caused it.
    const Storage storages[] = {{"16-bit, interleaved", false, false, 16},
                                {"32-bit, interleaved", true, false, 32},
                                {"16-bit, separate arrays", false, true, 16}};
    for (const Case& c : cases()) {
        for (const Storage& s : storages) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << s.name);
            MeshDataVertexAttribsAllocParams params;
            params.force_face_u32 = s.force_u32;
            params.use_separate_arrays = s.separate;
            // The parameters reach the generator before its steps run, since the build is what
            // allocates the vertices and indices.
            Owned<Mesh> mesh = c.make(params);
            MeshData* data = mesh->get_mesh_data();

            // These two stop the test on a mismatch, because the checks below loop up to the
            // expected counts and would read past a smaller mesh.
            ASSERT_EQ(mesh->get_num_vertices(nullptr), c.vertices);
            ASSERT_EQ(mesh->get_num_faces(nullptr), c.faces);
            // More than 65,535 vertices need 32-bit indices whatever the parameters say; a flat
            // index list is always 32-bit.
            const bool wide = c.vertices > 0xFFFF || c.drawn == Drawn::IndexStrip;
            EXPECT_EQ(data->get_face_index_width(), wide ? 32u : s.width);
            EXPECT_EQ(data->get_primitive_type(), c.drawn == Drawn::Faces
                                                      ? vyk::PRIMITIVE_TYPE_TRIANGLES
                                                      : vyk::PRIMITIVE_TYPE_TRIANGLE_STRIP);
            EXPECT_EQ(data->get_num_quad_edge_indices(), c.quad_edges);
            // A successful build clears the flag, also after the steps that resize in place.
            EXPECT_FALSE(mesh->get_build_state());
            expect_vertices(c, *data);
            expect_faces(c, *mesh);
            if (c.bounds)
                expect_bounds(*mesh, c.vertices, *c.bounds);
        }
    }
}

// Every generator must answer to its own type and still pass as a mesh and as an object.
TEST(MeshGeneratorsTest, GeneratorsCarryTheirTypeAfterTheMeshType)
{
    const std::pair<Owned<Mesh>, vyk::NODE_TYPE> generators[] = {
        {make<MeshPlane>(), vyk::NODE_TYPE_MESH_PLANE},
        {make<MeshQuad>(), vyk::NODE_TYPE_MESH_QUAD},
        {make<MeshQuadHud>(), vyk::NODE_TYPE_MESH_QUAD_HUD},
        {make<MeshBox>(), vyk::NODE_TYPE_MESH_BOX},
        {make<MeshBox8v>(), vyk::NODE_TYPE_MESH_BOX_8V},
        {make<MeshCylinder>(), vyk::NODE_TYPE_MESH_CYLINDER},
        {make<MeshIcoSphere>(), vyk::NODE_TYPE_MESH_ICO_SPHERE},
        {make<MeshSphere>(), vyk::NODE_TYPE_MESH_SPHERE},
        {make<MeshTorus>(), vyk::NODE_TYPE_MESH_TORUS},
        {make<MeshTriangle>(), vyk::NODE_TYPE_MESH_TRIANGLE},
        {make<MeshDisc>(), vyk::NODE_TYPE_MESH_DISC},
        {make<MeshEllipse>(), vyk::NODE_TYPE_MESH_ELLIPSE},
        {make<MeshGear>(), vyk::NODE_TYPE_MESH_GEAR},
        {make<MeshTerrain>(), vyk::NODE_TYPE_MESH_TERRAIN},
        {make<MeshPQTorus>(), vyk::NODE_TYPE_MESH_PQ_TORUS},
        {make<MeshRibbon>(), vyk::NODE_TYPE_MESH_RIBBON},
        {make<MeshParShape>(), vyk::NODE_TYPE_MESH_PAR_SHAPE},
    };
    for (const auto& g : generators) {
        EXPECT_EQ(g.first->get_type(), g.second);
        EXPECT_TRUE(g.first->is_type_of(vyk::NODE_TYPE_MESH));
        EXPECT_TRUE(g.first->is_type_of(vyk::NODE_TYPE_OBJECT));
        // A new generator is due for its first build.
        EXPECT_TRUE(g.first->get_build_state());
    }
}

TEST(MeshGeneratorsTest, StoredParametersKeepWhatTheCallerGaveAndWaitForTheNextBuild)
{
    Owned<MeshPlane> plane = make<MeshPlane>();
    ASSERT_TRUE(plane->build(nullptr));
    // The values are kept as given, even 0 and -3. They are brought into range only by the build,
    // as the plane case with these segments shows.
    EXPECT_TRUE(plane->set_build_params(3, 7, 0, -3));
    EXPECT_EQ(plane->get_width(), 3.0f);
    EXPECT_EQ(plane->get_height(), 7.0f);
    EXPECT_EQ(plane->get_wsegs(), 0);
    EXPECT_EQ(plane->get_hsegs(), -3);
    // The build had cleared the flag; storing parameters raises it again.
    EXPECT_TRUE(plane->get_build_state());
    // Nothing changes before the build.
    EXPECT_EQ(plane->get_num_vertices(nullptr), 25u);

    Owned<MeshQuad> quad = make<MeshQuad>();
    ASSERT_TRUE(quad->build(nullptr));
    // The opposite of the plane above: the vertices move at once, but the stored size stays 10 x
    // 10 and no build becomes due.
    EXPECT_TRUE(quad->update_params(4, 2));
    EXPECT_EQ(quad->get_width(), 10.0f);
    EXPECT_EQ(quad->get_height(), 10.0f);
    EXPECT_FALSE(quad->get_build_state());
}

// More segments than the built plane has: the vertices there are moved, nothing past them.
TEST(MeshGeneratorsTest, ResizingAPlaneWhoseSegmentsChangedSinceItsBuildStaysInsideItsVertices)
{
    Owned<MeshPlane> plane = make<MeshPlane>();
    plane->set_build_params(2, 2, 1, 1);
    ASSERT_TRUE(plane->build(nullptr));
    // The stored segments now describe 101 x 101 = 10,201 vertices, while the built mesh still has
    // 4. The resize has to stop at the real count or it would write past the vertex data.
    plane->set_build_params(2, 2, 100, 100);
    EXPECT_TRUE(plane->update_size(200, 200));
    EXPECT_EQ(plane->get_num_vertices(nullptr), 4u);
    // Vertex 0 sits at minus half the size whatever the segments are, so it shows that the resize
    // did take place.
    EXPECT_TRUE(vectors_near(plane->get_mesh_data()->get_position_4f(0), vec4(-100, 0, -100, 1)));
}

TEST(MeshGeneratorsTest, AGeneratorWithoutDataFailsItsBuildOnceAndResizesNothing)
{
    // With this format value the generators have no mesh data to fill, so each build below must
    // fail and report no vertices.
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<MeshPlane> plane = make<MeshPlane>(no_data);
    Owned<MeshQuad> quad = make<MeshQuad>(no_data);
    Owned<MeshQuadHud> hud = make<MeshQuadHud>(no_data);
    Mesh* meshes[] = {plane.get(), quad.get(), hud.get()};
    for (Mesh* mesh : meshes) {
        EXPECT_FALSE(mesh->build(nullptr));
        // The flag is cleared although the build failed, so code that builds whatever is flagged
        // does not try again each time.
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
    // Having nothing to resize counts as success, so these calls return true without touching any
    // data.
    EXPECT_TRUE(plane->update_size(1, 1));
    EXPECT_TRUE(quad->update_params(1, 1));
}

}  // namespace
