// The GPU-program functions that feed a program, on a real headless window and called on the
// thread that renders it: what the program's uniforms hold, read back from the GL, after a
// value is sent at once or stored and then bound; the matrices of a camera and an object; the
// attribute locations the linked program reports; and the compile log of a stage that failed.
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/mat4.h"
#include "core/foundation/object.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_object.h"
#include "host/core/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace {

using vyk::mat4;

const int SIZE = 32;

const char* const LEVEL_PIXEL_SHADER =
    "#version 330\n"
    "uniform float level;\n"
    "uniform float weights[2];\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(level, weights[0], weights[1], 1.0); }\n";

const char* const MATRIX_VERTEX_SHADER =
    "#version 330\n"
    "uniform mat4 mvp;\n"
    "uniform mat4 view;\n"
    "uniform mat4 projection;\n"
    "uniform mat4 model;\n"
    "in vec4 extra;\n"
    "void main() {\n"
    "    vec4 corner = vec4(float(gl_VertexID & 1), float(gl_VertexID >> 1), 0.0, 1.0);\n"
    "    gl_Position = mvp * corner + projection * view * model * corner + extra;\n"
    "}\n";

// a x b, column vectors: b applies first.
mat4 product(const mat4& a, const mat4& b)
{
    mat4 out;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            out.m[column * 4 + row] = sum;
        }
    return out;
}

class CapiGpuProgramUniformsGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("uniforms", SIZE, SIZE)); }

    int create(const char* vertex, const char* pixel)
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, vertex, pixel, nullptr, nullptr, nullptr,
                                          nullptr),
                  1);
        return id;
    }

    GLuint gl_program(int id) const
    {
        auto* program = static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id));
        return program ? program->get_data_ptr()->program_object : 0;
    }

    // The values the linked program holds for the uniform, as the GL reports them.
    std::vector<float> read_uniform(int id, const char* name, size_t count) const
    {
        using GetLocation = GLint (*)(GLuint, const GLchar*);
        using GetValues = void (*)(GLuint, GLint, GLfloat*);
        auto location_of =
            reinterpret_cast<GetLocation>(platform::gl_get_proc_address("glGetUniformLocation"));
        auto values_of =
            reinterpret_cast<GetValues>(platform::gl_get_proc_address("glGetUniformfv"));
        const GLint location = location_of(gl_program(id), name);
        EXPECT_GE(location, 0) << name;
        std::vector<float> values(count, -99.0f);
        if (location >= 0)
            values_of(gl_program(id), location, values.data());
        return values;
    }

    void expect_matrix(int id, const char* name, const mat4& expected) const
    {
        const std::vector<float> held = read_uniform(id, name, 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(held[i], expected.m[i], 1e-4f) << name << ", element " << i;
    }
};

TEST_F(CapiGpuProgramUniformsGL, StoredValueReachesTheProgramOnlyAtTheUniformBind)
{
    const int id = create(hosttest::QUAD_VERTEX_SHADER, LEVEL_PIXEL_SHADER);
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    ASSERT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.0f});

    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1f(0, id, "level", 0.5f, false), 1);
    const float weights[] = {0.25f, 0.75f};
    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1fv(0, id, "weights", weights, 2), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.0f}) << "stored, not sent";
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.0f});
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.5f});
    EXPECT_EQ(read_uniform(id, "weights[0]", 1), std::vector<float>{0.25f});
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.75f});

    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1f(0, id, "level", 1.0f, true), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{1.0f}) << "sent at once";
    const hosttest::Pixel drawn = hosttest::draw_quad_with(
        window->get_renderer(), static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id)),
        SIZE);
    EXPECT_EQ(drawn[0], 255);
    EXPECT_NEAR(drawn[1], 64, 1);
    EXPECT_NEAR(drawn[2], 191, 1);

    const float refused[] = {9.0f, 9.0f};
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Set_Uniform_1fv(0, id, "weights", refused, -1), 0);
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.75f})
        << "a negative count changes nothing";
}

TEST_F(CapiGpuProgramUniformsGL, MvpIsProjectionTimesViewTimesTheAbsoluteModel)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const int id = create(MATRIX_VERTEX_SHADER, pixel.c_str());
    int camera_id = 0;
    int parent = 0;
    int child = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera_id, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    ASSERT_EQ(qoz_camera_set_position(camera_id, 1.0f, 2.0f, 5.0f), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera_id, 0.0f, 0.0f, 0.0f, 1.0f), 1);
    ASSERT_EQ(qoz_object_create(&parent), 1);
    ASSERT_EQ(qoz_object_create(&child), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(parent, 0.0f, 1.0f, 0.0f), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(child, 2.0f, 0.0f, 0.0f), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Orientation_Euler(child, 30.0f, 45.0f, 0.0f), 1);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    auto* camera = static_cast<vyk::Camera*>(window->fetch_VYK_node_from_cache(camera_id));
    auto* object = static_cast<vyk::Object*>(window->fetch_VYK_node_from_cache(child));
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(object, nullptr);
    const mat4 p = *camera->get_projection_matrix();
    const mat4 v = *camera->get_view_matrix();
    const mat4 m = object->get_absolute_transform();

    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, "mvp", camera_id, child), 1);
    expect_matrix(id, "mvp", product(p, product(v, m)));

    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id, "view",
                                                               "projection", child, "model"),
              1);
    expect_matrix(id, "view", v);
    expect_matrix(id, "projection", p);
    expect_matrix(id, "model", m);

    // Stored matrices wait for the uniform bind like any stored value.
    ASSERT_EQ(qoz_gpu_program_set_uniform_object_matrix(0, id, child, "model"), 1);
    expect_matrix(id, "model", m);
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    expect_matrix(id, "model", object->get_transform());
}

TEST_F(CapiGpuProgramUniformsGL, AttributeLocationsAreWhatTheLinkedProgramReports)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const int id = create(MATRIX_VERTEX_SHADER, pixel.c_str());
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    ASSERT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "extra", 5), 1);
    EXPECT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "missing", 5), 0)
        << "no such active attribute";
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1) << "links again with the new location";
    int location = -7;
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "extra", &location), 1);
    EXPECT_EQ(location, 5);
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "missing", &location), 1);
    EXPECT_EQ(location, -1);
}

TEST_F(CapiGpuProgramUniformsGL, FailedStagesCompileLogCanBeRead)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                      hosttest::BROKEN_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                      nullptr),
              0);
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &id), 1);
    std::vector<char> log(4096, '\0');
    ASSERT_EQ(qoz_gpu_program_get_shader_info_log(0, id, "pixel", log.data(), 4095), 1);
    EXPECT_NE(std::string(log.data()).find("no_such_value"), std::string::npos) << log.data();
}

}  // namespace
