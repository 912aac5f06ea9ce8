// The script API's storage functions on a window of the recording renderer: allocation
// parameters that reach the meshes made afterwards only, and mega geometries made, refused,
// filled, drawn and freed.
#include "host/capi/capi_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/utils.h"
#include "core/mesh/mega_geometry.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/core/recording_window.h"

namespace capi_mesh_storage_test {

namespace {

using capitest::StartedCore;
using Params = vyk::MeshDataVertexAttribsAllocParams;
namespace capi = qoz::capi;

const int NO_ID = -7;

class CapiMeshStorage : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
    }

    vyk::Mesh* mesh(int id) { return capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH); }

    // A quad of 32-bit faces, which a mega geometry takes.
    int placeable_quad()
    {
        EXPECT_EQ(qoz_mesh_set_vertex_alloc_params(0, 1, 0, 0, 1, 0, 1), 1);
        int id = 0;
        EXPECT_EQ(QOZ_C_Mesh_Create_Quad(0, &id, 2, 2), 1);
        return id;
    }

    int mega_geometry(unsigned long vertices = 100, unsigned long faces = 100)
    {
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_mega_geometry_alloc(0, &id, vertices, faces), 1);
        return id;
    }

    qoz::Window3D* win = nullptr;
};

// ---- Allocation parameters ----

// Each setter changes its own fields of the core's record, which the creators copy: a mesh
// made before keeps what it was made with.
TEST_F(CapiMeshStorage, ParametersReachTheMeshesMadeAfterwardsOnly)
{
    struct Case {
        const char* name;
        std::function<int()> set;
        std::function<bool(const Params&)> took;
    };
    const Case cases[] = {
        {"all six", [] { return qoz_mesh_set_vertex_alloc_params(0, 0, 3, 1, 1, 16, 0); },
         [](const Params& p) {
             return !p.use_std_attribs && p.num_user_attribs == 3 && p.use_separate_arrays &&
                    p.force_face_u32 && p.vertex_alignment == 16 && !p.use_vertex_particles;
         }},
        {"separate arrays",
         [] { return qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays(0, 5); },
         [](const Params& p) { return p.use_separate_arrays && p.use_std_attribs; }},
        {"a slot's dimension", [] { return qoz_mesh_alloc_params_set_vertex_attrib_dim(0, 15, 2); },
         [](const Params& p) { return p.vertex_attrib_dim[15] == 2 && p.vertex_attrib_dim[14] == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->reset_mesh_vertex_alloc_params();
        int before = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &before, 1, 1), 1);
        ASSERT_EQ(c.set(), 1);
        int after = 0;
        int empty = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &after, 1, 1, 1, 1, 1, 1), 1);
        ASSERT_EQ(qoz_mesh_create_v2(0, &empty), 1);

        EXPECT_TRUE(c.took(mesh(after)->get_vertex_alloc_params())) << "a generator made after";
        EXPECT_TRUE(c.took(mesh(empty)->get_vertex_alloc_params())) << "an empty mesh made after";
        EXPECT_FALSE(c.took(mesh(before)->get_vertex_alloc_params())) << "a mesh made before";
        EXPECT_TRUE(c.took(core->get_mesh_vertex_alloc_params()));
    }
}

// A mesh made after the record asks for 32-bit faces gets them, one made before keeps 16-bit.
TEST_F(CapiMeshStorage, ForcedWideFacesReachOnlyLaterMeshesFaces)
{
    int before = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &before, 1, 1), 1);
    const int after = placeable_quad();
    EXPECT_EQ(mesh(before)->get_mesh_data()->get_face_index_width(), 16u);
    EXPECT_EQ(mesh(after)->get_mesh_data()->get_face_index_width(), 32u);
}

TEST_F(CapiMeshStorage, ASlotPastTheSixteenthChangesNothingAndAnswersOne)
{
    const Params before = core->get_mesh_vertex_alloc_params();
    for (unsigned long slot : {16ul, ~0ul}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(qoz_mesh_alloc_params_set_vertex_attrib_dim(0, slot, 1), 1);
        const Params after = core->get_mesh_vertex_alloc_params();
        for (unsigned long k = 0; k < Params::MAX_VERTEX_ATTRIBS; ++k)
            EXPECT_EQ(after.vertex_attrib_dim[k], before.vertex_attrib_dim[k]) << "slot " << k;
    }
}

TEST_F(CapiMeshStorage, TheWindowIdIsNotRead)
{
    EXPECT_EQ(qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays(12345, 1), 1);
    EXPECT_TRUE(core->get_mesh_vertex_alloc_params().use_separate_arrays);
}

// ---- Mega geometries ----

TEST_F(CapiMeshStorage, AMegaGeometryIsListedUnderTheIdHandedOut)
{
    const int id = mega_geometry();
    ASSERT_NE(id, NO_ID);
    EXPECT_NE(core->mega_geometry_get(id), nullptr);
    int ignored = 0;
    EXPECT_EQ(qoz_mesh_mega_geometry_alloc(0, nullptr, 10, 10), 1) << "the id pointer is optional";
    EXPECT_EQ(qoz_mesh_mega_geometry_alloc(987, &ignored, 10, 10), 1) << "the window id is not read";
}

