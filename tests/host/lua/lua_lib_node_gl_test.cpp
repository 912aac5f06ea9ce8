// The node library in a script state of a headless window, on cameras as the nodes.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Runs the kq_node rows from Lua chunks on a two-node tree of perspective cameras. SetUp leaves
// the two ids in the Lua globals parent and child, so every chunk a test runs later in the same
// state can use them. The checks are mostly Lua asserts, whose errors surface through the result
// of lua_runs; pointer values are read from the Lua stack in C++ instead.
class LuaLibNodeGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // The ids are globals, not locals, because a local would end with this chunk. Both are
        // checked against 0 first, as the later rows would otherwise work on no node.
        ASSERT_TRUE(lua_runs(state,
                             "parent = kq_camera.create_persp(60, 1, 1, 100)\n"
                             "child = kq_camera.create_persp(60, 1, 1, 100)\n"
                             "assert(parent ~= 0 and child ~= 0)\n"
                             "kq_node.set_name(parent, 'parent')\n"
                             "kq_node.add_child(parent, child)"));
    }
};

TEST_F(LuaLibNodeGLTest, GetidLooksUpOnlyTextsAndNumbers)
{
    // A number is looked up by its text: after the child is named '42', getid(42) finds it. A
    // table, a boolean and a missing argument give 0, just as an unknown name does.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_node.getid('parent') == parent)\n"
                         "assert(math.type(kq_node.getid('parent')) == 'float')\n"
                         "assert(kq_node.getid('nobody') == 0)\n"
                         "kq_node.set_name(child, '42')\n"
                         "assert(kq_node.getid(42) == child)\n"
                         "assert(kq_node.getid({}) == 0)\n"
                         "assert(kq_node.getid(true) == 0)\n"
                         "assert(kq_node.getid() == 0)"));
}

TEST_F(LuaLibNodeGLTest, ChildrenByIndexAndMinusOnePastThem)
{
    // With one child only index 0 is in range; 1, -1 and the unknown parent 999 all give -1. The
    // count for an unknown node is 0 instead, so callers must test the two rows differently.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_node.get_num_children(parent) == 1)\n"
                         "assert(kq_node.get_child_by_index(parent, 0) == child)\n"
                         "assert(kq_node.get_child_by_index(parent, 1) == -1)\n"
                         "assert(kq_node.get_child_by_index(parent, -1) == -1)\n"
                         "assert(kq_node.get_child_by_index(999, 0) == -1)\n"
                         "kq_node.remove_child(parent, child)\n"
                         "assert(kq_node.get_num_children(parent) == 0)\n"
                         "assert(kq_node.get_num_children(999) == 0)"));
}

TEST_F(LuaLibNodeGLTest, LongNamesComeBackCutTo127Characters)
{
    // Of 200 characters 127 come back. Both spellings work on one name: what setname stores is
    // still read by get_name after set_name was given a table, which changes nothing.
    EXPECT_TRUE(lua_runs(state,
                         "kq_node.set_name(child, string.rep('n', 200))\n"
                         "assert(kq_node.get_name(child) == string.rep('n', 127))\n"
                         "kq_node.setname(child, 'short')\n"
                         "assert(kq_node.getname(child) == 'short')\n"
                         "kq_node.set_name(child, {})\n"
                         "assert(kq_node.get_name(child) == 'short')\n"
                         "assert(kq_node.get_name(999) == '')"));
}

TEST_F(LuaLibNodeGLTest, RenderFlagsReachTheSubtreeOnlyWhenRecursive)
{
    // The last argument of set_render_state is the recursive flag: with 0 the child keeps its
    // state 1, with 1 it follows the parent to 0.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_node.get_render_state(parent) == 1)\n"
                         "kq_node.set_render_state(parent, 0, 0)\n"
                         "assert(kq_node.get_render_state(parent) == 0)\n"
                         "assert(kq_node.get_render_state(child) == 1)\n"
                         "kq_node.set_render_state(parent, 0, 1)\n"
                         "assert(kq_node.get_render_state(child) == 0)\n"
                         "kq_node.set_children_render_state(parent, 0, 0)\n"
                         "assert(kq_node.get_children_render_state(parent) == 0)\n"
                         "assert(kq_node.get_render_state(999) == 0)"));
}

TEST_F(LuaLibNodeGLTest, AKilledNodeNamesNothing)
{
    // The pointer is taken before and after the kill with the same id, which the global child
    // still holds.
    ASSERT_TRUE(lua_runs(state,
                         "alive = kq_node.getptr(child)\n"
                         "kq_node.kill(child)\n"
                         "dead = kq_node.getptr(child)\n"
                         "assert(kq_node.get_name(child) == '')"));
    lua_getglobal(state, "alive");
    EXPECT_TRUE(lua_islightuserdata(state, -1));
    // This pointer dates from before the kill, so it is only compared with null and not followed.
    EXPECT_NE(lua_touserdata(state, -1), nullptr);
    lua_getglobal(state, "dead");
    // A dead id still gives a light userdata, holding null, rather than Lua's nil.
    EXPECT_TRUE(lua_islightuserdata(state, -1));
    EXPECT_EQ(lua_touserdata(state, -1), nullptr);
    lua_pop(state, 2);
}

}  // namespace
