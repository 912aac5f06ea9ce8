// The OBJ text grammar: statements read token by token the way formatted C input reads them,
// each handed to a handler. The OBJ reader's one-pass path and both passes of its two-pass
// path walk a file through this one reader, so they cannot disagree on what the file holds.
#pragma once

#include <cstddef>
#include <string>

#include "core/loaders/obj_records.h"

namespace vyk {

// Group, object and material names keep at most this many characters.
inline constexpr size_t OBJ_NAME_CHARS = 127;

class ObjStatementReader {
public:
    // What a walk finds, statement by statement, in file order.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void position(const OBJ_VertexPosition& position) = 0;
        virtual void normal(const OBJ_VertexNormal& normal) = 0;
        virtual void texcoord(const OBJ_VertexTexCoord& texcoord) = 0;
        // The first word after the "mtllib" keyword.
        virtual void material_library(const char* file_name) = 0;
        // The name after "g" or "usemtl", up to the line's end or 127 characters, leading
        // blanks skipped; empty when none is written.
        virtual void group(const std::string& name) = 0;
        virtual void use_material(const std::string& name) = 0;
        // A face statement starts: its first reference has been read, whether or not it
        // gives a triangle.
        virtual void face() = 0;
        // One triangle of the current face, the indices as written.
        virtual void triangle(const OBJ_Triangle& triangle) = 0;
    };

    static void read(const std::string& text, Handler& handler);
};

}  // namespace vyk
