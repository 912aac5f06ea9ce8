#include "core/mesh/mesh_disc.h"

#include <cmath>
#include <cstdint>

#include "core/base/math.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

constexpr unsigned long VERTICES_PER_SLICE = 6;
constexpr unsigned long FACES_PER_SLICE = 2;

unsigned long disc_slices(int slices)
{
    return slices < 4 ? 4ul : static_cast<unsigned long>(slices);
}

// A point of the ring at radius rho and angle phi (degrees).
vec3 ring_point(float rho, float phi)
{
    const float radians = phi * Math::DEG_TO_RAD;
    return vec3(rho * std::cos(radians), 0.0f, rho * std::sin(radians));
}

struct SliceCorner {
    bool outer;
    bool at_end;
    float u;
    float v;
};

// Kept: both triangles of a slice wind clockwise seen from +Y although the normals point
// there. With culling on, scenes see the disc from below; another order would flip that.
constexpr SliceCorner SLICE_CORNERS[VERTICES_PER_SLICE] = {
    {false, false, 0.0f, 1.0f}, {true, false, 0.0f, 0.0f}, {false, true, 1.0f, 1.0f},
    {true, false, 0.0f, 0.0f},  {true, true, 1.0f, 0.0f},  {false, true, 1.0f, 1.0f}};

}  // namespace

MeshDisc::MeshDisc() : MeshDisc(VERTEX_FORMAT_STANDARD) {}

MeshDisc::MeshDisc(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_DISC); }

MeshDisc::~MeshDisc() = default;

bool MeshDisc::build(Node*)
{
    return build_when_marked([this] { return _build_disc(radius_, thickness_, slices_); });
}

bool MeshDisc::set_build_params(float radius, float thickness, int slices)
{
    radius_ = radius;
    thickness_ = thickness;
    slices_ = slices;
    update_build_state(true);
    return true;
}

// ---- Builder ----

Mesh::GeometryCounts MeshDisc::planned_geometry()
{
    const uint64_t n = disc_slices(slices_);
    return {VERTICES_PER_SLICE * n, 3 * FACES_PER_SLICE * n};
}

bool MeshDisc::_build_disc(float radius, float thickness, int slices)
{
    const unsigned long n = disc_slices(slices);
    const uint64_t num_faces = uint64_t{FACES_PER_SLICE} * n;
    if (!alloc_geometry(uint64_t{VERTICES_PER_SLICE} * n, num_faces))
        return false;

    MeshData* data = get_mesh_data();
    const float inner = radius - thickness;
    // The start angle grows by the step in single precision, so the last slice closes on the
    // first only within rounding.
    const float step = 360.0f / static_cast<float>(n);
    float start = 0.0f;
    unsigned long k = 0;
    for (unsigned long slice = 0; slice < n; ++slice) {
        for (const SliceCorner& corner : SLICE_CORNERS) {
            data->set_position(k, ring_point(corner.outer ? radius : inner,
                                             corner.at_end ? start + step : start));
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
            data->set_normal(k, vec3(0.0f, 1.0f, 0.0f));
            data->set_uv0(k, vec4(corner.u, corner.v, 1.0f, 1.0f));
            ++k;
        }
        start += step;
    }
    // Counter-clockwise seen from +y, the side the normals point to.
    for (uint64_t face = 0; face < num_faces; ++face) {
        const auto first = static_cast<unsigned int>(3 * face);
        set_face_indexes(face, first, first + 2, first + 1);
    }
    return true;
}

}  // namespace vyk
