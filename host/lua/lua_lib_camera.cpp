#include "host/lua/lua_lib_camera.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_camera.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::FloatIfNumber;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::Integer;
using binding::NullPointer;

namespace {

using Matrix = Floats<16>;

// w counts only when the script gave a number; a numeric string is no w, which leaves 1.
constexpr auto set_lookat =
    lua_fn<qoz_camera_set_lookat, In<int>, In<float>, In<float>, In<float>, FloatIfNumber<1>>;
constexpr auto set_camera_position = lua_fn<qoz_camera_set_position>;
constexpr auto set_upvec = lua_fn<qoz_camera_set_up>;
constexpr auto get_view = lua_fn<qoz_camera_get_view, Integer>;
constexpr auto load_gl2_matrix = lua_fn<QOZ_C_Camera_Load_GL2_Matrix, CurrentWindow>;
constexpr auto load_gl2_matrix_ptr = lua_fn<QOZ_C_Camera_Load_GL2_Matrix_ptr>;

}  // namespace

const luaL_Reg LuaLibQozCamera::ROWS[] = {
    {"bind", lua_fn<qoz_camera_bind, CurrentWindow>},
    {"bind_v2", lua_fn<qoz_camera_bind_v2, CurrentWindow>},
    {"create_ortho", lua_fn_creator<QOZ_C_Camera_Create_Ortho>},
    {"create_orthographic", lua_fn_creator<QOZ_C_Camera_Create_Ortho_Default_Settings>},
    {"create_persp", lua_fn_creator<QOZ_C_Camera_Create_Perspective>},
    {"create_persp_v2", lua_fn_creator<QOZ_C_Camera_Create_Perspective_v2>},
    {"create_persp_v3", lua_fn_creator<QOZ_C_Camera_Create_Perspective_v3>},
    {"create_perspective", lua_fn_creator<QOZ_C_Camera_Create_Perspective_Default_Settings>},
    {"frustum_check_object_aa_box", lua_fn<qoz_camera_frustum_check_object_aa_box>},
    {"frustum_check_object_sphere", lua_fn<qoz_camera_frustum_check_object_sphere>},
    {"frustum_check_point", lua_fn<qoz_camera_frustum_check_point>},
    {"frustum_check_sphere", lua_fn<qoz_camera_frustum_check_sphere>},
    {"frustum_update", lua_fn<qoz_camera_frustum_update>},
    {"get_euler_angles", lua_fn<qoz_camera_get_euler_angles>},
    {"get_fov", lua_fn<QOZ_C_Camera_Get_FOV>},
    {"get_position", lua_fn<qoz_camera_get_position>},
    {"get_view", get_view},
    {"get_view_vector", get_view},
    {"get_up_vector", lua_fn<qoz_camera_get_up>},
    {"get_view_quaternion", lua_fn<qoz_camera_get_view_quaternion, In<int>, FloatsOut<4>>},
    {"reset_reflection_matrix",
     lua_fn<qoz_camera_set_reflection_matrix_v1, In<int>, NullPointer, NullPointer>},
    {"set_fov", lua_fn<QOZ_C_Camera_Set_FOV>},
    {"set_lookat", set_lookat},
    {"set_orientation_cubemap", lua_fn<qoz_camera_set_orientation_cubemap>},
    {"set_pitch", lua_fn<qoz_camera_set_pitch, Integer>},
    {"set_position", set_camera_position},
    {"set_reflection_matrix_v1",
     lua_fn<qoz_camera_set_reflection_matrix_v1, In<int>, Floats<3>, Floats<3>>},
    {"set_reflection_matrix_v2", lua_fn<qoz_camera_set_reflection_matrix_v2, In<int>, Floats<4>>},
    {"set_reflection_matrix_v3", lua_fn<qoz_camera_set_reflection_matrix_v3, In<int>, Matrix>},
    {"set_roll", lua_fn<qoz_camera_set_roll, Integer>},
    {"set_upvec", set_upvec},
    {"set_viewport", lua_fn<QOZ_C_Camera_Set_Viewport>},
    {"set_yaw", lua_fn<qoz_camera_set_yaw, Integer>},
    {"set_view_matrix_4x4", lua_fn<qoz_camera_set_view_matrix, In<int>, Matrix>},
    {"set_projection_matrix_4x4", lua_fn<qoz_camera_set_projection_matrix, In<int>, Matrix>},
    {"update_ortho", lua_fn<QOZ_C_Camera_Update_Ortho>},
    {"update_persp", lua_fn<QOZ_C_Camera_Update_Perspective>},
    {"update_persp_v2", lua_fn<QOZ_C_Camera_Update_Perspective_v2>},
    {"_stop_dump_", _stop_dump_},
    {"load_gl2_matrix", load_gl2_matrix},
    {"load_fixed_mvp_matrices", load_gl2_matrix},
    {"setlookat", set_lookat},
    {"setpos", set_camera_position},
    {"setupvec", set_upvec},
    {"_load_fixed_mvp_matrices_ptr", load_gl2_matrix_ptr},
    {"_load_gl2_matrix_ptr", load_gl2_matrix_ptr},
    {"_set_viewport_ptr", lua_fn<qoz_camera_set_viewport_ptr>},
    {"_bind_ptr", lua_fn<qoz_camera_bind_ptr>},
    {"_spline", lua_fn<qoz_camera_spline>},
    {"_update_ortho_ptr", lua_fn<QOZ_C_Camera_Update_Ortho_ptr>},
    {"_update_persp_ptr", lua_fn<QOZ_C_Camera_Update_Perspective_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_camera = {LuaLibQozCamera::ROWS, std::size(LuaLibQozCamera::ROWS) - 1};

}  // namespace qoz
