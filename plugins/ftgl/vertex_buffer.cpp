// The text plug-in's vertex buffers: format parsing, the CPU arrays and their items, upload to
// the GL buffers and drawing with or without a vertex array object.
#include "plugins/ftgl/vertex_buffer.h"

#include <cstdio>
#include <cstring>

// ---- The growable arrays ----

void vertex_buffer_array::insert(size_t position, const void* data, size_t n)
{
    // has_data lets a null pointer through when the count is 0, so it must not reach the pointer
    // arithmetic below.
    if (n == 0)
        return;
    const unsigned char* from = static_cast<const unsigned char*>(data);
    // Positions count elements while the vector counts bytes: with 4-byte elements, position 3
    // opens the gap at byte 12. The data must not lie inside this same array, since a vector may
    // not insert a range of itself.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(position * element_size), from,
                 from + n * element_size);
    count += n;
}

// The range is half-open, so first equal to last removes nothing. Nothing is checked here: callers
// must ensure first <= last <= count.
void vertex_buffer_array::erase(size_t first, size_t last)
{
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(first * element_size),
                bytes.begin() + static_cast<std::ptrdiff_t>(last * element_size));
    // Tracked apart from the bytes, because with an element size of 0 the count could not be
    // worked out from the vector.
    count -= last - first;
}

void vertex_buffer_array::clear()
{
    bytes.clear();
    count = 0;
}

namespace vertex_buffer {

// Refuses a position outside the caller's contract with a line that says which.
bool in_range(const char* function, size_t value, size_t limit)
{
    // The limit itself passes, because inserting at the end and erasing up to the end are valid.
    // item_exists is the strict test, for an index that must name an existing item.
    if (value <= limit)
        return true;
    fprintf(stderr, "%s: position %zu beyond %zu\n", function, value, limit);
    return false;
}

bool item_exists(const char* function, const vertex_buffer_t* self, size_t index)
{
    if (index < self->items.size())
        return true;
    fprintf(stderr, "%s: no item %zu among %zu\n", function, index, self->items.size());
    return false;
}

bool has_data(const char* function, const void* data, size_t count)
{
    if (data || count == 0)
        return true;
    fprintf(stderr, "%s: no data for %zu elements\n", function, count);
    return false;
}

// Frozen must survive this call: vertex_buffer_erase freezes the buffer and then calls the
// ordinary erase functions, which end here. Turning dirty at that point would lift the freeze
// halfway through the change.
void mark_dirty(vertex_buffer_t* self)
{
    if (self->state != VERTEX_BUFFER_FROZEN)
        self->state = VERTEX_BUFFER_DIRTY;
}

// Overwrites an existing element, so the position must already be below the count. At 16 bits only
// the low half of the value is kept: 65537 is stored as 1. The copy goes through memcpy because
// the storage is plain bytes.
void set_index(vertex_buffer_t* self, size_t position, GLuint value)
{
    unsigned char* at = self->indices.at(position);
    if (self->index_width == 16) {
        const GLushort narrow = static_cast<GLushort>(value);
        memcpy(at, &narrow, sizeof narrow);
    } else {
        memcpy(at, &value, sizeof value);
    }
}

// Stores `count` index values at `position`, each plus `base`.
template <class Index>
void insert_index_values(vertex_buffer_t* self, size_t position, const Index* values,
                         size_t count, GLuint base)
{
    // The zeroed elements only open the gap; set_index then fills them at the buffer's index
    // width, whatever type the values came in. With a base of 8, the values 0, 1, 2 are stored as
    // 8, 9, 10.
    std::vector<unsigned char> room(count * self->indices.element_size);
    self->indices.insert(position, room.data(), count);
    for (size_t i = 0; i < count; ++i)
        set_index(self, position + i, static_cast<GLuint>(values[i]) + base);
}

// Adds `delta` (wrapping at the index width) to every index at or above `threshold`.
void shift_indices(vertex_buffer_t* self, GLuint threshold, GLuint delta)
{
    // A delta of 0u - 4 acts as minus 4: index 8 becomes 4, because unsigned addition wraps and a
    // 16-bit store drops the upper half. The cost grows with the whole index array, not with the
    // size of the change.
    for (size_t i = 0; i < self->indices.count; ++i) {
        const GLuint index = vertex_buffer_index_at(self, i);
        if (index >= threshold)
            set_index(self, i, index + delta);
    }
}

// Parses the format's entries into the attribute slots, at their running offsets, and gives
// every record the whole vertex as its stride; answers the stride.
size_t parse_format(vertex_buffer_t* self, const char* format)
{
    // Serves as the next entry's offset and, at the end, as the size of a vertex. Two entries of
    // three and four 4-byte components get the offsets 0 and 12, and both get the stride 28.
    size_t stride = 0;
    const char* start = format;
    for (size_t slot = 0; slot < MAX_VERTEX_ATTRIBUTE; ++slot) {
        // The search starts one character on, so testing *start first keeps it from running past
        // the terminator of an empty format or one that ends in a comma.
        const char* comma = *start ? strchr(start + 1, ',') : nullptr;
        const std::string entry = comma ? std::string(start, comma) : std::string(start);
        vertex_attribute_t* attribute = vertex_attribute_parse(entry.c_str());
        // A refused entry uses up its slot but no bytes: the slot stays null, so loops that read
        // the records must test for null, and the next accepted entry takes the offset this one
        // would have had.
        if (attribute) {
            attribute->offset = stride;
            stride += static_cast<size_t>(attribute->size) *
                      vertex_attribute_type_size(attribute->type);
            self->attributes[slot] = attribute;
        }
        if (!comma)
            break;
        start = comma + 1;
    }
    for (vertex_attribute_t* attribute : self->attributes)
        if (attribute)
            attribute->stride = static_cast<GLsizei>(stride);
    return stride;
}

void enable_attributes(vertex_buffer_t* self)
{
    for (vertex_attribute_t* attribute : self->attributes)
        if (attribute)
            vertex_attribute_enable(attribute);
}

// Sends one array to its GL buffer: in place when its byte size is what the buffer holds.
void upload_array(GLenum target, GLuint buffer, const vertex_buffer_array& array,
                  size_t* gpu_size)
{
    const size_t size = array.count * array.element_size;
    glBindBuffer(target, buffer);
    // Only the sizes are compared; the contents are sent in full either way. Replacing 300 16-bit
    // indices with 300 others stays at 600 bytes and overwrites the store, while one more makes
    // 602 and allocates a new one.
    if (size == *gpu_size) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), array.bytes.data());
    } else {
        glBufferData(target, static_cast<GLsizeiptr>(size), array.bytes.data(), GL_DYNAMIC_DRAW);
        *gpu_size = size;
    }
    glBindBuffer(target, 0);
}

