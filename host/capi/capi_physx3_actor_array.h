// The script API's physics actor arrays: lists of physics actors, each with a render flag,
// drawn in one call with one engine object (a draw per flagged actor, in the actor's pose) or
// with one instanced mesh (a pose per flagged actor written into an instance, one draw).
// The arrays are the host's own, kept by the 3D core across scenes; only the drawing functions
// need the physics plug-in. Every call holds the list's lock throughout, so the render threads
// of several windows may use the arrays at once. Nothing is logged.
#pragma once

#include <cstddef>

#include "host/base/export.h"

namespace qoz {
struct sPhysX_GRB_Actor_Array;
}

extern "C" {

// The new array's id; its entries start with actor 0, not drawn. 0, with no array made, for a
// count above qoz::Physx3ActorArrayList::MAX_ACTORS or when the entries cannot be allocated.
QOZ_API int qoz_physx3_grb_alloc_actors(size_t count);
// The array's record, null for an unknown id. It stays valid until the array is freed.
QOZ_API qoz::sPhysX_GRB_Actor_Array* qoz_physx3_grb_get_actors_array(int array_id);
// 1 when the array was found and freed.
QOZ_API int qoz_physx3_grb_free_actors(int array_id);
// 1 when the array has an entry at that index, which takes the value; else 0, nothing changed.
QOZ_API int qoz_physx3_grb_set_actor_id(int array_id, size_t index, int actor_id);
// Any state but 0 draws the entry.
QOZ_API int qoz_physx3_grb_set_actor_render_state(int array_id, size_t index, int state);
// Draws the object of the current window once per flagged entry, the plug-in giving it the
// entry's actor pose before each draw, between one prepare and one finish of its geometry.
// 1 also when no entry is flagged; 0 without the array, the plug-in, the window's renderer or
// the object.
QOZ_API int qoz_physx3_grb_render_all_actors(int array_id, int object_id);
// Flagged entry i has the plug-in write its actor's pose into instance i of the mesh, then the
// mesh draws its first n instances, n being the number of flagged entries (left as it was when
// n is above the mesh's instance count). An entry at or past the instance count is counted
// but not handed to the plug-in, which has no such instance to write. 1 also when nothing is
// flagged (nothing drawn); 0 without the array, the plug-in or the renderer, or when the
// object is not a mesh of the current window.
QOZ_API int qoz_physx3_grb_render_all_actors_instancing(int array_id, int mesh_id);
}
