// Mesh vertex and face access, edits of all vertices, normals, the bounding volume and vertex
// particles, in both vertex layouts where they differ.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/base/quat.h"
#include "core/foundation/bounding_volume.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/mesh/mesh_box.h"
#include "core/mesh/mesh_box8v.h"
#include "core/mesh/mesh_plane_border_type.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_quad_hud.h"
#include "core/mesh/vertex_attrib_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace {

using mesh_test::alloc;
using mesh_test::Face;
using mesh_test::face_of;
using mesh_test::make;
using mesh_test::make_mesh;
using mesh_test::Owned;
using mesh_test::vectors_near;
using vyk::Mesh;
using vyk::MeshData;
using vyk::vec4;

// One vertex layout to run a test in. Tests whose results must not depend on the layout loop over
// both and put the name in the trace, so a failure says which one broke.
struct Layout {
    const char* name;
    bool separate;
};
const Layout LAYOUTS[] = {{"interleaved", false}, {"separate", true}};

// ---- Single vertices ----

TEST(MeshVertexTest, PositionsAreReadWithWOneWhateverIsStored)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 2, layout.separate));
        MeshData* data = mesh->get_mesh_data();

        // The setter stores w as given, which the raw data shows as 7. It is the mesh's own getter
        // that replaces it with 1, so the two reads differ on purpose.
        ASSERT_TRUE(mesh->set_vertex_position(0, vec4(1, 2, 3, 7)));
        EXPECT_TRUE(vectors_near(data->get_position_4f(0), vec4(1, 2, 3, 7)));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_position(0), vec4(1, 2, 3, 1)));

        // Only w is written here: the vertex still reads as the origin it was allocated at.
        ASSERT_TRUE(mesh->set_vertex_position_w(1, 7));
        EXPECT_EQ(data->get_position_4f(1).w, 7.0f);
        EXPECT_TRUE(vectors_near(mesh->get_vertex_position(1), vec4(0, 0, 0, 1)));

        // Index 2 is one past the two vertices. Writes there answer false, while a read has no way
        // to report failure and gives the origin with w 1.
        EXPECT_FALSE(mesh->set_vertex_position(2, vec4(5, 5, 5, 1)));
        EXPECT_FALSE(mesh->set_vertex_position_w(2, 0));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_position(2), vec4(0, 0, 0, 1)));
    }
}

TEST(MeshVertexTest, NormalsAreStoredAndReadWithWZero)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 1, layout.separate));
        // The 5 is dropped when the normal is stored, not when it is read: the raw data already
        // holds w 0. Positions differ, since they keep their w in the data.
        ASSERT_TRUE(mesh->set_vertex_normal(0, vec4(0, 1, 0, 5)));
        EXPECT_TRUE(vectors_near(mesh->get_mesh_data()->get_normal(0), vec4(0, 1, 0, 0)));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(0), vec4(0, 1, 0, 0)));
    }
}

TEST(MeshVertexTest, TextureCoordinatesGoToSetZeroOrOneAndOtherSetsAreRefused)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 1, layout.separate));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_uv(0, 1), vec4(0, 0, 0, 1)));
        EXPECT_TRUE(mesh->set_vertex_uv(0, vec4(0.25f, 0.5f, 1, 1), 0));
        EXPECT_TRUE(mesh->set_vertex_uv(0, vec4(0.75f, 0.125f, 0, 1), 1));
        // Writing is stricter than reading: set 2 is refused here, though reading set 2 falls back
        // to set 0. Had this write landed in set 0 or 1, the nines would show in the reads below.
        EXPECT_FALSE(mesh->set_vertex_uv(0, vec4(9, 9, 9, 9), 2));
        EXPECT_FALSE(mesh->set_vertex_uv(1, vec4(9, 9, 9, 9), 1));
        // Any set but 1 reads set 0.
        for (unsigned long set : {0ul, 2ul, 7ul})
            EXPECT_TRUE(vectors_near(mesh->get_vertex_uv(0, set), vec4(0.25f, 0.5f, 1, 1)))
                << set;
        EXPECT_TRUE(vectors_near(mesh->get_vertex_uv(0, 1), vec4(0.75f, 0.125f, 0, 1)));
    }
}

