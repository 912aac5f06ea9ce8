// The script API's node and object functions: finding nodes by name or id, their names and
// pointers, the parent-child tree, render switches and killing; and for every engine object
// (meshes, cameras, lights ... included) the transform, state switches, drawing, tripod and
// grid, vertex edits, materials and bounding volume.
//
// Unless a function takes a window id first, it works in the current window (id 0). Every
// function answers 0, without effect and unlogged, when the core, the window or the node is
// missing, an id names no object where an object is needed, or a required pointer is null.
// Optional out-pointers that are null are skipped. The `_ptr` forms take engine addresses
// instead of ids and answer 0 for any address that is not a live engine object (or, for
// renderers, not the renderer of a live window). Names are copied into buffers of 128: at most
// 127 characters, always terminated. Angles are in degrees, quaternions (x, y, z, w).
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Nodes ----

QOZ_API int qoz_node_getid(int* id, const char* name);
// An engine node's address, else the scene node's of that id (which no `_ptr` form accepts).
QOZ_API int qoz_node_getptr(int node_id, void** ptr);
// The engine node's name in the current window, else the scene node's there, else the scene
// node's of that id anywhere in the scene.
QOZ_API int qoz_node_get_name(int node_id, char* name);
// The scene node of that id anywhere in the scene (and its engine node) takes the name, else
// the engine node of that id in the current window.
QOZ_API int qoz_node_set_name(int node_id, const char* name);
// Copies at most 127 characters of the name, always terminated, into a buffer of 128: the
// engine node of that id in the scene's engine-node map, else the scene node of that id in
// the scene's store, whatever its window. 0, the buffer untouched, without a core, for a null
// buffer or when neither has the id.
QOZ_API int qoz_node_get_name_core3d(int node_id, char* name);
// Names the scene node and the engine node of that id, whatever their window; 1 when either
// took the name.
QOZ_API int qoz_node_set_name_core3d(int node_id, const char* name);
// Removes the node from the window and the scene and destroys it. The node leaves its parent's
// list first; children that outlive it (held elsewhere) are left without a parent.
QOZ_API int qoz_node_kill(int window_id, int node_id);
QOZ_API int qoz_node_get_num_children(int node_id, unsigned long* count);
// Writes the child's id (-1 when node or child is missing, then 0) and makes the child
// reachable by id from then on.
QOZ_API int qoz_node_get_child_by_index(int node_id, unsigned long index, int* child_id);
// The parent takes a reference on the child. 0 when the child is the parent itself or one of
// its ancestors: the tree would turn into a loop.
QOZ_API int qoz_node_add_child(int parent_id, int child_id);
QOZ_API int qoz_node_remove_child(int parent_id, int child_id);
// recursive > 0 gives the whole subtree the same state.
QOZ_API int qoz_node_set_render_state(int node_id, int state, int recursive);
QOZ_API int qoz_node_get_render_state(int node_id, int* state);
QOZ_API int qoz_node_set_children_render_state(int node_id, int state, int recursive);
QOZ_API int qoz_node_get_children_render_state(int node_id, int* state);

// ---- Objects: creation and transform ----

// An empty object: a transform, materials, tripod and grid, no geometry. Filed in the current
// window when there is one.
QOZ_API int qoz_object_create(int* id);
// The destination's local transform matrix becomes a copy of the source's.
QOZ_API int qoz_object_copy_transform(int object_id, int source_id);
QOZ_API int QOZ_C_Object_Set_Position(int object_id, float x, float y, float z);
QOZ_API int QOZ_C_Object_Set_Position_ptr(void* object, float x, float y, float z);
QOZ_API int qoz_object_get_position(int object_id, float* x, float* y, float* z);
QOZ_API int qoz_object_get_position_ptr(void* object, float* x, float* y, float* z);
QOZ_API int qoz_object_get_absolute_position(int object_id, float* x, float* y, float* z);
QOZ_API int qoz_object_get_absolute_position_ptr(void* object, float* x, float* y, float* z);
QOZ_API int qoz_object_set_absolute_transform_update_mode(int object_id, int mode);
QOZ_API int qoz_object_set_orientation(int object_id, float x, float y, float z, float w);
QOZ_API int qoz_object_get_orientation(int object_id, float* x, float* y, float* z, float* w);
// q: 4 floats, required.
QOZ_API int qoz_object_get_absolute_orientation(int object_id, float* q);
QOZ_API int qoz_object_get_orientation_euler_angles(int object_id, float* pitch, float* yaw,
                                                    float* roll);
