// The state record of one GPU buffer. Its owner (a GpuBuffer, or a geometry core for its
// vertex buffer) passes it to every renderer buffer operation, and the renderer reads and
// writes the fields directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/gpu_buffer_type.h"

namespace vyk {

class GpuBufferData {
public:
    GpuBufferData();
    ~GpuBufferData();
    GpuBufferData(const GpuBufferData&) = delete;
    GpuBufferData& operator=(const GpuBufferData&) = delete;

    bool is_allocated() const { return buffer_object != 0; }

    // Every flag whose name occurs anywhere in `names` takes `value`, so one text can name
    // several with any separators. False for null; an empty text changes nothing.
    bool set_state(const char* names, bool value);

    // Lets the renderer use the buffer as another kind for a moment (a compute-written
    // storage buffer drawn as vertices); pushes and pops come in pairs.
    void push_buffer_type();
    // An empty stack pops nothing and leaves the type as it is.
    void pop_buffer_type();

    // Counts 0 to the block limit, then starts again at 0.
    void inc_block_index();
    uint64_t get_block_offset_in_bytes() const { return current_block_index * block_size; }
    uint64_t get_current_block_index() const { return current_block_index; }

    // Bytes, written by the renderer at allocation.
    uint32_t size = 0;
    GPU_BUFFER_TYPE type = GPU_BUFFER_TYPE_UNIFORM;
    uint32_t renderer_id = 0;
    bool bound = false;
    // The CPU address of the last map or map_range; null after unmap.
    void* mapped = nullptr;
    // Bytes reachable from `mapped`: set together with it by whoever maps, 0 when unmapped.
    size_t mapped_length = 0;
    // The graphics API's buffer name; 0 while the buffer is not allocated.
    uint32_t buffer_object = 0;
    BUFFER_OBJECT_USAGE usage = BUFFER_OBJECT_USAGE_STATIC_READ;
    uint32_t binding_point = 0xFFFFFFFF;
    uint32_t uniform_block_index = 0xFFFFFFFF;
    uint32_t offset_alignment = 0;

    // Read by the renderer at allocation (immutable storage and its flags); the other map
    // flags serve the record's users.
    bool immutable_storage = false;
    bool dynamic_storage = true;
    bool client_storage = false;
    bool map_read = false;
    bool map_write = true;
    bool map_invalidate_range = false;
    bool map_invalidate_buffer = true;
    bool map_flush_explicit = false;
    bool map_unsynchronized = false;
    bool map_persistent = false;
    bool map_coherent = false;

    // Nothing in the engine sets these two: users of the record that cycle through blocks do.
    uint64_t block_limit = 0;
    uint64_t block_size = 0;
    uint64_t current_block_index = 0;
    const int32_t id;

private:
    std::vector<GPU_BUFFER_TYPE> type_stack_;
};

}  // namespace vyk
