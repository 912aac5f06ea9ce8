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
using binding::Fixed;
using binding::In;
using binding::Out;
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

}  // namespace

const luaL_Reg LuaLibQozMesh::ROWS[] = {
    {"alloc_mesh_data", lua_fn_result<qoz_mesh_alloc_mesh_data>},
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
    {"resize_box", resize_box},
    {"resize_plane", resize_plane},
    {"resize_quad", resize_quad},
    {"ribbon_create", lua_fn_creator<qoz_mesh_create_ribbon, CurrentWindow>},
    {"ribbon_add_point", lua_fn<qoz_mesh_ribbon_add_point, CurrentWindow>},
    {"ribbon_set_cross_vector", lua_fn<qoz_mesh_ribbon_set_cross_vector, CurrentWindow>},
    {"set_vertex_color", lua_fn<qoz_mesh_set_vertex_color>},
    {"_stop_dump_", _stop_dump_},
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
    {"update_box_size", resize_box},
    {"update_plane_size", resize_plane},
    {"update_quad_size", resize_quad},
    {"update_box_face_uv_tiling", lua_fn<qoz_mesh_update_box_face_uv_tiling>},
    {"build", lua_fn<qoz_mesh_build>},
    {"update_quad_size_ptr", lua_fn<QOZ_C_Mesh_Update_Quad_Size_ptr>},
    {"build_ptr", lua_fn<qoz_mesh_build_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_mesh = {LuaLibQozMesh::ROWS, std::size(LuaLibQozMesh::ROWS) - 1};

}  // namespace qoz
