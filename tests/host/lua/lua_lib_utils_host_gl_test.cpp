// The utilities library's files, dialogs, traces, message boxes and user libraries in a script
// state of a headless window.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_utils_host_gl_test {

using LuaUtilsHostGL = luatest::LuaScriptGLTest;

// The file name is joined straight to the directory, so the directory macro must end with a
// separator. The std::string around it makes the + a string concatenation.
const std::string FULL_LIBRARY = std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_full_x64.so";
// A library that has the frame entry but not the others, used to see what the calls give when an
// entry point cannot be found.
const std::string FRAME_ONLY_LIBRARY =
    std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_frame_only_x64.so";

// Wraps the text in a Lua long bracket, where backslashes and quotes need no escaping. The text
// must not contain the closing bracket ]==] and must not begin with a newline, which Lua would
// drop.
std::string lua_quoted(const std::string& text) { return "[==[" + text + "]==]"; }

// The lines of the log that contain `part`.
size_t lines_with(LogCapture& log, const std::string& part)
{
    // Counts lines and not occurrences: a line that holds the text twice still adds 1.
    size_t found = 0;
    for (const std::string& line : log.lines())
        if (line.find(part) != std::string::npos)
            ++found;
    return found;
}

TEST_F(LuaUtilsHostGL, PathsSplitAtTheirLastSeparatorWithBothLimits)
{
    // Each case is the input, the expected name and the expected directory. The directory keeps
    // its last separator, and without any separator both results are empty, even for 'file.txt'.
    // The limits act differently: a directory of 1101 characters is dropped whole while its name
    // 'x' survives, but a name of 600 characters is cut to 511.
    EXPECT_TRUE(lua_runs(state,
                         "local long_dir = string.rep('d', 1100) .. '/x'\n"
                         "local long_name = 'd/' .. string.rep('n', 600)\n"
                         "local cases = {\n"
                         "  {'a/b\\\\c.txt', 'c.txt', 'a/b\\\\'},\n"
                         "  {'/usr/lib/x.so', 'x.so', '/usr/lib/'},\n"
                         "  {'dir/', '', 'dir/'},\n"
                         "  {'file.txt', '', ''},\n"
                         "  {'', '', ''},\n"
                         "  {42, '', ''},\n"
                         "  {long_dir, 'x', ''},\n"
                         "  {long_name, string.rep('n', 511), 'd/'},\n"
                         "}\n"
                         "for i, c in ipairs(cases) do\n"
                         "  local values = table.pack(kq_utils.extract_filename_from_path(c[1]))\n"
                         "  assert(values.n == 2, i)\n"
                         "  assert(values[1] == c[2], 'name ' .. i)\n"
                         "  assert(values[2] == c[3], 'directory ' .. i)\n"
                         "end\n"
                         "local name, dir = kq_utils.extract_filename_from_path()\n"
                         "assert(name == '' and dir == '')"));
}

TEST_F(LuaUtilsHostGL, TracesTakeOnlyStrings)
{
    // The capture has to exist before the first script runs, since the checks compare what the
    // traces add to the log.
    LogCapture log;
    ASSERT_TRUE(lua_runs(state,
                         "kq_utils.trace(4242)\n"
                         "kq_utils.trace_v2(4343)\n"
                         "kq_utils.trace()"));
    EXPECT_EQ(lines_with(log, "4242"), 0u);
    EXPECT_EQ(lines_with(log, "4343"), 0u);
    // The same digits are now passed as strings and each appears once. That also shows that the
    // capture sees trace output, so the zeros above mean that the numbers were refused.
    ASSERT_TRUE(lua_runs(state,
                         "assert(select('#', kq_utils.trace('4242')) == 0)\n"
                         "kq_utils.trace_v2('4343')"));
    EXPECT_EQ(lines_with(log, "4242"), 1u);
    EXPECT_EQ(lines_with(log, "4343"), 1u);
}

