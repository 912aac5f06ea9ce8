#include "host/lua/lua_lib_mesh.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_mesh.h"
#include "host/core/utils.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::FlagIfOne;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Integer;
using binding::Out;
using binding::SignedCount;
using binding::StringOnly;

namespace {

// A creator kept for old scripts: it warns at every call, before it reads anything, then does
// what its successor does. The texts name the default prefix whatever prefix is in force.
template <const char* Warning, lua_CFunction Successor>
int deprecated(lua_State* state)
{
    Utils::tracef_warning("%s", Warning);
    return Successor(state);
}

#define DEPRECATED_CREATOR(successor)                                                        \
    "kq_mesh." successor "_v2() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "  \
    "kq_mesh." successor "()."

constexpr char CREATE_BOX_V2_WARNING[] = DEPRECATED_CREATOR("create_box");
constexpr char CREATE_CYLINDER_V2_WARNING[] = DEPRECATED_CREATOR("create_cylinder");
constexpr char CREATE_DISC_V2_WARNING[] = DEPRECATED_CREATOR("create_disc");
constexpr char CREATE_ELLIPSE_V2_WARNING[] = DEPRECATED_CREATOR("create_ellipse");
constexpr char CREATE_PQTORUS_V2_WARNING[] = DEPRECATED_CREATOR("create_pqtorus");
constexpr char CREATE_SPHERE_V2_WARNING[] = DEPRECATED_CREATOR("create_sphere");
constexpr char CREATE_TORUS_V2_WARNING[] = DEPRECATED_CREATOR("create_torus");
constexpr char CREATE_TERRAIN_V2_WARNING[] = DEPRECATED_CREATOR("create_terrain");
constexpr char CREATE_PLANE_V2_WARNING[] = DEPRECATED_CREATOR("create_plane");

#undef DEPRECATED_CREATOR

constexpr auto create_box = lua_fn_creator<QOZ_C_Mesh_Create_Box, CurrentWindow>;
constexpr auto create_cylinder = lua_fn_creator<QOZ_C_Mesh_Create_Cylinder, CurrentWindow>;
constexpr auto create_disc = lua_fn_creator<QOZ_C_Mesh_Create_Disc, CurrentWindow>;
constexpr auto create_ellipse = lua_fn_creator<QOZ_C_Mesh_Create_Ellipse, CurrentWindow>;
constexpr auto create_pqtorus = lua_fn_creator<QOZ_C_Mesh_Create_PQTorus, CurrentWindow>;
// Scripts give stacks before slices; the export takes slices first.
constexpr auto create_sphere =
    lua_fn_creator<QOZ_C_Mesh_Create_Sphere, CurrentWindow, Out<int>, In<float>,
                   ArgAt<3, In<int>>, ArgAt<2, In<int>>>;
constexpr auto create_terrain = lua_fn_creator<qoz_mesh_create_terrain, CurrentWindow>;
constexpr auto create_torus = lua_fn_creator<QOZ_C_Mesh_Create_Torus, CurrentWindow>;
// A plane lying as built: pitch, yaw and roll 0.
constexpr auto create_plane =
    lua_fn_creator<QOZ_C_Mesh_Create_Plane, CurrentWindow, Out<int>, In<float>, In<float>,
                   In<int>, In<int>, Fixed<0>, Fixed<0>, Fixed<0>>;
// Shape names and programs come only from texts: anything else reads as none, which keeps the
// default shape or grows the default tree.
constexpr auto create_platonic_solid =
    lua_fn_creator<qoz_mesh_create_platonic_solid, CurrentWindow, Out<int>, StringOnly>;
constexpr auto create_lsystem = lua_fn_creator<qoz_mesh_create_lsystem, CurrentWindow, Out<int>,
                                               In<int>, In<int>, StringOnly>;
constexpr auto resize_box = lua_fn<qoz_mesh_update_box_size>;
constexpr auto resize_plane = lua_fn<qoz_mesh_update_plane_size>;
constexpr auto resize_quad = lua_fn<QOZ_C_Mesh_Update_Quad_Size>;

// Copies reallocate the destination only for exactly 1.
constexpr auto copy_vertex_data = lua_fn<qoz_mesh_copy_vertex_data, In<int>, In<int>, FlagIfOne>;
constexpr auto copy_face_data = lua_fn<qoz_mesh_copy_face_data, In<int>, In<int>, FlagIfOne>;
// Scripts give the texture-coordinate set after the four components, and may leave it out.
constexpr auto set_vertex_uv =
    lua_fn<qoz_mesh_set_vertex_uv, In<int>, In<unsigned long>, ArgAt<7, In<unsigned long>>>;
// The plain form always clears the forced 32-bit faces; the second takes them from argument 6.
constexpr auto set_vertex_alloc_params =
    lua_fn<qoz_mesh_set_vertex_alloc_params, CurrentWindow, In<int>, In<unsigned long>, In<int>,
           Fixed<0>>;
constexpr auto set_vertex_alloc_params_v2 =
    lua_fn<qoz_mesh_set_vertex_alloc_params, CurrentWindow, In<int>, In<unsigned long>, In<int>,
           ArgAt<6, In<int>>>;
// Vertex-particle rows read their mesh id by Lua's integer rule: 2.5 names no mesh.
constexpr auto set_vertex_particle =
    lua_fn<qoz_mesh_set_vertex_particle, Integer, In<unsigned long>, Floats<4>>;
// A name only from a text: a number sets the location alone.
constexpr auto assign_vertex_attrib_name_and_location =
    lua_fn<qoz_mesh_assign_vertex_attrib_name_and_location, In<int>, In<unsigned long>,
           StringOnly>;
// -1 instances reach the export as the largest count, which it refuses.
constexpr auto instancing_init =
    lua_fn<QOZ_C_Mesh_InitInstancing, CurrentWindow, In<int>, SignedCount>;
constexpr auto instancing_set_axis_angle = lua_fn<QOZ_C_Mesh_SetInstanceAxisAngle, CurrentWindow>;
constexpr auto instancing_set_color = lua_fn<QOZ_C_Mesh_SetInstanceColor, CurrentWindow>;
constexpr auto instancing_set_orientation =
    lua_fn<QOZ_C_Mesh_SetInstanceOrientation, CurrentWindow>;
constexpr auto instancing_set_position = lua_fn<QOZ_C_Mesh_SetInstancePosition, CurrentWindow>;
constexpr auto instancing_set_scale = lua_fn<QOZ_C_Mesh_SetInstanceScale, CurrentWindow>;
constexpr auto subset_init = lua_fn<qoz_mesh_init_subsets>;
constexpr auto subset_get_num = lua_fn<qoz_mesh_get_num_subsets>;
constexpr auto subset_render = lua_fn<qoz_mesh_render_subset>;
constexpr auto subset_render_geometry = lua_fn<qoz_mesh_render_subset_geometry>;
constexpr auto subset_render_geometry_draw = lua_fn<qoz_mesh_render_subset_geometry_draw>;

}  // namespace

