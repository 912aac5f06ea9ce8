// The utilities library's shared data in script states of a headless window: shared variables,
// global arrays, the core's signals and messages and the network messages, from one script and
// from two script threads at once.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <string>
#include <thread>

#include "host/capi/capi_utils.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_utils_shared_gl_test {

using LuaUtilsSharedGL = luatest::LuaScriptGLTest;

// The values live outside the script, where other script states can reach them, so the script
// kills each variable it has created.
TEST_F(LuaUtilsSharedGL, SharedVariablesByNameWithTheirEdgeCases)
{
    // The zeros after the first kill show that set and kill picked the same one of the two
    // variables: had the other been killed, 1, 2, 3, 4 would be left to read. For text, nil and ''
    // differ: nil means that no variable has the name, '' that the variable has no text yet. The
    // number 42 is not converted into a name, and 12 is not converted into a text. Numeric getters
    // answer an unknown name with zeros, and setting one raises no error.
    EXPECT_TRUE(lua_runs(
        state,
        // Two variables of one name: the oldest is found and killed first.
        "local first = kq_utils.shared_variable_create('a')\n"
        "local second = kq_utils.shared_variable_create('a')\n"
        "assert(first ~= 0 and second ~= 0 and first ~= second)\n"
        "kq_utils.shared_variable_set_value_4f('a', 1, 2, 3, 4)\n"
        "kq_utils.shared_variable_kill('a')\n"
        "assert(kq_utils.shared_variable_is_exist('a') == 1)\n"
        "local x, y, z, w = kq_utils.shared_variable_get_value_4f('a')\n"
        "assert(x == 0 and y == 0 and z == 0 and w == 0, 'the second one is left')\n"
        "kq_utils.shared_variable_kill('a')\n"
        "assert(kq_utils.shared_variable_is_exist('a') == 0)\n"
        // Scalar values.
        "kq_utils.shared_variable_create('v')\n"
        "x, y, z, w = kq_utils.shared_variable_get_value_4f('v')\n"
        "assert(x == 0 and y == 0 and z == 0 and w == 0)\n"
        "kq_utils.shared_variable_set_value_4f('v', 1, 2, 3.5, -4)\n"
        "x, y, z, w = kq_utils.shared_variable_get_value_4f('v')\n"
        "assert(x == 1 and y == 2 and z == 3.5 and w == -4)\n"
        "kq_utils.shared_variable_set_value_4i('v', 5, -6, 7, 8)\n"
        "local values = table.pack(kq_utils.shared_variable_get_value_4i('v'))\n"
        "assert(values.n == 4 and values[1] == 5 and values[2] == -6 and values[4] == 8)\n"
        "assert(kq_utils.shared_variable_get_value_str('v') == '')\n"
        "local long = string.rep('0123456789', 500)\n"
        "kq_utils.shared_variable_set_value_str('v', long)\n"
        "assert(kq_utils.shared_variable_get_value_str('v') == long, 'pushed whole')\n"
        "kq_utils.shared_variable_set_value_str('v', 12)\n"
        "assert(kq_utils.shared_variable_get_value_str('v') == long, 'a number is no text')\n"
        // A name no variable has, or a name that is no string.
        "for _, name in ipairs({'missing', 42}) do\n"
        "  values = table.pack(kq_utils.shared_variable_get_value_str(name))\n"
        "  assert(values.n == 1 and values[1] == nil)\n"
        "  values = table.pack(kq_utils.shared_variable_get_array_value_str(name, 0))\n"
        "  assert(values.n == 1 and values[1] == nil)\n"
        "  values = table.pack(kq_utils.shared_variable_get_value_4i(name))\n"
        "  assert(values.n == 4 and values[1] == 0 and values[4] == 0)\n"
        "  assert(kq_utils.shared_variable_get_array_value_1f(name, 0) == 0)\n"
        "  assert(kq_utils.shared_variable_is_exist(name) == 0)\n"
        "  kq_utils.shared_variable_set_value_4f(name, 1, 1, 1, 1)\n"
        "end\n"
        "assert(kq_utils.shared_variable_create(42) == 0)\n"
        "kq_utils.shared_variable_kill('v')"));
}

