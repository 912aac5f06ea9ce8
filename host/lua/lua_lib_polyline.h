// The script library "polyline": polylines and wide lines, their vertices one at a time, and
// many at once from Lua tables through scratch buffers that the whole process shares.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozPolyline {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

    // Frees the scratch buffers of the table writers: no buffers, capacity 0, owner -1, so the
    // next writer starts afresh. The Lua host calls it when it stops.
    static void free_scratch_buffers();

private:
    // (polyline_id, start_index, count, table of {x, y, z, w}): the table's entries go into the
    // scratch records from the first on, then records start_index .. start_index + count - 1
    // of the polyline take the first count records. The buffers serve one polyline at a time:
    // another is refused until it asks for more records than they hold.
    static int set_vertices_position(lua_State* state);
    // The same for colours, also read from the fields x, y, z, w.
    static int set_vertices_color(lua_State* state);
};

}  // namespace qoz
