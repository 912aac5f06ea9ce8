// Lights and materials on a real headless window, called on the thread that renders it: a
// material's bind makes its program current, and a light bound then fills that program's
// uniforms of its slot, read back from the GL and seen in the pixels a quad draws with them; on
// the fixed-function path, the light of its slot takes its colours.
#include "host/capi/capi_light.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/scene/light.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_material.h"
#include "host/capi/capi_object.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_light_gl_test {

namespace {

const int SIZE = 16;

// Every uniform of slot 2, and the diffuse colour of slot 0, kept active by a test the values
// never pass; the quad shows slot 2's diffuse colour.
const char* const LIT_PIXEL_SHADER =
    "#version 330\n"
    "uniform vec4 vyk_light_position_2;\n"
    "uniform float vyk_light_radius_2;\n"
    "uniform vec4 vyk_light_ambient_2;\n"
    "uniform vec4 vyk_light_diffuse_2;\n"
    "uniform vec4 vyk_light_specular_2;\n"
    "uniform vec4 vyk_light_diffuse_0;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float k = dot(vyk_light_position_2 + vyk_light_ambient_2 + vyk_light_specular_2\n"
    "                  + vyk_light_diffuse_0, vec4(1.0)) + vyk_light_radius_2;\n"
    "    colour = vyk_light_diffuse_2 + vec4(step(1.0e30, k));\n"
    "}\n";

class CapiLightGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("light", SIZE, SIZE)); }

    // A new light on the path that writes the active program's uniforms: scene files choose it,
    // the script functions keep a new light's fixed-function path.
    int new_uniform_light()
    {
        int id = 0;
        EXPECT_EQ(qoz_light_create(0, &id), 1);
        auto* light = qoz::capi::node_as<vyk::Light>(0, id, vyk::NODE_TYPE_LIGHT);
        EXPECT_NE(light, nullptr);
        if (light)
            light->enable_fixed_pipeline(false);
        return id;
    }

    vyk::GpuProgram* program_of(int id) const
    {
        return static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id));
    }

    // What the linked program holds for the uniform, as the GL reports it.
    std::vector<float> held(int program_id, const char* name, size_t count) const
    {
        const GLuint program = program_of(program_id)->get_data_ptr()->program_object;
        auto location_of = reinterpret_cast<PFNGLGETUNIFORMLOCATIONPROC>(
            platform::gl_get_proc_address("glGetUniformLocation"));
        auto values_of = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(
            platform::gl_get_proc_address("glGetUniformfv"));
        const GLint location = location_of(program, name);
        EXPECT_GE(location, 0) << name;
        std::vector<float> values(count, -99.0f);
        if (location >= 0)
            values_of(program, location, values.data());
        return values;
    }
};

