// Geometry on the GPU: a geometry core's vertex and index buffers (allocation, refills from
// the CPU copy, the vertex attribute layout, draws, release), slabs of a mega geometry, array
// buffers known by GL name, the four direct draws and the raw binds.
//
// Vertex buffer image of a core: the interleaved block (64 bytes per vertex) when the core has
// one, then every generic array in index order, back to back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/material_subset.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/geometry_slab.h"
#include "core/renderer_gl/gl_state_reads.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// Indexed by vyk::PRIMITIVE_TYPE.
const GLenum PRIMITIVE_MODES[] = {
    GL_TRIANGLES,         GL_TRIANGLE_STRIP,       GL_LINES,   GL_LINE_STRIP, GL_LINE_LOOP,
    GL_LINES_ADJACENCY,   GL_LINE_STRIP_ADJACENCY, GL_PATCHES, GL_POINTS,
};
const int NUM_PRIMITIVE_MODES = sizeof PRIMITIVE_MODES / sizeof PRIMITIVE_MODES[0];

// Indexed by vyk::BUFFER_OBJECT_USAGE; 0 is the default, static draw.
const GLenum BUFFER_USAGES[] = {
    GL_STATIC_DRAW,  GL_STATIC_DRAW,  GL_STATIC_READ, GL_STATIC_COPY, GL_DYNAMIC_DRAW,
    GL_DYNAMIC_READ, GL_DYNAMIC_COPY, GL_STREAM_DRAW, GL_STREAM_READ, GL_STREAM_COPY,
};
const int NUM_BUFFER_USAGES = sizeof BUFFER_USAGES / sizeof BUFFER_USAGES[0];

// The vertex pool's barrier: vertex attribute arrays and shader storage.
const unsigned int VERTEX_POOL_BARRIERS = 0x1001;

GLenum gl_primitive_mode(int type)
{
    return type >= 0 && type < NUM_PRIMITIVE_MODES ? PRIMITIVE_MODES[type] : GL_TRIANGLES;
}

GLenum draw_mode(GeometryCore* core)
{
    return core->tessellation ? GL_PATCHES : gl_primitive_mode(core->get_primitive_type());
}

const void* buffer_offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The four standard attributes of an interleaved vertex. Their offsets are the fields' own
// places in the record, whichever attributes are fed: an attribute left out must not shift
// the ones after it onto its bytes.
struct StandardAttrib {
    size_t offset;
    int (GeometryCore::*location)();
    int (GeometryCore::*dimension)();
    GLenum client_state;
};

const StandardAttrib STANDARD_ATTRIBS[] = {
    {offsetof(Vertex, position), &GeometryCore::get_position_attrib_location,
     &GeometryCore::get_position_vector_dim, GL_VERTEX_ARRAY},
    {offsetof(Vertex, uv0), &GeometryCore::get_uv0_attrib_location,
     &GeometryCore::get_uv0_vector_dim, GL_TEXTURE_COORD_ARRAY},
    {offsetof(Vertex, normal), &GeometryCore::get_normal_attrib_location,
     &GeometryCore::get_normal_vector_dim, GL_NORMAL_ARRAY},
    {offsetof(Vertex, color), &GeometryCore::get_color_attrib_location,
     &GeometryCore::get_color_vector_dim, GL_COLOR_ARRAY},
};
const unsigned long NUM_STANDARD_ATTRIBS = 4;

bool has_interleaved_array(GeometryCore* core) { return core->get_vertex_ptr() != nullptr; }

// Built-in attribute `index` (position, texture coordinate 0, normal, colour) from the bound
// array buffer.
void fixed_function_pointer(const VYK_Renderer_OpenGL_Func& gl, unsigned long index, GLint dimension,
                            GLsizei stride, size_t offset)
{
    const void* pointer = buffer_offset(offset);
    switch (index) {
    case 0:
        glVertexPointer(dimension, GL_FLOAT, stride, pointer);
        break;
    case 1:
        if (gl.glClientActiveTexture)
            gl.glClientActiveTexture(GL_TEXTURE0);
        glTexCoordPointer(dimension, GL_FLOAT, stride, pointer);
        break;
    case 2:
        glNormalPointer(GL_FLOAT, stride, pointer);
        break;
    default:
        glColorPointer(dimension, GL_FLOAT, stride, pointer);
        break;
    }
    glEnableClientState(STANDARD_ATTRIBS[index].client_state);
}

void generic_pointer(const VYK_Renderer_OpenGL_Func& gl, GLuint location, GLint dimension,
                     GLsizei stride, size_t offset)
{
    if (!gl.glEnableVertexAttribArray || !gl.glVertexAttribPointer)
        return;
    gl.glEnableVertexAttribArray(location);
    gl.glVertexAttribPointer(location, dimension, GL_FLOAT, GL_FALSE, stride, buffer_offset(offset));
}

void disable_generic(const VYK_Renderer_OpenGL_Func& gl, int location)
{
    if (location >= 0 && gl.glDisableVertexAttribArray)
        gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
}

// `built_in_offered`: whether the context has the built-in arrays, which a core profile refuses;
// without them a core that asks for them is fed nothing through them.
void setup_interleaved_attribs(const VYK_Renderer_OpenGL_Func& gl, GeometryCore* core,
                               bool built_in_offered)
{
    if (!has_interleaved_array(core))
        return;
    const GLsizei stride = core->get_vertex_elt_size();
    const bool built_in = core->use_gl2_built_in_vertex_attribs_get_state();
    for (unsigned long a = 0; a < NUM_STANDARD_ATTRIBS; ++a) {
        const StandardAttrib& attrib = STANDARD_ATTRIBS[a];
        const int location = (core->*attrib.location)();
        if (location < 0)
            continue;
        const GLint dimension = (core->*attrib.dimension)();
        if (built_in) {
            if (built_in_offered)
                fixed_function_pointer(gl, a, dimension, stride, attrib.offset);
        } else
            generic_pointer(gl, static_cast<GLuint>(location), dimension, stride, attrib.offset);
    }
}

