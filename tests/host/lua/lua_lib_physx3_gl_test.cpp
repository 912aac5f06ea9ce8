// The physics library's batch drawing rows on a real headless window: a batch made and
// flagged from a script draws nothing while the physics slot is empty, and draws once the
// recording physics plug-in is in the slot (which leaves every pose as it is), so the pixels
// read back tell a draw from none.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_renderer.h"
#include "host/core/kernel.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/white_program.h"

namespace lua_lib_physx3_gl_test {

namespace {

const char* const PLACED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

const char* const INSTANCED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz + qoz3d_Instance_Position.xyz, 1.0); }\n";

// A square in the middle of the view, published to scripts as `square`, with three instances
// at the middle; a batch `batch` of three entries, the first and the last flagged.
class LuaLibPhysX3GL : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaScriptGLTest::SetUp());
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &square, 0.5f, 0.5f), 1);
        ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, square, 3), 1);
        for (unsigned long i = 0; i < 3; ++i)
            ASSERT_EQ(QOZ_C_Mesh_SetInstancePosition(0, square, i, 0, 0, 0), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -1, 1, -1, 1, 1, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, WIDTH, HEIGHT), 1);
        placed = hosttest::white_program(PLACED_VERTEX_SHADER);
        instanced = hosttest::white_program(INSTANCED_VERTEX_SHADER);
        lua_pushinteger(state, square);
        lua_setglobal(state, "square");
        ASSERT_TRUE(lua_runs(state,
                             "batch = kq_physx3.rb_alloc_actors(3)\n"
                             "for i = 0, 2 do kq_physx3.rb_set_actor_id(batch, i, i + 1) end\n"
                             "kq_physx3.rb_set_actor_render_state(batch, 0, 1)\n"
                             "kq_physx3.rb_set_actor_render_state(batch, 2, 1)"));
    }
    void TearDown() override
    {
        qoz::Kernel::get()->unload_all_plugins();
        LuaScriptGLTest::TearDown();
    }

    void load_physics_fake()
    {
        qoz::Kernel* kernel = qoz::Kernel::get();
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        ASSERT_GT(kernel->load_plugin("plugin_slot_physx3_x64.so"), 0);
    }

    // The pixels lit after clearing the view and running `code` under the program.
    size_t lit_by(int program, const std::string& code)
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        EXPECT_TRUE(lua_runs(state, code)) << code;
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(WIDTH, HEIGHT).size();
    }

    void expect_draws(bool drawn)
    {
        const size_t placed_pixels =
            lit_by(placed, "kq_physx3.rb_render_all_actors(batch, square)");
        const size_t instanced_pixels =
            lit_by(instanced, "kq_physx3.rb_render_all_actors_instancing(batch, square)");
        if (drawn) {
            EXPECT_GT(placed_pixels, 0u);
            EXPECT_GT(instanced_pixels, 0u);
        } else {
            EXPECT_EQ(placed_pixels, 0u);
            EXPECT_EQ(instanced_pixels, 0u);
        }
    }

    int square = 0;
    int camera = 0;
    int placed = 0;
    int instanced = 0;
};

}  // namespace

TEST_F(LuaLibPhysX3GL, WithoutThePhysicsPluginTheBatchRowsDrawNothing)
{
    {
        SCOPED_TRACE("slot empty");
        expect_draws(false);
    }
    ASSERT_NO_FATAL_FAILURE(load_physics_fake());
    SCOPED_TRACE("recording plug-in in the slot");
    expect_draws(true);
}

TEST_F(LuaLibPhysX3GL, ABatchWithNoEntryFlaggedDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(load_physics_fake());
    ASSERT_TRUE(lua_runs(state, "kq_physx3.rb_set_actor_render_state(batch, 0, 0)\n"
                                "kq_physx3.rb_set_actor_render_state(batch, 2, 0)"));
    expect_draws(false);
    // Flagging one entry again draws.
    ASSERT_TRUE(lua_runs(state, "kq_physx3.rb_set_actor_render_state(batch, 1, 1)"));
    expect_draws(true);
}

}  // namespace lua_lib_physx3_gl_test
