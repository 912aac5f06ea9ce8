// The texture library's binds in a script state of a headless window: a scene texture bound by
// a script is what a draw samples, and units are read truncated.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gl_state.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/sampled_texture.h"

namespace lua_lib_texture_gl_test {

namespace {

using hosttest::Pixel;

// The quad is drawn in a square of this size in the window's corner.
const int VIEW = 32;

// Bottom row first.
const Pixel TEXELS[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

using gl_state::binding_on;
using sampled_texture::sampling_program;

class LuaLibTextureGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(sampled_texture::make(core, window, TEXELS, true, &texture));
        lua_pushnumber(state, texture->getid());
        lua_setglobal(state, "tex");
    }

    GLint texture_name() const
    {
        return static_cast<GLint>(texture->get_data_ptr()->opengl_texture_id);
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
