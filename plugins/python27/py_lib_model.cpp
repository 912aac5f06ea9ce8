// The module kq_model: its rows are the library's table, host/script_docs/model.def.
#include "plugins/python27/py_lib_model.h"

#include "host/capi/capi_model.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;

namespace {

// The script API's loader codes: 0 offers the file to every loader in turn. The FBX and
// Assimp codes reach plug-in loaders, which answer 0 while no such plug-in is loaded.
enum LoaderCode { ANY_LOADER = 0, LOADER_3DS = 1, LOADER_OBJ = 2, LOADER_FBX = 3, LOADER_STL = 4,
                  LOADER_ASSIMP = 5 };

// (model_filename, model_directory, resource_directory) for the loader of that code; the
// options of the _v2 rows come as a fourth argument.
template <int Code>
constexpr PyCFunction from_file =
    py_fn_creator<qoz_model_create_from_file, CurrentWindow, NewId, Text, Text, Text, Fixed<Code>>;
template <int Code>
constexpr PyCFunction from_file_v2 = py_fn_creator<qoz_model_create_from_file_v2, CurrentWindow,
                                                   NewId, Text, Text, Text, Fixed<Code>>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozModel
#define PY_TABLE_FILE "host/script_docs/model.def"
#define PY_TABLE_LIBRARY model
#include "plugins/python27/py_table_rows.inc"
