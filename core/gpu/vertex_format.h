// The vertex layout of a mesh; the geometry core only stores it for its owner.
#pragma once

namespace vyk {

// 0 is the layout of vyk::Vertex: position, texture coordinate 0, normal, colour.
enum VERTEX_FORMAT : int {
    VERTEX_FORMAT_STANDARD = 0,
};

}  // namespace vyk
