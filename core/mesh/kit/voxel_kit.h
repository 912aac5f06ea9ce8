// Our voxel layer: the cells of a regular grid that a triangle surface passes through, turned
// into boxes.
//
// Cell (i, j, k) spans [i * size.x, (i + 1) * size.x] x [j * size.y, (j + 1) * size.y] x
// [k * size.z, (k + 1) * size.z], bounds included, so the grid is anchored at the origin
// whatever the surface. Nothing here throws or logs: a refusal gives null and, when asked, a
// sentence saying why, for the caller to report with the name of what it was voxelising.
#pragma once

#include <cstdint>

#include "core/mesh/kit/shape.h"

namespace vyk {
namespace kit {

// The most cells the grid around a surface may hold: its occupancy is kept one bit a cell.
constexpr uint64_t MAX_VOXEL_CELLS = uint64_t{1} << 26;
// The most triangle-cell tests a voxelisation makes, each triangle against the cells its
// bounds cover: a few seconds of work. Large triangles over fine cells would otherwise test
// every cell of the grid for each of them.
constexpr uint64_t MAX_VOXEL_TESTS = uint64_t{1} << 24;
// The most occupied cells, which become boxes of 24 points and 12 triangles: 120 MB of shape,
// and a mesh within the bytes a generated mesh takes.
constexpr uint64_t MAX_VOXEL_BOXES = uint64_t{1} << 17;

// The edge lengths of a cell along x, y and z.
struct CellSize {
    float x = 1.0f;
    float y = 1.0f;
    float z = 1.0f;
};

// Boxes over the cells that the triangles of `surface` meet. A cell is occupied when a
// triangle overlaps it grown by `precision` on every side (a negative precision counts as 0),
// by a separating-axis test on closed intervals: touching counts. Each occupied cell, in order
// of k, then j, then i, becomes a box of the cell's own extent: 24 points, four on each side
// with none shared, each with its side's axis as normal and the corners of the unit square as
// texture coordinates, and 12 triangles counter-clockwise seen from outside.
//
// Null for a size that is not finite or not above 0, a surface without triangles, a triangle
// naming a point past the surface's points or a point that is not finite, a grid around the
// surface of more than MAX_VOXEL_CELLS cells (or too far from the origin to count its cells),
// triangles whose bounds cover more than MAX_VOXEL_TESTS cells together, more than
// MAX_VOXEL_BOXES occupied cells, and when memory runs out. `refusal`, when not null, gets the reason, or null with boxes.
ShapePtr voxelize_surface(const Shape& surface, const CellSize& size, float precision,
                          const char** refusal = nullptr);

}  // namespace kit
}  // namespace vyk
