// The script API's instancing, sharing, subset and drawing-state functions on a window of the
// recording renderer: the edge cases of each function in one table, what a refused instancing
// set-up leaves, sharing with another mesh and with itself, clearing, subsets, tweening and
// voxels.
#include "host/capi/capi_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/core/recording_window.h"

namespace capi_mesh_instancing_test {

namespace {

using capitest::StartedCore;
using vyk::vec4;
namespace capi = qoz::capi;

// The order matters: the table case for 100 instances compares attribute array k of the mesh data
// with entry k here, so a changed order of the arrays fails it as a missing one would.
const char* const INSTANCE_NAMES[] = {"qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
                                      "qoz3d_Instance_Scale", "qoz3d_Instance_Color",
                                      "qoz3d_Instance_Misc"};

// Every test starts with its own window, a 2 x 2 quad and a 1 x 1 x 1 box. The quad has 4 vertices
// and the box 24, so a vertex count is enough to tell whose data a mesh holds.
class CapiMeshInstancing : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // win, quad and box without checking them again.
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 2, 2), 1);
        ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 1, 1, 1, 1, 1, 1), 1);
    }

    // Looks the id up anew on each call, so a test sees the mesh as it is now. Callers use the
    // result unchecked and must pass the id of an existing mesh.
    vyk::Mesh* mesh(int id) { return capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH); }

    vec4 position(int id, unsigned long vertex)
    {
        // The helper returns a value, so it can only use EXPECT and not ASSERT. When the lookup
        // fails, the test is marked failed and goes on with these zeros instead of unset memory.
        float v[4] = {};
        EXPECT_EQ(qoz_mesh_get_vertex_position(id, vertex, &v[0], &v[1], &v[2], &v[3]), 1);
        return vec4(v[0], v[1], v[2], v[3]);
    }

    qoz::Window3D* win = nullptr;
    // Ids as the script API hands them out, not pointers; mesh() turns them into engine objects.
    int quad = 0;
    int box = 0;
};

// ---- Every function's edge cases ----

// A case runs one call on the quad (instanced with 4 instances first when asked) and the box,
// and checks its answer and what it left.
struct EdgeCase {
    // Shown by SCOPED_TRACE with each failure, as all cases share the same checking lines.
    const char* name;
    // True gives the quad 4 instances before the call, so 0 to 3 are valid indices and 4 is the
    // first one refused.
    bool instanced;
    // A std::function and not a plain function pointer, because the by-pointer cases capture the
    // fixture to reach mesh().
    std::function<int(int quad, int box)> call;
    int answer;
    // Runs after the call and is handed the quad, even when the call was aimed at the box, at a
    // missing id or at nothing.
    std::function<void(vyk::Mesh& quad)> check;
};

