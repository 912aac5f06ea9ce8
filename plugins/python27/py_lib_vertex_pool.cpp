// The module kq_vertex_pool: its rows are the library's table, host/script_docs/vertex_pool.def.
#include "plugins/python27/py_lib_vertex_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "host/capi/capi_vertex_pool.h"
#include "host/capi/capi_vertex_pool_sized.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/vertex_pool_kinds.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FloatsOut;
using binding::In;
using binding::Out;
using binding::SignedCount;
using binding::UnsignedIndex;

namespace {

// ---- Bulk updates from a flat sequence, four numbers a vertex ----

// Where an update puts its four numbers in each 16-float record.
constexpr size_t VECTOR_FLOATS = 4;
constexpr size_t POSITION_FLOAT = 0;
constexpr size_t COLOR_FLOAT = 12;

// Fails the call of `name` for a pool id that names no vertex pool. The error stays the
// SystemError the interpreter made of this failure before it had a cause: scripts may catch it.
PyObject* no_such_pool(PyObject* module, const char* name, int pool_id)
{
    const char* library = module && PyModule_Check(module) ? PyModule_GetName(module) : nullptr;
    if (!library) {
        PyErr_Clear();
        library = "kq_vertex_pool";
    }
    PyErr_Format(PyExc_SystemError, "%s.%s: no vertex pool %d in the current window", library,
                 name, pool_id);
    return nullptr;
}

// (vp_id, num_vertices, sequence). A pool that does not exist fails the call with a
// SystemError before the sequence is looked at. Every number needed is converted before any is
// written: an item that is no number raises its TypeError and leaves the pool as it was, and an
// item's __float__ that kills the pool leaves nothing to write. The vertices written are held to
// the pool's and to the whole vertices the sequence holds.
PyObject* update_vertices(PyObject* module, PyObject* args, const char* name, size_t first_float)
{
    PyArgs in(args);
    if (!in.expect_count(3))
        return nullptr;
    const int pool_id = in.read_int(1);
    const uint32_t asked = in.read_uint(2);
    if (in.failed())
        return nullptr;
    const size_t pool_vertices = capi::vertex_pool_record_count(0, pool_id);
    if (pool_vertices == 0)
        return no_such_pool(module, name, pool_id);
    in.check_sequence(3);
    if (in.failed())
        return nullptr;
    if (asked > pool_vertices)
        vyk::LogMgr::get()->tracef_warning("%s: %u vertices asked of vertex pool %d, which holds "
                                           "%zu: those are written at most",
                                           name, asked, pool_id, pool_vertices);
    size_t read = 0;
    const float* numbers = in.read_float_sequence_prefix(
        3, std::min<size_t>(asked, pool_vertices) * VECTOR_FLOATS, &read);
    if (in.failed())
        return nullptr;
    capi::vertex_pool_write_vectors(0, pool_id, first_float, numbers, read / VECTOR_FLOATS);
    Py_RETURN_NONE;
}

PyObject* update_vertices_position(PyObject* module, PyObject* args)
{
    return update_vertices(module, args, "update_vertices_position", POSITION_FLOAT);
}

PyObject* update_vertices_color(PyObject* module, PyObject* args)
{
    return update_vertices(module, args, "update_vertices_color", COLOR_FLOAT);
}

// ---- Rows that two names share ----

constexpr PyCFunction vertex_set_position =
    py_fn<QOZ_C_VertexPool_SetVertexPosition, Id, UnsignedIndex>;
constexpr PyCFunction vertex_set_color = py_fn<QOZ_C_VertexPool_SetVertexColor, Id, UnsignedIndex>;
constexpr PyCFunction vb_set_vertex_position =
    py_fn<qoz_vertex_pool_vb_set_position, CurrentWindow, Id, UnsignedIndex>;
constexpr PyCFunction vb_set_vertex_color =
    py_fn<qoz_vertex_pool_vb_set_color, CurrentWindow, Id, UnsignedIndex>;

constexpr const char* VERTEX_SET_POSITION_DOC =
    "(vp_id, vertex_index, x, y, z, w) - Sets the position of a particular vertex.";
constexpr const char* SET_COLOR_DOC =
    "(vp_id, vertex_index, r, g, b, a) - Sets the color of a particular vertex.";

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozVertexPool
#define PY_TABLE_FILE "host/script_docs/vertex_pool.def"
#define PY_TABLE_LIBRARY vertex_pool
#include "plugins/python27/py_table_rows.inc"