const luaL_Reg LuaLibQozMesh::ROWS[] = {
    {"alloc_mesh_data", lua_fn_result<qoz_mesh_alloc_mesh_data>},
    {"copy_vertex_data", copy_vertex_data},
    {"copy_face_data", copy_face_data},
    {"create_v2", lua_fn_creator<qoz_mesh_create_v2, CurrentWindow>},
    {"create_box", create_box},
    {"create_cylinder", create_cylinder},
    {"create_disc", create_disc},
    {"create_ellipse", create_ellipse},
    {"create_gear", lua_fn_creator<qoz_mesh_create_gear, CurrentWindow>},
    {"create_icosphere", lua_fn_creator<qoz_mesh_create_icosphere, CurrentWindow>},
    {"create_klein_bottle", lua_fn_creator<qoz_mesh_create_klein_bottle, CurrentWindow>},
    {"create_lsystem", create_lsystem},
    {"create_parametric_sphere",
     lua_fn_creator<qoz_mesh_create_parametric_sphere, CurrentWindow>},
    {"create_plane", create_plane},
    {"create_plane_v3", lua_fn_creator<QOZ_C_Mesh_Create_Plane, CurrentWindow>},
    {"create_platonic_solid", create_platonic_solid},
    {"create_pqtorus", create_pqtorus},
    {"create_quad", lua_fn_creator<QOZ_C_Mesh_Create_Quad, CurrentWindow>},
    {"create_rock", lua_fn_creator<qoz_mesh_create_rock, CurrentWindow>},
    {"create_sphere", create_sphere},
    {"create_subdivided_sphere",
     lua_fn_creator<qoz_mesh_create_subdivided_sphere, CurrentWindow>},
    {"create_terrain", create_terrain},
    {"create_torus", create_torus},
    {"create_trefoil_knot", lua_fn_creator<qoz_mesh_create_trefoil_knot, CurrentWindow>},
    {"create_triangle", lua_fn_creator<QOZ_C_Mesh_Create_Triangle, CurrentWindow>},
    {"do_linear_tweening", lua_fn<qoz_mesh_do_linear_tweening>},
    {"get_face_vertex_indices", lua_fn<qoz_mesh_get_face_indexes>},
    {"get_vertex_absolute_position", lua_fn<qoz_mesh_get_vertex_absolute_position>},
    {"get_vertex_attrib_element", lua_fn<qoz_mesh_get_vertex_attrib_element>},
    {"get_vertex_color", lua_fn<qoz_mesh_get_vertex_color>},
    {"get_vertex_normal", lua_fn<qoz_mesh_get_vertex_normal>},
    {"get_vertex_position", lua_fn<qoz_mesh_get_vertex_position>},
    {"get_vertex_tangent", lua_fn<qoz_mesh_get_vertex_tangent>},
    {"get_vertex_uv", lua_fn<qoz_mesh_get_vertex_uv>},
    {"instancing_init", instancing_init},
    {"instancing_set_axis_angle", instancing_set_axis_angle},
    {"instancing_set_color", instancing_set_color},
    {"instancing_set_num_instances_to_render",
     lua_fn<qoz_mesh_set_num_instances_to_render, CurrentWindow>},
    {"instancing_set_orientation", instancing_set_orientation},
    {"instancing_set_orientation_v2", lua_fn<qoz_mesh_set_instance_orientation_v2, CurrentWindow>},
    {"instancing_set_position", instancing_set_position},
    {"instancing_set_position_v2", lua_fn<qoz_mesh_set_instance_position_v2, CurrentWindow>},
    {"instancing_set_scale", instancing_set_scale},
    {"resize_box", resize_box},
    {"resize_plane", resize_plane},
    {"resize_quad", resize_quad},
    {"ribbon_create", lua_fn_creator<qoz_mesh_create_ribbon, CurrentWindow>},
    {"ribbon_add_point", lua_fn<qoz_mesh_ribbon_add_point, CurrentWindow>},
    {"ribbon_set_cross_vector", lua_fn<qoz_mesh_ribbon_set_cross_vector, CurrentWindow>},
    {"set_face_vertex_indices", lua_fn<qoz_mesh_set_face_indexes>},
    {"set_vertex_alloc_params", set_vertex_alloc_params},
    {"set_vertex_alloc_params_v2", set_vertex_alloc_params_v2},
    {"set_vertex_alloc_params_separate_vertex_arrays",
     lua_fn<qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays, CurrentWindow>},
    {"set_vertex_attrib_element", lua_fn<qoz_mesh_set_vertex_attrib_element>},
    {"set_vertex_color", lua_fn<qoz_mesh_set_vertex_color>},
    {"set_vertex_normal", lua_fn<qoz_mesh_set_vertex_normal>},
    {"set_vertex_position", lua_fn<qoz_mesh_set_vertex_position>},
    {"set_vertex_tangent", lua_fn<qoz_mesh_set_vertex_tangent>},
    {"set_vertex_uv", set_vertex_uv},
    {"set_vertices_color", lua_fn<qoz_mesh_set_vertices_color>},
    {"voxelize", lua_fn_result<qoz_mesh_voxelize>},
    {"_stop_dump_", _stop_dump_},
    {"mega_geometry_create", lua_fn_creator<qoz_mesh_mega_geometry_alloc, CurrentWindow>},
    {"mega_geometry_kill", lua_fn<qoz_mesh_mega_geometry_free, CurrentWindow>},
    {"mega_geometry_bind", lua_fn<qoz_mesh_mega_geometry_bind, CurrentWindow>},
    {"mega_geometry_unbind", lua_fn<qoz_mesh_mega_geometry_unbind, CurrentWindow>},
    {"mega_geometry_upload", lua_fn<qoz_mesh_mega_geometry_upload, CurrentWindow>},
    {"mega_geometry_add_mesh", lua_fn_result<qoz_mesh_mega_geometry_upload_mesh, CurrentWindow>},
    {"mega_geometry_draw_mesh", lua_fn<qoz_mesh_mega_geometry_draw_mesh, CurrentWindow>},
    {"create", lua_fn_creator<QOZ_C_Mesh_Create, CurrentWindow>},
    {"create_box_v2", deprecated<CREATE_BOX_V2_WARNING, create_box>},
    {"create_cylinder_v2", deprecated<CREATE_CYLINDER_V2_WARNING, create_cylinder>},
    {"create_disc_v2", deprecated<CREATE_DISC_V2_WARNING, create_disc>},
    {"create_ellipse_v2", deprecated<CREATE_ELLIPSE_V2_WARNING, create_ellipse>},
    {"create_pqtorus_v2", deprecated<CREATE_PQTORUS_V2_WARNING, create_pqtorus>},
    {"create_sphere_v2", deprecated<CREATE_SPHERE_V2_WARNING, create_sphere>},
    {"create_torus_v2", deprecated<CREATE_TORUS_V2_WARNING, create_torus>},
    {"create_terrain_v2", deprecated<CREATE_TERRAIN_V2_WARNING, create_terrain>},
    {"create_plane_v2", deprecated<CREATE_PLANE_V2_WARNING, create_plane>},
    {"set_vertex_position_w", lua_fn<qoz_mesh_set_vertex_position_w>},
    {"update_box_size", resize_box},
    {"update_plane_size", resize_plane},
    {"update_quad_size", resize_quad},
    {"subset_init", subset_init},
    {"subset_get_num", subset_get_num},
    {"subset_render", subset_render},
    {"subset_render_geometry", subset_render_geometry},
    {"subset_render_geometry_draw", subset_render_geometry_draw},
    {"update_box_face_uv_tiling", lua_fn<qoz_mesh_update_box_face_uv_tiling>},
    {"clear_cpu_gpu_data", lua_fn<qoz_mesh_clear_cpu_gpu_data, CurrentWindow>},
    {"create_from_dynlib", lua_fn_creator<qoz_mesh_create_from_dynlib, CurrentWindow>},
    {"alloc_params_set_vertex_attrib_dim",
     lua_fn<qoz_mesh_alloc_params_set_vertex_attrib_dim, CurrentWindow>},
    {"assign_vertex_attrib_name_and_location", assign_vertex_attrib_name_and_location},
    {"set_render_wireframe_quad_state", lua_fn<qoz_mesh_set_render_wireframe_quad_state>},
    {"get_render_wireframe_quad_state", lua_fn<qoz_mesh_get_render_wireframe_quad_state>},
    {"share_mesh_data", lua_fn_result<qoz_mesh_share_mesh_data, CurrentWindow>},
    {"vertex_particle_attach_border",
     lua_fn<qoz_mesh_vertex_particle_attach_border, Integer, Integer, Integer>},
    {"set_vertex_particle", set_vertex_particle},
    {"set_vertex_particle_w", lua_fn<qoz_mesh_set_vertex_particle_w, Integer>},
    {"set_vertices_particle_w", lua_fn<qoz_mesh_set_vertices_particle_w, Integer>},
    {"update_vertex_particle_from_position",
     lua_fn<qoz_mesh_update_vertex_particle_from_position, Integer>},
    {"build", lua_fn<qoz_mesh_build>},
    {"user_geometry_add_vertex", lua_fn<qoz_mesh_user_geometry_add_vertex>},
    {"user_geometry_add_vertex_ptr", lua_fn<qoz_mesh_user_geometry_add_vertex_ptr>},
    {"user_geometry_set_vertex_position", lua_fn<qoz_mesh_user_geometry_set_vertex_position>},
    {"user_geometry_set_vertex_position_ptr",
     lua_fn<qoz_mesh_user_geometry_set_vertex_position_ptr>},
    {"user_geometry_set_vertex_color", lua_fn<qoz_mesh_user_geometry_set_vertex_color>},
    {"user_geometry_set_vertex_color_ptr", lua_fn<qoz_mesh_user_geometry_set_vertex_color_ptr>},
    {"user_geometry_set_vertex_normal", lua_fn<qoz_mesh_user_geometry_set_vertex_normal>},
    {"user_geometry_set_vertex_normal_ptr",
     lua_fn<qoz_mesh_user_geometry_set_vertex_normal_ptr>},
    {"user_geometry_set_vertex_uv0", lua_fn<qoz_mesh_user_geometry_set_vertex_uv0>},
    {"user_geometry_set_vertex_uv0_ptr", lua_fn<qoz_mesh_user_geometry_set_vertex_uv0_ptr>},
    {"user_geometry_add_face", lua_fn<qoz_mesh_user_geometry_add_face32>},
    {"user_geometry_add_face_ptr", lua_fn<qoz_mesh_user_geometry_add_face32_ptr>},
    {"update_quad_size_ptr", lua_fn<QOZ_C_Mesh_Update_Quad_Size_ptr>},
    {"share_mesh_data_ptr", lua_fn_result<qoz_mesh_share_mesh_data_ptr>},
    {"get_vertex_absolute_position_ptr", lua_fn<qoz_mesh_get_vertex_absolute_position_ptr>},
    {"get_vertex_position_ptr", lua_fn<qoz_mesh_get_vertex_position_ptr>},
    {"init_subsets", subset_init},
    {"get_num_subsets", subset_get_num},
    {"render_subset", subset_render},
    {"render_subset_geometry", subset_render_geometry},
    {"render_subset_geometry_draw", subset_render_geometry_draw},
    {"build_ptr", lua_fn<qoz_mesh_build_ptr>},
    {"init_instancing", instancing_init},
    {"set_instance_position", instancing_set_position},
    {"set_instance_orientation", instancing_set_orientation},
    {"set_instance_axis_angle", instancing_set_axis_angle},
    {"set_instance_color", instancing_set_color},
    {"set_instance_scale", instancing_set_scale},
    {"init_instancing_ptr", lua_fn<QOZ_C_Mesh_InitInstancing_ptr, In<void*>, SignedCount>},
    {"set_instance_position_ptr", lua_fn<QOZ_C_Mesh_SetInstancePosition_ptr>},
    {"set_instance_orientation_ptr", lua_fn<QOZ_C_Mesh_SetInstanceOrientation_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_mesh = {LuaLibQozMesh::ROWS, std::size(LuaLibQozMesh::ROWS) - 1};

}  // namespace qoz