// One loop at the end runs the whole table. Each case gets a quad and a box of its own, so cases
// can be added, dropped or reordered without one seeing what another left.
TEST_F(CapiMeshInstancing, EachFunctionsEdgeCasesAnswerAndLeaveWhatTheyShould)
{
    // An id that exists but names a plain object, for the case that must fail on the type and not
    // on the lookup. It is created before the table because the lambda there copies its value.
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    const auto nothing = [](vyk::Mesh&) {};
    // Builds a check for instance 1, so a case that uses it must write instance 1. The expected
    // vector is captured by copy, since the reference would be gone when the check runs.
    const auto rotation_is = [](const vec4& expected) {
        return [expected](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_rotation(1), expected); };
    };
    // A refused set-up must leave no trace: no count, no index of a position array and no
    // attribute array added halfway.
    const auto not_instanced = [](vyk::Mesh& m) {
        EXPECT_EQ(m.get_num_instances(), 0u);
        EXPECT_EQ(m.get_instance_pos_va_index(), -1);
        EXPECT_EQ(m.get_mesh_data()->get_num_vertex_attrib_arrays(), 0u);
    };
    // The huge counts guard against narrowing and overflow: 2^32 has 32 zero low bits and would
    // become 0 in a 32-bit integer, and ~0ul is what -1 turns into as an unsigned long. Where a
    // call is refused, the check mostly looks at the value it could have changed: a colour written
    // at index 4 of 4 must leave instance 3 at (0, 0, 0, 1).
    const std::vector<EdgeCase> cases = {
        {"instancing with count 0", false,
         [](int q, int) { return QOZ_C_Mesh_InitInstancing(0, q, 0); }, 0, not_instanced},
        {"instancing with count 0 for no mesh at all", false,
         [](int, int) { return QOZ_C_Mesh_InitInstancing(0, 999999, 0); }, 0, not_instanced},
        {"instancing with count 2^32", false,
         [](int q, int) { return QOZ_C_Mesh_InitInstancing(0, q, 1ul << 32); }, 0, not_instanced},
        {"instancing with count 2^64 - 1, a script's -1", false,
         [](int q, int) { return QOZ_C_Mesh_InitInstancing(0, q, ~0ul); }, 0, not_instanced},
        {"instancing by pointer with count 2^64 - 1", false,
         [this](int q, int) { return QOZ_C_Mesh_InitInstancing_ptr(mesh(q), ~0ul); }, 0,
         not_instanced},
        {"instancing by null pointer", false,
         [](int, int) { return QOZ_C_Mesh_InitInstancing_ptr(nullptr, 10); }, 0, not_instanced},
        {"instancing by pointer with count 0", false,
         [this](int q, int) { return QOZ_C_Mesh_InitInstancing_ptr(mesh(q), 0); }, 0,
         not_instanced},
        {"instancing of an object that is no mesh", false,
         [=](int, int) { return QOZ_C_Mesh_InitInstancing(0, object, 10); }, 0,
         not_instanced},
        {"instancing with count 100", false,
         [](int q, int) { return QOZ_C_Mesh_InitInstancing(0, q, 100); }, 1,
         [](vyk::Mesh& m) {
             EXPECT_EQ(m.get_num_instances(), 100u);
             // The names live on the mesh data's attribute arrays, not on the mesh, so the check
             // goes through the data.
             vyk::MeshData* data = m.get_mesh_data();
             // ASSERT leaves only this lambda, which is enough to keep the loop below from reading
             // arrays that are not there.
             ASSERT_EQ(data->get_num_vertex_attrib_arrays(), 5u);
             for (unsigned long k = 0; k < 5; ++k)
                 EXPECT_STREQ(data->get_vertex_attrib_array(k)->get_name(), INSTANCE_NAMES[k]);
         }},
        {"a second instancing beyond the first arrays", true,
         [](int q, int) { return QOZ_C_Mesh_InitInstancing(0, q, 5); }, 0,
         [](vyk::Mesh& m) {
             // Asking for 5 instances when there are 4 is refused with the first set-up intact:
             // still 4 instances and 5 arrays, not 10 from a second set added to the first.
             EXPECT_EQ(m.get_num_instances(), 4u);
             EXPECT_EQ(m.get_mesh_data()->get_num_vertex_attrib_arrays(), 5u);
         }},
        {"orientation stores 0 as w", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstanceOrientation(0, q, 1, 10, 20, 30); }, 1,
         rotation_is(vec4(10, 20, 30, 0))},
        {"orientation by pointer stores 1 as w", true,
         [this](int q, int) {
             // The same three angles as in the case above, but the by-pointer form stores 1 as w
             // where the id form stores 0. Both are pinned, so the two cannot be merged into one
             // path unnoticed.
             return QOZ_C_Mesh_SetInstanceOrientation_ptr(mesh(q), 1, 10, 20, 30);
         },
         1, rotation_is(vec4(10, 20, 30, 1))},
        {"axis and angle store the angle as w", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstanceAxisAngle(0, q, 1, 0, 1, 0, 90); }, 1,
         rotation_is(vec4(0, 1, 0, 90))},
        {"the second orientation stores all four", true,
         [](int q, int) { return qoz_mesh_set_instance_orientation_v2(0, q, 1, 1, 2, 3, 4); }, 1,
         rotation_is(vec4(1, 2, 3, 4))},
        {"position stores 1 as w", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstancePosition(0, q, 3, 1, 2, 3); }, 1,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_position(3), vec4(1, 2, 3, 1)); }},
        {"the second position stores all four", true,
         [](int q, int) { return qoz_mesh_set_instance_position_v2(0, q, 3, 1, 2, 3, 4); }, 1,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_position(3), vec4(1, 2, 3, 4)); }},
        {"position by pointer", true,
         [this](int q, int) { return QOZ_C_Mesh_SetInstancePosition_ptr(mesh(q), 0, 5, 6, 7); },
         1, [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_position(0), vec4(5, 6, 7, 1)); }},
        {"colour", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstanceColor(0, q, 2, 0.5f, 0.25f, 1, 0.75f); },
         1, [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_color(2), vec4(0.5f, 0.25f, 1, 0.75f)); }},
        {"scale stores 1 as w", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstanceScale(0, q, 2, 2, 3, 4); }, 1,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_scale(2), vec4(2, 3, 4, 1)); }},
        {"colour of an id that names no mesh", true,
         [](int, int) { return QOZ_C_Mesh_SetInstanceColor(0, 999999, 0, 1, 1, 1, 1); }, 0,
         nothing},
        {"colour of an instance at the count", true,
         [](int q, int) { return QOZ_C_Mesh_SetInstanceColor(0, q, 4, 1, 1, 1, 1); }, 0,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_instance_color(3), vec4(0, 0, 0, 1)); }},
        {"position before instancing", false,
         [](int q, int) { return QOZ_C_Mesh_SetInstancePosition(0, q, 0, 1, 1, 1); }, 0,
         not_instanced},
        {"instances to render past the count", true,
         [](int q, int) { return qoz_mesh_set_num_instances_to_render(0, q, 5); }, 0,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->num_instances_to_draw, 4u); }},
        {"instances to render within the count", true,
         [](int q, int) { return qoz_mesh_set_num_instances_to_render(0, q, 2); }, 1,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->num_instances_to_draw, 2u); }},
        {"subset count into a null pointer", false,
         [](int q, int) { return qoz_mesh_get_num_subsets(q, nullptr); }, 0, nothing},
        {"wireframe state into a null pointer", false,
         [](int q, int) { return qoz_mesh_get_render_wireframe_quad_state(q, nullptr); }, 1,
         nothing},
        {"wireframe state on", false,
         [](int q, int) { return qoz_mesh_set_render_wireframe_quad_state(q, 7); }, 1,
         [](vyk::Mesh& m) { EXPECT_TRUE(m.get_render_wireframe_quad_state()); }},
        {"sharing with a missing mesh", false,
         [](int q, int) { return qoz_mesh_share_mesh_data(0, q, 999999); }, 0,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->get_num_vertices(), 4u); }},
        {"sharing by pointer with a null shared mesh", false,
         [this](int q, int) { return qoz_mesh_share_mesh_data_ptr(nullptr, mesh(q), nullptr); },
         0, [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->get_num_vertices(), 4u); }},
        {"sharing by pointer through an address that is no renderer", false,
         [this](int q, int b) {
             // A mesh stands in for the renderer: the address is valid but belongs to another kind
             // of object. The call must answer 0, and the quad must keep its 4 vertices instead of
             // taking the box's 24.
             return qoz_mesh_share_mesh_data_ptr(mesh(b), mesh(q), mesh(b));
         },
         0, [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->get_num_vertices(), 4u); }},
        {"tweening with a missing end mesh", false,
         [](int q, int b) { return qoz_mesh_do_linear_tweening(q, 999999, b, 0.5f); }, 0,
         nothing},
        {"tweening meshes of different vertex counts", false,
         [](int q, int b) { return qoz_mesh_do_linear_tweening(q, b, q, 0.5f); }, 0,
         [](vyk::Mesh& m) { EXPECT_EQ(m.get_mesh_data()->get_num_vertices(), 4u); }},
        {"a subset past the table", false,
         [](int q, int) { return qoz_mesh_render_subset(q, 0); }, 0, nothing},
        {"voxels of a size 0", false,
         [](int, int b) { return qoz_mesh_voxelize(b, 0, 0.5f, 0.5f, 0.01f); }, 0, nothing},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        int q = 0;
        int b = 0;
        // Made here and not taken from the fixture, since cases leave instances, shared data or a
        // wireframe state behind. A failed creation ends the whole test, as the remaining cases
        // could not run either.
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &q, 2, 2), 1);
        ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &b, 1, 1, 1, 1, 1, 1), 1);
        if (c.instanced) {
            ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, q, 4), 1);
        }
        // EXPECT lets the check below run after a wrong answer too, so one run shows both the
        // answer and the state it left.
        EXPECT_EQ(c.call(q, b), c.answer);
        c.check(*mesh(q));
    }
}

