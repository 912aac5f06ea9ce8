// The module kq_sqlite3 with the SQLite slot empty and with the recording SQLite plug-in in it:
// the codes and values each method gives (values first, the plug-in's answer last), statements
// reaching the plug-in byte for byte and never logged, and column values as the plug-in wrote
// them, texts cut to 1,023 bytes.
#include "plugins/python27/py_lib_sqlite3.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/kmod_lua.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_sqlite3_test {

using py_outcome::outcome_of;

class PyLibSQLite3Test : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_sqlite3 as db"));
    }

    vyk::RecordingSQLite3* load_sqlite_fake()
    {
        return load_fake<vyk::RecordingSQLite3>("plugin_slot_sqlite3",
                                                [this] { return core->get_plugin_sqlite3(); });
    }

    // Sets the global `name` to the str whose UTF-8 bytes are `text`.
    static void set_text(const char* name, const std::string& text)
    {
        std::string hex;
        char byte_hex[3];
        for (unsigned char byte : text) {
            snprintf(byte_hex, sizeof byte_hex, "%02x", byte);
            hex += byte_hex;
        }
        ASSERT_TRUE(python_test::run(std::string(name) + " = bytes.fromhex('" + hex +
                                     "').decode()"));
    }
};

struct Case {
    const char* call;
    const char* outcome;
};

TEST_F(PyLibSQLite3Test, WithoutThePluginDatabaseMethodsGiveErrorCodeOneAndGettersZeros)
{
    // Every method, written from the module's absent answers; the opening gives SQLite's error
    // code after its id, as the script API answers it, so a check of the code for 0 sees that
    // nothing opened.
    const Case cases[] = {
        {"db.db_open('x')", "(0, 1)"},
        {"db.db_close(1)", "1"},
        {"db.db_exec(0, 'q')", "1"},
        {"db.db_prepare(1, 'SELECT a FROM t')", "1"},
        {"db.db_finalize(1)", "1"},
        {"db.db_get_column_count(1)", "(0, 1)"},
        {"db.db_get_column_type(1, 0)", "0"},
        {"db.db_step(1)", "1"},
        {"db.db_column_get_text1024(1, 0)", "('', 0)"},
        {"db.db_column_get_int(1, 0)", "(0, 0)"},
        {"db.db_column_get_double(1, 0)", "(0.0, 0)"},
    };
    std::vector<std::string> methods;
    for (const Case& c : cases)
        methods.push_back(std::string(c.call).substr(3, std::string(c.call).find('(') - 3));
    std::vector<std::string> rows;
    for (const PyMethodDef* row = qoz::PyLibQozSQLite3::ROWS; row->ml_name; ++row)
        rows.push_back(row->ml_name);
    EXPECT_EQ(methods, rows);

    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibSQLite3Test, StatementsReachThePluginByteForByteAndAreNeverLogged)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    std::vector<std::string> seen;
    auto keep = [&seen](int, const char* sql) {
        seen.push_back(sql);
        return 0;
    };
    fake->on_db_exec = keep;
    fake->on_db_prepare = keep;

    const std::vector<std::string> statements = {
        "INSERT INTO t VALUES('it''s', \"quoted\"); -- a comment\nDROP TABLE t;",
        "SELECT * FROM t WHERE a = '--' OR b = ';' /* ' */",
        "\t\\' \xc3\xa9 %s %d ;; \xe2\x82\xac",
    };
    LogCapture log;
    for (const std::string& statement : statements) {
        seen.clear();
        set_text("sql", statement);
        EXPECT_EQ(outcome_of("db.db_exec(3, sql)"), "0");
        EXPECT_EQ(outcome_of("db.db_prepare(3, sql)"), "0");
        EXPECT_EQ(seen, (std::vector<std::string>{statement, statement}));
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A statement the "s" letter refuses never reaches the plug-in.
    seen.clear();
    EXPECT_EQ(outcome_of("db.db_exec(3, 'a\\0b')"), "ValueError: embedded null character");
    EXPECT_EQ(outcome_of("db.db_prepare(3, b'x')"), "TypeError: argument 2 must be str, not bytes");
    EXPECT_EQ(outcome_of("db.db_exec(3)"),
              "TypeError: function takes exactly 2 arguments (1 given)");
    EXPECT_EQ(seen, std::vector<std::string>{});
}

