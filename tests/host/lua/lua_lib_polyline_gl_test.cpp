// The polyline library in a script state of a headless window: the single-vertex rows, wide-line
// points, and the table writers with the scratch buffers they share: which polyline they serve,
// the records later calls keep, counts that cannot be met, script threads writing at once and
// the host's stop. A strip written from tables is drawn and read back.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/scene/polyline.h"
#include "host/capi/capi_lookup.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_polyline.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_colour_view_gl.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

namespace capi = qoz::capi;

using Floats = std::vector<float>;

// line(n): a polyline of n vertices. xs(...): one position table per x, at (x, -x, 0.5, 1).
// fill(n, x): n position tables at x.
const char* const HELPERS =
    "function line(n) return kq_polyline.create_v2(n, 0) end\n"
    "function xs(...)\n"
    "  local t = {}\n"
    "  for i, x in ipairs({...}) do t[i] = {x = x, y = -x, z = 0.5, w = 1} end\n"
    "  return t\n"
    "end\n"
    "function fill(n, x)\n"
    "  local t = {}\n"
    "  for i = 1, n do t[i] = {x = x} end\n"
    "  return t\n"
    "end\n";

vyk::Polyline* polyline(int id)
{
    return capi::node_as<vyk::Polyline>(0, id, vyk::NODE_TYPE_POLYLINE);
}

Floats position(int id, unsigned long vertex)
{
    const vyk::vec3 p = polyline(id)->get_vertex_position(vertex);
    return {p.x, p.y, p.z};
}

Floats color(int id, unsigned long vertex)
{
    const vyk::vec4 c = polyline(id)->get_vertex_color(vertex);
    return {c.x, c.y, c.z, c.w};
}

// The x of vertices first .. first + count - 1.
Floats xs_of(int id, unsigned long first, unsigned long count)
{
    Floats xs;
    for (unsigned long k = first; k < first + count; ++k)
        xs.push_back(position(id, k)[0]);
    return xs;
}

int global_int(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    const int value = static_cast<int>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return value;
}

class LuaLibPolylineGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // Each test starts from no buffers, as a fresh process does.
        qoz::LuaLibQozPolyline::free_scratch_buffers();
        ASSERT_TRUE(lua_runs(state, HELPERS));
    }

    int global(const char* name) { return global_int(state, name); }
};

// ---- Single vertices and wide lines ----

