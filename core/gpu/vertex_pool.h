// A scene object that draws a pool of points. Its vertices live in a geometry core of its own
// (interleaved records, or one array per attribute on request); scripts write them vertex by
// vertex, or straight into the mapped GPU vertex buffer, and can copy them to and from a GPU
// buffer or draw from an external one instead of the pool's own buffer.
//
// Vertex indices are checked by the core: a write past the pool (or a record write into a pool
// with separate arrays) changes nothing, and a read past it gives the default value.
#pragma once

#include <cstdint>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/node_holder.h"
#include "core/gpu/object.h"

namespace vyk {

class GpuBuffer;
class Renderer;
class VertexPoolData;
struct Vertex;

// Used from the render thread of its window; no locks. The pool holds its external source
// buffer (node_holder.h) without a reference: when that buffer dies, the pool draws from its
// own buffer again.
class VertexPool : public Object, private NodeHolder {
public:
    VertexPool();
    ~VertexPool() override;

    // ---- Node and object hooks ----
    // Releases the core's GPU buffers (with a renderer) and its vertices, then the object's
    // clean-up.
    bool _cleanup(Renderer* renderer) override;
    void _render(Renderer* renderer) override;
    int32_t get_renderer_id() override;
    // Prepare, draw, finish.
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;
    // The pool's own count: the node is ignored.
    uint64_t get_num_vertices(Node* node) override;
    Vertex* get_vertex(unsigned long index) override;
    Vertex get_vertex_v2(unsigned long index) override;

    // ---- The pool ----
    // The most vertices a pool holds: each takes at most 64 bytes of the vertex buffer, whose
    // bytes the renderer counts in 32 bits.
    static constexpr unsigned long MAX_VERTICES = 0xFFFFFFFFul / 64;
    // count vertices, drawn as points; false (logged) for 0 and past MAX_VERTICES, which are
    // refused before any memory is taken.
    bool init_pool(unsigned long count, bool separate_arrays);
    VertexPoolData* get_vertex_pool_data() { return data_; }
    unsigned long get_pool_size();
    // Unchecked, as the core's draw range is: a pool drawing from an external buffer may
    // draw more vertices than it holds.
    void set_render_start_offset(int first);
    void set_render_num_vertices(int count);
    // The interleaved records; null for a pool with separate arrays.
    Vertex* get_pool_ptr();
    // The separate position and colour arrays; null for an interleaved pool.
    float* get_position_ptr();
    float* get_color_ptr();

    // ---- Vertex values: the setters answer false for an index past the pool ----
    bool set_vertex_position(unsigned long index, const vec4& position);
    // w 1.
    bool set_vertex_position(unsigned long index, const vec3& position);
    bool set_vertex_position(unsigned long index, float x, float y, float z, float w);
    // Interleaved pools; for generators' bulk writes.
    void set_vertex_position_fast(unsigned long index, const vec4& position);
    bool set_vertex_color(unsigned long index, const vec4& color);
    bool set_vertex_color(unsigned long index, float r, float g, float b, float a);
    void set_vertex_normal(unsigned long index, const vec4& normal);
    // w 0.
    void set_vertex_normal(unsigned long index, const vec3& normal);
    void set_vertex_normal(unsigned long index, float x, float y, float z, float w);
    // w 1.
    vec4 get_vertex_position(unsigned long index);
    vec4 get_vertex_color(unsigned long index);
    vec4 get_vertex_normal(unsigned long index);

    // ---- The vertex buffer in use, mapped write-only (interleaved pools only) ----
    // Null for a pool with separate arrays. Without a renderer: the pointer mapped before.
    void* map_vertex_buffer(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    void* get_mapped_vertex_buffer();

    // ---- Copies of the vertex buffer image through a GPU buffer (interleaved pools only) ----
    // False for a pool with separate arrays, a null buffer or renderer, a buffer smaller than
    // the image, or a failed map.
    bool vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    bool vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    // Draws from the buffer's record from now on; null goes back to the pool's own buffer.
    bool set_vertex_source(GpuBuffer* buffer);

    void set_point_sprite_state(bool on);
    bool get_point_sprite_state();

private:
    VertexPoolData* data_;
    // The buffer set as source, seen as a node; null while the pool draws from its own.
    Node* source_ = nullptr;

    bool has_records();
    // The source buffer died: its record and any mapping of it went with it.
    void forget(Node* dead) override;
    // Maps the buffer, copies the vertex buffer image into it or out of it, and unmaps.
    bool copy_through(Renderer* renderer, GpuBuffer* buffer, bool to_buffer);
};

}  // namespace vyk