const char* type_name(GLenum type)
{
    switch (type) {
    case GL_BOOL: return "GL_BOOL";
    case GL_BYTE: return "GL_BYTE";
    case GL_UNSIGNED_BYTE: return "GL_UNSIGNED_BYTE";
    case GL_SHORT: return "GL_SHORT";
    case GL_UNSIGNED_SHORT: return "GL_UNSIGNED_SHORT";
    case GL_INT: return "GL_INT";
    case GL_UNSIGNED_INT: return "GL_UNSIGNED_INT";
    case GL_FLOAT: return "GL_FLOAT";
    default: return "GL_VOID";
    }
}

}  // namespace vertex_buffer

// ---- Making, deleting and reading ----

vertex_buffer_t* vertex_buffer_new(const char* format, int index_width)
{
    vertex_buffer_t* self = new vertex_buffer_t;
    // A std::string may not be built from a null pointer, so null becomes the empty format.
    self->format = format ? format : "";
    self->vertices.element_size = vertex_buffer::parse_format(self, self->format.c_str());
    self->index_width = index_width;
    // The type and the element size must agree with index_width: set_index and
    // vertex_buffer_index_at go by the width, while the draw calls go by the type and the byte
    // offsets by the element size.
    self->index_type = index_width == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    self->indices.element_size = index_width == 16 ? 2 : 4;
    return self;
}

void vertex_buffer_delete(vertex_buffer_t* self)
{
    if (!self)
        return;
    for (vertex_attribute_t* attribute : self->attributes)
        vertex_attribute_delete(attribute);
    // A vertex array object is made only when the version is 3 or above, so older contexts, which
    // may lack this function, do not reach the call.
    if (self->gl_major_version > 2 && self->vao_id)
        glDeleteVertexArrays(1, &self->vao_id);
    if (self->vertices_id)
        glDeleteBuffers(1, &self->vertices_id);
    if (self->indices_id)
        glDeleteBuffers(1, &self->indices_id);
    delete self;
}

