#include "core/mesh/mesh_cylinder.h"

#include <cmath>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/math_constants.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// The stored counts keep what the caller gave; the shape needs at least 3 of each.
unsigned long at_least_three(int count)
{
    return count < 3 ? 3ul : static_cast<unsigned long>(count);
}

Mesh::GeometryCounts cylinder_counts(unsigned long stacks, unsigned long slices)
{
    return {uint64_t{stacks + 1} * (slices + 1), uint64_t{6} * stacks * slices};
}

}  // namespace

MeshCylinder::MeshCylinder() : MeshCylinder(VERTEX_FORMAT_STANDARD) {}

MeshCylinder::MeshCylinder(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_CYLINDER);
}

MeshCylinder::~MeshCylinder() = default;

bool MeshCylinder::build(Node*)
{
    return build_when_marked(
        [this] { return _build_cylinder(radius_, height_, stacks_, slices_); });
}

bool MeshCylinder::set_build_params(float radius, float height, int stacks, int slices)
{
    radius_ = radius;
    height_ = height;
    stacks_ = stacks;
    slices_ = slices;
    update_build_state(true);
    return true;
}

// ---- Builder ----

Mesh::GeometryCounts MeshCylinder::planned_geometry()
{
    return cylinder_counts(at_least_three(stacks_), at_least_three(slices_));
}

bool MeshCylinder::_build_cylinder(float radius, float height, int stacks, int slices)
{
    const unsigned long s = at_least_three(stacks);
    const unsigned long n = at_least_three(slices);
    // Kept: the two fall-backs differ, a negative radius gives a unit cylinder and a negative
    // height a flat ring.
    const float r = radius < 0.0f ? 1.0f : radius;
    const float h = height < 0.0f ? 0.0f : height;
    const GeometryCounts counts = cylinder_counts(s, n);
    if (!alloc_geometry(counts.vertices, counts.indices / 3))
        return false;
    place_vertices(r, h, s, n);
    return connect_quads(s, n);
}

// Column 0 lies on +Y and the columns advance towards +X; column n repeats column 0.
void MeshCylinder::place_vertices(float radius, float height, unsigned long stacks,
                                  unsigned long slices)
{
    MeshData* data = get_mesh_data();
    const float dz = height / static_cast<float>(stacks);
    const float du = 1.0f / static_cast<float>(slices);
    const float dv = 1.0f / static_cast<float>(stacks);
    unsigned long k = 0;
    for (unsigned long s = 0; s <= stacks; ++s) {
        const float z = static_cast<float>(s) * dz - height / 2.0f;
        for (unsigned long col = 0; col <= slices; ++col) {
            const float angle = TWO_PI * static_cast<float>(col) / static_cast<float>(slices);
            const float sin_a = std::sin(angle);
            const float cos_a = std::cos(angle);
            data->set_position(k, vec3(radius * sin_a, radius * cos_a, z));
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
            data->set_normal(k, vec3(sin_a, cos_a, 0.0f));
            data->set_uv0(k, vec4(static_cast<float>(col) * du, static_cast<float>(s) * dv, 1.0f,
                                  1.0f));
            ++k;
        }
    }
}

// Two triangles and the four border edges per grid cell, counter-clockwise seen from outside.
bool MeshCylinder::connect_quads(unsigned long stacks, unsigned long slices)
{
    MeshData* data = get_mesh_data();
    if (!data->alloc_quad_edge_data(8 * stacks * slices)) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.", get_name());
        return false;
    }
    uint32_t* edge = data->get_quad_edges();
    unsigned long face = 0;
    for (unsigned long s = 0; s < stacks; ++s) {
        for (unsigned long col = 0; col < slices; ++col) {
            // a and d on stack s, b and c on the next; d and c one slice further round.
            const auto a = static_cast<uint32_t>(s * (slices + 1) + col);
            const uint32_t d = a + 1;
            const auto b = static_cast<uint32_t>((s + 1) * (slices + 1) + col);
            const uint32_t c = b + 1;
            set_face_indexes(face++, b, d, a);
            set_face_indexes(face++, c, d, b);
            const uint32_t border[8] = {a, b, b, c, c, d, d, a};
            for (uint32_t index : border)
                *edge++ = index;
        }
    }
    return true;
}

}  // namespace vyk