TEST(MeshVertexTest, TangentsAreStoredWithAllFourComponents)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 2, layout.separate));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_tangent(1), vec4(0, 0, 0, 1)));
        // The w of -1 must come back unchanged, unlike the w of a position or a normal, which the
        // mesh's getters replace.
        EXPECT_TRUE(mesh->set_vertex_tangent(1, vec4(1, 0, 0, -1)));
        EXPECT_FALSE(mesh->set_vertex_tangent(2, vec4(9, 9, 9, 9)));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_tangent(1), vec4(1, 0, 0, -1)));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_tangent(0), vec4(0, 0, 0, 1)));
        // A read past the vertices gives the same value as a tangent that was never set, so a
        // caller cannot tell the two apart by the result.
        EXPECT_TRUE(vectors_near(mesh->get_vertex_tangent(2), vec4(0, 0, 0, 1)));
        // Its own array: the normal and the texture coordinates are untouched.
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(1), vec4(0, 0, 0, 0)));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_uv(1, 1), vec4(0, 0, 0, 1)));
    }
}

TEST(MeshVertexTest, AbsolutePositionGoesThroughTheObjectsTransform)
{
    // The stored w of 7 must not reach the transform. With w 1 the move by 10 takes x from 1 to
    // 11, while a w of 7 would scale the move and give 1 + 7 * 10 = 71.
    Owned<Mesh> mesh = make_mesh({vec4(1, 2, 3, 7)});
    mesh->set_position(10, 0, 0);
    vec4 out;
    ASSERT_TRUE(mesh->get_vertex_absolute_position(0, &out));
    EXPECT_TRUE(vectors_near(out, vec4(11, 2, 3, 1)));
    EXPECT_FALSE(mesh->get_vertex_absolute_position(0, nullptr));
    // Vertex 1 does not exist. Filling the output with fours first makes it visible that the
    // refused call writes nothing to it.
    out = vec4(4, 4, 4, 4);
    EXPECT_FALSE(mesh->get_vertex_absolute_position(1, &out));
    EXPECT_TRUE(vectors_near(out, vec4(4, 4, 4, 4)));
}

// ---- Faces ----

TEST(MeshVertexTest, FaceIndexesAreRefusedUnlessTheyNameExistingFacesAndVertices)
{
    // The capture has to exist before the refused calls, since the log line checked after the loop
    // is written during them.
    LogCapture capture;
    Owned<Mesh> mesh = make_mesh({vec4(), vec4(), vec4(), vec4()}, {{0, 1, 2}, {1, 2, 3}});
    MeshData* data = mesh->get_mesh_data();
    // Setting faces marks the list for upload, as the end of this test shows. Clearing the mark
    // first lets the loop prove that a refused edit does not set it.
    data->ib_update_faces_list_set_state(false);
    struct Case {
        const char* name;
        unsigned long face;
        Face indices;
    };
    // 65,536 would be stored as 0 in 16-bit faces.
    const Case refused[] = {
        {"face past the faces", 2, {0, 1, 2}},
        {"vertex index past the vertices", 0, {0, 1, 4}},
        {"index that 16 bits would cut", 1, {65536, 1, 2}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mesh->set_face_indexes(c.face, c.indices[0], c.indices[1], c.indices[2]));
        EXPECT_EQ(face_of(*mesh, 0), (Face{0, 1, 2}));
        EXPECT_EQ(face_of(*mesh, 1), (Face{1, 2, 3}));
        EXPECT_FALSE(data->is_ib_update_faces_list_needed());
    }
    // At least one of the refusals above must have logged a line that begins with the mesh's name.
    EXPECT_TRUE(capture.has_line_starting("Mesh " + std::string(mesh->get_name()) + "::"));

    ASSERT_TRUE(mesh->set_face_indexes(1, 3, 0, 2));
    EXPECT_EQ(face_of(*mesh, 1), (Face{3, 0, 2}));
    EXPECT_TRUE(data->is_ib_update_faces_list_needed());

    // Outputs that are null are skipped; a face past the faces writes nothing.
    unsigned int b = 99, c = 99;
    // Face 1 is now (3, 0, 2), so its second index is 0. Starting both outputs at 99 tells a
    // written 0 from an output that was not touched.
    EXPECT_TRUE(mesh->get_face_indexes(1, nullptr, &b, nullptr));
    EXPECT_EQ(b, 0u);
    EXPECT_FALSE(mesh->get_face_indexes(2, nullptr, nullptr, &c));
    EXPECT_EQ(c, 99u);
}

TEST(MeshVertexTest, AFlatIndexListIsLeftAloneByFaceEdits)
{
    Owned<Mesh> mesh = make_mesh({vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)});
    // This allocation replaces the face triples with one run of indices, reached through
    // get_primitive_indices. The operations below work on triples and must keep away from it.
    ASSERT_TRUE(mesh->alloc_face_data_v2(3, vyk::MESH_FACE_TRIANGLE_TYPE_STRIP));
    MeshData* data = mesh->get_mesh_data();
    uint32_t* indices = data->get_primitive_indices();
    ASSERT_NE(indices, nullptr);
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = 2;

    // The order 2, 1, 0 is the reverse of what the list holds, so a write by this call or by
    // flip_faces would show in the first and last index. flip_faces returns nothing, which leaves
    // the indices as its only evidence.
    EXPECT_FALSE(mesh->set_face_indexes(0, 2, 1, 0));
    EXPECT_FALSE(mesh->get_face_indexes(0, nullptr, nullptr, nullptr));
    mesh->flip_faces(nullptr);
    EXPECT_FALSE(mesh->compute_faces_normal(nullptr));
    EXPECT_FALSE(mesh->compute_vertices_normal(nullptr));
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[1], 1u);
    EXPECT_EQ(indices[2], 2u);
}

