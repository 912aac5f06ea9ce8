#include "host/lua/lua_lib_vertex_pool.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/base/vec4.h"
#include "host/capi/capi_vertex_pool.h"
#include "host/capi/capi_vertex_pool_sized.h"
#include "host/lua/lua_args.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/vertex_pool_kinds.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FloatsOut;
using binding::In;
using binding::Integer;

namespace {

constexpr int TABLE_ARGUMENT = 3;

// Four numbers in a row handed over as one vector, for the exports that take a vec4.
struct Vector4 : binding::Floats<4> {
    static vyk::vec4 pass(Value& values)
    {
        return vyk::vec4(values[0], values[1], values[2], values[3]);
    }
};

// ---- Table writers ----

// Where a writer puts a table's vector in each 16-float record.
constexpr size_t POSITION_FLOAT = 0;
constexpr size_t COLOR_FLOAT = 12;
constexpr int VECTOR_FLOATS = 4;

// The table is read whole before a record is written: a value's __index may run script code
// that kills the pool, so the pool is looked up again for the write. The pool's records go to
// the GPU at its next draw.
int write_records(lua_State* state, size_t first_float)
{
    lua_arg_check_table(state, TABLE_ARGUMENT);
    const int pool_id = lua_arg_int(state, 1);
    const uint64_t count = lua_arg_size(state, 2);
    const size_t records = capi::vertex_pool_record_count(0, pool_id);
    if (records == 0)
        return 0;
    // No more room than the pool and the table's tables, whatever the script's count.
    const uint64_t room = std::min({count, static_cast<uint64_t>(records),
                                    lua_arg_table_count_tables(state, TABLE_ARGUMENT)});
    float* vectors = lua_arg_table_block(state, room, VECTOR_FLOATS);
    const uint64_t read = lua_arg_table_fill(
        state, TABLE_ARGUMENT, room, {vectors, room, VECTOR_FLOATS, VECTOR_FLOATS});
    capi::vertex_pool_write_vectors(0, pool_id, first_float, vectors, static_cast<size_t>(read));
    return 0;
}

// ---- n-body table readers ----

// The pool copies all of its bodies' records from the array, so the array has that many
// whatever the script's count: the table fills at most count of them, the rest keep the
// preset, (0, 0, 0, 1) or 0.
template <class T>
int nbody_table(lua_State* state, int (*set)(int, int, T*))
{
    constexpr int components = sizeof(T) / sizeof(float);
    static_assert(components == 1 || components == 4, "vectors or single numbers");
    lua_arg_check_table(state, TABLE_ARGUMENT);
    const int pool_id = lua_arg_int(state, 1);
    const int count = lua_arg_int(state, 2);
    const size_t bodies = count > 0 ? capi::vertex_pool_nbody_get_count(0, pool_id) : 0;
    if (bodies == 0)
        return 0;
    float* array = lua_arg_table_block(state, bodies, components);
    lua_arg_table_fill(state, TABLE_ARGUMENT, static_cast<uint64_t>(count),
                       {array, bodies, components, static_cast<size_t>(components)});
    set(0, pool_id, reinterpret_cast<T*>(array));
    return 0;
}

// ---- Rows that two names share ----

constexpr auto create_pool = lua_fn_creator<QOZ_C_VertexPool_Init, In<unsigned long>, Fixed<0>>;
constexpr auto nbody_create = lua_fn_creator<QOZ_C_VertexPool_Init, In<unsigned long>, Fixed<1>>;
constexpr auto vertex_set_position = lua_fn<QOZ_C_VertexPool_SetVertexPosition>;
constexpr auto vertex_set_position_ptr = lua_fn<QOZ_C_VertexPool_SetVertexPosition_ptr>;
constexpr auto vertex_set_color = lua_fn<QOZ_C_VertexPool_SetVertexColor>;
constexpr auto vertex_set_color_ptr = lua_fn<QOZ_C_VertexPool_SetVertexColor_ptr>;
// The two getters of the pool's own points fill one array of four.
constexpr auto vertex_get_position =
    lua_fn<qoz_vertex_pool_get_vertex_position, In<int>, In<unsigned long>, FloatsOut<4>>;
constexpr auto vertex_get_color =
    lua_fn<qoz_vertex_pool_get_vertex_color, In<int>, In<unsigned long>, FloatsOut<4>>;

}  // namespace

int LuaLibQozVertexPool::update_vertices_position(lua_State* state)
{
    return write_records(state, POSITION_FLOAT);
}

int LuaLibQozVertexPool::update_vertices_color(lua_State* state)
{
    return write_records(state, COLOR_FLOAT);
}

int LuaLibQozVertexPool::nbody_set_positions(lua_State* state)
{
    return nbody_table(state, qoz_vertexpool_nbody_set_positions);
}

int LuaLibQozVertexPool::nbody_set_velocities(lua_State* state)
{
    return nbody_table(state, qoz_vertexpool_nbody_set_velocities);
}

int LuaLibQozVertexPool::nbody_set_masses(lua_State* state)
{
    return nbody_table(state, qoz_vertexpool_nbody_set_masses);
}

int LuaLibQozVertexPool::nbody_set_vel_damping(lua_State* state)
{
    return nbody_table(state, qoz_vertexpool_nbody_set_vel_damping);
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozVertexPool
#define LUA_TABLE_FILE "host/script_docs/vertex_pool.def"
#define LUA_TABLE_ROWS lua_lib_vertex_pool
#include "host/lua/lua_table_rows.inc"