// Whatever the mega geometry could not make, a script gets no id and nothing is left listed:
// every id drawn while the call ran names no mega geometry afterwards.
TEST_F(CapiMeshStorage, AMegaGeometryWhoseStoresFailAreFreedAndNeverListed)
{
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    struct Case {
        const char* name;
        const char* failing;
        unsigned long vertices;
        unsigned long faces;
    };
    const Case cases[] = {
        {"the GPU vertex buffer", "vertex_buffer_gcore_alloc", 10, 10},
        {"the GPU index buffer", "index_buffer_gcore_alloc", 10, 10},
        {"no vertices", nullptr, 0, 10},
        {"no faces", nullptr, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing)
            recording->set_answer(c.failing, false);
        recording->clear_calls();
        const int first = vyk::utils::gen_id();
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_mega_geometry_alloc(0, &id, c.vertices, c.faces), 0);
        const int last = vyk::utils::gen_id();
        EXPECT_EQ(id, NO_ID);
        for (int drawn = first; drawn <= last; ++drawn)
            EXPECT_EQ(core->mega_geometry_get(drawn), nullptr) << "id " << drawn;
        if (c.failing) {
            EXPECT_EQ(recording->count("vertex_buffer_gcore_kill"), 1u) << "what was made goes";
            recording->clear_answer(c.failing);
        }
    }
}

// The functions that reach the GPU answer 0 without the current window; the others with an id
// that names no mega geometry or mesh.
TEST_F(CapiMeshStorage, MissingMegaGeometriesMeshesAndWindowsAnswerZero)
{
    const int geometry = mega_geometry();
    const int quad = placeable_quad();
    const int missing = 999999;
    EXPECT_EQ(qoz_mesh_mega_geometry_bind(0, missing), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_unbind(0, missing), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_upload(0, missing), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, missing, quad), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, missing), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, missing, false), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_free(0, missing), 0);
    EXPECT_EQ(mesh(quad)->mega_geometry_slab_id, -1);

    // Two windows and a call from a thread that renders neither: no current window.
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(capitest::on_other_thread<int>([&] {
                  int id = NO_ID;
                  return qoz_mesh_mega_geometry_alloc(0, &id, 10, 10) +
                         qoz_mesh_mega_geometry_bind(0, geometry) +
                         qoz_mesh_mega_geometry_upload(0, geometry);
              }),
              0);
}

TEST_F(CapiMeshStorage, AnUnplacedMeshDrawsNothingThroughAMegaGeometry)
{
    const int geometry = mega_geometry();
    const int placed = placeable_quad();
    const int unplaced = placeable_quad();
    ASSERT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, placed), 1);
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    recording->clear_calls();
    EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, unplaced, true), 0);
    EXPECT_EQ(recording->count("vertex_buffer_gcore_draw_slab"), 0u);
    EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, placed, false), 1);
    EXPECT_EQ(recording->count("vertex_buffer_gcore_draw_slab"), 1u);
}

// Faces a slab cannot copy (16-bit) and a mesh that no longer fits are refused, the mesh left
// drawing itself.
TEST_F(CapiMeshStorage, AMeshTheMegaGeometryCannotTakeStaysUnplaced)
{
    int narrow = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &narrow, 1, 1), 1);
    const int small = mega_geometry(6, 2);
    const int first = placeable_quad();
    const int second = placeable_quad();
    EXPECT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, small, narrow), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, small, first), 1);
    EXPECT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, small, second), 0);
    EXPECT_EQ(mesh(narrow)->mega_geometry_slab_id, -1);
    EXPECT_NE(mesh(first)->mega_geometry_slab_id, -1);
    EXPECT_EQ(mesh(second)->mega_geometry_slab_id, -1);
}

// Kept: the mesh keeps the id of its slab; drawing through the freed id answers 0.
TEST_F(CapiMeshStorage, AFreedMegaGeometryIsUnlistedAndItsMeshKeepsItsSlabId)
{
    const int geometry = mega_geometry();
    const int quad = placeable_quad();
    ASSERT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, quad), 1);
    const int slab = mesh(quad)->mega_geometry_slab_id;
    ASSERT_NE(slab, -1);

    EXPECT_EQ(qoz_mesh_mega_geometry_free(0, geometry), 1);
    EXPECT_EQ(core->mega_geometry_get(geometry), nullptr);
    EXPECT_EQ(qoz_mesh_mega_geometry_free(0, geometry), 0);
    EXPECT_EQ(mesh(quad)->mega_geometry_slab_id, slab);
    EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, quad, true), 0);
    EXPECT_EQ(qoz_mesh_mega_geometry_bind(0, geometry), 0);
}

}  // namespace

}  // namespace capi_mesh_storage_test