TEST(MeshVertexTest, FlippingFacesTwiceGivesThemBack)
{
    // Four vertices fit 16-bit indices, while 70,000 are more than 16 bits can number. The same
    // small indices are thus flipped in both face widths.
    for (unsigned long vertices : {4ul, 70000ul}) {
        SCOPED_TRACE(testing::Message() << vertices << " vertices");
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, vertices));
        ASSERT_TRUE(mesh->alloc_face_data(2, false));
        ASSERT_TRUE(mesh->set_face_indexes(0, 0, 1, 2));
        ASSERT_TRUE(mesh->set_face_indexes(1, 3, 2, 1));
        mesh->get_mesh_data()->ib_update_faces_list_set_state(false);

        mesh->flip_faces(nullptr);
        // A flip swaps the first and third corners and keeps the middle one, which reverses the
        // winding: (0, 1, 2) becomes (2, 1, 0). Swapping again restores the face.
        EXPECT_EQ(face_of(*mesh, 0), (Face{2, 1, 0}));
        EXPECT_EQ(face_of(*mesh, 1), (Face{1, 2, 3}));
        EXPECT_TRUE(mesh->get_mesh_data()->is_ib_update_faces_list_needed());
        mesh->flip_faces(nullptr);
        EXPECT_EQ(face_of(*mesh, 0), (Face{0, 1, 2}));
        EXPECT_EQ(face_of(*mesh, 1), (Face{3, 2, 1}));
    }
}

// ---- Whole arrays ----

TEST(MeshVertexTest, WholeArrayUpdatesGoToTheAttributeOfTheirType)
{
    using vyk::VERTEX_ATTRIB_TYPE;
    // One attribute type, whether updates of it are accepted, and how to read it back. The refused
    // types have no reader, so the loop must move on before calling it for them.
    struct Case {
        VERTEX_ATTRIB_TYPE type;
        bool accepted;
        std::function<vec4(Mesh&, unsigned long)> read;
    };
    // Positions and normals are read from the raw data because the mesh's getters would put 1 or 0
    // in place of w, and the values written carry a w of 4, 8 and 12.
    const Case cases[] = {
        {vyk::VERTEX_ATTRIB_TYPE_POSITION, true, [](Mesh& m, unsigned long k) { return m.get_mesh_data()->get_position_4f(k); }},
        {vyk::VERTEX_ATTRIB_TYPE_UV0, true, [](Mesh& m, unsigned long k) { return m.get_vertex_uv(k, 0); }},
        {vyk::VERTEX_ATTRIB_TYPE_NORMAL, true, [](Mesh& m, unsigned long k) { return m.get_mesh_data()->get_normal(k); }},
        {vyk::VERTEX_ATTRIB_TYPE_COLOR, true, [](Mesh& m, unsigned long k) { return m.get_vertex_color(k); }},
        {vyk::VERTEX_ATTRIB_TYPE_UV1, true, [](Mesh& m, unsigned long k) { return m.get_vertex_uv(k, 1); }},
        {vyk::VERTEX_ATTRIB_TYPE_TANGENT, true, [](Mesh& m, unsigned long k) { return m.get_vertex_tangent(k); }},
        {static_cast<VERTEX_ATTRIB_TYPE>(6), false, nullptr},
        {static_cast<VERTEX_ATTRIB_TYPE>(-1), false, nullptr},
    };
    vec4 values[3] = {vec4(1, 2, 3, 4), vec4(5, 6, 7, 8), vec4(9, 10, 11, 12)};
    for (const Layout& layout : LAYOUTS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << layout.name << ", type " << c.type);
            Owned<Mesh> mesh = make<Mesh>();
            ASSERT_TRUE(alloc(*mesh, 3, layout.separate));
            EXPECT_EQ(mesh->update_vertex_attrib_buffer(c.type, values), c.accepted);
            // The last two arguments are the first vertex to write and the number of vertices.
            // With 2 and 1, values[0] lands on vertex 2 and vertex 1 keeps values[1] from the full
            // update. Taken the other way round, vertex 1 would receive values[0].
            EXPECT_EQ(mesh->update_vertex_attrib_sub_buffer(c.type, values, 2, 1), c.accepted);
            if (!c.accepted)
                continue;
            EXPECT_TRUE(vectors_near(c.read(*mesh, 1), values[1]));
            EXPECT_TRUE(vectors_near(c.read(*mesh, 2), values[0]));
            // Two vertices from vertex 2 on would end at 4, past the three that exist, so the
            // range is refused.
            EXPECT_FALSE(mesh->update_vertex_attrib_sub_buffer(c.type, values, 2, 2));
        }
    }
}

