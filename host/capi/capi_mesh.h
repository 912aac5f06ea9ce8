// The script API's mesh functions: the generator meshes and empty meshes, the in-place changes
// of planes, quads, boxes and ribbons, vertices and faces, and the user geometry a script adds
// one vertex and triangle at a time.
//
// Each answers 1 when it did its work and 0 when it did nothing: no core, no window, no mesh
// of the kind, a required pointer null, an index out of range, or an engine operation that
// failed. Out-pointers are written only on 1; a null one is skipped. The functions without a
// window id work in the current window; the `_ptr` forms take a pointer from
// `qoz_node_getptr` and answer 0 unless it names a live engine mesh of the kind.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation ----
// A failed build logs its message with the new mesh's id and takes the mesh out again.
QOZ_API int QOZ_C_Mesh_Create_Plane(int window_id, int* mesh_id, float width, float height,
                                    int width_segments, int height_segments, float pitch,
                                    float yaw, float roll);
QOZ_API int QOZ_C_Mesh_Create_Quad(int window_id, int* mesh_id, float width, float height);
QOZ_API int QOZ_C_Mesh_Create_Triangle(int window_id, int* mesh_id);
QOZ_API int QOZ_C_Mesh_Create_Torus(int window_id, int* mesh_id, float radius, float tube_radius,
                                    int slices);
QOZ_API int QOZ_C_Mesh_Create_PQTorus(int window_id, int* mesh_id, int steps, int facets,
                                      float scale, float thickness, float clumps,
                                      float clump_offset, float clump_scale, float u_scale,
                                      float v_scale, float p, float q);
// Parametric shapes. The solid's creator takes any shape name the generator knows, as it is
// ("rock" makes the default rock); an unknown one fails the build. The L-system's program is
// copied; null or empty grows the default tree.
QOZ_API int qoz_mesh_create_platonic_solid(int window_id, int* mesh_id, const char* shape_name);
QOZ_API int qoz_mesh_create_trefoil_knot(int window_id, int* mesh_id, int slices, int stacks);
QOZ_API int qoz_mesh_create_klein_bottle(int window_id, int* mesh_id, int slices, int stacks);
QOZ_API int qoz_mesh_create_parametric_sphere(int window_id, int* mesh_id, int slices,
                                              int stacks);
QOZ_API int qoz_mesh_create_subdivided_sphere(int window_id, int* mesh_id, int subdivisions);
QOZ_API int qoz_mesh_create_rock(int window_id, int* mesh_id, int seed, int subdivisions);
QOZ_API int qoz_mesh_create_lsystem(int window_id, int* mesh_id, int slices, int max_depth,
                                    const char* program);
QOZ_API int qoz_mesh_create_icosphere(int window_id, int* mesh_id, float radius,
                                      int recursion_level);
QOZ_API int QOZ_C_Mesh_Create_Sphere(int window_id, int* mesh_id, float radius, int slices,
                                     int stacks);
QOZ_API int QOZ_C_Mesh_Create_Cylinder(int window_id, int* mesh_id, float radius, float height,
                                       int stacks, int slices);
QOZ_API int QOZ_C_Mesh_Create_Ellipse(int window_id, int* mesh_id, float major_radius,
                                      float minor_radius, int slices, int radius_segments,
                                      float opening_angle);
QOZ_API int QOZ_C_Mesh_Create_Disc(int window_id, int* mesh_id, float radius, float thickness,
                                   int slices);
QOZ_API int QOZ_C_Mesh_Create_Box(int window_id, int* mesh_id, float width, float height,
                                  float depth, int x_segments, int y_segments, int z_segments);
// The height texture is a texture of the same window; without it nothing is created. The
// terrain takes its heights from it at once.
QOZ_API int qoz_mesh_create_terrain(int window_id, int* mesh_id, int texture_id, int resolution,
                                    float height_scale, float half_size, float min_height);
