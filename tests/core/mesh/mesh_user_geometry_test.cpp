// User geometry: vertices and triangles added one at a time and made the mesh's data by its
// next build; builds that cannot use them, and what each leaves behind.
#include <gtest/gtest.h>

#include "core/gpu/vertex_attrib_array.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace {

using mesh_test::Face;
using mesh_test::face_of;
using mesh_test::make;
using mesh_test::make_mesh;
using mesh_test::Owned;
using mesh_test::vectors_near;
using vyk::Mesh;
using vyk::vec4;

// The setters work on vertices that are still pending, and the build is what turns them into mesh
// data. Everything read through data below is therefore checked after the build.
TEST(MeshUserGeometryTest, AddedTriangleBecomesTheMeshsDataAtTheBuild)
{
    Owned<Mesh> mesh = make<Mesh>();
    // Each add answers the index of the new vertex, counted from 0. The setters and the face below
    // name vertices by these numbers.
    EXPECT_EQ(mesh->user_geometry_add_vertex(vec4(0, 0, 0, 5)), 0u);
    EXPECT_EQ(mesh->user_geometry_add_vertex(vec4(1, 0, 0, 1)), 1u);
    EXPECT_EQ(mesh->user_geometry_add_vertex(vec4(0, 1, 0, 1)), 2u);
    // Index 3 is one past the three vertices added so far, so it is refused.
    EXPECT_FALSE(mesh->user_geometry_set_vertex_color(3, vec4(1, 0, 0, 1)));
    EXPECT_TRUE(mesh->user_geometry_set_vertex_color(1, vec4(1, 0, 0, 0.5f)));
    EXPECT_TRUE(mesh->user_geometry_set_vertex_normal(1, vec4(0, 0, 1, 7)));
    EXPECT_TRUE(mesh->user_geometry_set_vertex_uv0(2, vec4(0.25f, 0.5f, 0, 1)));
    // This replaces the y of 1 given by the add, so the built vertex 2 must stand at y 2.
    EXPECT_TRUE(mesh->user_geometry_set_vertex_position(2, vec4(0, 2, 0, 1)));
    EXPECT_TRUE(mesh->user_geometry_add_face32(0, 1, 2));

    ASSERT_TRUE(mesh->build(nullptr));
    vyk::MeshData* data = mesh->get_mesh_data();
    EXPECT_EQ(data->get_num_vertices(), 3u);
    EXPECT_EQ(data->get_num_faces(), 1u);
    EXPECT_EQ(data->get_face_index_width(), 16u);
    EXPECT_EQ(face_of(*mesh, 0), (Face{0, 1, 2}));
    EXPECT_TRUE(vectors_near(data->get_position_4f(0), vec4(0, 0, 0, 1))) << "w becomes 1";
    EXPECT_TRUE(vectors_near(data->get_position_4f(2), vec4(0, 2, 0, 1)));
    EXPECT_TRUE(vectors_near(data->get_normal(1), vec4(0, 0, 1, 0))) << "w becomes 0";
    // Vertex 0 was never given a colour, so opaque white is what an added vertex starts with.
    EXPECT_TRUE(vectors_near(data->get_color(0), vec4(1, 1, 1, 1)));
    EXPECT_TRUE(vectors_near(data->get_color(1), vec4(1, 0, 0, 0.5f)));
    EXPECT_TRUE(vectors_near(data->get_uv0(2), vec4(0.25f, 0.5f, 0, 1)));
    EXPECT_FALSE(mesh->has_user_geometry());
    EXPECT_FALSE(mesh->get_build_state());
    EXPECT_FALSE(mesh->user_geometry_set_vertex_position(0, vec4(0, 0, 0, 1)))
        << "the build ended the user geometry";
}

