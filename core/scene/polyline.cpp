/*
 * Draws a line from a vertex store that several polylines may share by reference count, and can
 * widen it with a geometry shader. A render binds the material, then the wide-line program if
 * there is one, and then readies, draws and unbinds the store according to the program found
 * active. The store is null after clean-up, so methods test it or rely on num_vertices being 0
 * without one. For a wide line, wideline_initialize must come first; each wideline_add_point then
 * extends an adjacency strip whose last vertex is provisional.
 */
#include "core/scene/polyline.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/base/log_mgr.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/scene/polyline_data.h"

namespace vyk {

namespace {

const char* const WIDELINE_PROGRAM_NAME = "pliv_wideline_program";

// Positions leave this stage in clip space; the geometry stage divides by w itself.
const char* const WIDELINE_VERTEX_SOURCE =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 Vertex_Color;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "  Vertex_Color = qoz3d_Color;\n"
    "}";

// Every segment (inputs 1 and 2, with the colours of inputs 0 and 1) becomes a quad line_width
// pixels across, at depth 0.
const char* const WIDELINE_GEOMETRY_SOURCE =
    "#version 150\n"
    "uniform vec4 qoz3d_Viewport;\n"
    "uniform float line_width;\n"
    "layout (lines_adjacency) in;\n"
    "layout (triangle_strip,max_vertices=4) out;\n"
    "in vec4 Vertex_Color[];\n"
    "out vec4 vcolor;\n"
    "out vec2 vtex;\n"
    "vec2 screen_space(vec4 vertex, vec2 screen_dim)\n"
    "{ return vec2(vertex.xy / vertex.w) * screen_dim; }\n"
    "void main( void )\n"
    "{\n"
    "  vec2 screen_size = qoz3d_Viewport.zw;\n"
    "  vec2 inPosition = screen_space(gl_in[1].gl_Position, screen_size);\n"
    "  vec2 outPosition = screen_space(gl_in[2].gl_Position, screen_size);\n"
    "  vec2 lineDir = normalize(outPosition - inPosition);\n"
    "  vec2 perp = vec2(-lineDir.y, lineDir.x) * line_width;\n"
    "  gl_Position = vec4((inPosition + perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 0);\n"
    "  vcolor = Vertex_Color[0];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((inPosition - perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 1);\n"
    "  vcolor = Vertex_Color[0];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((outPosition + perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 0);\n"
    "  vcolor = Vertex_Color[1];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((outPosition - perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 1);\n"
    "  vcolor = Vertex_Color[1];\n"
    "  EmitVertex();\n"
    "  EndPrimitive();\n"
    "}";

const char* const WIDELINE_PIXEL_SOURCE =
    "#version 150\n"
    "in vec4 vcolor;\n"
    "in vec2 vtex;\n"
    "out vec4 FragColor;\n"
    "void main()\n"
    "{ FragColor = vcolor; }\n";

PRIMITIVE_TYPE primitive_type_of(LINE_RENDER_MODE mode)
{
    switch (mode) {
    case LINE_RENDER_MODE_LINE_STRIP:
        return PRIMITIVE_TYPE_LINE_STRIP;
    case LINE_RENDER_MODE_LINE_LOOP:
        return PRIMITIVE_TYPE_LINE_LOOP;
    case LINE_RENDER_MODE_LINES_ADJACENCY:
        return PRIMITIVE_TYPE_LINES_ADJACENCY;
    case LINE_RENDER_MODE_LINE_STRIP_ADJACENCY:
        return PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY;
    // Any other value draws separate segments, one for each pair of vertices.
    default:
        return PRIMITIVE_TYPE_LINES;
    }
}

// Counts beyond INT_MAX are held there, so that the cast cannot turn them negative.
int as_int(unsigned long n) { return static_cast<int>(std::min<unsigned long>(n, INT_MAX)); }

// b mirrored through a, with the w of `w_of`.
vec4 mirrored(const vec4& a, const vec4& b, const vec4& w_of)
{
    return vec4(2.0f * a.x - b.x, 2.0f * a.y - b.y, 2.0f * a.z - b.z, w_of.w);
}

}  // namespace

// State of the wide line, one for each polyline even when the vertex store is shared. From the
// second point on, num_vertices is num_points + 1, because a lead vertex stands before the first
// point.
struct Polyline::WideLineData {
    // Obtained from the program manager and released through it in _cleanup, not deleted here.
    GpuProgram* program = nullptr;
    float line_width = 1.0f;
    vec4* points = nullptr;
    // Elements allocated in points, not the number in use.
    long points_room = 0;
    // Vertices written, the provisional end vertex not counted.
    long num_vertices = 0;
    // Points accepted since the last reset, including a first one that has no vertex yet.
    long num_points = 0;
};

// ---- Life ----

Polyline::Polyline() : wide_(new WideLineData)
{
    set_type(NODE_TYPE_POLYLINE);
    init_polyline_data();
}

Polyline::~Polyline()
{
    // There is no renderer here, so the GPU buffer and the wide-line program are given back by an
    // earlier _cleanup with a renderer, not by this.
    _set_polyline_data(nullptr, nullptr);
    wideline_free_points();
    delete wide_;
}

// The store gets this polyline's reference inside _set_polyline_data, so none is taken here.
void Polyline::init_polyline_data() { _set_polyline_data(nullptr, new PolylineData); }

bool Polyline::_cleanup(Renderer* renderer)
{
    // Leaves data_ null: allocating vertices then fails with a logged error until a store is set
    // again.
    cleanup_polyline_data(renderer);
    wideline_free_points();
    // Without a renderer the pointer is kept, so that a later clean-up with one can still release
    // the program.
    if (renderer && wide_->program) {
        GpuProgramMgr::get()->release_resource(renderer, wide_->program, nullptr);
        wide_->program = nullptr;
    }
    return Object::_cleanup(renderer);
}

bool Polyline::_build()
{
    if (get_build_state()) {
        update_build_state(false);
        return true;
    }
    return Object::_build();
}

int32_t Polyline::get_renderer_id() { return data_ ? static_cast<int32_t>(data_->renderer_id) : 0; }

// ---- Drawing ----

void Polyline::_render(Renderer* renderer)
{
    if (!renderer)
        return;
    Material* material = get_material_by_index(0);
    if (material)
        material->bind(renderer);
    // Over the material's program, when the polyline is a wide line.
    wideline_bind_gpu_program(renderer);

    // Read after both binds, so it is the program that really draws: the wide line's, the
    // material's, or one that was active before.
    GpuProgramData* program = renderer->gpu_program_get_active_program();
    // The texture state is switched only when no program is active, and switched back after the
    // draw.
    const bool fixed_texturing = !program && material && material->get_num_textures() > 0;
    if (fixed_texturing)
        renderer->set_texture2d_state(true);
    // Stays true without a program, and the rendering states are then left as they are.
    bool built_in = true;
    if (program) {
        built_in = !program->get_use_generic_vertex_attribs_state();
        set_opengl_2_3_rendering_states(built_in, nullptr);
    }
    bind_gpu_program_uniforms(renderer, program, built_in);
    render_geometry(renderer);

    if (material) {
        material->unbind(renderer);
        if (fixed_texturing)
            renderer->set_texture2d_state(false);
    }
}

// A store without vertices has no buffer to give the renderer.
void Polyline::render_geometry(Renderer* renderer)
{
    if (num_vertices() == 0)
        return;
    render_geometry_prepare(renderer);
    render_geometry_draw(renderer);
    render_geometry_finish(renderer);
}

// The store takes the active program's way of receiving vertices before its buffers are bound,
// since the binding depends on it.
void Polyline::render_geometry_prepare(Renderer* renderer)
{
    if (!renderer || !data_)
        return;
    GpuProgramData* program = renderer->gpu_program_get_active_program();
    if (program) {
        // Set on every draw: a store shared with another polyline may have been left in the mode
        // of that one's program.
        data_->set_use_generic_vertex_attribs_state(program->get_use_generic_vertex_attribs_state());
        renderer->gpu_program_bind_uniforms(program);
    } else {
        data_->set_use_generic_vertex_attribs_state(false);
    }
    // Uploading an uploaded store costs nothing, so it is asked for every frame.
    renderer->vertex_buffer_gcore_upload(nullptr, data_);
    renderer->vertex_buffer_gcore_update(data_);
    renderer->vertex_buffer_gcore_bind(data_);
}

void Polyline::render_geometry_draw(Renderer* renderer) { draw_bound_geometry(renderer, data_); }

void Polyline::render_geometry_finish(Renderer* renderer)
{
    if (renderer && data_)
        renderer->vertex_buffer_gcore_unbind(data_);
}

void Polyline::set_tessellation_state(bool on, Node* node)
{
    // The flag lives in the store, so polylines that share it see the change too.
    if (data_)
        data_->tessellation = on;
    Object::set_tessellation_state(on, node);
}

uint64_t Polyline::get_num_vertices(Node* node) { return num_vertices() + Object::get_num_vertices(node); }

void Polyline::set_vertices_color(const vec4& color, Node* node)
{
    // This is 0 without a store, so the loop never reaches a null data_.
    const unsigned long n = num_vertices();
    for (unsigned long i = 0; i < n; ++i)
        data_->set_color(i, color);
    Object::set_vertices_color(color, node);
}

void Polyline::set_vertices_color(float r, float g, float b, float a, Node* node)
{
    set_vertices_color(vec4(r, g, b, a), node);
}

// ---- The vertex store ----

bool Polyline::initialize(unsigned long n, LINE_RENDER_MODE mode)
{
    return initialize_v2(n, primitive_type_of(mode));
}

bool Polyline::initialize_v2(unsigned long n, PRIMITIVE_TYPE type)
{
    const bool allocated = alloc_vertex_data(n);
    if (data_)
        data_->set_primitive_type(type);
    return allocated;
}

bool Polyline::alloc_vertex_data(unsigned long n)
{
    if (!data_) {
        LogMgr::get()->tracef_error("Polyline %s - no vertex store to allocate (cleaned up)", get_name());
        return false;
    }
    if (n > MAX_VERTICES) {
        LogMgr::get()->tracef_error("Polyline %s - %lu vertices: more than the %lu a polyline holds", get_name(), n,
                                    MAX_VERTICES);
        // As after any failed allocation, the store is left without vertices.
        data_->free_vertex_data();
        // The old count describes vertices that are gone.
        data_->draw_range_count = 0;
        return false;
    }
    data_->set_alloc_params_num_vertices(n);
    // Keeps positions in an array of their own; the block copy in set_vertices_position counts on
    // four floats per vertex with nothing between them.
    data_->get_alloc_params()->use_separate_arrays = true;
    return data_->alloc_vertex_data();
}

// The one place where data_ changes hands. It drops the reference on the old store, frees that
// store if nobody else holds it, and takes a reference on the new one. A null data leaves the
// polyline without a store.
bool Polyline::_set_polyline_data(Renderer* renderer, PolylineData* data)
{
    // Dropping the store first would free it when this polyline is its only holder.
    if (data == data_)
        return true;
    if (data_) {
        data_->dec_ref();
        if (data_->get_ref() == 0) {
            // Before free_data and the delete, while the store can still be handed to the
            // renderer. Without a renderer the buffer is not killed.
            if (renderer)
                renderer->vertex_buffer_gcore_kill(data_);
            data_->free_data();
            delete data_;
        }
    }
    data_ = data;
    if (data_)
        data_->inc_ref();
    return true;
}

// Afterwards both polylines have the same vertices, colours, primitive type and draw range, and a
// write through either shows in both. The wide-line points and program stay separate. If other has
// no store, this one loses its own and the answer is still true.
bool Polyline::share_polyline_data(Renderer* renderer, Polyline* other)
{
    if (!other)
        return false;
    return _set_polyline_data(renderer, other->data_);
}

// Empties the store but keeps the object and its references, unlike cleanup_polyline_data;
// polylines sharing it lose their vertices as well.
bool Polyline::free_polyline_data() { return data_ && data_->free_data(); }

bool Polyline::cleanup_polyline_data(Renderer* renderer) { return _set_polyline_data(renderer, nullptr); }

unsigned long Polyline::num_vertices() const { return data_ ? data_->get_num_vertices() : 0; }

// ---- Vertices ----

bool Polyline::set_vertex_position(unsigned long i, const vec3& p) { return data_ && data_->set_position(i, p); }

bool Polyline::set_vertex_position(unsigned long i, const vec4& p) { return data_ && data_->set_position(i, p); }

bool Polyline::set_vertex_position(unsigned long i, float x, float y, float z)
{
    return data_ && data_->set_position(i, x, y, z, 1.0f);
}

bool Polyline::set_vertex_position(unsigned long i, float x, float y, float z, float w)
{
    return data_ && data_->set_position(i, x, y, z, w);
}

vec3 Polyline::get_vertex_position(unsigned long i) { return data_ ? data_->get_position(i) : vec3(); }

bool Polyline::set_vertex_color(unsigned long i, const vec4& c) { return data_ && data_->set_color(i, c); }

vec4 Polyline::get_vertex_color(unsigned long i) { return data_ ? data_->get_color(i) : vec4(); }

// Clips a copy to the vertices there are. In a store of 10, start 8 with count 5 copies 2, while
// start 12 or a count of 0 or less copies none and is still a success. The outputs are written
// only when the answer is true. The source holds four floats per vertex, and its first one goes to
// vertex start.
bool Polyline::bulk_copy_range(const char* operation, const float* src, int start, int count,
                               unsigned long* first, unsigned long* copied)
{
    if (!src || start < 0) {
        LogMgr::get()->tracef_error("Polyline %s - %s: %s refused", get_name(), operation,
                                    src ? "a negative start" : "a null source");
        return false;
    }
    const unsigned long n = num_vertices();
    *first = static_cast<unsigned long>(start);
    *copied = count <= 0 || *first >= n ? 0 : std::min(static_cast<unsigned long>(count), n - *first);
    return true;
}

bool Polyline::set_vertices_position(const float* src, int start, int count)
{
    unsigned long first = 0, copied = 0;
    if (!bulk_copy_range("set_vertices_position", src, start, count, &first, &copied))
        return false;
    // Also the way out without a store, so data_ is not null below.
    if (copied == 0)
        return true;
    float* positions = data_->get_position_ptr();
    VertexAttribArray* array = data_->get_vertex_attrib_array(0);
    // A block copy fits only positions of four floats; other layouts go through the setter, one
    // vertex at a time.
    if (positions && array && data_->get_position_vector_dim() == 4) {
        memcpy(positions + 4 * first, src, 4 * copied * sizeof(float));
        // The copy bypasses the setters, so the array has to be told of the change here.
        array->update_needed(true);
        return true;
    }
    for (unsigned long k = 0; k < copied; ++k)
        data_->set_position(first + k, src[4 * k], src[4 * k + 1], src[4 * k + 2], src[4 * k + 3]);
    return true;
}

bool Polyline::set_vertices_color(const float* src, int start, int count)
{
    unsigned long first = 0, copied = 0;
    if (!bulk_copy_range("set_vertices_color", src, start, count, &first, &copied))
        return false;
    for (unsigned long k = 0; k < copied; ++k)
        data_->set_color(first + k, vec4(src[4 * k], src[4 * k + 1], src[4 * k + 2], src[4 * k + 3]));
    return true;
}

// ---- Draw range ----

void Polyline::set_vertex_start_offset(int s)
{
    // Moves only the first vertex and leaves the count alone, so the end offset must be set after
    // the start offset, not before.
    if (data_)
        data_->draw_range_first = static_cast<uint32_t>(std::clamp(s, 0, as_int(num_vertices())));
}

int Polyline::get_vertex_start_offset() { return data_ ? static_cast<int32_t>(data_->draw_range_first) : 0; }

void Polyline::set_vertex_end_offset(int e)
{
    if (!data_)
        return;
    const int n = as_int(num_vertices());
    // e is the number of vertices left undrawn at the end. Of 10 vertices, with start 2 and end 3,
    // the count is 10 - 3 - 2 = 5, which draws vertices 2 to 6.
    const long count = static_cast<long>(n) - std::clamp(e, 0, n) - get_vertex_start_offset();
    // Start 8 with end 5 would give -3, a huge count once unsigned; it becomes 0 and nothing is
    // drawn.
    data_->draw_range_count = static_cast<uint32_t>(std::max(count, 0L));
}

int Polyline::get_vertex_end_offset()
{
    if (!data_)
        return 0;
    const long drawn = static_cast<long>(get_vertex_start_offset()) + static_cast<int32_t>(data_->draw_range_count);
    // The inverse of the setter: 10 - (2 + 5) = 3.
    return static_cast<int>(static_cast<long>(as_int(num_vertices())) - drawn);
}

// ---- The GPU vertex buffer ----

void* Polyline::map_vertex_buffer(Renderer* renderer)
{
    if (!data_)
        return nullptr;
    if (renderer)
        data_->mapped_vertex_buffer = renderer->vertex_buffer_map(data_->vertex_buffer_name);
    // Without a renderer this is the pointer kept from the last mapping, or null.
    return data_->mapped_vertex_buffer;
}

bool Polyline::unmap_vertex_buffer(Renderer* renderer)
{
    if (!data_)
        return false;
    // Forgotten with or without a renderer, so get_mapped_vertex_buffer answers null from here on.
    data_->mapped_vertex_buffer = nullptr;
    if (renderer)
        renderer->vertex_buffer_unmap(data_->vertex_buffer_name);
    return true;
}

void* Polyline::get_mapped_vertex_buffer() { return data_ ? data_->mapped_vertex_buffer : nullptr; }

// ---- Wide lines ----

bool Polyline::wideline_initialize(Renderer* renderer, unsigned long n, float width)
{
    const bool allocated = alloc_vertex_data(n);
    // A strip with adjacency draws v - 3 segments from v vertices, as the first and last serve
    // only as neighbours. A line of 3 points thus takes 5 vertices and draws 2 segments.
    if (data_)
        data_->set_primitive_type(PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY);
    wideline_free_points();
    // Room for the points of a line that would fill every vertex, adjacency ones included.
    wide_->points = new (std::nothrow) vec4[n + 2];
    if (!wide_->points) {
        LogMgr::get()->tracef_error("Polyline %s - no memory for %lu wide-line points", get_name(), n + 2);
        // The vertices stay allocated, but without points wideline_add_point refuses every point
        // with -1.
        return false;
    }
    wide_->points_room = static_cast<long>(std::min<unsigned long>(n + 2, LONG_MAX));
    if (!wide_->program)
        wideline_initialize_gpu_program(renderer);
    // After the program is made, because the width is one of its uniforms and making the program
    // does not send it.
    wideline_set_line_width(renderer, width);
    // Tells only of the vertices: a missing program is no failure, since the line can be drawn
    // without it.
    return allocated;
}

bool Polyline::wideline_initialize_gpu_program(Renderer* renderer)
{
    if (!renderer)
        return false;
    if (wide_->program)
        return true;
    GpuProgramMgr* manager = GpuProgramMgr::get();
    GpuProgram* program = manager->create_gpu_program_from_shaders(
        renderer, WIDELINE_VERTEX_SOURCE, WIDELINE_PIXEL_SOURCE, WIDELINE_GEOMETRY_SOURCE, nullptr,
        nullptr, nullptr, WIDELINE_PROGRAM_NAME);
    if (!program)
        return false;
    // The manager logs the compile errors it was given; a stage the context does not offer at
    // all (a geometry stage on GL 2) comes without one, so the refusal is reported here too. A
    // program that cannot run is not kept.
    if (!program->is_valid()) {
        LogMgr::get()->tracef_error("Polyline %s - GPU program %s is not available on this renderer: the "
                                    "line is drawn with the program bound",
                                    get_name(), WIDELINE_PROGRAM_NAME);
        manager->release_resource(renderer, program, nullptr);
        return false;
    }
    wide_->program = program;
    return true;
}

bool Polyline::wideline_set_line_width(Renderer* renderer, float width)
{
    wide_->line_width = width;
    if (!wide_->program)
        return false;
    // A uniform goes to the program in use, so it is bound before the width is set; it stays bound
    // afterwards.
    if (renderer)
        wide_->program->bind(renderer);
    wide_->program->set_uniform_1f(renderer, "line_width", width);
    return true;
}

bool Polyline::wideline_bind_gpu_program(Renderer* renderer)
{
    // False is the ordinary answer for a polyline that is not a wide line, so _render ignores it.
    if (!renderer || !wide_->program)
        return false;
    wide_->program->bind(renderer);
    return true;
}

bool Polyline::wideline_reset_points()
{
    // Only the counts and the draw range go back to 0; the memory stays, so a line can be refilled
    // without allocating.
    wide_->num_points = 0;
    wide_->num_vertices = 0;
    if (data_)
        data_->set_vertex_draw_range(0, 0);
    return true;
}

bool Polyline::wideline_has_room() const
{
    // Signed on purpose: with no vertices, n - 2 is -2 and refuses the point, where an unsigned
    // value would wrap to a huge one.
    const long n = static_cast<long>(std::min<unsigned long>(num_vertices(), LONG_MAX));
    const long points = wide_->num_points;
    // Two vertices are set aside for the neighbours at the ends, so a store of 5 takes 3 points
    // and refuses the fourth.
    if (points >= n - 2 || points >= wide_->points_room)
        return false;
    // The first point is only remembered and writes no vertex.
    if (points == 0)
        return true;
    // The vertices this point writes: itself and the provisional end vertex after it.
    const long index = wide_->num_vertices == 0 ? 2 : wide_->num_vertices;
    return index + 1 < n;
}

// Answers the index of the point's vertex, the one wideline_set_point_attribs expects. For points
// A, B and C the answers are -1, 2 and 3, and the store then holds the lead vertex, A, B, C and
// the provisional end. The -1 for A means that it has no vertex yet, not that it was refused.
int Polyline::wideline_add_point(const vec4& p, const vec4& c)
{
    if (!wide_->points)
        return -1;
    if (!wideline_has_room()) {
        LogMgr::get()->tracef_error("Polyline %s - wide line full at %ld points, point refused", get_name(),
                                    wide_->num_points);
        return -1;
    }
    wide_->points[wide_->num_points++] = p;
    // One point makes no segment. Its colour is not kept: the second point's colour is used for
    // it.
    if (wide_->num_points == 1)
        return -1;
    if (wide_->num_vertices == 0)
        wideline_write_leading_pair(p, c);
    const unsigned long index = static_cast<unsigned long>(wide_->num_vertices);
    // Overwrites the provisional end left by the previous point, if there was one.
    data_->set_position(index, p);
    data_->set_color(index, c);
    ++wide_->num_vertices;
    // The end vertex the next point replaces.
    const vec4& previous = wide_->points[wide_->num_points - 2];
    // Continues the last segment straight on: after (0, 0, 0) and (1, 0, 0) it lies at (2, 0, 0).
    data_->set_position(index + 1, mirrored(p, previous, p));
    data_->set_color(index + 1, c);
    // The provisional end is included, as the last segment needs it as its neighbour: two points
    // draw 4 vertices.
    data_->set_vertex_draw_range(0, static_cast<int>(wide_->num_vertices + 1));
    return static_cast<int>(wide_->num_vertices - 1);
}

// Needs the second point already stored in points, as wideline_add_point does before the call. For
// points at x 0 and x 1 the lead vertex lies at x -1. Both vertices take their w and colour from
// the second point, p and c.
void Polyline::wideline_write_leading_pair(const vec4& p, const vec4& c)
{
    const vec4& first = wide_->points[0];
    const vec4& second = wide_->points[1];
    data_->set_position(0, mirrored(first, second, p));
    // Shows although no segment ends here: the geometry stage colours the start of a segment from
    // the vertex before it.
    data_->set_color(0, c);
    data_->set_position(1, vec4(first.x, first.y, first.z, p.w));
    data_->set_color(1, c);
    // Makes the caller write the second point at index 2.
    wide_->num_vertices = 2;
}

bool Polyline::wideline_set_point_attribs(unsigned long i, const vec4& p, const vec4& c)
{
    // An index below num_vertices also proves that there is a store.
    if (!wide_->points || i >= num_vertices())
        return false;
    // Changes this vertex alone. The remembered points and the mirrored end vertices keep the old
    // position, and the next point added is mirrored from those remembered points.
    data_->set_position(i, p);
    data_->set_color(i, c);
    return true;
}

void Polyline::wideline_free_points()
{
    delete[] wide_->points;
    // Both _cleanup and the destructor come here; a null pointer makes the second delete[] do
    // nothing.
    wide_->points = nullptr;
    wide_->points_room = 0;
}

}  // namespace vyk
