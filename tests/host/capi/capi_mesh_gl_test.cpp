// Meshes made and coloured through the script API, drawn on a real headless window whose render
// thread is the test's, and read back: quads in their vertex colours, and generator meshes in
// one colour where the camera shows them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_video.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_mesh_gl_test {

namespace {

const int VIEW_SIZE = 64;

class CapiMeshGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("mesh", VIEW_SIZE, VIEW_SIZE));
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
    }

    vyk::Renderer* renderer = nullptr;
};

std::vector<unsigned char> read_view()
{
    return hosttest::read_pixels(VIEW_SIZE, VIEW_SIZE);
}

// A 2 x 2 quad fills clip space: each corner pixel takes almost only its own vertex's colour.
TEST_F(CapiMeshGL, QuadWithFourVertexColoursShowsThemInItsCorners)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &id, 2, 2), 1);
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (unsigned long k = 0; k < 4; ++k)
        ASSERT_EQ(qoz_mesh_set_vertex_color(id, k, colours[k][0], colours[k][1], colours[k][2], 1),
                  1);

    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, hosttest::COLOURED_VERTEX_SHADER, hosttest::COLOURED_PIXEL_SHADER, nullptr,
        nullptr, nullptr, nullptr, "vertex colour");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->is_valid());
    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    renderer->set_depth_test_state(false);
    renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(program->bind(renderer));
    auto* quad = qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH);
    ASSERT_NE(quad, nullptr);
    quad->render(renderer, nullptr);
    program->unbind(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> frame = read_view();

    for (unsigned long k = 0; k < 4; ++k) {
        float x = 0;
        float y = 0;
        ASSERT_EQ(qoz_mesh_get_vertex_position(id, k, &x, &y, nullptr, nullptr), 1);
        const int px = x < 0 ? 0 : VIEW_SIZE - 1;
        const int py = y < 0 ? 0 : VIEW_SIZE - 1;
        const unsigned char* pixel = &frame[static_cast<size_t>((py * VIEW_SIZE + px) * 4)];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], colours[k][c] * 255.0f, 12.0f)
                << "vertex " << k << " at pixel (" << px << ", " << py << "), channel " << c;
    }
}

// The whole way a script draws: a 4 by 4 quad seen by an orthographic camera over -2 to 2 from
// its default place on the Z axis.
// Only the matrices that the object sends to the program bring its vertices to the view's
// corners; drawn as they are, they would lie outside the view.
TEST_F(CapiMeshGL, QuadDrawnThroughCameraProgramAndObjectRenderShowsItsColoursInTheCorners)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &id, 4, 4), 1);
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (unsigned long k = 0; k < 4; ++k)
        ASSERT_EQ(qoz_mesh_set_vertex_color(id, k, colours[k][0], colours[k][1], colours[k][2], 1),
                  1);
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -2, 2, -2, 2, 1, 100), 1);
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW_SIZE, VIEW_SIZE), 1);
    int program = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "vertex colour",
                                      hosttest::COLOURED_MVP_VERTEX_SHADER,
                                      hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr,
                                      nullptr, nullptr),
              1);

    ASSERT_EQ(qoz_camera_bind(0, camera), 1);
    ASSERT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
    ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
    ASSERT_EQ(qoz_object_render(0, id), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> frame = read_view();

    for (unsigned long k = 0; k < 4; ++k) {
        float x = 0;
        float y = 0;
        ASSERT_EQ(qoz_mesh_get_vertex_position(id, k, &x, &y, nullptr, nullptr), 1);
        ASSERT_EQ(std::fabs(x), 2.0f);
        ASSERT_EQ(std::fabs(y), 2.0f);
        const int px = x < 0 ? 0 : VIEW_SIZE - 1;
        const int py = y < 0 ? 0 : VIEW_SIZE - 1;
        const unsigned char* pixel = &frame[static_cast<size_t>((py * VIEW_SIZE + px) * 4)];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], colours[k][c] * 255.0f, 12.0f)
                << "vertex " << k << " at pixel (" << px << ", " << py << "), channel " << c;
    }
}

// ---- Generator meshes in one colour ----

const char* const MVP_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

// Draws the mesh white on black through the camera, over the whole view, and reads the pixels
// it lit back.
hosttest::PixelSet draw_white(int mesh, int camera)
{
    const std::string white = hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
    int program = 0;
    EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", MVP_VERTEX_SHADER, white.c_str(),
                                      nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW_SIZE, VIEW_SIZE), 1);
    EXPECT_EQ(qoz_camera_bind(0, camera), 1);
    EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
    EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
    EXPECT_EQ(qoz_object_render(0, mesh), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return hosttest::lit_pixels(VIEW_SIZE, VIEW_SIZE);
}

// A rectangle of the view in pixel units, from its bottom-left corner.
struct Area {
    float left, bottom, right, top;
};

// Where a pixel's centre lies clear of the area's edges by more than a margin: inside, outside
// or on an edge, whose pixels rasterisation may take either way.
enum class Side { Inside, Outside, Edge };

