// The module kq_ps: its rows are the library's table, host/script_docs/ps.def.
#include "plugins/python27/py_lib_ps.h"

#include "host/capi/capi_ps.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::In;
using binding::Out;

namespace {

using Vector3 = Floats<3>;

// The rows that take a node id: window 0, the id, then what the export's types say.
template <auto F, class... Rest>
constexpr PyCFunction by_id = py_fn<F, CurrentWindow, Id, Rest...>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozParticleSystem
#define PY_TABLE_FILE "host/script_docs/ps.def"
#define PY_TABLE_LIBRARY ps
#include "plugins/python27/py_table_rows.inc"