const char* vertex_buffer_format(const vertex_buffer_t* self) { return self->format.c_str(); }

size_t vertex_buffer_size(const vertex_buffer_t* self) { return self->items.size(); }

size_t vertex_buffer_vertex_count(const vertex_buffer_t* self) { return self->vertices.count; }

size_t vertex_buffer_index_count(const vertex_buffer_t* self) { return self->indices.count; }

// The position is not checked and must be below the index count.
GLuint vertex_buffer_index_at(const vertex_buffer_t* self, size_t position)
{
    const unsigned char* at = self->indices.at(position);
    if (self->index_width == 16) {
        GLushort narrow = 0;
        memcpy(&narrow, at, sizeof narrow);
        return narrow;
    }
    GLuint wide = 0;
    memcpy(&wide, at, sizeof wide);
    return wide;
}

void vertex_buffer_print(vertex_buffer_t* self)
{
    fprintf(stderr, "%ld vertices, %ld indices\n", static_cast<long>(self->vertices.count),
            static_cast<long>(self->indices.count));
    for (const vertex_attribute_t* attribute : self->attributes)
        if (attribute)
            fprintf(stderr, "%s : %dx%s (+%p)\n", attribute->name.c_str(), attribute->size,
                    vertex_buffer::type_name(attribute->type),
                    reinterpret_cast<void*>(attribute->offset));
}

// ---- Upload and drawing ----

void vertex_buffer_upload(vertex_buffer_t* self)
{
    // The state is left as it is here; vertex_buffer_render_setup marks the buffer clean after its
    // own call. A direct upload of a dirty buffer is therefore repeated at the next draw.
    if (self->state == VERTEX_BUFFER_FROZEN)
        return;
    if (!self->vertices_id)
        glGenBuffers(1, &self->vertices_id);
    if (!self->indices_id)
        glGenBuffers(1, &self->indices_id);
    vertex_buffer::upload_array(GL_ARRAY_BUFFER, self->vertices_id, self->vertices,
                                &self->gpu_vertices_size);
    vertex_buffer::upload_array(GL_ELEMENT_ARRAY_BUFFER, self->indices_id, self->indices,
                                &self->gpu_indices_size);
}

// Empties the CPU side only. The GL objects, the attributes and the recorded GPU sizes stay, so
// refilling to the earlier byte size before the next upload reuses the store in place.
void vertex_buffer_clear(vertex_buffer_t* self)
{
    self->state = VERTEX_BUFFER_FROZEN;
    self->indices.clear();
    self->vertices.clear();
    self->items.clear();
    self->state = VERTEX_BUFFER_DIRTY;
}

void vertex_buffer_render_setup(vertex_buffer_t* self, GLenum mode)
{
    // Asked again on each setup while below 2, so a first call without a current context, which
    // gives 0, does not settle the drawing path.
    if (self->gl_major_version < 2)
        self->gl_major_version = pelloq_get_opengl_version_major();
    const bool with_vao = self->gl_major_version >= 3;
    // The upload unbinds the element array buffer, which would reach a bound vertex array.
    if (with_vao)
        glBindVertexArray(0);
    // The upload must come before the bindings below, because it generates the buffer names they
    // use.
    if (self->state != VERTEX_BUFFER_CLEAN) {
        vertex_buffer_upload(self);
        self->state = VERTEX_BUFFER_CLEAN;
    }
    if (with_vao) {
        if (!self->vao_id) {
            glGenVertexArrays(1, &self->vao_id);
            glBindVertexArray(self->vao_id);
            // In OpenGL an attribute pointer takes the buffer bound to GL_ARRAY_BUFFER at the time
            // it is set, so this bind must precede enable_attributes. The vertex array object
            // keeps the result, and later draws skip both steps.
            glBindBuffer(GL_ARRAY_BUFFER, self->vertices_id);
            vertex_buffer::enable_attributes(self);
        }
        glBindVertexArray(self->vao_id);
        // A first draw without indices left none in the vertex array: an indexed one adds it.
        if (self->indices.count && !self->vao_has_indices) {
            // The element array binding is part of the bound vertex array object, so this must
            // follow glBindVertexArray and is needed only once.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, self->indices_id);
            self->vao_has_indices = true;
        }
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, self->vertices_id);
        vertex_buffer::enable_attributes(self);
        if (self->indices.count)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, self->indices_id);
    }
    self->mode = mode;
}