// How many generic arrays the attribute set-up walks: the interleaved block already takes four
// attribute slots. Never negative, and every array counts, so that per-instance arrays beyond
// the fourth are fed too.
unsigned long num_separate_arrays_considered(GeometryCore* core, int max_vertex_attribs)
{
    long slots = max_vertex_attribs - (has_interleaved_array(core) ? 4 : 0);
    slots = std::max(slots, 0L);
    return std::min(core->get_num_vertex_attrib_arrays(), static_cast<unsigned long>(slots));
}

// Arrays 0 to 3 go to the fixed-function arrays only where they hold the standard attributes;
// an interleaved core's arrays 0 to 3 are its own extra attributes.
bool standard_attribs_in_arrays(GeometryCore* core)
{
    return core->use_gl2_built_in_vertex_attribs_get_state() && !has_interleaved_array(core) &&
           core->has_std_vertex_attribs();
}

void setup_separate_attribs(const VYK_Renderer_OpenGL_Func& gl, GeometryCore* core,
                            int max_vertex_attribs, bool built_in_offered)
{
    const unsigned long count = num_separate_arrays_considered(core, max_vertex_attribs);
    const bool fixed_function = standard_attribs_in_arrays(core);
    size_t offset = core->get_interleaved_vertex_array_size();
    for (unsigned long i = 0; i < count; ++i) {
        VertexAttribArray* array = core->get_vertex_attrib_array(i);
        if (!array || array->get_size() == 0)
            continue;
        const GLint dimension = static_cast<GLint>(array->get_element_dim());
        if (fixed_function && i < NUM_STANDARD_ATTRIBS) {
            const bool packed_normal = i == 2 && dimension == 3;
            const GLsizei stride = packed_normal ? 0 : static_cast<GLsizei>(array->get_element_size());
            if (built_in_offered)
                fixed_function_pointer(gl, i, dimension, stride, offset);
        } else if (array->get_location() >= 0) {
            const GLuint location = static_cast<GLuint>(array->get_location());
            generic_pointer(gl, location, dimension, 0, offset);
            if (array->get_divisor() > 0 && gl.glVertexAttribDivisorARB)
                gl.glVertexAttribDivisorARB(location, static_cast<GLuint>(array->get_divisor()));
        }
        offset += array->get_size();
    }
}

// Undoes the set-up where no vertex-array object keeps it: divisors included, since the next
// geometry fed at the same location would otherwise be drawn per instance.
void cleanup_attribs(const VYK_Renderer_OpenGL_Func& gl, GeometryCore* core, int max_vertex_attribs)
{
    if (core->use_gl2_built_in_vertex_attribs_get_state()) {
        for (unsigned long a = NUM_STANDARD_ATTRIBS; a-- > 0;) {
            if (a == 1 && gl.glClientActiveTexture)
                gl.glClientActiveTexture(GL_TEXTURE0);
            glDisableClientState(STANDARD_ATTRIBS[a].client_state);
        }
    } else {
        for (const StandardAttrib& attrib : STANDARD_ATTRIBS)
            disable_generic(gl, (core->*attrib.location)());
    }
    const unsigned long count = num_separate_arrays_considered(core, max_vertex_attribs);
    for (unsigned long i = 0; i < count; ++i) {
        VertexAttribArray* array = core->get_vertex_attrib_array(i);
        if (!array || array->get_location() < 0)
            continue;
        disable_generic(gl, array->get_location());
        if (array->get_divisor() > 0 && gl.glVertexAttribDivisorARB)
            gl.glVertexAttribDivisorARB(static_cast<GLuint>(array->get_location()), 0);
    }
}

BUFFER_OBJECT_USAGE usage_to_use(const RendererOpenGLState& gl, GPU_BUFFER_TYPE type,
                                 BUFFER_OBJECT_USAGE asked)
{
    const int forced = gl.forced_buffer_usages[type];
    return forced != 0 ? static_cast<BUFFER_OBJECT_USAGE>(forced) : asked;
}

// An outside source is bound as an array buffer whatever kind of buffer it is.
template <typename Operation>
void on_vertex_source(GeometryCore* core, Operation operation)
{
    GpuBufferData* source = core->get_vb_source();
    if (!source)
        return;
    if (!core->is_external_vb_source()) {
        operation(source);
        return;
    }
    source->push_buffer_type();
    source->type = GPU_BUFFER_TYPE_VERTEX;
    operation(source);
    source->pop_buffer_type();
}

bool draws_sprites(GeometryCore* core)
{
    return core->get_primitive_type() == PRIMITIVE_TYPE_POINTS && core->get_point_sprite_state();
}