TEST_F(LuaLibPolylineGLTest, SingleVertexRowsSetWhatTheirArgumentsSay)
{
    ASSERT_TRUE(lua_runs(state,
                         "a = kq_polyline.create_v2(4, 1)\n"
                         "assert(a ~= 0 and math.type(a) == 'float')\n"
                         "kq_polyline.set_vertex_position(a, 0, 1, 2, 3, 1)\n"
                         "kq_polyline.set_vertex_color(a, 0, 0.25, 0.5, 0.75, 1)\n"
                         "kq_polyline.set_vertex_position_color(a, 3, 4, 5, 6, 1, 1, 0, 0, 0.5)\n"
                         "kq_polyline.set_vertex_offsets(a, 1, 2)\n"
                         "assert(select('#', kq_polyline.set_vertex_position(a, 1, 0, 0, 0, 1)) == 0)\n"
                         "empty = kq_polyline.create()\n"
                         "assert(empty ~= 0 and empty ~= a)"));
    const int a = global("a");
    EXPECT_EQ(position(a, 0), (Floats{1, 2, 3}));
    EXPECT_EQ(color(a, 0), (Floats{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(position(a, 3), (Floats{4, 5, 6}));
    EXPECT_EQ(color(a, 3), (Floats{1, 0, 0, 0.5f}));
    EXPECT_EQ(polyline(a)->get_vertex_start_offset(), 1);
    EXPECT_EQ(polyline(global("empty"))->get_num_vertices(nullptr), 0u);

    // Indices at and past the count, unknown ids and no arguments change nothing.
    ASSERT_TRUE(lua_runs(state,
                         "kq_polyline.set_vertex_position(a, 4, 9, 9, 9, 1)\n"
                         "kq_polyline.set_vertex_position_color(a, -1, 9, 9, 9, 1, 9, 9, 9, 9)\n"
                         "kq_polyline.set_vertex_color(a + 1000, 0, 9, 9, 9, 9)\n"
                         "kq_polyline.set_vertex_position()\n"
                         "kq_polyline.set_vertex_draw_range()\n"));
    EXPECT_EQ(xs_of(a, 0, 4), (Floats{1, 0, 0, 4}));
    EXPECT_EQ(color(a, 0), (Floats{0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(LuaLibPolylineGLTest, CreatorsPushZeroWhenNothingIsMade)
{
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_polyline.create_v2() == 0)\n"
                         "assert(kq_polyline.create_v2(0, 1) == 0)\n"
                         "assert(kq_polyline.wideline_create() == 0)\n"
                         "local wide = kq_polyline.wideline_create(8, 2)\n"
                         "assert(wide ~= 0 and math.type(wide) == 'float')"));
}

TEST_F(LuaLibPolylineGLTest, WideLinePointsPushTheirIndexAndMinusOneForNothing)
{
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_polyline.wideline_add_point(12345, 0, 0, 0, 1, 1, 1, 1, 1) == -1)\n"
                         "assert(kq_polyline.wideline_add_point() == -1)\n"
                         "local w = kq_polyline.wideline_create(8, 2)\n"
                         "assert(kq_polyline.wideline_add_point(w, 0, 0, 0, 1, 1, 0, 0, 1) == -1)\n"
                         "local second = kq_polyline.wideline_add_point(w, 1, 0, 0, 1, 0, 1, 0, 1)\n"
                         "assert(second >= 0, second)\n"
                         "kq_polyline.wideline_reset_points(w)\n"
                         "assert(kq_polyline.wideline_add_point(w, 0, 0, 0, 1) == -1)\n"
                         "kq_polyline.wideline_set_line_width(w, 4)"));
}

// ---- The table writers and their scratch buffers ----

TEST_F(LuaLibPolylineGLTest, TableWritersSetVerticesFromTheStartAndKeepRecordsFromEarlierCalls)
{
    ASSERT_TRUE(lua_runs(state,
                         "a = line(10)\n"
                         "kq_polyline.set_vertices_position(a, 2, 3, xs(1, 2, 3))"));
    const int a = global("a");
    EXPECT_EQ(xs_of(a, 0, 6), (Floats{0, 0, 1, 2, 3, 0}));
    EXPECT_EQ(position(a, 3), (Floats{2, -2, 0.5f}));

    // One table among other values: the values that are no tables are passed over.
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(a, 6, 3, {7, 'x', {x = 9}})"));
    EXPECT_EQ(xs_of(a, 6, 3), (Floats{9, 2, 3})) << "records 1 and 2 from the first call";

    // The colours have records of their own, preset to (0, 0, 0, 1); they are read from the
    // fields x, y, z, w too, so r, g, b, a give zeros.
    ASSERT_TRUE(lua_runs(state,
                         "kq_polyline.set_vertices_color(a, 0, 2, {{x = 1, y = 0.5, z = 0, w = 1}})\n"
                         "kq_polyline.set_vertices_color(a, 4, 1, {{r = 1, g = 1, b = 1, a = 1}})"));
    EXPECT_EQ(color(a, 0), (Floats{1, 0.5f, 0, 1}));
    EXPECT_EQ(color(a, 1), (Floats{0, 0, 0, 1}));
    EXPECT_EQ(color(a, 4), (Floats{0, 0, 0, 0}));
}

TEST_F(LuaLibPolylineGLTest, TheBuffersServeOnePolylineUntilAnotherAsksForMoreRecords)
{
    ASSERT_TRUE(lua_runs(state, "a = line(12)\nb = line(12)"));
    const std::map<std::string, int> ids = {{"a", global("a")}, {"b", global("b")}};
    const struct {
        const char* polyline;
        int count;
        bool sets;
    } steps[] = {
        {"a", 8, true},   // the first call makes buffers of 8 for a
        {"b", 8, false},  // b may not use a's buffers
        {"b", 9, true},   // more records: the buffers grow and go to b
        {"a", 8, false},
        {"a", 9, false},
        {"b", 3, true},   // fewer records for the owner
        {"a", 10, true},
    };
    int value = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.polyline) + " " + std::to_string(step.count));
        ++value;
        const int id = ids.at(step.polyline);
        const Floats before = {position(id, 0)[0], position(id, step.count - 1)[0]};
        ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(" +
                                        std::string(step.polyline) + ", 0, " +
                                        std::to_string(step.count) + ", fill(" +
                                        std::to_string(step.count) + ", " +
                                        std::to_string(value) + "))"));
        const Floats set = {static_cast<float>(value), static_cast<float>(value)};
        EXPECT_EQ((Floats{position(id, 0)[0], position(id, step.count - 1)[0]}),
                  step.sets ? set : before);
    }
}

