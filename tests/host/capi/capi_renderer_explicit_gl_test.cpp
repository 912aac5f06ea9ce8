// The script API's explicit-API functions on a real headless window: the fixed answers of the
// OpenGL renderer, which has no explicit API, and the operations it does carry out: the patch
// size, and direct draws of the bound vertex data, read back pixel by pixel.
#include "host/capi/capi_renderer_explicit.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/capi_renderer_explicit_calls.h"
#include "tests/host/gl_quad.h"

namespace capi_renderer_explicit_gl_test {

namespace {

using capitest::ExplicitCall;
using capitest::ExplicitIds;
using hosttest::Pixel;

const int WIDTH = 24;
const int HEIGHT = 40;

const char* const LINE_VERTEX_SHADER =
    "#version 330\n"
    "layout(location = 0) in vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";

const char* const RED_PIXEL_SHADER =
    "#version 330\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n";

class CapiRendererExplicitGL : public capitest::CapiGLTest {
protected:
    // Tessellation needs a GL 4 context.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("explicit", WIDTH, HEIGHT, 4));
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
    }

    // A node of every kind the rows look up, in the window.
    ExplicitIds existing_nodes()
    {
        ExplicitIds ids;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &ids.program, "lines", LINE_VERTEX_SHADER,
                                          RED_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr),
                  1);
        qoz::SceneNodeGpuBuffer* buffer = core->_scene_graph_create_default_node_gpu_buffer(nullptr);
        EXPECT_NE(buffer, nullptr);
        if (buffer) {
            window->add_scene_node(buffer);
            ids.buffer = buffer->getid();
        }
        EXPECT_EQ(qoz_texture_create_2d(0, &ids.texture, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, false),
                  1);
        vyk::GpuRenderTarget* target = renderer->gpu_render_target_create_2d(
            window->get_renderer_gpu(), 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false, false,
            0);
        EXPECT_NE(target, nullptr);
        if (target)
            ids.render_target = target->getid();
        EXPECT_EQ(qoz_object_create(&ids.object), 1);
        EXPECT_EQ(QOZ_C_Camera_Create_Ortho_Default_Settings(&ids.camera), 1);
        return ids;
    }

    // A vertex array of its own, bound through the renderer, which otherwise takes whatever
    // is bound for one of its own parked ones and unbinds it before a draw: core profiles
    // draw nothing without one.
    GLuint bind_new_vertex_array()
    {
        GLuint array = 0;
        hosttest::gl_proc<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &array);
        renderer->vertex_buffer_bind_vao_gl(array);
        return array;
    }

    void delete_vertex_array(GLuint array)
    {
        renderer->vertex_buffer_bind_vao_gl(0);
        hosttest::gl_proc<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays")(1, &array);
    }

    static GLint gl_integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    vyk::Renderer* renderer = nullptr;
};

TEST_F(CapiRendererExplicitGL, EveryFunctionGivesTheFixedAnswerOfARendererWithoutAnExplicitApi)
{
    const ExplicitIds ids = existing_nodes();
    ASSERT_FALSE(HasFailure());
    std::vector<ExplicitCall> rows = capitest::explicit_window_calls();
    const std::vector<ExplicitCall>& vulkan = capitest::vulkan_calls();
    rows.insert(rows.end(), vulkan.begin(), vulkan.end());
    const GLuint array = bind_new_vertex_array();
    for (const ExplicitCall& row : rows) {
        long long out = 0;
        EXPECT_EQ(row.call(ids, &out), row.gl_result) << row.label;
        EXPECT_EQ(out, row.gl_out) << row.label;
    }
    delete_vertex_array(array);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiRendererExplicitGL, PatchCountsAboveTheGpuMaximumSetTheMaximum)
{
    const GLint maximum = gl_integer(GL_MAX_PATCH_VERTICES);
    ASSERT_GT(maximum, 3);
    struct Case {
        int asked;
        GLint set;
    };
    const Case cases[] = {{3, 3}, {maximum, maximum}, {maximum + 1, maximum}, {1000, maximum}};
    for (const Case& c : cases) {
        EXPECT_EQ(qoz_renderer_tessellation_set_num_patch_vertices(0, c.asked), 1);
        EXPECT_EQ(gl_integer(GL_PATCH_VERTICES), c.set) << "asked " << c.asked;
    }
}

// Five horizontal lines across the view, two vertices each, line k on row ROWS[k]. A strip
// through them would cross the rows in between.
const int ROWS[5] = {4, 12, 20, 28, 36};

// Alpha left out: the window's frame buffer need not keep it.
bool is_red(const Pixel& p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }

float ndc_y(int row) { return 2.0f * (static_cast<float>(row) + 0.5f) / HEIGHT - 1.0f; }

TEST_F(CapiRendererExplicitGL, DrawLinesDrawsCountSeparateLinesStartingAtLineFirst)
{
    int program_id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program_id, "lines", LINE_VERTEX_SHADER,
                                      RED_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr),
              1);
    std::vector<float> vertices;
    for (int row : ROWS) {
        vertices.insert(vertices.end(), {-1.0f, ndc_y(row), 1.0f, ndc_y(row)});
    }
    auto gen_buffers = hosttest::gl_proc<PFNGLGENBUFFERSPROC>("glGenBuffers");
    auto bind_buffer = hosttest::gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer");
    auto buffer_data = hosttest::gl_proc<PFNGLBUFFERDATAPROC>("glBufferData");
    auto delete_buffers = hosttest::gl_proc<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    auto attrib_pointer = hosttest::gl_proc<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    auto enable_attrib =
        hosttest::gl_proc<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    const GLuint array = bind_new_vertex_array();
    GLuint buffer = 0;
    gen_buffers(1, &buffer);
    bind_buffer(GL_ARRAY_BUFFER, buffer);
    buffer_data(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                vertices.data(), GL_STATIC_DRAW);
    attrib_pointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    enable_attrib(0);
    ASSERT_EQ(qoz_gpu_program_bind(0, program_id), 1);
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    EXPECT_EQ(qoz_renderer_draw_lines(0, 3, 2), 1);

    const std::vector<Pixel> frame = hosttest::read_frame(WIDTH, HEIGHT);
    delete_buffers(1, &buffer);
    delete_vertex_array(array);
    // The rasterizer may leave a line's last pixel out: a lit row is red at least in the middle.
    for (int y = 0; y < HEIGHT; ++y) {
        const bool lit = y == ROWS[2] || y == ROWS[3] || y == ROWS[4];
        int red = 0;
        for (int x = 0; x < WIDTH; ++x)
            red += is_red(frame[static_cast<size_t>(y) * WIDTH + x]) ? 1 : 0;
        if (lit)
            EXPECT_GE(red, WIDTH - 1) << "row " << y;
        else
            EXPECT_EQ(red, 0) << "row " << y;
    }
}

}  // namespace

}  // namespace capi_renderer_explicit_gl_test