// The vertices a draw may read from the core's vertex source. An external source (a buffer a
// pool draws from instead of its own) may hold more than the core: each attribute is read from
// where the bind placed it, so the source holds as many vertices as its shortest attribute
// reaches. Per-instance arrays are read per instance and do not count.
uint64_t vertices_in_source(GeometryCore* core)
{
    if (!core->is_external_vb_source())
        return core->get_num_vertices();
    const uint64_t size = core->get_vb_source()->size;
    uint64_t held = UINT64_MAX;
    if (has_interleaved_array(core) && core->get_vertex_elt_size() > 0)
        held = size / static_cast<uint64_t>(core->get_vertex_elt_size());
    uint64_t offset = core->get_interleaved_vertex_array_size();
    for (unsigned long i = 0; i < core->get_num_vertex_attrib_arrays(); ++i) {
        VertexAttribArray* array = core->get_vertex_attrib_array(i);
        if (!array || array->get_size() == 0)
            continue;
        if (array->get_divisor() == 0 && array->get_element_size() > 0)
            held = std::min<uint64_t>(held, size > offset ? (size - offset) / array->get_element_size() : 0);
        offset += array->get_size();
    }
    return held == UINT64_MAX ? 0 : held;
}

struct VertexRange {
    GLint first;
    GLsizei count;
};

// Draw ranges come unchecked from scripts (signed, as they set them): a negative first or count
// counts as 0 and the range is cut at the vertices the source holds, so that no draw reads past
// the vertex buffer. The range stored in the core stays as it was set.
VertexRange drawable_range(GeometryCore* core)
{
    const int64_t held = static_cast<int64_t>(std::min<uint64_t>(vertices_in_source(core), INT32_MAX));
    const int64_t first = std::clamp<int64_t>(static_cast<int32_t>(core->draw_range_first), 0, held);
    const int64_t count = std::clamp<int64_t>(static_cast<int32_t>(core->draw_range_count), 0, held - first);
    return {static_cast<GLint>(first), static_cast<GLsizei>(count)};
}

// Whether the vertex buffer was made for the core's layout as it is now: a re-allocation moves
// the image's size and, with separate arrays, where each array starts.
// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
bool vertex_buffer_fits(GeometryCore* core)
{
    const unsigned long interleaved = core->get_interleaved_vertex_array_size();
    if (core->gpu_interleaved_block_size != interleaved)
        return false;
    const unsigned long separate =
        core->get_num_vertex_attrib_arrays() > 0 ? core->get_separate_vertex_arrays_size() : 0;
    return core->gpu_vertex_image_size == static_cast<uint32_t>(interleaved + separate);
}

// Whether an upload would find nothing to do: both buffers made, and made for the core as it
// is now. The upload of every draw after the first, answered without its two steps.
[[gnu::hot]]
bool gcore_buffers_current(GeometryCore* core)
{
    if (!core->is_vb_uploaded() || !core->is_ib_uploaded())
        return false;
    if (!core->is_external_vb_source() && !vertex_buffer_fits(core))
        return false;
    const uint32_t indices = core->get_total_index_buffer_size();
    return indices == 0 || indices == core->gpu_index_data_size;
}

// Whether the five steps of a whole draw would only switch to the core's vertex-array object,
// draw and park it: the buffers current, nothing to refill, the object set up by an earlier
// bind, no point sprites to switch on and off.
bool draw_is_a_repeat(const RendererOpenGLState& gl, GeometryCore* core)
{
    return gl.vertex_array_objects && core->vertex_array_object != 0 &&
           gcore_buffers_current(core) &&
           (core->is_external_vb_source() || !core->is_update_vertex_buffer_needed()) &&
           !core->is_ib_update_faces_list_needed() && !draws_sprites(core);
}

}  // namespace

// ---- The bound vertex-array object ----

void RendererOpenGL::bind_vertex_array(unsigned int name)
{
    gl_->func.glBindVertexArray(name);
    gl_->ctx.bound_vertex_array = name;
    gl_->ctx.vertex_array_parked = false;
}

void RendererOpenGL::park_vertex_array(unsigned int name)
{
    if (name != 0 && gl_->ctx.bound_vertex_array == name) {
        gl_->ctx.vertex_array_parked = true;
        return;
    }
    bind_vertex_array(0);
}

void RendererOpenGL::_release_parked_vertex_array()
{
    // A stopped renderer has no entry points left.
    if (gl_->ctx.vertex_array_parked && gl_->vertex_array_objects && gl_->func.glBindVertexArray)
        bind_vertex_array(0);
}

void RendererOpenGL::vertex_array_deleted(unsigned int name)
{
    if (gl_->ctx.bound_vertex_array == name) {
        gl_->ctx.bound_vertex_array = 0;
        gl_->ctx.vertex_array_parked = false;
    }
}

void RendererOpenGL::vertex_array_context_changed(const void* context)
{
    if (context == gl_->ctx.vertex_array_context)
        return;
    gl_->ctx.vertex_array_context = context;
    gl_->ctx.bound_vertex_array = RendererOpenGLCtx::UNKNOWN_VERTEX_ARRAY;
    gl_->ctx.vertex_array_parked = true;
    gl_->ctx.bound_geometry = nullptr;
}

// ---- Usages ----

unsigned int RendererOpenGL::_convert_bufer_object_usage(BUFFER_OBJECT_USAGE usage)
{
    const int code = static_cast<int>(usage);
    return code >= 0 && code < NUM_BUFFER_USAGES ? BUFFER_USAGES[code] : GL_STATIC_DRAW;
}

void RendererOpenGL::force_buffer_object_usage(BUFFER_OBJECT_USAGE vertex_usage,
                                               BUFFER_OBJECT_USAGE index_usage)
{
    gl_->forced_buffer_usages[GPU_BUFFER_TYPE_VERTEX] = vertex_usage;
    gl_->forced_buffer_usages[GPU_BUFFER_TYPE_INDEX] = index_usage;
}

// ---- Direct draws ----

