// Registration of the script libraries into a state, the listing of their functions and the
// table-field reader the library functions share.
#include "host/lua/lua_lib_registry.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// Pushes 1 as its mark, so that a script can tell which row it reached. The returned 1 is the
// number of results, not the value.
int answer_one(lua_State* state)
{
    lua_pushinteger(state, 1);
    return 1;
}

// The counterpart with the value 2; here too the return value counts the results.
int answer_two(lua_State* state)
{
    lua_pushinteger(state, 2);
    return 1;
}

// True when a single captured line contains the text; a text spread over two lines is not found.
// Lines from before the last clear() no longer count.
bool logged(LogCapture& log, const std::string& part)
{
    for (const std::string& line : log.lines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// The row with two nulls ends the table, as Lua's own registration expects.
const luaL_Reg FIRST_ROWS[] = {{"one", answer_one}, {nullptr, nullptr}};
const luaL_Reg SECOND_ROWS[] = {{"two", answer_two}, {nullptr, nullptr}};

// Each test gets a fresh Lua state and log capture, so globals, package.loaded and logged lines do
// not carry over from one test to the next.
class LuaLibRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        // The test scripts themselves need the standard libraries: assert, type, setmetatable and
        // the package.loaded table.
        luaL_openlibs(state);
    }
    void TearDown() override { lua_close(state); }

    LogCapture log;
    lua_State* state = nullptr;
};

