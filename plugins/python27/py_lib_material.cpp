// The module kq_material: its rows are the library's table, host/script_docs/material.def.
#include "plugins/python27/py_lib_material.h"

#include "host/capi/capi_material.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozMaterial::ROWS[] = {
#define SCRIPT_TABLE_PYTHON
#include "host/binding/script_table_begin.h"
#include "host/script_docs/material.def"
#include "host/binding/script_table_end.h"
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