TEST_F(LuaUtilsHostGL, DialogsAndMessageBoxesAnswerNothingChosen)
{
    // The dialog calls are wrapped in functions so that one loop can run them with different
    // arguments, including none. Each must give exactly two values, an empty path and 0. The other
    // calls are made with a number and with nothing, and must push no value either way.
    EXPECT_TRUE(lua_runs(state,
                         "for _, call in ipairs({\n"
                         "    function() return kq_utils.nfd_open_dialog('png', '/tmp') end,\n"
                         "    function() return kq_utils.nfd_save_dialog('png', '/tmp') end,\n"
                         "    function() return kq_utils.nfd_pick_folder('/tmp') end,\n"
                         "    function() return kq_utils.nfd_open_dialog() end}) do\n"
                         "  local values = table.pack(call())\n"
                         "  assert(values.n == 2 and values[1] == '' and values[2] == 0)\n"
                         "end\n"
                         "assert(kq_utils.messagebox_question('Go on?') == 0)\n"
                         "assert(kq_utils.messagebox_question() == 0)\n"
                         "for _, name in ipairs({'messagebox_info', 'messagebox_warning',\n"
                         "                       'messagebox_error', 'open_url', 'sys_exec'}) do\n"
                         "  assert(select('#', kq_utils[name](1)) == 0, name)\n"
                         "  assert(select('#', kq_utils[name]()) == 0, name)\n"
                         "end\n"
                         "assert(select('#', kq_utils.sys_exec('ls', '-l', '/')) == 0)"));
}

TEST_F(LuaUtilsHostGL, DirectoriesAndTheirSecondNamesAgree)
{
    // Compares what each pair of names returns. Equal results could still come from two separate
    // functions, which is why the bindings themselves are compared afterwards.
    EXPECT_TRUE(lua_runs(state,
                         "assert(type(kq_utils.get_app_dir()) == 'string')\n"
                         "assert(kq_utils.get_app_dir() == kq_utils.get_host_app_dir())\n"
                         "assert(type(kq_utils.get_lib_dir()) == 'string')\n"
                         "assert(kq_utils.get_lib_dir() == kq_utils.get_scripting_libs_dir())\n"
                         "assert(kq_utils.get_demo_dir() == kq_utils.get_scenegraph_dir())\n"
                         "assert(type(kq_utils.get_command_line()) == 'string')"));
    // The table stays at the bottom of the stack while the functions pile up on it. Each
    // lua_getfield therefore has to reach one slot deeper for it, from -1 here down to -6 for the
    // last one.
    lua_getglobal(state, "kq_utils");
    lua_getfield(state, -1, "get_app_dir");
    lua_getfield(state, -2, "get_host_app_dir");
    // Equal C function pointers show that both names are bound to the same function, whatever
    // directory it returns.
    EXPECT_EQ(lua_tocfunction(state, -1), lua_tocfunction(state, -2));
    lua_getfield(state, -3, "get_demo_dir");
    lua_getfield(state, -4, "get_scenegraph_dir");
    EXPECT_EQ(lua_tocfunction(state, -1), lua_tocfunction(state, -2));
    lua_getfield(state, -5, "get_lib_dir");
    lua_getfield(state, -6, "get_scripting_libs_dir");
    EXPECT_EQ(lua_tocfunction(state, -1), lua_tocfunction(state, -2));
    // Drops the table and the six functions in one go, leaving the stack empty.
    lua_settop(state, 0);
}

