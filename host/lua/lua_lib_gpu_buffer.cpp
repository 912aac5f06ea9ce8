// The script library "gpu_buffer": its function rows, registered in every Lua state as the
// global table <prefix>gpu_buffer. Every row works on the current window and passes byte
// offsets on as the script gives them: the buffer itself refuses a value that does not fit
// the mapped range.
#include "host/lua/lua_lib_gpu_buffer.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_gpu_buffer.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NumberRow;
using binding::OutFrom;

namespace {

// A range's offset and length read as unsigned 32-bit values and widened: -1 asks for offset
// 4294967295, which the GL refuses, not for the largest 64-bit one.
struct WidenedU32 : In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        return L::arg_u32(state, index);
    }
};

using Buffer = In<int>;
using Offset = In<unsigned long>;

// The sub-data copies: the script's values gathered in argument order, or cleared before the
// read so that a failed one pushes zeros.
template <auto F, size_t N>
constexpr lua_CFunction write_floats = on_window<F, Buffer, Offset, Floats<N>>;
template <auto F, size_t N>
constexpr lua_CFunction read_floats = on_window<F, Buffer, Offset, FloatsOut<N>>;

}  // namespace

const luaL_Reg LuaLibQozGpuBuffer::ROWS[] = {
    {"atomic_counter_set_value", on_window<qoz_gpu_buffer_atomic_counter_set_value>},
    // A counter that cannot be read reads as all bits set.
    {"atomic_counter_get_value",
     on_window<qoz_gpu_buffer_atomic_counter_get_value, Buffer, Offset,
               OutFrom<unsigned int, 4294967295u>>},
    {"bind", on_window<qoz_gpu_buffer_bind>},
    {"bind_base", on_window<qoz_gpu_buffer_bind_base>},
    {"bind_range", on_window<qoz_gpu_buffer_bind_range>},
    {"create", lua_fn_creator<qoz_gpu_buffer_create, CurrentWindow>},
    {"create_from_uniform_block", lua_fn_creator<qoz_gpu_buffer_create_uniform, CurrentWindow>},
    {"map", result_on_window<qoz_gpu_buffer_map>},
    {"map_range", result_on_window<qoz_gpu_buffer_map_range, Buffer, WidenedU32, WidenedU32>},
    {"set_matrix4x4", on_window<qoz_gpu_buffer_set_matrix4x4>},
    {"set_value_1ui", on_window<qoz_gpu_buffer_set_value_1ui>},
    {"set_value_1ui64_bindless_texture",
     on_window<qoz_gpu_buffer_set_value_1ui64_bindless_texture>},
    {"set_value_1f", on_window<qoz_gpu_buffer_set_value_1f>},
    {"set_value_2f", on_window<qoz_gpu_buffer_set_value_2f>},
    {"set_value_3f", on_window<qoz_gpu_buffer_set_value_3f>},
    {"set_value_4f", on_window<qoz_gpu_buffer_set_value_4f>},
    {"sub_data_read_1f", read_floats<qoz_gpu_buffer_sub_data_read_1f, 1>},
    {"sub_data_read_2f", read_floats<qoz_gpu_buffer_sub_data_read_2f, 2>},
    {"sub_data_read_3f", read_floats<qoz_gpu_buffer_sub_data_read_3f, 3>},
    {"sub_data_read_4f", read_floats<qoz_gpu_buffer_sub_data_read_4f, 4>},
    {"sub_data_read_1ui", on_window<qoz_gpu_buffer_sub_data_read_1ui>},
    {"sub_data_write_1ui", on_window<qoz_gpu_buffer_sub_data_write_1ui, Buffer, Offset,
                                     NumberRow<In<unsigned int>, 1>>},
    {"sub_data_write_1f", write_floats<qoz_gpu_buffer_sub_data_write_1f, 1>},
    {"sub_data_write_2f", write_floats<qoz_gpu_buffer_sub_data_write_2f, 2>},
    {"sub_data_write_3f", write_floats<qoz_gpu_buffer_sub_data_write_3f, 3>},
    {"sub_data_write_4f", write_floats<qoz_gpu_buffer_sub_data_write_4f, 4>},
    {"unbind", on_window<qoz_gpu_buffer_unbind>},
    {"unmap", on_window<qoz_gpu_buffer_unmap>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_gpu_buffer = {LuaLibQozGpuBuffer::ROWS,
                                       std::size(LuaLibQozGpuBuffer::ROWS) - 1};

}  // namespace qoz
