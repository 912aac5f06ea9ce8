/*
 * Builds a sphere as a grid of rows from pole to pole and columns around the axis, two triangles
 * per cell plus the cell's outline for wireframe drawing. The stored parameters are raised to
 * usable minimums only when a build or a size estimate reads them, and both take their counts from
 * one helper. Vertices are written first, then faces and outlines together in one pass over the
 * cells.
 */
#include "core/mesh/mesh_sphere.h"

#include <cmath>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// Stored counts keep what the caller gave; only the shape uses the minimum.
unsigned long at_least(int count, unsigned long minimum)
{
    // Compared as int so that a negative count yields the minimum; converted first, -1 would
    // become a huge unsigned number.
    return count < static_cast<int>(minimum) ? minimum : static_cast<unsigned long>(count);
}

Mesh::GeometryCounts uv_sphere_counts(unsigned long rows, unsigned long columns)
{
    // 20 rows by 20 columns give 21 · 21 = 441 vertices and 6 · 20 · 20 = 2400 indices.
    return {uint64_t{rows + 1} * (columns + 1), uint64_t{6} * rows * columns};
}

}  // namespace

MeshSphere::MeshSphere() : MeshSphere(VERTEX_FORMAT_STANDARD) {}

MeshSphere::MeshSphere(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_SPHERE);
    // Marked at once, so the default sphere gets built even if no parameters are ever set.
    update_build_state(true);
}

MeshSphere::~MeshSphere() = default;

bool MeshSphere::_build()
{
    return build_when_marked([this] { return _build_sphere(radius_, slices_, stacks_); });
}

bool MeshSphere::set_build_params(float radius, int slices, int stacks)
{
    radius_ = radius;
    slices_ = slices;
    stacks_ = stacks;
    update_build_state(true);
    return true;
}

Mesh::GeometryCounts MeshSphere::planned_geometry()
{
    // These minimums must stay equal to those in _build_sphere, or the estimate would differ from
    // what is built.
    return uv_sphere_counts(at_least(stacks_, 2), at_least(slices_, 3));
}

bool MeshSphere::_build_sphere(float radius, int slices, int stacks)
{
    const unsigned long columns = at_least(slices, 3);
    const unsigned long rows = at_least(stacks, 2);
    const GeometryCounts counts = uv_sphere_counts(rows, columns);
    if (!alloc_geometry(counts.vertices, counts.indices / 3))
        return false;

    MeshData* data = get_mesh_data();
    for (unsigned long i = 0; i <= rows; ++i) {
        const float phi = 3.1415927f * (static_cast<float>(i) / static_cast<float>(rows));
        for (unsigned long j = 0; j <= columns; ++j) {
            const float theta = 6.2831855f * static_cast<float>(j) / static_cast<float>(columns);
            // A unit vector, so it serves as the normal and, times the radius, as the position.
            // Halfway down and a quarter turn round, both angles are 90 degrees and n is about (1,
            // 0, 0).
            const vec3 n(std::sin(phi) * std::sin(theta), std::sin(phi) * std::cos(theta),
                         std::cos(phi));
            const unsigned long k = i * (columns + 1) + j;
            data->set_position(k, n * radius);
            data->set_normal(k, n);
            data->set_uv0(k, vec4(static_cast<float>(j) * (1.0f / static_cast<float>(columns)),
                                  static_cast<float>(i) * (1.0f / static_cast<float>(rows)), 1.0f,
                                  1.0f));
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }

    // Two faces per cell make this eight indices a cell, exactly what the outlines below fill.
    if (!data->alloc_quad_edge_data(4 * get_num_faces(nullptr))) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.", get_name());
        return false;
    }
    write_faces_and_quad_edges(rows, columns);
    return true;
}

void MeshSphere::write_faces_and_quad_edges(unsigned long rows, unsigned long columns)
{
    uint32_t* edge = get_mesh_data()->get_quad_edges();
    unsigned long face = 0;
    for (unsigned long i = 0; i < rows; ++i) {
        for (unsigned long j = 0; j < columns; ++j) {
            // a at (i, j), b one column on, c one row on, d opposite a.
            const auto a = static_cast<unsigned int>(i * (columns + 1) + j);
            const unsigned int b = a + 1;
            const auto c = static_cast<unsigned int>(a + columns + 1);
            const unsigned int d = c + 1;
            // Both triangles wind counter-clockwise seen from outside for a positive radius, in
            // agreement with the outward normals.
            set_face_indexes(face++, a, b, c);
            set_face_indexes(face++, c, b, d);
            // Four border edges as index pairs; the diagonal from b to c is left out.
            const uint32_t outline[8] = {a, c, c, d, d, b, b, a};
            for (uint32_t index : outline)
                *edge++ = index;
        }
    }
}

}  // namespace vyk
