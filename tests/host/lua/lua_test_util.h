// Runs Lua text in a state from a test and reports the Lua error when it fails.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

inline ::testing::AssertionResult lua_runs(lua_State* state, const std::string& code)
{
    int top = lua_gettop(state);
    if (luaL_dostring(state, code.c_str()) != LUA_OK) {
        const char* message = lua_tostring(state, -1);
        std::string text = message ? message : "(no message)";
        lua_settop(state, top);
        return ::testing::AssertionFailure() << text;
    }
    lua_settop(state, top);
    return ::testing::AssertionSuccess();
}
