#include "host/lua/lua_lib_gpu_program.h"

#include <lua.hpp>

#include <cstddef>
#include <iterator>
#include <utility>

#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Ints;
using binding::NullPointer;
using binding::Out;
using binding::OutFrom;
using binding::StringOnly;
using binding::TableArray;
using binding::TextOut;

namespace {

// Logs come out through a cleared buffer of 4,096 bytes, of which the export fills at most
// 4,095, so the text always ends inside it.
constexpr int LOG_BUFFER = 4096;
using LogText = TextOut<LOG_BUFFER>;
using LogLimit = Fixed<LOG_BUFFER - 1>;

// The single-value setters: program id, uniform name, N components of type C, then whether the
// value goes to the GPU at once (the gpu_uniform names) or into the program's list.
template <class K, size_t>
using Each = K;

template <auto F, int SendNow, class C, size_t... I>
constexpr lua_CFunction single_value(std::index_sequence<I...>)
{
    return lua_fn<F, CurrentWindow, In<int>, In<const char*>, Each<In<C>, I>..., Fixed<SendNow>>;
}

template <auto F, size_t N, class C>
constexpr lua_CFunction sent = single_value<F, 1, C>(std::make_index_sequence<N>());

template <auto F, size_t N, class C>
constexpr lua_CFunction stored = single_value<F, 0, C>(std::make_index_sequence<N>());

// The array setters: program id, uniform name, count, table; the export takes the count last.
template <auto F, class T, int Components>
constexpr lua_CFunction table_array =
    lua_fn<F, CurrentWindow, In<int>, In<const char*>, TableArray<T, Components>,
           ArgAt<3, In<int>>>;

// The d3d and SPIR-V creators: the name and six (file or source, entry point) pairs.
template <auto F>
constexpr lua_CFunction staged_creator = lua_fn_creator<F, CurrentWindow, Out<int>>;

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

const luaL_Reg LuaLibQozGpuProgram::ROWS[] = {
    {"bind", lua_fn<QOZ_C_GpuProgram_Activate, CurrentWindow>},
    {"bind2", lua_fn<qoz_gpu_program_bind, CurrentWindow>},
    {"bind_uniforms", lua_fn<qoz_gpu_program_bind_uniforms, CurrentWindow>},
    {"bind_vertex_attrib_location",
     lua_fn<qoz_gpu_program_bind_vertex_attrib_location, CurrentWindow>},
    {"create", lua_fn_creator<QOZ_C_GpuProgram_Create, CurrentWindow, Out<int>, NullPointer>},
    // The file name, then is_absolute_path, as the export takes them; the program gets no name.
    {"create_from_file",
     lua_fn_creator<QOZ_C_GpuProgram_Create_From_File, CurrentWindow, Out<int>, StringOnly,
                    In<bool>, NullPointer>},
    // The script gives the file name, the name, then is_absolute_path.
    {"create_from_file_v2",
     lua_fn_creator<QOZ_C_GpuProgram_Create_From_File, CurrentWindow, Out<int>, StringOnly,
                    ArgAt<3, In<bool>>, StringOnly>},
    {"create_from_file_v3", lua_fn_creator<QOZ_C_GpuProgram_Create_From_File_v2, CurrentWindow>},
    {"create_from_shader_files",
     lua_fn_creator<qoz_gpu_program_create_from_shader_files, CurrentWindow>},
    {"create_v2",
     lua_fn_creator<QOZ_C_GpuProgram_Create, CurrentWindow, Out<int>, StringOnly, StringOnly,
                    StringOnly>},
    {"d3d_create_from_file", staged_creator<qoz_gpu_program_d3d_create_from_file>},
    {"d3d_create_from_memory", staged_creator<qoz_gpu_program_d3d_create_from_memory>},
    {"get_generic_vertex_attribs_state",
     lua_fn<qoz_gpu_program_get_generic_vertex_attribs_state, CurrentWindow>},
    {"get_info_log",
     lua_fn<qoz_gpu_program_get_info_log, CurrentWindow, In<int>, LogText, LogLimit>},
    {"get_interface_block_index",
     lua_fn<qoz_gpu_program_get_interface_block_index, CurrentWindow, In<int>, In<const char*>,
            In<const char*>, OutFrom<unsigned int, 0xFFFFFFFFu>>},
    {"get_shader_info_log",
     lua_fn<qoz_gpu_program_get_shader_info_log, CurrentWindow, In<int>, StringOnly, LogText,
            LogLimit>},
    // By index only: no block name.
    {"get_uniform_block_size",
     lua_fn<qoz_gpu_program_get_uniform_block_size, CurrentWindow, In<int>, NullPointer>},
    {"get_uniform_size_and_offset",
     lua_fn<qoz_gpu_program_get_uniform_size_and_offset, CurrentWindow>},
    {"get_uniform_array_stride", lua_fn<qoz_gpu_program_get_uniform_array_stride, CurrentWindow>},
    {"get_vertex_attrib_location",
     lua_fn<qoz_gpu_program_get_vertex_attrib_location, CurrentWindow, In<int>, In<const char*>,
            OutFrom<int, -1>>},
    {"get_vertex_attrib_name",
     lua_fn<qoz_gpu_program_get_vertex_attrib_name, CurrentWindow, In<int>, In<unsigned long>,
            TextOut<128>>},
    {"gpu_buffer_set_uniform_1i", lua_fn<qoz_gpu_program_gpu_buffer_set_uniform_1i, CurrentWindow>},
    {"gpu_buffer_set_uniform_1f", lua_fn<qoz_gpu_program_gpu_buffer_set_uniform_1f, CurrentWindow>},
    {"gpu_buffer_set_uniform_4f", lua_fn<qoz_gpu_program_gpu_buffer_set_uniform_4f, CurrentWindow>},
    {"gpu_uniform1f", sent<QOZ_C_GpuProgram_Set_Uniform_1f, 1, float>},
    {"gpu_uniform2f", sent<qoz_gpu_program_set_uniform2f, 2, float>},
    {"gpu_uniform3f", sent<qoz_gpu_program_set_uniform3f, 3, float>},
    {"gpu_uniform4f", sent<QOZ_C_GpuProgram_Set_Uniform_4f, 4, float>},
    {"gpu_uniform1i", sent<QOZ_C_GpuProgram_Set_Uniform_1i, 1, int>},
    {"gpu_uniform2i", sent<QOZ_C_GpuProgram_Set_Uniform_2i, 2, int>},
    {"gpu_uniform3i", sent<QOZ_C_GpuProgram_Set_Uniform_3i, 3, int>},
    {"gpu_uniform4i", sent<QOZ_C_GpuProgram_Set_Uniform_4i, 4, int>},
    {"reset_vertex_attribs_name_and_loc",
     lua_fn<qoz_gpu_program_init_vertex_attribs_name_and_loc, CurrentWindow, In<int>, In<bool>>},
    {"run_compute", lua_fn<QOZ_C_GpuProgram_RunCompute, CurrentWindow>},
    {"set_max_compiler_threads", lua_fn<qoz_gpu_program_set_max_compiler_threads, CurrentWindow>},
    {"set_shader_storage_block_binding",
     lua_fn<qoz_gpu_program_set_shader_storage_block_binding, CurrentWindow>},
    {"set_generic_vertex_attribs_state",
     lua_fn<qoz_gpu_program_set_generic_vertex_attribs_state, CurrentWindow, In<int>, In<bool>>},
    {"set_uniform_block_binding", lua_fn<qoz_gpu_program_set_uniform_block_binding, CurrentWindow>},
    {"set_uniform_subroutine", set_uniform_subroutine},
    {"set_vertex_attrib_name", lua_fn<qoz_gpu_program_set_vertex_attrib_name, CurrentWindow>},
    {"set_vertex_attrib_name_and_loc", lua_fn<qoz_gpu_program_set_vertex_attrib, CurrentWindow>},
    {"unbind", lua_fn<QOZ_C_GpuProgram_Deactivate, CurrentWindow>},
    {"uniform_4x4f",
     lua_fn<qoz_gpu_program_set_uniform_4x4_matrix, CurrentWindow, In<int>, In<const char*>,
            Floats<16>>},
    {"uniform_camera_matrices", lua_fn<qoz_gpu_program_set_uniform_camera_matrices, CurrentWindow>},
    {"uniform_object_matrix", lua_fn<qoz_gpu_program_set_uniform_object_matrix, CurrentWindow>},
    // The script gives the program first; the export takes it after the two cameras.
    {"uniform_texture_matrix",
     lua_fn<qoz_gpu_program_shadow_mapping_set_texture_matrix, CurrentWindow, ArgAt<2, In<int>>,
            ArgAt<3, In<int>>, ArgAt<1, In<int>>, ArgAt<4, StringOnly>>},
    {"uniform1i", stored<QOZ_C_GpuProgram_Set_Uniform_1i, 1, int>},
    {"uniform2i", stored<QOZ_C_GpuProgram_Set_Uniform_2i, 2, int>},
    {"uniform3i", stored<QOZ_C_GpuProgram_Set_Uniform_3i, 3, int>},
    {"uniform4i", stored<QOZ_C_GpuProgram_Set_Uniform_4i, 4, int>},
    {"uniform1iv", table_array<QOZ_C_GpuProgram_Set_Uniform_1iv, int, 1>},
    {"uniform1ui", lua_fn<qoz_gpu_program_set_uniform_1ui, CurrentWindow>},
    {"uniform2ui", lua_fn<qoz_gpu_program_set_uniform_2ui, CurrentWindow>},
    {"uniform3ui", lua_fn<qoz_gpu_program_set_uniform_3ui, CurrentWindow>},
    {"uniform4ui", lua_fn<qoz_gpu_program_set_uniform_4ui, CurrentWindow>},
    {"uniform1f", stored<QOZ_C_GpuProgram_Set_Uniform_1f, 1, float>},
    {"uniform2f", stored<qoz_gpu_program_set_uniform2f, 2, float>},
    {"uniform3f", stored<qoz_gpu_program_set_uniform3f, 3, float>},
    {"uniform4f", stored<QOZ_C_GpuProgram_Set_Uniform_4f, 4, float>},
    {"uniform1fv", table_array<QOZ_C_GpuProgram_Set_Uniform_1fv, float, 1>},
    {"uniform2fv", table_array<QOZ_C_GpuProgram_Set_Uniform_2fv, float, 2>},
    {"uniform3fv", table_array<QOZ_C_GpuProgram_Set_Uniform_3fv, float, 3>},
    {"uniform4fv", table_array<QOZ_C_GpuProgram_Set_Uniform_4fv, float, 4>},
    {"uniform1d", uniform1d},
    {"uniform_1d", uniform1d},
    {"uniform2d", uniform2d},
    {"uniform_2d", uniform2d},
    {"uniform3d", uniform3d},
    {"uniform_3d", uniform3d},
    {"uniform4d", uniform4d},
    {"uniform_4d", uniform4d},
    {"uniform1ui64v", uniform1ui64v},
    {"uniform_1ui64v", uniform1ui64v},
    {"uniform1ui64", uniform1ui64},
    {"uniform_1ui64", uniform1ui64},
    {"uniform_1ui64_bindless_texture",
     lua_fn<qoz_gpu_program_set_uniform_1ui64_bindless_texture, CurrentWindow>},
    {"uniform_subroutine", set_uniform_subroutine},
    // One four-component vector, stored as an array of one.
    {"uniform4i_array",
     lua_fn<QOZ_C_GpuProgram_Set_Uniform_4iv, CurrentWindow, In<int>, In<const char*>, Ints<4>,
            Fixed<1>>},
    {"uniform4f_array",
     lua_fn<QOZ_C_GpuProgram_Set_Uniform_4fv, CurrentWindow, In<int>, In<const char*>,
            Floats<4>, Fixed<1>>},
    {"vk_create_from_spirv_module_file",
     staged_creator<qoz_gpu_program_create_from_spirv_module_file>},
    {"_stop_dump_", _stop_dump_},
    {"update_mvp_matrix", lua_fn<QOZ_C_GpuProgram_Update_MVP_Matrix, CurrentWindow>},
    {"update_modelviewproj_matrices",
     lua_fn<QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices, CurrentWindow>},
    {"uniform1i_ptr", lua_fn<QOZ_C_GpuProgram_Set_Uniform_1i_ptr>},
    {"uniform1f_ptr", lua_fn<QOZ_C_GpuProgram_Set_Uniform_1f_ptr>},
    {"uniform2f_ptr", lua_fn<qoz_gpu_program_set_uniform2f_ptr>},
    {"uniform3f_ptr", lua_fn<qoz_gpu_program_set_uniform3f_ptr>},
    {"uniform4f_ptr", lua_fn<QOZ_C_GpuProgram_Set_Uniform_4f_ptr>},
    {"bind_ptr", activate_ptr},
    {"unbind_ptr", deactivate_ptr},
    {"activate_ptr", activate_ptr},
    {"deactivate_ptr", deactivate_ptr},
    {"run_compute_ptr", lua_fn<QOZ_C_GpuProgram_RunCompute_ptr>},
    {"update_modelviewproj_matrices_ptr",
     lua_fn<QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr>},
    {"update_mvp_matrix_ptr", lua_fn<QOZ_C_GpuProgram_Update_MVP_Matrix_ptr>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_gpu_program = {LuaLibQozGpuProgram::ROWS,
                                        std::size(LuaLibQozGpuProgram::ROWS) - 1};

}  // namespace qoz