// Counts of primitives become counts of vertices in 64 bits: a script's count times two or three
// must not wrap into a small draw.
void RendererOpenGL::draw_points(unsigned int count, unsigned int first)
{
    char call[64];
    std::snprintf(call, sizeof call, "draw_points(%u, %u)", count, first);
    draw_bound_vertices(call, GL_POINTS, first, count);
}

void RendererOpenGL::draw_lines(unsigned int count, unsigned int first_line)
{
    char call[64];
    std::snprintf(call, sizeof call, "draw_lines(%u, %u)", count, first_line);
    draw_bound_vertices(call, GL_LINES, 2LL * first_line, 2LL * count);
}

void RendererOpenGL::draw_triangles(unsigned int count, unsigned int first_triangle)
{
    char call[64];
    std::snprintf(call, sizeof call, "draw_triangles(%u, %u)", count, first_triangle);
    draw_bound_vertices(call, GL_TRIANGLES, 3LL * first_triangle, 3LL * count);
}

void RendererOpenGL::draw_primitives(int primitive_type, int first, int count)
{
    char call[64];
    std::snprintf(call, sizeof call, "draw_primitives(%d, %d, %d)", primitive_type, first, count);
    draw_bound_vertices(call, gl_primitive_mode(primitive_type), first, count);
}

void RendererOpenGL::draw_bound_vertices(const char* call, unsigned int mode, long long first, long long count)
{
    _release_parked_vertex_array();
    if (count == 0)
        return;
    if (first < 0 || count < 0 || first + count > INT32_MAX) {
        k_log_error("%s: %lld vertices from vertex %lld are not a range a draw takes - nothing drawn", call,
                    count, first);
        return;
    }
    const long long held = vertices_in_bound_arrays();
    if (held >= 0 && first + count > held) {
        k_log_error("%s: vertices %lld to %lld lie beyond the %lld the bound arrays hold - nothing drawn", call,
                    first, first + count - 1, held);
        return;
    }
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

namespace {

// The bytes one element of an attribute array takes: `components` values of `type`, a packed
// type holding all of its components in one 32-bit word.
long long element_bytes(GLint components, GLenum type)
{
    const long long n = components == GL_BGRA ? 4 : std::max(components, 0);
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return n;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2 * n;
    case GL_DOUBLE:
        return 8 * n;
    case GL_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
        return 4;
    default:
        return 4 * n;
    }
}

// One enabled attribute array as the GL reports it.
struct BoundArray {
    GLint buffer;
    GLint components;
    GLenum type;
    GLint stride;
    const void* pointer;
};

// The size of a buffer object by name. The array-buffer binding is not part of the vertex
// state, so borrowing it and putting it back changes nothing a draw reads.
long long buffer_size(const VYK_Renderer_OpenGL_Func& gl, GLuint name)
{
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    GLint size = 0;
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    return size;
}

// The vertices an array reaches: the last one whose element still ends inside its buffer. An
// array read from client memory (no buffer) has no extent the GL knows, and limits nothing.
long long vertices_reached(const VYK_Renderer_OpenGL_Func& gl, const BoundArray& array)
{
    if (array.buffer == 0)
        return -1;
    const long long element = element_bytes(array.components, array.type);
    const long long stride = array.stride > 0 ? array.stride : element;
    const long long offset = static_cast<long long>(reinterpret_cast<uintptr_t>(array.pointer));
    const long long size = buffer_size(gl, static_cast<GLuint>(array.buffer));
    if (stride <= 0 || size < offset + element)
        return 0;
    return (size - offset - element) / stride + 1;
}

// The fewest of two reaches, -1 standing for no limit.
long long fewest(long long a, long long b)
{
    if (a < 0)
        return b;
    return b < 0 ? a : std::min(a, b);
}

// The fixed-function arrays of a compatibility context, as the renderer feeds them.
struct FixedArray {
    GLenum array;
    GLenum buffer;
    // 0: always three components (normals).
    GLenum size;
    GLenum type;
    GLenum stride;
    GLenum pointer;
};
const FixedArray FIXED_ARRAYS[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
     GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE,
     GL_NORMAL_ARRAY_POINTER},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
     GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_POINTER},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_SIZE,
     GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER},
};

long long fixed_arrays_reach(const VYK_Renderer_OpenGL_Func& gl)
{
    long long reach = -1;
    for (const FixedArray& fixed : FIXED_ARRAYS) {
        if (!glIsEnabled(fixed.array))
            continue;
        BoundArray array{};
        glGetIntegerv(fixed.buffer, &array.buffer);
        array.components = 3;
        if (fixed.size != 0)
            glGetIntegerv(fixed.size, &array.components);
        GLint type = GL_FLOAT;
        glGetIntegerv(fixed.type, &type);
        array.type = static_cast<GLenum>(type);
        glGetIntegerv(fixed.stride, &array.stride);
        void* pointer = nullptr;
        glGetPointerv(fixed.pointer, &pointer);
        array.pointer = pointer;
        reach = fewest(reach, vertices_reached(gl, array));
    }
    return reach;
}

