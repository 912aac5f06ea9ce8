// Linear tweening: positions and normals blended between two meshes, the target taking a copy
// of the first mesh's geometry when its vertex count differs, and the refusals that leave the
// target as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/gpu/mesh_face_triangle_type.h"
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

// Three vertices, one face, with the given positions and one normal for all.
Owned<Mesh> triangle(const std::vector<vec4>& positions, const vec4& normal)
{
    Owned<Mesh> mesh = make_mesh(positions, {{0, 1, 2}});
    for (unsigned long k = 0; k < positions.size(); ++k)
        mesh->set_vertex_normal(k, normal);
    return mesh;
}

const std::vector<vec4> A_POSITIONS = {vec4(0, 0, 0, 1), vec4(2, 0, 0, 1), vec4(0, 2, 0, 1)};
const std::vector<vec4> B_POSITIONS = {vec4(4, 0, 0, 1), vec4(6, 4, 0, 1), vec4(0, 2, 8, 1)};
const vec4 A_NORMAL(1, 0, 0, 0);
const vec4 B_NORMAL(0, 1, 0, 0);

// A mesh's positions and normals with what else the blend must leave alone.
void expect_vertices(Mesh& mesh, const std::vector<vec4>& positions, const vec4& normal)
{
    ASSERT_EQ(mesh.get_num_vertices(nullptr), positions.size());
    for (unsigned long k = 0; k < positions.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(vectors_near(mesh.get_mesh_data()->get_position_4f(k), positions[k]));
        EXPECT_TRUE(vectors_near(mesh.get_mesh_data()->get_normal(k), normal));
    }
}

TEST(MeshTweenTest, BlendsPositionsAndRenormalisedNormalsWithTClampedToZeroOne)
{
    const float half = std::sqrt(0.5f);
    struct Case {
        float t;
        std::vector<vec4> positions;
        vec4 normal;
    };
    const Case cases[] = {
        {0.0f, A_POSITIONS, A_NORMAL},
        {1.0f, B_POSITIONS, B_NORMAL},
        {2.0f, B_POSITIONS, B_NORMAL},
        {-1.0f, A_POSITIONS, A_NORMAL},
        {NAN, A_POSITIONS, A_NORMAL},
        {0.5f, {vec4(2, 0, 0, 1), vec4(4, 2, 0, 1), vec4(0, 2, 4, 1)}, vec4(half, half, 0, 0)},
    };
    auto a = triangle(A_POSITIONS, A_NORMAL);
    auto b = triangle(B_POSITIONS, B_NORMAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Its own face, colours and texture coordinates, which the blend does not touch.
        auto target = make_mesh({vec4(9, 9, 9, 1), vec4(9, 9, 9, 1), vec4(9, 9, 9, 1)}, {{2, 1, 0}});
        target->set_vertex_color(1, vec4(1, 0, 0, 1));
        target->set_vertex_uv(2, vec4(0.5f, 0.25f, 0, 1), 0);

        ASSERT_TRUE(target->do_linear_tweening(a.get(), b.get(), c.t));
        expect_vertices(*target, c.positions, c.normal);
        EXPECT_EQ(face_of(*target, 0), (Face{2, 1, 0}));
        EXPECT_TRUE(vectors_near(target->get_vertex_color(1), vec4(1, 0, 0, 1)));
        EXPECT_TRUE(vectors_near(target->get_vertex_uv(2, 0), vec4(0.5f, 0.25f, 0, 1)));
    }
}

TEST(MeshTweenTest, AMeshTweensInPlaceFromItselfOrTowardsItself)
{
    auto a = triangle(A_POSITIONS, A_NORMAL);
    auto b = triangle(B_POSITIONS, B_NORMAL);
    ASSERT_TRUE(b->do_linear_tweening(a.get(), b.get(), 0.0f));
    expect_vertices(*b, A_POSITIONS, A_NORMAL);
    auto c = triangle(B_POSITIONS, B_NORMAL);
    ASSERT_TRUE(a->do_linear_tweening(a.get(), c.get(), 1.0f));
    expect_vertices(*a, B_POSITIONS, B_NORMAL);
}

TEST(MeshTweenTest, ATargetOfAnotherVertexCountTakesACopyOfTheFirstMeshsFaces)
{
    auto a = make_mesh({vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(1, 1, 0, 1)},
                       {{0, 1, 2}, {2, 1, 3}});
    auto b = make_mesh({vec4(0, 0, 2, 1), vec4(1, 0, 2, 1), vec4(0, 1, 2, 1), vec4(1, 1, 2, 1)},
                       {{0, 2, 1}});
    struct Case {
        const char* what;
        Owned<Mesh> target;
    };
    Case cases[] = {
        {"empty target", make<Mesh>()},
        {"target of one vertex", make_mesh({vec4(5, 5, 5, 1)}, {{0, 0, 0}})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.target->do_linear_tweening(a.get(), b.get(), 0.25f));
        ASSERT_EQ(c.target->get_num_vertices(nullptr), 4u);
        ASSERT_EQ(c.target->get_num_faces(nullptr), 2u);
        EXPECT_EQ(face_of(*c.target, 0), (Face{0, 1, 2}));
        EXPECT_EQ(face_of(*c.target, 1), (Face{2, 1, 3}));
        EXPECT_TRUE(vectors_near(c.target->get_mesh_data()->get_position_4f(3), vec4(1, 1, 0.5f, 1)));
    }
}

// Before the copy was checked, a refused copy left the target with more vertices than the
// first mesh, and the blend read past that mesh's vertices and answered true.
TEST(MeshTweenTest, RefusalsLeaveTheTargetAsItWas)
{
    auto a = triangle(A_POSITIONS, A_NORMAL);
    auto b = triangle(B_POSITIONS, B_NORMAL);
    auto eight = make_mesh(std::vector<vec4>(8, vec4(1, 1, 1, 1)), {{0, 1, 2}});
    auto nine = make_mesh(std::vector<vec4>(9, vec4(2, 2, 2, 1)), {{0, 1, 2}});
    auto a_without_faces = make_mesh(A_POSITIONS);
    // A flat triangle list, which the copy does not carry over.
    auto a_flat = make_mesh(A_POSITIONS);
    ASSERT_TRUE(a_flat->alloc_face_data_v2(3, vyk::MESH_FACE_TRIANGLE_TYPE_LIST));
    for (uint32_t k = 0; k < 3; ++k)
        a_flat->get_mesh_data()->get_primitive_indices()[k] = k;
    struct Case {
        const char* what;
        Mesh* a;
        Mesh* b;
    };
    const Case cases[] = {
        {"null first mesh", nullptr, b.get()},
        {"null second mesh", a.get(), nullptr},
        {"8 against 9 vertices", eight.get(), nine.get()},
        {"9 against 8 vertices", nine.get(), eight.get()},
        {"first mesh without faces", a_without_faces.get(), b.get()},
        {"first mesh with a flat index list", a_flat.get(), b.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<vec4> positions(4, vec4(7, 7, 7, 1));
        auto target = make_mesh(positions, {{3, 2, 1}});
        EXPECT_FALSE(target->do_linear_tweening(c.a, c.b, 0.5f));
        ASSERT_EQ(target->get_num_vertices(nullptr), 4u);
        ASSERT_EQ(target->get_num_faces(nullptr), 1u);
        EXPECT_EQ(face_of(*target, 0), (Face{3, 2, 1}));
        for (unsigned long k = 0; k < 4; ++k)
            EXPECT_TRUE(vectors_near(target->get_mesh_data()->get_position_4f(k), positions[k]));
    }
}

}  // namespace
