// A script state over a started core into whose slots a test loads recording plug-in fakes:
// runs a Lua expression and shows what it pushed, so a test compares a row's answers with a
// table of expected pushes. Numbers show as "#<value>" (17 digits, enough to tell doubles
// apart), texts as they are, other values as "?<type name>".
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "tests/host/capi/capi_plugin_fixture.h"

namespace luatest {

using Pushes = std::vector<std::string>;

struct PushCase {
    std::string code;  // a Lua expression list, evaluated as `return <code>`
    Pushes pushed;
};

class LuaPluginLibTest : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::PluginCore::TearDown();
    }

    // What `code` returns; a Lua error fails the test.
    Pushes pushes_of(const std::string& code)
    {
        const int top = lua_gettop(state);
        Pushes pushed;
        if (luaL_loadstring(state, ("return " + code).c_str()) != LUA_OK ||
            lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
            ADD_FAILURE() << code << ": " << lua_tostring(state, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(state); ++i)
                pushed.push_back(shown(i));
        }
        lua_settop(state, top);
        return pushed;
    }

    void expect_pushes(const std::vector<PushCase>& cases)
    {
        for (const PushCase& c : cases)
            EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;

private:
    std::string shown(int index)
    {
        if (lua_type(state, index) == LUA_TNUMBER) {
            char number[40];
            snprintf(number, sizeof number, "#%.17g", lua_tonumber(state, index));
            return number;
        }
        if (lua_type(state, index) == LUA_TSTRING)
            return lua_tostring(state, index);
        return std::string("?") + luaL_typename(state, index);
    }
};

}  // namespace luatest