// ---- All vertices ----

TEST(MeshVertexTest, EditsOfAllVerticesReachObjectChildrenExceptColours)
{
    // An edit, the value it should leave in vertex 0 of the mesh, and whether the child's vertex
    // gets the same. The two colour edits are the ones that stay with the mesh they are called on.
    struct Case {
        const char* name;
        std::function<void(Mesh&)> edit;
        std::function<vec4(Mesh&)> read;
        vec4 expected;
        bool child_changed;
    };
    const auto position = [](Mesh& m) { return m.get_mesh_data()->get_position_4f(0); };
    const auto normal = [](Mesh& m) { return m.get_mesh_data()->get_normal(0); };
    const auto color = [](Mesh& m) { return m.get_vertex_color(0); };
    // Position edits start from (1, 2, 3) with w 7 and leave w 1, whatever w the argument has.
    // Adding (1, 1, 1) gives (2, 3, 4), and scaling by (2, 3, 4) gives (2, 6, 12). A quarter turn
    // about z takes (x, y) to (-y, x), hence (-2, 1, 3).
    const Case cases[] = {
        {"translate vec4", [](Mesh& m) { m.translate_vertices_position(vec4(1, 1, 1, 5), nullptr); },
         position, vec4(2, 3, 4, 1), true},
        {"translate vec3", [](Mesh& m) { m.translate_vertices_position(vyk::vec3(1, 1, 1), nullptr); },
         position, vec4(2, 3, 4, 1), true},
        {"scale", [](Mesh& m) { m.scale_vertices_position(vec4(2, 3, 4, 5), nullptr); }, position,
         vec4(2, 6, 12, 1), true},
        {"rotate by angles", [](Mesh& m) { m.rotate_vertices_position(0, 0, 90, nullptr); }, position,
         vec4(-2, 1, 3, 1), true},
        {"rotate by quaternion",
         [](Mesh& m) {
             vyk::quat q;
             // The angle is in degrees, and the result must equal that of the rotation by angles
             // above.
             q.from_axis_angle(90, vec4(0, 0, 1, 0), false);
             m.rotate_vertices_position(q, nullptr);
         },
         position, vec4(-2, 1, 3, 1), true},
        {"flip normals", [](Mesh& m) { m.flip_vertex_normals(nullptr); }, normal, vec4(-1, 0, 0, 0), true},
        {"colour", [](Mesh& m) { m.set_vertices_color(vec4(1, 0, 0, 1), nullptr); }, color,
         vec4(1, 0, 0, 1), false},
        {"colour by components", [](Mesh& m) { m.set_vertices_color(0, 1, 0, 1, nullptr); }, color,
         vec4(0, 1, 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Mesh> mesh = make_mesh({vec4(1, 2, 3, 7)});
        Mesh* child = new Mesh;
        ASSERT_TRUE(alloc(*child, 1));
        mesh->add_child(child);
        // Parent and child start from identical values, so one expected result serves for both
        // when an edit reaches the child.
        for (Mesh* m : {mesh.get(), child}) {
            m->set_vertex_position(0, vec4(1, 2, 3, 7));
            m->set_vertex_normal(0, vec4(1, 0, 0, 0));
            m->set_vertex_color(0, vec4(0.5f, 0.5f, 0.5f, 1));
        }
        // Taken before the edit, since it is what the child must still hold when the edit is not
        // passed on.
        const vec4 child_before = c.read(*child);

        c.edit(*mesh);

        EXPECT_TRUE(vectors_near(c.read(*mesh), c.expected, 1e-5f));
        EXPECT_TRUE(vectors_near(c.read(*child), c.child_changed ? c.expected : child_before, 1e-5f));
    }
}

TEST(MeshVertexTest, EditsOfAMeshWithoutVerticesSkipItsChildrenToo)
{
    Owned<Mesh> mesh = make<Mesh>();
    Mesh* child = new Mesh;
    ASSERT_TRUE(alloc(*child, 1));
    mesh->add_child(child);
    // The child does have a vertex, so an edit that reached it would show: this move would take it
    // to (1, 1, 1) and the scale after it to (2, 2, 2). The edits stop at the empty parent
    // instead.
    mesh->translate_vertices_position(vec4(1, 1, 1, 1), nullptr);
    mesh->scale_vertices_position(vec4(2, 2, 2, 1), nullptr);
    mesh->flip_vertex_normals(nullptr);
    EXPECT_TRUE(vectors_near(child->get_mesh_data()->get_position_4f(0), vec4(0, 0, 0, 1)));
    // A normal that was never set is stored with w 1. The raw data shows that, whereas
    // get_vertex_normal would answer w 0.
    EXPECT_TRUE(vectors_near(child->get_mesh_data()->get_normal(0), vec4(0, 0, 0, 1)));
}

// ---- Normals ----

TEST(MeshVertexTest, FaceNormalsIndexAnUnindexedListOfWholeTriangles)
{
    struct Case {
        unsigned long vertices;
        bool computed;
        unsigned long faces;
    };
    // Six vertices make 6 / 3 = 2 triangles. Seven leave one over, so the call refuses and adds no
    // faces at all, not even for the first six.
    const Case cases[] = {{6, true, 2}, {7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices");
        std::vector<vec4> positions;
        // Each group of three repeats one triangle in the XY plane. Its edges from the first
        // corner run along +x and +y, and their cross product is +z, the normal expected below.
        for (unsigned long k = 0; k < c.vertices; ++k)
            positions.push_back(k % 3 == 0 ? vec4(0, 0, 0, 1) : k % 3 == 1 ? vec4(1, 0, 0, 1) : vec4(0, 1, 0, 1));
        Owned<Mesh> mesh = make_mesh(positions);
        EXPECT_EQ(mesh->compute_faces_normal(nullptr), c.computed);
        ASSERT_EQ(mesh->get_num_faces(nullptr), c.faces);
        for (unsigned long f = 0; f < c.faces; ++f) {
            // Faces take the vertices in order, three at a time, so face 1 is (3, 4, 5).
            EXPECT_EQ(face_of(*mesh, f), (Face{unsigned(3 * f), unsigned(3 * f + 1), unsigned(3 * f + 2)}));
            EXPECT_TRUE(vectors_near(mesh->get_mesh_data()->get_face_normals()[f], vec4(0, 0, 1, 0)));
        }
        // Computing the face normals also writes them to the vertices of the new faces. In the
        // refused case the count is 0 and nothing is checked.
        for (unsigned long k = 0; k < c.faces * 3; ++k)
            EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(k), vec4(0, 0, 1, 0)));
    }
}

TEST(MeshVertexTest, VertexNormalsAverageTheNormalsOfTheirFaces)
{
    // Face 0 lies in the XY plane (normal +Z), face 1 in the XZ plane (normal -Y); they share
    // vertices 0 and 1. Vertex 4 belongs to no face.
    Owned<Mesh> mesh = make_mesh(
        {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, -1, 1), vec4(5, 5, 5, 1)},
        {{0, 1, 2}, {0, 3, 1}});
    // Set beforehand so that the result shows a vertex outside the faces keeping its normal,
    // rather than having it zeroed.
    mesh->set_vertex_normal(4, vec4(1, 0, 0, 0));
    // The face normals come first because the vertex normals are averages of them.
    ASSERT_TRUE(mesh->compute_faces_normal(nullptr));
    ASSERT_TRUE(mesh->compute_vertices_normal(nullptr));

    // This is 1 / sqrt(2). The shared vertices average (0, 0, 1) and (0, -1, 0) to (0, -0.5, 0.5),
    // which becomes (0, -h, h) at length 1. Vertices 2 and 3 each lie in one face and take its
    // normal as it is.
    const float h = 0.70710677f;
    const vec4 expected[] = {vec4(0, -h, h, 0), vec4(0, -h, h, 0), vec4(0, 0, 1, 0), vec4(0, -1, 0, 0),
                             vec4(1, 0, 0, 0)};
    for (unsigned long k = 0; k < 5; ++k)
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(k), expected[k])) << "vertex " << k;
}

