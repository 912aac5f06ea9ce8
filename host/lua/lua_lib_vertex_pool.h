// The script library "vertex_pool": point clouds in the current window, their points set and
// read one by one, many at once from tables, or through the mapped GPU vertex buffer, copied to
// and from GPU buffers, and the n-body gravity simulation of the pools made with its arrays.
#pragma once

struct lua_State;
struct luaL_Reg;

namespace qoz {

class LuaLibQozVertexPool {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];

private:
    // Table writers (vp_id, count, table of {x, y, z, w}): the pool's own records, position or
    // colour, from the values that are tables, never past the pool's last record.
    static int update_vertices_position(lua_State* state);
    static int update_vertices_color(lua_State* state);
    // n-body table readers (vp_id, count, table): at most count values fill an array of the
    // pool's body count, the rest padded with (0, 0, 0, 1) or 0, which the pool then copies.
    // A count not above 0 does nothing.
    static int nbody_set_positions(lua_State* state);
    static int nbody_set_velocities(lua_State* state);
    static int nbody_set_masses(lua_State* state);
    static int nbody_set_vel_damping(lua_State* state);
};

}  // namespace qoz