QOZ_API int qoz_mesh_create_gear(int window_id, int* mesh_id, float inner_radius,
                                 float outer_radius, float tooth_depth, int teeth, float width);
// Not built: the ribbon takes its points with qoz_mesh_ribbon_add_point, and builds with
// qoz_mesh_build.
QOZ_API int qoz_mesh_create_ribbon(int window_id, int* mesh_id, float thickness);
// An empty mesh, in the window when it exists, else in the scene only. The format is not read:
// every empty mesh has the standard layout.
QOZ_API int QOZ_C_Mesh_Create(int window_id, int* mesh_id, int separate_vertex_arrays,
                              int vertex_alignment, int vertex_format);
// An empty mesh with the core's current vertex-allocation parameters.
QOZ_API int qoz_mesh_create_v2(int window_id, int* mesh_id);

// ---- Resizing generator meshes in place ----
QOZ_API int qoz_mesh_update_plane_size(int mesh_id, float width, float height);
QOZ_API int QOZ_C_Mesh_Update_Quad_Size(int mesh_id, float width, float height);
QOZ_API int QOZ_C_Mesh_Update_Quad_Size_ptr(void* mesh, float width, float height);
QOZ_API int qoz_mesh_update_box_size(int mesh_id, float width, float height, float depth);
// Multiplies the texture coordinates that face 0 to 5 holds now; the other faces stay.
QOZ_API int qoz_mesh_update_box_face_uv_tiling(int mesh_id, unsigned long face, float u_tiling,
                                               float v_tiling);

// ---- Ribbons, in the window given ----
// Points and a new cross vector take effect at the ribbon's next build after a point was added.
QOZ_API int qoz_mesh_ribbon_add_point(int window_id, int mesh_id, float x, float y, float z,
                                      float w);
QOZ_API int qoz_mesh_ribbon_set_cross_vector(int window_id, int mesh_id, float x, float y,
                                             float z);

// ---- Allocation and building ----
QOZ_API int qoz_mesh_alloc_mesh_data(int mesh_id, unsigned long num_vertices,
                                     unsigned long num_faces);
QOZ_API int qoz_mesh_build(int mesh_id);
QOZ_API int qoz_mesh_build_ptr(void* mesh);

// ---- Vertex attributes ----
QOZ_API int qoz_mesh_get_vertex_position(int mesh_id, unsigned long vertex, float* x, float* y,
                                         float* z, float* w);
QOZ_API int qoz_mesh_get_vertex_position_ptr(void* mesh, unsigned long vertex, float* x,
                                             float* y, float* z, float* w);
QOZ_API int qoz_mesh_set_vertex_position(int mesh_id, unsigned long vertex, float x, float y,
                                         float z, float w);
QOZ_API int qoz_mesh_set_vertex_position_w(int mesh_id, unsigned long vertex, float w);
QOZ_API int qoz_mesh_get_vertex_absolute_position(int mesh_id, unsigned long vertex, float* x,
                                                  float* y, float* z);
QOZ_API int qoz_mesh_get_vertex_absolute_position_ptr(void* mesh, unsigned long vertex, float* x,
                                                      float* y, float* z);
QOZ_API int qoz_mesh_set_vertices_color(int mesh_id, float r, float g, float b, float a);
QOZ_API int qoz_mesh_set_vertex_color(int mesh_id, unsigned long vertex, float r, float g,
                                      float b, float a);
QOZ_API int qoz_mesh_get_vertex_color(int mesh_id, unsigned long vertex, float* r, float* g,
                                      float* b, float* a);
QOZ_API int qoz_mesh_get_vertex_normal(int mesh_id, unsigned long vertex, float* x, float* y,
                                       float* z);
QOZ_API int qoz_mesh_set_vertex_normal(int mesh_id, unsigned long vertex, float x, float y,
                                       float z);
QOZ_API int qoz_mesh_get_vertex_tangent(int mesh_id, unsigned long vertex, float* x, float* y,
                                        float* z, float* w);
