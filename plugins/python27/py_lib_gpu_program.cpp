#include "plugins/python27/py_lib_gpu_program.h"

#include <cstddef>
#include <utility>

#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Ints;
using binding::NullPointer;
using binding::Optional;
using binding::Out;
using binding::OutFrom;
using binding::TextOut;

namespace {

using OptionalText = Optional<Text>;

// A creator gives the new program's id, 0 when it failed.
template <auto F, class... Kinds>
constexpr PyCFunction new_program = py_fn_creator<F, CurrentWindow, Out<int>, Kinds...>;

// Logs come out through a cleared buffer of 4,096 bytes, of which the export fills at most
// 4,095, so the text always ends inside it.
constexpr int LOG_BUFFER = 4096;
using LogText = TextOut<LOG_BUFFER>;
using LogLimit = Fixed<LOG_BUFFER - 1>;

// A block size given as its low 32 bits, as the scripts' unsigned ints hold it.
struct SizeLow32Out : Out<unsigned long> {
    template <class L>
    static int push(typename L::State state, const unsigned long& size)
    {
        return binding::push_value<L>(state, static_cast<unsigned int>(size));
    }
};

// The single-value setters: program id, uniform name, N components of type C, then whether the
// value goes to the GPU at once (the gpu_uniform names) or into the program's uniform cache.
template <class K, size_t>
using Each = K;

template <auto F, int SendNow, class C, size_t... I>
constexpr PyCFunction single_value(std::index_sequence<I...>)
{
    return on_window<F, Int, Text, Each<In<C>, I>..., Fixed<SendNow>>;
}

template <auto F, size_t N, class C>
constexpr PyCFunction sent = single_value<F, 1, C>(std::make_index_sequence<N>());

template <auto F, size_t N, class C>
constexpr PyCFunction stored = single_value<F, 0, C>(std::make_index_sequence<N>());

// The explicit-API creators: the name, the vertex file and entry point and the pixel file are
// required; the pixel entry point and the other stages' pairs may be left out.
template <auto F>
constexpr PyCFunction staged_creator =
    new_program<F, Text, Text, Text, Text, OptionalText, OptionalText, OptionalText, OptionalText,
                OptionalText, OptionalText, OptionalText, OptionalText, OptionalText>;

// Scripts give the file, then the program's name; the export takes the name first.
int create_from_file_named(int window_id, int* id, const char* filename, const char* name,
                           int absolute_path)
{
    return QOZ_C_GpuProgram_Create_From_File(window_id, id, filename, absolute_path != 0, name);
}
int create_from_one_file(int window_id, int* id, const char* path, const char* name)
{
    return QOZ_C_GpuProgram_Create_From_File_v2(window_id, id, name, path);
}

}  // namespace

