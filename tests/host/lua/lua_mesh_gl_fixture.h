// Test support for the mesh library's rows on real headless OpenGL: a script state of one square
// window, the meshes its scripts name by global, and drawing under a white program with the
// lit pixels read back. The process-wide vertex-allocation parameters go back to their defaults
// after each test.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>

#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/core/kernel.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/white_program.h"

namespace luatest {

// Positions taken as clip coordinates as they are.
inline const char* const CLIP_SPACE_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = qoz3d_Position; }\n";

// Each instance moved by its position.
inline const char* const INSTANCED_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "void main() { gl_Position = vec4(qoz3d_Position.xyz + qoz3d_Instance_Position.xyz, 1.0); }\n";

class LuaMeshGLTest : public LuaScriptGLTest {
protected:
    static constexpr int VIEW = HEIGHT;

    void TearDown() override
    {
        if (core)
            core->reset_mesh_vertex_alloc_params();
        LuaScriptGLTest::TearDown();
    }

    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    // The current window's mesh whose id the global holds, null when none.
    vyk::Mesh* mesh(const char* global)
    {
        return qoz::capi::node_as<vyk::Mesh>(0, global_int(global), vyk::NODE_TYPE_MESH);
    }

    // Clears a VIEW-pixel square of the window, runs the Lua text under the program, between
    // `before` and `after` when given, and reads the lit pixels.
    hosttest::PixelSet draw(int program, const std::string& lua,
                            const std::function<void()>& before = {},
                            const std::function<void()>& after = {})
    {
        return hosttest::lit_by_draw(VIEW, program, [&] {
            if (before)
                before();
            EXPECT_TRUE(lua_runs(state, lua));
            if (after)
                after();
        });
    }
};

}  // namespace luatest
