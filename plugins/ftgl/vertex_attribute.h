// One attribute of the text plug-in's interleaved vertices, as a format entry such as
// "qoz3d_Position:4f" describes it, and how it is fed to the GPU program in use.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>

struct vertex_attribute_t {
    std::string name;
    // Looked up by name in the program in use at the first enabling that finds it.
    GLint location = -1;
    GLint size = 0;  // components
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;  // the whole vertex
    size_t offset = 0;   // bytes from the start of a vertex
};

// A record for one attribute; null when the component count is below 1.
vertex_attribute_t* vertex_attribute_new(const char* name, GLint size, GLenum type,
                                         GLboolean normalized, GLsizei stride, size_t offset);
void vertex_attribute_delete(vertex_attribute_t* attribute);

// One format entry, "name:" + component count (one digit) + type character + optional 'n'.
// Null, with the reason on standard error, for an entry that does not parse. The record's
// offset and stride are the caller's to fill: they depend on the entries around it.
vertex_attribute_t* vertex_attribute_parse(const char* entry);

// Bytes of one component of `type` (0 for a type the format does not know).
size_t vertex_attribute_type_size(GLenum type);

// Enables the attribute's array in the program in use and points it into the bound array
// buffer; does nothing while no program is in use or the program has no such attribute.
void vertex_attribute_enable(vertex_attribute_t* attribute);
