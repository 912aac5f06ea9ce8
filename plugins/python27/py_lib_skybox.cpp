// The module kq_skybox: its rows are the library's table, host/script_docs/skybox.def.
#include "plugins/python27/py_lib_skybox.h"

#include "host/capi/capi_skybox.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::Out;

namespace {

// The six face files, +X, -X, +Y, -Y, +Z, -Z, handed over as one array of texts.
using FaceFiles = binding::NumberRow<In<const char*>, 6>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozSkybox
#define PY_TABLE_FILE "host/script_docs/skybox.def"
#define PY_TABLE_LIBRARY skybox
#include "plugins/python27/py_table_rows.inc"
