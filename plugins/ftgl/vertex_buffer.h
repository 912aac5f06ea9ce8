// The text plug-in's vertex buffers: interleaved vertices described by a format string
// ("name:4f,name:4f,...") and 16- or 32-bit indices, kept on the CPU, sent to two GL buffer
// objects only when they changed, and drawn with one call: through a vertex array object with
// OpenGL 3 or later, through plain buffer bindings below. "Items" group vertices and indices
// that are inserted and erased as a whole.
//
// Every function runs on the thread whose GL context is current; a buffer belongs to one
// thread. Positions are the caller's to keep in range: one outside is refused with a line on
// standard error.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/ftgl/vertex_attribute.h"

// Format entries beyond this many are ignored.
const size_t MAX_VERTEX_ATTRIBUTE = 16;

// A growable array of elements of one size, kept as bytes. The size may be 0 (a format whose
// every entry was refused): the count is then kept all the same.
struct vertex_buffer_array {
    size_t element_size = 0;
    size_t count = 0;
    std::vector<unsigned char> bytes;

    unsigned char* at(size_t index) { return bytes.data() + index * element_size; }
    const unsigned char* at(size_t index) const { return bytes.data() + index * element_size; }
    void insert(size_t position, const void* data, size_t n);
    void erase(size_t first, size_t last);
    void clear();
};

struct vertex_buffer_item {
    uint32_t first_vertex, vertex_count, first_index, index_count;
};

enum vertex_buffer_state : char {
    VERTEX_BUFFER_CLEAN = 0,
    VERTEX_BUFFER_DIRTY = 1,
    // A compound change (clear, item insert or erase) is under way: no upload meanwhile.
    VERTEX_BUFFER_FROZEN = 2,
};

struct vertex_buffer_t {
    // 0 until a draw has seen a current context; fixed once it has seen 2 or above.
    int gl_major_version = 0;
    std::string format;
    vertex_buffer_array vertices;  // element size: the stride of the format
    GLuint vao_id = 0;
    GLuint vertices_id = 0;
    GLenum index_type = GL_UNSIGNED_INT;
    int index_width = 32;
    vertex_buffer_array indices;  // element size 2 or 4, by the index width
    GLuint indices_id = 0;
    // Byte sizes last given to the GL buffers with full data.
    size_t gpu_vertices_size = 0;
    size_t gpu_indices_size = 0;
    GLenum mode = GL_TRIANGLES;
    char state = VERTEX_BUFFER_DIRTY;
    // Whether the vertex array object holds the index buffer: it is made on the first draw,
    // which may have had no indices.
    bool vao_has_indices = false;
    std::vector<vertex_buffer_item> items;
    vertex_attribute_t* attributes[MAX_VERTEX_ATTRIBUTE] = {};
};

// A new buffer; index width 16 gives 16-bit indices, any other value 32-bit ones. Format
// entries that do not parse are reported on standard error and left out.
vertex_buffer_t* vertex_buffer_new(const char* format, int index_width);
// Frees the buffer and its GL objects (the context that made them must be current).
void vertex_buffer_delete(vertex_buffer_t* self);

const char* vertex_buffer_format(const vertex_buffer_t* self);
size_t vertex_buffer_size(const vertex_buffer_t* self);  // items
size_t vertex_buffer_vertex_count(const vertex_buffer_t* self);
size_t vertex_buffer_index_count(const vertex_buffer_t* self);
// The index at `position`, whatever the index width.
GLuint vertex_buffer_index_at(const vertex_buffer_t* self, size_t position);
// The counts and the attributes, on standard error.
void vertex_buffer_print(vertex_buffer_t* self);

// Sends the CPU data to the GL buffers: in place when a byte size is unchanged, into a new
// allocation otherwise. Nothing while frozen.
void vertex_buffer_upload(vertex_buffer_t* self);
void vertex_buffer_clear(vertex_buffer_t* self);

void vertex_buffer_render_setup(vertex_buffer_t* self, GLenum mode);
void vertex_buffer_render_finish(vertex_buffer_t* self);
// Everything: the indices when there are any, else the vertices in order.
void vertex_buffer_render(vertex_buffer_t* self, GLenum mode);
// One item with the mode of the last setup; does no setup of its own.
void vertex_buffer_render_item(vertex_buffer_t* self, size_t index);

// Indices are given as values and stored at the buffer's index width.
void vertex_buffer_push_back_indices(vertex_buffer_t* self, const GLuint* indices, size_t count);
void vertex_buffer_push_back_indices_u16(vertex_buffer_t* self, const GLushort* indices,
                                         size_t count);
void vertex_buffer_push_back_vertices(vertex_buffer_t* self, const void* vertices, size_t count);
void vertex_buffer_insert_indices(vertex_buffer_t* self, size_t position, const GLuint* indices,
                                  size_t count);
// Indices that named a vertex at or after `position` follow it to its new place.
void vertex_buffer_insert_vertices(vertex_buffer_t* self, size_t position, const void* vertices,
                                   size_t count);
void vertex_buffer_erase_indices(vertex_buffer_t* self, size_t first, size_t last);
// Indices above `first` shrink by the number of vertices erased.
void vertex_buffer_erase_vertices(vertex_buffer_t* self, size_t first, size_t last);

// An item at the end of the item list; its indices count from its own first vertex. Answers
// the item's index.
size_t vertex_buffer_push_back(vertex_buffer_t* self, const void* vertices, size_t vcount,
                               const GLuint* indices, size_t icount);
// An item at `index` of the item list; its vertices and indices go to the end of the arrays.
size_t vertex_buffer_insert(vertex_buffer_t* self, size_t index, const void* vertices,
                            size_t vcount, const GLuint* indices, size_t icount);
void vertex_buffer_erase(vertex_buffer_t* self, size_t index);

// The major version of the current GL context; 0 without one.
extern "C" __attribute__((visibility("default"))) int pelloq_get_opengl_version_major();
