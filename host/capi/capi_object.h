// The script API's object and node functions.
#pragma once

#include "host/core/export.h"

extern "C" {

// Copies at most 127 characters of the name, always terminated, into a buffer of 128: the
// engine node of that id in the scene's engine-node map, else the scene node of that id in
// the scene's store, whatever its window. 0, the buffer untouched, without a core, for a null
// buffer or when neither has the id.
QOZ_API int qoz_node_get_name_core3d(int node_id, char* name);

}  // extern "C"