// ---- Instancing ----

// The window id names the window: another window's mesh is not found through this one.
TEST_F(CapiMeshInstancing, InstancingFindsTheMeshInTheWindowGivenOnly)
{
    // A second window beside the fixture's. The refused call and the accepted one use the same
    // quad and the same count, so the window id alone decides between them.
    qoz::Window3D* other = window();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(QOZ_C_Mesh_InitInstancing(other->getid(), quad, 10), 0);
    EXPECT_EQ(mesh(quad)->get_num_instances(), 0u);
    EXPECT_EQ(QOZ_C_Mesh_InitInstancing(win->getid(), quad, 10), 1);
    EXPECT_EQ(mesh(quad)->get_num_instances(), 10u);
}

TEST_F(CapiMeshInstancing, ARefusedInstancingIsLogged)
{
    // Set up before the call, so that the line written during it is captured.
    LogCapture log;
    EXPECT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, ~0ul), 0);
    // Only the start of the line is compared, which leaves the rest of the message free to change.
    EXPECT_TRUE(log.has_line_starting("Mesh ")) << "the engine says why";
}

// ---- Sharing and clearing ----

TEST_F(CapiMeshInstancing, SharingMakesTheFirstMeshDrawTheSecondsData)
{
    ASSERT_EQ(qoz_mesh_share_mesh_data(0, quad, box), 1);
    EXPECT_EQ(mesh(quad)->get_mesh_data(), mesh(box)->get_mesh_data());
    // One reference for the box and one for the quad; a count of 1 would let either mesh free data
    // the other still draws.
    EXPECT_EQ(mesh(box)->get_mesh_data()->get_ref(), 2u);
    // Vertex 5 does not exist in a quad of 4 vertices, so reading it through the quad's id proves
    // that the box's data answers.
    EXPECT_EQ(position(quad, 5), position(box, 5));
}

