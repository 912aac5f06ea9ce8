#include "host/lua/lua_lib_mesh.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_mesh.h"
#include "host/capi/capi_utils.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/mesh_kinds.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Integer;
using binding::Out;
using binding::SignedCount;
using binding::StringOnly;

namespace {

// A creator kept for old scripts: it warns at every call, before it reads anything, then does
// what its successor does (the texts are in mesh_kinds.h).
template <const char* Warning, lua_CFunction Successor>
int warn_then(lua_State* state)
{
    qoz_utils_trace_warning(Warning);
    return Successor(state);
}
template <const char* Warning, lua_CFunction Successor>
constexpr lua_CFunction deprecated = lua_guarded<warn_then<Warning, Successor>>;

constexpr auto create_box = lua_fn_creator<QOZ_C_Mesh_Create_Box, CurrentWindow>;
constexpr auto create_cylinder = lua_fn_creator<QOZ_C_Mesh_Create_Cylinder, CurrentWindow>;
constexpr auto create_disc = lua_fn_creator<QOZ_C_Mesh_Create_Disc, CurrentWindow>;
constexpr auto create_ellipse = lua_fn_creator<QOZ_C_Mesh_Create_Ellipse, CurrentWindow>;
constexpr auto create_pqtorus = lua_fn_creator<QOZ_C_Mesh_Create_PQTorus, CurrentWindow>;
constexpr auto create_sphere = creator_on_window<mesh_kinds::create_sphere_stacks_first>;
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
constexpr auto resize_quad = lua_fn<QOZ_C_Mesh_Update_Quad_Size>;

// The plain form always clears the forced 32-bit faces.
constexpr auto set_vertex_alloc_params =
    lua_fn<qoz_mesh_set_vertex_alloc_params, CurrentWindow, In<int>, In<unsigned long>, In<int>,
           Fixed<0>>;
// Vertex-particle rows read their mesh id by Lua's integer rule: 2.5 is refused.
constexpr auto set_vertex_particle =
    lua_fn<qoz_mesh_set_vertex_particle, Integer, In<unsigned long>, Floats<4>>;
// A name only from a text: a number sets the location alone.
constexpr auto assign_vertex_attrib_name_and_location =
    lua_fn<qoz_mesh_assign_vertex_attrib_name_and_location, In<int>, In<unsigned long>,
           StringOnly>;
// -1 instances reach the export as the largest count, which it refuses.
constexpr auto instancing_init =
    lua_fn<QOZ_C_Mesh_InitInstancing, CurrentWindow, In<int>, SignedCount>;
constexpr auto subset_init = lua_fn<qoz_mesh_init_subsets>;
constexpr auto subset_get_num = lua_fn<qoz_mesh_get_num_subsets>;
constexpr auto subset_render = lua_fn<qoz_mesh_render_subset>;
constexpr auto subset_render_geometry = lua_fn<qoz_mesh_render_subset_geometry>;
constexpr auto subset_render_geometry_draw = lua_fn<qoz_mesh_render_subset_geometry_draw>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozMesh
#define LUA_TABLE_FILE "host/script_docs/mesh.def"
#define LUA_TABLE_ROWS lua_lib_mesh
#include "host/lua/lua_table_rows.inc"
