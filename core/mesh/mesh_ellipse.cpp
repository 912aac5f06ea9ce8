#include "core/mesh/mesh_ellipse.h"

#include <cmath>
#include <cstdint>

#include "core/base/math.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

unsigned long ellipse_slices(int slices)
{
    return slices < 3 ? 3ul : static_cast<unsigned long>(slices);
}

unsigned long ellipse_rings(int radius_segments)
{
    return radius_segments < 1 ? 1ul : static_cast<unsigned long>(radius_segments);
}

// A centre vertex and n rings on each of the s + 1 spokes; per slice a centre triangle and two
// triangles for each further ring.
Mesh::GeometryCounts ellipse_counts(unsigned long s, unsigned long n)
{
    return {uint64_t{n} * (s + 1) + 1, 3 * (uint64_t{2} * n - 1) * s};
}

}  // namespace

MeshEllipse::MeshEllipse() : MeshEllipse(VERTEX_FORMAT_STANDARD) {}

MeshEllipse::MeshEllipse(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_ELLIPSE);
}

MeshEllipse::~MeshEllipse() = default;

bool MeshEllipse::build(Node*)
{
    return build_when_marked([this] {
        return _build_ellipse(major_radius_, minor_radius_, slices_, radius_segments_,
                              opening_angle_);
    });
}

bool MeshEllipse::set_build_params(float major_radius, float minor_radius, int slices,
                                   int radius_segments, float opening_angle)
{
    major_radius_ = major_radius;
    minor_radius_ = minor_radius;
    slices_ = slices;
    radius_segments_ = radius_segments;
    opening_angle_ = opening_angle;
    update_build_state(true);
    return true;
}

// ---- Builder ----

Mesh::GeometryCounts MeshEllipse::planned_geometry()
{
    return ellipse_counts(ellipse_slices(slices_), ellipse_rings(radius_segments_));
}

bool MeshEllipse::_build_ellipse(float major_radius, float minor_radius, int slices,
                                 int radius_segments, float opening_angle)
{
    const unsigned long s = ellipse_slices(slices);
    const unsigned long n = ellipse_rings(radius_segments);
    const GeometryCounts counts = ellipse_counts(s, n);
    if (!alloc_geometry(counts.vertices, counts.indices / 3))
        return false;
    place_vertices(major_radius, minor_radius, s, n, opening_angle);
    connect_slices(s, n);
    return true;
}

void MeshEllipse::place_vertices(float major_radius, float minor_radius, unsigned long slices,
                                 unsigned long rings, float opening_angle)
{
    MeshData* data = get_mesh_data();
    const vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const vec3 up(0.0f, 1.0f, 0.0f);
    data->set_position(0, vec3(0.0f, 0.0f, 0.0f));
    data->set_color(0, white);
    data->set_normal(0, up);
    data->set_uv0(0, vec4(0.5f, 0.5f, 1.0f, 1.0f));

    const float da = major_radius / static_cast<float>(rings);
    const float db = minor_radius / static_cast<float>(rings);
    const float step = opening_angle / static_cast<float>(slices);
    float angle = 0.0f;
    unsigned long k = 1;
    for (unsigned long spoke = 0; spoke <= slices; ++spoke) {
        const float cos_t = std::cos(angle * Math::DEG_TO_RAD);
        const float sin_t = std::sin(angle * Math::DEG_TO_RAD);
        // Kept: the whole spoke maps to one texture point, which runs from -0.5 to 1.5 round
        // the turn rather than staying inside [0, 1].
        const vec4 uv(0.5f + cos_t, 0.5f + sin_t, 1.0f, 1.0f);
        // Ring radii are sums of the step, started afresh on every spoke: all spokes round alike.
        float a = da;
        float b = db;
        for (unsigned long ring = 1; ring <= rings; ++ring) {
            data->set_position(k, vec3(a * cos_t, 0.0f, b * sin_t));
            data->set_color(k, white);
            data->set_normal(k, up);
            data->set_uv0(k, uv);
            ++k;
            a += da;
            b += db;
        }
        angle += step;
    }
}

// Counter-clockwise seen from +Y while the radii are positive.
void MeshEllipse::connect_slices(unsigned long slices, unsigned long rings)
{
    unsigned long face = 0;
    for (unsigned long s = 0; s < slices; ++s) {
        // Vertex l of this slice's first spoke; the next spoke's is l + rings.
        const auto first = static_cast<unsigned int>(1 + s * rings);
        const auto n = static_cast<unsigned int>(rings);
        set_face_indexes(face++, 0, first + n, first);
        for (unsigned int l = first; l + 1 < first + n; ++l) {
            set_face_indexes(face++, l, l + n, l + n + 1);
            set_face_indexes(face++, l, l + n + 1, l + 1);
        }
    }
}

}  // namespace vyk