TEST_F(CapiMeshInstancing, SharingByPointerWithOrWithoutARendererSharesTheData)
{
    int other = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &other, 2, 2), 1);
    ASSERT_EQ(qoz_mesh_share_mesh_data_ptr(win->get_renderer(), mesh(quad), mesh(box)), 1);
    // The null renderer is accepted here, while a wrong one is refused in the table above.
    ASSERT_EQ(qoz_mesh_share_mesh_data_ptr(nullptr, mesh(other), mesh(box)), 1);
    EXPECT_EQ(mesh(quad)->get_mesh_data(), mesh(box)->get_mesh_data());
    EXPECT_EQ(mesh(other)->get_mesh_data(), mesh(box)->get_mesh_data());
    // Three meshes now hold the data: the box, the fixture's quad and the extra one.
    EXPECT_EQ(mesh(box)->get_mesh_data()->get_ref(), 3u);
}

// Sharing a mesh's data with itself must not let go of the data on the way.
TEST_F(CapiMeshInstancing, AMeshSharedWithItselfKeepsItsData)
{
    // A bare pointer that holds no reference. With a count of 1, releasing the old data before
    // taking the new would free it, and the comparisons below would show the loss.
    vyk::MeshData* data = mesh(box)->get_mesh_data();
    const unsigned long vertices = data->get_num_vertices();
    std::vector<vec4> before;
    // The positions are copied out first, because afterwards there is no second mesh to compare
    // with.
    for (unsigned long k = 0; k < vertices; ++k)
        before.push_back(position(box, k));
    // The second round works on what the first one left, so a reference gained by sharing by id
    // would still show as a count of 2.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "by id" : "by pointer");
        const int answer = round == 0 ? qoz_mesh_share_mesh_data(0, box, box)
                                      : qoz_mesh_share_mesh_data_ptr(win->get_renderer(),
                                                                     mesh(box), mesh(box));
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(mesh(box)->get_mesh_data(), data);
        EXPECT_EQ(data->get_ref(), 1u);
        ASSERT_EQ(data->get_num_vertices(), vertices);
        for (unsigned long k = 0; k < vertices; ++k)
            EXPECT_EQ(position(box, k), before[k]) << "vertex " << k;
    }
}

