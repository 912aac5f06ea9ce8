// GPU buffer objects on the GL: allocation with immutable or classic storage, sub-data
// transfers, copies, binds to a target or an indexed binding point, mapping, the usage forced
// per buffer type, uniform buffers sized from a program's block, atomic counters, and the
// storage buffers handled by GL name only.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program_data.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// By vyk::GPU_BUFFER_TYPE code; the limit (0: none) is the smallest offset step of the type's
// indexed bindings.
struct BufferTarget {
    GLenum target;
    GLenum alignment_limit;
};
const BufferTarget BUFFER_TARGETS[] = {
    {GL_ARRAY_BUFFER, 0},
    {GL_ELEMENT_ARRAY_BUFFER, 0},
    {GL_PIXEL_UNPACK_BUFFER, 0},
    {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT},
    {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT},
    {GL_ATOMIC_COUNTER_BUFFER, 0},
    {GL_TEXTURE_BUFFER, GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT},
};
const int NUM_BUFFER_TYPES = sizeof BUFFER_TARGETS / sizeof BUFFER_TARGETS[0];
// Only the number of rows is checked, not their order: a new type needs its row at the position of
// its code, since target_of and gpu_buffer_alloc index the table by it.
static_assert(NUM_BUFFER_TYPES == RendererOpenGLState::NUM_FORCED_USAGES,
              "one forced usage per buffer type");

// Whole-buffer map access by its GL name, compared whole; anything else maps write-only.
struct NamedAccess {
    const char* name;
    GLenum access;
};
const NamedAccess MAP_ACCESSES[] = {
    {"GL_READ_ONLY", GL_READ_ONLY},
    {"GL_READ_WRITE", GL_READ_WRITE},
    {"GL_WRITE_ONLY", GL_WRITE_ONLY},
};

// Range map bits, each added when its name occurs anywhere in the text.
struct NamedBit {
    const char* name;
    GLbitfield bit;
};
const NamedBit MAP_RANGE_BITS[] = {
    {"GL_MAP_READ_BIT", GL_MAP_READ_BIT},
    {"GL_MAP_WRITE_BIT", GL_MAP_WRITE_BIT},
    {"GL_MAP_INVALIDATE_RANGE_BIT", GL_MAP_INVALIDATE_RANGE_BIT},
    {"GL_MAP_INVALIDATE_BUFFER_BIT", GL_MAP_INVALIDATE_BUFFER_BIT},
    {"GL_MAP_FLUSH_EXPLICIT_BIT", GL_MAP_FLUSH_EXPLICIT_BIT},
    {"GL_MAP_UNSYNCHRONIZED_BIT", GL_MAP_UNSYNCHRONIZED_BIT},
    {"GL_MAP_PERSISTENT_BIT", GL_MAP_PERSISTENT_BIT},
    {"GL_MAP_COHERENT_BIT", GL_MAP_COHERENT_BIT},
};

// The record's flags that immutable storage takes.
struct StorageFlag {
    bool GpuBufferData::*flag;
    GLbitfield bit;
};
const StorageFlag STORAGE_FLAGS[] = {
    {&GpuBufferData::dynamic_storage, GL_DYNAMIC_STORAGE_BIT},
    {&GpuBufferData::map_read, GL_MAP_READ_BIT},
    {&GpuBufferData::map_write, GL_MAP_WRITE_BIT},
    {&GpuBufferData::map_persistent, GL_MAP_PERSISTENT_BIT},
    {&GpuBufferData::map_coherent, GL_MAP_COHERENT_BIT},
    {&GpuBufferData::client_storage, GL_CLIENT_STORAGE_BIT},
};

// Must pass before a type indexes BUFFER_TARGETS or forced_buffer_usages; it turns away negative
// codes as well as those past the end.
bool known_type(int type) { return type >= 0 && type < NUM_BUFFER_TYPES; }

