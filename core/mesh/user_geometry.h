// The vertices and triangles a caller adds to a mesh one at a time, kept until the mesh's next
// build turns them into its data.
#pragma once

#include <vector>

#include "core/gpu/vertex.h"

namespace vyk {

struct UserGeometry {
    // Indices as the caller gave them: a build checks them against the vertex count, which a
    // cut to 32 bits could hide.
    struct Face {
        unsigned long a;
        unsigned long b;
        unsigned long c;
    };

    std::vector<Vertex> vertices;
    std::vector<Face> faces;
};

}  // namespace vyk
