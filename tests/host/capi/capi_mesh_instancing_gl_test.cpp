// Instanced meshes, shared meshes and material subsets made through the script API, drawn on a
// real headless window and read back: each instance where its position puts it, as many as
// asked for, a self-shared mesh as before, and only a subset's own faces.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/white_program.h"

namespace capi_mesh_instancing_gl_test {

namespace {

const int VIEW_SIZE = 100;
// Instances stand in a grid of 10 by 10 cells of 10 pixels, each a square of 5 pixels in the
// middle of its cell.
const int GRID = 10;
const int CELL = VIEW_SIZE / GRID;
const float SQUARE = 0.1f;

const char* const INSTANCED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz + qoz3d_Instance_Position.xyz, 1.0); }\n";

const char* const PLAIN_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = qoz3d_Position; }\n";

class CapiMeshInstancingGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("instancing", VIEW_SIZE, VIEW_SIZE));
    }

    // Clears the view, runs `draw` under the program and reads the lit pixels back.
    hosttest::PixelSet draw_with(int program, const std::function<void()>& draw)
    {
        return hosttest::lit_by_draw(VIEW_SIZE, program, draw);
    }

    vyk::Mesh* mesh(int id) { return qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH); }
};

// Clip-space middle of a grid cell along one axis.
float cell_middle(int cell) { return -1.0f + (2.0f / GRID) * (static_cast<float>(cell) + 0.5f); }

// Instance i stands in cell (i % 10, i / 10): the first 50 fill the lower half.
TEST_F(CapiMeshInstancingGL, HundredInstancesDrawHundredPlacedCopiesAndFiftyWhenAsked)
{
    int square = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &square, SQUARE, SQUARE), 1);
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, square, 100), 1);
    for (unsigned long i = 0; i < 100; ++i)
        ASSERT_EQ(QOZ_C_Mesh_SetInstancePosition(0, square, i, cell_middle(static_cast<int>(i % GRID)),
                                                 cell_middle(static_cast<int>(i / GRID)), 0),
                  1);
    const int program = hosttest::white_program(INSTANCED_VERTEX_SHADER);

    for (unsigned long drawn : {100ul, 50ul}) {
        SCOPED_TRACE(std::to_string(drawn) + " instances drawn");
        if (drawn != 100) {
            ASSERT_EQ(qoz_mesh_set_num_instances_to_render(0, square, drawn), 1);
        }
        const hosttest::PixelSet lit =
            draw_with(program, [&] { EXPECT_EQ(qoz_object_render(0, square), 1); });

        int wrong_cells = 0;
        for (int i = 0; i < GRID * GRID; ++i) {
            const int left = (i % GRID) * CELL;
            const int bottom = (i / GRID) * CELL;
            int lit_in_cell = 0;
            for (int y = bottom; y < bottom + CELL; ++y)
                for (int x = left; x < left + CELL; ++x)
                    lit_in_cell += static_cast<int>(lit.count({x, y}));
            const bool expected = static_cast<unsigned long>(i) < drawn;
            // A square of 5 by 5 pixels, whatever way its edges round.
            const bool right = expected ? lit_in_cell >= 16 && lit_in_cell <= 36 &&
                                              lit.count({left + CELL / 2, bottom + CELL / 2}) == 1
                                        : lit_in_cell == 0;
            if (!right && ++wrong_cells <= 5)
                ADD_FAILURE() << "cell " << i << ": " << lit_in_cell << " pixels lit";
        }
        EXPECT_EQ(wrong_cells, 0);
        EXPECT_LE(lit.size(), drawn * 36) << "nothing lit outside the squares";
    }
}

// ---- Sharing ----

TEST_F(CapiMeshInstancingGL, AMeshSharedWithItselfDrawsAsBefore)
{
    int quad = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 1, 1), 1);
    const int program = hosttest::white_program(PLAIN_VERTEX_SHADER);
    const auto render = [&] { EXPECT_EQ(qoz_object_render(0, quad), 1); };
    const hosttest::PixelSet before = draw_with(program, render);
    ASSERT_EQ(before.size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE / 4));

    ASSERT_EQ(qoz_mesh_share_mesh_data(0, quad, quad), 1);
    EXPECT_TRUE(draw_with(program, render) == before);
}

TEST_F(CapiMeshInstancingGL, AMeshSharingAnothersDataDrawsItsShape)
{
    int small = 0;
    int large = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &small, 1, 1), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &large, 2, 2), 1);
    const int program = hosttest::white_program(PLAIN_VERTEX_SHADER);
    const auto render_small = [&] { EXPECT_EQ(qoz_object_render(0, small), 1); };
    ASSERT_EQ(draw_with(program, render_small).size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE / 4));

    ASSERT_EQ(qoz_mesh_share_mesh_data(0, small, large), 1);
    EXPECT_EQ(draw_with(program, render_small).size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE));
}

// ---- Subsets ----

// Two squares side by side, faces 0 and 1 the left one's, 2 and 3 the right one's; each square's
// faces take a material of their own.
TEST_F(CapiMeshInstancingGL, ASubsetDrawsOnlyItsOwnFaces)
{
    int id = 0;
    ASSERT_EQ(qoz_mesh_create_v2(0, &id), 1);
    ASSERT_EQ(qoz_mesh_alloc_mesh_data(id, 6, 4), 1);
    // Vertex k at x = k / 2 - 1, bottom for even k, top for odd.
    for (unsigned long k = 0; k < 6; ++k)
        ASSERT_EQ(qoz_mesh_set_vertex_position(id, k, static_cast<float>(k / 2) - 1.0f,
                                               k % 2 ? 1.0f : -1.0f, 0, 1),
                  1);
    const unsigned int faces[4][3] = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
    for (unsigned long f = 0; f < 4; ++f)
        ASSERT_EQ(qoz_mesh_set_face_indexes(id, f, faces[f][0], faces[f][1], faces[f][2]), 1);
    vyk::Mesh* m = mesh(id);
    for (unsigned long side = 0; side < 2; ++side) {
        auto* material = new vyk::Material;
        vyk::MaterialMgr::get()->add_resource(material);
        ASSERT_TRUE(m->add_material(material, nullptr));
        ASSERT_TRUE(m->set_face_material(material->getid(), 2 * side));
        ASSERT_TRUE(m->set_face_material(material->getid(), 2 * side + 1));
    }
    unsigned long subsets = 0;
    ASSERT_EQ(qoz_mesh_init_subsets(id, &subsets), 1);
    ASSERT_EQ(subsets, 2u);
    const int program = hosttest::white_program(PLAIN_VERTEX_SHADER);

    for (unsigned long side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left subset" : "right subset");
        const hosttest::PixelSet lit = draw_with(
            program, [&] { EXPECT_EQ(qoz_mesh_render_subset_geometry(id, side), 1); });
        EXPECT_EQ(lit.size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE / 2));
        int wrong = 0;
        for (const auto& pixel : lit)
            if ((pixel.first < VIEW_SIZE / 2) != (side == 0) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << pixel.first << ", " << pixel.second
                              << ") lit on the other side";
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace

}  // namespace capi_mesh_instancing_gl_test
