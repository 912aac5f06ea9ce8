// The texture library's binds in a script state of a headless window: a scene texture bound by
// a script is what a draw samples, and ids that name nothing leave the unit empty.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/gpu/gpu_program.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_texture.h"
#include "platform/platform_gl.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_texture_gl_test {

namespace {

using hosttest::Pixel;

// The quad is drawn in a square of this size in the window's corner.
const int VIEW = 32;

// Bottom row first.
const Pixel TEXELS[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

using hosttest::gl_proc;
using hosttest::SAMPLING_PIXEL_SHADER;

class LuaLibTextureGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(make_scene_texture());
        lua_pushnumber(state, texture->getid());
        lua_setglobal(state, "tex");
    }

    // A 2 × 2 texture node of the window's scene, on the GPU.
    void make_scene_texture()
    {
        qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
        ASSERT_NE(node, nullptr);
        window->add_scene_node(node);
        texture = static_cast<vyk::Texture*>(node->get_VYK_node());
        ASSERT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
        texture->gen_mipmaps(false);
        texture->set_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
        for (unsigned long i = 0; i < 4; ++i) {
            float rgba[4] = {float(TEXELS[i][0]), float(TEXELS[i][1]), float(TEXELS[i][2]),
                             float(TEXELS[i][3])};
            ASSERT_TRUE(texture->set_texel_2d_v3(i, rgba));
        }
        ASSERT_TRUE(texture->upload(window->get_renderer(), 0, false));
    }

    GLint texture_name() const
    {
        return static_cast<GLint>(texture->get_data_ptr()->opengl_texture_id);
    }

    // The 2D texture bound on the unit.
    static GLint binding_on(int unit)
    {
        gl_proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture")(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint name = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }

    // The sampling program, its sampler reading `unit`.
    vyk::GpuProgram* sampling_program(int unit)
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                          SAMPLING_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                          nullptr),
                  1);
        auto* program = static_cast<vyk::GpuProgram*>(
            core->get_scene3d()->get_scene_data()->get_VYK_node(id));
        if (!program)
            return nullptr;
        // A uniform keeps its value in the program object, through the draw's own bind.
        EXPECT_EQ(qoz_gpu_program_bind(0, id), 1);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        const GLint location = gl_proc<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation")(
            static_cast<GLuint>(current), "picture");
        EXPECT_GE(location, 0);
        gl_proc<PFNGLUNIFORM1IPROC>("glUniform1i")(location, unit);
        return program;
    }

    vyk::Texture* texture = nullptr;
};

TEST_F(LuaLibTextureGLTest, SceneTextureBoundByAScriptIsSampledAsItsTexels)
{
    const int unit = 3;
    vyk::GpuProgram* program = sampling_program(unit);
    ASSERT_NE(program, nullptr);
    for (const char* bind : {"bind", "activate"}) {
        SCOPED_TRACE(bind);
        ASSERT_TRUE(lua_runs(state, "kq_texture.reset_texture_unit(3)"));
        ASSERT_TRUE(lua_runs(state, std::string("kq_texture.") + bind + "(tex, 3)"));
        hosttest::draw_quad_with(window->get_renderer(), program, VIEW);
        Pixel drawn[4];
        hosttest::read_quarters(VIEW, drawn);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(drawn[i], TEXELS[i]) << "quarter " << i;
    }
}

TEST_F(LuaLibTextureGLTest, IdsThatNameNothingAndUnbindsLeaveTheUnitEmpty)
{
    const char* const clears[] = {
        "kq_texture.bind(0, 2)",
        "kq_texture.activate(0, 2)",
        "kq_texture.bind(999, 2)",
        "kq_texture.bind('no texture', 2)",
        "kq_texture.unbind(tex, 2)",
        "kq_texture.unbind(999, 2)",
        "kq_texture.reset_texture_unit(2)",
        "kq_texture.reset_texture_unit('2')",
    };
    for (const char* clear : clears) {
        SCOPED_TRACE(clear);
        ASSERT_TRUE(lua_runs(state, "kq_texture.bind(tex, 2)"));
        ASSERT_EQ(binding_on(2), texture_name());
        ASSERT_TRUE(lua_runs(state, std::string("assert(select('#', ") + clear + ") == 0)"));
        EXPECT_EQ(binding_on(2), 0);
    }
}

TEST_F(LuaLibTextureGLTest, UnitsAreReadTruncatedAndOtherUnitsKeepTheirTextures)
{
    ASSERT_TRUE(lua_runs(state, "kq_texture.bind(tex, 1.9)\n"
                                "kq_texture.bind(tex, '2')"));
    EXPECT_EQ(binding_on(1), texture_name());
    EXPECT_EQ(binding_on(2), texture_name());
    // -1 is no unit as a signed index, and the largest one as a size: neither empties unit 1.
    ASSERT_TRUE(lua_runs(state, "kq_texture.bind(0, -1)\n"
                                "kq_texture.reset_texture_unit(-1)\n"
                                "kq_texture.unbind(tex, 2)"));
    EXPECT_EQ(binding_on(1), texture_name());
    EXPECT_EQ(binding_on(2), 0);
}

}  // namespace

}  // namespace lua_lib_texture_gl_test
