/*
 * Puts a drawable object in front of the geometry core in data_: vertex reads and writes go
 * straight to the core, while this code adds the order of a draw, buffer mapping, whole-image
 * copies and the link to an external source buffer. A draw runs prepare, which uploads and binds,
 * then the draw call, then finish, which unbinds. Mapping and copies work on interleaved records,
 * so both ask has_records() first. source_ and the core's own source record change together, in
 * set_vertex_source and forget.
 */
#include "core/gpu/vertex_pool.h"

#include "core/base/log_mgr.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_pool_data.h"

namespace vyk {

// ---- Life ----

VertexPool::VertexPool() : data_(new VertexPoolData) { set_type(NODE_TYPE_VERTEX_POOL); }

VertexPool::~VertexPool()
{
    // Takes the pool off the buffer's holder list, so the buffer cannot call forget on a destroyed
    // pool. It also writes to data_, so it must come before the delete.
    set_vertex_source(nullptr);
    delete data_;
}

bool VertexPool::_cleanup(Renderer* renderer)
{
    // The GPU buffers go first, while the core that names them is intact. The core object itself
    // lives on until the destructor.
    if (renderer)
        renderer->vertex_buffer_gcore_kill(data_);
    data_->free_data();
    return Object::_cleanup(renderer);
}

int32_t VertexPool::get_renderer_id() { return static_cast<int32_t>(data_->renderer_id); }

bool VertexPool::init_pool(unsigned long count, bool separate_arrays)
{
    // 0xFFFFFFFF / 64 is 67108863, and that many 64-byte vertices take 4294967232 bytes, which
    // still fits in 32 bits. One more would make 4294967296, which wraps to 0.
    if (count > MAX_VERTICES) {
        LogMgr::get()->tracef_error("Vertex pool %s - %lu vertices: more than the %lu a pool holds", get_name(),
                                    count, MAX_VERTICES);
        // As after any failed allocation, the pool is left without vertices.
        data_->free_vertex_data();
        // An earlier init_pool may have left a count here, and a draw must not use it once the
        // vertices are gone.
        data_->draw_range_count = 0;
        return false;
    }
    // The parameters must be complete before alloc_vertex_data, which works from them.
    GeometryCoreAllocParams* params = data_->get_alloc_params_ptr();
    params->use_separate_arrays = separate_arrays;
    params->set_num_vertices(count);
    // Separate positions are packed as three floats; the vertex stage supplies w = 1.
    if (separate_arrays)
        params->set_vertex_attrib_dim(0, 3);
    // The allocation also sets the drawn range to the whole pool.
    if (!data_->alloc_vertex_data())
        return false;
    // Reached only after a successful allocation; until then the core keeps the line strip its
    // constructor set.
    data_->set_primitive_type(PRIMITIVE_TYPE_POINTS);
    return true;
}

// ---- Drawing ----

void VertexPool::_render(Renderer* renderer)
{
    if (renderer) {
        GpuProgramData* program = renderer->gpu_program_get_active_program();
        bool gl2 = true;
        if (program) {
            // gl2 is the opposite of the program's generic attribute flag: a program with generic
            // attributes gives false, and no program at all leaves it true.
            gl2 = !program->get_use_generic_vertex_attribs_state();
            set_opengl_2_3_rendering_states(gl2, nullptr);
        }
        bind_gpu_program_uniforms(renderer, program, gl2);
        render_geometry(renderer);
    }
    // The base class gets its turn even without a renderer, when nothing was drawn here.
    Object::_render(renderer);
}

void VertexPool::render_geometry(Renderer* renderer)
{
    render_geometry_prepare(renderer);
    render_geometry_draw(renderer);
    render_geometry_finish(renderer);
}

// The core takes the active program's way of receiving vertices (generic attributes or the
// built-in GL 2 arrays) before its buffers are bound, since the binding depends on it.
void VertexPool::render_geometry_prepare(Renderer* renderer)
{
    if (renderer == nullptr)
        return;
    GpuProgramData* program = renderer->gpu_program_get_active_program();
    if (program) {
        const bool generic = program->get_use_generic_vertex_attribs_state();
        data_->set_use_generic_vertex_attribs_state(generic);
        renderer->gpu_program_bind_uniforms(program);
    } else {
        // Clears what an earlier frame's program may have set, as the flag stays in the core
        // between draws.
        data_->set_use_generic_vertex_attribs_state(false);
    }
    // Uploading an uploaded core costs nothing, so it is asked for every frame.
    renderer->vertex_buffer_gcore_upload(nullptr, data_);
    renderer->vertex_buffer_gcore_update(data_);
    renderer->vertex_buffer_gcore_bind(data_);
}

// Draws the core that render_geometry_prepare left bound, so it belongs between prepare and
// finish.
void VertexPool::render_geometry_draw(Renderer* renderer) { draw_bound_geometry(renderer, data_); }

void VertexPool::render_geometry_finish(Renderer* renderer)
{
    if (renderer)
        renderer->vertex_buffer_gcore_unbind(data_);
}

// ---- The pool ----

unsigned long VertexPool::get_pool_size() { return data_->get_num_vertices(); }

uint64_t VertexPool::get_num_vertices(Node*) { return data_->get_num_vertices(); }

void VertexPool::set_render_start_offset(int first)
{
    // The cast wraps a negative value: -1 becomes 4294967295. Callers must pass 0 or more.
    data_->draw_range_first = static_cast<uint32_t>(first);
}

void VertexPool::set_render_num_vertices(int count)
{
    // Replaces the whole-pool range set by init_pool, and lasts until the next init_pool sets it
    // again.
    data_->draw_range_count = static_cast<uint32_t>(count);
}

Vertex* VertexPool::get_pool_ptr() { return data_->get_vertex(0); }
float* VertexPool::get_position_ptr() { return data_->get_position_ptr(); }
float* VertexPool::get_color_ptr() { return data_->get_color_ptr(); }

// Gives a pointer for editing the record in place, where get_vertex_v2 hands back a copy.
Vertex* VertexPool::get_vertex(unsigned long index) { return data_->get_vertex(index); }
Vertex VertexPool::get_vertex_v2(unsigned long index) { return data_->get_vertex_v2(index); }

bool VertexPool::has_records() { return data_->get_vertex_ptr() != nullptr; }

// ---- Vertex values: the core checks every index ----

bool VertexPool::set_vertex_position(unsigned long index, const vec4& position)
{
    return data_->set_position(index, position);
}

bool VertexPool::set_vertex_position(unsigned long index, const vec3& position)
{
    return data_->set_position(index, position);
}

bool VertexPool::set_vertex_position(unsigned long index, float x, float y, float z, float w)
{
    return data_->set_position(index, x, y, z, w);
}

// Reports nothing back, so a generator should keep its indices below get_pool_size() itself.
void VertexPool::set_vertex_position_fast(unsigned long index, const vec4& position)
{
    data_->set_vertex_position_fast(index, position);
}

bool VertexPool::set_vertex_color(unsigned long index, const vec4& color)
{
    return data_->set_color(index, color);
}

bool VertexPool::set_vertex_color(unsigned long index, float r, float g, float b, float a)
{
    return data_->set_color(index, r, g, b, a);
}

void VertexPool::set_vertex_normal(unsigned long index, const vec4& normal)
{
    data_->set_normal(index, normal);
}

void VertexPool::set_vertex_normal(unsigned long index, const vec3& normal)
{
    // A normal is a direction: with w 0, a matrix's translation leaves it unchanged.
    set_vertex_normal(index, vec4(normal.x, normal.y, normal.z, 0.0f));
}

void VertexPool::set_vertex_normal(unsigned long index, float x, float y, float z, float w)
{
    set_vertex_normal(index, vec4(x, y, z, w));
}

vec4 VertexPool::get_vertex_position(unsigned long index)
{
    const vec3 p = data_->get_position(index);
    // The core hands back three components, so a w given to a setter does not return here. An
    // index past the pool also reads with w 1.
    return vec4(p.x, p.y, p.z, 1.0f);
}

vec4 VertexPool::get_vertex_color(unsigned long index) { return data_->get_color(index); }

vec4 VertexPool::get_vertex_normal(unsigned long index) { return data_->get_normal(index); }

// ---- The mapped vertex buffer ----

// The record keeps the address with the bytes it reaches, so that whoever writes records
// through it can stay inside the buffer.
void* VertexPool::map_vertex_buffer(Renderer* renderer)
{
    if (!has_records())
        return nullptr;
    if (renderer) {
        // This is the external buffer while one is set, otherwise the pool's own.
        GpuBufferData* source = data_->get_vb_source();
        // The buffer stays bound after this call; unmap_vertex_buffer unbinds it.
        renderer->gpu_buffer_bind(source);
        void* address = renderer->gpu_buffer_map(source, "GL_WRITE_ONLY");
        source->mapped = address;
        // A failed map records a length of 0, so no writer finds room behind a null address.
        source->mapped_length = address ? source->size : 0;
        data_->mapped_vertex_buffer = address;
    }
    return data_->mapped_vertex_buffer;
}

bool VertexPool::unmap_vertex_buffer(Renderer* renderer)
{
    data_->mapped_vertex_buffer = nullptr;
    if (renderer) {
        // Asks the core again for the source, so the source must not change between map and unmap.
        GpuBufferData* source = data_->get_vb_source();
        renderer->gpu_buffer_unmap(source);
        renderer->gpu_buffer_unbind(source);
        source->mapped = nullptr;
        source->mapped_length = 0;
    }
    return true;
}

void* VertexPool::get_mapped_vertex_buffer() { return data_->mapped_vertex_buffer; }

// ---- Copies through a GPU buffer ----

bool VertexPool::vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer)
{
    return copy_through(renderer, buffer, true);
}

