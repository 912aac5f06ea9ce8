// The script API's functions that feed a GPU program of a window: uniform values sent at once
// or stored for the next uniform bind, block queries and bindings, the vertex-attribute slots,
// and the matrices of cameras and objects. They run on the window's render thread.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Uniform values ----
// A value goes either to the GPU at once, through the window's renderer, to the program bound
// at that moment (a name the bound program lacks is ignored there), or into the program's
// uniform list, sent by its next uniform bind: qoz_gpu_program_bind_uniforms, the drawing of
// an object that uses it or a compute dispatch. Setters with `send_now` choose; the others
// store. Every setter answers 0 for a null name, an unknown window or program.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1i(int window_id, int program_id, const char* name,
                                            int x, bool send_now);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2i(int window_id, int program_id, const char* name,
                                            int x, int y, bool send_now);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3i(int window_id, int program_id, const char* name,
                                            int x, int y, int z, bool send_now);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4i(int window_id, int program_id, const char* name,
                                            int x, int y, int z, int w, bool send_now);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1f(int window_id, int program_id, const char* name,
                                            float x, bool send_now);
QOZ_API int qoz_gpu_program_set_uniform2f(int window_id, int program_id, const char* name,
                                          float x, float y, bool send_now);
QOZ_API int qoz_gpu_program_set_uniform3f(int window_id, int program_id, const char* name,
                                          float x, float y, float z, bool send_now);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4f(int window_id, int program_id, const char* name,
                                            float x, float y, float z, float w, bool send_now);
QOZ_API int qoz_gpu_program_set_uniform_1ui(int window_id, int program_id, const char* name,
                                            unsigned int x);
QOZ_API int qoz_gpu_program_set_uniform_2ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y);
QOZ_API int qoz_gpu_program_set_uniform_3ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y, unsigned int z);
QOZ_API int qoz_gpu_program_set_uniform_4ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y, unsigned int z,
                                            unsigned int w);
QOZ_API int qoz_gpu_program_set_uniform_1d(int window_id, int program_id, const char* name,
                                           double x);
QOZ_API int qoz_gpu_program_set_uniform_2d(int window_id, int program_id, const char* name,
                                           double x, double y);
QOZ_API int qoz_gpu_program_set_uniform_3d(int window_id, int program_id, const char* name,
                                           double x, double y, double z);
QOZ_API int qoz_gpu_program_set_uniform_4d(int window_id, int program_id, const char* name,
                                           double x, double y, double z, double w);
QOZ_API int qoz_gpu_program_set_uniform_1ui64(int window_id, int program_id, const char* name,
                                              unsigned long long x);
// The 16 floats in the storage order of a matrix; 0 also for a null matrix.
QOZ_API int qoz_gpu_program_set_uniform_4x4_matrix(int window_id, int program_id,
                                                   const char* name, const float* m);

