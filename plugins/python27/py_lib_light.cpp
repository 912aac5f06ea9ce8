// The module kq_light: its rows are the library's table, host/script_docs/light.def.
#include "plugins/python27/py_lib_light.h"

#include "host/capi/capi_light.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_results.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;

namespace {

// Creates a light in the current window and gives it the slot of its one argument, an int whose
// bits the slot takes as unsigned. The slot is given even when the creation failed: the id 0
// then names no light and the call changes nothing.
PyObject* create_light(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(1))
        return nullptr;
    const auto index = static_cast<unsigned int>(in.read_int(1));
    if (in.failed())
        return nullptr;
    int light_id = 0;
    qoz_light_create(0, &light_id);
    qoz_light_set_index(0, light_id, index);
    PyResults out;
    out.add_int(light_id);
    return out.finish();
}

constexpr const char* COLOUR_SETTER_DOC = "(light_id, r, g, b, a)";
constexpr const char* COLOUR_GETTER_DOC = "(light_id)";

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozLight
#define PY_TABLE_FILE "host/script_docs/light.def"
#define PY_TABLE_LIBRARY light
#include "plugins/python27/py_table_rows.inc"
