// The guard between Lua and our C functions: what a function throws ends its call with a Lua
// error naming the function and the reason, the state and the program go on, and no C function
// of ours that a Lua state holds is left outside the guard.
#include "host/lua/lua_guard.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_test_util.h"

namespace lua_guard_test {

// ---- A library whose functions throw what the engine's allocations and checks throw ----

int throw_length_error(int) { throw std::length_error("vector::_M_default_append"); }
int throw_bad_alloc(int) { throw std::bad_alloc(); }
int throw_bad_array_new_length(int* id)
{
    *id = 3;
    throw std::bad_array_new_length();
}
int throw_other(int) { throw 7; }

int g_calls = 0;
int count_call(int) { return ++g_calls; }

// A hand-written function that throws after it pushed a value.
int hand_written_thrower(lua_State* state)
{
    lua_pushinteger(state, 1);
    throw std::runtime_error("hand-written failure");
}
// A hand-written function that raises its own Lua error, which passes the guard as it is.
int hand_written_lua_error(lua_State* state) { return luaL_error(state, "its own error"); }

const luaL_Reg PROBE_ROWS[] = {
    {"length_error", qoz::lua_fn<throw_length_error>},
    {"bad_alloc", qoz::lua_fn_result<throw_bad_alloc>},
    {"bad_array_new_length", qoz::lua_fn_creator<throw_bad_array_new_length>},
    {"other", qoz::lua_fn<throw_other>},
    {"count", qoz::lua_fn_result<count_call>},
    {"hand_written", qoz::lua_guarded<hand_written_thrower>},
    {"lua_error", qoz::lua_guarded<hand_written_lua_error>},
    {nullptr, nullptr},
};

class LuaGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = 0;
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::QOZ_Lua_Register_lib(state, "", "probe", PROBE_ROWS));
    }
    void TearDown() override { lua_close(state); }

    // The error of running `code`, "" when it ran.
    std::string error_of(const std::string& code)
    {
        const int top = lua_gettop(state);
        std::string error;
        if (luaL_dostring(state, code.c_str()) != LUA_OK) {
            const char* message = lua_tostring(state, -1);
            error = message ? message : "(no message)";
        }
        lua_settop(state, top);
        return error;
    }

    lua_State* state = nullptr;
};