TEST_F(PyLibSQLite3Test, ValuesComeFirstAndThePluginsAnswerLast)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_db_open = [](const char* path, int* db) {
        if (std::string(path) == "locked.db")
            return 5;
        *db = 7;
        return 0;
    };
    fake->on_db_close = [](int db) { return db == 7 ? 0 : 21; };
    fake->on_db_finalize = [](int db) { return db; };
    fake->on_db_step = [](int db) { return db == 7 ? 100 : 101; };
    fake->on_db_get_column_count = [](int db) { return db == 7 ? 4 : 0; };
    fake->on_db_get_column_type = [](int, int column) { return column + 1; };
    const Case cases[] = {
        {"db.db_open('scores.db')", "(7, 0)"},
        // A refused opening leaves the id at 0.
        {"db.db_open('locked.db')", "(0, 5)"},
        {"db.db_close(7)", "0"},
        {"db.db_close(8)", "21"},
        {"db.db_finalize(9)", "9"},
        {"db.db_step(7)", "100"},
        {"db.db_get_column_count(7)", "(4, 0)"},
        {"db.db_get_column_type(7, 2)", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

TEST_F(PyLibSQLite3Test, ColumnsComeBackAsThePluginWroteThemTextsCutTo1023)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    const std::string long_text(2000, 'w');
    // Writes as much as it is told the buffer holds, without a terminator when cut.
    fake->on_db_column_get_text = [&long_text](int, int column, char* buffer, size_t size) {
        if (column == 9)
            return false;
        const std::string text = column == 0 ? long_text : "it's; -- \"short\"";
        std::memcpy(buffer, text.data(), std::min(size, text.size()));
        return true;
    };
    fake->on_db_column_get_int = [](int, int column, int* value) {
        *value = column == 0 ? -2147483647 - 1 : 42;
        return column != 9;
    };
    fake->on_db_column_get_double = [](int, int column, double* value) {
        *value = column == 0 ? 0.1 : 1e300;
        return column != 9;
    };
    const Case cases[] = {
        {"db.db_column_get_text1024(7, 0) == ('w' * 1023, 1)", "True"},
        {"db.db_column_get_text1024(7, 1)", "('it\\'s; -- \"short\"', 1)"},
        {"db.db_column_get_int(7, 0)", "(-2147483648, 1)"},
        {"db.db_column_get_int(7, 1)", "(42, 1)"},
        // The very double the plug-in wrote, not one rounded through a float.
        {"db.db_column_get_double(7, 0) == (0.1, 1)", "True"},
        {"db.db_column_get_double(7, 1)", "(1e+300, 1)"},
        // A refusal gives 0 after the value the plug-in left.
        {"db.db_column_get_text1024(7, 9)", "('', 0)"},
        {"db.db_column_get_int(7, 9)", "(42, 0)"},
        {"db.db_column_get_double(7, 9)", "(1e+300, 0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    // The plug-in is told the buffer holds 1023 bytes.
    EXPECT_EQ(fake->calls_of("db_column_get_text")[0].args[3], "1023");
}

// Each result shape and each failing parse, 10,000 times, with column texts from the plug-in:
// nothing is kept.
TEST_F(PyLibSQLite3Test, NoReferenceIsLeftBehind)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_db_column_get_text = [](int, int, char* buffer, size_t size) {
        std::memset(buffer, 'w', size);
        return true;
    };
    // The fake keeps a record of every call; only the interpreter's blocks count here.
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (db.db_open, 'a.db'), (db.db_exec, 1, 'SELECT 1'), (db.db_get_column_count, 1),\n"
        "    (db.db_column_get_text1024, 1, 0), (db.db_column_get_double, 1, 0),\n"
        "    (db.db_exec, 1, 'a\\0b'), (db.db_open, 5), (db.db_step, 1, 2),\n")));
    const int block_growth = std::stoi(python_test::global_repr("block_growth"));
    const int none_growth = std::stoi(python_test::global_repr("none_growth"));
    EXPECT_LE(std::abs(block_growth), 8);
    EXPECT_LE(std::abs(none_growth), 2);
}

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
