// Mega geometries driven through the script API on a real headless window and read back: a
// mesh copied into one draws nothing through its own render and the same pixels through the
// mega geometry, also beside another mesh placed before it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_mesh_storage_gl_test {

namespace {

const int VIEW_SIZE = 64;

const char* const MVP_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

class CapiMeshStorageGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("storage", VIEW_SIZE, VIEW_SIZE));
        const std::string white = hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", MVP_VERTEX_SHADER, white.c_str(),
                                          nullptr, nullptr, nullptr, nullptr),
                  1);
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -2, 2, -2, 2, 1, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW_SIZE, VIEW_SIZE), 1);
    }

    // Clears the view, runs `draw` under the camera and the white program, and reads the lit
    // pixels back.
    template <class Draw>
    hosttest::PixelSet draw_white(Draw draw)
    {
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        draw();
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(VIEW_SIZE, VIEW_SIZE);
    }

    hosttest::PixelSet draw_from(int geometry, int mesh)
    {
        return draw_white([&] {
            EXPECT_EQ(qoz_mesh_mega_geometry_bind(0, geometry), 1);
            EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, mesh, true), 1);
            EXPECT_EQ(qoz_mesh_mega_geometry_unbind(0, geometry), 1);
        });
    }

    int program = 0;
    int camera = 0;
};

// A box placed after a quad sits behind it in the stores: its faces must be drawn moved by the
// quad's vertices, and by its own transform, which the draw binds.
TEST_F(CapiMeshStorageGL, APlacedMeshDrawsOnlyThroughItsMegaGeometryWithTheSamePixels)
{
    ASSERT_EQ(qoz_mesh_set_vertex_alloc_params(0, 1, 0, 0, 1, 0, 1), 1);
    int quad = 0;
    int box = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 3, 3), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(box, 0.5f, -0.5f, 0), 1);
    const hosttest::PixelSet own = draw_white([&] { EXPECT_EQ(qoz_object_render(0, box), 1); });
    // A 1 x 1 face seen over 4 x 4: a quarter of the view's width each way.
    ASSERT_EQ(own.size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE / 16));

    int geometry = 0;
    ASSERT_EQ(qoz_mesh_mega_geometry_alloc(0, &geometry, 1000, 1000), 1);
    ASSERT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, quad), 1);
    ASSERT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, box), 1);
    ASSERT_EQ(qoz_mesh_mega_geometry_upload(0, geometry), 1);

    EXPECT_TRUE(draw_white([&] { EXPECT_EQ(qoz_object_render(0, box), 1); }).empty())
        << "a placed mesh leaves its drawing to the mega geometry";
    EXPECT_TRUE(draw_from(geometry, box) == own) << "the box drawn through its slab";
    EXPECT_EQ(draw_from(geometry, quad).size(), static_cast<size_t>(VIEW_SIZE * VIEW_SIZE * 9 / 16))
        << "the quad drawn through its slab";

    ASSERT_EQ(qoz_mesh_mega_geometry_free(0, geometry), 1);
    EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, box, true), 0);
    EXPECT_TRUE(draw_white([&] { EXPECT_EQ(qoz_object_render(0, box), 1); }).empty())
        << "kept: a mesh whose mega geometry was freed still leaves its drawing to it";
}

// An unplaced mesh answers 0 and draws nothing through a mega geometry that holds another.
TEST_F(CapiMeshStorageGL, AnUnplacedMeshDrawsNothingThroughAMegaGeometry)
{
    ASSERT_EQ(qoz_mesh_set_vertex_alloc_params(0, 1, 0, 0, 1, 0, 1), 1);
    int placed = 0;
    int unplaced = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &placed, 2, 2), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &unplaced, 2, 2), 1);
    int geometry = 0;
    ASSERT_EQ(qoz_mesh_mega_geometry_alloc(0, &geometry, 100, 100), 1);
    ASSERT_EQ(qoz_mesh_mega_geometry_upload_mesh(0, geometry, placed), 1);
    ASSERT_EQ(qoz_mesh_mega_geometry_upload(0, geometry), 1);

    const hosttest::PixelSet lit = draw_white([&] {
        EXPECT_EQ(qoz_mesh_mega_geometry_bind(0, geometry), 1);
        EXPECT_EQ(qoz_mesh_mega_geometry_draw_mesh(0, geometry, unplaced, true), 0);
        EXPECT_EQ(qoz_mesh_mega_geometry_unbind(0, geometry), 1);
    });
    EXPECT_TRUE(lit.empty());
}

}  // namespace

}  // namespace capi_mesh_storage_gl_test
