// The SQLite library in a script state, with and without the recording SQLite plug-in in the
// core's slot: what each row pushes and in which order, that statements reach the plug-in as
// the script wrote them, and how column values come back.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_sqlite3_test {

namespace {

using luatest::PushCase;

class LuaLibSQLite3 : public luatest::LuaPluginLibTest {
protected:
    vyk::RecordingSQLite3* load_sqlite_fake()
    {
        return load_fake<vyk::RecordingSQLite3>("plugin_slot_sqlite3",
                                                [this] { return core->get_plugin_sqlite3(); });
    }

    // Runs `code` with the Lua text `text` in the global `sql`.
    luatest::Pushes pushes_with_sql(const std::string& code, const std::string& text)
    {
        lua_pushlstring(state, text.data(), text.size());
        lua_setglobal(state, "sql");
        return pushes_of(code);
    }
};

}  // namespace

TEST_F(LuaLibSQLite3, WithoutThePluginDatabaseRowsPushErrorCodeOneAndGettersZeros)
{
    // Written from the library's "without the plug-in" answers: the database rows push 1,
    // SQLite's error code, after the id or count they start at 0; the column type is 0; the
    // column getters push "", 0 or 0.0 and then 0.
    const std::vector<PushCase> cases = {
        {"kq_sqlite3.db_open()", {"#0", "#1"}},
        {"kq_sqlite3.db_open('x')", {"#0", "#1"}},
        {"kq_sqlite3.db_close()", {"#1"}},
        {"kq_sqlite3.db_close(1)", {"#1"}},
        {"kq_sqlite3.db_exec()", {"#1"}},
        {"kq_sqlite3.db_exec(0, 'q')", {"#1"}},
        {"kq_sqlite3.db_prepare()", {"#1"}},
        {"kq_sqlite3.db_prepare(1, 'SELECT a FROM t')", {"#1"}},
        {"kq_sqlite3.db_finalize()", {"#1"}},
        {"kq_sqlite3.db_finalize(1)", {"#1"}},
        {"kq_sqlite3.db_get_column_count()", {"#0", "#1"}},
        {"kq_sqlite3.db_get_column_count(1)", {"#0", "#1"}},
        {"kq_sqlite3.db_get_column_type()", {"#0"}},
        {"kq_sqlite3.db_get_column_type(1, 0)", {"#0"}},
        {"kq_sqlite3.db_step()", {"#1"}},
        {"kq_sqlite3.db_step(1)", {"#1"}},
        {"kq_sqlite3.db_column_get_text1024()", {"", "#0"}},
        {"kq_sqlite3.db_column_get_text1024(0, 0)", {"", "#0"}},
        {"kq_sqlite3.db_column_get_int()", {"#0", "#0"}},
        {"kq_sqlite3.db_column_get_int(1, 2)", {"#0", "#0"}},
        {"kq_sqlite3.db_column_get_double()", {"#0", "#0"}},
        {"kq_sqlite3.db_column_get_double(1, 2)", {"#0", "#0"}},
        {"kq_sqlite3._stop_dump_()", {}},
    };
    LogCapture log;
    log.clear();
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A script that tests the opening's code for 0 sees the failure.
    EXPECT_EQ(pushes_of("select(2, kq_sqlite3.db_open('scores.db')) ~= 0 and 1 or 0"),
              luatest::Pushes{"#1"});
}

TEST_F(LuaLibSQLite3, StatementsReachThePluginByteForByte)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    std::vector<std::string> seen;
    auto keep = [&seen](int, const char* sql) {
        seen.push_back(sql ? sql : "(null)");
        return 0;
    };
    fake->on_db_exec = keep;
    fake->on_db_prepare = keep;

    const std::vector<std::string> statements = {
        "INSERT INTO t VALUES('it''s', \"quoted\"); -- a comment\nDROP TABLE t;",
        "SELECT * FROM t WHERE a = '--' OR b = ';' /* ' */",
        std::string("\t\\' \xc3\xa9 %s %d ;;"),
    };
    for (const std::string& statement : statements) {
        seen.clear();
        EXPECT_EQ(pushes_with_sql("kq_sqlite3.db_exec(3, sql)", statement), luatest::Pushes{"#0"});
        EXPECT_EQ(pushes_with_sql("kq_sqlite3.db_prepare(3, sql)", statement),
                  luatest::Pushes{"#0"});
        EXPECT_EQ(seen, (std::vector<std::string>{statement, statement}));
    }
    // A missing statement is the plug-in's business: it is handed on as null.
    seen.clear();
    EXPECT_EQ(pushes_of("kq_sqlite3.db_exec(3)"), luatest::Pushes{"#0"});
    EXPECT_EQ(seen, std::vector<std::string>{"(null)"});
}