long long generic_arrays_reach(const RendererOpenGLState& state, int max_attribs)
{
    const VYK_Renderer_OpenGL_Func& gl = state.func;
    const PFNGLGETVERTEXATTRIBIVPROC attrib = state.get_vertex_attribiv;
    long long reach = -1;
    for (GLuint i = 0; i < static_cast<GLuint>(max_attribs); ++i) {
        GLint enabled = 0;
        attrib(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled)
            continue;
        // Per-instance arrays are read once per instance, not per vertex.
        GLint divisor = 0;
        if (gl.glVertexAttribDivisorARB)
            attrib(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        if (divisor != 0)
            continue;
        BoundArray array{};
        attrib(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &array.buffer);
        attrib(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &array.components);
        GLint type = GL_FLOAT;
        attrib(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        array.type = static_cast<GLenum>(type);
        attrib(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &array.stride);
        void* pointer = nullptr;
        state.get_vertex_attrib_pointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        array.pointer = pointer;
        reach = fewest(reach, vertices_reached(gl, array));
    }
    return reach;
}

}  // namespace

long long RendererOpenGL::vertices_in_bound_arrays()
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl_->get_vertex_attribiv || !gl_->get_vertex_attrib_pointerv || !gl.glBindBuffer ||
        !gl.glGetBufferParameteriv)
        return -1;
    const bool core_profile = gl_->core_profile;
    // A core context without a vertex-array object has no vertex state to read: the draw is
    // the GL's to refuse.
    if (core_profile && gl_int(GL_VERTEX_ARRAY_BINDING) == 0)
        return -1;
    int max_attribs = gl_->max_vertex_attribs;
    if (max_attribs <= 0)
        max_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
    const long long generic = generic_arrays_reach(*gl_, max_attribs);
    return core_profile ? generic : fewest(generic, fixed_arrays_reach(gl));
}

// ---- Allocation and refills ----

bool RendererOpenGL::vertex_buffer_gcore_upload(RendererGpu* gpu, GeometryCore* core)
{
    if (core && gcore_buffers_current(core))
        return true;
    const bool vertices = vertex_buffer_gcore_alloc(gpu, core);
    const bool indices = index_buffer_gcore_alloc(gpu, core);
    return vertices && indices;
}

bool RendererOpenGL::vertex_buffer_gcore_alloc(RendererGpu* gpu, GeometryCore* core)
{
    if (!core)
        return false;
    if (core->is_vb_uploaded()) {
        // An outside source is its owner's to size; buffers of another thread's context are
        // only that thread's to replace, as they are only its to kill.
        if (core->is_external_vb_source() || vertex_buffer_fits(core) || !core->check_thread())
            return true;
        release_gcore_vertex_buffer(core);
    }
    if (core->is_external_vb_source()) {
        GpuBufferData* source = core->get_vb_source();
        if (source && !source->is_allocated())
            return false;
    } else {
        const uint32_t size = core->get_total_vertex_buffer_size();
        if (size == 0)
            return false;
        const BUFFER_OBJECT_USAGE usage =
            usage_to_use(*gl_, GPU_BUFFER_TYPE_VERTEX, core->get_vertex_buffer_usage());
        if (!gpu_buffer_alloc(gpu, core->vb(), core->get_vertex_buffer_type(), usage, size, nullptr))
            return false;
        core->gpu_vertex_image_size = size;
        core->gpu_interleaved_block_size = static_cast<uint32_t>(core->get_interleaved_vertex_array_size());
        // A new buffer holds nothing yet: the next update sends every vertex, also when the
        // core was uploaded and killed before and its flags say everything was sent.
        core->update_interleaved_vertex_array_set_state(true);
        for (unsigned long i = 0; i < core->get_num_vertex_attrib_arrays(); ++i)
            if (VertexAttribArray* array = core->get_vertex_attrib_array(i))
                array->update_needed(true);
    }
    core->vb_uploaded_set_state(true);
    core->update_thread();
    return true;
}

bool RendererOpenGL::index_buffer_gcore_alloc(RendererGpu* /*gpu*/, GeometryCore* core)
{
    if (!core)
        return false;
    const uint32_t size = core->get_total_index_buffer_size();
    const bool uploaded = core->is_ib_uploaded();
    // Faces freed since leave the buffer unused until faces come back.
    if (uploaded && (size == 0 || size == core->gpu_index_data_size || !core->check_thread()))
        return true;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (size == 0 || !gl.glGenBuffers || !gl.glBindBuffer || !gl.glBufferData)
        return false;
    const BUFFER_OBJECT_USAGE usage =
        usage_to_use(*gl_, GPU_BUFFER_TYPE_INDEX, core->get_index_buffer_usage());
    _release_parked_vertex_array();
    // A buffer of another size keeps its name and takes new storage, so that the vertex-array
    // object that binds it stays right.
    if (!uploaded)
        gl.glGenBuffers(1, &core->index_buffer_name);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, core->index_buffer_name);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, nullptr, _convert_bufer_object_usage(usage));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    core->gpu_index_data_size = size;
    core->ib_uploaded_set_state(true);
    // The indices themselves go with the next update.
    core->ib_update_faces_list_set_state(true);
    return true;
}

bool RendererOpenGL::vertex_buffer_gcore_update(GeometryCore* core)
{
    if (!core)
        return false;
    // An outside source is its owner's to fill; the faces are still the core's.
    if (!core->is_external_vb_source() && core->is_update_vertex_buffer_needed()) {
        GpuBufferData* buffer = core->vb();
        gpu_buffer_bind(buffer);
        if (core->is_update_interleaved_vertex_array_needed()) {
            gpu_buffer_sub_data_write(buffer, 0, core->get_interleaved_vertex_array_size(),
                                      core->get_vertex_ptr());
            core->update_interleaved_vertex_array_set_state(false);
        }
        // One changed array sends them all: they are small next to a draw, and one pass keeps
        // the offsets in step with the layout.
        if (core->is_update_separate_vertex_arrays_needed()) {
            size_t offset = core->get_interleaved_vertex_array_size();
            for (unsigned long i = 0; i < core->get_num_vertex_attrib_arrays(); ++i) {
                VertexAttribArray* array = core->get_vertex_attrib_array(i);
                if (!array)
                    continue;
                if (array->get_size() > 0)
                    gpu_buffer_sub_data_write(buffer, offset, array->get_size(), array->get_data_ptr());
                array->update_needed(false);
                offset += array->get_size();
            }
        }
        gpu_buffer_unbind(buffer);
    }
    // Asked here first: every draw passes, and the indices rarely change.
    if (core->is_ib_update_faces_list_needed())
        index_buffer_gcore_update(core);
    return true;
}

