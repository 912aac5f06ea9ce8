// A scene object that draws lines: coloured vertices in a vertex store that polylines may share,
// drawn as lines, a strip, a loop or one of the adjacency forms. A polyline can also become a
// wide line: points are appended one at a time, the store keeps the adjacency vertices around
// them, and a built-in program with a geometry stage widens every segment to a width in pixels.
//
// Vertex indices are checked by the store: a write past the vertices changes nothing (false), a
// read past them gives the store's default value. After a clean-up the polyline holds no store
// and every vertex operation refuses.
#pragma once

#include <cstdint>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/primitive_type.h"
#include "core/gpu/object.h"

namespace vyk {

class PolylineData;
class Renderer;

// Values not listed draw lines.
enum LINE_RENDER_MODE : int {
    LINE_RENDER_MODE_LINES = 0,
    LINE_RENDER_MODE_LINE_STRIP = 1,
    LINE_RENDER_MODE_LINE_LOOP = 2,
    LINE_RENDER_MODE_LINES_ADJACENCY = 3,
    LINE_RENDER_MODE_LINE_STRIP_ADJACENCY = 4,
};

// Used on the render thread of its window; no locks.
class Polyline : public Object {
public:
    Polyline();
    // Drops the store it still holds (without a renderer, so its GPU buffers are not killed).
    ~Polyline() override;

    // ---- Node and object hooks ----
    // Drops the store, frees the wide-line points and, with a renderer, gives the wide-line
    // program back; then the object's clean-up.
    bool _cleanup(Renderer* renderer) override;
    // The first build after construction succeeds at once.
    bool _build() override;
    void _render(Renderer* renderer) override;
    int32_t get_renderer_id() override;
    // Prepare, draw, finish.
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;
    void set_tessellation_state(bool on, Node* node) override;
    uint64_t get_num_vertices(Node* node) override;
    void set_vertices_color(const vec4& color, Node* node) override;
    void set_vertices_color(float r, float g, float b, float a, Node* node) override;

    // ---- The vertex store ----
    // The most vertices a polyline holds: each takes 64 bytes in its four attribute arrays, and
    // the renderer counts a vertex buffer's bytes in 32 bits.
    static constexpr unsigned long MAX_VERTICES = 0xFFFFFFFFul / 64;
    // True when n vertices were allocated (the store logs why not); more than MAX_VERTICES are
    // refused before any memory is taken.
    bool initialize(unsigned long n, LINE_RENDER_MODE mode);
    bool initialize_v2(unsigned long n, PRIMITIVE_TYPE type);
    // Positions and colours in separate arrays (attribute arrays 0 and 3).
    bool alloc_vertex_data(unsigned long n);
    // Drops the store held (the last holder frees it, and kills its GPU buffers when given a
    // renderer) and holds `data` instead. Giving the store already held changes nothing.
    bool _set_polyline_data(Renderer* renderer, PolylineData* data);
    // Both then draw the same vertices; false for null.
    bool share_polyline_data(Renderer* renderer, Polyline* other);
    PolylineData* get_polyline_data() { return data_; }
    bool free_polyline_data();
    bool cleanup_polyline_data(Renderer* renderer);

    // ---- Vertices ----
    // w 1.
    bool set_vertex_position(unsigned long i, const vec3& p);
    bool set_vertex_position(unsigned long i, const vec4& p);
    bool set_vertex_position(unsigned long i, float x, float y, float z);
    bool set_vertex_position(unsigned long i, float x, float y, float z, float w);
    vec3 get_vertex_position(unsigned long i);
    bool set_vertex_color(unsigned long i, const vec4& c);
    vec4 get_vertex_color(unsigned long i);
    // Source element k (xyzw, or rgba) goes to vertex start + k while k < count and start + k is
    // a vertex: a script's short source is never read past `count`. False for a null source or
    // a negative start, which change nothing.
    bool set_vertices_position(const float* src, int start, int count);
    bool set_vertices_color(const float* src, int start, int count);

    // ---- Draw range. Offsets below 0 count as 0 and the drawn count never goes below 0; a
    // range set on the store directly is kept as set, and the draw keeps within the vertices ----
    // First vertex drawn, at most the vertex count; the drawn count is not touched.
    void set_vertex_start_offset(int s);
    int get_vertex_start_offset();
    // Leaves e vertices undrawn at the end, after the start offset set before.
    void set_vertex_end_offset(int e);
    int get_vertex_end_offset();

    // ---- The store's GPU vertex buffer, mapped through the renderer ----
    // The pointer kept from the last map (null when never mapped); without a renderer nothing
    // is mapped.
    void* map_vertex_buffer(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    void* get_mapped_vertex_buffer();

    // ---- Wide lines ----
    // n vertices drawn as a line strip with adjacency, room for n + 2 points (any earlier points
    // are freed), the program (kept when there is one) and the width. A line holds at most
    // n - 2 points: each point is a vertex, plus one adjacency vertex at either end.
    bool wideline_initialize(Renderer* renderer, unsigned long n, float width);
    // False without a renderer, or when the program did not compile or link (the program
    // manager logs why; the polyline then draws with whatever program is bound).
    bool wideline_initialize_gpu_program(Renderer* renderer);
    // Without a renderer the program keeps the width and sends it at its next binding.
    bool wideline_set_line_width(Renderer* renderer, float width);
    bool wideline_bind_gpu_program(Renderer* renderer);
    bool wideline_reset_points();
    // The vertex index of the point; -1 for the first point (it only starts the line), without
    // points, and for a point past the line's room, which changes nothing.
    int wideline_add_point(const vec4& p, const vec4& c);
    // Moves a written vertex; the points appended are not touched.
    bool wideline_set_point_attribs(unsigned long i, const vec4& p, const vec4& c);

protected:
    void init_polyline_data();

private:
    struct WideLineData;

    unsigned long num_vertices() const;
    // The vertices a bulk copy of `count` source elements from `start` may write: false (logged)
    // for a null source or a negative start, else the first vertex and how many fit the store.
    bool bulk_copy_range(const char* operation, const float* src, int start, int count,
                         unsigned long* first, unsigned long* copied);
    // Whether the next point fits: the point, and from the second point on the vertices it
    // writes, within the points array and the store.
    bool wideline_has_room() const;
    // Writes the leading adjacency vertex and the first point from the first two points.
    void wideline_write_leading_pair(const vec4& p, const vec4& c);
    void wideline_free_points();

    PolylineData* data_ = nullptr;
    WideLineData* wide_;
};

}  // namespace vyk
