// The script API's vertex-pool functions: point clouds made with or without the arrays of an
// n-body simulation, their vertices set and read by index, drawn over a range, written and read
// straight through the mapped GPU vertex buffer, copied to and from GPU buffers, and moved by
// one gravitational step at a time.
//
// Each answers 1 when it did its work and 0 when it did nothing: no core, no window, no pool,
// a required pointer null, an index past the pool (or past the n-body arrays), or an engine
// operation that failed. Out-pointers are written only on 1. The functions without a window id
// work in the current window; the `_ptr` forms take a pointer from `qoz_node_getptr` and answer
// 0 unless it names a live engine vertex pool. A function that must reach the GPU answers 0
// while its window has no renderer.
#pragma once

#include "host/base/export.h"

namespace vyk {
struct vec4;
}

extern "C" {

// ---- Creation ----
// A pool of that many points in the current window, or in the scene only without one; with
// `nbody` also the simulation's arrays for as many bodies. A pool whose points or arrays could
// not be allocated (0 points among others) is taken out again: 0 and no id.
QOZ_API int QOZ_C_VertexPool_Init(unsigned long num_vertices, bool nbody, int* pool_id);

// ---- The n-body simulation, on a pool made with its arrays ----
// The array forms copy n elements, n being the pool's point count.
QOZ_API int qoz_vertexpool_nbody_set_positions(int window_id, int pool_id, vyk::vec4* positions);
QOZ_API int qoz_vertexpool_nbody_set_position(int window_id, int pool_id, unsigned long index,
                                              const vyk::vec4& position);
QOZ_API int qoz_vertexpool_nbody_set_velocities(int window_id, int pool_id,
                                                vyk::vec4* velocities);
QOZ_API int qoz_vertexpool_nbody_set_velocity(int window_id, int pool_id, unsigned long index,
                                              const vyk::vec4& velocity);
QOZ_API int qoz_vertexpool_nbody_set_masses(int window_id, int pool_id, float* masses);
QOZ_API int qoz_vertexpool_nbody_set_mass(int window_id, int pool_id, unsigned long index,
                                          float mass);
// Kept for scripts that set it: the step does not read the damping.
QOZ_API int qoz_vertexpool_nbody_set_vel_damping(int window_id, int pool_id, float* damping);
// One step of dt seconds over the bodies 0 to n - 2 (the last point neither moves nor pulls);
// the points are drawn at the positions scaled by display_scale per astronomical unit.
QOZ_API int qoz_vertexpool_nbody_run_gravitational_simulation_step(int window_id, int pool_id,
                                                                   float dt,
                                                                   float display_scale);

// ---- Points, in the pool's own vertices ----
QOZ_API int QOZ_C_VertexPool_SetVertexPosition(int pool_id, unsigned long index, float x,
                                               float y, float z, float w);
// Writes only into a pool of interleaved records.
QOZ_API int qoz_vertexpool_set_vertex_position_fast(int pool_id, unsigned long index, float x,
                                                    float y, float z, float w);
QOZ_API int QOZ_C_VertexPool_SetVertexPosition_ptr(void* pool, unsigned long index, float x,
                                                   float y, float z, float w);
// xyzw: four floats; null answers 0. The pool keeps no w: it reads 1.
QOZ_API int qoz_vertex_pool_get_vertex_position(int pool_id, unsigned long index, float* xyzw);
QOZ_API int QOZ_C_VertexPool_SetVertexColor(int pool_id, unsigned long index, float r, float g,
                                            float b, float a);
QOZ_API int QOZ_C_VertexPool_SetVertexColor_ptr(void* pool, unsigned long index, float r,
                                                float g, float b, float a);
// rgba: four floats; null answers 0.
QOZ_API int qoz_vertex_pool_get_vertex_color(int pool_id, unsigned long index, float* rgba);
// Keeps the range for later draws too. The draw itself stays within the points the pool's
// vertex source holds, whatever range a script gives.
QOZ_API int QOZ_C_VertexPool_Render(int window_id, int pool_id, int first_vertex,
                                    int num_vertices);

// ---- The mapped GPU vertex buffer: 64-byte records, position, a field left alone, normal,
// colour. The accessors answer 0 without a mapping, and for a record past the pool or past what
// was mapped; a getter skips a null out-pointer ----
QOZ_API int qoz_vertex_pool_map_vb(int window_id, int pool_id);
QOZ_API int qoz_vertex_pool_unmap_vb(int window_id, int pool_id);
QOZ_API int qoz_vertex_pool_vb_set_position(int window_id, int pool_id, unsigned long index,
                                            float x, float y, float z, float w);
QOZ_API int qoz_vertex_pool_vb_set_position_ptr(void* pool, unsigned long index, float x,
                                                float y, float z, float w);
QOZ_API int qoz_vertex_pool_vb_get_position(int window_id, int pool_id, unsigned long index,
                                            float* x, float* y, float* z, float* w);
QOZ_API int qoz_vertex_pool_vb_get_position_ptr(void* pool, unsigned long index, float* x,
                                                float* y, float* z, float* w);
QOZ_API int qoz_vertex_pool_vb_set_color(int window_id, int pool_id, unsigned long index,
                                         float r, float g, float b, float a);
QOZ_API int qoz_vertex_pool_vb_set_color_ptr(void* pool, unsigned long index, float r, float g,
                                             float b, float a);
QOZ_API int qoz_vertex_pool_vb_get_color(int window_id, int pool_id, unsigned long index,
                                         float* r, float* g, float* b, float* a);
QOZ_API int qoz_vertex_pool_vb_get_color_ptr(void* pool, unsigned long index, float* r,
                                             float* g, float* b, float* a);
QOZ_API int qoz_vertex_pool_vb_set_normal(int window_id, int pool_id, unsigned long index,
                                          float x, float y, float z, float w);
QOZ_API int qoz_vertex_pool_vb_get_normal(int window_id, int pool_id, unsigned long index,
                                          float* x, float* y, float* z, float* w);
// The records hold no tangent: both answer 0 and touch nothing.
QOZ_API int qoz_vertex_pool_vb_set_tangent(int window_id, int pool_id, unsigned long index,
                                           float x, float y, float z, float w);
QOZ_API int qoz_vertex_pool_vb_get_tangent(int window_id, int pool_id, unsigned long index,
                                           float* x, float* y, float* z, float* w);

// ---- GPU buffers of the same window, point sprites and the raw arrays ----
QOZ_API int qoz_vertex_pool_vertices_to_gpu_buffer(int window_id, int pool_id, int buffer_id);
QOZ_API int qoz_vertex_pool_vertices_from_gpu_buffer(int window_id, int pool_id, int buffer_id);
QOZ_API int qoz_vertex_pool_set_vertex_source(int window_id, int pool_id, int buffer_id);
QOZ_API int qoz_vertex_pool_set_point_sprite_state(int window_id, int pool_id, int state);
// Addresses, null without the window or the pool: the separate position and colour arrays
// (null for a pool of interleaved records), the interleaved records (null for separate arrays)
// and the current mapping.
QOZ_API void* qoz_vertex_pool_get_position_buffer(int window_id, int pool_id);
QOZ_API void* qoz_vertex_pool_get_color_buffer(int window_id, int pool_id);
QOZ_API void* qoz_vertex_pool_get_vertex_buffer(int window_id, int pool_id);
QOZ_API void* qoz_vertex_pool_get_mapped_vertex_buffer(int window_id, int pool_id);

}  // extern "C"