// The type and count given at creation decide which calls reach an array; a call that does not fit
// reads 0 or '' and writes nothing.
TEST_F(LuaUtilsSharedGL, SharedArraysKeepTheirTypeAndCount)
{
    // With a count of 3 the indices run from 0 to 2, so the 9 written at 3 is dropped and reads as
    // 0. An unknown type name such as 'double' still makes a variable, so create returns an id,
    // but there is no array to write to. A count of 0, or a type or name that is no string,
    // returns 0 and makes no variable at all, which is why 'z' must not exist and is not in the
    // list killed at the end.
    EXPECT_TRUE(lua_runs(
        state,
        "assert(kq_utils.shared_variable_create_array('i', 'integer', 3) ~= 0)\n"
        "kq_utils.shared_variable_set_array_value_1i('i', 2, 7)\n"
        "kq_utils.shared_variable_set_array_value_1i('i', 3, 9)\n"
        "assert(kq_utils.shared_variable_get_array_value_1i('i', 2) == 7)\n"
        "assert(kq_utils.shared_variable_get_array_value_1i('i', 3) == 0, 'index at the count')\n"
        "assert(kq_utils.shared_variable_get_array_value_1f('i', 2) == 0, 'no float array')\n"
        "assert(kq_utils.shared_variable_get_array_value_str('i', 2) == '')\n"
        "assert(kq_utils.shared_variable_create_array('f', 'float', 2) ~= 0)\n"
        "kq_utils.shared_variable_set_array_value_1f('f', 1, 0.5)\n"
        "assert(kq_utils.shared_variable_get_array_value_1f('f', 1) == 0.5)\n"
        "assert(kq_utils.shared_variable_create_array('s', 'string', 2) ~= 0)\n"
        "local long = string.rep('x', 3000)\n"
        "kq_utils.shared_variable_set_array_value_str('s', 1, long)\n"
        "kq_utils.shared_variable_set_array_value_str('s', 0, 5)\n"
        "assert(kq_utils.shared_variable_get_array_value_str('s', 1) == long)\n"
        "assert(kq_utils.shared_variable_get_array_value_str('s', 0) == '')\n"
        "assert(kq_utils.shared_variable_get_array_value_str('s', 2) == '')\n"
        // Another type name: a variable without an array.
        "assert(kq_utils.shared_variable_create_array('d', 'double', 3) ~= 0)\n"
        "kq_utils.shared_variable_set_array_value_1i('d', 0, 5)\n"
        "kq_utils.shared_variable_set_array_value_1f('d', 0, 5)\n"
        "assert(kq_utils.shared_variable_get_array_value_1i('d', 0) == 0)\n"
        "assert(kq_utils.shared_variable_get_array_value_1f('d', 0) == 0)\n"
        // Nothing made for a count of 0 or a type or name that is no string.
        "for _, args in ipairs({{'z', 'integer', 0}, {'z', 3, 3}, {7, 'integer', 3},\n"
        "                       {'z', nil, 3}}) do\n"
        "  assert(kq_utils.shared_variable_create_array(args[1], args[2], args[3]) == 0)\n"
        "end\n"
        "assert(kq_utils.shared_variable_is_exist('z') == 0)\n"
        "for _, name in ipairs({'i', 'f', 's', 'd'}) do kq_utils.shared_variable_kill(name) end"));
}

