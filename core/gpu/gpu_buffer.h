// A general GPU buffer as a resource node: vertex, index, pixel-unpack, uniform, shader
// storage, atomic counter or texture buffer. Every GPU operation goes through the renderer the
// caller passes, with the buffer's record, and does nothing without one; the typed values work
// on the CPU address of a mapped buffer and need no renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/resource.h"
#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/gpu_buffer_type.h"

namespace vyk {

class GpuBufferData;
class GpuProgramData;
struct vec4;
struct mat4;

// Used on the render thread that owns the renderer's context; no locks.
class GpuBuffer : public Resource {
public:
    GpuBuffer();
    // Releases no GPU memory (there is no renderer here): `free` or `_cleanup` first.
    ~GpuBuffer() override;

    bool _cleanup(Renderer* renderer) override;
    int32_t get_renderer_id() override;

    // True without a renderer, where nothing happens.
    bool free(Renderer* renderer);
    GpuBufferData* get_data() { return data_; }
    bool set_state(const char* names, bool value);

    // ---- Allocation: false without a renderer ----
    // An allocated buffer stays as it is: asked again for the same kind and size it answers
    // true, for another kind or size false with a warning (free it first to reallocate).
    bool alloc(Renderer* renderer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage,
               unsigned int size, const void* data);
    bool alloc_uniform_buffer(Renderer* renderer, BUFFER_OBJECT_USAGE usage,
                              GpuProgramData* program, const char* block_name, const void* data);
    bool alloc_uniform_buffer_v2(Renderer* renderer, BUFFER_OBJECT_USAGE usage,
                                 GpuProgramData* program, unsigned int block_index,
                                 const void* data);

    // ---- Transfers and binding: the renderer acts on the buffer bound to its kind's target,
    // so bind first ----
    void sub_data_write(Renderer* renderer, unsigned long offset, unsigned long size,
                        const void* source);
    void sub_data_read(Renderer* renderer, unsigned long offset, unsigned long size,
                       void* destination);
    // From this buffer into `other`; nothing for a null other.
    void copy(Renderer* renderer, GpuBuffer* other, unsigned long read_offset,
              unsigned long write_offset, unsigned long size);
    void bind(Renderer* renderer);
    void unbind(Renderer* renderer);
    void bind_base(Renderer* renderer, unsigned int index);
    void bind_range(Renderer* renderer, unsigned int index, int offset, unsigned int size);

    // ---- Mapping: the record keeps the address and how many bytes it reaches ----
    void* map(Renderer* renderer, const char* access);
    void* map_range(Renderer* renderer, unsigned long offset, unsigned long length,
                    const char* access_flags);
    void unmap(Renderer* renderer);

    // ---- Atomic counters: 32-bit counter k at byte 4 k; false past the buffer's end ----
    bool atomic_counter_set_value(Renderer* renderer, unsigned long counter, unsigned int value);
    bool atomic_counter_get_value(Renderer* renderer, unsigned long counter, unsigned int* value);

    // ---- Typed values at a byte offset of the mapped range, packed in machine order ----
    // False while unmapped, and for a value that does not lie wholly inside the mapped range.
    // The renderer is not used. Getters of components skip null out-pointers.
    bool set_value_1ui(Renderer* renderer, unsigned long offset, unsigned int value);
    // False for a null out-pointer.
    bool get_value_1ui(Renderer* renderer, unsigned long offset, unsigned int* value);
    bool set_value_ui64(Renderer* renderer, unsigned long offset, uint64_t value);
    bool get_value_ui64(Renderer* renderer, unsigned long offset, uint64_t* value);
    bool set_value_1f(Renderer* renderer, unsigned long offset, float x);
    bool get_value_1f(Renderer* renderer, unsigned long offset, float* x);
    bool set_value_2f(Renderer* renderer, unsigned long offset, float x, float y);
    bool get_value_2f(Renderer* renderer, unsigned long offset, float* x, float* y);
    bool set_value_3f(Renderer* renderer, unsigned long offset, float x, float y, float z);
    bool get_value_3f(Renderer* renderer, unsigned long offset, float* x, float* y, float* z);
    bool set_value_4f(Renderer* renderer, unsigned long offset, float x, float y, float z,
                      float w);
    bool get_value_4f(Renderer* renderer, unsigned long offset, float* x, float* y, float* z,
                      float* w);
    bool set_value_vec4(Renderer* renderer, unsigned long offset, const vec4& v);
    bool get_value_vec4(Renderer* renderer, unsigned long offset, vec4& v);
    bool set_value_mat4(Renderer* renderer, unsigned long offset, const mat4& m);
    bool get_value_mat4(Renderer* renderer, unsigned long offset, mat4& m);
    // 16 floats; false for a null pointer.
    bool set_value_4x4f(Renderer* renderer, unsigned long offset, const float* values);
    bool get_value_4x4f(Renderer* renderer, unsigned long offset, float* values);

private:
    GpuBufferData* data_;

    // The mapped bytes from `offset` when `bytes` of them lie inside the mapped range.
    unsigned char* mapped_at(unsigned long offset, size_t bytes) const;
    bool write_mapped(unsigned long offset, const void* source, size_t bytes);
    bool read_floats(unsigned long offset, float* const* outputs, size_t count);
};

}  // namespace vyk
