// The application library's Lua functions in a script state of a headless window: the preset
// number, the artifact counters, the list of named values with its guards on the arguments' Lua
// types, and every row's missing and ill-typed arguments. What both languages share is tested in
// tests/host/script_docs/app_test.cpp.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

#include "host/capi/app_data.h"
#include "tests/host/app_record.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_app_gl_test {

namespace {

// Asserts what a call pushed: pushed({values...}, call(...)), numbers as floats.
const char* const PUSHED =
    "function pushed(expected, ...)\n"
    "  local n = select('#', ...)\n"
    "  assert(n == #expected, 'pushed ' .. n .. ' values, not ' .. #expected)\n"
    "  for i = 1, n do\n"
    "    local value = select(i, ...)\n"
    "    assert(value == expected[i], 'value ' .. i .. ': ' .. tostring(value))\n"
    "    if type(value) == 'number' then assert(math.type(value) == 'float', 'value ' .. i) end\n"
    "  end\n"
    "end\n";

using app_record::restore_load_values;

class LuaLibAppGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        restore_load_values();
        ASSERT_TRUE(lua_runs(state, PUSHED));
    }

    void TearDown() override
    {
        restore_load_values();
        luatest::LuaScriptGLTest::TearDown();
    }

    static uint64_t entries()
    {
        uint64_t size = 0;
        qoz_app_get_data_list_size(&size);
        return size;
    }
};

