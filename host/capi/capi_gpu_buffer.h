// The script API's GPU buffers: uniform, shader-storage and atomic-counter buffers as scene nodes
// of a window, bound to their targets and binding points, mapped and filled with values and
// matrices at byte offsets, moved in and out with sub-data copies, and their counters set and
// read. Every function takes the window id first (0: the current window) and, but for the
// creators, the buffer's id; a window or buffer not found answers 0. Everything runs on the
// window's render thread, through its renderer.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creating: 1 once the node is made and filed, whether or not the GPU memory could be had
// (the id is written then too); 0, with no node made, for a missing id pointer, window or
// (uniform form) program. The state text switches on each buffer flag whose name it holds
// ("map_write", "immutable_storage", ...) before the memory is allocated. ----

// The type is "UNIFORM", "SHADER_STORAGE" or "ATOMIC_COUNTER"; any other text makes a plain
// vertex buffer. A size of 0 is refused. The usage is a GL usage name ("GL_DYNAMIC_COPY");
// none reads static, any other text is the renderer's default, static draw.
QOZ_API int qoz_gpu_buffer_create(int window_id, int* id, const char* type, const char* usage,
                                  unsigned int size, const char* state);
// A uniform buffer sized to the data of the program's uniform block at that index. A usage
// text that names no GL usage reads static, as none does.
QOZ_API int qoz_gpu_buffer_create_uniform(int window_id, int* id, const char* usage,
                                          int program_id, unsigned int block_index,
                                          const char* state);

// ---- Binding: 1 once the buffer is found ----
QOZ_API int qoz_gpu_buffer_bind(int window_id, int buffer_id);
QOZ_API int qoz_gpu_buffer_unbind(int window_id, int buffer_id);
// A binding index of 0xFFFFFFFF binds nothing.
QOZ_API int qoz_gpu_buffer_bind_base(int window_id, int buffer_id, unsigned int index);
QOZ_API int qoz_gpu_buffer_bind_range(int window_id, int buffer_id, unsigned int index,
                                      int offset, unsigned int size);

// ---- Mapping: 1 when the GL handed out memory ----
// Access "GL_READ_ONLY", "GL_WRITE_ONLY" or "GL_READ_WRITE"; null or any other text: write
// only.
QOZ_API int qoz_gpu_buffer_map(int window_id, int buffer_id, const char* access);
// The access bits are the GL map bits whose names the text holds ("GL_MAP_WRITE_BIT|..."). 0
// for a buffer with no GPU memory yet.
QOZ_API int qoz_gpu_buffer_map_range(int window_id, int buffer_id, unsigned long offset,
                                     unsigned long length, const char* access);
// 1 once the buffer is found.
QOZ_API int qoz_gpu_buffer_unmap(int window_id, int buffer_id);

// ---- Atomic counters: counter k is the 32-bit value at byte 4 k; 0 for a buffer with no GPU
// memory, and for a null out-pointer ----
QOZ_API int qoz_gpu_buffer_atomic_counter_set_value(int window_id, int buffer_id,
                                                    unsigned long counter, unsigned int value);
QOZ_API int qoz_gpu_buffer_atomic_counter_get_value(int window_id, int buffer_id,
                                                    unsigned long counter, unsigned int* value);

// ---- Sub-data copies between the caller's values and the buffer bound to its type's target
// (bind first), without mapping: 1, or 0 for a null pointer or a buffer with no GPU memory ----
QOZ_API int qoz_gpu_buffer_sub_data_write_1ui(int window_id, int buffer_id, unsigned long offset,
                                              const unsigned int* value);
QOZ_API int qoz_gpu_buffer_sub_data_read_1ui(int window_id, int buffer_id, unsigned long offset,
                                             unsigned int* value);
QOZ_API int qoz_gpu_buffer_sub_data_write_1f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values);
QOZ_API int qoz_gpu_buffer_sub_data_read_1f(int window_id, int buffer_id, unsigned long offset,
                                            float* values);
QOZ_API int qoz_gpu_buffer_sub_data_write_2f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values);
QOZ_API int qoz_gpu_buffer_sub_data_read_2f(int window_id, int buffer_id, unsigned long offset,
                                            float* values);
QOZ_API int qoz_gpu_buffer_sub_data_write_3f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values);
QOZ_API int qoz_gpu_buffer_sub_data_read_3f(int window_id, int buffer_id, unsigned long offset,
                                            float* values);
QOZ_API int qoz_gpu_buffer_sub_data_write_4f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values);
QOZ_API int qoz_gpu_buffer_sub_data_read_4f(int window_id, int buffer_id, unsigned long offset,
                                            float* values);

// ---- Values into the mapped memory at a byte offset: 1 when written; 0, with nothing
// written, while the buffer is unmapped or when the value does not lie wholly inside the
// mapped range ----
QOZ_API int qoz_gpu_buffer_set_value_1ui(int window_id, int buffer_id, unsigned long offset,
                                         unsigned int value);
QOZ_API int qoz_gpu_buffer_set_value_1f(int window_id, int buffer_id, unsigned long offset,
                                        float x);
QOZ_API int qoz_gpu_buffer_set_value_2f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y);
QOZ_API int qoz_gpu_buffer_set_value_3f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y, float z);
QOZ_API int qoz_gpu_buffer_set_value_4f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y, float z, float w);
// The texture's 64-bit bindless handle (0 until the renderer made it resident); 0 for a
// texture the window does not hold.
QOZ_API int qoz_gpu_buffer_set_value_1ui64_bindless_texture(int window_id, int buffer_id,
                                                            unsigned long offset,
                                                            int texture_id);
// 16 floats of the matrix the text selects, by the words it holds: with "camera", the node is
// a camera and "view_projection" gives projection x view, else "view" the view matrix (so
// "viewport" too), else "projection" the projection; otherwise with "object", the node is an
// object and "local_transform" gives its own transform, else "global_transform" its absolute
// one. 0 for a null text, a text that selects nothing or a node not found.
QOZ_API int qoz_gpu_buffer_set_matrix4x4(int window_id, int buffer_id, unsigned long offset,
                                         int node_id, const char* matrix);

}  // extern "C"
