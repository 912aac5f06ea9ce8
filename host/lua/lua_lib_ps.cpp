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

const luaL_Reg LuaLibQozParticleSystem::ROWS[] = {
    {"action_set_gravity", by_id<qoz_ps_action_set_gravity, Vector3>},
    {"create", lua_fn<qoz_ps_create, CurrentWindow, IntegerOut<int>>},
    {"create_action_gravity", create_part<qoz_ps_create_action_gravity>},
    {"create_emitter_point", create_part<qoz_ps_create_emitter_point>},
    {"emitter_set_particle_rate_and_speed", by_id<qoz_ps_emitter_set_particle_rate_and_speed>},
    {"emitter_set_spawn_directions", spawn_box<qoz_ps_emitter_set_spawn_directions>},
    {"get_num_alive_particles",
     by_id<qoz_ps_get_num_alive_particles, IntegerOut<unsigned long>>},
    {"process_particles", by_id<qoz_ps_process_particles>},
    {"process_particle_actions", by_id<qoz_ps_process_particle_actions>},
    {"process_particle_emitters", by_id<qoz_ps_process_particle_emitters>},
    {"update_particles_lifetime", by_id<qoz_ps_update_particles_lifetime>},
    {"_stop_dump_", _stop_dump_},
    {"action_add_size", by_id<qoz_ps_action_add_size>},
    {"create_action_size", create_part<qoz_ps_create_action_size>},
    {"emitter_set_spawn_positions", spawn_box<qoz_ps_emitter_set_spawn_positions>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_ps = {LuaLibQozParticleSystem::ROWS,
                               std::size(LuaLibQozParticleSystem::ROWS) - 1};

}  // namespace qoz
