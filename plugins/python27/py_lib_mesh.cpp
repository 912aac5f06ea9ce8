#include "plugins/python27/py_lib_mesh.h"

#include "host/capi/capi_mesh.h"
#include "host/core/utils.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;
using binding::SignedCount;
using binding::UnsignedIndex;

namespace {

// Vertex and face indices are given as ints ("i"): -1 reaches the export as 2^32 - 1, past any
// vertex, which it refuses.
using MeshIndex = UnsignedIndex;

// A flag given as an unsigned int ("I") and true only when it is exactly 1: the copies
// reallocate their destination for 1 alone, so 2 copies in place as 0 does.
struct UnsignedFlagIfOne : In<bool> {
    template <class L>
    static bool read(typename L::State state, int index)
    {
        return L::arg_u32(state, index) == 1;
    }
};

// An argument passed on and also given back: the mesh id of resize_plane, which scripts chain
// whether or not a plane has that id.
template <class K>
struct GivenBack : K {
    static constexpr int results = 1;
    template <class L>
    static int push(typename L::State state, const typename K::Value& value)
    {
        return binding::push_value<L>(state, value);
    }
};

// Scripts give the sphere's stacks before its slices; the export takes slices first.
int create_sphere_stacks_first(int window_id, int* mesh_id, float radius, int stacks, int slices)
{
    return QOZ_C_Mesh_Create_Sphere(window_id, mesh_id, radius, slices, stacks);
}

// F with three more int parameters that it never reads: the allocation settings
// (separate_vertex_arrays, vertex_alignment, vertex_format) the old creators took, which
// set_vertex_alloc_params gives now. They are still read, so a bad one fails the call.
template <auto F, class = decltype(F)>
struct IgnoringAllocArgs;
template <auto F, class R, class... P>
struct IgnoringAllocArgs<F, R (*)(P...)> {
    static R call(P... parameters, int, int, int) { return F(parameters...); }
};

// A creator kept for old scripts: it warns at every call, before it reads anything, then
// builds what its successor builds.
template <const char* Warning, auto F, class... Kinds>
PyObject* deprecated(PyObject* self, PyObject* args)
{
    Utils::tracef_warning("%s", Warning);
    return py_fn_creator<IgnoringAllocArgs<F>::call, CurrentWindow, Kinds...>(self, args);
}

template <const char* Warning, auto F>
constexpr PyCFunction deprecated_creator = py_guarded<deprecated<Warning, F>>;

#define DEPRECATED_CREATOR(old_name, successor)                                             \
    "kq_mesh." old_name "() is DEPRECATED - use kq_mesh.set_vertex_alloc_params() + "       \
    "kq_mesh." successor "()."

constexpr char CREATE_PLANE_V2_WARNING[] = DEPRECATED_CREATOR("create_plane_v2", "create_plane");
constexpr char CREATE_SPHERE_V2_WARNING[] =
    DEPRECATED_CREATOR("create_sphere_v2", "create_sphere");
constexpr char CREATE_TORUS_V2_WARNING[] = DEPRECATED_CREATOR("create_torus_v2", "create_torus");
constexpr char CREATE_DISC_V2_WARNING[] = DEPRECATED_CREATOR("create_disc_v2", "create_disc");
// Kept as it always read, naming the plain torus: log filters of old scenes may match it.
constexpr char CREATE_PQTORUS_V2_WARNING[] =
    DEPRECATED_CREATOR("create_pqtorus_v2", "create_torus");
constexpr char CREATE_TERRAIN_V2_WARNING[] =
    DEPRECATED_CREATOR("create_terrain_v2", "create_terrain");
constexpr char CREATE_CYLINDER_V2_WARNING[] =
    DEPRECATED_CREATOR("create_cylinder_v2", "create_cylinder");
constexpr char CREATE_ELLIPSE_V2_WARNING[] =
    DEPRECATED_CREATOR("create_ellipse_v2", "create_ellipse");

#undef DEPRECATED_CREATOR

// An unrotated plane: pitch, yaw and roll 0.
constexpr auto create_plane = creator<QOZ_C_Mesh_Create_Plane, Out<int>, Float, Float, Int, Int,
                                      Fixed<0>, Fixed<0>, Fixed<0>>;
constexpr auto create_plane_v2 =
    py_guarded<deprecated<CREATE_PLANE_V2_WARNING, QOZ_C_Mesh_Create_Plane, Out<int>, Float, Float,
                          Int, Int, Fixed<0>, Fixed<0>, Fixed<0>>>;
constexpr auto resize_box = py_fn<qoz_mesh_update_box_size>;
constexpr auto resize_plane = py_fn<qoz_mesh_update_plane_size, GivenBack<Int>>;
constexpr auto resize_quad = py_fn<QOZ_C_Mesh_Update_Quad_Size>;

// Scripts give the forced 32-bit faces last; the export takes them before the alignment.
int set_vertex_alloc_params_forcing_u32(int window_id, int use_std_attribs,
                                        unsigned long num_user_attribs, int separate_arrays,
                                        int alignment, int use_vertex_particles, int force_face_u32)
{
    return qoz_mesh_set_vertex_alloc_params(window_id, use_std_attribs, num_user_attribs,
                                            separate_arrays, force_face_u32, alignment,
                                            use_vertex_particles);
}

// The plain form always clears the forced 32-bit faces; only the second sets them.
constexpr auto set_vertex_alloc_params =
    py_fn<qoz_mesh_set_vertex_alloc_params, CurrentWindow, Int, Unsigned, Int, Fixed<0>>;
constexpr auto set_vertex_alloc_params_v2 =
    py_fn<set_vertex_alloc_params_forcing_u32, CurrentWindow, Int, Unsigned>;

// Scripts give the texture-coordinate set after the four components; the export takes it
// before them. A function rather than kinds read out of order, so that the arguments are still
// read from the left and the first bad one is the one reported, as with the other rows.
int set_vertex_uv_set_last(int mesh_id, unsigned long vertex, float x, float y, float z, float w,
                           unsigned long uv_set)
{
    return qoz_mesh_set_vertex_uv(mesh_id, vertex, uv_set, x, y, z, w);
}

// The mesh id, then a vertex index.
template <auto F>
constexpr PyCFunction on_vertex = py_fn<F, Int, MeshIndex>;

// Instances live in the current window's meshes: the mesh id, then the instance index ("I").
template <auto F>
constexpr PyCFunction on_instance = py_fn<F, CurrentWindow, Int, Unsigned>;

// Methods bound under two names.
// -1 instances reach the export as the largest count, which it refuses.
constexpr auto instancing_init = py_fn<QOZ_C_Mesh_InitInstancing, CurrentWindow, Int, SignedCount>;
constexpr auto instancing_set_position = on_instance<QOZ_C_Mesh_SetInstancePosition>;
constexpr auto instancing_set_orientation = on_instance<QOZ_C_Mesh_SetInstanceOrientation>;
constexpr auto instancing_set_color = on_instance<QOZ_C_Mesh_SetInstanceColor>;
constexpr auto instancing_set_scale = on_instance<QOZ_C_Mesh_SetInstanceScale>;
constexpr auto subset_init = py_fn<qoz_mesh_init_subsets>;
constexpr auto subset_get_num = py_fn<qoz_mesh_get_num_subsets>;
constexpr auto subset_render = py_fn<qoz_mesh_render_subset, Int, Unsigned>;

}  // namespace

