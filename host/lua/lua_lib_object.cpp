#include "host/lua/lua_lib_object.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_object.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::FloatsOut;
using binding::In;
using binding::Integer;
using binding::NullPointer;
using binding::Out;

namespace {

using Axis = FloatsOut<3>;

// The orientation-vector getters: all three axes, or the Z axis alone.
template <auto F>
constexpr auto axes = lua_fn<F, In<int>, Axis, Axis, Axis>;
template <auto F>
constexpr auto axis_z = lua_fn<F, In<int>, NullPointer, NullPointer, Axis>;

// The bounding-volume getters that push one of size, centre or radius.
template <auto F>
constexpr auto box_size = lua_fn<F, In<int>, Axis, NullPointer, NullPointer>;
template <auto F>
constexpr auto sphere_center = lua_fn<F, In<int>, NullPointer, Axis, NullPointer>;
template <auto F>
constexpr auto sphere_radius = lua_fn<F, In<int>, NullPointer, NullPointer, Out<float>>;

constexpr auto set_position = lua_fn<QOZ_C_Object_Set_Position>;
constexpr auto set_position_ptr = lua_fn<QOZ_C_Object_Set_Position_ptr>;

// Rows that share one function under two names.
constexpr auto average_vertices_normal = lua_fn<qoz_object_average_vertices_normal>;
constexpr auto render_geometry_prepare = lua_fn<qoz_object_render_geometry_prepare, CurrentWindow>;
constexpr auto rotate_vertices = lua_fn<qoz_object_rotate_vertices_quaternion, Integer>;
constexpr auto rotate_vertices_euler_xyz = lua_fn<qoz_object_rotate_vertices_euler_xyz, Integer>;
constexpr auto update_automatic_uniforms =
    lua_fn<qoz_object_update_automatic_uniforms, CurrentWindow>;
constexpr auto use_old_opengl = lua_fn<qoz_object_use_old_opengl>;
constexpr auto use_gl2_vertex_array = lua_fn<qoz_object_use_gl2_vertex_array>;
constexpr auto use_gl2_vertex_array_ptr = lua_fn<qoz_object_use_gl2_vertex_array_ptr>;

}  // namespace