void vertex_buffer_render_finish(vertex_buffer_t* self)
{
    if (self->gl_major_version >= 3) {
        glBindVertexArray(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void vertex_buffer_render(vertex_buffer_t* self, GLenum mode)
{
    const size_t vcount = self->vertices.count;
    const size_t icount = self->indices.count;
    vertex_buffer_render_setup(self, mode);
    if (icount)
        glDrawElements(mode, static_cast<GLsizei>(icount), self->index_type, nullptr);
    else
        glDrawArrays(mode, 0, static_cast<GLsizei>(vcount));
    vertex_buffer_render_finish(self);
}

// Call it between vertex_buffer_render_setup and vertex_buffer_render_finish. The choice of draw
// call depends on the whole buffer: an item without indices draws nothing once the buffer holds
// some.
void vertex_buffer_render_item(vertex_buffer_t* self, size_t index)
{
    if (!vertex_buffer::item_exists("vertex_buffer_render_item", self, index))
        return;
    const vertex_buffer_item& item = self->items[index];
    if (self->indices.count) {
        // With a buffer bound, OpenGL reads the last argument as a byte offset: an item starting
        // at index 6 begins at byte 12 with 16-bit indices and at byte 24 with 32-bit ones.
        const size_t offset = item.first_index * self->indices.element_size;
        glDrawElements(self->mode, static_cast<GLsizei>(item.index_count), self->index_type,
                       reinterpret_cast<const void*>(offset));
    } else if (self->vertices.count) {
        glDrawArrays(self->mode, static_cast<GLint>(item.first_vertex),
                     static_cast<GLsizei>(item.vertex_count));
    }
}

// ---- Vertices and indices ----

void vertex_buffer_push_back_indices(vertex_buffer_t* self, const GLuint* indices, size_t count)
{
    // The range check cannot fail for this position. Missing data is reported under the name
    // vertex_buffer_insert_indices.
    vertex_buffer_insert_indices(self, self->indices.count, indices, count);
}

void vertex_buffer_push_back_indices_u16(vertex_buffer_t* self, const GLushort* indices,
                                         size_t count)
{
    if (!vertex_buffer::has_data("vertex_buffer_push_back_indices_u16", indices, count))
        return;
    vertex_buffer::insert_index_values(self, self->indices.count, indices, count, 0);
    vertex_buffer::mark_dirty(self);
}

void vertex_buffer_push_back_vertices(vertex_buffer_t* self, const void* vertices, size_t count)
{
    if (!vertex_buffer::has_data("vertex_buffer_push_back_vertices", vertices, count))
        return;
    self->vertices.insert(self->vertices.count, vertices, count);
    vertex_buffer::mark_dirty(self);
}

void vertex_buffer_insert_indices(vertex_buffer_t* self, size_t position, const GLuint* indices,
                                  size_t count)
{
    if (!vertex_buffer::in_range("vertex_buffer_insert_indices", position, self->indices.count) ||
        !vertex_buffer::has_data("vertex_buffer_insert_indices", indices, count))
        return;
    vertex_buffer::insert_index_values(self, position, indices, count, 0);
    vertex_buffer::mark_dirty(self);
}

void vertex_buffer_insert_vertices(vertex_buffer_t* self, size_t position, const void* vertices,
                                   size_t count)
{
    if (!vertex_buffer::in_range("vertex_buffer_insert_vertices", position,
                                 self->vertices.count) ||
        !vertex_buffer::has_data("vertex_buffer_insert_vertices", vertices, count))
        return;
    // Inserting 4 vertices at position 4 turns index 5 into 9 and leaves index 3 alone.
    vertex_buffer::shift_indices(self, static_cast<GLuint>(position), static_cast<GLuint>(count));
    self->vertices.insert(position, vertices, count);
    vertex_buffer::mark_dirty(self);
}

void vertex_buffer_erase_indices(vertex_buffer_t* self, size_t first, size_t last)
{
    if (!vertex_buffer::in_range("vertex_buffer_erase_indices", last, self->indices.count) ||
        !vertex_buffer::in_range("vertex_buffer_erase_indices", first, last))
        return;
    self->indices.erase(first, last);
    vertex_buffer::mark_dirty(self);
}

void vertex_buffer_erase_vertices(vertex_buffer_t* self, size_t first, size_t last)
{
    if (!vertex_buffer::in_range("vertex_buffer_erase_vertices", last, self->vertices.count) ||
        !vertex_buffer::in_range("vertex_buffer_erase_vertices", first, last))
        return;
    const GLuint removed = static_cast<GLuint>(last - first);
    // The threshold is first + 1, so an index equal to first keeps its value. Erasing from 4 up to
    // 8 turns index 8 into 4. No index is removed here; vertex_buffer_erase drops those of its
    // item beforehand.
    vertex_buffer::shift_indices(self, static_cast<GLuint>(first) + 1, 0u - removed);
    self->vertices.erase(first, last);
    vertex_buffer::mark_dirty(self);
}

// ---- Items ----

size_t vertex_buffer_push_back(vertex_buffer_t* self, const void* vertices, size_t vcount,
                               const GLuint* indices, size_t icount)
{
    return vertex_buffer_insert(self, self->items.size(), vertices, vcount, indices, icount);
}

size_t vertex_buffer_insert(vertex_buffer_t* self, size_t index, const void* vertices,
                            size_t vcount, const GLuint* indices, size_t icount)
{
    // The checks all run before the first change, so a refused call leaves the buffer untouched.
    // It answers index as well, so the result does not tell a refusal from a success.
    if (!vertex_buffer::in_range("vertex_buffer_insert", index, self->items.size()) ||
        !vertex_buffer::has_data("vertex_buffer_insert", vertices, vcount) ||
        !vertex_buffer::has_data("vertex_buffer_insert", indices, icount))
        return index;
    self->state = VERTEX_BUFFER_FROZEN;
    const size_t first_vertex = self->vertices.count;
    self->vertices.insert(first_vertex, vertices, vcount);
    const size_t first_index = self->indices.count;
    // The caller's indices count from its own first vertex.
    vertex_buffer::insert_index_values(self, first_index, indices, icount,
                                       static_cast<GLuint>(first_vertex));
    const vertex_buffer_item item = {static_cast<uint32_t>(first_vertex),
                                     static_cast<uint32_t>(vcount),
                                     static_cast<uint32_t>(first_index),
                                     static_cast<uint32_t>(icount)};
    self->items.insert(self->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    self->state = VERTEX_BUFFER_DIRTY;
    return index;
}

void vertex_buffer_erase(vertex_buffer_t* self, size_t index)
{
    if (!vertex_buffer::item_exists("vertex_buffer_erase", self, index))
        return;
    const vertex_buffer_item erased = self->items[index];
    // Items are compared by first_vertex rather than by list position, because
    // vertex_buffer_insert may put an item early in the list while its data goes to the end of the
    // arrays.
    for (vertex_buffer_item& item : self->items) {
        if (item.first_vertex > erased.first_vertex) {
            item.first_vertex -= erased.vertex_count;
            item.first_index -= erased.index_count;
        }
    }
    self->state = VERTEX_BUFFER_FROZEN;
    // Indices go first, so that the vertex erasure renumbers only those that remain. With two
    // items of 4 vertices and 6 indices each, erasing the first drops indices 0 to 5, and the
    // second's values 4 to 7 become 0 to 3.
    if (erased.index_count)
        vertex_buffer_erase_indices(self, erased.first_index,
                                    erased.first_index + erased.index_count);
    if (erased.vertex_count)
        vertex_buffer_erase_vertices(self, erased.first_vertex,
                                     erased.first_vertex + erased.vertex_count);
    self->items.erase(self->items.begin() + static_cast<std::ptrdiff_t>(index));
    self->state = VERTEX_BUFFER_DIRTY;
}

// ---- The context's version ----

int pelloq_get_opengl_version_major()
{
    // glGetString gives null when no context is current.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version)
        return 0;
    int major = version[0] - '0';
    // The string's first digit is all a 1.x or 2.x context is asked for: GL_MAJOR_VERSION
    // exists only from 3.0 on.
    if (major >= 3)
        glGetIntegerv(GL_MAJOR_VERSION, &major);
    return major;
}
