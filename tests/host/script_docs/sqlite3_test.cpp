// kq_sqlite3 in both languages, with the SQLite slot empty and with the recording SQLite plug-in
// in it: the codes and values each function gives (values first, the plug-in's answer last),
// statements reaching the plug-in byte for byte and never logged, and column values as the
// plug-in wrote them, texts cut to 1,023 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace sqlite3_test {

using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;

class SQLite3Test : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_sqlite3 as db"; }

    vyk::RecordingSQLite3* load_sqlite_fake()
    {
        return load_fake<vyk::RecordingSQLite3>("plugin_slot_sqlite3",
                                                [this] { return core->get_plugin_sqlite3(); });
    }
};

// Every function with a typical argument list, written from the library's answers without the
// plug-in: the database functions give 1, SQLite's error code, after the id or count they start
// at 0; the column type is 0; the column getters give "", 0 or 0.0 and then 0.
struct Absent {
    In in;
    const char* function;
    const char* arguments;
    Outcome outcome;
};
const Absent WITHOUT_THE_PLUGIN[] = {
    {In::Both, "db_open", "'x'", Outcome::wholes("0, 1")},
    {In::Both, "db_close", "1", Outcome::whole("1")},
    {In::Both, "db_exec", "0, 'q'", Outcome::whole("1")},
    {In::Both, "db_prepare", "1, 'SELECT a FROM t'", Outcome::whole("1")},
    {In::Both, "db_finalize", "1", Outcome::whole("1")},
    {In::Both, "db_get_column_count", "1", Outcome::wholes("0, 1")},
    {In::Both, "db_get_column_type", "1, 0", Outcome::whole("0")},
    {In::Both, "db_step", "1", Outcome::whole("1")},
    {In::Both, "db_column_get_text1024", "0, 0", Outcome::wholes(", 0")},
    {In::Both, "db_column_get_int", "1, 2", Outcome::wholes("0, 0")},
    {In::Both, "db_column_get_double", "1, 2", {"0.0, 0.0", "0.0, 0"}},
    {In::LuaOnly, "_stop_dump_", "", ""},
};

// Lua also takes each call without arguments and gives the same.
TEST_P(SQLite3Test, WithoutThePluginDatabaseFunctionsGiveErrorCodeOneAndGettersZeros)
{
    std::vector<std::string> swept;
    for (const Absent& c : WITHOUT_THE_PLUGIN) {
        if (runs_here(c.in))
            swept.push_back(c.function);
    }
    std::sort(swept.begin(), swept.end());
    EXPECT_EQ(swept, functions_of("sqlite3"));

    LogCapture log;
    log.clear();
    for (const Absent& c : WITHOUT_THE_PLUGIN) {
        if (!runs_here(c.in))
            continue;
        const std::string call = std::string("db.") + c.function;
        EXPECT_EQ(outcome(call + "(" + c.arguments + ")"), expected(c.outcome)) << call;
        if (lua()) {
            EXPECT_EQ(outcome(call + "()"), expected(c.outcome)) << call << "()";
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A script that tests the opening's code for 0 sees the failure.
    EXPECT_EQ(outcome(expected({"select(2, db.db_open('scores.db')) ~= 0",
                                "db.db_open('scores.db')[1] != 0"})),
              expected({"true", "True"}));
}

TEST_P(SQLite3Test, StatementsReachThePluginByteForByteAndAreNeverLogged)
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
        "\t\\' \xc3\xa9 %s %d ;; \xe2\x82\xac",
    };
    LogCapture log;
    for (const std::string& statement : statements) {
        seen.clear();
        set_text("sql", statement.c_str());
        EXPECT_EQ(outcome("db.db_exec(3, sql)"), expected(Outcome::whole("0")));
        EXPECT_EQ(outcome("db.db_prepare(3, sql)"), expected(Outcome::whole("0")));
        EXPECT_EQ(seen, (std::vector<std::string>{statement, statement}));
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // Lua hands a missing statement on as null: it is the plug-in's business. Python's parser
    // refuses it, and a statement its "s" letter refuses, before the plug-in.
    seen.clear();
    expect_outcomes({
        {In::PythonOnly, "db.db_exec(3, 'a\\0b')", "ValueError: embedded null character"},
        {In::PythonOnly, "db.db_prepare(3, b'x')", "TypeError: argument 2 must be str, not bytes"},
        {In::Both, "db.db_exec(3)",
         {"0.0", "TypeError: function takes exactly 2 arguments (1 given)"}},
    });
    EXPECT_EQ(seen, lua() ? std::vector<std::string>{"(null)"} : std::vector<std::string>{});
}

TEST_P(SQLite3Test, ValuesComeFirstAndThePluginsAnswerLast)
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
    expect_outcomes({
        {In::Both, "db.db_open('scores.db')", Outcome::wholes("7, 0")},
        // A refused opening leaves the id at 0.
        {In::Both, "db.db_open('locked.db')", Outcome::wholes("0, 5")},
        {In::Both, "db.db_close(7)", Outcome::whole("0")},
        {In::Both, "db.db_close(8)", Outcome::whole("21")},
        {In::Both, "db.db_finalize(9)", Outcome::whole("9")},
        // Ids are read by truncation.
        {In::Both, "db.db_step(7)", Outcome::whole("100")},
        {In::Both, "db.db_step(7.9)", Outcome::whole("100")},
        {In::Both, "db.db_step(-7.9)", Outcome::whole("101")},
        {In::Both, "db.db_get_column_count(7)", Outcome::wholes("4, 0")},
        {In::Both, "db.db_get_column_type(7, 2)", Outcome::whole("3")},
        {In::Both, "db.db_get_column_type(7, 2.5)", Outcome::whole("3")},
    });
    EXPECT_EQ(opened, "locked.db");
    EXPECT_EQ(fake->calls_of("db_step").back().args, std::vector<std::string>{"-7"});
}