TEST_F(LuaGuardTest, AThrownExceptionBecomesALuaErrorNamingTheFunctionAndTheReason)
{
    struct Case {
        const char* call;
        const char* error;  // after the place of the call
    };
    const Case cases[] = {
        {"probe.length_error(1)", "'length_error' failed: vector::_M_default_append"},
        {"probe.bad_alloc(1)", "'bad_alloc' failed: not enough memory: std::bad_alloc"},
        {"probe.bad_array_new_length()",
         "'bad_array_new_length' failed: not enough memory: std::bad_array_new_length"},
        {"probe.other(1)", "'other' failed: unexpected error in the engine call"},
        {"probe.hand_written()", "'hand_written' failed: hand-written failure"},
        {"probe.lua_error()", "its own error"},
        // Called through pcall the call has no name: the library's table gives it.
        {"local ok, message = pcall(probe.length_error, 1) error(message, 0)",
         "'probe.length_error' failed: vector::_M_default_append"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string place = std::string("[string \"") + c.call + "\"]:1: ";
        const std::string expected =
            std::strncmp(c.call, "local", 5) == 0 ? c.error : place + c.error;
        EXPECT_EQ(error_of(c.call), expected);
        // The state goes on: the next call works and sees a clean stack.
        EXPECT_EQ(error_of("assert(probe.count(1) >= 1 and select('#', probe.count(1)) == 1)"),
                  "");
    }
    EXPECT_EQ(lua_gettop(state), 0);
}

// A script run by the host fails at the throwing call, its error is logged once, and the host
// runs the next script in the same state.
TEST(LuaGuardHostTest, TheHostLogsTheErrorOnceAndRunsOn)
{
    LogCapture log;
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(qoz::QOZ_Lua_Register_lib(state, "", "probe", PROBE_ROWS));
    log.clear();
    EXPECT_FALSE(host.execute_string_v2(state, "probe.length_error(1) reached = true", false));
    EXPECT_EQ(log.count_containing("'length_error' failed: vector::_M_default_append"), 1u);
    EXPECT_TRUE(host.execute_string_v2(state, "assert(reached == nil) probe.count(1)", false));
    host.kill_script_state(state);
}

// What throws in the libraries today, called the way a live-coded typo would: the call either
// answers or raises a Lua error naming it; the program is never ended.
TEST(LuaGuardHostTest, TheLibrariesCountsThatThrowEndTheCallOnly)
{
    LogCapture log;
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    struct Case {
        const char* call;
        const char* name;
    };
    const Case cases[] = {
        {"kq_utils.global_array_int_alloc(-2^31 - 1)", "'global_array_int_alloc' failed"},
        {"kq_utils.global_array_float_alloc(-2^31 - 1)", "'global_array_float_alloc' failed"},
        {"kq_utils.global_array_char_alloc(-1, 16)", "'global_array_char_alloc' failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string code = std::string("local ok, message = pcall(function() ") + c.call +
                                 " end)\n"
                                 "assert(ok or message:find(\"" + c.name + "\", 1, true), message)";
        EXPECT_TRUE(lua_runs(state, code));
    }
    EXPECT_TRUE(lua_runs(state, "kq_utils.global_array_int_alloc(4)"));
    host.kill_script_state(state);
}

// ---- Every C function of ours that a state holds goes through the guard ----

// Whether `function` lies in the host library, where every library function is.
bool in_host_library(lua_CFunction function)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(function), &info) || !info.dli_fname)
        return false;
    return std::strstr(info.dli_fname, "libqoz") != nullptr;
}

struct Walk {
    std::set<const void*> seen;
    std::vector<std::string> unguarded;
    size_t checked = 0;
};

// Visits the table on top of the stack and every table reachable from it, once each.
void walk_table(lua_State* state, const std::string& path, Walk& walk)
{
    if (!walk.seen.insert(lua_topointer(state, -1)).second)
        return;
    const int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        std::string name = path;
        if (lua_type(state, -2) == LUA_TSTRING)
            name += std::string(".") + lua_tostring(state, -2);
        else
            name += ".?";
        if (lua_iscfunction(state, -1)) {
            const lua_CFunction function = lua_tocfunction(state, -1);
            if (in_host_library(function)) {
                ++walk.checked;
                if (!qoz::LuaGuard::covers(function))
                    walk.unguarded.push_back(name);
            }
        } else if (lua_istable(state, -1)) {
            walk_table(state, name, walk);
        }
        lua_pop(state, 1);
    }
}

TEST(LuaGuardCoverageTest, EveryLibraryRowAndEveryFunctionAStateHoldsIsGuarded)
{
    size_t rows = 0;
    std::vector<std::string> unguarded_rows;
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i) {
        const qoz::LuaLibRows* library = qoz::lua_libs_rows(i);
        for (size_t row = 0; row < library->count; ++row) {
            ++rows;
            if (!qoz::LuaGuard::covers(library->rows[row].func))
                unguarded_rows.push_back(std::string(qoz::lua_libs_name(i)) + "." +
                                         library->rows[row].name);
        }
    }
    EXPECT_EQ(unguarded_rows, std::vector<std::string>{});
    EXPECT_GT(rows, 1500u);

    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    Walk walk;
    lua_pushglobaltable(state);
    walk_table(state, "_G", walk);
    lua_pop(state, 1);
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    walk_table(state, "package.loaded", walk);
    lua_pop(state, 1);
    EXPECT_EQ(walk.unguarded, std::vector<std::string>{});
    // The libraries, `gl` and `print` were all found.
    EXPECT_GE(walk.checked, rows);
    host.kill_script_state(state);
}

}  // namespace lua_guard_test