bool RendererOpenGL::index_buffer_gcore_update(GeometryCore* core)
{
    if (!core || !core->is_ib_update_faces_list_needed() || !core->is_ib_uploaded())
        return false;
    const uint32_t size = core->get_total_index_buffer_size();
    const void* indices = core->get_index_buffer_data_ptr();
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (size == 0 || !indices || !gl.glBindBuffer || !gl.glBufferSubData)
        return false;
    _release_parked_vertex_array();
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, core->index_buffer_name);
    gl.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, size, indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    core->ib_update_faces_list_set_state(false);
    return true;
}

// ---- Binding ----

bool RendererOpenGL::vertex_buffer_gcore_bind(GeometryCore* core)
{
    if (!core || !core->is_vb_uploaded())
        return false;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    bool set_up = true;
    if (gl_->vertex_array_objects) {
        // The object records the layout of this first bind; later binds only switch to it.
        set_up = core->vertex_array_object == 0;
        if (set_up)
            gl.glGenVertexArrays(1, &core->vertex_array_object);
        bind_vertex_array(core->vertex_array_object);
        if (!set_up)
            on_vertex_source(core, [](GpuBufferData* source) { source->bound = true; });
    }
    // The built-in arrays and point sprites are the fixed-function pipeline's: asked for only
    // when this bind would use them, since a core profile refuses them.
    const bool sprites = draws_sprites(core);
    const bool built_in = core->use_gl2_built_in_vertex_attribs_get_state() && (set_up || sprites) &&
                          fixed_function_offered("built-in vertex attributes");
    if (set_up) {
        on_vertex_source(core, [this](GpuBufferData* source) { gpu_buffer_bind(source); });
        setup_interleaved_attribs(gl, core, built_in);
        setup_separate_attribs(gl, core, gl_->max_vertex_attribs, built_in);
        index_buffer_gcore_bind(core);
    }
    if (sprites) {
        if (built_in)
            glEnable(GL_POINT_SPRITE);
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    gl_->ctx.bound_geometry = core;
    return true;
}

bool RendererOpenGL::vertex_buffer_gcore_unbind(GeometryCore* core)
{
    if (!core)
        return false;
    if (gl_->ctx.bound_geometry == core)
        gl_->ctx.bound_geometry = nullptr;
    if (draws_sprites(core)) {
        if (core->use_gl2_built_in_vertex_attribs_get_state() &&
            fixed_function_offered("built-in vertex attributes"))
            glDisable(GL_POINT_SPRITE);
        glDisable(GL_PROGRAM_POINT_SIZE);
    }
    if (gl_->vertex_array_objects) {
        park_vertex_array(core->vertex_array_object);
        on_vertex_source(core, [](GpuBufferData* source) { source->bound = false; });
        return true;
    }
    if (core->index_buffer_name != 0)
        index_buffer_gcore_unbind(core);
    on_vertex_source(core, [this](GpuBufferData* source) { gpu_buffer_unbind(source); });
    cleanup_attribs(gl_->func, core, gl_->max_vertex_attribs);
    return true;
}

bool RendererOpenGL::index_buffer_gcore_bind(GeometryCore* core)
{
    if (!core)
        return false;
    _release_parked_vertex_array();
    if (core->index_buffer_name != 0 && gl_->func.glBindBuffer)
        gl_->func.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, core->index_buffer_name);
    return true;
}

