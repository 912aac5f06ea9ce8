// The vertex-pool functions as the script libraries call them: they answer how many records a
// pool holds, n, which the exported forms leave the caller to know, so that a caller writing
// into the records, or handing over an array the pool copies from, stays within n.
#pragma once

#include <cstddef>

namespace qoz {
namespace capi {

// What qoz_vertex_pool_get_vertex_buffer gives, the pool's records of 16 floats (position in
// floats 0 to 3, colour in 12 to 15), with their count n through `count`. Null, and n 0, when
// the window or the pool does not exist or the pool keeps separate arrays; `count` may be null.
// The caller writes them: the pool sends its records to the GPU again at its next draw.
float* vertex_pool_write_vertex_buffer(int window_id, int pool_id, size_t* count);

// How many records the pool holds for the writers: n as above, without touching them.
size_t vertex_pool_record_count(int window_id, int pool_id);

// Writes `count` vectors of four floats, one into each record from the first, at float
// `first_float` of the record (0 the position, 12 the colour), and no more than the pool holds
// when it is called; answers how many it wrote, 0 when the pool does not exist then. The pool is
// looked up here, not kept from before: a caller reads every script value into `vectors` first,
// since reading one may run script code that kills the pool or makes another in its place.
size_t vertex_pool_write_vectors(int window_id, int pool_id, size_t first_float,
                                 const float* vectors, size_t count);

// How many records the n-body array setters (qoz_vertexpool_nbody_set_positions and its kin)
// copy from the caller's array: 0 when the id names no pool with the n-body arrays.
size_t vertex_pool_nbody_get_count(int window_id, int pool_id);

}  // namespace capi
}  // namespace qoz