QOZ_API int qoz_mesh_set_vertex_tangent(int mesh_id, unsigned long vertex, float x, float y,
                                        float z, float w);
QOZ_API int qoz_mesh_get_vertex_uv(int mesh_id, unsigned long vertex, unsigned long uv_set,
                                   float* x, float* y, float* z, float* w);
QOZ_API int qoz_mesh_set_vertex_uv(int mesh_id, unsigned long vertex, unsigned long uv_set,
                                   float x, float y, float z, float w);
QOZ_API int qoz_mesh_set_vertex_attrib_element(int mesh_id, unsigned long attrib,
                                               unsigned long vertex, float x, float y, float z,
                                               float w);
QOZ_API int qoz_mesh_get_vertex_attrib_element(int mesh_id, unsigned long attrib,
                                               unsigned long vertex, float* x, float* y,
                                               float* z, float* w);
QOZ_API int qoz_mesh_assign_vertex_attrib_name_and_location(int mesh_id, unsigned long attrib,
                                                            const char* name, int location);

// ---- Vertex particles ----
QOZ_API int qoz_mesh_set_vertex_particle(int mesh_id, unsigned long vertex,
                                         const float* values);
QOZ_API int qoz_mesh_set_vertex_particle_w(int mesh_id, unsigned long vertex, float w);
QOZ_API int qoz_mesh_set_vertices_particle_w(int mesh_id, float w);
QOZ_API int qoz_mesh_vertex_particle_attach_border(int mesh_id, int border, int two_points);
QOZ_API int qoz_mesh_update_vertex_particle_from_position(int mesh_id);

// ---- Faces and whole arrays ----
// 0 for a face past the faces or a vertex index at or past the vertex count.
QOZ_API int qoz_mesh_set_face_indexes(int mesh_id, unsigned long face, unsigned int a,
                                      unsigned int b, unsigned int c);
QOZ_API int qoz_mesh_get_face_indexes(int mesh_id, unsigned long face, unsigned int* a,
                                      unsigned int* b, unsigned int* c);
// Without reallocation the destination must hold at least the source's vertices in the same
// layout (exactly as many when it has generic arrays): otherwise 0, the destination unchanged.
QOZ_API int qoz_mesh_copy_vertex_data(int src_mesh_id, int dst_mesh_id, bool reallocate);
QOZ_API int qoz_mesh_copy_face_data(int src_mesh_id, int dst_mesh_id, bool reallocate);

// ---- User geometry ----
QOZ_API int qoz_mesh_user_geometry_add_vertex(int mesh_id, unsigned long* index, float x,
                                              float y, float z);
QOZ_API int qoz_mesh_user_geometry_add_vertex_ptr(void* mesh, unsigned long* index, float x,
                                                  float y, float z);
QOZ_API int qoz_mesh_user_geometry_set_vertex_position(int mesh_id, unsigned long vertex,
                                                       float x, float y, float z);
QOZ_API int qoz_mesh_user_geometry_set_vertex_position_ptr(void* mesh, unsigned long vertex,
                                                           float x, float y, float z);
QOZ_API int qoz_mesh_user_geometry_set_vertex_color(int mesh_id, unsigned long vertex, float r,
                                                    float g, float b, float a);
QOZ_API int qoz_mesh_user_geometry_set_vertex_color_ptr(void* mesh, unsigned long vertex,
                                                        float r, float g, float b, float a);
QOZ_API int qoz_mesh_user_geometry_set_vertex_normal(int mesh_id, unsigned long vertex, float x,
                                                     float y, float z);
QOZ_API int qoz_mesh_user_geometry_set_vertex_normal_ptr(void* mesh, unsigned long vertex,
                                                         float x, float y, float z);
QOZ_API int qoz_mesh_user_geometry_set_vertex_uv0(int mesh_id, unsigned long vertex, float x,
                                                  float y, float z, float w);