// 0 for a type without a target.
GLenum target_of(const GpuBufferData* buffer)
{
    // No GL buffer target has the value 0, so callers can test the result as a plain yes or no.
    return known_type(buffer->type) ? BUFFER_TARGETS[buffer->type].target : 0;
}

// The element-array binding belongs to the bound vertex-array object: an operation on it
// releases a parked object first (RendererOpenGL::_release_parked_vertex_array).
bool binds_elements(const GpuBufferData* buffer)
{
    return buffer && known_type(buffer->type) && buffer->type == GPU_BUFFER_TYPE_INDEX;
}

// The GL 1.5 buffer entry points come all together with the context version.
bool buffers_offered(const VYK_Renderer_OpenGL_Func& gl) { return gl.glGenBuffers != nullptr; }

// A record that the buffer operations can reach on this context.
bool reachable(const VYK_Renderer_OpenGL_Func& gl, const GpuBufferData* buffer)
{
    // The null test comes first, so operations can pass on whatever record they were given. This
    // does not tell whether the buffer is bound: transfers, unlike gpu_buffer_map, leave that to
    // their caller.
    return buffer && buffer->is_allocated() && target_of(buffer) != 0 && buffers_offered(gl);
}

GLbitfield storage_flags(const GpuBufferData& buffer)
{
    // The bits add up: a record with dynamic_storage and map_write set gives
    // GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT, and one with no flag set gives 0.
    GLbitfield flags = 0;
    for (const StorageFlag& entry : STORAGE_FLAGS)
        if (buffer.*entry.flag)
            flags |= entry.bit;
    return flags;
}

}  // namespace

// ---- Allocation ----

bool RendererOpenGL::gpu_buffer_alloc(RendererGpu* /*gpu*/, GpuBufferData* buffer,
                                      GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage,
                                      unsigned int size, const void* data)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!buffer)
        return false;
    // An allocated record counts as success and is left alone: a different size, usage or data in
    // this call has no effect until gpu_buffer_free.
    if (buffer->is_allocated())
        return true;
    // A type without a target could hold nothing: no buffer is made for it.
    if (!known_type(type) || !buffers_offered(gl))
        return false;
    const BufferTarget& kind = BUFFER_TARGETS[type];
    // Must come before the bind below, which would otherwise replace the index buffer recorded in
    // the parked vertex-array object.
    if (type == GPU_BUFFER_TYPE_INDEX)
        _release_parked_vertex_array();
    GLuint name = 0;
    // This only reserves a name; the first bind turns it into a buffer object, and the storage
    // calls below work on the target, not on the name.
    gl.glGenBuffers(1, &name);
    gl.glBindBuffer(kind.target, name);
    buffer->buffer_object = name;
    buffer->renderer_id = static_cast<uint32_t>(get_id());
    // The record keeps the usage asked for, even when a forced one is what reaches the GL.
    buffer->usage = usage;
    buffer->size = size;
    buffer->type = type;
    // A forced usage of 0 means none is forced, so the caller's usage applies.
    const int forced = gl_->forced_buffer_usages[type];
    const GLenum gl_usage =
        _convert_bufer_object_usage(forced ? BUFFER_OBJECT_USAGE(forced) : usage);

    const void* initial = data;
    std::vector<unsigned char> raised;
    if (kind.alignment_limit) {
        GLint alignment = 0;
        glGetIntegerv(kind.alignment_limit, &alignment);
        buffer->offset_alignment = alignment > 0 ? static_cast<uint32_t>(alignment) : 0;
        // The size is raised to one alignment step, not rounded up to a multiple. With a step of
        // 256, a request for 64 bytes becomes 256, its data followed by 192 zero bytes, while a
        // request for 300 stays 300.
        if (buffer->offset_alignment > size) {
            buffer->size = buffer->offset_alignment;
            // The caller's data covers only the size asked for: the rest starts zeroed.
            if (data) {
                raised.assign(buffer->size, 0);
                memcpy(raised.data(), data, size);
                initial = raised.data();
            }
        }
    }
    // Immutable storage is governed by the record's flags, and gl_usage plays no part in it. Where
    // the GL has no glBufferStorage, the buffer gets classic storage instead. Without initial data
    // the contents are undefined in both cases, also when the size was raised.
    if (buffer->immutable_storage && gl.glBufferStorage)
        gl.glBufferStorage(kind.target, buffer->size, initial, storage_flags(*buffer));
    else
        gl.glBufferData(kind.target, buffer->size, initial, gl_usage);
    // The target is left empty, so the buffer has to be bound again before a transfer.
    gl.glBindBuffer(kind.target, 0);
    return true;
}