TEST(MeshUserGeometryTest, WithoutUserGeometryItsOperationsRefuse)
{
    Owned<Mesh> mesh = make<Mesh>();
    EXPECT_FALSE(mesh->user_geometry_set_vertex_position(0, vec4(0, 0, 0, 1)));
    EXPECT_FALSE(mesh->user_geometry_set_vertex_color(0, vec4(0, 0, 0, 1)));
    EXPECT_FALSE(mesh->user_geometry_set_vertex_normal(0, vec4(0, 0, 0, 0)));
    EXPECT_FALSE(mesh->user_geometry_set_vertex_uv0(0, vec4(0, 0, 0, 1)));
    EXPECT_FALSE(mesh->_user_geometry_build());
    EXPECT_FALSE(mesh->user_geometry_cleanup());
    // A face alone starts user geometry, even with no vertices to name. Cleanup then has something
    // to drop and answers true, where the call before it answered false.
    mesh->user_geometry_add_face32(0, 1, 2);
    EXPECT_TRUE(mesh->user_geometry_cleanup());
    EXPECT_FALSE(mesh->has_user_geometry());
}

// The GPU would read past the vertex buffer: the build refuses before the old data goes, and
// the lists wait for the vertex that is missing.
TEST(MeshUserGeometryTest, AFaceNamingAMissingVertexFailsTheBuildAndChangesNothing)
{
    // The old positions lie around 5 and the added ones around 0, so the position of vertex 0
    // tells which geometry the mesh holds.
    Owned<Mesh> mesh = make_mesh({vec4(5, 5, 5, 1), vec4(6, 5, 5, 1), vec4(5, 6, 5, 1)},
                                 {{0, 1, 2}});
    mesh->user_geometry_add_vertex(vec4(0, 0, 0, 1));
    mesh->user_geometry_add_vertex(vec4(1, 0, 0, 1));
    // Two vertices were added, numbered 0 and 1, so index 2 names none yet.
    mesh->user_geometry_add_face32(0, 1, 2);

    EXPECT_FALSE(mesh->build(nullptr));
    EXPECT_TRUE(vectors_near(mesh->get_mesh_data()->get_position_4f(0), vec4(5, 5, 5, 1)));
    EXPECT_EQ(mesh->get_num_faces(nullptr), 1u);
    EXPECT_TRUE(mesh->has_user_geometry());

    // The third vertex makes index 2 valid. The face is not added again, so this success also
    // shows that the failed build kept it.
    mesh->user_geometry_add_vertex(vec4(0, 1, 0, 1));
    EXPECT_TRUE(mesh->build(nullptr));
    EXPECT_TRUE(vectors_near(mesh->get_mesh_data()->get_position_4f(0), vec4(0, 0, 0, 1)));
}

TEST(MeshUserGeometryTest, VerticesWithoutFacesFailTheBuildAndLeaveNoCpuData)
{
    // The old vertex is here to be lost: unlike the missing-vertex failure above, this one comes
    // after the old data has gone, hence the count of 0.
    Owned<Mesh> mesh = make_mesh({vec4(5, 5, 5, 1)});
    mesh->user_geometry_add_vertex(vec4(0, 0, 0, 1));
    EXPECT_FALSE(mesh->build(nullptr));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    EXPECT_TRUE(mesh->has_user_geometry()) << "the lists survive a failed build";
}

// The build answers for the mesh it is asked of; its children are built all the same.
TEST(MeshUserGeometryTest, ABuildAnswersForItsOwnMeshAndStillBuildsTheChildren)
{
    Owned<Mesh> parent = make<Mesh>();
    Mesh* child = new Mesh;
    parent->add_child(child);
    child->user_geometry_add_vertex(vec4(0, 0, 0, 1));
    EXPECT_TRUE(parent->build(nullptr));
    // Adding the vertex set the child's build state, and a build clears it even when it fails, so
    // a clear state is the trace of that build.
    EXPECT_FALSE(child->get_build_state()) << "the child's failed build ran";

    // The parent now holds a vertex without a face, as the child did, and this time its own answer
    // is false.
    parent->user_geometry_add_vertex(vec4(0, 0, 0, 1));
    EXPECT_FALSE(parent->build(nullptr));
}

// Every change sets the build state again, so a built mesh picks up later additions.
TEST(MeshUserGeometryTest, EachChangeMarksTheMeshForItsNextBuild)
{
    Owned<Mesh> mesh = make<Mesh>();
    // The state has to be clear before the add, or the last check would pass without the add
    // having set anything.
    ASSERT_TRUE(mesh->_build()) << "nothing to build: the first build succeeds";
    ASSERT_FALSE(mesh->get_build_state());
    mesh->user_geometry_add_vertex(vec4(0, 0, 0, 1));
    EXPECT_TRUE(mesh->get_build_state());
}

}  // namespace