TEST_F(LuaUtilsSharedGL, GlobalArraysHoldTheirCountAndTextSize)
{
    // An entry size counts the closing zero, so 8 leaves room for 7 characters and 'abcdefghij'
    // comes back as 'abcdefg'. Allocating again drops the old contents even when the count is the
    // same, except that a count of 0 is ignored. Unlike the shared variables, the char array takes
    // the number 12 as the text '12'. In the last case the 5000 characters fit the entry of 6000,
    // so the cut to 4095 belongs to reading them back.
    EXPECT_TRUE(lua_runs(
        state,
        "kq_utils.global_array_int_alloc(10)\n"
        "kq_utils.global_array_int_set(9, 42)\n"
        "kq_utils.global_array_int_set(10, 43)\n"
        "assert(kq_utils.global_array_int_get(9) == 42)\n"
        "assert(kq_utils.global_array_int_get(10) == 0)\n"
        "kq_utils.global_array_int_alloc(0)\n"
        "assert(kq_utils.global_array_int_get(9) == 42, 'a count of 0 keeps the array')\n"
        "kq_utils.global_array_int_alloc(10)\n"
        "assert(kq_utils.global_array_int_get(9) == 0, 'a new array starts at 0')\n"
        "kq_utils.global_array_float_alloc(4)\n"
        "kq_utils.global_array_float_set(3, 0.25)\n"
        "assert(kq_utils.global_array_float_get(3) == 0.25)\n"
        "assert(kq_utils.global_array_float_get(4) == 0)\n"
        "kq_utils.global_array_char_alloc(2, 8)\n"
        "kq_utils.global_array_char_set(0, 'abcdefghij')\n"
        "assert(kq_utils.global_array_char_get(0) == 'abcdefg')\n"
        "kq_utils.global_array_char_set(1, 12)\n"
        "assert(kq_utils.global_array_char_get(1) == '12', 'the string rule converts')\n"
        "assert(kq_utils.global_array_char_get(2) == '')\n"
        "kq_utils.global_array_char_set(1)\n"
        "assert(kq_utils.global_array_char_get(1) == '12', 'no text changes nothing')\n"
        // The text comes back cut to the 4095 characters of its buffer.
        "kq_utils.global_array_char_alloc(1, 6000)\n"
        "kq_utils.global_array_char_set(0, string.rep('y', 5000))\n"
        "assert(kq_utils.global_array_char_get(0) == string.rep('y', 4095))"));
}

TEST_F(LuaUtilsSharedGL, SignalsAndMessagesComeFirstInFirstOut)
{
    // The two loops first empty both queues, so that leftovers cannot come before the values
    // posted here. A signal of 0 means that the queue is empty, and a posted 0 is therefore not
    // queued: after 7 comes 9 at once. For messages the empty name plays that part, with 0 as its
    // value. A name is cut to 127 characters, while its value arrives unchanged.
    EXPECT_TRUE(lua_runs(
        state,
        "while kq_utils.get_signal_from_core3d() ~= 0 do end\n"
        "while kq_utils.get_messagefrom_core3d() ~= '' do end\n"
        "kq_utils.post_signal_to_core3d(7)\n"
        "kq_utils.post_signal_to_core3d(0)\n"
        "kq_utils.post_signal_to_core3d(9)\n"
        "assert(kq_utils.get_signal_from_core3d() == 7)\n"
        "assert(kq_utils.get_signal_from_core3d() == 9)\n"
        "assert(kq_utils.get_signal_from_core3d() == 0)\n"
        "local values = table.pack(kq_utils.get_messagefrom_core3d())\n"
        "assert(values.n == 2 and values[1] == '' and values[2] == 0)\n"
        "kq_utils.post_message_to_core3d('speed', 2.5)\n"
        "kq_utils.post_message_to_core3d(string.rep('n', 200), 1)\n"
        "local name, value = kq_utils.get_messagefrom_core3d()\n"
        "assert(name == 'speed' and value == 2.5)\n"
        "name, value = kq_utils.get_messagefrom_core3d()\n"
        "assert(name == string.rep('n', 127) and value == 1)\n"
        "assert(kq_utils.get_messagefrom_core3d() == '')"));
}

TEST_F(LuaUtilsSharedGL, NetworkMessagesPopWithTheirLengthFirst)
{
    // The messages are pushed through the C functions and popped by the script. Clearing first
    // makes sure that "short" is the first one popped.
    ASSERT_EQ(qoz_utils_network_messages_clear(), 1);
    // Longer than the 255 characters a pop returns, so that the cut can be seen.
    const std::string long_message(300, 'm');
    ASSERT_EQ(qoz_utils_network_messages_push("short"), 1);
    ASSERT_EQ(qoz_utils_network_messages_push(long_message.c_str()), 1);
    // The length pushed is that of the text after the cut, 255 and not 300, so a script can rely
    // on the two matching. An empty queue gives 0 and '', again as two values.
    EXPECT_TRUE(lua_runs(state,
                         "local values = table.pack(kq_utils.network_message_pop())\n"
                         "assert(values.n == 2 and values[1] == 5 and values[2] == 'short')\n"
                         "local length, text = kq_utils.network_message_pop()\n"
                         "assert(length == 255 and text == string.rep('m', 255))\n"
                         "length, text = kq_utils.network_message_pop()\n"
                         "assert(length == 0 and text == '')"));
}

