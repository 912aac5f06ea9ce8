// The vertex-pool library in a script state of a headless window: the table writers and their
// limits, points drawn and read back, the mapped vertex buffer, GPU-buffer copies, the n-body
// rows, and arguments that must change nothing.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_type.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "host/capi/capi_lookup.h"
#include "host/lua/kmod_lua.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_colour_view_gl.h"
#include "tests/host/lua/lua_test_util.h"

namespace lua_lib_vertex_pool_gl_test {

namespace {

using Spot = std::pair<int, int>;
using Lit = std::map<Spot, hosttest::Pixel>;

// Lit pixels are compared by exact value, so this has to be what a point of colour (1, 1, 1, 1)
// leaves in the view.
const hosttest::Pixel WHITE = {255, 255, 255, 255};

// Helpers of every test: text(...) shows values as "%g" texts joined by spaces; pos and col
// read a pool's own point; fresh(n) is a pool of n points at (9, 9, 9), coloured 0.5; spots(p)
// puts p's three points on the three spots, white; ndc(x) is the clip-space centre of pixel x.
const char* const HELPERS =
    "vp = kq_vertex_pool\n"
    "function text(...)\n"
    "  local t = table.pack(...)\n"
    "  for i = 1, t.n do t[i] = string.format('%g', t[i]) end\n"
    "  return table.concat(t, ' ', 1, t.n)\n"
    "end\n"
    "function same(a, b) assert(a == b, tostring(a) .. ' ~= ' .. tostring(b)) end\n"
    "function pos(p, i) return text(vp.vertex_get_position(p, i)) end\n"
    "function col(p, i) return text(vp.vertex_get_color(p, i)) end\n"
    "function ndc(x) return (x + 0.5) * 2 / 64 - 1 end\n"
    "function fresh(n)\n"
    "  local p = vp.create(n)\n"
    "  for i = 0, n - 1 do\n"
    "    vp.vertex_set_position(p, i, 9, 9, 9, 1)\n"
    "    vp.vertex_set_color(p, i, 0.5, 0.5, 0.5, 0.5)\n"
    "  end\n"
    "  return p\n"
    "end\n"
    "SPOTS = {{10, 10}, {30, 40}, {50, 20}}\n"
    "function spots(p)\n"
    "  for i, s in ipairs(SPOTS) do\n"
    "    vp.vertex_set_position(p, i - 1, ndc(s[1]), ndc(s[2]), 0, 1)\n"
    "    vp.vertex_set_color(p, i - 1, 1, 1, 1, 1)\n"
    "  end\n"
    "  return p\n"
    "end\n";

// The same three pixels as SPOTS in HELPERS, and the two lists must be changed together. Lua
// counts them from 1 and C++ from 0, so Lua's SPOTS[1] is SPOTS[0] here. For pixel 10, ndc gives
// 10.5 * 2 / 64 - 1 = -0.671875, the middle of the pixel, so that rounding cannot push a point
// into its neighbour; the 64 ties the helper to a view 64 pixels wide and high.
const Spot SPOTS[3] = {{10, 10}, {30, 40}, {50, 20}};

class LuaLibVertexPoolGLTest : public capitest::ColourViewGL {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only leaves that function; without this wrapper
        // SetUp would go on to make a script state without a working window.
        ASSERT_NO_FATAL_FAILURE(capitest::ColourViewGL::SetUp());
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
        // The helpers are globals of this state, so each later chunk of the test can call them,
        // and a new state for each test keeps leftovers out.
        ASSERT_TRUE(lua_runs(state, HELPERS));
    }

    // The state goes before the window and the core it reaches.
    void TearDown() override
    {
        host.kill_script_state(state);
        capitest::ColourViewGL::TearDown();
    }

    // Reads a number that a script left in a global, mostly a node id. Ids are floats in Lua,
    // hence lua_tonumber and the cast; a global that is missing or no number gives 0. The pop
    // leaves the stack as it was found.
    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    // The way in for ids of nodes made in C++. lua_setglobal pops the pushed value, so the stack
    // stays level.
    void set_global(const char* name, int value)
    {
        lua_pushinteger(state, value);
        lua_setglobal(state, name);
    }

    // What the Lua code draws on a cleared view.
    Lit drawn(const std::string& code)
    {
        // Clearing first means that the map holds just the pixels this code lights. A script that
        // fails is recorded with its text, and the map is still returned for comparison.
        clear();
        EXPECT_TRUE(lua_runs(state, code)) << code;
        return lit();
    }

    // The scene's side of a pool, which holds the n-body arrays. The cast gives null when the id
    // is unknown or belongs to another kind of node.
    qoz::SceneNodeVertexPool* pool_node(int id)
    {
        return dynamic_cast<qoz::SceneNodeVertexPool*>(window->fetch_scene_node_from_cache(id));
    }

    // The engine's side of the pool under the same id, used where a test needs its buffer size or
    // its point sprite state.
    vyk::VertexPool* pool(int id)
    {
        return qoz::capi::node_as<vyk::VertexPool>(0, id, vyk::NODE_TYPE_VERTEX_POOL);
    }