bool RendererOpenGL::uniform_buffer_alloc(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                          GpuProgramData* program, const char* block_name,
                                          const void* data)
{
    if (!buffer || !program || !block_name || !gl_->func.glGetUniformBlockIndex)
        return false;
    // The GL answers GL_INVALID_INDEX for a name that is no active block of the program, and
    // nothing is allocated then.
    const GLuint index = gl_->func.glGetUniformBlockIndex(program->program_object, block_name);
    if (index == GL_INVALID_INDEX)
        return false;
    return uniform_buffer_alloc_v2(buffer, usage, program, index, data);
}

bool RendererOpenGL::uniform_buffer_alloc_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                             GpuProgramData* program, unsigned int block_index,
                                             const void* data)
{
    if (!buffer || !program || block_index == GL_INVALID_INDEX ||
        !gl_->func.glGetActiveUniformBlockiv)
        return false;
    // Stored before the size is known, so the record keeps this index even when the call goes on
    // to fail.
    buffer->uniform_block_index = block_index;
    // Stays 0 if the query raises a GL error, which the test below then treats as a missing block.
    GLint size = 0;
    gl_->func.glGetActiveUniformBlockiv(program->program_object, block_index,
                                        GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // Every block has a size: none means the program has no such block.
    if (size < 1)
        return false;
    // The block's size is only a minimum, since the allocation may raise it to the offset
    // alignment. A record that is already allocated keeps its old size, whatever this block needs.
    return gpu_buffer_alloc(nullptr, buffer, GPU_BUFFER_TYPE_UNIFORM, usage,
                            static_cast<unsigned int>(size), data);
}

bool RendererOpenGL::shader_storage_buffer_alloc(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                 unsigned int size, const void* data)
{
    if (!buffer)
        return false;
    return gpu_buffer_alloc(nullptr, buffer, GPU_BUFFER_TYPE_SHADER_STORAGE, usage, size, data);
}

bool RendererOpenGL::gpu_buffer_free(GpuBufferData* buffer)
{
    if (!buffer || !buffer->is_allocated() || !buffers_offered(gl_->func))
        return false;
    // Deleting a buffer takes it out of the bound vertex-array object too.
    _release_parked_vertex_array();
    gl_->func.glDeleteBuffers(1, &buffer->buffer_object);
    // The GL may hand out a deleted name again, so a record that kept it could reach a stranger's
    // buffer.
    buffer->buffer_object = 0;
    // A mapping ends with its buffer: the record must not offer the address any longer.
    buffer->mapped = nullptr;
    buffer->mapped_length = 0;
    return true;
}

// ---- Forced usages ----

bool RendererOpenGL::gpu_buffer_set_global_usage(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage)
{
    if (!known_type(type))
        return false;
    // Read at allocation only: existing buffers keep the usage they were made with. Storing 0
    // lifts the force. shader_storage_buffer_create obeys the storage entry too.
    gl_->forced_buffer_usages[type] = usage;
    return true;
}

BUFFER_OBJECT_USAGE RendererOpenGL::gpu_buffer_get_global_usage(GPU_BUFFER_TYPE type)
{
    return BUFFER_OBJECT_USAGE(known_type(type) ? gl_->forced_buffer_usages[type] : 0);
}

void RendererOpenGL::force_shader_storage_buffer_object_usage(BUFFER_OBJECT_USAGE usage)
{
    gpu_buffer_set_global_usage(GPU_BUFFER_TYPE_SHADER_STORAGE, usage);
}

// ---- Transfers ----

bool RendererOpenGL::gpu_buffer_sub_data_write(GpuBufferData* buffer, size_t offset, size_t size,
                                               const void* data)
{
    // Null data is accepted for an empty transfer only.
    if (!reachable(gl_->func, buffer) || (!data && size > 0))
        return false;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // Writes to whatever buffer is bound to the target, so gpu_buffer_bind must have come first.
    // The range is not checked here: the GL refuses one that runs past the end, and the result is
    // still true.
    gl_->func.glBufferSubData(target_of(buffer), static_cast<GLintptr>(offset),
                              static_cast<GLsizeiptr>(size), data);
    return true;
}

bool RendererOpenGL::gpu_buffer_sub_data_read(GpuBufferData* buffer, size_t offset, size_t size,
                                              void* data)
{
    if (!reachable(gl_->func, buffer) || (!data && size > 0))
        return false;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // As with the write, the buffer must already be bound. The GL waits for pending commands that
    // write to it, so a read can stall the caller.
    gl_->func.glGetBufferSubData(target_of(buffer), static_cast<GLintptr>(offset),
                                 static_cast<GLsizeiptr>(size), data);
    return true;
}

bool RendererOpenGL::gpu_buffer_copy(GpuBufferData* source, GpuBufferData* destination,
                                     size_t read_offset, size_t write_offset, size_t size)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!reachable(gl, source) || !reachable(gl, destination) || !gl.glCopyBufferSubData)
        return false;
    // The copy targets name the two buffers themselves: through their own targets, two buffers
    // of one type would meet on one binding.
    gl.glBindBuffer(GL_COPY_READ_BUFFER, source->buffer_object);
    // The copy targets are no part of a vertex-array object, so even index buffers are copied
    // without releasing a parked one, and neither buffer needs to be bound beforehand.
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, destination->buffer_object);
    // Source and destination may be the same buffer as long as the two ranges do not overlap; the
    // GL refuses overlapping ones.
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                           static_cast<GLintptr>(read_offset), static_cast<GLintptr>(write_offset),
                           static_cast<GLsizeiptr>(size));
    gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return true;
}

