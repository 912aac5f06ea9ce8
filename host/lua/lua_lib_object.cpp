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

}  // namespace

const luaL_Reg LuaLibQozObject::ROWS[] = {
    {"add_material", lua_fn<qoz_object_add_material>},
    {"bounding_volume_get_center_radius",
     lua_fn<qoz_object_bounding_volume_get_center_radius, In<int>, FloatsOut<4>>},
    {"bounding_volume_get_size", lua_fn<qoz_object_bounding_volume_get_size, In<int>, Axis>},
    {"bounding_volume_set_aabb_max", lua_fn<qoz_object_bounding_volume_set_aabb_max>},
    {"bounding_volume_set_aabb_min", lua_fn<qoz_object_bounding_volume_set_aabb_min>},
    {"bounding_volume_set_radius", lua_fn<qoz_object_bounding_volume_set_radius>},
    {"bounding_volume_update", lua_fn<qoz_object_bounding_volume_update>},
    {"copy_transform", lua_fn<qoz_object_copy_transform>},
    {"create", lua_fn_creator<qoz_object_create>},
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
    {"set_absolute_transform_update_mode", lua_fn<qoz_object_set_absolute_transform_update_mode>},
    {"set_euler_angles", lua_fn<QOZ_C_Object_Set_Orientation_Euler>},
    {"set_orientation", lua_fn<qoz_object_set_orientation>},
    {"set_orientation_v2", lua_fn<qoz_object_set_orientation_v2>},
    {"set_position", set_position},
    {"set_scale", lua_fn<QOZ_C_Object_Set_Scale>},
    {"set_transform_order", lua_fn<qoz_object_set_transform_order>},
    {"transform_update_scale", lua_fn<qoz_object_transform_update_scale>},
    {"_stop_dump_", _stop_dump_},
    {"update_bounding_volume", lua_fn<qoz_c_object_update_bounding_volume>},
    {"get_bounding_box_size", box_size<qoz_c_object_get_bounding_volume>},
    {"get_bounding_sphere_center", sphere_center<qoz_c_object_get_bounding_volume>},
    {"get_bounding_sphere_radius", sphere_radius<qoz_c_object_get_bounding_volume>},
    {"get_global_bounding_box_size", box_size<qoz_c_object_get_global_bounding_volume>},
    {"get_global_bounding_sphere_center",
     sphere_center<qoz_c_object_get_global_bounding_volume>},
    {"get_global_bounding_sphere_radius",
     sphere_radius<qoz_c_object_get_global_bounding_volume>},
    {"get_num_vertices_ptr", lua_fn<qoz_object_get_num_vertices_ptr>},
    {"get_num_faces_ptr", lua_fn<qoz_object_get_num_faces_ptr>},
    {"setpos", set_position},
    {"setpos_ptr", set_position_ptr},
    {"set_position_ptr", set_position_ptr},
    {"get_position_ptr", lua_fn<qoz_object_get_position_ptr>},
    {"get_absolute_position_ptr", lua_fn<qoz_object_get_absolute_position_ptr>},
    {"set_euler_angles_ptr", lua_fn<QOZ_C_Object_Set_Orientation_Euler_ptr>},
    {"set_scale_ptr", lua_fn<QOZ_C_Object_Set_Scale_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_object = {LuaLibQozObject::ROWS, std::size(LuaLibQozObject::ROWS) - 1};

}  // namespace qoz
