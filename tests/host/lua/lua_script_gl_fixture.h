// Test support for the script libraries on real headless OpenGL: one window, which is the
// current window of every call, and a script state of the Lua host with all libraries under
// the default prefix.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include "host/lua/kmod_lua.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/lua/lua_test_util.h"

namespace luatest {

class LuaScriptGLTest : public capitest::CapiGLTest {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("lua libraries", WIDTH, HEIGHT, gl_major()));
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }

    // The renderer's own glyphs and other fixed-function drawing need a compatibility context,
    // which this platform gives only below version 3.
    virtual int gl_major() const { return 3; }

    // The state goes before the window and the core it reaches.
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::CapiGLTest::TearDown();
    }

    // A script node of the scene, added to the window, its id published as the global `name`:
    // a scene node with no engine node behind it, which pointer rows must refuse.
    void publish_scene_node_id(const char* name)
    {
        qoz::SceneNodeScript* script = core->_scene_graph_create_default_node_script(nullptr);
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(window->add_scene_node(script));
        lua_pushinteger(state, script->getid());
        lua_setglobal(state, name);
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

}  // namespace luatest