QOZ_API int qoz_object_get_absolute_orientation_euler_angles(int object_id, float* pitch,
                                                             float* yaw, float* roll);
// Three floats per axis.
QOZ_API int qoz_object_get_orientation_vectors(int object_id, float* x_axis, float* y_axis,
                                               float* z_axis);
QOZ_API int qoz_object_get_absolute_orientation_vectors(int object_id, float* x_axis,
                                                        float* y_axis, float* z_axis);
// The orientation that turns the first direction into the second.
QOZ_API int qoz_object_set_orientation_v2(int object_id, float vx0, float vy0, float vz0,
                                          float vx1, float vy1, float vz1);
QOZ_API int QOZ_C_Object_Set_Orientation_Euler(int object_id, float pitch, float yaw, float roll);
QOZ_API int QOZ_C_Object_Set_Orientation_Euler_ptr(void* object, float pitch, float yaw,
                                                   float roll);
QOZ_API int qoz_object_set_transform_order(int object_id, int order);
QOZ_API int QOZ_C_Object_Set_Scale(int object_id, float x, float y, float z);
QOZ_API int QOZ_C_Object_Set_Scale_ptr(void* object, float x, float y, float z);
// Scales the local transform matrix in place, translation included; the position,
// orientation and scale values stay as they were.
QOZ_API int qoz_object_transform_update_scale(int object_id, float x, float y, float z);

// ---- Objects: state switches (the object's subtree follows) ----

QOZ_API int qoz_object_set_use_fixed_mvp_matrices_state(int object_id, bool state);
QOZ_API int qoz_object_set_use_fixed_mvp_matrices_state_ptr(void* object, bool state);
QOZ_API int qoz_object_use_gl2_vertex_array(int object_id, bool state);
QOZ_API int qoz_object_use_gl2_vertex_array_ptr(void* object, bool state);
QOZ_API int qoz_object_use_old_opengl(int object_id, bool state);
QOZ_API int qoz_object_use_generic_vertex_attribs(int object_id, bool state);
QOZ_API int qoz_object_set_tessellation_state(int object_id, bool state);
QOZ_API int qoz_object_set_tessellation_state_ptr(void* object, bool state);
// Only names containing "camera" switch something (sending the camera matrices); 1 anyway.
QOZ_API int qoz_object_set_automatic_uniform_state(int object_id, int state, const char* names);

// ---- Objects: drawing, tripod and grid (renderer of the window; `_ptr`: both required) ----

QOZ_API int qoz_object_render(int window_id, int object_id);
QOZ_API int qoz_object_render_ptr(void* renderer, void* object);
QOZ_API int qoz_object_render_geometry(int window_id, int object_id);
QOZ_API int qoz_object_render_geometry_ptr(void* renderer, void* object);
QOZ_API int qoz_object_render_geometry_prepare(int window_id, int object_id);
QOZ_API int qoz_object_render_geometry_prepare_ptr(void* renderer, void* object);
QOZ_API int qoz_object_render_geometry_draw(int window_id, int object_id);
QOZ_API int qoz_object_render_geometry_finish(int window_id, int object_id);
// Sends the object's automatic uniforms to the renderer's active GPU program.
QOZ_API int qoz_object_update_automatic_uniforms(int window_id, int object_id);
QOZ_API int qoz_object_set_display_tripod_state(int object_id, bool state);
QOZ_API int qoz_object_set_display_tripod_state_ptr(void* object, bool state);
QOZ_API int qoz_object_set_tripod_size(int object_id, float x, float y, float z);
QOZ_API int qoz_object_set_tripod_size_ptr(void* object, float x, float y, float z);
QOZ_API int qoz_object_display_tripod(int window_id, int object_id, float x, float y, float z);
QOZ_API int qoz_object_display_tripod_ptr(void* renderer, void* object, float x, float y,
                                          float z);