// Rotations that take +z to each axis, applied to the positions of a built mesh.
struct Facing {
    const char* name;
    vec4 axis;
    vec4 (*turn)(const vec4&);
};
// Each entry must be a true rotation and not a mirror image. A mirror would reverse the winding of
// the faces, and the computed normals would then point opposite to the axis.
const Facing AXIS_FACINGS[] = {
    {"+z", vec4(0, 0, 1, 0), [](const vec4& p) { return p; }},
    {"-z", vec4(0, 0, -1, 0), [](const vec4& p) { return vec4(-p.x, p.y, -p.z, 1); }},
    {"+x", vec4(1, 0, 0, 0), [](const vec4& p) { return vec4(p.z, p.y, -p.x, 1); }},
    {"-x", vec4(-1, 0, 0, 0), [](const vec4& p) { return vec4(-p.z, p.y, p.x, 1); }},
    {"+y", vec4(0, 1, 0, 0), [](const vec4& p) { return vec4(p.x, p.z, -p.y, 1); }},
    {"-y", vec4(0, -1, 0, 0), [](const vec4& p) { return vec4(p.x, -p.z, p.y, 1); }},
};

// Returning the generator as a plain Owned<Mesh> gives each instance the same function type, so
// the tables below can hold them side by side.
template <class Generator>
Owned<Mesh> built_for_normals()
{
    Owned<Mesh> mesh = make<Generator>();
    EXPECT_TRUE(mesh->build(nullptr));
    return mesh;
}