TEST_F(LuaUtilsHostGL, FileBecomesHexadecimalLinesOfFifteenBytes)
{
    TempFolder folder;
    const std::string input = folder.path("in.bin");
    const std::string output = folder.path("out.txt");
    FILE* file = std::fopen(input.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Sixteen bytes are one more than a line holds, so the last one, 0F, has to start a second,
    // shorter line. Byte 10 is replaced by 0xAB to get a value with letters in both hexadecimal
    // digits.
    for (int byte = 0; byte < 16; ++byte)
        std::fputc(byte == 10 ? 0xAB : byte, file);
    // Closing flushes the buffered bytes to disk. Without it the script could open a file that
    // still looks empty.
    std::fclose(file);

    ASSERT_TRUE(lua_runs(state, "kq_utils.convert_file_to_bin(" + lua_quoted(input) + ", " +
                                    lua_quoted(output) + ")"));
    // The whole output is compared, so the layout is fixed too: a newline first, then the byte
    // count on a line of its own, the hexadecimal lines in upper case, and no newline at the end.
    const std::vector<unsigned char> written = TempFolder::read(output);
    EXPECT_EQ(std::string(written.begin(), written.end()),
              "\n16 BYTES\n00010203040506070809AB0B0C0D0E\n0F");

    // A missing input or a name that is not given writes nothing.
    const std::string untouched = folder.path("untouched.txt");
    // Three ways to fall short: an input that does not exist, a call without the output name, and
    // a call without any name. The script must get through all of them without an error.
    ASSERT_TRUE(lua_runs(state, "kq_utils.convert_file_to_bin(" +
                                    lua_quoted(folder.path("missing.bin")) + ", " +
                                    lua_quoted(untouched) + ")\n"
                                    "kq_utils.convert_file_to_bin(" +
                                    lua_quoted(input) + ")\n"
                                    "kq_utils.convert_file_to_bin()"));
    EXPECT_FALSE(TempFolder::exists(untouched));
}

// ---- User libraries ----

TEST_F(LuaUtilsHostGL, UserLibraryLoadsLogsItsEntriesAndAnswersThroughThem)
{
    // Created ahead of the load, because the messages about the library and its entry points are
    // written while dylib_load runs.
    LogCapture log;
    // The id is stored in a global so that the later chunks of this test can go on using the same
    // loaded library.
    ASSERT_TRUE(lua_runs(state, "id = kq_utils.dylib_load(" + lua_quoted(FULL_LIBRARY) + ")\n"
                                "assert(id ~= 0 and math.type(id) == 'float')"));
    EXPECT_EQ(log.count("Loading " + FULL_LIBRARY + "..."), 1u);
    for (const char* entry : {"start", "stop", "frame", "resize", "set_message", "get_message"})
        EXPECT_EQ(log.count(std::string("qoz_dylib_") + entry + "() function pointer found"), 1u)
            << entry;

    // The start entry is expected to receive the OpenGL context of the window's render window, so
    // the test fetches the same pointer for comparison.
    void* context =
        window->get_renderer()->render_window_opengl_get_ctx(window->get_render_window());
    ASSERT_NE(context, nullptr);
    char start_report[128];
    // The library reports its arguments as text, so the expected text is built here with the live
    // pointer. The report takes a few dozen characters, well within the 128 bytes.
    std::snprintf(start_report, sizeof(start_report), "start(%p, 3, 4, go, null)", context);
    // Each entry answers with its own number, 10 for start, 11 for stop, 15 for resize and 16 for
    // set_message, so a call routed to the wrong entry would show. The message read after each
    // call repeats the arguments that arrived. The last pair shows that a number in place of the
    // text arrives as null, while the entry is still called.
    EXPECT_TRUE(lua_runs(
        state, "assert(kq_utils.dylib_start(id, 3, 4, 'go') == 10)\n"
               "assert(kq_utils.dylib_get_message(id) == " +
                   lua_quoted(start_report) +
                   ")\n"
                   "assert(kq_utils.dylib_stop(id, 'bye') == 11)\n"
                   "assert(kq_utils.dylib_get_message(id) == 'stop(bye, null)')\n"
                   "assert(kq_utils.dylib_resize(id, 640, 480, 'r') == 15)\n"
                   "assert(kq_utils.dylib_get_message(id) == 'resize(640, 480, r, null)')\n"
                   "assert(kq_utils.dylib_set_message(id, 'hi') == 16)\n"
                   "assert(kq_utils.dylib_get_message(id) == 'set_message(hi)')\n"
                   "assert(kq_utils.dylib_set_message(id, 7) == 16)\n"
                   "assert(kq_utils.dylib_get_message(id) == 'set_message(null)')"));

    // The frame entry draws into the window.
    glViewport(0, 0, WIDTH, HEIGHT);
    // The text is a command that the library carries out by clearing to the given colour. The
    // message shows that the time step 0.25 arrives together with it.
    ASSERT_TRUE(lua_runs(state,
                         "assert(kq_utils.dylib_frame(id, 0.25, 'clear 0.2 0.4 0.6 1') == 13)\n"
                         "assert(kq_utils.dylib_get_message(id) ==\n"
                         "       'frame(clear 0.2 0.4 0.6 1, null, 0.25)')"));
    unsigned char pixel[4] = {};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The colour is scaled to bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153. The
    // tolerance of 2 leaves room for rounding in the framebuffer.
    EXPECT_NEAR(pixel[0], 51, 2);
    EXPECT_NEAR(pixel[1], 102, 2);
    EXPECT_NEAR(pixel[2], 153, 2);

    // Once the library is unloaded its id no longer leads to any entry. Calls with it give 0 or an
    // empty string, the same answers as for an id that was never handed out.
    ASSERT_TRUE(lua_runs(state, "assert(select('#', kq_utils.dylib_unload(id)) == 0)\n"
                                "assert(kq_utils.dylib_stop(id, 'x') == 0)\n"
                                "assert(kq_utils.dylib_get_message(id) == '')"));
}

TEST_F(LuaUtilsHostGL, MissingLibrariesEntriesAndIdsGiveZeroAndEmptyText)
{
    LogCapture log;
    // The directory exists and just the file is absent, so the failure comes from the missing file
    // alone.
    const std::string missing = FULL_LIBRARY + ".missing";
    ASSERT_TRUE(lua_runs(state, "assert(kq_utils.dylib_load(" + lua_quoted(missing) + ") == 0)"));
    EXPECT_EQ(log.count("Loading " + missing + "..."), 1u);
    // The fixed part of the message is checked as the start of a line. What follows it is the
    // system's own wording, which is searched for separately by a short piece.
    const std::string failure = "Unable to load " + missing + " - Error: ";
    EXPECT_TRUE(log.has_line_starting(failure));
    EXPECT_EQ(lines_with(log, "No such file"), 1u) << "the system's error text";

    // Forgets the messages of the failed load, so that the counts below belong to the second
    // library.
    log.clear();
    // The load succeeds although most entries are absent. The frame entry answers with its own
    // value 5, while each call to an absent entry gives 0, or an empty string for the message, and
    // raises no error.
    ASSERT_TRUE(lua_runs(state,
                         "id = kq_utils.dylib_load(" + lua_quoted(FRAME_ONLY_LIBRARY) + ")\n"
                         "assert(id ~= 0)\n"
                         "assert(kq_utils.dylib_frame(id, 1, 'x') == 5)\n"
                         "assert(kq_utils.dylib_start(id, 1, 2, 'x') == 0)\n"
                         "assert(kq_utils.dylib_stop(id, 'x') == 0)\n"
                         "assert(kq_utils.dylib_resize(id, 1, 2, 'x') == 0)\n"
                         "assert(kq_utils.dylib_set_message(id, 'x') == 0)\n"
                         "assert(kq_utils.dylib_get_message(id) == '')\n"
                         "kq_utils.dylib_unload(id)"));
    // Found and missing entries are logged with different words, once for each name, so the log
    // tells which calls can reach the library.
    EXPECT_EQ(log.count("qoz_dylib_frame() function pointer found"), 1u);
    EXPECT_EQ(log.count("qoz_dylib_start() function pointer NOT found"), 1u);
    EXPECT_EQ(log.count("qoz_dylib_get_message() function pointer NOT found"), 1u);

    // A name that is no string loads nothing and logs nothing.
    log.clear();
    // The ids 0, 999999 and -1 stand for none, too large and negative. Unloading such an id must
    // also return without an error, or the loop would stop there and fail the chunk.
    EXPECT_TRUE(lua_runs(state, "assert(kq_utils.dylib_load(42) == 0)\n"
                                "assert(kq_utils.dylib_load() == 0)\n"
                                "for _, id in ipairs({0, 999999, -1}) do\n"
                                "  assert(kq_utils.dylib_frame(id, 1, 'x') == 0)\n"
                                "  assert(kq_utils.dylib_start(id, 1, 2, 'x') == 0)\n"
                                "  assert(kq_utils.dylib_get_message(id) == '')\n"
                                "  kq_utils.dylib_unload(id)\n"
                                "end"));
    // Refused names do not even produce the message that precedes a load attempt, unlike the
    // missing file above, which did log its attempt.
    EXPECT_EQ(lines_with(log, "Loading"), 0u);
}

// ---- Bad arguments ----

TEST_F(LuaUtilsHostGL, RowsCalledWithNothingPushTheirPresets)
{
    // Each row and the values it pushes when given no argument at all.
    EXPECT_TRUE(lua_runs(
        state,
        "local function same(a, b)\n"
        "  if a.n ~= #b then return false end\n"
        "  for i = 1, #b do if a[i] ~= b[i] then return false end end\n"
        "  return true\n"
        "end\n"
        "local cases = {\n"
        "  {'nfd_open_dialog', {'', 0}}, {'nfd_save_dialog', {'', 0}},\n"
        "  {'nfd_pick_folder', {'', 0}}, {'open_url', {}}, {'sys_exec', {}},\n"
        "  {'trace', {}}, {'trace_v2', {}}, {'convert_file_to_bin', {}},\n"
        "  {'exe_lua_script_dynlib', {}}, {'extract_filename_from_path', {'', ''}},\n"
        "  {'messagebox_info', {}}, {'messagebox_warning', {}}, {'messagebox_error', {}},\n"
        "  {'messagebox_question', {0}},\n"
        "  {'shared_variable_create', {0}}, {'shared_variable_create_array', {0}},\n"
        "  {'shared_variable_is_exist', {0}}, {'shared_variable_kill', {}},\n"
        "  {'shared_variable_get_array_value_1f', {0}},\n"
        "  {'shared_variable_get_array_value_1i', {0}},\n"
        "  {'shared_variable_get_value_4f', {0, 0, 0, 0}},\n"
        "  {'shared_variable_get_value_4i', {0, 0, 0, 0}},\n"
        "  {'shared_variable_set_array_value_1f', {}},\n"
        "  {'shared_variable_set_array_value_1i', {}},\n"
        "  {'shared_variable_set_array_value_str', {}},\n"
        "  {'shared_variable_set_value_4f', {}}, {'shared_variable_set_value_4i', {}},\n"
        "  {'shared_variable_set_value_str', {}},\n"
        "  {'global_array_int_alloc', {}}, {'global_array_float_alloc', {}},\n"
        "  {'global_array_char_alloc', {}}, {'global_array_char_set', {}},\n"
        "  {'post_signal_to_core3d', {}}, {'post_message_to_core3d', {}},\n"
        "  {'dylib_load', {0}}, {'dylib_unload', {}}, {'dylib_start', {0}},\n"
        "  {'dylib_stop', {0}}, {'dylib_frame', {0}}, {'dylib_resize', {0}},\n"
        "  {'dylib_set_message', {0}}, {'dylib_get_message', {''}},\n"
        "}\n"
        "for _, c in ipairs(cases) do\n"
        "  assert(same(table.pack(kq_utils[c[1]]()), c[2]), c[1])\n"
        "end\n"
        // The text getters of a missing variable push nil.
        "local values = table.pack(kq_utils.shared_variable_get_value_str())\n"
        "assert(values.n == 1 and values[1] == nil)\n"
        "values = table.pack(kq_utils.shared_variable_get_array_value_str())\n"
        "assert(values.n == 1 and values[1] == nil)"));
}

}  // namespace lua_lib_utils_host_gl_test
