// The kinds and forms that kq_mesh's table (mesh.def) names, for both languages. The forms are
// composed from the language's own (on_window): include this after the language's binding
// header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/capi/capi_mesh.h"

namespace qoz {
namespace mesh_kinds {

// The warnings of the creators kept for old scripts, logged at every call before anything is
// read. The texts name the default prefix whatever prefix is in force.
#define QOZ_MESH_DEPRECATED_CREATOR(old_name, successor)                                     \
    "kq_mesh." old_name "() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "       \
    "kq_mesh." successor "()."

constexpr char CREATE_BOX_V2_WARNING[] = QOZ_MESH_DEPRECATED_CREATOR("create_box_v2", "create_box");
constexpr char CREATE_CYLINDER_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_cylinder_v2", "create_cylinder");
constexpr char CREATE_DISC_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_disc_v2", "create_disc");
constexpr char CREATE_ELLIPSE_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_ellipse_v2", "create_ellipse");
constexpr char CREATE_PQTORUS_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_pqtorus_v2", "create_pqtorus");
// Python's names the plain torus, as it always read: log filters of old scenes may match it.
constexpr char CREATE_PQTORUS_V2_PYTHON_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_pqtorus_v2", "create_torus");
constexpr char CREATE_SPHERE_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_sphere_v2", "create_sphere");
constexpr char CREATE_TORUS_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_torus_v2", "create_torus");
constexpr char CREATE_TERRAIN_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_terrain_v2", "create_terrain");
constexpr char CREATE_PLANE_V2_WARNING[] =
    QOZ_MESH_DEPRECATED_CREATOR("create_plane_v2", "create_plane");

#undef QOZ_MESH_DEPRECATED_CREATOR

// An instance index: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using Instance = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

// Instances live in the current window's meshes: the mesh id, then the instance index.
template <auto F>
constexpr auto on_instance = on_window<F, binding::In<int>, Instance>;

// Scripts give the texture-coordinate set after the four components; the export takes it
// before them. A function rather than kinds read out of order, so that the arguments are still
// read from the left and the first bad one is the one Python reports, as with the other rows.
inline int set_vertex_uv_set_last(int mesh_id, unsigned long vertex, float x, float y, float z,
                                  float w, unsigned long uv_set)
{
    return qoz_mesh_set_vertex_uv(mesh_id, vertex, uv_set, x, y, z, w);
}

// An argument passed on and also given back: the mesh id of resize_plane, which Python's
// scripts chain whether or not a plane has that id.
template <class K>
struct GivenBack : K {
    static constexpr int results = 1;
    template <class L>
    static int push(typename L::State state, const typename K::Value& value)
    {
        return binding::push_value<L>(state, value);
    }
};
// resize_plane's mesh id: Lua gives nothing back, Python the id it was given.
using PlaneId = binding::ByLanguage<binding::In<int>, GivenBack<binding::In<int>>>;

// Scripts give the forced 32-bit faces last; the export takes them before the alignment.
inline int set_vertex_alloc_params_forcing_u32(int window_id, int use_std_attribs,
                                               unsigned long num_user_attribs,
                                               int separate_arrays, int alignment,
                                               int use_vertex_particles, int force_face_u32)
{
    return qoz_mesh_set_vertex_alloc_params(window_id, use_std_attribs, num_user_attribs,
                                            separate_arrays, force_face_u32, alignment,
                                            use_vertex_particles);
}
// The user attribute count: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using AttribCount = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

// A vertex or face index: Lua reads it as a 64-bit size, Python as an int whose bits are
// widened without sign, so that -1 reaches the export as 2^32 - 1, past any vertex.
using Vertex = binding::ByLanguage<binding::In<unsigned long>, binding::UnsignedIndex>;

// A vertex's or face's value: the mesh id, then the index.
template <auto F>
constexpr auto on_vertex = fn<F, binding::In<int>, Vertex>;

// A flag true only when it is exactly 1 (Lua reads an int, Python an unsigned int): the copies
// reallocate their destination for 1 alone, so 2 copies in place as 0 does.
struct UnsignedFlagIfOne : binding::In<bool> {
    template <class L>
    static bool read(typename L::State state, int index)
    {
        return L::arg_u32(state, index) == 1;
    }
};
using ReallocateIfOne = binding::ByLanguage<binding::FlagIfOne, UnsignedFlagIfOne>;

// Scripts give the sphere's stacks before its slices; the export takes slices first.
inline int create_sphere_stacks_first(int window_id, int* mesh_id, float radius, int stacks,
                                      int slices)
{
    return QOZ_C_Mesh_Create_Sphere(window_id, mesh_id, radius, slices, stacks);
}

}  // namespace mesh_kinds
}  // namespace qoz
