#include "core/mesh/mesh_torus.h"

#include <cmath>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// Step k of n around a full turn, in radians.
float turn(unsigned long k, unsigned long n)
{
    return static_cast<float>(k) / static_cast<float>(n) * 360.0f * 0.017453292f;
}

vec3 rotate_about_y(const vec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

}  // namespace

MeshTorus::MeshTorus() : MeshTorus(VERTEX_FORMAT_STANDARD) {}

MeshTorus::MeshTorus(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_TORUS);
    update_build_state(true);
}

MeshTorus::~MeshTorus() = default;

bool MeshTorus::_build()
{
    return build_when_marked([this] { return _build_torus(radius_, tube_radius_, slices_); });
}

bool MeshTorus::set_build_params(float radius, float tube_radius, int slices)
{
    radius_ = radius;
    tube_radius_ = tube_radius;
    slices_ = slices;
    update_build_state(true);
    return true;
}

// No slice is refused by the build, with the message of an empty vertex list.
Mesh::GeometryCounts MeshTorus::planned_geometry()
{
    if (slices_ < 1)
        return {};
    const auto n = static_cast<uint64_t>(slices_);
    return {(n + 1) * (n + 1), 6 * n * n};
}

bool MeshTorus::_build_torus(float radius, float tube_radius, int slices)
{
    if (slices < 1) {
        // No slice makes no grid, and the steps around would divide by zero: refused as an
        // empty vertex list, with the allocation's own message (what -1 slices asks for).
        alloc_geometry(0, 0);
        return false;
    }
    const auto n = static_cast<unsigned long>(slices);
    if (!alloc_geometry(uint64_t{n + 1} * (n + 1), uint64_t{2} * n * n))
        return false;

    place_profile(radius, tube_radius, n);
    sweep_profile(radius, tube_radius, n);
    if (!get_mesh_data()->alloc_quad_edge_data(4 * get_num_faces(nullptr))) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.", get_name());
        return false;
    }
    write_faces_and_quad_edges(n);
    return true;
}

// Ring 0: the profile circle about z, moved out to the tube's centre.
void MeshTorus::place_profile(float radius, float tube_radius, unsigned long n)
{
    MeshData* data = get_mesh_data();
    for (unsigned long i = 0; i <= n; ++i) {
        const float angle = turn(i, n);
        vec3 p(tube_radius * std::cos(angle), tube_radius * std::sin(angle), 0.0f);
        data->set_position(i, vec3(p.x + (radius - tube_radius), p.y, p.z));
        p.normalize();
        data->set_normal(i, p);
        data->set_uv0(i, vec4(0.0f, static_cast<float>(i) / static_cast<float>(n), 1.0f, 1.0f));
        data->set_color(i, vec4(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

// Rings 1 to n: ring 0 turned about y.
void MeshTorus::sweep_profile(float radius, float tube_radius, unsigned long n)
{
    MeshData* data = get_mesh_data();
    const vec3 centre(radius - tube_radius, 0.0f, 0.0f);
    for (unsigned long j = 1; j <= n; ++j) {
        const float angle = turn(j, n);
        for (unsigned long i = 0; i <= n; ++i) {
            const vec3 q = data->get_position(i);
            const unsigned long k = j * (n + 1) + i;
            data->set_position(k, rotate_about_y(q, angle));
            vec3 normal = rotate_about_y(q - centre, angle);
            normal.normalize();
            data->set_normal(k, normal);
            data->set_uv0(k, vec4(static_cast<float>(j) / static_cast<float>(n),
                                  data->get_uv0(i).y, 1.0f, 1.0f));
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
}

void MeshTorus::write_faces_and_quad_edges(unsigned long n)
{
    uint32_t* edge = get_mesh_data()->get_quad_edges();
    unsigned long face = 0;
    for (unsigned long j = 0; j < n; ++j) {
        for (unsigned long i = 0; i < n; ++i) {
            // a at (ring j, profile i), b one profile step on, c one ring on, d opposite a.
            const auto a = static_cast<unsigned int>(j * (n + 1) + i);
            const unsigned int b = a + 1;
            const auto c = static_cast<unsigned int>(a + n + 1);
            const unsigned int d = c + 1;
            set_face_indexes(face++, a, c, b);
            set_face_indexes(face++, b, c, d);
            const uint32_t outline[8] = {a, c, c, d, d, b, b, a};
            for (uint32_t index : outline)
                *edge++ = index;
        }
    }
}

}  // namespace vyk