TEST_F(LuaLibPolylineGLTest, ACountOfNoRecordsMakesEmptyBuffersThatAnyPolylineMayUse)
{
    ASSERT_TRUE(lua_runs(state,
                         "a = line(4)\nb = line(4)\n"
                         "kq_polyline.set_vertices_position(a, 0, 0, xs(5))\n"
                         "kq_polyline.set_vertices_position(b, 0, 0, xs(6))"));
    EXPECT_EQ(xs_of(global("a"), 0, 1), (Floats{0}));
    EXPECT_EQ(xs_of(global("b"), 0, 1), (Floats{0}));
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(b, 0, 1, xs(6))"));
    EXPECT_EQ(xs_of(global("b"), 0, 1), (Floats{6}));
}

// A count past the vertices from the start is cut to them, with one warning: the buffers are
// sized by what the polyline holds, never by the script's count. -1 reads as 2^64 - 1 records,
// 2^60 records overflow their byte size, and 2^26 took 2.1 GiB on a polyline of 4.
TEST_F(LuaLibPolylineGLTest, ACountPastThePolylinesVerticesIsCutToThem)
{
    ASSERT_TRUE(lua_runs(state,
                         "a = line(8)\nb = line(8)\n"
                         "kq_polyline.set_vertices_position(a, 0, 8, fill(8, 3))"));
    const int a = global("a");
    const std::string writer = "kq_polyline.set_vertices_position: polyline " +
                               std::to_string(a) + " has 8 vertices, ";
    const struct {
        const char* start;
        const char* count;
        std::string warning;
    } cases[] = {
        {"0", "-1", writer + "18446744073709551615 from vertex 0 cut to 8"},
        {"0", "2^60", writer + "1152921504606846976 from vertex 0 cut to 8"},
        {"0", "2^62 + 5", writer + "4611686018427387904 from vertex 0 cut to 8"},
        {"0", "2^26", writer + "67108864 from vertex 0 cut to 8"},
        {"6", "3", writer + "3 from vertex 6 cut to 2"},
        {"9", "1", writer + "1 from vertex 9 cut to 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ", " + c.count);
        LogCapture log;
        ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(a, " +
                                        std::string(c.start) + ", " + c.count +
                                        ", fill(2, 7))"));
        EXPECT_EQ(log.count(c.warning), 1u);
        EXPECT_EQ(log.count_containing("kq_polyline"), 1u) << "one line";
    }
    EXPECT_EQ(xs_of(a, 0, 8), (Floats{7, 7, 3, 3, 3, 3, 7, 7}));
    // The buffers kept their 8 records: b's 8 do not take them from a.
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(b, 0, 8, fill(8, 4))"));
    EXPECT_EQ(xs_of(global("b"), 0, 2), (Floats{0, 0}));

    // An id that names no polyline takes no records and says nothing.
    LogCapture log;
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(a + 1000, 0, 2^40, {})"));
    EXPECT_EQ(log.count_containing("kq_polyline"), 0u);
}

TEST_F(LuaLibPolylineGLTest, ANumberForTheTableRaisesTheArgumentErrorNamingArgumentFour)
{
    ASSERT_TRUE(lua_runs(state, "a = line(4)\nkq_polyline.set_vertices_position(a, 0, 1, xs(2))"));
    for (const char* writer : {"set_vertices_position", "set_vertices_color"}) {
        SCOPED_TRACE(writer);
        EXPECT_TRUE(lua_runs(
            state, std::string("local f = kq_polyline.") + writer +
                       "\n"
                       "local ok, message = pcall(f, a, 0, 1, 5)\n"
                       "assert(not ok)\n"
                       "assert(message:find('bad argument #4 to', 1, true), message)\n"
                       "assert(message:find('table expected, got number', 1, true), message)\n"
                       "ok, message = pcall(f)\n"
                       "assert(not ok and message:find('bad argument #4', 1, true), message)"));
    }
    EXPECT_EQ(xs_of(global("a"), 0, 1), (Floats{2}));

    // Without arguments only the table writers raise.
    EXPECT_TRUE(lua_runs(state,
                         "for name, f in pairs(kq_polyline) do\n"
                         "  local writer = name == 'set_vertices_position' or\n"
                         "                 name == 'set_vertices_color'\n"
                         "  assert(pcall(f) ~= writer, name)\n"
                         "end"));
    EXPECT_EQ(xs_of(global("a"), 0, 1), (Floats{2}));
}