bool RendererOpenGL::index_buffer_gcore_unbind(GeometryCore* core)
{
    if (!core)
        return false;
    _release_parked_vertex_array();
    if (gl_->func.glBindBuffer)
        gl_->func.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

// ---- Drawing ----

namespace {

// How a core's faces lie in its index buffer. A plain index list counts indices, not
// triangles, and is always 32-bit. Faces under a strip primitive (a ribbon's) are read in order
// as one strip of three indices per face, which puts every triangle of the strip on one
// segment's four vertices.
struct IndexLayout {
    GLenum type;
    uint64_t index_size;
    uint64_t per_face;

    uint64_t bytes_of(uint64_t faces) const { return per_face * faces * index_size; }
};

[[gnu::always_inline]] inline IndexLayout index_layout(GeometryCore* core)
{
    const bool index_list = core->get_primitive_indices() != nullptr;
    const bool short_indices = !index_list && core->get_face_index_width() == 16;
    return {static_cast<GLenum>(short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT),
            short_indices ? uint64_t{2} : uint64_t{4}, index_list ? uint64_t{1} : uint64_t{3}};
}

// Whether a draw of the core would draw nothing at all: no faces and an empty vertex range. A
// core that holds no vertices was never uploaded and has nothing bound, which is no fault.
bool draws_nothing(GeometryCore* core)
{
    return core->get_num_faces() == 0 && drawable_range(core).count == 0;
}

// The three draws of a core: its vertex range, the faces of its current subset, all its faces.
// Each ends in the driver's call; inlined into issue_draw, as issue_draw is into its roads.

[[gnu::always_inline]] inline void draw_vertex_range(const VYK_Renderer_OpenGL_Func& gl,
                                                     GeometryCore* core, GLenum mode,
                                                     VertexRange range)
{
    if (core->num_instances > 1 && gl.glDrawArraysInstancedARB)
        gl.glDrawArraysInstancedARB(mode, range.first, range.count,
                                    static_cast<GLsizei>(core->num_instances_to_draw));
    else
        glDrawArrays(mode, range.first, range.count);
}

// Subsets come from model files and scripts: a range reaching past the faces is cut at the last
// face (the default last face means "to the end").
[[gnu::always_inline]] inline void draw_subset_faces(const VYK_Renderer_OpenGL_Func& gl,
                                                     GeometryCore* core, GLenum mode,
                                                     IndexLayout layout)
{
    const uint64_t first = core->current_subset->first_face;
    const uint64_t last =
        std::min<uint64_t>(core->current_subset->last_face, core->get_num_faces() - 1);
    if (first > last)
        return;
    const GLsizei count = static_cast<GLsizei>(layout.per_face * (last - first + 1));
    const void* offset = buffer_offset(layout.bytes_of(first));
    const uint64_t vertices = core->get_num_vertices();
    const GLuint end = static_cast<GLuint>(vertices > 0 ? vertices - 1 : 0);
    if (gl.glDrawRangeElements)
        gl.glDrawRangeElements(mode, 0, end, count, layout.type, offset);
    else
        glDrawElements(mode, count, layout.type, offset);
}

[[gnu::always_inline]] inline void draw_all_faces(const VYK_Renderer_OpenGL_Func& gl,
                                                  GeometryCore* core, GLenum mode,
                                                  IndexLayout layout)
{
    const GLsizei count = static_cast<GLsizei>(layout.per_face * core->get_num_faces());
    if (core->num_instances > 1 && gl.glDrawElementsInstancedARB)
        gl.glDrawElementsInstancedARB(mode, count, layout.type, nullptr,
                                      static_cast<GLsizei>(core->num_instances_to_draw));
    else
        glDrawElements(mode, count, layout.type, nullptr);
}

// The draw of a core, with whatever vertex array is bound. Inlined into both roads, so that
// the driver's call is the last thing a whole draw does.
[[gnu::always_inline]] inline bool issue_draw(const VYK_Renderer_OpenGL_Func& gl,
                                              GeometryCore* core)
{
    const GLenum mode = draw_mode(core);
    if (core->get_num_faces() == 0) {
        const VertexRange range = drawable_range(core);
        // Nothing to draw is no draw: a core that holds no vertices was never uploaded and has
        // no vertex array bound, which a core profile refuses even for an empty draw.
        if (range.count > 0)
            draw_vertex_range(gl, core, mode, range);
    } else if (core->current_subset) {
        draw_subset_faces(gl, core, mode, index_layout(core));
    } else {
        draw_all_faces(gl, core, mode, index_layout(core));
    }
    return true;
}

// Whether the GL has `name` bound at `binding` now, whatever the renderer last bound there.
bool gl_binds(GLenum binding, GLuint name)
{
    return name != 0 && static_cast<GLuint>(gl_int(binding)) == name;
}

}  // namespace

// A draw of its own draws only a core that is bound now (gcore_bound_for_draw): drawn between
// its bind and its unbind nothing is parked.
[[gnu::hot]]
bool RendererOpenGL::vertex_buffer_gcore_draw(GeometryCore* core)
{
    if (!core)
        return false;
    _release_parked_vertex_array();
    if (draws_nothing(core))
        return true;
    if (!gcore_bound_for_draw(core))
        return false;
    return issue_draw(gl_->func, core);
}

// Code outside the renderer binds vertex arrays and index buffers of its own (the text and
// vector-graphics plug-ins, a script's buffer bind): the GL itself says what a draw reads.
bool RendererOpenGL::gcore_bound_for_draw(GeometryCore* core)
{
    if (gl_->ctx.bound_geometry != core)
        return false;
    if (gl_->vertex_array_objects && !gl_binds(GL_VERTEX_ARRAY_BINDING, core->vertex_array_object))
        return false;
    const uint64_t faces = core->get_num_faces();
    return faces == 0 || (gl_binds(GL_ELEMENT_ARRAY_BUFFER_BINDING, core->index_buffer_name) &&
                          index_layout(core).bytes_of(faces) <= core->gpu_index_data_size);
}

[[gnu::hot]]
bool RendererOpenGL::vertex_buffer_gcore_render(GeometryCore* core)
{
    if (!core || !draw_is_a_repeat(*gl_, core))
        return Renderer::vertex_buffer_gcore_render(core);
    // The state the five steps end in, set before the draw, which reads none of it: the source
    // unmarked (what the bind marks and the unbind clears), the object bound and left parked
    // (a repeat's object is never 0). The driver's work in the draw leaves little of the data
    // cache, so whatever were read after it would be read again from the next level.
    if (GpuBufferData* source = core->get_vb_source())
        source->bound = false;
    bind_vertex_array(core->vertex_array_object);
    gl_->ctx.vertex_array_parked = true;
    return issue_draw(gl_->func, core);
}

// Slabs hold only 32-bit triangle faces, laid back to back in the mega geometry's index buffer;
// a slab without faces draws its source's vertex range where its vertices were placed.
bool RendererOpenGL::vertex_buffer_gcore_draw_slab(GeometrySlab* slab)
{
    if (!slab || !slab->store)
        return false;
    _release_parked_vertex_array();
    // A slab is drawn from its store only, bound, and only while the store's index buffer still
    // reaches its faces: a store sized again may have become smaller.
    const uint64_t faces_end =
        (uint64_t{slab->face_offset} + slab->num_faces) * 3 * sizeof(uint32_t);
    if (!gcore_bound_for_draw(slab->store) ||
        (slab->num_faces > 0 && faces_end > slab->store->gpu_index_data_size))
        return false;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    const GLenum mode = slab->tessellation ? GL_PATCHES : gl_primitive_mode(slab->primitive_type);
    const bool instanced = slab->num_instances > 1;
    const GLsizei instances = static_cast<GLsizei>(slab->num_instances_to_draw);

    if (slab->num_faces == 0) {
        const GLint first = static_cast<GLint>(slab->draw_range_first + slab->vertex_offset);
        const GLsizei count = static_cast<GLsizei>(slab->draw_range_count);
        if (instanced && gl.glDrawArraysInstancedARB)
            gl.glDrawArraysInstancedARB(mode, first, count, instances);
        else
            glDrawArrays(mode, first, count);
        return true;
    }

    const GLsizei count = static_cast<GLsizei>(3 * slab->num_faces);
    const void* offset = buffer_offset(3 * slab->face_offset * sizeof(uint32_t));
    if (instanced && gl.glDrawElementsInstancedARB)
        gl.glDrawElementsInstancedARB(mode, count, GL_UNSIGNED_INT, offset, instances);
    else
        glDrawElements(mode, count, GL_UNSIGNED_INT, offset);
    return true;
}

// ---- Release ----

bool RendererOpenGL::vertex_buffer_gcore_kill(GeometryCore* core)
{
    // The buffers belong to the uploading thread's context: another thread would delete
    // whatever those names mean in its own context, or nothing at all.
    if (!core || !core->check_thread())
        return false;
    release_gcore_vertex_buffer(core);
    if (core->index_buffer_name != 0) {
        if (gl_->func.glDeleteBuffers)
            gl_->func.glDeleteBuffers(1, &core->index_buffer_name);
        core->index_buffer_name = 0;
        core->gpu_index_data_size = 0;
        core->ib_uploaded_set_state(false);
    }
    return true;
}

// The vertex-array object goes with the vertex buffer: it points into that buffer at the
// offsets of the layout it was made for.
void RendererOpenGL::release_gcore_vertex_buffer(GeometryCore* core)
{
    // Unbound first: without a vertex-array object, deleted buffers leave the arrays the bind
    // enabled reading the program's own memory at their offsets, whatever draws next.
    if (gl_->ctx.bound_geometry == core)
        vertex_buffer_gcore_unbind(core);
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (core->vertex_array_object != 0 && gl.glDeleteVertexArrays) {
        gl.glDeleteVertexArrays(1, &core->vertex_array_object);
        vertex_array_deleted(core->vertex_array_object);
        core->vertex_array_object = 0;
    }
    // Deleting a buffer takes it out of the bound object too, whoever's that is.
    _release_parked_vertex_array();
    gpu_buffer_free(core->vb());
    core->vb_uploaded_set_state(false);
    core->gpu_vertex_image_size = 0;
    core->gpu_interleaved_block_size = 0;
}

// ---- Array buffers by GL name ----

unsigned int RendererOpenGL::vertex_buffer_create(size_t size, BUFFER_OBJECT_USAGE usage)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glGenBuffers || !gl.glBindBuffer || !gl.glBufferData)
        return 0;
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr,
                    _convert_bufer_object_usage(usage_to_use(*gl_, GPU_BUFFER_TYPE_VERTEX, usage)));
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return name;
}

