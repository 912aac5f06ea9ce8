// The module kq_gpu_program: its rows are the library's table, host/script_docs/gpu_program.def.
#include "plugins/python27/py_lib_gpu_program.h"

#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/gpu_program_kinds.h"

namespace qoz {

namespace {

// A creator gives the new program's id, 0 when it failed.
template <auto F, class... Kinds>
constexpr PyCFunction new_program = py_fn_creator<F, CurrentWindow, Out<int>, Kinds...>;

int create_from_one_file(int window_id, int* id, const char* path, const char* name)
{
    return QOZ_C_GpuProgram_Create_From_File_v2(window_id, id, name, path);
}

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozGpuProgram
#define PY_TABLE_FILE "host/script_docs/gpu_program.def"
#define PY_TABLE_LIBRARY gpu_program
#include "plugins/python27/py_table_rows.inc"