bool VertexPool::vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer)
{
    return copy_through(renderer, buffer, false);
}

// The whole image is copied, so a buffer that cannot hold it is refused before anything is
// mapped; whatever was mapped is unmapped again.
bool VertexPool::copy_through(Renderer* renderer, GpuBuffer* buffer, bool to_buffer)
{
    if (renderer == nullptr || buffer == nullptr || !has_records())
        return false;
    // An image of 6400 bytes is accepted by a buffer of 6400 bytes and refused by one of 6399.
    if (buffer->get_data()->size < data_->get_total_vertex_buffer_size())
        return false;
    void* image = buffer->map(renderer, to_buffer ? "GL_WRITE_ONLY" : "GL_READ_ONLY");
    if (image == nullptr)
        return false;
    if (to_buffer)
        data_->vertex_arrays_to_memory(image);
    else
        data_->vertex_arrays_from_memory(image);
    // OpenGL needs the buffer unmapped before the GPU uses it, and written data counts only from
    // then.
    buffer->unmap(renderer);
    return true;
}

bool VertexPool::set_vertex_source(GpuBuffer* buffer)
{
    // Setting the same buffer twice must not register the pool as a holder twice.
    if (source_ != buffer) {
        if (source_)
            source_->remove_holder(this);
        source_ = buffer;
        if (source_)
            source_->add_holder(this);
    }
    // Runs even when the buffer is unchanged, so the core is handed its record afresh.
    data_->set_vb_source(buffer ? buffer->get_data() : nullptr);
    return true;
}

void VertexPool::forget(Node* dead)
{
    if (dead != source_)
        return;
    // Cleared directly rather than through set_vertex_source, which would call remove_holder on
    // the dying buffer.
    source_ = nullptr;
    data_->mapped_vertex_buffer = nullptr;
    data_->set_vb_source(nullptr);
}

// ---- Point sprites ----

void VertexPool::set_point_sprite_state(bool on) { data_->set_point_sprite_state(on); }

bool VertexPool::get_point_sprite_state() { return data_->get_point_sprite_state(); }

}  // namespace vyk