PyMethodDef PyLibQozMesh::ROWS[] = {
    {"alloc_mesh_data", py_fn_result<qoz_mesh_alloc_mesh_data, Int, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"copy_vertex_data", py_fn<qoz_mesh_copy_vertex_data, Int, Int, UnsignedFlagIfOne>,
     METH_VARARGS, ""},
    {"copy_face_data", py_fn<qoz_mesh_copy_face_data, Int, Int, UnsignedFlagIfOne>, METH_VARARGS,
     ""},
    {"create_v2", creator<qoz_mesh_create_v2>, METH_VARARGS, ""},
    {"create_box", creator<QOZ_C_Mesh_Create_Box>, METH_VARARGS, ""},
    {"create_cylinder", creator<QOZ_C_Mesh_Create_Cylinder>, METH_VARARGS, ""},
    {"create_disc", creator<QOZ_C_Mesh_Create_Disc>, METH_VARARGS, ""},
    {"create_ellipse", creator<QOZ_C_Mesh_Create_Ellipse>, METH_VARARGS, ""},
    {"create_gear", creator<qoz_mesh_create_gear>, METH_VARARGS, ""},
    {"create_icosphere", creator<qoz_mesh_create_icosphere>, METH_VARARGS, ""},
    {"create_klein_bottle", creator<qoz_mesh_create_klein_bottle>, METH_VARARGS, ""},
    {"create_lsystem", creator<qoz_mesh_create_lsystem>, METH_VARARGS, ""},
    {"create_parametric_sphere", creator<qoz_mesh_create_parametric_sphere>, METH_VARARGS, ""},
    {"create_plane", create_plane, METH_VARARGS, ""},
    {"create_plane_v3", creator<QOZ_C_Mesh_Create_Plane>, METH_VARARGS, ""},
    {"create_platonic_solid", creator<qoz_mesh_create_platonic_solid>, METH_VARARGS, ""},
    {"create_pqtorus", creator<QOZ_C_Mesh_Create_PQTorus>, METH_VARARGS, ""},
    {"create_quad", creator<QOZ_C_Mesh_Create_Quad>, METH_VARARGS, ""},
    {"create_rock", creator<qoz_mesh_create_rock>, METH_VARARGS, ""},
    {"create_sphere", creator<create_sphere_stacks_first>, METH_VARARGS, ""},
    {"create_subdivided_sphere", creator<qoz_mesh_create_subdivided_sphere>, METH_VARARGS, ""},
    {"create_terrain", creator<qoz_mesh_create_terrain>, METH_VARARGS, ""},
    {"create_torus", creator<QOZ_C_Mesh_Create_Torus>, METH_VARARGS, ""},
    {"create_trefoil_knot", creator<qoz_mesh_create_trefoil_knot>, METH_VARARGS, ""},
    {"create_triangle", creator<QOZ_C_Mesh_Create_Triangle>, METH_VARARGS, ""},
    {"do_linear_tweening", py_fn<qoz_mesh_do_linear_tweening>, METH_VARARGS, ""},
    {"get_face_vertex_indices", on_vertex<qoz_mesh_get_face_indexes>, METH_VARARGS, ""},
    {"get_vertex_absolute_position", on_vertex<qoz_mesh_get_vertex_absolute_position>,
     METH_VARARGS, ""},
    {"get_vertex_attrib_element",
     py_fn<qoz_mesh_get_vertex_attrib_element, Int, Unsigned, Unsigned>, METH_VARARGS, ""},
    {"get_vertex_color", on_vertex<qoz_mesh_get_vertex_color>, METH_VARARGS, ""},
    {"get_vertex_normal", on_vertex<qoz_mesh_get_vertex_normal>, METH_VARARGS, ""},
    {"get_vertex_position", on_vertex<qoz_mesh_get_vertex_position>, METH_VARARGS, ""},
    {"get_vertex_tangent", on_vertex<qoz_mesh_get_vertex_tangent>, METH_VARARGS, ""},
    {"get_vertex_uv", py_fn<qoz_mesh_get_vertex_uv, Int, MeshIndex, MeshIndex>, METH_VARARGS, ""},
    {"instancing_init", instancing_init, METH_VARARGS, ""},
    {"set_num_instances_to_render", on_instance<qoz_mesh_set_num_instances_to_render>,
     METH_VARARGS, ""},
    {"instancing_set_position", instancing_set_position, METH_VARARGS, ""},
    {"instancing_set_position_v2", on_instance<qoz_mesh_set_instance_position_v2>, METH_VARARGS,
     ""},
    {"instancing_set_orientation", instancing_set_orientation, METH_VARARGS, ""},
    {"instancing_set_orientation_v2", on_instance<qoz_mesh_set_instance_orientation_v2>,
     METH_VARARGS, ""},
    {"instancing_set_axis_angle", on_instance<QOZ_C_Mesh_SetInstanceAxisAngle>, METH_VARARGS,
     ""},
    {"instancing_set_color", instancing_set_color, METH_VARARGS, ""},
    {"instancing_set_scale", instancing_set_scale, METH_VARARGS, ""},
    {"resize_box", resize_box, METH_VARARGS, ""},
    {"resize_plane", resize_plane, METH_VARARGS, ""},
    {"resize_quad", resize_quad, METH_VARARGS, ""},
    {"ribbon_create", creator<qoz_mesh_create_ribbon>, METH_VARARGS, ""},
    {"ribbon_add_point", py_fn<qoz_mesh_ribbon_add_point, CurrentWindow>, METH_VARARGS, ""},
    {"ribbon_set_cross_vector", py_fn<qoz_mesh_ribbon_set_cross_vector, CurrentWindow>,
     METH_VARARGS, ""},
    {"set_face_vertex_indices", py_fn<qoz_mesh_set_face_indexes, Int, MeshIndex, Int, Int, Int>,
     METH_VARARGS, ""},
    {"set_vertex_alloc_params", set_vertex_alloc_params, METH_VARARGS, ""},
    {"set_vertex_alloc_params_v2", set_vertex_alloc_params_v2, METH_VARARGS, ""},
    {"set_vertex_attrib_element",
     py_fn<qoz_mesh_set_vertex_attrib_element, Int, Unsigned, Unsigned>, METH_VARARGS, ""},
    {"set_vertex_color", on_vertex<qoz_mesh_set_vertex_color>, METH_VARARGS, ""},
    {"set_vertex_normal", on_vertex<qoz_mesh_set_vertex_normal>, METH_VARARGS, ""},
    {"set_vertex_position", on_vertex<qoz_mesh_set_vertex_position>, METH_VARARGS, ""},
    {"set_vertex_tangent", on_vertex<qoz_mesh_set_vertex_tangent>, METH_VARARGS, ""},
    {"set_vertex_uv",
     py_fn<set_vertex_uv_set_last, Int, MeshIndex, Float, Float, Float, Float, MeshIndex>,
     METH_VARARGS, ""},
    {"set_vertices_color", py_fn<qoz_mesh_set_vertices_color>, METH_VARARGS, ""},
    {"subset_init", subset_init, METH_VARARGS, ""},
    {"subset_get_num", subset_get_num, METH_VARARGS, ""},
    {"subset_render", subset_render, METH_VARARGS, ""},
    {"render_subset_geometry", py_fn<qoz_mesh_render_subset_geometry, Int, Unsigned>,
     METH_VARARGS, ""},
    {"render_subset_geometry_draw", py_fn<qoz_mesh_render_subset_geometry_draw, Int, Unsigned>,
     METH_VARARGS, ""},
    {"update_box_face_uv_tiling", py_fn<qoz_mesh_update_box_face_uv_tiling, Int, Unsigned>,
     METH_VARARGS, ""},
    {"voxelize", py_fn_result<qoz_mesh_voxelize>, METH_VARARGS, ""},
    {"create", creator<QOZ_C_Mesh_Create>, METH_VARARGS, ""},
    {"create_plane_v2", create_plane_v2, METH_VARARGS, ""},
    {"create_sphere_v2", deprecated_creator<CREATE_SPHERE_V2_WARNING, create_sphere_stacks_first>,
     METH_VARARGS, ""},
    {"create_torus_v2", deprecated_creator<CREATE_TORUS_V2_WARNING, QOZ_C_Mesh_Create_Torus>,
     METH_VARARGS, ""},
    {"create_disc_v2", deprecated_creator<CREATE_DISC_V2_WARNING, QOZ_C_Mesh_Create_Disc>,
     METH_VARARGS, ""},
    {"create_pqtorus_v2",
     deprecated_creator<CREATE_PQTORUS_V2_WARNING, QOZ_C_Mesh_Create_PQTorus>, METH_VARARGS, ""},
    {"create_terrain_v2", deprecated_creator<CREATE_TERRAIN_V2_WARNING, qoz_mesh_create_terrain>,
     METH_VARARGS, ""},
    {"create_cylinder_v2",
     deprecated_creator<CREATE_CYLINDER_V2_WARNING, QOZ_C_Mesh_Create_Cylinder>, METH_VARARGS,
     ""},
    {"create_ellipse_v2",
     deprecated_creator<CREATE_ELLIPSE_V2_WARNING, QOZ_C_Mesh_Create_Ellipse>, METH_VARARGS, ""},
    {"update_plane_size", resize_plane, METH_VARARGS, ""},
    {"update_quad_size", resize_quad, METH_VARARGS, ""},
    {"update_box_size", resize_box, METH_VARARGS, ""},
    {"share_mesh_data", py_fn_result<qoz_mesh_share_mesh_data, CurrentWindow>, METH_VARARGS,
     ""},
    {"assign_vertex_attrib_name_and_location",
     py_fn<qoz_mesh_assign_vertex_attrib_name_and_location, Int, Unsigned>, METH_VARARGS, ""},
    {"init_subsets", subset_init, METH_VARARGS, ""},
    {"get_num_subsets", subset_get_num, METH_VARARGS, ""},
    {"render_subset", subset_render, METH_VARARGS, ""},
    {"user_geometry_add_vertex", py_fn<qoz_mesh_user_geometry_add_vertex>, METH_VARARGS, ""},
    {"user_geometry_set_vertex_position", on_vertex<qoz_mesh_user_geometry_set_vertex_position>,
     METH_VARARGS, ""},
    {"user_geometry_set_vertex_color", on_vertex<qoz_mesh_user_geometry_set_vertex_color>,
     METH_VARARGS, ""},
    {"user_geometry_set_vertex_normal", on_vertex<qoz_mesh_user_geometry_set_vertex_normal>,
     METH_VARARGS, ""},
    {"user_geometry_set_vertex_uv0", on_vertex<qoz_mesh_user_geometry_set_vertex_uv0>,
     METH_VARARGS, ""},
    {"user_geometry_add_face",
     py_fn<qoz_mesh_user_geometry_add_face32, Int, MeshIndex, MeshIndex, MeshIndex>, METH_VARARGS,
     ""},
    {"build", py_fn<qoz_mesh_build>, METH_VARARGS, ""},
    {"init_instancing", instancing_init, METH_VARARGS, ""},
    {"set_instance_position", instancing_set_position, METH_VARARGS, ""},
    {"set_instance_orientation", instancing_set_orientation, METH_VARARGS, ""},
    {"set_instance_color", instancing_set_color, METH_VARARGS, ""},
    {"set_instance_scale", instancing_set_scale, METH_VARARGS, ""},
    {"set_vertex_alloc_params_separate_vertex_arrays",
     py_fn<qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays, CurrentWindow>, METH_VARARGS,
     ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