TEST_F(CapiLightGL, ABoundLightFillsTheUniformsOfItsSlotInTheProgramOfTheBoundMaterial)
{
    int program = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "lit", hosttest::QUAD_VERTEX_SHADER,
                                      LIT_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_TRUE(program_of(program)->is_valid());
    int material = 0;
    ASSERT_EQ(qoz_material_create(0, &material), 1);
    ASSERT_EQ(qoz_material_set_gpu_program(material, program), 1);

    const int light = new_uniform_light();
    ASSERT_EQ(qoz_light_set_index(0, light, 2), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(light, 1, 2, 3), 1);
    ASSERT_EQ(qoz_light_set_ambient(0, light, 0.1f, 0.2f, 0.3f, 1), 1);
    ASSERT_EQ(qoz_light_set_diffuse(0, light, 0.25f, 0.5f, 0.75f, 1), 1);
    ASSERT_EQ(qoz_light_set_specular(0, light, 0.9f, 0.8f, 0.7f, 1), 1);

    ASSERT_EQ(qoz_material_bind(0, material), 1);
    ASSERT_EQ(qoz_light_bind(0, light), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(held(program, "vyk_light_position_2", 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(held(program, "vyk_light_radius_2", 1), std::vector<float>{10000});
    EXPECT_EQ(held(program, "vyk_light_ambient_2", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(held(program, "vyk_light_diffuse_2", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(held(program, "vyk_light_specular_2", 4), (std::vector<float>{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(held(program, "vyk_light_diffuse_0", 4), (std::vector<float>{0, 0, 0, 0}))
        << "another slot's uniforms stay";
    const hosttest::Pixel middle =
        hosttest::draw_quad_with(window->get_renderer(), program_of(program), SIZE);
    EXPECT_NEAR(middle[0], 64, 2);
    EXPECT_NEAR(middle[1], 128, 2);
    EXPECT_NEAR(middle[2], 191, 2);

    // The slot is read at each bind.
    ASSERT_EQ(qoz_light_set_index(0, light, 0), 1);
    ASSERT_EQ(qoz_material_bind(0, material), 1);
    ASSERT_EQ(qoz_light_bind(0, light), 1);
    EXPECT_EQ(held(program, "vyk_light_diffuse_0", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A core profile has no fixed-function lights: a light bound there every frame is refused,
// answering 0, so no error waits for the next check of the GL, and the window says so once per
// call. A light on the uniform path needs no fixed-function pipeline.
TEST_F(CapiLightGL, AFixedFunctionLightOnACoreProfileIsRefusedAndSaidOncePerCall)
{
    LogCapture log;
    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    ASSERT_EQ(qoz_light_set_index(0, light, 1), 1);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(qoz_light_bind(0, light), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(qoz_light_model_double_side(0, 1), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    const std::string refused = ": a core-profile context has no fixed-function pipeline";
    EXPECT_EQ(log.count_containing("light_set_colors" + refused), 1u);
    EXPECT_EQ(log.count_containing("light_model_double_side" + refused), 1u);
    EXPECT_EQ(qoz_light_bind(0, new_uniform_light()), 1);
}

// The fixed-function lights exist on the compatibility context only.
class CapiLightGL2 : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("light 2", SIZE, SIZE, 2)); }
};

TEST_F(CapiLightGL2, ABoundLightSetsTheFixedFunctionLightOfItsSlot)
{
    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    ASSERT_EQ(qoz_light_set_index(0, light, 3), 1);
    ASSERT_EQ(qoz_light_set_ambient(0, light, 0.1f, 0.2f, 0.3f, 1), 1);
    ASSERT_EQ(qoz_light_set_diffuse(0, light, 0.25f, 0.5f, 0.75f, 1), 1);
    ASSERT_EQ(qoz_light_set_specular(0, light, 0.9f, 0.8f, 0.7f, 1), 1);
    ASSERT_EQ(qoz_light_bind(0, light), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const struct {
        GLenum what;
        std::vector<float> colour;
    } colours[] = {
        {GL_AMBIENT, {0.1f, 0.2f, 0.3f, 1}},
        {GL_DIFFUSE, {0.25f, 0.5f, 0.75f, 1}},
        {GL_SPECULAR, {0.9f, 0.8f, 0.7f, 1}},
    };
    for (const auto& c : colours) {
        std::vector<float> held(4, -1.0f);
        glGetLightfv(GL_LIGHT3, c.what, held.data());
        EXPECT_EQ(held, c.colour) << "light 3, colour " << c.what;
        glGetLightfv(GL_LIGHT2, c.what, held.data());
        EXPECT_NE(held, c.colour) << "light 2 stays as it was";
    }
}

// GL_LIGHT0 plus an index past the GL's lights names another enum: such a light is not sent,
// its bind answers 0, it is said once, and it leaves no error for the next check.
TEST_F(CapiLightGL2, ALightPastTheGlsLightsIsRefusedOnceWithoutAGlError)
{
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    ASSERT_GT(lights, 0);
    LogCapture log;
    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    ASSERT_EQ(qoz_light_set_index(0, light, static_cast<unsigned int>(lights) + 12), 1);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(qoz_light_bind(0, light), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::string refusal = "light_set_colors: light index " + std::to_string(lights + 12) +
                                " is past the " + std::to_string(lights) +
                                " fixed-function lights the GL offers";
    EXPECT_EQ(log.count_containing(refusal), 1u);
}

}  // namespace

}  // namespace capi_light_gl_test