QOZ_API int qoz_object_set_display_grid_state(int object_id, bool state);
QOZ_API int qoz_object_set_display_grid_state_ptr(void* object, bool state);
QOZ_API int qoz_object_set_grid_params(int object_id, float width, float depth, int nsegs_x,
                                       int nsegs_z, bool display_lines, bool display_outlines);
QOZ_API int qoz_object_set_grid_params_ptr(void* object, float width, float depth, int nsegs_x,
                                           int nsegs_z, bool display_lines,
                                           bool display_outlines);
QOZ_API int qoz_object_display_grid(int window_id, int object_id);
QOZ_API int qoz_object_display_grid_ptr(void* renderer, void* object);

// ---- Objects: geometry, materials, bounding volume ----

// The object's own counts; `_v2` adds its object descendants'.
QOZ_API int qoz_object_get_num_vertices(int object_id, unsigned long* count);
QOZ_API int qoz_object_get_num_vertices_v2(int object_id, unsigned long* count);
QOZ_API int qoz_object_get_num_vertices_ptr(void* object, unsigned long* count);
QOZ_API int qoz_object_get_num_faces(int object_id, unsigned long* count);
QOZ_API int qoz_object_get_num_faces_v2(int object_id, unsigned long* count);
QOZ_API int qoz_object_get_num_faces_ptr(void* object, unsigned long* count);
QOZ_API int qoz_object_compute_faces_normal(int object_id);
QOZ_API int qoz_object_compute_vertices_normal(int object_id);
QOZ_API int qoz_object_average_vertices_normal(int object_id, float epsilon);
QOZ_API int qoz_object_set_vertices_color(int object_id, float r, float g, float b, float a);
QOZ_API int qoz_object_translate_vertices_position(int object_id, float dx, float dy, float dz);
QOZ_API int qoz_object_scale_vertices_position(int object_id, float x, float y, float z);
QOZ_API int qoz_object_rotate_vertices_quaternion(int object_id, float x, float y, float z,
                                                  float w);
QOZ_API int qoz_object_rotate_vertices_euler_xyz(int object_id, float x, float y, float z);
QOZ_API int qoz_object_flip_faces(int object_id);
QOZ_API int qoz_object_flip_vertex_normals(int object_id);
QOZ_API int qoz_object_set_all_materials_texture_unit_offset(int object_id, unsigned long offset);
QOZ_API int qoz_object_get_num_materials(int object_id, unsigned long* count);
// An index with no material writes nothing and still answers 1.
QOZ_API int qoz_object_get_material(int object_id, unsigned long index, int* material_id);
// An id that names no material changes nothing and still answers 1.
QOZ_API int qoz_object_add_material(int object_id, int material_id);
QOZ_API int qoz_object_remove_material(int object_id, int material_id);
QOZ_API int qoz_object_remove_all_materials(int object_id);
QOZ_API int qoz_object_bounding_volume_update(int object_id, int flag);
QOZ_API int qoz_c_object_update_bounding_volume(int object_id);
// out: world-space centre, then sphere radius.
QOZ_API int qoz_object_bounding_volume_get_center_radius(int object_id, float* out);
QOZ_API int qoz_object_bounding_volume_get_size(int object_id, float* out);
QOZ_API int qoz_c_object_get_bounding_volume(int object_id, float* size, float* center,
                                             float* radius);
QOZ_API int qoz_c_object_get_global_bounding_volume(int object_id, float* size, float* center,
                                                    float* radius);
QOZ_API int qoz_object_bounding_volume_set_radius(int object_id, float radius);
QOZ_API int qoz_object_bounding_volume_set_aabb_min(int object_id, float x, float y, float z);
QOZ_API int qoz_object_bounding_volume_set_aabb_max(int object_id, float x, float y, float z);
// The distance between the two objects' world positions.
QOZ_API int qoz_c_object_get_distance(int object_id, int other_id, float* distance);
// The plane through the world position whose normal is the world Y axis.
QOZ_API int qoz_object_get_plane_equation(int object_id, float* a, float* b, float* c,
                                          float* d);

}  // extern "C"
