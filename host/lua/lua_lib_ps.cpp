#include "host/lua/lua_lib_ps.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_ps.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::Integer;
using binding::IntegerOut;

namespace {

using Id = Integer;
using Vector3 = Floats<3>;

// The rows that take a node id: window 0, the id, then what the export's types say.
template <auto F, class... Rest>
constexpr auto by_id = lua_fn<F, CurrentWindow, Id, Rest...>;

// An emitter's or action's id, or 0 when the system does not exist: an integer either way.
template <auto F>
constexpr auto create_part = by_id<F, IntegerOut<int>>;

template <auto F>
constexpr auto spawn_box = by_id<F, Vector3, Vector3>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozParticleSystem
#define LUA_TABLE_FILE "host/script_docs/ps.def"
#define LUA_TABLE_ROWS lua_lib_ps
#include "host/lua/lua_table_rows.inc"
