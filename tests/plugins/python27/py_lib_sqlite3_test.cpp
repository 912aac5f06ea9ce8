// Without their plug-ins, a sample of kq_sqlite3's, kq_rpi's and kq_imagemagick's calls held
// against the same calls in Lua, each value compared as the other language gives it. The rest
// of kq_sqlite3 is tested in both languages in tests/host/script_docs/sqlite3_test.cpp.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

#include "host/lua/kmod_lua.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"

namespace py_lib_sqlite3_test {

class PyLibSQLite3Test : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_sqlite3 as db"));
    }
};

// The values a call gives, numbers as "%.17g" and texts as they are, joined by "|".
std::string lua_values(lua_State* state, const std::string& call)
{
    const int top = lua_gettop(state);
    std::string values = "<error>";
    if (luaL_loadstring(state, ("return " + call).c_str()) == LUA_OK &&
        lua_pcall(state, 0, LUA_MULTRET, 0) == LUA_OK) {
        values.clear();
        for (int i = top + 1; i <= lua_gettop(state); ++i) {
            char number[40];
            snprintf(number, sizeof number, "%.17g", lua_tonumber(state, i));
            values += std::string(i > top + 1 ? "|" : "") +
                      (lua_type(state, i) == LUA_TSTRING ? lua_tostring(state, i) : number);
        }
    }
    lua_settop(state, top);
    return values;
}

std::string python_values(const std::string& call)
{
    const bool ran = python_test::run(
        "_v = " + call + "\n"
        "_v = _v if isinstance(_v, tuple) else (_v,)\n"
        "_values = '|'.join(v if isinstance(v, str) else '%.17g' % v for v in _v)\n");
    return ran ? py_outcome::global_text("_values") : "<error>";
}

// Where the Lua libraries' absent answers are the same as these modules', a script gets the
// same values in either language: the same call, written the same way in both.
TEST_F(PyLibSQLite3Test, WithoutThePluginsASampleOfCallsAnswersAsInLua)
{
    qoz::Kmod_Lua lua;
    auto* state = static_cast<lua_State*>(lua.create_new_script_state());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(python_test::run("import kq_sqlite3, kq_rpi, kq_imagemagick"));
    const char* const calls[] = {
        "kq_sqlite3.db_open('x')",
        "kq_sqlite3.db_exec(0, 'q')",
        "kq_sqlite3.db_step(1)",
        "kq_sqlite3.db_get_column_count(1)",
        "kq_sqlite3.db_get_column_type(1, 0)",
        "kq_sqlite3.db_column_get_text1024(1, 0)",
        "kq_sqlite3.db_column_get_int(1, 0)",
        "kq_sqlite3.db_column_get_double(1, 0)",
        "kq_rpi.gpio_get_board_info()",
        "kq_rpi.gpio_digital_read(17)",
        "kq_rpi.rgbmatrix_get_num_pixels()",
        "kq_rpi.rgbmatrix_init(32, 1)",
        "kq_imagemagick.file_ping('x')",
        "kq_imagemagick.file_convert('a.png', 'b.jpg', 1)",
        "kq_imagemagick.texture_create_from_file('a.png', 3, 1, 1, 1)",
    };
    for (const char* call : calls) {
        const std::string values = lua_values(state, call);
        EXPECT_NE(values, "<error>") << call;
        EXPECT_EQ(python_values(call), values) << call;
    }
    lua.kill_script_state(state);
}

}  // namespace py_lib_sqlite3_test