TEST_F(CapiMeshInstancing, ClearingFreesTheCopiesAskedFor)
{
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    struct Case {
        bool cpu;
        bool gpu;
    };
    // The flags must act independently, so each is tried alone and then both together.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("cpu ") + (c.cpu ? "on" : "off") + ", gpu " +
                     (c.gpu ? "on" : "off"));
        int id = 0;
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &id, 2, 2), 1);
        // Forgets the calls made while the quad was created, so that the count below covers the
        // clearing alone.
        recording->clear_calls();
        EXPECT_EQ(qoz_mesh_clear_cpu_gpu_data(0, id, c.cpu, c.gpu), 1);
        EXPECT_EQ(recording->count("vertex_buffer_gcore_kill"), c.gpu ? 1u : 0u);
        // The vertex count follows the CPU copy: it stays 4 when only the GPU copy is freed and
        // drops to 0 when the CPU copy goes.
        EXPECT_EQ(mesh(id)->get_mesh_data()->get_num_vertices(), c.cpu ? 0u : 4u);
    }
    EXPECT_EQ(qoz_mesh_clear_cpu_gpu_data(0, 999999, true, true), 0);
}

// ---- Subsets ----

vyk::Material* add_material(vyk::Mesh& mesh)
{
    // Handed to the material manager and then to the mesh; the tests keep the pointer only to read
    // its id and do not delete it.
    auto* material = new vyk::Material;
    vyk::MaterialMgr::get()->add_resource(material);
    mesh.add_material(material, nullptr);
    return material;
}

