// What every generator takes. The bytes it plans before building, which a generated mesh's
// byte limit holds it to, are the bytes its mesh then holds, in every vertex layout; counts past
// that limit are refused before anything is allocated. At the peak of its build its working
// memory stays under half of its mesh, so that a mesh within the limits never takes gigabytes
// beside it (a gear kept its teeth in lists of whole vertex records before copying them, 1.7
// times its mesh; an ico-sphere three times its mesh). The program counts the blocks of
// operator new (tests/support/allocation_count.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/generated_geometry_budget.h"
#include "core/gpu/vertex.h"
#include "core/mesh/mesh_alloc_params.h"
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
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/allocation_count.h"

namespace mesh_generator_memory_test {

namespace {

using mesh_test::make;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::MeshData;
using vyk::MeshDataVertexAttribsAllocParams;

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
std::vector<Row> generator_rows()
{
    using vyk::MeshParShape;
    return {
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
}

// Builds a mesh that must be refused before it allocates anything of its size: the one error
// line it logged, empty when it logged another count of lines.
std::string refused_build_line(Mesh& mesh)
{
    LogCapture log;
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    allocation_count::reset_largest_allocation();
    EXPECT_FALSE(mesh.build(nullptr));
    EXPECT_LT(allocation_count::largest_allocation(), uint64_t{1} << 20);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), 1u);
    return lines.size() == 1 ? lines[0] : std::string();
}

TEST(MeshGeneratorMemoryTest, EveryGeneratorBuildsInLittleMoreThanItsMeshHolds)
{
    for (const Row& row : generator_rows()) {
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

// What the byte limit of a generated mesh counts is what the mesh then holds: the blocks still
// live after the build, over those live before it.
TEST(MeshGeneratorMemoryTest, TheBytesAGeneratorPlansAreTheBytesItsMeshHolds)
{
    for (const Row& row : generator_rows()) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = row.make();
        const uint64_t before = allocation_count::live_bytes();
        ASSERT_TRUE(mesh->build(nullptr));
        const uint64_t held = allocation_count::live_bytes() - before;
        const uint64_t planned = mesh->planned_bytes(mesh->planned_geometry());
        EXPECT_LE(planned, held);
        EXPECT_LE(held, planned + planned / 100) << held << " bytes held for " << planned
                                                 << " planned";
    }
}

// Each vertex layout a host may give its meshes, in both index widths (a plane of 10 by 10
// cells has 16-bit indices, one of 300 by 300 32-bit ones).
TEST(MeshGeneratorMemoryTest, TheBytesPlannedFollowTheVertexLayout)
{
    struct Layout {
        const char* name;
        std::function<void(MeshDataVertexAttribsAllocParams&)> set;
    };
    const Layout layouts[] = {
        {"interleaved with particles", [](MeshDataVertexAttribsAllocParams&) {}},
        {"interleaved without particles",
         [](MeshDataVertexAttribsAllocParams& p) { p.use_vertex_particles = false; }},
        {"separate arrays", [](MeshDataVertexAttribsAllocParams& p) { p.use_separate_arrays = true; }},
        {"separate arrays of 3, 2, 3 and 4 floats",
         [](MeshDataVertexAttribsAllocParams& p) {
             p.use_separate_arrays = true;
             p.set_vertex_attrib_dim(0, 3);
             p.set_vertex_attrib_dim(1, 2);
             p.set_vertex_attrib_dim(2, 3);
         }},
        {"two generic arrays of 4 and 2 floats after separate ones",
         [](MeshDataVertexAttribsAllocParams& p) {
             p.use_separate_arrays = true;
             p.num_user_attribs = 2;
             p.set_vertex_attrib_dim(5, 2);
         }},
        {"a generic array of 1 float after interleaved records",
         [](MeshDataVertexAttribsAllocParams& p) {
             p.num_user_attribs = 1;
             p.set_vertex_attrib_dim(0, 1);
         }},
        {"no standard attributes",
         [](MeshDataVertexAttribsAllocParams& p) {
             p.use_std_attribs = false;
             p.num_user_attribs = 1;
         }},
        {"32-bit indices asked for", [](MeshDataVertexAttribsAllocParams& p) { p.force_face_u32 = true; }},
    };
    for (const Layout& layout : layouts) {
        for (int cells : {10, 300}) {
            SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(cells) + " cells");
            Owned<vyk::MeshPlane> plane = make<vyk::MeshPlane>();
            MeshDataVertexAttribsAllocParams params;
            layout.set(params);
            plane->set_vertex_alloc_params(params);
            plane->set_build_params(1, 1, cells, cells);
            const uint64_t before = allocation_count::live_bytes();
            plane->build(nullptr);
            const uint64_t held = allocation_count::live_bytes() - before;
            const uint64_t planned = plane->planned_bytes(plane->planned_geometry());
            EXPECT_LE(planned, held);
            // The allocator rounds each block up a little, and each generic array is an
            // object of its own.
            EXPECT_LE(held, planned + planned / 100 + 2048)
                << held << " bytes held for " << planned << " planned";
        }
    }
}

// Within the vertex limit but past the bytes a generated mesh may hold (the gear took 3.8 GB,
// the box 2 GB): refused before any array is made, with one line naming the mesh, the counts,
// the bytes and the limit, and the mesh left without geometry.
TEST(MeshGeneratorMemoryTest, GeneratorsPastTheBytesOfAGeneratedMeshAreRefusedBeforeTheyAllocate)
{
    struct Case {
        const char* name;
        std::function<Owned<Mesh>()> make;
        std::string error;
    };
    const std::string limit = " bytes, more than the 536870912 bytes a generated mesh takes.";
    const Case cases[] = {
        {"gear of 987,654 teeth",
         configured<vyk::MeshGear>([](auto& m) { m.set_build_params(1, 1, 1, 987654, 1); }),
         "39506160 vertices and 65185164 indices take 3855801216" + limit},
        {"box of 1 x 987,654 x 1 cells",
         configured<vyk::MeshBox>([](auto& m) { m.set_build_params(1, 1, 1, 1, 987654, 1); }),
         "23703708 vertices and 23703708 indices take 2149136192" + limit},
        {"plane of 3,000 x 3,000 cells",
         configured<vyk::MeshPlane>([](auto& m) { m.set_build_params(1, 1, 3000, 3000); }),
         "9006001 vertices and 54000000 indices take 1584480080" + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Mesh> mesh = c.make();
        const std::string line = refused_build_line(*mesh);
        EXPECT_NE(line.find(std::to_string(mesh->getid()) + " - geometry memory allocation "
                            "refused - " + c.error),
                  std::string::npos)
            << line;
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
        EXPECT_FALSE(mesh->geometry_fits(mesh->planned_geometry()));
    }
}

// All generated meshes together hold no more than one may: a build the budget has no room for
// is refused before it allocates, with one line naming what the meshes hold and the limit; a
// mesh built again counts its bytes once, and its bytes come back when its arrays go.
TEST(MeshGeneratorMemoryTest, GeneratedMeshesTogetherStayWithinOneBudget)
{
    using vyk::GeneratedGeometryBudget;
    const uint64_t held_at_start = GeneratedGeometryBudget::held();
    auto plane = [] {
        Owned<vyk::MeshPlane> mesh = make<vyk::MeshPlane>();
        mesh->set_build_params(1, 1, 300, 300);
        return mesh;
    };
    Owned<vyk::MeshPlane> first = plane();
    ASSERT_TRUE(first->build(nullptr));
    const uint64_t plane_bytes = first->planned_bytes(first->planned_geometry());
    EXPECT_EQ(GeneratedGeometryBudget::held(), held_at_start + plane_bytes);

    // Other geometry takes the budget but half a plane.
    MeshData others;
    ASSERT_TRUE(others.hold_generated_bytes(GeneratedGeometryBudget::LIMIT -
                                            GeneratedGeometryBudget::held() - plane_bytes / 2));
    Owned<vyk::MeshPlane> second = plane();
    const std::string line = refused_build_line(*second);
    EXPECT_NE(line.find(" - geometry memory allocation refused - 90601 vertices and 540000 "
                        "indices take " + std::to_string(plane_bytes) +
                        " bytes, and the generated meshes already hold " +
                        std::to_string(GeneratedGeometryBudget::LIMIT - plane_bytes / 2) +
                        " of the 536870912 bytes they may hold together."),
              std::string::npos)
        << line;
    EXPECT_EQ(second->get_num_vertices(nullptr), 0u);

    // Built again, the first plane gives back its bytes before it takes them.
    first->set_build_params(2, 2, 300, 300);
    EXPECT_TRUE(first->build(nullptr));
    // Its arrays gone, a plane fits again.
    first.reset();
    second->set_build_params(1, 1, 300, 300);
    EXPECT_TRUE(second->build(nullptr));
    second.reset();
    others.free_data();
    EXPECT_EQ(GeneratedGeometryBudget::held(), held_at_start);
}

// From any thread: what the windows' render threads reserve together never passes the limit,
// and all comes back.
TEST(MeshGeneratorMemoryTest, TheBudgetHoldsAcrossThreads)
{
    using vyk::GeneratedGeometryBudget;
    const uint64_t start = GeneratedGeometryBudget::held();
    const uint64_t part = (GeneratedGeometryBudget::LIMIT - start) / 6;
    std::atomic<int> reserved{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (!GeneratedGeometryBudget::reserve(part))
                    continue;
                const int now = ++reserved;
                int seen = most;
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                --reserved;
                GeneratedGeometryBudget::release(part);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(most, 6);
    EXPECT_FALSE(GeneratedGeometryBudget::reserve(GeneratedGeometryBudget::LIMIT - start + 1));
    EXPECT_EQ(GeneratedGeometryBudget::held(), start);
}

}  // namespace

}  // namespace mesh_generator_memory_test