bool RendererOpenGL::atomic_counter_set_value(GpuBufferData* buffer, size_t index,
                                              unsigned int value)
{
    if (!reachable(gl_->func, buffer))
        return false;
    // Counters are 4 bytes each and tightly packed, so index 3 is written at byte 12. The buffer
    // must be bound, and the index is not checked against its size.
    gl_->func.glBufferSubData(target_of(buffer), static_cast<GLintptr>(4 * index), 4, &value);
    return true;
}

bool RendererOpenGL::atomic_counter_get_value(GpuBufferData* buffer, size_t index,
                                              unsigned int* value)
{
    if (!reachable(gl_->func, buffer) || !value)
        return false;
    gl_->func.glGetBufferSubData(target_of(buffer), static_cast<GLintptr>(4 * index), 4, value);
    return true;
}

// ---- Binding ----

void RendererOpenGL::gpu_buffer_bind(GpuBufferData* buffer)
{
    if (!reachable(gl_->func, buffer))
        return;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // For an index buffer the binding lands in the vertex-array state that the release above
    // leaves in force, not in a parked geometry's object.
    gl_->func.glBindBuffer(target_of(buffer), buffer->buffer_object);
    buffer->bound = true;
}

void RendererOpenGL::gpu_buffer_unbind(GpuBufferData* buffer)
{
    if (!buffer)
        return;
    // Cleared before any test, so the record reads as unbound even if no GL call can follow.
    buffer->bound = false;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // Empties the target whichever buffer is on it, so unbinding one record also unbinds another
    // of the same type bound later. Indexed binding points are not touched.
    if (target_of(buffer) && buffers_offered(gl_->func))
        gl_->func.glBindBuffer(target_of(buffer), 0);
}