TEST_F(LuaLibRegistryTest, PrefixDecidesTheGlobalName)
{
    struct Case {
        const char* prefix;
        const char* global;
    };
    // A null prefix stands for the default qoz_, while an empty one means no prefix at all. The
    // three names live side by side in one state.
    const Case cases[] = {{nullptr, "qoz_window"}, {"", "window"}, {"kq_", "kq_window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.global);
        EXPECT_TRUE(qoz::KmodLua_Register_lib_QOZ_Window(state, c.prefix));
        // The global and the package.loaded entry must be the very same table, since Lua compares
        // tables by identity.
        EXPECT_TRUE(lua_runs(state,
                             std::string("assert(type(") + c.global +
                                 ") == 'table' and package.loaded." + c.global + " == " + c.global +
                                 ")"));
    }
}

TEST_F(LuaLibRegistryTest, RegisteringAgainAddsToTheSameTable)
{
    ASSERT_TRUE(qoz::QOZ_Lua_Register_lib(state, "kq_", "demo", FIRST_ROWS));
    // Keeps a second reference to the first table, so the later comparison notices a replacement
    // even if the new table had both functions.
    ASSERT_TRUE(lua_runs(state, "saved = kq_demo"));
    ASSERT_TRUE(qoz::QOZ_Lua_Register_lib(state, "kq_", "demo", SECOND_ROWS));
    EXPECT_TRUE(
        lua_runs(state, "assert(kq_demo == saved and kq_demo.one() == 1 and kq_demo.two() == 2)"));
}

TEST_F(LuaLibRegistryTest, DottedNameWalksNestedTables)
{
    ASSERT_TRUE(lua_runs(state, "outer = {kept = true}"));
    ASSERT_TRUE(qoz::_register_lib(state, "outer.inner", FIRST_ROWS));
    // The existing outer table keeps its field, and package.loaded uses the full dotted name as
    // one flat key.
    EXPECT_TRUE(lua_runs(state,
                         "assert(outer.kept and outer.inner.one() == 1 and "
                         "package.loaded['outer.inner'] == outer.inner)"));
}

// A library table at the top of the stack takes the functions when no name is given.
TEST_F(LuaLibRegistryTest, WithoutANameTheTableOnTopOfTheStackTakesTheFunctions)
{
    lua_newtable(state);
    int top = lua_gettop(state);
    ASSERT_TRUE(qoz::_register_lib(state, nullptr, FIRST_ROWS));
    EXPECT_EQ(lua_gettop(state), top);
    lua_setglobal(state, "anonymous");
    EXPECT_TRUE(lua_runs(state, "assert(anonymous.one() == 1)"));
    // lua_setglobal took the table off, so the stack is empty and there is nothing to register
    // into: the call is refused.
    EXPECT_FALSE(qoz::_register_lib(state, nullptr, FIRST_ROWS));
}

TEST_F(LuaLibRegistryTest, AValueInTheWayIsReplacedWithAWarning)
{
    struct Case {
        const char* value;
        bool warned;
    };
    // False counts as a value in the way and is warned about; only nil means that the name is
    // free.
    const Case cases[] = {{"5", true}, {"'text'", true}, {"false", true}, {"nil", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        log.clear();
        // Clearing the package.loaded entry as well keeps the table registered in the round before
        // from standing in for a new one.
        ASSERT_TRUE(
            lua_runs(state, std::string("package.loaded.kq_demo = nil; kq_demo = ") + c.value));
        EXPECT_TRUE(qoz::QOZ_Lua_Register_lib(state, "kq_", "demo", FIRST_ROWS));
        EXPECT_TRUE(
            lua_runs(state, "assert(kq_demo.one() == 1 and package.loaded.kq_demo == kq_demo)"));
        EXPECT_EQ(logged(log, "Lua library kq_demo: the global of that name was not a table"),
                  c.warned);
    }
}

TEST_F(LuaLibRegistryTest, AnErrorWhileRegisteringIsLoggedAndLeavesTheStateUsable)
{
    // Lua calls __newindex only for a key that is absent, so the empty table raises on the first
    // function set. The error must end inside the call, with false returned and the stack height
    // restored.
    ASSERT_TRUE(lua_runs(
        state, "locked = setmetatable({}, {__newindex = function() error('read only') end})"));
    int top = lua_gettop(state);
    EXPECT_FALSE(qoz::_register_lib(state, "locked", FIRST_ROWS));
    EXPECT_EQ(lua_gettop(state), top);
    EXPECT_TRUE(logged(log, "Lua library locked: "));
    EXPECT_TRUE(logged(log, "read only"));
    EXPECT_TRUE(lua_runs(state, "assert(locked.one == nil)"));

    // This stays the last script of the test: from here on, creating any new global in this state
    // raises.
    ASSERT_TRUE(
        lua_runs(state, "setmetatable(_G, {__newindex = function() error('no globals') end})"));
    EXPECT_FALSE(qoz::_register_func(state, "blocked", answer_one));
    EXPECT_EQ(lua_gettop(state), top);
}

TEST_F(LuaLibRegistryTest, NullStateIsRefused)
{
    EXPECT_FALSE(qoz::_register_lib(nullptr, "kq_demo", FIRST_ROWS));
    EXPECT_FALSE(qoz::_register_func(nullptr, "f", answer_one));
    EXPECT_FALSE(qoz::QOZ_Lua_Register_lib(nullptr, "kq_", "demo", FIRST_ROWS));
    EXPECT_FALSE(qoz::KmodLua_Register_lib_QOZ_Utils(nullptr, "kq_"));
    EXPECT_FALSE(qoz::lua_libs_register_all(nullptr, "kq_"));
}

TEST_F(LuaLibRegistryTest, RegisterFuncSetsAGlobal)
{
    ASSERT_TRUE(qoz::_register_func(state, "answer", answer_two));
    EXPECT_TRUE(lua_runs(state, "assert(answer() == 2)"));
}

TEST_F(LuaLibRegistryTest, EveryLibraryIsRegisteredInItsOrder)
{
    ASSERT_EQ(qoz::lua_libs_count(), 39u);
    EXPECT_STREQ(qoz::lua_libs_name(0), "utils");
    EXPECT_STREQ(qoz::lua_libs_name(19), "as");
    EXPECT_STREQ(qoz::lua_libs_name(38), "sqlite3");
    // The index just past the last library, 38, gives null instead of reading beyond the list.
    EXPECT_EQ(qoz::lua_libs_name(39), nullptr);
    EXPECT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
    EXPECT_TRUE(
        lua_runs(state, "assert(type(kq_utils) == 'table' and type(kq_sqlite3) == 'table')"));
}

// ---- Listing ----

const luaL_Reg LISTED_ROWS[] = {
    {"getsize", answer_one},           {nullptr, answer_one},       {"show", answer_one},
    {"_stop_dump_", qoz::_stop_dump_}, {"post_signal", answer_two}, {nullptr, nullptr},
};

TEST_F(LuaLibRegistryTest, ListingStylesStopAtTheEndMarker)
{
    struct Case {
        int style;
        std::vector<std::string> lines;
    };
    // Of the five rows, the one with a null name is skipped, and the marker ends the listing
    // before post_signal. An unknown style such as 4 prints nothing.
    const Case cases[] = {
        {0, {"kq_window.getsize\n", "kq_window.show\n"}},
        {1, {"kq_window.getsize()\n", "kq_window.show()\n"}},
        {2, {"<li>kq_window.getsize()</li>\n", "<li>kq_window.show()</li>\n"}},
        {3,
         {"<li><a href=\"scripting_window.php#getsize\">kq_window.getsize()</a></li>\n",
          "<li><a href=\"scripting_window.php#show\">kq_window.show()</a></li>\n"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        log.clear();
        qoz::dump_funcs(5, LISTED_ROWS, "kq_", "window", c.style);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(LuaLibRegistryTest, ListingCoversTheGivenCountAndEveryRowWithoutAMarker)
{
    // The count ends the listing after one row, before the marker is reached. Further down, a null
    // prefix again becomes qoz_.
    qoz::dump_funcs(1, LISTED_ROWS, "kq_", "window", 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"kq_window.getsize\n"}));
    log.clear();
    const luaL_Reg unmarked[] = {{"a", answer_one}, {"b", answer_one}, {nullptr, nullptr}};
    qoz::dump_funcs(2, unmarked, nullptr, "demo", 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"qoz_demo.a\n", "qoz_demo.b\n"}));
}

TEST_F(LuaLibRegistryTest, FunctionsAfterTheEndMarkerStayCallable)
{
    // Listing and registration treat the null-named row differently: the listing goes on past it,
    // registration stops there.
    ASSERT_TRUE(qoz::_register_lib(state, "kq_listed", LISTED_ROWS));
    // The null-named row ends the registration as it ends any row table: only getsize is set.
    EXPECT_TRUE(lua_runs(state, "assert(kq_listed.getsize() == 1)"));
    // Without a null name in the middle, the marker is registered like any other row, as a
    // function returning nothing, and the row after it is registered too.
    const luaL_Reg after_marker[] = {
        {"_stop_dump_", qoz::_stop_dump_}, {"post_signal", answer_two}, {nullptr, nullptr}};
    ASSERT_TRUE(qoz::_register_lib(state, "kq_marked", after_marker));
    EXPECT_TRUE(lua_runs(
        state,
        "assert(kq_marked.post_signal() == 2 and select('#', kq_marked._stop_dump_()) == 0)"));
}

// ---- Reading table fields ----

TEST_F(LuaLibRegistryTest, TableFieldReadsNumbersAndNumericTextElseZero)
{
    struct Case {
        const char* table;
        float expected;
    };
    const Case cases[] = {
        {"{x = 3}", 3.0f}, {"{x = '2.5'}", 2.5f}, {"{x = true}", 0.0f},
        {"{}", 0.0f},      {"{x = 'abc'}", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The returned table is left on top of the stack, which is where the reader looks for it.
        // The reader must leave the height unchanged, whether or not the field exists.
        ASSERT_EQ(luaL_dostring(state, (std::string("return ") + c.table).c_str()), LUA_OK);
        int top = lua_gettop(state);
        EXPECT_FLOAT_EQ(qoz::qoz_lua_utils_gettablefield_real(state, "x"), c.expected);
        EXPECT_EQ(lua_gettop(state), top);
        lua_settop(state, 0);
    }
    // With a number on top instead of a table, the reader gives 0 and raises no error.
    lua_pushinteger(state, 7);
    EXPECT_FLOAT_EQ(qoz::qoz_lua_utils_gettablefield_real(state, "x"), 0.0f);
}

}  // namespace