TEST_F(LuaLibSQLite3, DatabaseRowsPushThePluginsCodesAfterTheirValues)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    std::string opened;
    fake->on_db_open = [&opened](const char* path, int* db) {
        opened = path ? path : "(null)";
        if (opened == "locked.db")
            return 5;
        *db = 7;
        return 0;
    };
    fake->on_db_close = [](int db) { return db == 7 ? 0 : 21; };
    fake->on_db_finalize = [](int db) { return db; };
    fake->on_db_step = [](int db) { return db == 7 ? 100 : 101; };
    fake->on_db_get_column_count = [](int db) { return db == 7 ? 4 : 0; };
    fake->on_db_get_column_type = [](int, int column) { return column + 1; };

    expect_pushes({
        {"kq_sqlite3.db_open('scores.db')", {"#7", "#0"}},
        // A refused opening leaves the id at 0.
        {"kq_sqlite3.db_open('locked.db')", {"#0", "#5"}},
        {"kq_sqlite3.db_close(7)", {"#0"}},
        {"kq_sqlite3.db_close(8)", {"#21"}},
        {"kq_sqlite3.db_finalize(9)", {"#9"}},
        // Ids are read by truncation.
        {"kq_sqlite3.db_step(7.9)", {"#100"}},
        {"kq_sqlite3.db_step(-7.9)", {"#101"}},
        {"kq_sqlite3.db_get_column_count(7)", {"#4", "#0"}},
        {"kq_sqlite3.db_get_column_type(7, 2.5)", {"#3"}},
    });
    EXPECT_EQ(opened, "locked.db");
    EXPECT_EQ(fake->calls_of("db_step")[1].args, std::vector<std::string>{"-7"});
}

TEST_F(LuaLibSQLite3, ColumnsComeBackAsThePluginWroteThemTextsCutTo1023)
{
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    const std::string long_text(2000, 'w');
    fake->on_db_column_get_text = [&long_text](int, int column, char* buffer, size_t size) {
        if (column == 9)
            return false;
        const std::string text = column == 0 ? long_text : "it's; -- \"short\"";
        const size_t length = std::min(size, text.size());
        memcpy(buffer, text.data(), length);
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

    expect_pushes({
        {"kq_sqlite3.db_column_get_text1024(7, 0)", {std::string(1023, 'w'), "#1"}},
        {"kq_sqlite3.db_column_get_text1024(7, 1)", {"it's; -- \"short\"", "#1"}},
        {"kq_sqlite3.db_column_get_int(7, 0)", {"#-2147483648", "#1"}},
        {"kq_sqlite3.db_column_get_int(7, 1)", {"#42", "#1"}},
        {"kq_sqlite3.db_column_get_double(7, 0)", {"#0.10000000000000001", "#1"}},
        {"kq_sqlite3.db_column_get_double(7, 1)", {"#1.0000000000000001e+300", "#1"}},
        // A refusal pushes 0 after the value the plug-in left.
        {"kq_sqlite3.db_column_get_text1024(7, 9)", {"", "#0"}},
        {"kq_sqlite3.db_column_get_int(7, 9)", {"#42", "#0"}},
        {"kq_sqlite3.db_column_get_double(7, 9)", {"#1.0000000000000001e+300", "#0"}},
    });
    // The plug-in is told the buffer holds 1023 characters.
    EXPECT_EQ(fake->calls_of("db_column_get_text")[0].args[3], "1023");
    // The double is the very value the plug-in wrote.
    EXPECT_EQ(pushes_of("kq_sqlite3.db_column_get_double(7, 0) == 0.1 and 1 or 0"),
              luatest::Pushes{"#1"});
}

}  // namespace lua_lib_sqlite3_test