Side side_of(const Area& area, int x, int y, float margin)
{
    const float cx = x + 0.5f;
    const float cy = y + 0.5f;
    if (cx > area.left + margin && cx < area.right - margin && cy > area.bottom + margin &&
        cy < area.top - margin)
        return Side::Inside;
    if (cx < area.left - margin || cx > area.right + margin || cy < area.bottom - margin ||
        cy > area.top + margin)
        return Side::Outside;
    return Side::Edge;
}

// Every pixel inside the area is lit and every pixel outside is not.
void expect_covers_exactly(const hosttest::PixelSet& lit, const Area& area)
{
    int wrong = 0;
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const Side side = side_of(area, x, y, 1.0f);
            const bool is_lit = lit.count({x, y}) != 0;
            if ((side == Side::Inside && !is_lit) || (side == Side::Outside && is_lit)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") "
                                  << (is_lit ? "lit outside" : "dark inside") << " the area ("
                                  << area.left << ", " << area.bottom << ") - (" << area.right
                                  << ", " << area.top << ")";
            }
        }
    EXPECT_EQ(wrong, 0);
}

// Clip-space x or y of an orthographic view over -extent to extent, in pixels.
float ortho_pixel(float coordinate, float extent)
{
    return (coordinate / extent + 1.0f) * 0.5f * VIEW_SIZE;
}

// A 2 x 2 x 2 box seen straight on from 5 away through a 60 degree lens: its front face, 4 away,
// hides the rest and covers the square of half size 1 / (4 tan 30) around the middle.
TEST_F(CapiMeshGL, BoxUnderAPerspectiveCameraCoversItsFrontFacesSquare)
{
    int box = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &box, 2, 2, 2, 2, 2, 2), 1);
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100), 1);
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 5), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, 0, 1), 1);
    const hosttest::PixelSet lit = draw_white(box, camera);

    const float half = 1.0f / (4.0f * std::tan(30.0f * 3.1415927f / 180.0f)) * VIEW_SIZE / 2;
    const float middle = VIEW_SIZE / 2.0f;
    expect_covers_exactly(lit, {middle - half, middle - half, middle + half, middle + half});
}

// A straight ribbon of three segments along x with the cross vector +z: its band spans y and
// faces +z, where the camera looks from. Culling back faces must leave every segment whole.
TEST_F(CapiMeshGL, RibbonSeenFromItsCrossVectorsSideCoversItsBandWithCullingOn)
{
    int ribbon = 0;
    ASSERT_EQ(qoz_mesh_create_ribbon(0, &ribbon, 1), 1);
    ASSERT_EQ(qoz_mesh_ribbon_set_cross_vector(0, ribbon, 0, 0, 1), 1);
    for (float x : {-1.5f, -0.5f, 0.5f, 1.5f})
        ASSERT_EQ(qoz_mesh_ribbon_add_point(0, ribbon, x, 0, 0, 1), 1);
    ASSERT_EQ(qoz_mesh_build(ribbon), 1);
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -2, 2, -2, 2, 1, 100), 1);
    ASSERT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
    ASSERT_EQ(qoz_renderer_back_face_culling(0, 1), 1);
    const hosttest::PixelSet lit = draw_white(ribbon, camera);
    ASSERT_EQ(qoz_renderer_back_face_culling(0, 0), 1);

    expect_covers_exactly(lit, {ortho_pixel(-1.5f, 2), ortho_pixel(-0.5f, 2),
                                ortho_pixel(1.5f, 2), ortho_pixel(0.5f, 2)});
}

// The knot is drawn as one strip that runs on from each band of the tube to the next; whatever
// it draws stays within the projection of its vertices' bounds.
TEST_F(CapiMeshGL, TorusKnotLightsPixelsOnlyWithinItsProjectedBounds)
{
    int knot = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_PQTorus(0, &knot, 256, 16, 1.5993347f, 0.2f, 12, 6, 0.5f, 4, 64,
                                        2, 5),
              1);
    const unsigned long vertices =
        qoz::capi::node_as<vyk::Mesh>(0, knot, vyk::NODE_TYPE_MESH)->get_num_vertices(nullptr);
    Area bounds = {1e9f, 1e9f, -1e9f, -1e9f};
    const float extent = 3.5f;
    for (unsigned long k = 0; k < vertices; ++k) {
        float x = 0;
        float y = 0;
        ASSERT_EQ(qoz_mesh_get_vertex_position(knot, k, &x, &y, nullptr, nullptr), 1);
        ASSERT_LT(std::fabs(x), extent);
        ASSERT_LT(std::fabs(y), extent);
        bounds.left = std::min(bounds.left, ortho_pixel(x, extent));
        bounds.right = std::max(bounds.right, ortho_pixel(x, extent));
        bounds.bottom = std::min(bounds.bottom, ortho_pixel(y, extent));
        bounds.top = std::max(bounds.top, ortho_pixel(y, extent));
    }
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -extent, extent, -extent, extent, 1, 100), 1);
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 10), 1) << "in front of the whole knot";
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, 0, 1), 1);
    const hosttest::PixelSet lit = draw_white(knot, camera);

    EXPECT_GT(lit.size(), 200u) << "the knot shows";
    for (const auto& pixel : lit)
        EXPECT_NE(side_of(bounds, pixel.first, pixel.second, 1.0f), Side::Outside)
            << "pixel (" << pixel.first << ", " << pixel.second << ")";
}

}  // namespace

}  // namespace capi_mesh_gl_test
