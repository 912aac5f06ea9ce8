// The physics actor arrays drawn on a real headless window, with the recording physics plug-in
// standing in for the simulation: it places an object, or writes an instance, in the cell of a
// row of ten that the actor's id names. Read back: each flagged actor's square where its pose
// puts it, and the instanced draw showing the first n instances, whatever entries wrote them.
#include "host/capi/capi_physx3_actor_array.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_renderer.h"
#include "host/core/kernel.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/white_program.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_physx3_actor_array_gl_test {

namespace {

const int VIEW_SIZE = 100;
const int CELLS = 10;
const int CELL = VIEW_SIZE / CELLS;
// Squares of 5 pixels in the middle of their cell.
const float SQUARE = 0.1f;

const char* const INSTANCED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz + qoz3d_Instance_Position.xyz, 1.0); }\n";

const char* const PLACED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

// Middle of a cell of the row along x, in clip space.
float cell_middle(int cell) { return -1.0f + (2.0f / CELLS) * (static_cast<float>(cell) + 0.5f); }

class Physx3ActorArraysGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("actor arrays", VIEW_SIZE, VIEW_SIZE));
        qoz::Kernel* kernel = qoz::Kernel::get();
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        ASSERT_GT(kernel->load_plugin("plugin_slot_physx3_x64.so"), 0);
        physx = dynamic_cast<vyk::RecordingPhysX3*>(core->get_plugin_physx());
        ASSERT_NE(physx, nullptr);
        physx->on_apply_actor_transform_to_object = [](int actor, vyk::Object* object) {
            object->set_position(cell_middle(actor), 0, 0);
        };
        physx->on_set_mesh_instance_from_actor = [](int actor, vyk::Mesh* mesh, size_t i) {
            mesh->set_instance_position(i, vyk::vec4(cell_middle(actor), 0, 0, 1));
        };
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &square, SQUARE, SQUARE), 1);
    }
    void TearDown() override
    {
        qoz::Kernel::get()->unload_all_plugins();
        CapiGLTest::TearDown();
    }

    // An array whose entry i holds the actor of that cell, drawn when its flag is set.
    int array_of(const std::vector<std::pair<int, bool>>& entries)
    {
        const int id = qoz_physx3_grb_alloc_actors(entries.size());
        EXPECT_NE(id, 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(qoz_physx3_grb_set_actor_id(id, i, entries[i].first), 1);
            EXPECT_EQ(qoz_physx3_grb_set_actor_render_state(id, i, entries[i].second), 1);
        }
        return id;
    }

    // Clears the view, runs `draw` under the program and answers the cells whose square is
    // lit; a cell lit anywhere but in its middle square fails.
    std::set<int> lit_cells(int program, const std::function<void()>& draw)
    {
        const hosttest::PixelSet lit = hosttest::lit_by_draw(VIEW_SIZE, program, draw);
        std::set<int> cells;
        for (int cell = 0; cell < CELLS; ++cell)
            if (lit.count({cell * CELL + CELL / 2, VIEW_SIZE / 2}) == 1)
                cells.insert(cell);
        // A square of 5 by 5 pixels, whatever way its edges round.
        EXPECT_GE(lit.size(), cells.size() * 16);
        EXPECT_LE(lit.size(), cells.size() * 36) << "nothing lit outside the squares";
        return cells;
    }

    vyk::RecordingPhysX3* physx = nullptr;
    int square = 0;
};

TEST_F(Physx3ActorArraysGL, EachFlaggedActorDrawsTheObjectWhereItsPosePutsIt)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -1, 1, -1, 1, 1, 100), 1);
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW_SIZE, VIEW_SIZE), 1);
    const int program = hosttest::white_program(PLACED_VERTEX_SHADER);
    const int id = array_of({{2, true}, {3, false}, {7, true}, {9, true}});

    const std::set<int> cells = lit_cells(program, [&] {
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        EXPECT_EQ(qoz_physx3_grb_render_all_actors(id, square), 1);
    });
    EXPECT_EQ(cells, (std::set<int>{2, 7, 9}));
}

// Flags (on, off, on): instances 0 and 2 are written, instances 0 and 1 drawn, so the second
// square shows instance 1's earlier pose and the third actor's square is not seen.
TEST_F(Physx3ActorArraysGL, TheFirstNInstancesAreDrawnWhateverEntriesWroteThem)
{
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, square, 4), 1);
    for (unsigned long i = 0; i < 4; ++i)
        ASSERT_EQ(QOZ_C_Mesh_SetInstancePosition(0, square, i, cell_middle(9), 0, 0), 1);
    ASSERT_EQ(QOZ_C_Mesh_SetInstancePosition(0, square, 1, cell_middle(6), 0, 0), 1);
    const int program = hosttest::white_program(INSTANCED_VERTEX_SHADER);
    const int id = array_of({{2, true}, {3, false}, {4, true}});

    const std::set<int> cells = lit_cells(program, [&] {
        EXPECT_EQ(qoz_physx3_grb_render_all_actors_instancing(id, square), 1);
    });
    EXPECT_EQ(cells, (std::set<int>{2, 6}));
}

}  // namespace

}  // namespace capi_physx3_actor_array_gl_test