QOZ_API int qoz_mesh_user_geometry_set_vertex_uv0_ptr(void* mesh, unsigned long vertex, float x,
                                                      float y, float z, float w);
// A face naming a vertex that is missing at the build makes the build fail.
QOZ_API int qoz_mesh_user_geometry_add_face32(int mesh_id, unsigned long a, unsigned long b,
                                              unsigned long c);
QOZ_API int qoz_mesh_user_geometry_add_face32_ptr(void* mesh, unsigned long a, unsigned long b,
                                                  unsigned long c);

// ---- Instancing, sharing and clearing, in the window given ----
// Five per-instance arrays that GPU programs read as qoz3d_Instance_Position, _Rotation,
// _Scale, _Color and _Misc. 0, with the mesh unchanged and the reason logged, for a count of 0,
// more instances than an array holds, or arrays that cannot be made.
QOZ_API int QOZ_C_Mesh_InitInstancing(int window_id, int mesh_id, unsigned long num_instances);
QOZ_API int QOZ_C_Mesh_InitInstancing_ptr(void* mesh, unsigned long num_instances);
// 0 above the instance count.
QOZ_API int qoz_mesh_set_num_instances_to_render(int window_id, int mesh_id,
                                                 unsigned long count);
// Each answers 0 for an instance at or past the count. The orientation, axis-angle and second
// orientation forms all write the rotation array; the GPU program decides how to read it.
QOZ_API int QOZ_C_Mesh_SetInstancePosition(int window_id, int mesh_id, unsigned long instance,
                                           float x, float y, float z);
QOZ_API int qoz_mesh_set_instance_position_v2(int window_id, int mesh_id, unsigned long instance,
                                              float x, float y, float z, float w);
QOZ_API int QOZ_C_Mesh_SetInstancePosition_ptr(void* mesh, unsigned long instance, float x,
                                               float y, float z);
// (pitch, yaw, roll, 0); the pointer form stores 1 as the fourth component.
QOZ_API int QOZ_C_Mesh_SetInstanceOrientation(int window_id, int mesh_id, unsigned long instance,
                                              float pitch, float yaw, float roll);
QOZ_API int QOZ_C_Mesh_SetInstanceOrientation_ptr(void* mesh, unsigned long instance,
                                                  float pitch, float yaw, float roll);
QOZ_API int qoz_mesh_set_instance_orientation_v2(int window_id, int mesh_id,
                                                 unsigned long instance, float x, float y,
                                                 float z, float w);
QOZ_API int QOZ_C_Mesh_SetInstanceAxisAngle(int window_id, int mesh_id, unsigned long instance,
                                            float x, float y, float z, float angle);
QOZ_API int QOZ_C_Mesh_SetInstanceColor(int window_id, int mesh_id, unsigned long instance,
                                        float r, float g, float b, float a);
QOZ_API int QOZ_C_Mesh_SetInstanceScale(int window_id, int mesh_id, unsigned long instance,
                                        float x, float y, float z);
// The first mesh draws the second's data from then on; a mesh shared with itself keeps its own.
QOZ_API int qoz_mesh_share_mesh_data(int window_id, int mesh_id, int shared_mesh_id);
// A null renderer shares without giving GPU buffers back; any other must draw a live window.
QOZ_API int qoz_mesh_share_mesh_data_ptr(void* renderer, void* mesh, void* shared_mesh);
// Freeing the GPU copy needs the window's renderer.
QOZ_API int qoz_mesh_clear_cpu_gpu_data(int window_id, int mesh_id, bool clear_cpu,
                                        bool clear_gpu);

