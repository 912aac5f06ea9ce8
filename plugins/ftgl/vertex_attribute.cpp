// Vertex attributes: parsing format entries and enabling them for the program in use.
#include "plugins/ftgl/vertex_attribute.h"

#include <cstdio>
#include <cstring>

namespace vertex_attribute {

struct TypeCode {
    char code;
    GLenum type;
    size_t size;
};

// Searched both ways: by character when an entry is parsed, by GL type when a component's size is
// wanted.
const TypeCode TYPE_CODES[] = {
    {'b', GL_BYTE, 1}, {'B', GL_UNSIGNED_BYTE, 1}, {'s', GL_SHORT, 2},
    {'S', GL_UNSIGNED_SHORT, 2}, {'i', GL_INT, 4}, {'I', GL_UNSIGNED_INT, 4},
    {'f', GL_FLOAT, 4},
};

// Type 0 for a character the format does not know: the entry still makes a record.
GLenum type_of_code(char code)
{
    for (const TypeCode& entry : TYPE_CODES)
        if (entry.code == code)
            return entry.type;
    return 0;
}

}  // namespace vertex_attribute

// The location keeps its default of -1, which makes the first enabling look it up.
vertex_attribute_t* vertex_attribute_new(const char* name, GLint size, GLenum type,
                                         GLboolean normalized, GLsizei stride, size_t offset)
{
    if (!name || size < 1)
        return nullptr;
    vertex_attribute_t* attribute = new vertex_attribute_t;
    attribute->name = name;
    attribute->size = size;
    attribute->type = type;
    attribute->normalized = normalized;
    attribute->stride = stride;
    attribute->offset = offset;
    return attribute;
}

void vertex_attribute_delete(vertex_attribute_t* attribute) { delete attribute; }

size_t vertex_attribute_type_size(GLenum type)
{
    for (const vertex_attribute::TypeCode& entry : vertex_attribute::TYPE_CODES)
        if (entry.type == type)
            return entry.size;
    return 0;
}

// Splits the entry at its first colon and reads the characters after it by position:
// "qoz3d_Color:4f" gives the name qoz3d_Color, 4 components, GL_FLOAT, not normalized; "4Bn" after
// the colon would give 4 normalized unsigned bytes.
vertex_attribute_t* vertex_attribute_parse(const char* entry)
{
    // A null entry takes the same way out as one without a colon.
    const char* colon = entry ? strchr(entry, ':') : nullptr;
    if (!colon) {
        fprintf(stderr, "Vertex attribute format not understood ('%s')\n", entry ? entry : "");
        return nullptr;
    }
    const std::string name(entry, colon);
    const char* count = colon + 1;
    if (*count == '\0') {
        fprintf(stderr, "No size specified for '%s' attribute\n", name.c_str());
        return nullptr;
    }
    // Past this check two characters are known to follow the colon, so reading count[2] below
    // meets the terminator at worst.
    if (count[1] == '\0') {
        fprintf(stderr, "No format specified for '%s' attribute\n", name.c_str());
        return nullptr;
    }
    // The digit's value: '4' gives 4, while '0' gives 0 and is refused.
    const int size = *count - '0';
    if (size < 1) {
        fprintf(stderr, "Invalid size specified for '%s' attribute\n", name.c_str());
        return nullptr;
    }
    const GLboolean normalized = count[2] == 'n' ? GL_TRUE : GL_FALSE;
    return vertex_attribute_new(name.c_str(), size, vertex_attribute::type_of_code(count[1]),
                                normalized, 0, 0);
}

void vertex_attribute_enable(vertex_attribute_t* attribute)
{
    if (attribute->location == -1) {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Program 0 has no attributes to ask for, and querying it would raise a GL error. The
        // location stays -1, so the next call tries again.
        if (program == 0)
            return;
        attribute->location = glGetAttribLocation(static_cast<GLuint>(program),
                                                  attribute->name.c_str());
        // A name the program lacks also leaves -1, which must not reach the cast below: it would
        // become a huge array index.
        if (attribute->location == -1)
            return;
    }
    const GLuint location = static_cast<GLuint>(attribute->location);
    glEnableVertexAttribArray(location);
    // With an array buffer bound, GL takes the pointer argument as a byte offset into it. In the
    // default text format the colour starts at byte 32 of a 48-byte vertex.
    glVertexAttribPointer(location, attribute->size, attribute->type, attribute->normalized,
                          attribute->stride, reinterpret_cast<const void*>(attribute->offset));
}
