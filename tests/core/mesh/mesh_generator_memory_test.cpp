// What every generator takes at the peak of its build, against what its mesh holds afterwards:
// its working memory stays under half of its mesh, so that a mesh within the limit of vertices
// never takes gigabytes beside it (a gear kept its teeth in lists of whole vertex records before
// copying them, 1.7 times its mesh; an ico-sphere three times its mesh). The program counts the
// blocks of operator new (tests/support/allocation_count.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/base/vec4.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/vertex.h"
#include "core/mesh/mesh_box.h"
#include "core/mesh/mesh_cylinder.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_disc.h"
#include "core/mesh/mesh_ellipse.h"
#include "core/mesh/mesh_gear.h"
#include "core/mesh/mesh_ico_sphere.h"
#include "core/mesh/mesh_par_shape.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_pq_torus.h"
#include "core/mesh/mesh_sphere.h"
#include "core/mesh/mesh_terrain.h"
#include "core/mesh/mesh_torus.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/allocation_count.h"

namespace mesh_generator_memory_test {

namespace {

using mesh_test::make;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::MeshData;

// The bytes of the mesh's own arrays: vertex records and particle values, faces with their
// normals and material ids, quad edges.
uint64_t held_bytes(Mesh& mesh)
{
    MeshData* data = mesh.get_mesh_data();
    const uint64_t index_bytes =
        data->get_face_index_width() == 16 ? sizeof(vyk::FaceU16) : sizeof(vyk::FaceU32);
    const uint64_t particle_bytes = data->get_vertex_particles() ? sizeof(vyk::vec4) : 0;
    return data->get_num_vertices() * (sizeof(vyk::Vertex) + particle_bytes) +
           data->get_num_faces() * (index_bytes + sizeof(vyk::vec4) + sizeof(int32_t)) +
           data->get_num_quad_edge_indices() * sizeof(uint32_t);
}

struct Row {
    const char* name;
    std::function<Owned<Mesh>()> make;
};

template <class G>
std::function<Owned<Mesh>()> configured(std::function<void(G&)> configure)
{
    return [configure] {
        Owned<G> mesh = make<G>();
        configure(*mesh);
        return Owned<Mesh>(mesh.release());
    };
}

// A few hundred thousand vertices each: large enough that the arrays outweigh everything else.
TEST(MeshGeneratorMemoryTest, EveryGeneratorBuildsInLittleMoreThanItsMeshHolds)
{
    using vyk::MeshParShape;
    const Row rows[] = {
        {"plane", configured<vyk::MeshPlane>([](auto& m) { m.set_build_params(1, 1, 300, 300); })},
        {"sphere", configured<vyk::MeshSphere>([](auto& m) { m.set_build_params(1, 300, 300); })},
        {"cylinder",
         configured<vyk::MeshCylinder>([](auto& m) { m.set_build_params(1, 1, 300, 300); })},
        {"torus", configured<vyk::MeshTorus>([](auto& m) { m.set_build_params(1, 0.5f, 300); })},
        {"ellipse",
         configured<vyk::MeshEllipse>([](auto& m) { m.set_build_params(1, 1, 300, 300, 360); })},
        {"disc", configured<vyk::MeshDisc>([](auto& m) { m.set_build_params(1, 0.5f, 50000); })},
        {"box",
         configured<vyk::MeshBox>([](auto& m) { m.set_build_params(1, 1, 1, 100, 100, 100); })},
        {"gear",
         configured<vyk::MeshGear>([](auto& m) { m.set_build_params(1, 4, 0.7f, 10000, 1); })},
        {"icosphere", configured<vyk::MeshIcoSphere>([](auto& m) { m.set_build_params(1, 6); })},
        {"torus knot", configured<vyk::MeshPQTorus>([](auto& m) {
             m.set_build_params(1000, 100, 1, 1, 0, 0, 0, 1, 1, 2, 3);
         })},
        {"terrain", configured<vyk::MeshTerrain>([](auto& m) {
             m.set_build_params(nullptr, 300, 1, 10, 0);
         })},
        {"parametric sphere", configured<MeshParShape>([](auto& m) {
             m.set_shape_type("sphere");
             m.set_build_params_parametric_sphere(300, 300);
         })},
        {"trefoil knot", configured<MeshParShape>([](auto& m) {
             m.set_shape_type("trefoil_knot");
             m.set_build_params_trefoil_knot(300, 300);
         })},
        {"subdivided sphere", configured<MeshParShape>([](auto& m) {
             m.set_shape_type("subdivided_sphere");
             m.set_build_params_subdivided_sphere(5);
         })},
        {"rock", configured<MeshParShape>([](auto& m) {
             m.set_shape_type("rock");
             m.set_build_params_rock(3, 7);
         })},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = row.make();
        allocation_count::reset_peak_live_bytes();
        const uint64_t before = allocation_count::live_bytes();
        ASSERT_TRUE(mesh->build(nullptr));
        const uint64_t taken = allocation_count::peak_live_bytes() - before;
        const uint64_t held = held_bytes(*mesh);
        ASSERT_GT(mesh->get_num_vertices(nullptr), 50000u);
        EXPECT_EQ(mesh->planned_geometry().vertices, mesh->get_num_vertices(nullptr))
            << "what the build planned";
        EXPECT_LE(taken, held + held / 2) << taken << " bytes at the peak for " << held << " held";
    }
}

}  // namespace

}  // namespace mesh_generator_memory_test