    // The host makes the state and ends it in TearDown; the pointer below is a plain handle that
    // must not be closed by other means.
    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

// ---- Table writers ----

TEST_F(LuaLibVertexPoolGLTest, TableWritersTakeTablesUpToTheirCountAndThePoolsEnd)
{
    // In the checks, select('#', ...) counts the values a call pushed, which tells nothing at all
    // from a nil. Absent fields read as 0, except the w of a position, which becomes 1: {x = 1}
    // gives the position '1 0 0 1' but the colour '1 0 0 0'. The count -1 in the case of 1,000
    // tables writes colours up to the end of the pool, so record 2 gets '3 3 0 0' from the third
    // table.
    const struct {
        const char* what;
        const char* code;  // on p, a fresh pool of three points
    } cases[] = {
        {"count 2 of five tables writes records 0 and 1 only",
         "vp.update_vertices_position(p, 2, {{x = 1, y = 1, z = 1}, {x = 2, y = 2, z = 2},\n"
         "                                   {x = 3}, {x = 4}, {x = 5}})\n"
         "same(pos(p, 0), '1 1 1 1'); same(pos(p, 1), '2 2 2 1'); same(pos(p, 2), '9 9 9 1')"},
        {"a number among the tables is passed over and not counted",
         "vp.update_vertices_position(p, 2, {{x = 1}, 5, {x = 3}})\n"
         "same(pos(p, 0), '1 0 0 1'); same(pos(p, 1), '3 0 0 1'); same(pos(p, 2), '9 9 9 1')"},
        {"colours come from the fields x, y, z, w",
         "vp.update_vertices_color(p, 1, {{x = 1, y = 0, z = 0, w = 1}})\n"
         "same(col(p, 0), '1 0 0 1'); same(col(p, 1), '0.5 0.5 0.5 0.5')"},
        {"fields r, g, b, a write zeros",
         "vp.update_vertices_color(p, 1, {{r = 1, g = 1, b = 1, a = 1}})\n"
         "same(col(p, 0), '0 0 0 0')"},
        {"the colour writer leaves positions alone and the position writer colours",
         "vp.update_vertices_color(p, 3, {{x = 1}, {x = 1}, {x = 1}})\n"
         "vp.update_vertices_position(p, 3, {{y = 1}, {y = 1}, {y = 1}})\n"
         "same(pos(p, 2), '0 1 0 1'); same(col(p, 2), '1 0 0 0')"},
        {"an unknown pool pushes nothing",
         "same(select('#', vp.update_vertices_color(999, 1, {{x = 1}})), 0)\n"
         "same(select('#', vp.update_vertices_position(999, 1, {{x = 1}})), 0)\n"
         "same(select('#', vp.update_vertices_position(p, 1, {{x = 1}})), 0)"},
        {"a count far past the pool stops at its last record",
         "local t = {}\n"
         "for i = 1, 1000 do t[i] = {x = i, y = i} end\n"
         "vp.update_vertices_position(p, 1000, t)\n"
         "vp.update_vertices_color(p, -1, t)\n"
         "same(pos(p, 2), '3 3 0 1'); same(col(p, 2), '3 3 0 0')\n"
         "same(pos(q, 0), '9 9 9 1'); same(col(q, 0), '0.5 0.5 0.5 0.5')"},
        {"count 0 writes nothing",
         "vp.update_vertices_position(p, 0, {{x = 1}})\n"
         "vp.update_vertices_color(p, 0, {{x = 1}})\n"
         "same(pos(p, 0), '9 9 9 1'); same(col(p, 0), '0.5 0.5 0.5 0.5')"},
        {"the count is read as a number: '2' is 2, 2.9 is 2",
         "vp.update_vertices_position(p, '2', {{x = 1}, {x = 2}, {x = 3}})\n"
         "vp.update_vertices_color(p, 2.9, {{x = 1}, {x = 2}, {x = 3}})\n"
         "same(pos(p, 1), '2 0 0 1'); same(pos(p, 2), '9 9 9 1')\n"
         "same(col(p, 1), '2 0 0 0'); same(col(p, 2), '0.5 0.5 0.5 0.5')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both pools are made anew, so no case sees what another wrote. q is created right after p
        // and keeps its starting values unless a writer runs past the end of p.
        EXPECT_TRUE(lua_runs(state, std::string("p = fresh(3); q = fresh(1)\n") + c.code));
    }
}

// A table value's __index may run script code that kills the pool and makes another of its
// size, which may take the freed records: the table is read whole before the pool is looked up
// again, so neither pool is written. Under the address checker a write into the freed records
// is reported.
TEST_F(LuaLibVertexPoolGLTest, ATableWhoseFieldKillsThePoolWritesNothing)
{
    // Lua calls __index only for absent keys, and killer is empty, so reading its first field
    // triggers the swap. The test on q makes the swap happen once for each run; later fields just
    // return 7, a value that would show up in q if it were written.
    ASSERT_TRUE(lua_runs(state,
                         "killer = setmetatable({}, {__index = function()\n"
                         "  if not q then kq_node.kill(p); q = fresh(3) end\n"
                         "  return 7\n"
                         "end})\n"
                         "function untouched(pool)\n"
                         "  for i = 0, 2 do\n"
                         "    same(pos(pool, i), '9 9 9 1'); same(col(pool, i), '0.5 0.5 0.5 0.5')\n"
                         "  end\n"
                         "end"));
    // Both writers are run, each with its own p. q is set back to nil first, or the killer would
    // find the old q and leave the new p alive.
    for (const char* writer : {"update_vertices_position", "update_vertices_color"}) {
        SCOPED_TRACE(writer);
        // The killer is the second of three tables, so one has been read before the pool goes and
        // one is still to come. The assert on q proves that the swap took place; without it, a
        // writer that read no fields would pass.
        EXPECT_TRUE(lua_runs(state, std::string("p = fresh(3); q = nil\n"
                                                "vp.") +
                                        writer +
                                        "(p, 3, {{x = 1}, killer, {x = 3}})\n"
                                        "assert(q, 'the field was read')\n"
                                        "untouched(q)"));
    }
}

// The table is read whole before a record is written: a field that raises part way leaves
// every record as it was, as a value that is no number does in Python.
TEST_F(LuaLibVertexPoolGLTest, ATableThatRaisesPartWayLeavesThePoolAsItWas)
{
    for (const char* writer : {"update_vertices_position", "update_vertices_color"}) {
        SCOPED_TRACE(writer);
        // The good table comes before the raising one on purpose: a writer that stored records as
        // it read them would already have put 1, 1 into record 0. pcall catches the error, so the
        // same chunk can look at the pool afterwards.
        EXPECT_TRUE(lua_runs(state, std::string("p = fresh(3)\n"
                                                "local raiser = setmetatable({}, {__index = "
                                                "function() error('no field') end})\n"
                                                "assert(not pcall(vp.") +
                                        writer +
                                        ", p, 3, {{x = 1, y = 1}, raiser, {x = 3}}))\n"
                                        "same(pos(p, 0), '9 9 9 1'); "
                                        "same(col(p, 0), '0.5 0.5 0.5 0.5')"));
    }
}

// Written before the first draw, the records go to the GPU with it.
TEST_F(LuaLibVertexPoolGLTest, PointsFromTheTableWritersDrawOverTheRangeRead)
{
    // The three points get different colours, so a pixel tells which record was drawn there and
    // not just that something was.
    ASSERT_TRUE(lua_runs(state,
                         "p = vp.create(3)\n"
                         "local at = {}\n"
                         "for i, s in ipairs(SPOTS) do at[i] = {x = ndc(s[1]), y = ndc(s[2]), w = 1} end\n"
                         "vp.update_vertices_position(p, 3, at)\n"
                         "vp.update_vertices_color(p, 3, {{x = 1, w = 1}, {y = 1, w = 1}, {z = 1, w = 1}})"));
    // The first number is the starting record and the second how many to draw: 2, 1 shows the
    // third point alone, and '1', 2 the second and third, with the text '1' taken as a number.
    // Without a range the call succeeds and draws nothing.
    const struct {
        const char* range;  // start_index, num_particles after the pool
        Lit lit;
    } cases[] = {
        {", 0, 3",
         {{SPOTS[0], hosttest::RED}, {SPOTS[1], hosttest::GREEN}, {SPOTS[2], hosttest::BLUE}}},
        {", 2, 1", {{SPOTS[2], hosttest::BLUE}}},
        {", '1', 2", {{SPOTS[1], hosttest::GREEN}, {SPOTS[2], hosttest::BLUE}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawn(std::string("vp.render(p") + c.range + ")"), c.lit) << c.range;
    // The range is read by Lua's integer rule: a fraction is refused, and nothing is drawn.
    for (const char* range : {", 2.5, 1", ", 0, 1.5"})
        EXPECT_EQ(drawn(std::string("assert(not pcall(vp.render, p") + range + "))"), Lit{})
            << range;
    // An unknown pool is passed over without an error, unlike a fractional range, and pushes no
    // value.
    EXPECT_EQ(drawn("same(select('#', vp.render(999, 0, 3)), 0)"), Lit{});
}

// A script that moves its points every frame writes them after the first draw: each write shows.
TEST_F(LuaLibVertexPoolGLTest, TableWritesAfterADrawShowInTheNextDraw)
{
    // put writes both halves of the single record, so place and colour change together. This first
    // call comes before the pool has been drawn.
    ASSERT_TRUE(lua_runs(state,
                         "p = vp.create(1)\n"
                         "function put(s, r, g)\n"
                         "  vp.update_vertices_position(p, 1, {{x = ndc(s[1]), y = ndc(s[2]), w = 1}})\n"
                         "  vp.update_vertices_color(p, 1, {{x = r, y = g, w = 1}})\n"
                         "end\n"
                         "put(SPOTS[1], 1, 0)"));
    // This draw sends the record to the GPU for the first time, which sets up the case the next
    // line is about.
    EXPECT_EQ(drawn("vp.render(p, 0, 1)"), (Lit{{SPOTS[0], hosttest::RED}}));
    // The map must hold the green point and nothing else. A pool that kept its first upload would
    // show red on the first spot again.
    EXPECT_EQ(drawn("put(SPOTS[2], 0, 1) vp.render(p, 0, 1)"), (Lit{{SPOTS[1], hosttest::GREEN}}));
}

// ---- Points one by one ----

TEST_F(LuaLibVertexPoolGLTest, EachPointSetterWritesOneIndexWithinThePool)
{
    // Each call is a piece of Lua source left open after the pool argument; the loop adds the
    // index, the values and the closing bracket. The pointer rows get the pool from
    // kq_node.getptr, so rows by id and by pointer face the same checks.
    const struct {
        const char* call;  // (pool, index, then four values)
        const char* read;  // pos or col
    } cases[] = {
        {"vp.vertex_set_position(p, ", "pos"},
        {"vp.vertex_setpos(p, ", "pos"},
        {"vp.vertex_set_position_fast(p, ", "pos"},
        {"vp.vertex_setpos_ptr(kq_node.getptr(p), ", "pos"},
        {"vp.vertex_set_position_ptr(kq_node.getptr(p), ", "pos"},
        {"vp.vertex_set_color(p, ", "col"},
        {"vp.vertex_setcol(p, ", "col"},
        {"vp.vertex_setcol_ptr(kq_node.getptr(p), ", "col"},
        {"vp.vertex_set_color_ptr(kq_node.getptr(p), ", "col"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string call = c.call;
        const std::string read = c.read;
        // The index '1' is a text and must still reach record 1. The numbers are exact in binary,
        // so '%g' gives them back unchanged. Records 0 and 2 are noted beforehand and compared at
        // the end, after writes to 3, one past the last record, and to -1, which must both be
        // dropped.
        EXPECT_TRUE(lua_runs(state,
                             "p = fresh(3)\n"
                             "local before = " + read + "(p, 0) .. '/' .. " + read + "(p, 2)\n"
                             "same(select('#', " + call + "'1', 0.25, 0.5, 0.75, 1)), 0)\n"
                             "same(" + read + "(p, 1), '0.25 0.5 0.75 1')\n" +
                             call + "3, 1, 1, 1, 1)\n" +
                             call + "-1, 1, 1, 1, 1)\n"
                             "same(" + read + "(p, 0) .. '/' .. " + read + "(p, 2), before)"));
    }
    // A getter that finds no record pushes four zeros, not nothing, so scripts can still unpack
    // four values. The w is 0 here as well, whereas a point placed by the fresh helper has 1.
    EXPECT_TRUE(lua_runs(state,
                         "p = fresh(3)\n"
                         "same(text(vp.vertex_get_position(p, 3)), '0 0 0 0')\n"
                         "same(text(vp.vertex_get_color(999, 0)), '0 0 0 0')\n"
                         "same(text(vp.vertex_get_position()), '0 0 0 0')"));
}

TEST_F(LuaLibVertexPoolGLTest, CreatorsPushAFloatIdOr0)
{
    // Lua holds 0.0 equal to 0, so the comparisons with 0 say nothing about the kind of number;
    // math.type checks that apart, for a failed creation too. The body count may be a text, as '2'
    // shows.
    EXPECT_TRUE(lua_runs(state,
                         "local a, b = vp.create(3), vp.nbody_create('2')\n"
                         "assert(a ~= 0 and b ~= 0 and a ~= b)\n"
                         "same(math.type(a), 'float'); same(math.type(b), 'float')\n"
                         "same(vp.create(0), 0); same(vp.create(), 0); same(vp.nbody_create(0), 0)\n"
                         "same(math.type(vp.create(0)), 'float')"));
}

// A null pointer, a killed pool's, a scene node's without an engine node and a table: nothing
// changes, nothing is pushed but a getter's zeros.
TEST_F(LuaLibVertexPoolGLTest, PtrRowsRefuseNullStaleAndSceneNodePointers)
{
    // This node has a valid pointer but no engine node behind it, so the rows must look further
    // than whether the pointer is null.
    qoz::SceneNode* script = core->_scene_graph_create_default_node_script(nullptr);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(window->add_scene_node(script));
    // The node was made in C++, so the script needs its id to ask for the pointer.
    set_global("script_id", script->getid());
    // The pool is drawn and mapped first, and the mapping stays open through the loop; otherwise
    // the vb_ rows could refuse for want of a mapping, and the pointer would go untested. stale is
    // taken while its pool is alive and kept after the kill. The points are white and off the
    // origin, so a wrongly accepted write of zeros would change the text in before.
    ASSERT_TRUE(lua_runs(state,
                         "p = spots(vp.create(3))\n"
                         "vp.render(p, 0, 3)\n"
                         "same(vp.vb_map(p), 1)\n"
                         "scene = kq_node.getptr(script_id)\n"
                         "local gone = vp.create(3)\n"
                         "stale = kq_node.getptr(gone)\n"
                         "kq_node.kill(gone)\n"
                         "before = pos(p, 0) .. col(p, 0) .. text(vp.vb_get_vertex_color(p, 0))"));
    // These are pieces of Lua source, put in as the first argument; scene and stale are the
    // globals set above.
    for (const char* pointer : {"nil", "scene", "stale", "{}"}) {
        SCOPED_TRACE(pointer);
        const std::string ptr = pointer;
        // Each setter gets zeros for its index and values and must push nothing. The two getters
        // answer four zeros. The last comparison covers both the pool's own record and the mapped
        // one.
        EXPECT_TRUE(lua_runs(
            state, "for _, name in ipairs({'vertex_setpos_ptr', 'vertex_set_position_ptr',\n"
                   "    'vertex_setcol_ptr', 'vertex_set_color_ptr', 'vb_set_vertex_position_ptr',\n"
                   "    'vb_set_vertex_color_ptr'}) do\n"
                   "  same(select('#', vp[name](" + ptr + ", 0, 0, 0, 0, 0)), 0)\n"
                   "end\n"
                   "same(text(vp.vb_get_vertex_position_ptr(" + ptr + ", 0)), '0 0 0 0')\n"
                   "same(text(vp.vb_get_vertex_color_ptr(" + ptr + ", 0)), '0 0 0 0')\n"
                   "same(pos(p, 0) .. col(p, 0) .. text(vp.vb_get_vertex_color(p, 0)), before)"));
    }
    // Ends the mapping opened before the loop, which none of the refused calls has closed.
    EXPECT_TRUE(lua_runs(state, "vp.vb_unmap(p)"));
}

// ---- The mapped vertex buffer ----

TEST_F(LuaLibVertexPoolGLTest, RecordsWrittenThroughTheMappingReadBackAndDraw)
{
    // The mapped rows reach the GPU's copy of the records, so the pool is drawn once before
    // mapping to fill it. Before vb_map and after vb_unmap the getters push zeros. In between,
    // writes by id and by pointer read back, except that the tangent getter gives zeros even after
    // a set. Indices 3 and -1 are dropped. At the end pos(p, 0) is still the first spot: writes
    // through the mapping do not reach the pool's own records.
    ASSERT_TRUE(lua_runs(
        state,
        "p = spots(vp.create(3))\n"
        "vp.render(p, 0, 3)\n"
        "same(text(vp.vb_get_vertex_position(p, 0)), '0 0 0 0')\n"
        "local mapped = vp.vb_map(p)\n"
        "same(mapped, 1); same(math.type(mapped), 'float')\n"
        "vp.vb_set_vertex_position(p, 0, ndc(40), ndc(50), 0, 1)\n"
        "vp.vb_set_vertex_color(p, 0, 1, 0, 0, 1)\n"
        "vp.vb_set_vertex_normal(p, 1, 0, 0, 1, 0)\n"
        "vp.vb_set_vertex_tangent(p, 1, 1, 2, 3, 4)\n"
        "same(text(vp.vb_get_vertex_position(p, 0)), text(ndc(40), ndc(50), 0, 1))\n"
        "same(text(vp.vb_get_vertex_color(p, 0)), '1 0 0 1')\n"
        "same(text(vp.vb_get_vertex_normal(p, 1)), '0 0 1 0')\n"
        "same(text(vp.vb_get_vertex_tangent(p, 1)), '0 0 0 0')\n"
        "local ptr = kq_node.getptr(p)\n"
        "vp.vb_set_vertex_position_ptr(ptr, 2, ndc(5), ndc(5), 0, 1)\n"
        "vp.vb_set_vertex_color_ptr(ptr, 2, 0, 1, 0, 1)\n"
        "same(text(vp.vb_get_vertex_position_ptr(ptr, 2)), text(ndc(5), ndc(5), 0, 1))\n"
        "same(text(vp.vb_get_vertex_color_ptr(ptr, 2)), '0 1 0 1')\n"
        "for _, name in ipairs({'vb_set_vertex_position', 'vb_set_vertex_color',\n"
        "    'vb_set_vertex_normal'}) do\n"
        "  vp[name](p, 3, 1, 1, 1, 1); vp[name](p, -1, 1, 1, 1, 1)\n"
        "  if vp[name .. '_ptr'] then vp[name .. '_ptr'](ptr, 3, 1, 1, 1, 1) end\n"
        "end\n"
        "same(text(vp.vb_get_vertex_color(p, 3)), '0 0 0 0')\n"
        "same(text(vp.vb_get_vertex_position_ptr(ptr, -1)), '0 0 0 0')\n"
        "same(select('#', vp.vb_unmap(p)), 0)\n"
        "same(text(vp.vb_get_vertex_color(p, 0)), '0 0 0 0')\n"
        "same(pos(p, 0), text(ndc(10), ndc(10), 0, 1))\n"
        "same(vp.vb_map(999), 0); same(vp.vb_map(), 0)"));
    // Record 0 has moved to (40, 50) in red and record 2 to (5, 5) in green, while record 1, which
    // got just a normal and a tangent, stays white on its spot. Drawing must therefore use the
    // buffer as the mapping left it, without sending the pool's own records over it.
    EXPECT_EQ(drawn("vp.render(p, 0, 3)"),
              (Lit{{{40, 50}, hosttest::RED}, {SPOTS[1], WHITE}, {{5, 5}, hosttest::GREEN}}));
}

// ---- GPU buffers and point sprites ----

TEST_F(LuaLibVertexPoolGLTest, PointsGoToAGpuBufferComeBackAndDrawAnotherPool)
{
    ASSERT_TRUE(lua_runs(state, "p = spots(vp.create(3))\n"
                                "q = vp.create(3)"));
    // The engine node is needed for its vertex buffer size: the GPU buffer below is made as large,
    // so that the full set of records fits.
    vyk::VertexPool* source = pool(global_int("p"));
    ASSERT_NE(source, nullptr);
    vyk::Renderer* renderer = window->get_renderer();
    auto* buffer = new vyk::GpuBuffer;
    ASSERT_TRUE(buffer->alloc(renderer, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                              vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY,
                              source->get_vertex_pool_data()->get_total_vertex_buffer_size(),
                              nullptr));
    // The buffer must be known to the window before scripts can find it by id; the test still
    // holds the pointer and takes it down itself at the end.
    ASSERT_TRUE(window->add_VYK_node(buffer));
    set_global("buffer", buffer->getid());

    // An unknown buffer, a pool given as the buffer and no arguments all answer 0. After the copy
    // out, point 1 is moved to the origin, so finding it back on pixel (30, 40) proves that the
    // copy in really wrote the pool. The last call names an unknown buffer and must leave q with
    // the source it has.
    EXPECT_TRUE(lua_runs(state,
                         "same(vp.vertices_to_gpu_buffer(p, 999), 0)\n"
                         "same(vp.vertices_to_gpu_buffer(p, p), 0)\n"
                         "same(vp.vertices_to_gpu_buffer(), 0)\n"
                         "same(vp.vertices_to_gpu_buffer(p, buffer), 1)\n"
                         "vp.vertex_set_position(p, 1, 0, 0, 0, 1)\n"
                         "same(vp.vertices_from_gpu_buffer(p, buffer), 1)\n"
                         "same(vp.vertices_from_gpu_buffer(999, buffer), 0)\n"
                         "same(pos(p, 1), text(ndc(30), ndc(40), 0, 1))\n"
                         "same(select('#', vp.set_vertex_source(q, buffer)), 0)\n"
                         "vp.set_vertex_source(q, 999)"));
    // No point of q was ever set, so the three white pixels can only come from the buffer that p
    // filled.
    EXPECT_EQ(drawn("vp.render(q, 0, 3)"),
              (Lit{{SPOTS[0], WHITE}, {SPOTS[1], WHITE}, {SPOTS[2], WHITE}}));

    // The window lets go of the buffer before it is freed, so it holds no pointer to a dead node;
    // freeing needs the renderer and so has to come before TearDown.
    window->remove_VYK_node(buffer);
    buffer->free(renderer);
    buffer->release(renderer, nullptr);
}

TEST_F(LuaLibVertexPoolGLTest, PointSpriteStateFollowsTheScript)
{
    ASSERT_TRUE(lua_runs(state, "p = vp.create(1)"));
    vyk::VertexPool* made = pool(global_int("p"));
    ASSERT_NE(made, nullptr);
    // The values are Lua source, so '7' is a text that counts as a number, and any number but 0
    // among them means on. The expected states alternate, so a row that ignored its argument would
    // fail.
    const struct {
        const char* state;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"'7'", true}, {"nil", false}};
    for (const auto& c : cases) {
        EXPECT_TRUE(lua_runs(state, std::string("same(select('#', vp.set_point_sprite_state(p, ") +
                                        c.state + ")), 0)"));
        // The state is read from the engine node and not through Lua, so the check does not lean
        // on another row of the library.
        EXPECT_EQ(made->get_point_sprite_state(), c.on) << c.state;
    }
    // true is no number: an argument error that leaves the state as it was.
    ASSERT_TRUE(lua_runs(state, "vp.set_point_sprite_state(p, 1)"));
    // The state is switched on just before, so a boolean taken for 0 or a reset on error would
    // show in the next check.
    EXPECT_FALSE(lua_runs(state, "vp.set_point_sprite_state(p, true)"));
    EXPECT_TRUE(made->get_point_sprite_state());
}

// ---- The n-body rows ----

struct Bodies {
    // Flat lists, so they compare directly with the braces in the cases: four floats a body for
    // positions and velocities, one for masses and dampings.
    std::vector<float> positions, velocities, masses, dampings;
};

// Every body's four arrays, as the pool holds them.
Bodies bodies_of(qoz::SceneNodeVertexPool* node)
{
    Bodies b;
    // A null node gives four empty lists, which fail the comparison with the expected values
    // instead of crashing the test.
    for (size_t i = 0; node && i < node->nbody_size(); ++i) {
        const vyk::vec4& p = node->nbody_positions[i];
        const vyk::vec4& v = node->nbody_velocities[i];
        b.positions.insert(b.positions.end(), {p.x, p.y, p.z, p.w});
        b.velocities.insert(b.velocities.end(), {v.x, v.y, v.z, v.w});
        b.masses.push_back(node->nbody_masses[i]);
        b.dampings.push_back(node->nbody_vel_damping[i]);
    }
    return b;
}

TEST_F(LuaLibVertexPoolGLTest, NBodyRowsFillEveryBodyFromAtMostCountValues)
{
    // The untouched state of three bodies: 3 * 4 = 12 floats for a list of vectors and 3 for a
    // list of single numbers.
    const std::vector<float> seven4(12, 7.0f), seven1(3, 7.0f);
    // changed names the one list a case may alter, and expected is its full content afterwards.
    // For the vectors, absent fields of a table read 0, w included, but bodies past the count get
    // w = 1: count 2 with {x = 1} and {y = 2} leaves (1, 0, 0, 0), (0, 2, 0, 0) and (0, 0, 0, 1).
    // For plain numbers nothing is passed over: count 2 with 0.5, 'x', 9 gives 0.5 and 0, the 9 is
    // not reached, and the third body is padded with 0.
    const struct {
        const char* what;
        const char* code;  // on b, three bodies with every number 7
        std::vector<float> Bodies::*changed;
        std::vector<float> expected;
    } cases[] = {
        {"a short count is padded with (0, 0, 0, 1)",
         "vp.nbody_set_positions(b, 1, {{x = 1, y = 2, z = 3, w = 4}, {x = 5}})",
         &Bodies::positions, {1, 2, 3, 4, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"values that are not tables are passed over; absent fields read 0",
         "vp.nbody_set_velocities(b, 2, {5, {x = 1}, 'a', {y = 2}})", &Bodies::velocities,
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1}},
        {"a count of the body count sets every mass; '2' is 2",
         "vp.nbody_set_masses(b, 3, {1, '2', 3})", &Bodies::masses, {1, 2, 3}},
        {"a short count of masses is padded with 0", "vp.nbody_set_masses(b, 1, {5, 6})",
         &Bodies::masses, {5, 0, 0}},
        {"every value counts for numbers, a text that is no number as 0",
         "vp.nbody_set_vel_damping(b, 2, {0.5, 'x', 9})", &Bodies::dampings, {0.5, 0, 0}},
        {"a count of 1,000 on three bodies takes three",
         "local t = {}\n"
         "for i = 1, 1000 do t[i] = {x = i} end\n"
         "vp.nbody_set_positions(b, 1000, t)",
         &Bodies::positions, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
        {"a count of 0 changes nothing", "vp.nbody_set_positions(b, 0, {{x = 1}})",
         &Bodies::positions, seven4},
        {"a negative count changes nothing", "vp.nbody_set_masses(b, -1, {1, 2, 3})",
         &Bodies::masses, seven1},
        {"an unknown pool changes nothing", "vp.nbody_set_masses(999, 3, {1, 2, 3})",
         &Bodies::masses, seven1},
        {"one position", "vp.nbody_set_position(b, 1, 1, 2, 3, 4)", &Bodies::positions,
         {7, 7, 7, 7, 1, 2, 3, 4, 7, 7, 7, 7}},
        {"one velocity", "vp.nbody_set_velocity(b, '2', 5, 6, 7, 8)", &Bodies::velocities,
         {7, 7, 7, 7, 7, 7, 7, 7, 5, 6, 7, 8}},
        {"one mass", "vp.nbody_set_mass(b, 0, 9)", &Bodies::masses, {9, 7, 7}},
        {"an index at the body count changes nothing",
         "vp.nbody_set_position(b, 3, 1, 1, 1, 1); vp.nbody_set_mass(b, 3, 1)\n"
         "vp.nbody_set_velocity(b, -1, 1, 1, 1, 1)",
         &Bodies::positions, seven4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pool for each case, with 7 everywhere. No row pads with 7, so a value that was
        // padded differs from one that was left alone.
        ASSERT_TRUE(lua_runs(state,
                             "b = vp.nbody_create(3)\n"
                             "for i = 0, 2 do\n"
                             "  vp.nbody_set_position(b, i, 7, 7, 7, 7)\n"
                             "  vp.nbody_set_velocity(b, i, 7, 7, 7, 7)\n"
                             "  vp.nbody_set_mass(b, i, 7)\n"
                             "end\n"
                             "vp.nbody_set_vel_damping(b, 3, {7, 7, 7})"));
        EXPECT_TRUE(lua_runs(state, c.code));
        // The braces follow the order of the members in Bodies: positions, velocities, masses,
        // dampings. The list the case names is then replaced, and the others must still be 7,
        // which catches a row that writes into the wrong array.
        Bodies expected = {seven4, seven4, seven1, seven1};
        expected.*c.changed = c.expected;
        // b is looked up again each time because the setup has just put a new pool in that global.
        const Bodies got = bodies_of(pool_node(global_int("b")));
        EXPECT_EQ(got.positions, expected.positions);
        EXPECT_EQ(got.velocities, expected.velocities);
        EXPECT_EQ(got.masses, expected.masses);
        EXPECT_EQ(got.dampings, expected.dampings);
    }
}

// Bodies 1 m apart with masses of 1 kg barely pull: one step moves each by its velocity times
// the step, drawn one astronomical unit per unit; the last body takes no part.
TEST_F(LuaLibVertexPoolGLTest, ASimulationStepDrawsTheMovedBodies)
{
    // With a step of 2, body 0 goes from (1, 0, 0) by twice (0.5, 0.25, 0) to (2, 0.5, 0), and
    // body 1 from (2, 0, 0) by twice (0, -1, 0) to (2, -2, 0). Point 2 is set to (9, 9, 9) by
    // hand, apart from its body's position, so finding it unchanged shows that the step skipped
    // it. The tolerance of 1e-4 on the summed differences leaves room for the faint pull and for
    // rounding.
    EXPECT_TRUE(lua_runs(state,
                         "b = vp.nbody_create(3)\n"
                         "vp.nbody_set_positions(b, 3, {{x = 1, w = 1}, {x = 2, w = 1}, {x = 3, w = 1}})\n"
                         "vp.nbody_set_velocities(b, 3, {{x = 0.5, y = 0.25}, {y = -1}, {}})\n"
                         "vp.nbody_set_masses(b, 3, {1, 1, 1})\n"
                         "vp.vertex_set_position(b, 2, 9, 9, 9, 1)\n"
                         "same(select('#', vp.nbody_run_gravitational_simulation_step(b, 2, "
                         "149597880320)), 0)\n"
                         "local function near(i, x, y, z)\n"
                         "  local px, py, pz = vp.vertex_get_position(b, i)\n"
                         "  assert(math.abs(px - x) + math.abs(py - y) + math.abs(pz - z) < 1e-4,\n"
                         "         text(i, px, py, pz))\n"
                         "end\n"
                         "near(0, 2, 0.5, 0); near(1, 2, -2, 0); near(2, 9, 9, 9)"));
}

// A plain pool has no n-body arrays: every n-body row leaves its points as they were.
TEST_F(LuaLibVertexPoolGLTest, NBodyRowsOnAPlainPoolChangeNothing)
{
    // The calls are well formed, with counts and indices within the pool's three points, so the
    // missing arrays are the one reason for them to do nothing.
    EXPECT_TRUE(lua_runs(state,
                         "p = fresh(3)\n"
                         "local before = pos(p, 0) .. pos(p, 1) .. col(p, 0)\n"
                         "vp.nbody_set_positions(p, 3, {{x = 1}, {x = 2}, {x = 3}})\n"
                         "vp.nbody_set_velocities(p, 3, {{x = 1}, {x = 2}, {x = 3}})\n"
                         "vp.nbody_set_masses(p, 3, {1, 2, 3})\n"
                         "vp.nbody_set_vel_damping(p, 3, {1, 2, 3})\n"
                         "vp.nbody_set_position(p, 0, 1, 1, 1, 1)\n"
                         "vp.nbody_set_velocity(p, 0, 1, 1, 1, 1)\n"
                         "vp.nbody_set_mass(p, 0, 1)\n"
                         "vp.nbody_run_gravitational_simulation_step(p, 1, 1)\n"
                         "same(pos(p, 0) .. pos(p, 1) .. col(p, 0), before)"));
    // The rows must not create the arrays on demand either: the pointer is still null after all of
    // them.
    EXPECT_EQ(pool_node(global_int("p"))->nbody_positions, nullptr);
}

// ---- Arguments that must change nothing ----

TEST_F(LuaLibVertexPoolGLTest, ANumberForATableRaisesTheArgumentErrorNamingArgument3)
{
    // One pool of each kind, since the argument check has to come out the same for both.
    ASSERT_TRUE(lua_runs(state, "p = fresh(3); b = vp.nbody_create(3)"));
    for (const char* row : {"update_vertices_position", "update_vertices_color",
                            "nbody_set_positions", "nbody_set_velocities", "nbody_set_masses",
                            "nbody_set_vel_damping"}) {
        SCOPED_TRACE(row);
        const std::string name = row;
        // The id 999 belongs to no pool and still raises, so the table is checked before the pool
        // is looked up. The count is a valid 3, which leaves argument 3 as the only thing wrong.
        // The fourth argument of find asks for a plain search, without patterns, and message is
        // handed to assert so that a failure shows the text received. Leaving the table out must
        // raise as well.
        EXPECT_TRUE(lua_runs(state,
                             "for _, id in ipairs({p, b, 999}) do\n"
                             "  local ok, message = pcall(vp." + name + ", id, 3, 5)\n"
                             "  assert(not ok)\n"
                             "  assert(message:find('bad argument #3', 1, true), message)\n"
                             "  assert(message:find('table expected, got number', 1, true), message)\n"
                             "  assert(not pcall(vp." + name + ", id, 3))\n"
                             "end\n"
                             "same(pos(p, 0) .. ' / ' .. col(p, 2), '9 9 9 1 / 0.5 0.5 0.5 0.5')"));
    }
}

TEST_F(LuaLibVertexPoolGLTest, NoArgumentsPushZerosAndChangeNothing)
{
    // The rows fall into three groups by what they push: getters four zeros, creators and other
    // rows with a result a single 0, and the rest nothing. An error from any of them would fail
    // the chunk. The pool p exists throughout, so a row that took a missing id for some live pool
    // would show up in the last line.
    EXPECT_TRUE(lua_runs(state,
                         "p = fresh(1)\n"
                         "for _, getter in ipairs({'vertex_get_color', 'vertex_get_position',\n"
                         "    'vb_get_vertex_color', 'vb_get_vertex_normal', 'vb_get_vertex_position',\n"
                         "    'vb_get_vertex_tangent', 'vb_get_vertex_position_ptr',\n"
                         "    'vb_get_vertex_color_ptr'}) do\n"
                         "  same(text(vp[getter]()), '0 0 0 0')\n"
                         "end\n"
                         "for _, answer in ipairs({'create', 'nbody_create', 'vb_map',\n"
                         "    'vertices_from_gpu_buffer', 'vertices_to_gpu_buffer'}) do\n"
                         "  same(text(vp[answer]()), '0')\n"
                         "end\n"
                         "for _, setter in ipairs({'render', 'set_vertex_source', 'vertex_set_color',\n"
                         "    'vertex_set_position', 'vb_set_vertex_color', 'vb_set_vertex_normal',\n"
                         "    'vb_set_vertex_position', 'vb_set_vertex_tangent', 'vb_unmap',\n"
                         "    'set_point_sprite_state', 'nbody_run_gravitational_simulation_step',\n"
                         "    'nbody_set_position', 'nbody_set_velocity', 'nbody_set_mass',\n"
                         "    'vertex_set_position_fast', 'vertex_setpos', 'vertex_setpos_ptr',\n"
                         "    'vertex_set_position_ptr', 'vertex_setcol', 'vertex_setcol_ptr',\n"
                         "    'vertex_set_color_ptr', 'vb_set_vertex_position_ptr',\n"
                         "    'vb_set_vertex_color_ptr', '_stop_dump_'}) do\n"
                         "  same(select('#', vp[setter]()), 0)\n"
                         "end\n"
                         "same(pos(p, 0) .. ' / ' .. col(p, 0), '9 9 9 1 / 0.5 0.5 0.5 0.5')"));
}

}  // namespace

}  // namespace lua_lib_vertex_pool_gl_test