TEST(MeshVertexTest, QuadsFacingEachAxisGetThatAxisAsFaceAndVertexNormals)
{
    const std::pair<const char*, Owned<Mesh> (*)()> quads[] = {
        {"quad", built_for_normals<vyk::MeshQuad>},
        {"HUD quad", built_for_normals<vyk::MeshQuadHud>},
    };
    for (const auto& quad : quads) {
        for (const Facing& facing : AXIS_FACINGS) {
            SCOPED_TRACE(testing::Message() << quad.first << " facing " << facing.name);
            Owned<Mesh> mesh = quad.second();
            MeshData* data = mesh->get_mesh_data();
            // Only the positions are turned. The normals are not, so both kinds have to be
            // computed again, those of the faces first.
            for (unsigned long k = 0; k < mesh->get_num_vertices(nullptr); ++k)
                mesh->set_vertex_position(k, facing.turn(mesh->get_vertex_position(k)));
            ASSERT_TRUE(mesh->compute_faces_normal(nullptr));
            for (unsigned long f = 0; f < mesh->get_num_faces(nullptr); ++f)
                EXPECT_TRUE(vectors_near(data->get_face_normals()[f], facing.axis))
                    << "face " << f;
            ASSERT_TRUE(mesh->compute_vertices_normal(nullptr));
            for (unsigned long k = 0; k < mesh->get_num_vertices(nullptr); ++k)
                EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(k), facing.axis))
                    << "vertex " << k;
        }
    }
}

// Every face of a box gets the axis of the side it lies on, pointing out of the box.
TEST(MeshVertexTest, BoxFacesGetTheOutwardAxisOfTheirSide)
{
    const std::pair<const char*, Owned<Mesh> (*)()> boxes[] = {
        {"segmented box", built_for_normals<vyk::MeshBox>},
        {"eight-vertex box", built_for_normals<vyk::MeshBox8v>},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.first);
        Owned<Mesh> mesh = box.second();
        MeshData* data = mesh->get_mesh_data();
        ASSERT_TRUE(mesh->compute_faces_normal(nullptr));
        // Collects the sides met, such as "+x". Without the count at the end, a box that lacked a
        // side would still pass the check of each face.
        std::set<std::string> sides;
        for (unsigned long f = 0; f < mesh->get_num_faces(nullptr); ++f) {
            const Face corners = face_of(*mesh, f);
            // The sum of the three corners is enough, without dividing by three, since only its
            // largest component and that component's sign are used. Corners (1, -1, -1), (1, 1,
            // -1) and (1, 1, 1) add up to (3, 1, -1), which means side +x. This relies on the box
            // being centred on the origin.
            vec4 centre(0, 0, 0, 0);
            for (unsigned int k : corners) {
                const vec4 p = mesh->get_vertex_position(k);
                centre = vec4(centre.x + p.x, centre.y + p.y, centre.z + p.z, 0);
            }
            // The side is the axis along which the face's centre lies farthest out.
            const float along[3] = {centre.x, centre.y, centre.z};
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (std::fabs(along[a]) > std::fabs(along[axis]))
                    axis = a;
            const float sign = along[axis] > 0 ? 1.0f : -1.0f;
            const vec4 outward(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0,
                               0);
            EXPECT_TRUE(vectors_near(data->get_face_normals()[f], outward)) << "face " << f;
            sides.insert(std::string(sign > 0 ? "+" : "-") + "xyz"[axis]);
        }
        EXPECT_EQ(sides.size(), 6u);
    }
}

TEST(MeshVertexTest, NormalsNeedFacesOrVertices)
{
    // One mesh has vertices but no faces, the other has neither, and both operations must refuse
    // both.
    Owned<Mesh> no_faces = make_mesh({vec4(), vec4()});
    Owned<Mesh> nothing = make<Mesh>();
    for (Mesh* mesh : {no_faces.get(), nothing.get()}) {
        EXPECT_FALSE(mesh->compute_vertices_normal(nullptr));
        EXPECT_FALSE(mesh->average_vertices_normal(0.1f, nullptr));
    }
}