// One script thread sets, kills and creates again the variable that another reads: every
// text read is one that was set, whole, or nil between a kill and the next create.
TEST_F(LuaUtilsSharedGL, TwoScriptThreadsSetKillAndReadOneText)
{
    // Each thread gets a state of its own, because a Lua state must not be run by two threads at
    // once. What the two share is just the library's variable.
    lua_State* writer = static_cast<lua_State*>(host.create_new_script_state());
    lua_State* reader = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);
    // Done before the threads start, so that the variable is there for the first set and the first
    // read.
    ASSERT_TRUE(lua_runs(writer, "kq_utils.shared_variable_create_array('t', 'string', 1)"));

    // The threads only store their results, and the test's own thread checks them after the joins.
    // The plain strings need no lock: each is written by one thread and read once that thread has
    // ended.
    std::atomic<bool> writer_ok{false};
    std::atomic<bool> reader_ok{false};
    std::string writer_error;
    std::string reader_error;
    std::thread writing([&] {
        // The texts differ in letter and length, 3000 b's for an odd i and 1000 a's for an even
        // one, so a read that mixed the two would equal neither. Every tenth round kills the
        // variable and creates it again, 30 times in all. The last round does so too, which leaves
        // exactly one variable at the end.
        auto result = lua_runs(writer,
                               "local a, b = string.rep('a', 1000), string.rep('b', 3000)\n"
                               "for i = 1, 300 do\n"
                               "  local text = (i % 2 == 0) and a or b\n"
                               "  kq_utils.shared_variable_set_value_str('t', text)\n"
                               "  kq_utils.shared_variable_set_array_value_str('t', 0, text)\n"
                               "  if i % 10 == 0 then\n"
                               "    kq_utils.shared_variable_kill('t')\n"
                               "    kq_utils.shared_variable_create_array('t', 'string', 1)\n"
                               "  end\n"
                               "end");
        writer_ok = static_cast<bool>(result);
        writer_error = result.message();
    });
    std::thread reading([&] {
        // The reader builds the same two texts in its own state to compare with. Besides these and
        // nil it accepts '', which it sees when the variable has just been created and not yet
        // set.
        auto result = lua_runs(reader,
                               "local a, b = string.rep('a', 1000), string.rep('b', 3000)\n"
                               "local function whole(text)\n"
                               "  return text == nil or text == '' or text == a or text == b\n"
                               "end\n"
                               "for i = 1, 300 do\n"
                               "  assert(whole(kq_utils.shared_variable_get_value_str('t')))\n"
                               "  local e = kq_utils.shared_variable_get_array_value_str('t', 0)\n"
                               "  assert(whole(e))\n"
                               "end");
        reader_ok = static_cast<bool>(result);
        reader_error = result.message();
    });
    // Both joins come before any check, since a std::thread destroyed while still joinable ends
    // the program, and the lambdas use locals of this function by reference.
    writing.join();
    reading.join();
    EXPECT_TRUE(writer_ok) << writer_error;
    EXPECT_TRUE(reader_ok) << reader_error;
    // One kill is enough, as the writer made a new variable only after killing the old one. It
    // runs in the reader's state, although the writer's created the variable.
    EXPECT_TRUE(lua_runs(reader, "kq_utils.shared_variable_kill('t')"));
    // The states may go only now: until the joins a thread could still be running in them, and the
    // kill above needed one as well.
    host.kill_script_state(reader);
    host.kill_script_state(writer);
}

}  // namespace lua_lib_utils_shared_gl_test