const luaL_Reg LuaLibQozObject::ROWS[] = {
    {"add_material", lua_fn<qoz_object_add_material>},
    {"average_vertices_normal", average_vertices_normal},
    {"bounding_volume_get_center_radius",
     lua_fn<qoz_object_bounding_volume_get_center_radius, In<int>, FloatsOut<4>>},
    {"bounding_volume_get_size", lua_fn<qoz_object_bounding_volume_get_size, In<int>, Axis>},
    {"bounding_volume_set_aabb_max", lua_fn<qoz_object_bounding_volume_set_aabb_max>},
    {"bounding_volume_set_aabb_min", lua_fn<qoz_object_bounding_volume_set_aabb_min>},
    {"bounding_volume_set_radius", lua_fn<qoz_object_bounding_volume_set_radius>},
    {"bounding_volume_update", lua_fn<qoz_object_bounding_volume_update>},
    {"compute_faces_normal", lua_fn<qoz_object_compute_faces_normal>},
    {"compute_vertices_normal", lua_fn<qoz_object_compute_vertices_normal>},
    {"copy_transform", lua_fn<qoz_object_copy_transform>},
    {"create", lua_fn_creator<qoz_object_create>},
    {"flip_faces", lua_fn<qoz_object_flip_faces, Integer>},
    {"flip_vertex_normals", lua_fn<qoz_object_flip_vertex_normals, Integer>},
    {"get_absolute_orientation",
     lua_fn<qoz_object_get_absolute_orientation, In<int>, FloatsOut<4>>},
    {"get_absolute_orientation_euler_angles",
     lua_fn<qoz_object_get_absolute_orientation_euler_angles>},
    {"get_absolute_orientation_vectors", axes<qoz_object_get_absolute_orientation_vectors>},
    {"get_absolute_orientation_vector_z", axis_z<qoz_object_get_absolute_orientation_vectors>},
    {"get_absolute_position", lua_fn<qoz_object_get_absolute_position>},
    {"get_distance", lua_fn<qoz_c_object_get_distance>},
    {"get_material", lua_fn<qoz_object_get_material>},
    {"get_num_faces", lua_fn<qoz_object_get_num_faces>},
    {"get_num_faces_v2", lua_fn<qoz_object_get_num_faces_v2>},
    {"get_num_materials", lua_fn<qoz_object_get_num_materials>},
    {"get_num_vertices", lua_fn<qoz_object_get_num_vertices>},
    {"get_num_vertices_v2", lua_fn<qoz_object_get_num_vertices_v2>},
    {"get_orientation", lua_fn<qoz_object_get_orientation>},
    {"get_orientation_euler_angles", lua_fn<qoz_object_get_orientation_euler_angles>},
    {"get_orientation_vectors", axes<qoz_object_get_orientation_vectors>},
    {"get_orientation_vector_z", axis_z<qoz_object_get_orientation_vectors>},
    {"get_plane_equation", lua_fn<qoz_object_get_plane_equation>},
    {"get_position", lua_fn<qoz_object_get_position>},
    {"remove_material", lua_fn<qoz_object_remove_material>},
    {"remove_all_materials", lua_fn<qoz_object_remove_all_materials>},
    {"render", lua_fn<qoz_object_render, CurrentWindow>},
    {"render_geometry", lua_fn<qoz_object_render_geometry, CurrentWindow>},
    {"render_geometry_draw", lua_fn<qoz_object_render_geometry_draw, CurrentWindow>},
    {"render_geometry_finish", lua_fn<qoz_object_render_geometry_finish, CurrentWindow>},
    {"render_geometry_prepare", render_geometry_prepare},
    {"rotate_vertices_position", rotate_vertices},
    {"rotate_vertices_position_euler_xyz", rotate_vertices_euler_xyz},
    {"scale_vertices_position", lua_fn<qoz_object_scale_vertices_position, Integer>},
    {"set_absolute_transform_update_mode", lua_fn<qoz_object_set_absolute_transform_update_mode>},
    // The state is a flag: the export's int receives 0 or 1.
    {"set_automatic_uniform_state",
     lua_fn<qoz_object_set_automatic_uniform_state, In<int>, In<bool>>},
    {"set_euler_angles", lua_fn<QOZ_C_Object_Set_Orientation_Euler>},
    {"set_materials_texture_unit_offset",
     lua_fn<qoz_object_set_all_materials_texture_unit_offset>},
    {"set_orientation", lua_fn<qoz_object_set_orientation>},
    {"set_orientation_v2", lua_fn<qoz_object_set_orientation_v2>},
    {"set_position", set_position},
    {"set_scale", lua_fn<QOZ_C_Object_Set_Scale>},
    {"set_tessellation_state", lua_fn<qoz_object_set_tessellation_state>},
    {"set_transform_order", lua_fn<qoz_object_set_transform_order>},
    {"set_vertices_color", lua_fn<qoz_object_set_vertices_color, Integer>},
    {"smooth_vertices_normal", average_vertices_normal},
    {"transform_update_scale", lua_fn<qoz_object_transform_update_scale>},
    {"translate_vertices_position", lua_fn<qoz_object_translate_vertices_position, Integer>},
    {"update_automatic_uniforms", update_automatic_uniforms},
    {"_stop_dump_", _stop_dump_},
    {"upload_to_renderer", render_geometry_prepare},
    {"display_tripod", lua_fn<qoz_object_display_tripod, CurrentWindow>},
    {"set_grid_params", lua_fn<qoz_object_set_grid_params>},
    {"display_grid", lua_fn<qoz_object_display_grid, CurrentWindow>},
    {"set_display_grid_state", lua_fn<qoz_object_set_display_grid_state>},
    {"set_display_tripod_state", lua_fn<qoz_object_set_display_tripod_state>},
    {"set_tripod_size", lua_fn<qoz_object_set_tripod_size>},
    {"update_bounding_volume", lua_fn<qoz_c_object_update_bounding_volume>},
    {"get_bounding_box_size", box_size<qoz_c_object_get_bounding_volume>},
    {"get_bounding_sphere_center", sphere_center<qoz_c_object_get_bounding_volume>},
    {"get_bounding_sphere_radius", sphere_radius<qoz_c_object_get_bounding_volume>},
    {"get_global_bounding_box_size", box_size<qoz_c_object_get_global_bounding_volume>},
    {"get_global_bounding_sphere_center",
     sphere_center<qoz_c_object_get_global_bounding_volume>},
    {"get_global_bounding_sphere_radius",
     sphere_radius<qoz_c_object_get_global_bounding_volume>},
    {"rotate_vertices", rotate_vertices},
    {"rotate_vertices_euler_xyz", rotate_vertices_euler_xyz},
    {"update_built_in_uniforms", update_automatic_uniforms},
    {"use_opengl21", use_old_opengl},
    {"use_generic_va", lua_fn<qoz_object_use_generic_vertex_attribs>},
    {"display_tripod_ptr", lua_fn<qoz_object_display_tripod_ptr>},
    {"set_display_tripod_state_ptr", lua_fn<qoz_object_set_display_tripod_state_ptr>},
    {"set_tripod_size_ptr", lua_fn<qoz_object_set_tripod_size_ptr>},
    {"set_grid_params_ptr", lua_fn<qoz_object_set_grid_params_ptr>},
    {"display_grid_ptr", lua_fn<qoz_object_display_grid_ptr>},
    {"set_display_grid_state_ptr", lua_fn<qoz_object_set_display_grid_state_ptr>},
    {"set_tessellation_state_ptr", lua_fn<qoz_object_set_tessellation_state_ptr>},
    {"get_num_vertices_ptr", lua_fn<qoz_object_get_num_vertices_ptr>},
    {"render_ptr", lua_fn<qoz_object_render_ptr>},
    {"render_geometry_ptr", lua_fn<qoz_object_render_geometry_ptr>},
    {"upload_to_renderer_ptr", lua_fn<qoz_object_render_geometry_prepare_ptr>},
    {"get_num_faces_ptr", lua_fn<qoz_object_get_num_faces_ptr>},
    {"use_fixed_mvp_matrices", lua_fn<qoz_object_set_use_fixed_mvp_matrices_state>},
    {"use_old_gl2_rendering", use_gl2_vertex_array},
    {"use_gl2_vertex_array", use_gl2_vertex_array},
    {"use_old_opengl", use_old_opengl},
    {"setpos", set_position},
    {"setpos_ptr", set_position_ptr},
    {"set_position_ptr", set_position_ptr},
    {"get_position_ptr", lua_fn<qoz_object_get_position_ptr>},
    {"get_absolute_position_ptr", lua_fn<qoz_object_get_absolute_position_ptr>},
    {"set_euler_angles_ptr", lua_fn<QOZ_C_Object_Set_Orientation_Euler_ptr>},
    {"set_scale_ptr", lua_fn<QOZ_C_Object_Set_Scale_ptr>},
    {"use_fixed_mvp_matrices_ptr", lua_fn<qoz_object_set_use_fixed_mvp_matrices_state_ptr>},
    {"use_old_gl2_rendering_ptr", use_gl2_vertex_array_ptr},
    {"use_gl2_vertex_array_ptr", use_gl2_vertex_array_ptr},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_object = {LuaLibQozObject::ROWS, std::size(LuaLibQozObject::ROWS) - 1};

}  // namespace qoz