TEST(MeshVertexTest, AveragingJoinsTheNormalsOfVerticesWithinEpsilon)
{
    struct Case {
        float offset;
        float epsilon;
        bool joined;
    };
    // The bound itself joins (0.5 is exact in binary).
    const Case cases[] = {{0.0f, 0.001f, true}, {0.002f, 0.001f, false}, {0.5f, 0.5f, true}};
    const float h = 0.70710677f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " apart, epsilon " << c.epsilon);
        // The face names all three vertices because averaging refuses a mesh without faces. Vertex
        // 2 lies far from the others and must keep its normal in each case.
        Owned<Mesh> mesh =
            make_mesh({vec4(0, 0, 0, 1), vec4(c.offset, 0, 0, 1), vec4(5, 5, 5, 1)}, {{0, 1, 2}});
        mesh->set_vertex_normal(0, vec4(1, 0, 0, 0));
        mesh->set_vertex_normal(1, vec4(0, 1, 0, 0));
        mesh->set_vertex_normal(2, vec4(0, 0, 1, 0));

        EXPECT_TRUE(mesh->average_vertices_normal(c.epsilon, nullptr));

        // Both vertices must end with the same normal, averaged from the values they had before
        // the call. If vertex 1 were joined with vertex 0's new (h, h, 0), it would lean towards
        // y, to about (0.38, 0.92, 0).
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(0), c.joined ? vec4(h, h, 0, 0) : vec4(1, 0, 0, 0), 1e-4f));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(1), c.joined ? vec4(h, h, 0, 0) : vec4(0, 1, 0, 0), 1e-4f));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_normal(2), vec4(0, 0, 1, 0)));
    }
}

// ---- Bounding volume ----

TEST(MeshVertexTest, BoundingVolumeSpansTheVerticesInLocalCoordinates)
{
    struct Case {
        const char* name;
        std::vector<vec4> positions;
        vec4 min, max;
        float radius;
    };
    // The box measures 4 by 2 by 4, so its diagonal is sqrt(16 + 4 + 16) = 6 and the sphere around
    // it has half of that, 3, as its radius. A single vertex gives a box without size and a radius
    // of 0.
    const Case cases[] = {
        {"one vertex", {vec4(1, 2, 3, 1)}, vec4(1, 2, 3, 1), vec4(1, 2, 3, 1), 0.0f},
        {"a box", {vec4(-1, 0, 0, 1), vec4(3, 2, 0, 1), vec4(1, 1, 4, 1)}, vec4(-1, 0, 0, 1),
         vec4(3, 2, 4, 1), 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Mesh> mesh = make_mesh(c.positions);
        // Moving the object must not change the volume. If world coordinates were used, the x
        // bounds would be off by 100.
        mesh->set_position(100, 0, 0);
        ASSERT_TRUE(mesh->_update_bounding_sphere());
        const vyk::BoundingVolume& volume = mesh->bounding_volume_get();
        EXPECT_TRUE(vectors_near(volume.get_aabb_min(), c.min));
        EXPECT_TRUE(vectors_near(volume.get_aabb_max(), c.max));
        EXPECT_NEAR(volume.get_sphere_radius(), c.radius, 1e-5f);
    }
    Owned<Mesh> empty = make<Mesh>();
    EXPECT_FALSE(empty->_bounding_volume_compute());
}

TEST(MeshVertexTest, DumpWritesEveryVertexPosition)
{
    LogCapture capture;
    Owned<Mesh> mesh = make_mesh({vec4(1, 2, 3, 1), vec4(-0.5f, 0.25f, 10, 1)});
    mesh->set_name("dumped");
    mesh->dump_all_vertices();
    EXPECT_EQ(capture.count("Dump vertices - object: dumped (id: " + std::to_string(mesh->getid()) + ")"), 1u);
    EXPECT_EQ(capture.count("# of vertices: 2"), 1u);
    // Coordinates are written with three decimals, and w is left out.
    EXPECT_EQ(capture.count("vertex 0: <1.000 ; 2.000 ; 3.000>"), 1u);
    EXPECT_EQ(capture.count("vertex 1: <-0.500 ; 0.250 ; 10.000>"), 1u);
}

// ---- Vertex particles ----

// A 3 x 3 grid on the XZ plane, x and z in {-1, 0, 1}: vertex 3 * row + column, row along z.
Owned<Mesh> make_grid(bool separate)
{
    // Filled row by row, so the numbers the border test relies on follow from this order: vertex 0
    // is at (-1, 0, -1), vertex 4 at the origin and vertex 8 at (1, 0, 1).
    std::vector<vec4> positions;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            positions.push_back(vec4(float(column - 1), 0, float(row - 1), 1));
    return make_mesh(positions, {}, separate);
}

TEST(MeshVertexTest, ParticlesFollowThePositions)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<Mesh> mesh = make_grid(layout.separate);
        ASSERT_TRUE(mesh->update_vertex_particle_from_position());
        for (unsigned long k = 0; k < 9; ++k)
            EXPECT_TRUE(vectors_near(mesh->get_vertex_particles()[k], mesh->get_vertex_position(k))) << k;

        // The second call changes w alone, so the particle must end as (7, 8, 9) with w 0.5. Index
        // 9 is one past the grid and is refused by both setters.
        EXPECT_TRUE(mesh->set_vertex_particle(4, vec4(7, 8, 9, 1)));
        EXPECT_TRUE(mesh->set_vertex_particle_w(4, 0.5f));
        EXPECT_FALSE(mesh->set_vertex_particle(9, vec4()));
        EXPECT_FALSE(mesh->set_vertex_particle_w(9, 0));
        EXPECT_TRUE(vectors_near(mesh->get_vertex_particles()[4], vec4(7, 8, 9, 0.5f)));
        // This sets w for the whole array. Vertex 8 is the last one and was not written singly
        // before, so it shows that the loop reached the end.
        EXPECT_TRUE(mesh->set_vertices_particle_w(2));
        EXPECT_EQ(mesh->get_vertex_particles()[8].w, 2.0f);
    }
}

