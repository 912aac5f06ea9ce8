// The room one geometry takes inside a mega geometry, and what drawing it needs. The draw
// parameters are copied from the source when the slab is placed, so a slab stays drawable
// after its mesh is rebuilt or gone.
#pragma once

#include <cstdint>

#include "core/foundation/primitive_type.h"

namespace vyk {

class GeometryCore;

class GeometrySlab {
public:
    int id = 0;
    // The source, read only between placement and the copy into the mega geometry (null once
    // copied): the mesh that owns it may be rebuilt or killed at any time afterwards.
    GeometryCore* geometry = nullptr;
    // The mega geometry's store that holds the slab, which lives as long as the slab: the
    // geometry that must be bound for the slab to be drawn.
    GeometryCore* store = nullptr;
    unsigned long num_vertices = 0;
    // In vertices, in the mega geometry.
    unsigned long vertex_offset = 0;
    unsigned long num_faces = 0;
    // In faces, in the mega geometry, whose faces are all 32-bit triples.
    unsigned long face_offset = 0;

    // ---- The source's draw state at placement ----
    PRIMITIVE_TYPE primitive_type = PRIMITIVE_TYPE_TRIANGLES;
    // Drawn as patches.
    bool tessellation = false;
    // The source's own vertex range, drawn moved by vertex_offset when there are no faces.
    uint32_t draw_range_first = 0;
    uint32_t draw_range_count = 0;
    uint64_t num_instances = 0;
    uint64_t num_instances_to_draw = 0;
};

}  // namespace vyk