void RendererOpenGL::gpu_buffer_bind_base(GpuBufferData* buffer, unsigned int index)
{
    if (!buffer || index == 0xFFFFFFFF)
        return;
    // Remembered even when the record has no buffer yet and the bind below is skipped. Only the
    // index 0xFFFFFFFF leaves the old binding point in place.
    buffer->binding_point = index;
    if (!reachable(gl_->func, buffer) || !gl_->func.glBindBufferBase)
        return;
    // Binding to an indexed point also binds the buffer to the general target, so transfers
    // through that target reach it afterwards.
    gl_->func.glBindBufferBase(target_of(buffer), index, buffer->buffer_object);
    buffer->bound = true;
}

void RendererOpenGL::gpu_buffer_bind_range(GpuBufferData* buffer, unsigned int index, int offset,
                                           unsigned int size)
{
    if (!buffer || index == 0xFFFFFFFF)
        return;
    buffer->binding_point = index;
    if (!reachable(gl_->func, buffer) || !gl_->func.glBindBufferRange)
        return;
    // For uniform and storage buffers the offset must be a multiple of the record's
    // offset_alignment. With a step of 256 the GL accepts 0, 256 or 512 and refuses 100.
    gl_->func.glBindBufferRange(target_of(buffer), index, buffer->buffer_object,
                                static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
    buffer->bound = true;
}

// ---- Mapping ----

void* RendererOpenGL::gpu_buffer_map(GpuBufferData* buffer, const char* access)
{
    // Without a buffer of its own the record would map whatever else is bound to its target.
    if (!reachable(gl_->func, buffer) || !gl_->func.glMapBuffer)
        return nullptr;
    // The buffer stays bound after the call, as gpu_buffer_unmap works on the target.
    gpu_buffer_bind(buffer);
    GLenum mode = GL_WRITE_ONLY;
    for (const NamedAccess& entry : MAP_ACCESSES)
        if (access && strcmp(access, entry.name) == 0)
            mode = entry.access;
    void* address = gl_->func.glMapBuffer(target_of(buffer), mode);
    // On failure the address is null and the length 0, so the record never offers a range that is
    // not there.
    buffer->mapped = address;
    buffer->mapped_length = address ? buffer->size : 0;
    return address;
}

void* RendererOpenGL::gpu_buffer_map_range(GpuBufferData* buffer, size_t offset, size_t length,
                                           const char* access)
{
    if (!reachable(gl_->func, buffer) || !gl_->func.glMapBufferRange)
        return nullptr;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    GLbitfield flags = 0;
    // The names may be joined in any way: "GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT" sets both
    // bits. No name in the table contains another, so none is matched by accident. Null text gives
    // 0, which the GL refuses because neither reading nor writing is asked for.
    for (const NamedBit& entry : MAP_RANGE_BITS)
        if (access && strstr(access, entry.name))
            flags |= entry.bit;
    // Maps whatever is bound to the target: unlike gpu_buffer_map, this method does not bind, so
    // the caller must have done it.
    void* address = gl_->func.glMapBufferRange(target_of(buffer), static_cast<GLintptr>(offset),
                                               static_cast<GLsizeiptr>(length), flags);
    // Tested first because the sizes are unsigned: for a buffer of 256 bytes and an offset of 300,
    // a plain subtraction would wrap to a huge length instead of 0.
    const size_t available = offset < buffer->size ? buffer->size - offset : 0;
    buffer->mapped = address;
    buffer->mapped_length = address ? std::min(length, available) : 0;
    return address;
}

// Kept: a flush ends the record's mapping, so the value writers stop after it.
void RendererOpenGL::gpu_buffer_flush_mapped_range(GpuBufferData* buffer, size_t offset,
                                                   size_t length)
{
    if (!buffer)
        return;
    buffer->mapped = nullptr;
    buffer->mapped_length = 0;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // The offset counts from the start of the mapped range, not of the buffer. The GL accepts a
    // flush only for a range mapped with GL_MAP_FLUSH_EXPLICIT_BIT.
    if (target_of(buffer) && gl_->func.glFlushMappedBufferRange)
        gl_->func.glFlushMappedBufferRange(target_of(buffer), static_cast<GLintptr>(offset),
                                           static_cast<GLsizeiptr>(length));
}

void RendererOpenGL::gpu_buffer_unmap(GpuBufferData* buffer)
{
    if (!buffer)
        return;
    // Forgotten before the GL call, since the address is invalid once the buffer is unmapped.
    buffer->mapped = nullptr;
    buffer->mapped_length = 0;
    if (binds_elements(buffer))
        _release_parked_vertex_array();
    // Unmaps the buffer on the target, so this one must still be bound there.
    if (target_of(buffer) && gl_->func.glUnmapBuffer)
        gl_->func.glUnmapBuffer(target_of(buffer));
}

// ---- Storage buffers by GL name ----

unsigned int RendererOpenGL::shader_storage_buffer_create(size_t size, BUFFER_OBJECT_USAGE usage,
                                                          const void* data)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!buffers_offered(gl))
        return 0;
    // The storage type's forced usage applies here as in gpu_buffer_alloc, but the size is passed
    // on as given, without raising it to the offset alignment.
    const int forced = gl_->forced_buffer_usages[GPU_BUFFER_TYPE_SHADER_STORAGE];
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, name);
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(size), data,
                    _convert_bufer_object_usage(forced ? BUFFER_OBJECT_USAGE(forced) : usage));
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    // No record keeps this name: the caller owns it and has to give it to
    // shader_storage_buffer_kill.
    return name;
}

