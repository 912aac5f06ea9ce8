// The module kq_mesh: its rows are the library's table, host/script_docs/mesh.def.
#include "plugins/python27/py_lib_mesh.h"

#include "host/capi/capi_mesh.h"
#include "host/capi/capi_utils.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/mesh_kinds.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;
using binding::SignedCount;
using binding::UnsignedIndex;

namespace {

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
    qoz_utils_trace_warning(Warning);
    return py_fn_creator<IgnoringAllocArgs<F>::call, CurrentWindow, Kinds...>(self, args);
}

template <const char* Warning, auto F>
constexpr PyCFunction deprecated_creator = py_guarded<deprecated<Warning, F>>;

// An unrotated plane: pitch, yaw and roll 0.
constexpr auto create_plane = creator<QOZ_C_Mesh_Create_Plane, Out<int>, Float, Float, Int, Int,
                                      Fixed<0>, Fixed<0>, Fixed<0>>;
constexpr auto create_plane_v2 =
    py_guarded<deprecated<mesh_kinds::CREATE_PLANE_V2_WARNING, QOZ_C_Mesh_Create_Plane, Out<int>,
                          Float, Float, Int, Int, Fixed<0>, Fixed<0>, Fixed<0>>>;
constexpr auto resize_box = py_fn<qoz_mesh_update_box_size>;
constexpr auto resize_quad = py_fn<QOZ_C_Mesh_Update_Quad_Size>;

// The plain form always clears the forced 32-bit faces.
constexpr auto set_vertex_alloc_params =
    py_fn<qoz_mesh_set_vertex_alloc_params, CurrentWindow, Int, Unsigned, Int, Fixed<0>>;

// Methods bound under two names.
// -1 instances reach the export as the largest count, which it refuses.
constexpr auto instancing_init = py_fn<QOZ_C_Mesh_InitInstancing, CurrentWindow, Int, SignedCount>;
constexpr auto subset_init = py_fn<qoz_mesh_init_subsets>;
constexpr auto subset_get_num = py_fn<qoz_mesh_get_num_subsets>;
constexpr auto subset_render = py_fn<qoz_mesh_render_subset, Int, Unsigned>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozMesh
#define PY_TABLE_FILE "host/script_docs/mesh.def"
#define PY_TABLE_LIBRARY mesh
#include "plugins/python27/py_table_rows.inc"