// ---- Subsets, wireframe quads, tweening and voxels, in the current window ----
// One subset per material of the mesh, drawn with the faces from the first to the last that
// use it.
QOZ_API int qoz_mesh_init_subsets(int mesh_id, unsigned long* count);
// The count pointer is required.
QOZ_API int qoz_mesh_get_num_subsets(int mesh_id, unsigned long* count);
// Need the window's renderer; 0 for a subset past the table.
QOZ_API int qoz_mesh_render_subset(int mesh_id, unsigned long subset);
QOZ_API int qoz_mesh_render_subset_geometry(int mesh_id, unsigned long subset);
QOZ_API int qoz_mesh_render_subset_geometry_draw(int mesh_id, unsigned long subset);
QOZ_API int qoz_mesh_set_render_wireframe_quad_state(int mesh_id, int state);
QOZ_API int qoz_mesh_get_render_wireframe_quad_state(int mesh_id, int* state);
// The tween mesh's positions and normals between the start's (alpha 0) and the end's (1).
QOZ_API int qoz_mesh_do_linear_tweening(int start_mesh_id, int end_mesh_id, int tween_mesh_id,
                                        float alpha);
QOZ_API int qoz_mesh_voxelize(int mesh_id, float size_x, float size_y, float size_z,
                              float precision);

// ---- Vertex-allocation parameters of the meshes made from now on ----
// The window id is not read: the core holds one record for every window. Flags are on when
// not 0. Meshes made before keep their parameters.
QOZ_API int qoz_mesh_set_vertex_alloc_params(int window_id, int use_std_attribs,
                                             unsigned long num_user_attribs,
                                             int use_separate_arrays, int force_face_u32,
                                             int alignment, int use_vertex_particles);
QOZ_API int qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays(int window_id,
                                                                    int use_separate_arrays);
// Slots 0 to 15; any other changes nothing and still answers 1.
QOZ_API int qoz_mesh_alloc_params_set_vertex_attrib_dim(int window_id, unsigned long slot,
                                                        int dimension);

// ---- Mega geometries: shared stores that meshes are copied into and drawn from ----
// The window id is not read: each works with the current window's renderer and meshes.
// Room for that many vertices and triangles. 0, with nothing made or listed and no id written,
// without a current window's renderer, for an empty store, or when a store cannot be made.
QOZ_API int qoz_mesh_mega_geometry_alloc(int window_id, int* geometry_id,
                                         unsigned long num_vertices, unsigned long num_faces);
QOZ_API int qoz_mesh_mega_geometry_free(int window_id, int geometry_id);
QOZ_API int qoz_mesh_mega_geometry_bind(int window_id, int geometry_id);
QOZ_API int qoz_mesh_mega_geometry_unbind(int window_id, int geometry_id);
// Sends what meshes were copied in since the last upload.
QOZ_API int qoz_mesh_mega_geometry_upload(int window_id, int geometry_id);
// Copies the mesh in; from then on the mesh draws only through qoz_mesh_mega_geometry_draw_mesh,
// also after the mega geometry is freed. Needs interleaved vertices and 32-bit faces (the
// allocation parameters' force_face_u32) and room left.
QOZ_API int qoz_mesh_mega_geometry_upload_mesh(int window_id, int geometry_id, int mesh_id);
// Between bind and unbind. With bind_uniforms the mesh's matrices go to the active program
// first. 0 for a mesh not copied into that mega geometry.
QOZ_API int qoz_mesh_mega_geometry_draw_mesh(int window_id, int geometry_id, int mesh_id,
                                             bool bind_uniforms);
// ---- Meshes from data libraries ----
// A new mesh of the window from a data library's mesh (capi_datalib.h): its vertices with
// their positions, normals and texture coordinates, coloured white, and its triangles, with the
// core's vertex-allocation parameters. Not built: a script builds or draws it as any filled
// mesh. 0, with no node left and the id unwritten, for a null name, a library or resource
// that is missing or answers a zero count or a null array, a missing window, an allocation
// that fails or a face naming a vertex the mesh does not have; the last two are logged.
QOZ_API int qoz_mesh_create_from_dynlib(int window_id, const char* library_filename,
                                        bool absolute_path, const char* resource, int* mesh_id);

}  // extern "C"