PyMethodDef PyLibQozGpuProgram::ROWS[] = {
    {"create",
     new_program<QOZ_C_GpuProgram_Create, NullPointer, Text, Text, OptionalText, OptionalText,
             OptionalText, OptionalText>,
     METH_VARARGS,
     "(vs, ps, gs, tcs, tes, cs) - Creates a GLSL program from vertex (vs), pixel (ps), geometry "
     "(gs), tessellation control and evaluation (tcs and tes) or compute (cs) shaders."},
    {"create_v2",
     new_program<QOZ_C_GpuProgram_Create, Text, Text, Text, OptionalText, OptionalText,
                 OptionalText, OptionalText>,
     METH_VARARGS,
     "(name, vs, ps, gs, tcs, tes, cs) - Creates a GLSL program from vertex (vs), pixel (ps), "
     "geometry (gs), tessellation control and evaluation (tcs and tes) or compute (cs) shaders."},
    {"create_from_file",
     new_program<QOZ_C_GpuProgram_Create_From_File, Text, In<bool>, NullPointer>, METH_VARARGS,
     "(filename, is_absolute_path) - Loads a GLSL source code from file and creates a new GPU "
     "program node (actually a resource)."},
    {"create_from_file_v2", new_program<create_from_file_named>, METH_VARARGS,
     "(filename, name, is_absolute_path) - Loads a GLSL source code from file and creates a new "
     "GPU program node (actually a resource)."},
    {"create_from_file_v3", new_program<create_from_one_file>, METH_VARARGS, ""},
    {"create_from_shader_files", new_program<qoz_gpu_program_create_from_shader_files>,
     METH_VARARGS, ""},
    {"d3d_create_from_file", staged_creator<qoz_gpu_program_d3d_create_from_file>, METH_VARARGS,
     ""},
    {"d3d_create_from_memory", staged_creator<qoz_gpu_program_d3d_create_from_memory>,
     METH_VARARGS, ""},
    {"vk_create_from_spirv_module_file",
     staged_creator<qoz_gpu_program_create_from_spirv_module_file>, METH_VARARGS, ""},
    {"set_max_compiler_threads", on_window<qoz_gpu_program_set_max_compiler_threads, Int>,
     METH_VARARGS, "(count)"},
    {"bind", on_window<QOZ_C_GpuProgram_Activate>, METH_VARARGS,
     "(gpu_program_id) - Binds (makes it active) the GPU program to the renderer. To unbind a GPU "
     "program, just pass 0 as gpu program identifier."},
    {"unbind", on_window<QOZ_C_GpuProgram_Deactivate>, METH_VARARGS,
     "(gpu_program_id) - Unbinds (makes it inactive) the GPU program from the renderer. ."},
    {"get_shader_info_log",
     on_window<qoz_gpu_program_get_shader_info_log, Int, Text, LogText, LogLimit>, METH_VARARGS,
     ""},
    {"get_info_log", on_window<qoz_gpu_program_get_info_log, Int, LogText, LogLimit>,
     METH_VARARGS, ""},
    {"run_compute", on_window<QOZ_C_GpuProgram_RunCompute, Int, Int, Int, Int>, METH_VARARGS,
     "(gpu_program_id, num_groups_x, num_groups_y, num_groups_z) - Runs a compute program "
     "(OpenGL 4.3+, GL_ARB_compute_shader)."},
    {"set_generic_vertex_attribs_state",
     on_window<qoz_gpu_program_set_generic_vertex_attribs_state>, METH_VARARGS,
     "(gpu_program_id, state) - Sets the use of generic vertex attribs."},
    {"get_generic_vertex_attribs_state",
     on_window<qoz_gpu_program_get_generic_vertex_attribs_state>, METH_VARARGS,
     "(gpu_program_id) - Gets the use of generic vertex attribs."},
    {"bind_uniforms", on_window<qoz_gpu_program_bind_uniforms>, METH_VARARGS,
     "(gpu_program_id) - Binds all uniforms linked to a gpu program."},
    {"uniform_1ui64_bindless_texture",
     on_window<qoz_gpu_program_set_uniform_1ui64_bindless_texture>, METH_VARARGS,
     "(gpu_program_id, uniform_name, texture_id) - Sets the value of an uniform variable."},
    // The value is an unsigned 32-bit int, widened.
    {"uniform1ui64", on_window<qoz_gpu_program_set_uniform_1ui64, Int, Text, Unsigned>,
     METH_VARARGS, "(gpu_program_id, uniform_name, x)"},
    {"gpu_uniform1i", sent<QOZ_C_GpuProgram_Set_Uniform_1i, 1, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x) - Sets the value of an uniform variable."},
    {"gpu_uniform2i", sent<QOZ_C_GpuProgram_Set_Uniform_2i, 2, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y) - Sets the value of an uniform variable."},
    {"gpu_uniform3i", sent<QOZ_C_GpuProgram_Set_Uniform_3i, 3, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z) - Sets the value of an uniform variable."},
    {"gpu_uniform4i", sent<QOZ_C_GpuProgram_Set_Uniform_4i, 4, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of an uniform variable."},
    {"uniform1i", stored<QOZ_C_GpuProgram_Set_Uniform_1i, 1, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x) - Sets the value of an uniform variable."},
    {"uniform2i", stored<QOZ_C_GpuProgram_Set_Uniform_2i, 2, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y) - Sets the value of an uniform variable."},
    {"uniform3i", stored<QOZ_C_GpuProgram_Set_Uniform_3i, 3, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z) - Sets the value of an uniform variable."},
    {"uniform4i", stored<QOZ_C_GpuProgram_Set_Uniform_4i, 4, int>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of an uniform variable."},
    // One four-component element.
    {"uniform4i_array",
     on_window<QOZ_C_GpuProgram_Set_Uniform_4iv, Int, Text, Ints<4>, Fixed<1>>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of a 4 elements array of "
     "integers (for example: uniform sampler2D tex[4]) uniform variable."},
    {"uniform_4x4f", on_window<qoz_gpu_program_set_uniform_4x4_matrix, Int, Text, Floats<16>>,
     METH_VARARGS, ""},
    {"gpu_uniform1f", sent<QOZ_C_GpuProgram_Set_Uniform_1f, 1, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x) - Sets the value of an uniform variable."},
    {"gpu_uniform2f", sent<qoz_gpu_program_set_uniform2f, 2, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y) - Sets the value of an uniform variable."},
    {"gpu_uniform3f", sent<qoz_gpu_program_set_uniform3f, 3, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z) - Sets the value of an uniform variable."},
    {"gpu_uniform4f", sent<QOZ_C_GpuProgram_Set_Uniform_4f, 4, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of an uniform variable."},
    {"uniform1f", stored<QOZ_C_GpuProgram_Set_Uniform_1f, 1, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x) - Sets the value of an uniform variable."},
    {"uniform2f", stored<qoz_gpu_program_set_uniform2f, 2, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y) - Sets the value of an uniform variable."},
    {"uniform3f", stored<qoz_gpu_program_set_uniform3f, 3, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z) - Sets the value of an uniform variable."},
    {"uniform4f", stored<QOZ_C_GpuProgram_Set_Uniform_4f, 4, float>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of an uniform variable."},
    {"uniform4f_array",
     on_window<QOZ_C_GpuProgram_Set_Uniform_4fv, Int, Text, Floats<4>, Fixed<1>>, METH_VARARGS,
     "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of a 4 elements array of real "
     "(uniform float xyzw[4]) uniform variable."},
    {"update_mvp_matrix", on_window<QOZ_C_GpuProgram_Update_MVP_Matrix>, METH_VARARGS,
     "(gpu_program_id, mvp_mat_uniform_name, camera_id, object_id) - Updates the model view "
     "projection (MVP) matrix from a camera and an object."},
    {"update_modelviewproj_matrices", on_window<QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices>,
     METH_VARARGS,
     "(gpu_program_id, camera_id, view_mat_uniform_name, proj_mat_uniform_name, object_id, "
     "model_mat_uniform_name) - Updates the model, view and projection matrices from a camera "
     "and an object."},
    // Slots are given as ints: a negative one names no slot.
    {"set_vertex_attrib_name", on_window<qoz_gpu_program_set_vertex_attrib_name, Int, Int, Text>,
     METH_VARARGS, "(gpu_program_id, vertex_index, name) - Sets the name of a vertex attribute."},
    {"get_vertex_attrib_name",
     on_window<qoz_gpu_program_get_vertex_attrib_name, Int, Int, TextOut<128>>, METH_VARARGS,
     "(gpu_program_id, vertex_index) - Gets the name of a vertex attribute."},
    {"set_uniform_subroutine", on_window<qoz_gpu_program_set_uniform_subroutine>, METH_VARARGS,
     ""},
    {"uniform_camera_matrices", on_window<qoz_gpu_program_set_uniform_camera_matrices>,
     METH_VARARGS, ""},
    {"uniform_object_matrix", on_window<qoz_gpu_program_set_uniform_object_matrix>, METH_VARARGS,
     ""},
    // All bits set when nothing is found.
    {"get_interface_block_index",
     on_window<qoz_gpu_program_get_interface_block_index, Int, Text, Text,
               OutFrom<unsigned int, 0xFFFFFFFFu>>,
     METH_VARARGS, ""},
    // By index only: no block name.
    {"get_uniform_block_size",
     on_window<qoz_gpu_program_get_uniform_block_size, Int, NullPointer, Unsigned, SizeLow32Out>,
     METH_VARARGS, ""},
    {"set_uniform_block_binding", on_window<qoz_gpu_program_set_uniform_block_binding>,
     METH_VARARGS, ""},
    {"get_uniform_size_and_offset", on_window<qoz_gpu_program_get_uniform_size_and_offset>,
     METH_VARARGS, ""},
    {"get_uniform_array_stride", on_window<qoz_gpu_program_get_uniform_array_stride>,
     METH_VARARGS, ""},
    {"set_shader_storage_block_binding",
     on_window<qoz_gpu_program_set_shader_storage_block_binding>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
