#include "host/lua/lua_lib_gpu_program.h"

#include <lua.hpp>

#include <cstddef>
#include <iterator>

#include "core/gpu/gpu_program_data.h"

#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_sized.h"
#include "host/capi/capi_gpu_program_uniforms.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/gpu_program_kinds.h"

namespace qoz {

namespace {

// The export F with the elements made from a script's table, as many as the uniform takes of
// them; the export takes the count last.
template <auto F, class T>
int set_from_table(int window_id, int program_id, const char* name,
                   binding::TableElements<T> elements)
{
    const int count = capi::gpu_program_uniform_array_count(window_id, program_id, name,
                                                            elements.count, elements.asked);
    return F(window_id, program_id, name, elements.values, count);
}

// The array setters: program id, uniform name, count, table. No more elements are made from
// the table than an array value is ever kept at.
template <auto F, class T, int Components>
constexpr lua_CFunction table_array =
    lua_fn<set_from_table<F, T>, CurrentWindow, In<int>, In<const char*>,
           TableArray<T, Components, vyk::GpuProgramData::MAX_UNIFORM_ARRAY_ELEMENTS>>;

constexpr auto uniform1d = lua_fn<qoz_gpu_program_set_uniform_1d, CurrentWindow>;
constexpr auto uniform2d = lua_fn<qoz_gpu_program_set_uniform_2d, CurrentWindow>;
constexpr auto uniform3d = lua_fn<qoz_gpu_program_set_uniform_3d, CurrentWindow>;
constexpr auto uniform4d = lua_fn<qoz_gpu_program_set_uniform_4d, CurrentWindow>;
constexpr auto uniform1ui64v =
    table_array<qoz_gpu_program_set_uniform_1ui64v, unsigned long long, 1>;
constexpr auto uniform1ui64 = lua_fn<qoz_gpu_program_set_uniform_1ui64, CurrentWindow>;
constexpr auto set_uniform_subroutine =
    lua_fn<qoz_gpu_program_set_uniform_subroutine, CurrentWindow>;
constexpr auto activate_ptr = lua_fn<QOZ_C_GpuProgram_Activate_ptr>;
constexpr auto deactivate_ptr = lua_fn<QOZ_C_GpuProgram_Deactivate_ptr>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozGpuProgram
#define LUA_TABLE_FILE "host/script_docs/gpu_program.def"
#define LUA_TABLE_ROWS lua_lib_gpu_program
#include "host/lua/lua_table_rows.inc"
