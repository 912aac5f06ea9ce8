#include "plugins/python27/py_lib_gpu_buffer.h"

#include "host/capi/capi_gpu_buffer.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NumberRow;
using binding::OutFrom;

namespace {

using Buffer = In<int>;
// Byte offsets, lengths and counter indexes are unsigned 32-bit ints ("I"), widened for the
// export.
using Offset = In<unsigned int>;

template <auto F>
constexpr PyCFunction on_buffer = py_fn<F, CurrentWindow, Buffer, Offset>;
template <auto F, size_t N>
constexpr PyCFunction write_floats = py_fn<F, CurrentWindow, Buffer, Offset, Floats<N>>;
template <auto F, size_t N>
constexpr PyCFunction read_floats = py_fn<F, CurrentWindow, Buffer, Offset, FloatsOut<N>>;

}  // namespace

PyMethodDef PyLibQozGpuBuffer::ROWS[] = {
    {"create_from_uniform_block",
     py_fn_creator<qoz_gpu_buffer_create_uniform, CurrentWindow>, METH_VARARGS, ""},
    // A type name other than the three script types makes a vertex buffer, as in every language.
    {"create", py_fn_creator<qoz_gpu_buffer_create, CurrentWindow>, METH_VARARGS, ""},
    {"bind", py_fn<qoz_gpu_buffer_bind, CurrentWindow>, METH_VARARGS, ""},
    {"unbind", py_fn<qoz_gpu_buffer_unbind, CurrentWindow>, METH_VARARGS, ""},
    {"bind_base", py_fn<qoz_gpu_buffer_bind_base, CurrentWindow>, METH_VARARGS, ""},
    {"bind_range", py_fn<qoz_gpu_buffer_bind_range, CurrentWindow>, METH_VARARGS, ""},
    {"sub_data_write_1ui",
     py_fn<qoz_gpu_buffer_sub_data_write_1ui, CurrentWindow, Buffer, Offset,
           NumberRow<In<unsigned int>, 1>>,
     METH_VARARGS, ""},
    {"sub_data_read_1ui", on_buffer<qoz_gpu_buffer_sub_data_read_1ui>, METH_VARARGS, ""},
    {"sub_data_write_1f", write_floats<qoz_gpu_buffer_sub_data_write_1f, 1>, METH_VARARGS, ""},
    {"sub_data_read_1f", read_floats<qoz_gpu_buffer_sub_data_read_1f, 1>, METH_VARARGS, ""},
    {"sub_data_write_2f", write_floats<qoz_gpu_buffer_sub_data_write_2f, 2>, METH_VARARGS, ""},
    {"sub_data_read_2f", read_floats<qoz_gpu_buffer_sub_data_read_2f, 2>, METH_VARARGS, ""},
    {"sub_data_write_3f", write_floats<qoz_gpu_buffer_sub_data_write_3f, 3>, METH_VARARGS, ""},
    {"sub_data_read_3f", read_floats<qoz_gpu_buffer_sub_data_read_3f, 3>, METH_VARARGS, ""},
    {"sub_data_write_4f", write_floats<qoz_gpu_buffer_sub_data_write_4f, 4>, METH_VARARGS, ""},
    {"sub_data_read_4f", read_floats<qoz_gpu_buffer_sub_data_read_4f, 4>, METH_VARARGS, ""},
    {"map", py_fn_result<qoz_gpu_buffer_map, CurrentWindow>, METH_VARARGS, ""},
    {"map_range", py_fn_result<qoz_gpu_buffer_map_range, CurrentWindow, Buffer, Offset, Offset>,
     METH_VARARGS, ""},
    {"unmap", py_fn<qoz_gpu_buffer_unmap, CurrentWindow>, METH_VARARGS, ""},
    {"set_value_1ui64_bindless_texture",
     on_buffer<qoz_gpu_buffer_set_value_1ui64_bindless_texture>, METH_VARARGS, ""},
    {"set_value_1ui", on_buffer<qoz_gpu_buffer_set_value_1ui>, METH_VARARGS, ""},
    {"set_value_1f", on_buffer<qoz_gpu_buffer_set_value_1f>, METH_VARARGS, ""},
    {"set_value_2f", on_buffer<qoz_gpu_buffer_set_value_2f>, METH_VARARGS, ""},
    {"set_value_3f", on_buffer<qoz_gpu_buffer_set_value_3f>, METH_VARARGS, ""},
    {"set_value_4f", on_buffer<qoz_gpu_buffer_set_value_4f>, METH_VARARGS, ""},
    {"set_matrix4x4", on_buffer<qoz_gpu_buffer_set_matrix4x4>, METH_VARARGS, ""},
    {"atomic_counter_set_value", on_buffer<qoz_gpu_buffer_atomic_counter_set_value>,
     METH_VARARGS, ""},
    // A counter that cannot be read reads as all bits set.
    {"atomic_counter_get_value",
     py_fn<qoz_gpu_buffer_atomic_counter_get_value, CurrentWindow, Buffer, Offset,
           OutFrom<unsigned int, 4294967295u>>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