// The quad's two triangles each get a material of their own; a third material no face uses
// still has its subset, which draws nothing.
TEST_F(CapiMeshInstancing, SubsetsCountTheMaterialsAndDrawOnlyWithinTheTable)
{
    vyk::Mesh* m = mesh(quad);
    vyk::Material* first = add_material(*m);
    vyk::Material* second = add_material(*m);
    add_material(*m);
    // Faces are given materials by material id and face index; the quad's two triangles are faces
    // 0 and 1.
    ASSERT_TRUE(m->set_face_material(first->getid(), 0));
    ASSERT_TRUE(m->set_face_material(second->getid(), 1));
    // A value no correct answer gives, so the 0 expected next must have been written by the call.
    unsigned long count = 99;
    // Three materials are already added, yet the count is 0: the subset table is filled by the
    // init call and not by adding materials.
    ASSERT_EQ(qoz_mesh_get_num_subsets(quad, &count), 1);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(qoz_mesh_init_subsets(quad, &count), 1);
    EXPECT_EQ(count, 3u);
    // Reset, so that the 3 below comes from this call and is not left over from the init.
    count = 0;
    ASSERT_EQ(qoz_mesh_get_num_subsets(quad, &count), 1);
    EXPECT_EQ(count, 3u);
    // Building the table a second time must not add to it: the draws below still find subset 3 out
    // of range.
    EXPECT_EQ(qoz_mesh_init_subsets(quad, nullptr), 1) << "the count pointer is optional";

    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    struct Case {
        const char* name;
        std::function<int(int, unsigned long)> draw;
    };
    // The three entry points share one signature and must follow the same rules, so one loop
    // covers them.
    const Case draws[] = {{"render", qoz_mesh_render_subset},
                          {"render geometry", qoz_mesh_render_subset_geometry},
                          {"geometry draw", qoz_mesh_render_subset_geometry_draw}};
    for (const Case& c : draws) {
        SCOPED_TRACE(c.name);
        recording->clear_calls();
        // Subset 1 belongs to the second material, which has one face, and gives exactly one draw
        // call.
        EXPECT_EQ(c.draw(quad, 1), 1);
        EXPECT_EQ(recording->count("vertex_buffer_gcore_draw"), 1u);
        // Cleared again, so that the zero expected at the end covers the empty subset, the index
        // past the table and the missing mesh together.
        recording->clear_calls();
        EXPECT_EQ(c.draw(quad, 2), 1) << "a subset without faces is in the table";
        EXPECT_EQ(c.draw(quad, 3), 0);
        EXPECT_EQ(c.draw(999999, 0), 0);
        EXPECT_EQ(recording->count("vertex_buffer_gcore_draw"), 0u);
    }
}

// ---- Tweening and voxels ----

TEST_F(CapiMeshInstancing, TweeningAtZeroAndOneGivesTheStartAndEndPositions)
{
    int start = 0;
    int end = 0;
    int tween = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &start, 2, 2), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &end, 6, 4), 1);
    // Its size differs from both the start and the end quad, so a call that wrote nothing would
    // fail at either alpha.
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &tween, 1, 1), 1);
    // Both rounds write into the same mesh, so the second must overwrite the first. Only the two
    // ends are tried, where the result can be compared exactly with an existing mesh.
    for (float alpha : {0.0f, 1.0f}) {
        SCOPED_TRACE(alpha);
        ASSERT_EQ(qoz_mesh_do_linear_tweening(start, end, tween, alpha), 1);
        for (unsigned long k = 0; k < 4; ++k)
            EXPECT_EQ(position(tween, k), position(alpha == 0 ? start : end, k)) << "vertex " << k;
    }
}

// A 1 x 1 x 1 box (one box of 24 vertices itself) in voxels of half its size: several voxel
// boxes, each 24 vertices and 12 faces.
TEST_F(CapiMeshInstancing, VoxelizingReplacesTheGeometryByBoxes)
{
    ASSERT_EQ(qoz_mesh_voxelize(box, 0.5f, 0.5f, 0.5f, 0.01f), 1);
    // Fetched after the call, so the counts are those of the geometry the mesh holds now.
    vyk::MeshData* data = mesh(box)->get_mesh_data();
    const unsigned long vertices = data->get_num_vertices();
    // More than 24 rules out the box left as it was, which would pass the two checks below. The
    // exact number of voxels is left open.
    EXPECT_GT(vertices, 24u);
    EXPECT_EQ(vertices % 24, 0u);
    // At 24 vertices and 12 faces a box, there are two vertices for each face: 8 boxes would give
    // 192 vertices and 96 faces.
    EXPECT_EQ(data->get_num_faces() * 2, vertices);
    EXPECT_EQ(qoz_mesh_voxelize(999999, 0.5f, 0.5f, 0.5f, 0.01f), 0);
}

}  // namespace

}  // namespace capi_mesh_instancing_test
