// The vector-graphics library's rows without a context (the window draws on the recording
// renderer, so init fails): every row runs on any arguments, and only text_bounds pushes.
#include "host/lua/lua_lib_nvg.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "host/capi/capi_nanovg.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// Checks that the registered listing points at the library's own rows, then calls the rows from
// Lua on a started core whose window gives them no context. The rows are found by walking the
// kq_nvg table at run time, so a row added later is covered without being named here.
TEST(LuaLibNvgListing, TheRegisteredRowsAreTheLibrarysOwn)
{
    EXPECT_EQ(qoz::lua_lib_nvg.rows, qoz::LuaLibQozNanoVG::ROWS);
}

class LuaLibNvg : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        ASSERT_NE(window(), nullptr);
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        // The state is killed by the host that created it, before the core under both is taken
        // down.
        host.kill_script_state(state);
        StartedCore::TearDown();
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

TEST_F(LuaLibNvg, WithoutAContextTextBoundsPushesFourZerosAndEveryOtherRowNothing)
{
    // init is expected to push nothing even though it fails. For the odd values, pcall's own true
    // is counted in odd.n, so n == 1 means that the row ran and pushed nothing; otherwise the
    // error must be Lua's 'bad argument #', searched as plain text. text_bounds is left out of the
    // loop because it pushes four values.
    EXPECT_TRUE(lua_runs(state,
                         "local function count(...) return select('#', ...) end\n"
                         "assert(count(kq_nvg.init(1)) == 0)\n"
                         "local x0, y0, x1, y1 = kq_nvg.text_bounds(4, 20, 'text')\n"
                         "assert(x0 == 0 and y0 == 0 and x1 == 0 and y1 == 0)\n"
                         "assert(count(kq_nvg.text_bounds()) == 4)\n"
                         "for name, row in pairs(kq_nvg) do\n"
                         "  if name ~= 'text_bounds' then\n"
                         "    assert(count(row()) == 0, name .. ' without arguments')\n"
                         "    assert(count(row(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)) == 0,"
                         " name)\n"
                         // Values that are no number where one is read are argument errors.
                         "    local odd = table.pack(pcall(row, 'a', {}, true, nil, print))\n"
                         "    assert((odd[1] and odd.n == 1) or\n"
                         "           tostring(odd[2]):find('bad argument #', 1, true), name)\n"
                         "  end\n"
                         "end"));
}

}  // namespace