// Arrays of `count` elements of 1 to 4 components, stored; 0 for null values or a negative
// count. A count of 0 stores an empty array.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1iv(int window_id, int program_id, const char* name,
                                             const int* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2iv(int window_id, int program_id, const char* name,
                                             const int* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3iv(int window_id, int program_id, const char* name,
                                             const int* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4iv(int window_id, int program_id, const char* name,
                                             const int* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1fv(int window_id, int program_id, const char* name,
                                             const float* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2fv(int window_id, int program_id, const char* name,
                                             const float* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3fv(int window_id, int program_id, const char* name,
                                             const float* values, int count);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4fv(int window_id, int program_id, const char* name,
                                             const float* values, int count);
QOZ_API int qoz_gpu_program_set_uniform_1ui64v(int window_id, int program_id, const char* name,
                                               const unsigned long long* values, int count);

// The pointer forms: a null renderer stores, any other must be one a live window draws with;
// the program must be a live engine program. Anything else answers 0 and touches nothing.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1i_ptr(void* renderer, void* program, const char* name,
                                                int x);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1f_ptr(void* renderer, void* program, const char* name,
                                                float x);
QOZ_API int qoz_gpu_program_set_uniform2f_ptr(void* renderer, void* program, const char* name,
                                              float x, float y);
QOZ_API int qoz_gpu_program_set_uniform3f_ptr(void* renderer, void* program, const char* name,
                                              float x, float y, float z);
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4f_ptr(void* renderer, void* program, const char* name,
                                                float x, float y, float z, float w);

// The 64-bit handle the renderer made for the texture when it made it resident (0 before).
QOZ_API int qoz_gpu_program_set_uniform_1ui64_bindless_texture(int window_id, int program_id,
                                                               const char* name,
                                                               int texture_id);
// Stage 0 to 5, as the program's stage codes; both names are needed.
QOZ_API int qoz_gpu_program_set_uniform_subroutine(int window_id, int program_id,
                                                   int shader_type, const char* uniform_name,
                                                   const char* subroutine_name);
// Stored under a numeric key instead of a name, for the renderer's uniform buffers.
QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_1i(int window_id, int program_id,
                                                      unsigned long key, int x);
QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_1f(int window_id, int program_id,
                                                      unsigned long key, float x);
QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_4f(int window_id, int program_id,
                                                      unsigned long key, float x, float y,
                                                      float z, float w);
// Sends every changed stored uniform and the stored subroutine choices to the program, which
// must be the bound one; 1 when nothing is stored.
QOZ_API int qoz_gpu_program_bind_uniforms(int window_id, int program_id);

// ---- Blocks, asked of the renderer at once ----
// Block index 0xFFFFFFFF with a name looks the block up by name; an unknown one has size 0.
QOZ_API int qoz_gpu_program_get_uniform_block_size(int window_id, int program_id,
                                                   const char* block_name,
                                                   unsigned int block_index,
                                                   unsigned long* size);
QOZ_API int qoz_gpu_program_set_uniform_block_binding(int window_id, int program_id,
                                                      unsigned int block_index,
                                                      unsigned int binding_point);
QOZ_API int qoz_gpu_program_set_shader_storage_block_binding(int window_id, int program_id,
                                                             unsigned int block_index,
                                                             unsigned int binding_point);
// "UNIFORM" anywhere in the kind asks for a uniform block, else "SHADER_STORAGE" for a storage
// block; any other kind writes 0xFFFFFFFF.
QOZ_API int qoz_gpu_program_get_interface_block_index(int window_id, int program_id,
                                                      const char* kind, const char* block_name,
                                                      unsigned int* index);
QOZ_API int qoz_gpu_program_get_uniform_size_and_offset(int window_id, int program_id,
                                                        const char* name, int* size,
                                                        int* offset);
QOZ_API int qoz_gpu_program_get_uniform_array_stride(int window_id, int program_id,
                                                     const char* name, int* stride);

// ---- Vertex-attribute slots 0 to 15 ----
// Every slot takes the generic name "qoz3d_Attrib" and its number at location = slot; with
// `named`, slots 0 to 8 then take the named attributes (qoz3d_Position first).
QOZ_API int qoz_gpu_program_init_vertex_attribs_name_and_loc(int window_id, int program_id,
                                                             int named);
// The slot `index` takes the name at location = index; 0 outside 0 to 15 or for a null or
// empty name. The program links again at its next binding.
QOZ_API int qoz_gpu_program_set_vertex_attrib(int window_id, int program_id, const char* name,
                                              int index);
// Renames the slot and keeps its location; 0 when the slot refuses the name.
QOZ_API int qoz_gpu_program_set_vertex_attrib_name(int window_id, int program_id,
                                                   unsigned long index, const char* name);
// Copies the slot's name as strncpy does over 127 characters: the caller passes a zeroed
// buffer of 128 bytes. 0 for a null buffer or an index above 15.
QOZ_API int qoz_gpu_program_get_vertex_attrib_name(int window_id, int program_id,
                                                   unsigned long index, char* name);
// The renderer's answer: 0 when the linked program has no such active attribute.
QOZ_API int qoz_gpu_program_bind_vertex_attrib_location(int window_id, int program_id,
                                                        const char* name, int location);
// Writes the linked program's location, -1 for an unknown name.
QOZ_API int qoz_gpu_program_get_vertex_attrib_location(int window_id, int program_id,
                                                       const char* name, int* location);
QOZ_API int qoz_gpu_program_set_generic_vertex_attribs_state(int window_id, int program_id,
                                                             int state);
QOZ_API int qoz_gpu_program_get_generic_vertex_attribs_state(int window_id, int program_id,
                                                             int* state);

// ---- Camera and object matrices ----
// Store the camera's view and projection matrices, each under its name when that is given;
// these need the window's renderer although they store.
QOZ_API int qoz_gpu_program_set_uniform_camera_matrices(int window_id, int program_id,
                                                        int camera_id, const char* view_name,
                                                        const char* projection_name);
// Stores the object's own transform, not the one combined with its parents.
QOZ_API int qoz_gpu_program_set_uniform_object_matrix(int window_id, int program_id,
                                                      int object_id, const char* name);
// Sends projection x view x the object's absolute transform at once.
QOZ_API int QOZ_C_GpuProgram_Update_MVP_Matrix(int window_id, int program_id, const char* name,
                                               int camera_id, int object_id);
// As above on pointers; a null object leaves projection x view, a null renderer stores. The
// program and the camera must be live engine nodes, the object null or a live object.
QOZ_API int QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(void* renderer, void* program,
                                                   const char* name, void* camera,
                                                   void* object);
// Sends at once: with the camera and a view name, the view matrix when that name is not empty
// and the projection when its name is not empty; then, with the object, its absolute transform
// under a non-empty model name. A missing camera or object is skipped: 1 still.
QOZ_API int QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(int window_id, int program_id,
                                                             int camera_id,
                                                             const char* view_name,
                                                             const char* projection_name,
                                                             int object_id,
                                                             const char* model_name);
// As above on pointers: a null camera or object is skipped, a null renderer stores; a pointer
// that is neither null nor live answers 0, and so does a null program.
QOZ_API int QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(
    void* renderer, void* program, void* camera, const char* view_name,
    const char* projection_name, void* object, const char* model_name);
// Stores bias x light projection x light view (x the inverse of the viewer camera's view when
// that camera exists) under the name, "VYK_TextureMatrix" when null. Needs the light camera;
// without the program nothing is stored, yet the answer is 1.
QOZ_API int qoz_gpu_program_shadow_mapping_set_texture_matrix(int window_id, int camera_id,
                                                              int light_camera_id,
                                                              int program_id, const char* name);

}  // extern "C"
