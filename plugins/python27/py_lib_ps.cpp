#include "plugins/python27/py_lib_ps.h"

#include "host/capi/capi_ps.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::In;
using binding::Out;

namespace {

using Vector3 = Floats<3>;

// The rows that take a node id: window 0, the id, then what the export's types say.
template <auto F, class... Rest>
constexpr PyCFunction by_id = py_fn<F, CurrentWindow, Id, Rest...>;

}  // namespace

PyMethodDef PyLibQozParticleSystem::ROWS[] = {
    {"create", py_fn_creator<qoz_ps_create, CurrentWindow, Out<int>, In<unsigned int>>,
     METH_VARARGS, ""},
    {"create_emitter_point", by_id<qoz_ps_create_emitter_point>, METH_VARARGS, ""},
    {"create_action_gravity", by_id<qoz_ps_create_action_gravity>, METH_VARARGS, ""},
    {"process_particles", by_id<qoz_ps_process_particles>, METH_VARARGS, ""},
    {"process_particle_emitters", by_id<qoz_ps_process_particle_emitters>, METH_VARARGS, ""},
    {"process_particle_actions", by_id<qoz_ps_process_particle_actions>, METH_VARARGS, ""},
    {"update_particles_lifetime", by_id<qoz_ps_update_particles_lifetime>, METH_VARARGS, ""},
    {"get_num_alive_particles", by_id<qoz_ps_get_num_alive_particles>, METH_VARARGS, ""},
    {"emitter_set_particle_rate_and_speed", by_id<qoz_ps_emitter_set_particle_rate_and_speed>,
     METH_VARARGS, ""},
    {"emitter_set_spawn_directions",
     by_id<qoz_ps_emitter_set_spawn_directions, Vector3, Vector3>, METH_VARARGS, ""},
    {"action_set_gravity", by_id<qoz_ps_action_set_gravity, Vector3>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
