// A shape as our shape layers generate it: points, triangles of 32-bit point indices, and
// optional per-point normals and texture coordinates. Generators copy it into a mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vyk {
namespace kit {

struct Shape {
    // x, y, z per point.
    std::vector<float> points;
    // Three point indices per triangle, counter-clockwise seen from outside.
    std::vector<uint32_t> triangles;
    // x, y, z per point, or empty.
    std::vector<float> normals;
    // u, v per point, or empty.
    std::vector<float> uvs;

    uint64_t num_points() const { return points.size() / 3; }
    uint64_t num_triangles() const { return triangles.size() / 3; }
};

// Null stands for "no shape": the layers never throw, and answer null for parameters they
// refuse, for counts past 2^31 - 1 points or triangles (before allocating) and when memory
// runs out.
using ShapePtr = std::unique_ptr<Shape>;

}  // namespace kit
}  // namespace vyk
