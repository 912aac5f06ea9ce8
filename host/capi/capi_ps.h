// The script API's particle-system functions: systems with their point emitters and their
// gravity and size actions, the parameters of each, the particle update whole or stage by
// stage, drawing and the count of live particles.
//
// Each answers 1 when it did its work and 0 when it did nothing: no core, no window, no node
// of the kind, a required pointer null, or an engine operation that failed. The functions
// marked "current window" take a window id they do not read: they work in the current window.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation ----
// A system for at most max_particles particles, each born with that lifetime, in the window
// given when it exists, else in the scene only. A system whose particle pool could not be made
// (0 particles among others) is taken out again: 0 and no id.
QOZ_API int qoz_ps_create(int window_id, int* system_id, unsigned long max_particles,
                          float lifetime);
// Current window. A point emitter or an action of the system, filed so that its id finds it at
// once in every id lookup.
QOZ_API int qoz_ps_create_emitter_point(int window_id, int system_id, int* emitter_id);
QOZ_API int qoz_ps_create_action_gravity(int window_id, int system_id, int* action_id);
QOZ_API int qoz_ps_create_action_size(int window_id, int system_id, int* action_id);

// ---- Update and drawing, current window ----
// The whole update: spawning, actions, ageing. The stages alone let a script work between them.
QOZ_API int qoz_ps_process_particles(int window_id, int system_id, float dt);
QOZ_API int qoz_ps_process_particle_emitters(int window_id, int system_id, float dt);
QOZ_API int qoz_ps_process_particle_actions(int window_id, int system_id, float dt);
QOZ_API int qoz_ps_update_particles_lifetime(int window_id, int system_id, float dt);
// Draws the live particles as points with the program bound.
QOZ_API int qoz_ps_render_particles(int window_id, int system_id);
QOZ_API int qoz_ps_get_num_alive_particles(int window_id, int system_id, unsigned long* count);

// ---- Emitters and actions, in the window given ----
// A node that is no emitter (or no action) answers 0 and stays as it was. The vectors are
// three floats each.
QOZ_API int qoz_ps_emitter_set_particle_rate_and_speed(int window_id, int emitter_id,
                                                       float rate, float speed);
QOZ_API int qoz_ps_emitter_set_spawn_directions(int window_id, int emitter_id,
                                                float* minimum, float* maximum);
QOZ_API int qoz_ps_emitter_set_spawn_positions(int window_id, int emitter_id, float* minimum,
                                               float* maximum);
QOZ_API int qoz_ps_action_set_gravity(int window_id, int action_id, float* gravity);
QOZ_API int qoz_ps_action_add_size(int window_id, int action_id, float size);

}  // extern "C"