void RendererOpenGL::vertex_buffer_invalidate(unsigned int name, size_t size, BUFFER_OBJECT_USAGE usage)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glBindBuffer || !gl.glBufferData)
        return;
    // New storage of the same size: the GL keeps the old one for draws still using it.
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr,
                    _convert_bufer_object_usage(usage_to_use(*gl_, GPU_BUFFER_TYPE_VERTEX, usage)));
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool RendererOpenGL::vertex_buffer_kill(unsigned int name)
{
    if (name == 0 || !gl_->func.glDeleteBuffers)
        return false;
    _release_parked_vertex_array();
    gl_->func.glDeleteBuffers(1, &name);
    return true;
}

void* RendererOpenGL::vertex_buffer_map(unsigned int name)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (name == 0 || !gl.glBindBuffer || !gl.glMapBuffer)
        return nullptr;
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    return gl.glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

void RendererOpenGL::vertex_buffer_unmap(unsigned int /*name*/)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glBindBuffer || !gl.glUnmapBuffer)
        return;
    // The buffer mapped last is still bound: the map left it so.
    gl.glUnmapBuffer(GL_ARRAY_BUFFER);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---- Barriers and raw binds ----

void RendererOpenGL::vertex_pool_memory_barriers() { memory_barrier(VERTEX_POOL_BARRIERS); }

void RendererOpenGL::vertex_buffer_bind_ibo_gl(unsigned int name)
{
    _release_parked_vertex_array();
    if (gl_->func.glBindBuffer)
        gl_->func.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

void RendererOpenGL::vertex_buffer_bind_vbo_gl(unsigned int name)
{
    if (gl_->func.glBindBuffer)
        gl_->func.glBindBuffer(GL_ARRAY_BUFFER, name);
}

void RendererOpenGL::vertex_buffer_bind_vao_gl(unsigned int name)
{
    if (gl_->func.glBindVertexArray)
        bind_vertex_array(name);
}

}  // namespace vyk