bool RendererOpenGL::shader_storage_buffer_kill(unsigned int name)
{
    if (!name || !buffers_offered(gl_->func))
        return false;
    // Deleting detaches the buffer from the vertex-array object bound at that time, so a parked
    // one is released first to keep its contents.
    _release_parked_vertex_array();
    gl_->func.glDeleteBuffers(1, &name);
    return true;
}

void* RendererOpenGL::shader_storage_buffer_map(unsigned int name)
{
    if (!name || !buffers_offered(gl_->func))
        return nullptr;
    // Left bound on purpose for shader_storage_buffer_unmap, which ignores the name it is given.
    gl_->func.glBindBuffer(GL_SHADER_STORAGE_BUFFER, name);
    return gl_->func.glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_READ_WRITE);
}

void* RendererOpenGL::shader_storage_buffer_map_range(unsigned int name, size_t offset,
                                                      size_t length)
{
    if (!name || !gl_->func.glMapBufferRange)
        return nullptr;
    gl_->func.glBindBuffer(GL_SHADER_STORAGE_BUFFER, name);
    // Invalidating covers the whole buffer, not just the range: bytes outside it become undefined
    // as well, and the mapping is for writing only.
    return gl_->func.glMapBufferRange(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(offset),
                                      static_cast<GLsizeiptr>(length),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

// The storage target stays bound: the name is not needed.
void RendererOpenGL::shader_storage_buffer_unmap(unsigned int /*name*/)
{
    // Between map and unmap no other storage buffer may be bound, or the unmap would go to that
    // one.
    if (buffers_offered(gl_->func))
        gl_->func.glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
}

void RendererOpenGL::shader_storage_buffer_bind(unsigned int name)
{
    // A name of 0 clears the binding.
    if (buffers_offered(gl_->func))
        gl_->func.glBindBuffer(GL_SHADER_STORAGE_BUFFER, name);
}

void RendererOpenGL::shader_storage_buffer_bind_base(unsigned int name, unsigned int index)
{
    // Replaces the general storage binding too, which matters while another buffer is mapped by
    // name.
    if (gl_->func.glBindBufferBase)
        gl_->func.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, index, name);
}

}  // namespace vyk