TEST_F(LuaLibAppGLTest, PresetNumberIsTheFirstScreenSizeInThePresetText)
{
    const struct {
        const char* preset;
        int number;
    } cases[] = {
        {"Full HD preset 1920x1080", 2}, {"720p", 0},       {"", 0},
        {"1280x720", 1},                 {"2560x1440", 3},  {"4K 3840x2160", 4},
        {"1920X1080", 0},                {"1920x1080 1280x720", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        ASSERT_TRUE(qoz_app_set_benchmark_preset(c.preset));
        EXPECT_TRUE(lua_runs(state, "pushed({" + std::to_string(c.number) +
                                        "}, kq_app.get_benchmark_preset())"));
    }
}

TEST_F(LuaLibAppGLTest, TheCurrentArtifactCounterIsTheFirstOnly)
{
    qoz_app_set_artifact_counters(1, 2, 3);
    EXPECT_TRUE(lua_runs(state,
                         "pushed({}, kq_app.set_current_artifact_counter(9))\n"
                         "pushed({9, 2, 3}, kq_app.get_artifact_counters())"));
}

// Sets append and lookups take the first entry of a name, so the first value set stays.
TEST_F(LuaLibAppGLTest, DataListKeepsTheFirstValueOfAName)
{
    EXPECT_TRUE(lua_runs(state,
                         "pushed({}, kq_app.set_data_float('k', 1))\n"
                         "pushed({}, kq_app.set_data_float('k', 2))\n"
                         "pushed({2}, kq_app.get_num_data())\n"
                         "pushed({1}, kq_app.get_data_float('k'))\n"
                         "pushed({1}, kq_app.is_data_available('k'))\n"
                         "pushed({0}, kq_app.is_data_available('K'))\n"
                         "pushed({0}, kq_app.get_data_float('missing'))\n"
                         "pushed({''}, kq_app.get_data_str256('missing'))\n"
                         "pushed({}, kq_app.set_data_str('t', 'first'))\n"
                         "pushed({}, kq_app.set_data_str('t', 'second'))\n"
                         "pushed({'first'}, kq_app.get_data_str128('t'))\n"
                         "pushed({}, kq_app.clear_data_list())\n"
                         "pushed({0}, kq_app.get_num_data())\n"
                         "pushed({0}, kq_app.is_data_available('k'))\n"
                         "pushed({0}, kq_app.get_data_float('k'))"));
    EXPECT_EQ(entries(), 0u);
}

// The two text getters differ only in how much of a long text they give back.
TEST_F(LuaLibAppGLTest, LongTextsAreCutToTheirGettersBuffer)
{
    const struct {
        int length;
        int from128;
        int from256;
    } cases[] = {
        {127, 127, 127}, {128, 127, 128}, {200, 127, 200}, {255, 127, 255}, {300, 127, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string n = std::to_string(c.length);
        EXPECT_TRUE(lua_runs(state,
                             "kq_app.clear_data_list()\n"
                             "local text = string.rep('abcdefghij', 40):sub(1, " + n + ")\n"
                             "kq_app.set_data_str('long', text)\n"
                             "pushed({text:sub(1, " + std::to_string(c.from128) + ")},\n"
                             "       kq_app.get_data_str128('long'))\n"
                             "pushed({text:sub(1, " + std::to_string(c.from256) + ")},\n"
                             "       kq_app.get_data_str256('long'))"));
    }
}

// A name's first entry holds one kind of value; the other kind reads as the host gives it.
TEST_F(LuaLibAppGLTest, AnEntryReadAsTheOtherKindGivesZeroOrAnEmptyText)
{
    EXPECT_TRUE(lua_runs(state,
                         "kq_app.set_data_float('f', 3.5)\n"
                         "kq_app.set_data_str('s', '42')\n"
                         "pushed({''}, kq_app.get_data_str128('f'))\n"
                         "pushed({''}, kq_app.get_data_str256('f'))\n"
                         "pushed({0}, kq_app.get_data_float('s'))\n"
                         "pushed({3.5}, kq_app.get_data_float('f'))"));
}

// Only Lua strings name entries: the number 5 is not the name "5", though Lua would convert
// it, and a text is stored only from exactly two strings.
TEST_F(LuaLibAppGLTest, DataListRowsTakeNamesOnlyFromStrings)
{
    ASSERT_TRUE(lua_runs(state,
                         "kq_app.set_data_float('5', 7)\n"
                         "kq_app.set_data_str('s', 'kept')"));
    const char* const ignored[] = {
        "kq_app.set_data_str('k', 'a', 'b')",
        "kq_app.set_data_str('k', 5)",
        "kq_app.set_data_str(5, 'a')",
        "kq_app.set_data_str('k')",
        "kq_app.set_data_str('k', nil)",
        "kq_app.set_data_str()",
        "kq_app.set_data_float(5, 1)",
        "kq_app.set_data_float({}, 1)",
        "kq_app.set_data_float()",
    };
    for (const char* call : ignored) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(lua_runs(state, std::string("pushed({}, ") + call + ")"));
        EXPECT_EQ(entries(), 2u);
    }
    EXPECT_TRUE(lua_runs(state,
                         "pushed({0}, kq_app.is_data_available(5))\n"
                         "pushed({0}, kq_app.is_data_available())\n"
                         "pushed({1}, kq_app.is_data_available('5'))\n"
                         "pushed({0}, kq_app.get_data_float(5))\n"
                         "pushed({0}, kq_app.get_data_float())\n"
                         "pushed({7}, kq_app.get_data_float('5'))\n"
                         "pushed({''}, kq_app.get_data_str128({}))\n"
                         "pushed({''}, kq_app.get_data_str256(true))\n"
                         "pushed({'kept'}, kq_app.get_data_str256('s'))"));
}

// A value is optional: a name alone stores 0; a value that is no number is an argument error
// and stores nothing.
TEST_F(LuaLibAppGLTest, AFloatSetWithoutAValueStoresZero)
{
    EXPECT_TRUE(lua_runs(state,
                         "kq_app.set_data_float('bare')\n"
                         "assert(not pcall(kq_app.set_data_float, 'table', {}))\n"
                         "kq_app.set_data_float('text', '2.25')\n"
                         "pushed({2}, kq_app.get_num_data())\n"
                         "pushed({0}, kq_app.get_data_float('bare'))\n"
                         "pushed({0}, kq_app.is_data_available('table'))\n"
                         "pushed({2.25}, kq_app.get_data_float('text'))"));
}

// Every row called with no arguments pushes its presets and raises nothing; called with a table
// where it takes a number or a text, it pushes them too, or raises the argument error of a
// number it reads. The table of counts names every row of the library.
TEST_F(LuaLibAppGLTest, EveryRowTakesMissingAndIllTypedArguments)
{
    EXPECT_TRUE(lua_runs(
        state,
        "local counts = {\n"
        "  get_run_mode = 1, get_benchmark_duration = 1, get_mem_test_size = 1,\n"
        "  get_benchmark_params = 3, get_benchmark_preset = 1, get_descriptor = 1,\n"
        "  get_tessellation_levels = 2, set_benchmark_score = 0,\n"
        "  get_benchmark_display_score_state = 1, stop_demo = 0,\n"
        "  get_data_dynlib_filename = 2, set_current_artifact_counter = 0,\n"
        "  get_artifact_scanner_state = 1, get_artifact_counters = 3,\n"
        "  get_gpu_monitoring_app_codename = 1, get_num_data = 1, clear_data_list = 0,\n"
        "  is_data_available = 1, set_data_float = 0, set_data_str = 0, get_data_float = 1,\n"
        "  get_data_str128 = 1, get_data_str256 = 1,\n"
        "}\n"
        "local rows = 0\n"
        "for name, row in pairs(kq_app) do\n"
        "  rows = rows + 1\n"
        "  assert(counts[name], name .. ' has no count')\n"
        "  local results = table.pack(pcall(row))\n"
        "  assert(results[1], name .. ': ' .. tostring(results[2]))\n"
        "  assert(results.n - 1 == counts[name], name .. ' pushed ' .. results.n - 1)\n"
        "  results = table.pack(pcall(row, {}, {}, {}, {}))\n"
        "  if results[1] then\n"
        "    assert(results.n - 1 == counts[name], name .. ' pushed ' .. results.n - 1)\n"
        "  else\n"
        "    assert(tostring(results[2]):find('number expected, got table', 1, true),\n"
        "           name .. ': ' .. tostring(results[2]))\n"
        "  end\n"
        "end\n"
        "assert(rows == 23, rows .. ' rows')"));
    EXPECT_EQ(entries(), 0u);
}

}  // namespace

}  // namespace lua_lib_app_gl_test