TEST_P(SQLite3Test, ColumnsComeBackAsThePluginWroteThemTextsCutTo1023)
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
    expect_outcomes({
        {In::Both, "db.db_column_get_text1024(7, 0)",
         Outcome::wholes(std::string(1023, 'w') + ", 1")},
        {In::Both, "db.db_column_get_text1024(7, 1)", Outcome::wholes("it's; -- \"short\", 1")},
        {In::Both, "db.db_column_get_int(7, 0)", Outcome::wholes("-2147483648, 1")},
        {In::Both, "db.db_column_get_int(7, 1)", Outcome::wholes("42, 1")},
        // The very double the plug-in wrote, not one rounded through a float.
        {In::Both,
         {"db.db_column_get_double(7, 0) == 0.1", "db.db_column_get_double(7, 0) == (0.1, 1)"},
         {"true", "True"}},
        {In::Both, "db.db_column_get_double(7, 1)", Outcome::wholes("1e+300, 1")},
        // A refusal gives 0 after the value the plug-in left.
        {In::Both, "db.db_column_get_text1024(7, 9)", Outcome::wholes(", 0")},
        {In::Both, "db.db_column_get_int(7, 9)", Outcome::wholes("42, 0")},
        {In::Both, "db.db_column_get_double(7, 9)", Outcome::wholes("1e+300, 0")},
    });
    // The plug-in is told the buffer holds 1023 bytes.
    EXPECT_EQ(fake->calls_of("db_column_get_text")[0].args[3], "1023");
}

// Each result shape and each failing parse, 10,000 times, with column texts from the plug-in:
// nothing is kept.
TEST_P(SQLite3Test, RepeatedCallsKeepNoReferenceInPython)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    vyk::RecordingSQLite3* fake = load_sqlite_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_db_column_get_text = [](int, int, char* buffer, size_t size) {
        std::memset(buffer, 'w', size);
        return true;
    };
    // The fake keeps a record of every call; only the interpreter's blocks count here.
    ASSERT_TRUE(run(python_test::growth_over_calls(
        "    (db.db_open, 'a.db'), (db.db_exec, 1, 'SELECT 1'), (db.db_get_column_count, 1),\n"
        "    (db.db_column_get_text1024, 1, 0), (db.db_column_get_double, 1, 0),\n"
        "    (db.db_exec, 1, 'a\\0b'), (db.db_open, 5), (db.db_step, 1, 2),\n")));
    EXPECT_LE(whole_number("abs(block_growth)"), 8);
    EXPECT_LE(whole_number("abs(none_growth)"), 2);
}

INSTANTIATE_IN_BOTH_LANGUAGES(SQLite3Test);

}  // namespace sqlite3_test