TEST(MeshVertexTest, AttachingBordersPinsTheParticlesOnThem)
{
    using vyk::MESH_PLANE_BORDER_TYPE;
    struct Case {
        const char* name;
        int flags;
        bool two_points;
        std::set<unsigned long> pinned;
    };
    // Column 0 is min x and holds 0, 3 and 6, column 2 is max x with 2, 5 and 8, and row 0 is min
    // z with 0, 1 and 2. The two-point variant pins just the ends of a border: 0 and 6 without 3
    // for min x, 6 and 8 without 7 for max z.
    const Case cases[] = {
        {"min and max x", vyk::MESH_PLANE_BORDER_MIN_X | vyk::MESH_PLANE_BORDER_MAX_X, false,
         {0, 3, 6, 2, 5, 8}},
        {"min z", vyk::MESH_PLANE_BORDER_MIN_Z, false, {0, 1, 2}},
        // The grid is flat: every particle is on both y borders.
        {"max y", vyk::MESH_PLANE_BORDER_MAX_Y, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"corners of min x", vyk::MESH_PLANE_BORDER_MIN_X, true, {0, 6}},
        {"corners of max z", vyk::MESH_PLANE_BORDER_MAX_Z, true, {6, 8}},
        {"y flags have no corners", vyk::MESH_PLANE_BORDER_MIN_Y | vyk::MESH_PLANE_BORDER_MAX_Y, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Mesh> mesh = make_grid(false);
        // Copying the positions gives each particle w 1. Pinning sets w to 0, so this start is
        // what makes the particles that were not pinned recognisable.
        ASSERT_TRUE(mesh->update_vertex_particle_from_position());
        const auto flags = static_cast<MESH_PLANE_BORDER_TYPE>(c.flags);
        // The answer is true even when nothing gets pinned, as with the y flags in the two-point
        // variant.
        EXPECT_TRUE(c.two_points ? mesh->vertex_particle_attach_border_two_points(flags)
                                 : mesh->vertex_particle_attach_border(flags));
        for (unsigned long k = 0; k < 9; ++k)
            EXPECT_EQ(mesh->get_vertex_particles()[k].w, c.pinned.count(k) ? 0.0f : 1.0f) << "vertex " << k;
    }
}

TEST(MeshVertexTest, ParticleOperationsNeedAParticleArray)
{
    Owned<Mesh> mesh = make<Mesh>();
    // The last argument leaves out the particle array. The four vertices do exist, so the refusals
    // below come from the missing array and not from an index out of range.
    ASSERT_TRUE(alloc(*mesh, 4, false, false));
    const auto border = vyk::MESH_PLANE_BORDER_MIN_X;
    EXPECT_EQ(mesh->get_vertex_particles(), nullptr);
    EXPECT_FALSE(mesh->update_vertex_particle_from_position());
    EXPECT_FALSE(mesh->vertex_particle_attach_border(border));
    EXPECT_FALSE(mesh->vertex_particle_attach_border_two_points(border));
    EXPECT_FALSE(mesh->set_vertex_particle(0, vec4()));
    EXPECT_FALSE(mesh->set_vertices_particle_w(0));
}

}  // namespace
