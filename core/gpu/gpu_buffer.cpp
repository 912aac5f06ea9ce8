/*
 * Wraps one GPU buffer as a scene node: the object owns a CPU-side record, data_, and hands it to
 * the renderer for allocation, transfers, binding and mapping. The typed setters and getters take
 * another path: they copy bytes directly to and from the address that map or map_range stored in
 * the record, so they work only between a successful map and the matching unmap. Calls that need
 * the renderer do nothing, or report failure, when it is null, except free, which then returns
 * true. The usual order is alloc, map, typed access, unmap, then free with a renderer before
 * destruction.
 */
#include "core/gpu/gpu_buffer.h"

#include <cstring>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_buffer_data.h"

namespace vyk {

// ---- Life cycle ----

GpuBuffer::GpuBuffer() : data_(new GpuBufferData)
{
    set_type(NODE_TYPE_GPU_BUFFER);
}

// No renderer is at hand here, so _cleanup(nullptr) reaches free, which returns at once without
// touching the GPU. Only the record is deleted. An owner that wants the GPU buffer released must
// call free or _cleanup with a renderer first, while data_ still exists.
GpuBuffer::~GpuBuffer()
{
    _cleanup(nullptr);
    delete data_;
}

bool GpuBuffer::_cleanup(Renderer* renderer)
{
    free(renderer);
    return true;
}

int32_t GpuBuffer::get_renderer_id() { return static_cast<int32_t>(data_->renderer_id); }

// Without a renderer there is nothing to ask, and that counts as success. The record itself
// outlives this call; it goes with the destructor.
bool GpuBuffer::free(Renderer* renderer)
{
    if (renderer == nullptr)
        return true;
    return renderer->gpu_buffer_free(data_);
}

bool GpuBuffer::set_state(const char* names, bool value) { return data_->set_state(names, value); }

// ---- Allocation ----

bool GpuBuffer::alloc(Renderer* renderer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage,
                      unsigned int size, const void* data)
{
    if (renderer == nullptr)
        return false;
    // An allocated buffer is not resized or replaced. A request of the same type and size succeeds
    // without reaching the renderer, so its data is not uploaded and its usage is not compared.
    if (data_->is_allocated()) {
        // The renderer raises uniform, storage and texture buffers below the API's offset
        // alignment to that alignment: such a request is still the same size.
        const bool raised = data_->offset_alignment > size && data_->size == data_->offset_alignment;
        // With an offset alignment of 256, a request for 100 bytes ends up as a 256-byte buffer.
        // Asking for 100 again finds 256 > 100 and size == 256, so it passes although 100 != 256.
        // A request for 300 is refused with the warning.
        if (type == data_->type && (size == data_->size || raised))
            return true;
        LogMgr::get()->tracef_warning(
            "GpuBuffer %s - already allocated as type %d with %u bytes: free it before "
            "allocating type %d with %u bytes",
            get_name(), static_cast<int>(data_->type), data_->size, static_cast<int>(type), size);
        return false;
    }
    return renderer->gpu_buffer_alloc(nullptr, data_, type, usage, size, data);
}

// Takes no size: the renderer gets the program and the block's name instead. Unlike alloc, this
// does not check for an existing allocation before calling the renderer.
bool GpuBuffer::alloc_uniform_buffer(Renderer* renderer, BUFFER_OBJECT_USAGE usage,
                                     GpuProgramData* program, const char* block_name,
                                     const void* data)
{
    if (renderer == nullptr)
        return false;
    return renderer->uniform_buffer_alloc(data_, usage, program, block_name, data);
}

bool GpuBuffer::alloc_uniform_buffer_v2(Renderer* renderer, BUFFER_OBJECT_USAGE usage,
                                        GpuProgramData* program, unsigned int block_index,
                                        const void* data)
{
    if (renderer == nullptr)
        return false;
    return renderer->uniform_buffer_alloc_v2(data_, usage, program, block_index, data);
}

// ---- Transfers and binding ----

void GpuBuffer::sub_data_write(Renderer* renderer, unsigned long offset, unsigned long size,
                               const void* source)
{
    // With a null renderer the transfer and binding calls return silently, so a caller gets no
    // sign that nothing was sent.
    if (renderer)
        renderer->gpu_buffer_sub_data_write(data_, offset, size, source);
}

void GpuBuffer::sub_data_read(Renderer* renderer, unsigned long offset, unsigned long size,
                              void* destination)
{
    if (renderer)
        renderer->gpu_buffer_sub_data_read(data_, offset, size, destination);
}

void GpuBuffer::copy(Renderer* renderer, GpuBuffer* other, unsigned long read_offset,
                     unsigned long write_offset, unsigned long size)
{
    if (renderer && other)
        renderer->gpu_buffer_copy(data_, other->data_, read_offset, write_offset, size);
}

void GpuBuffer::bind(Renderer* renderer)
{
    if (renderer)
        renderer->gpu_buffer_bind(data_);
}

void GpuBuffer::unbind(Renderer* renderer)
{
    if (renderer)
        renderer->gpu_buffer_unbind(data_);
}

void GpuBuffer::bind_base(Renderer* renderer, unsigned int index)
{
    if (renderer)
        renderer->gpu_buffer_bind_base(data_, index);
}

void GpuBuffer::bind_range(Renderer* renderer, unsigned int index, int offset, unsigned int size)
{
    if (renderer)
        renderer->gpu_buffer_bind_range(data_, index, offset, size);
}

// ---- Mapping ----

// The record is set here as well as by the renderer, so that the address and its length
// always go together whatever the renderer records.
void* GpuBuffer::map(Renderer* renderer, const char* access)
{
    if (renderer == nullptr)
        return nullptr;
    void* address = renderer->gpu_buffer_map(data_, access);
    data_->mapped = address;
    // The length is what mapped_at checks against; a failed map records a null address and 0
    // bytes, so typed accesses fail.
    data_->mapped_length = address ? data_->size : 0;
    return address;
}

void* GpuBuffer::map_range(Renderer* renderer, unsigned long offset, unsigned long length,
                           const char* access_flags)
{
    // After this call the typed accessors count offsets from the start of the mapped range, not of
    // the buffer: with a range mapped at 64, their offset 0 is buffer byte 64.
    if (renderer == nullptr)
        return nullptr;
    void* address = renderer->gpu_buffer_map_range(data_, offset, length, access_flags);
    // A range that runs past the buffer reaches only to its end.
    const size_t available = offset < data_->size ? data_->size - offset : 0;
    data_->mapped = address;
    // For a 100-byte buffer, offset 80 and length 50 leave 20 bytes available, so 20 is recorded.
    // An offset at or past the end records 0.
    data_->mapped_length = address ? (length < available ? length : available) : 0;
    return address;
}

void GpuBuffer::unmap(Renderer* renderer)
{
    if (renderer == nullptr)
        return;
    renderer->gpu_buffer_unmap(data_);
    // Clearing the record makes later typed accesses fail instead of using an address that is no
    // longer mapped.
    data_->mapped = nullptr;
    data_->mapped_length = 0;
}

// ---- Atomic counters ----

bool GpuBuffer::atomic_counter_set_value(Renderer* renderer, unsigned long counter,
                                         unsigned int value)
{
    // Each counter takes 4 bytes, so a 16-byte buffer has counters 0 to 3, and an empty one has
    // none.
    if (renderer == nullptr || counter >= data_->size / 4)
        return false;
    return renderer->atomic_counter_set_value(data_, counter, value);
}

bool GpuBuffer::atomic_counter_get_value(Renderer* renderer, unsigned long counter,
                                         unsigned int* value)
{
    if (renderer == nullptr || value == nullptr || counter >= data_->size / 4)
        return false;
    return renderer->atomic_counter_get_value(data_, counter, value);
}

// ---- Typed values ----

unsigned char* GpuBuffer::mapped_at(unsigned long offset, size_t bytes) const
{
    // The offset is compared first so that the subtraction cannot wrap below zero; adding offset
    // and bytes instead could overflow. With 16 bytes mapped, 4 bytes at offset 12 fit and at
    // offset 13 do not.
    if (data_->mapped == nullptr || offset > data_->mapped_length ||
        bytes > data_->mapped_length - offset)
        return nullptr;
    return static_cast<unsigned char*>(data_->mapped) + offset;
}

bool GpuBuffer::write_mapped(unsigned long offset, const void* source, size_t bytes)
{
    unsigned char* target = mapped_at(offset, bytes);
    if (target == nullptr)
        return false;
    // A byte copy puts no alignment demand on the offset.
    memcpy(target, source, bytes);
    return true;
}

// The whole value must fit even when some of its components are not asked for.
bool GpuBuffer::read_floats(unsigned long offset, float* const* outputs, size_t count)
{
    // Reading three floats at offset 8 of 16 mapped bytes fails, since 12 bytes are needed and 8
    // remain, and no output is written. Null outputs are skipped.
    const unsigned char* source = mapped_at(offset, count * sizeof(float));
    if (source == nullptr)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (outputs[i])
            memcpy(outputs[i], source + i * sizeof(float), sizeof(float));
    return true;
}

// The renderer argument is ignored by the typed accessors and may be null; only the mapped address
// matters.
bool GpuBuffer::set_value_1ui(Renderer*, unsigned long offset, unsigned int value)
{
    return write_mapped(offset, &value, sizeof value);
}

bool GpuBuffer::get_value_1ui(Renderer*, unsigned long offset, unsigned int* value)
{
    // sizeof does not evaluate its operand, so a null value is not dereferenced before the check
    // below.
    const unsigned char* source = mapped_at(offset, sizeof *value);
    if (value == nullptr || source == nullptr)
        return false;
    memcpy(value, source, sizeof *value);
    return true;
}

bool GpuBuffer::set_value_ui64(Renderer*, unsigned long offset, uint64_t value)
{
    return write_mapped(offset, &value, sizeof value);
}

bool GpuBuffer::get_value_ui64(Renderer*, unsigned long offset, uint64_t* value)
{
    const unsigned char* source = mapped_at(offset, sizeof(uint64_t));
    if (source == nullptr)
        return false;
    // Unlike get_value_1ui, a null value is accepted here: the result then tells only whether 8
    // bytes at the offset are mapped.
    if (value)
        memcpy(value, source, sizeof *value);
    return true;
}

bool GpuBuffer::set_value_1f(Renderer*, unsigned long offset, float x)
{
    return write_mapped(offset, &x, sizeof x);
}

bool GpuBuffer::get_value_1f(Renderer*, unsigned long offset, float* x)
{
    float* const outputs[] = {x};
    return read_floats(offset, outputs, 1);
}

bool GpuBuffer::set_value_2f(Renderer*, unsigned long offset, float x, float y)
{
    const float values[] = {x, y};
    return write_mapped(offset, values, sizeof values);
}

bool GpuBuffer::get_value_2f(Renderer*, unsigned long offset, float* x, float* y)
{
    float* const outputs[] = {x, y};
    return read_floats(offset, outputs, 2);
}

bool GpuBuffer::set_value_3f(Renderer*, unsigned long offset, float x, float y, float z)
{
    const float values[] = {x, y, z};
    return write_mapped(offset, values, sizeof values);
}

bool GpuBuffer::get_value_3f(Renderer*, unsigned long offset, float* x, float* y, float* z)
{
    float* const outputs[] = {x, y, z};
    return read_floats(offset, outputs, 3);
}

bool GpuBuffer::set_value_4f(Renderer*, unsigned long offset, float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    return write_mapped(offset, values, sizeof values);
}

bool GpuBuffer::get_value_4f(Renderer*, unsigned long offset, float* x, float* y, float* z,
                             float* w)
{
    float* const outputs[] = {x, y, z, w};
    return read_floats(offset, outputs, 4);
}

bool GpuBuffer::set_value_vec4(Renderer* renderer, unsigned long offset, const vec4& v)
{
    return set_value_4f(renderer, offset, v.x, v.y, v.z, v.w);
}

bool GpuBuffer::get_value_vec4(Renderer* renderer, unsigned long offset, vec4& v)
{
    return get_value_4f(renderer, offset, &v.x, &v.y, &v.z, &v.w);
}

bool GpuBuffer::set_value_mat4(Renderer* renderer, unsigned long offset, const mat4& m)
{
    // The 16 floats are copied in the order the matrix stores them, 64 bytes in all, with no
    // transposition.
    return set_value_4x4f(renderer, offset, m.m);
}

bool GpuBuffer::get_value_mat4(Renderer* renderer, unsigned long offset, mat4& m)
{
    return get_value_4x4f(renderer, offset, m.m);
}

bool GpuBuffer::set_value_4x4f(Renderer*, unsigned long offset, const float* values)
{
    return values != nullptr && write_mapped(offset, values, 16 * sizeof(float));
}

bool GpuBuffer::get_value_4x4f(Renderer*, unsigned long offset, float* values)
{
    const unsigned char* source = mapped_at(offset, 16 * sizeof(float));
    if (values == nullptr || source == nullptr)
        return false;
    memcpy(values, source, 16 * sizeof(float));
    return true;
}

}  // namespace vyk