// The host's stop frees the buffers: the next writer makes new ones, with fresh records.
TEST_F(LuaLibPolylineGLTest, AfterTheHostsStopTheNextWriterStartsAfresh)
{
    ASSERT_TRUE(host.start());
    ASSERT_TRUE(lua_runs(state,
                         "a = line(8)\nb = line(8)\n"
                         "kq_polyline.set_vertices_position(a, 0, 8, fill(8, 3))\n"
                         "kq_polyline.set_vertices_position(b, 0, 8, fill(8, 4))"));
    const int a = global("a");
    ASSERT_EQ(xs_of(global("b"), 0, 2), (Floats{0, 0})) << "a holds the buffers";

    ASSERT_TRUE(host.stop());
    state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(lua_runs(state, HELPERS));
    lua_pushinteger(state, a);
    lua_setglobal(state, "a");
    // Before the stop records 1 and 2 held the 3s of the first call.
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertices_position(a, 0, 3, fill(1, 6))"));
    EXPECT_EQ(xs_of(a, 0, 3), (Floats{6, 0, 0}));
}

// Two script threads, each in a state of its own, on both writers of two polylines, with counts
// that keep growing: the buffers change hands and grow while the other thread writes.
TEST_F(LuaLibPolylineGLTest, TwoScriptThreadsWriteBothTablesAtOnce)
{
    ASSERT_TRUE(lua_runs(state, "a = line(64)\nb = line(64)"));
    const int ids[2] = {global("a"), global("b")};
    lua_State* states[2] = {};
    bool ran[2] = {};
    for (int t = 0; t < 2; ++t) {
        states[t] = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(states[t], nullptr);
        lua_pushinteger(states[t], ids[t]);
        lua_setglobal(states[t], "id");
        lua_pushinteger(states[t], t + 1);
        lua_setglobal(states[t], "value");
    }
    const std::string loop =
        "local t = {}\n"
        "for i = 1, 64 do t[i] = {x = value, y = value, z = value, w = 1} end\n"
        "for round = 1, 40 do\n"
        "  for n = 1, 64, 7 do\n"
        "    kq_polyline.set_vertices_position(id, 0, n + round, t)\n"
        "    kq_polyline.set_vertices_color(id, 0, n, t)\n"
        "  end\n"
        "end";
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] { ran[t] = static_cast<bool>(lua_runs(states[t], loop)); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ran[t]);
        host.kill_script_state(states[t]);
        // Whatever a vertex holds was written by its own polyline's thread.
        for (float x : xs_of(ids[t], 0, 64))
            EXPECT_TRUE(x == 0 || x == static_cast<float>(t + 1)) << x;
    }
}

// ---- Drawn ----

// The colour view's window with a script state: a strip written from tables, drawn.
class LuaLibPolylineDrawGL : public capitest::ColourViewGL {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::ColourViewGL::SetUp());
        qoz::LuaLibQozPolyline::free_scratch_buffers();
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::ColourViewGL::TearDown();
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

TEST_F(LuaLibPolylineDrawGL, AStripWrittenFromTablesDrawsItsColoursWithinItsDrawRange)
{
    const int row = 20;
    const std::string at = [&] {
        std::string text = "{";
        for (int x : {8, 32, 56})
            text += "{x = " + std::to_string(ndc(x)) + ", y = " + std::to_string(ndc(row)) +
                    ", z = 0, w = 1}, ";
        return text + "}";
    }();
    ASSERT_TRUE(lua_runs(state,
                         "s = kq_polyline.create_v2(3, 1)\n"
                         "kq_polyline.set_vertices_position(s, 0, 3, " + at + ")\n"
                         "local green = {x = 0, y = 1, z = 0, w = 1}\n"
                         "kq_polyline.set_vertices_color(s, 0, 3, {green, green, green})\n"
                         "kq_object.render(s)"));
    const hosttest::Pixel green = {0, 255, 0, 255};
    std::map<std::pair<int, int>, hosttest::Pixel> drawn = lit();
    ASSERT_FALSE(drawn.empty());
    for (const auto& entry : drawn) {
        EXPECT_EQ(entry.first.second, row);
        EXPECT_EQ(entry.second, green);
    }
    EXPECT_EQ(drawn.count({9, row}), 1u);
    EXPECT_EQ(drawn.count({55, row}), 1u);

    clear();
    ASSERT_TRUE(lua_runs(state, "kq_polyline.set_vertex_draw_range(s, 1, 2)\nkq_object.render(s)"));
    drawn = lit();
    EXPECT_EQ(drawn.count({9, row}), 0u) << "the first segment is out of the range";
    EXPECT_EQ(drawn.count({33, row}), 1u);
    EXPECT_EQ(drawn.count({55, row}), 1u);
}

}  // namespace
