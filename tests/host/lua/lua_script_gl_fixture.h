// Test support for the script libraries on real headless OpenGL: one window, which is the
// current window of every call, and a script state of the Lua host with all libraries under
// the default prefix.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include "host/core/kmod_lua.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/lua/lua_test_util.h"

namespace luatest {

class LuaScriptGLTest : public capitest::CapiGLTest {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("lua libraries", WIDTH, HEIGHT));
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }

    // The state goes before the window and the core it reaches.
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::CapiGLTest::TearDown();
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

}  // namespace luatest
