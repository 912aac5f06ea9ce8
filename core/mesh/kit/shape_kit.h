// Our parametric-shape layer: platonic solids, a cube, spheres, a trefoil knot, a Klein bottle
// and rocks, and the operations the shape generator applies to them.
//
// Every shape is centred on the origin (the cube excepted: it spans [0, 1] on each axis) and its
// triangles run counter-clockwise seen from outside. Nothing here throws or logs: a refused
// parameter, a count past MAX_SHAPE_COUNT points or triangles (checked in 64 bits before any
// allocation) or memory running out gives null or false, and the caller, which knows what it was
// building, says so.
#pragma once

#include <cstdint>

#include "core/mesh/kit/shape.h"

namespace vyk {
namespace kit {

// The most points, and the most triangles, a shape may have: indices stay 32-bit and every
// count stays a positive int for the mesh that receives it.
constexpr uint64_t MAX_SHAPE_COUNT = (uint64_t{1} << 31) - 1;

// A shape of the given counts, its points and triangles zeroed, with room for normals and
// texture coordinates when asked; null past MAX_SHAPE_COUNT or when memory runs out.
ShapePtr allocate_shape(uint64_t points, uint64_t triangles, bool with_normals, bool with_uvs);

// The points and triangles of a subdivided sphere and of a grid of slices x stacks cells, as
// the creators below make them, without making them; past 16 subdivisions the counts stop
// growing, already far past MAX_SHAPE_COUNT, and a grid refused for too few cells counts 0.
struct ShapeCounts {
    uint64_t points;
    uint64_t triangles;
};
ShapeCounts subdivided_sphere_counts(int subdivisions);
ShapeCounts grid_counts(int slices, int stacks);

// Solids on the unit sphere, points welded, without normals or texture coordinates.
ShapePtr create_tetrahedron();   // 4 points, 4 triangles
ShapePtr create_octahedron();    // 6 points, 8 triangles
ShapePtr create_icosahedron();   // 12 points, 20 triangles
ShapePtr create_dodecahedron();  // 20 points, 36 triangles: each pentagon a fan of three
ShapePtr create_cube();          // [0, 1]^3, 8 points, 12 triangles

// The icosahedron with each triangle split into four, `subdivisions` times (below 0 counts as
// 0), the midpoints shared and pushed onto the unit sphere: 10 * 4^n + 2 points, 20 * 4^n
// triangles, no normals.
ShapePtr create_subdivided_sphere(int subdivisions);

// Grids of slices x stacks cells, refused below 3 of either: (slices + 1)(stacks + 1) points,
// 2 * slices * stacks triangles, unit normals from the surface itself, texture coordinates
// (i / slices, j / stacks).
ShapePtr create_parametric_sphere(int slices, int stacks);
// A tube of radius 0.1 * radius about the trefoil of size `radius`: u runs along the curve,
// v round the tube.
ShapePtr create_trefoil_knot(int slices, int stacks, float radius);
// The figure-8 Klein bottle, scaled to about the size of the unit sphere.
ShapePtr create_klein_bottle(int slices, int stacks);

// A subdivided sphere whose points lie at radius 1 + 0.25 * noise, the noise smooth over the
// sphere, in [-1, 1] and fixed by `seed`; smooth normals.
ShapePtr create_rock(int seed, int subdivisions);

// Moves every point by (x, y, z).
bool translate(Shape& shape, float x, float y, float z);
// Gives every triangle three points of its own, copying normals and texture coordinates along.
bool unweld(Shape& shape);
// Sets each point's normal to the normalised sum of the normals of the triangles that use it
// (a point no triangle uses gets (0, 0, 0)).
bool compute_normals(Shape& shape);

}  // namespace kit
}  // namespace vyk
