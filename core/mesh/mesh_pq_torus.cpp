#include "core/mesh/mesh_pq_torus.h"

#include <cmath>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/math_constants.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

vec3 plus(const vec3& a, const vec3& b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }

vec3 minus(const vec3& a, const vec3& b) { return vec3(a.x - b.x, a.y - b.y, a.z - b.z); }

// A zero vector stays zero: a curve whose points all coincide (p = q = 0) has no direction.
vec3 unit(const vec3& v)
{
    const float length = v.length();
    return length == 0.0f ? vec3() : vec3(v.x / length, v.y / length, v.z / length);
}

// The angle of `index` out of `count` turns of `factor`, multiplied in this order.
float turn(float factor, unsigned long index, unsigned long count)
{
    return factor * static_cast<float>(index) * PI * 2.0f / static_cast<float>(count);
}

struct KnotCurve {
    float scale;
    float p;
    float q;
    unsigned long steps;

    vec3 at(unsigned long j) const
    {
        const float a = turn(p, j, steps);
        const float b = turn(q, j, steps);
        const float r = (std::sin(b) + 2.0f) * 0.5f * scale;
        return vec3(r * std::cos(a), r * std::cos(b), r * std::sin(a));
    }
};

}  // namespace

MeshPQTorus::MeshPQTorus() : MeshPQTorus(VERTEX_FORMAT_STANDARD) {}

MeshPQTorus::MeshPQTorus(VERTEX_FORMAT format)
    : Mesh(format), scale_(std::sin(0.2f) / 2.0f + 1.5f)
{
    set_type(NODE_TYPE_MESH_PQ_TORUS);
}

MeshPQTorus::~MeshPQTorus() = default;

bool MeshPQTorus::_build()
{
    return build_when_marked([this] { return _build_pqtorus(); });
}

bool MeshPQTorus::set_build_params(int steps, int facets, float scale, float thickness,
                                   float clumps, float clump_offset, float clump_scale,
                                   float u_scale, float v_scale, float p, float q)
{
    steps_ = steps;
    facets_ = facets;
    scale_ = scale;
    thickness_ = thickness;
    clumps_ = clumps;
    clump_offset_ = clump_offset;
    clump_scale_ = clump_scale;
    u_scale_ = u_scale;
    v_scale_ = v_scale;
    p_ = p;
    q_ = q;
    update_build_state(true);
    return true;
}

// ---- Builder ----

// One strip of indices; steps or facets below 1 are refused by the build.
Mesh::GeometryCounts MeshPQTorus::planned_geometry()
{
    if (steps_ < 1 || facets_ < 1)
        return {};
    const auto steps = static_cast<uint64_t>(steps_);
    const auto facets = static_cast<uint64_t>(facets_);
    // The last vertex is allocated but never written nor indexed.
    return {(steps + 1) * (facets + 1) + 1, 2 * facets * (steps + 1)};
}

bool MeshPQTorus::_build_pqtorus()
{
    if (steps_ < 1 || facets_ < 1) {
        // As a failed allocation would: the mesh is left without geometry.
        free_mesh_data();
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - torus knot not built - steps (%d) and facets (%d) must be at least 1.",
            get_name(), getid(), steps_, facets_);
        return false;
    }
    const auto steps = static_cast<unsigned long>(steps_);
    const auto facets = static_cast<unsigned long>(facets_);
    const GeometryCounts counts = planned_geometry();
    if (!alloc_geometry_v2(counts.vertices, counts.indices, MESH_FACE_TRIANGLE_TYPE_STRIP))
        return false;
    write_indices(steps, facets);
    write_rings(steps, facets);
    close_seams(steps, facets);
    return true;
}

// Each facet band runs the strip along the whole knot; the strip goes on from the end of one
// band to the start of the next.
void MeshPQTorus::write_indices(unsigned long steps, unsigned long facets)
{
    uint32_t* indices = get_mesh_data()->get_primitive_indices();
    for (unsigned long i = 0; i < facets; ++i) {
        for (unsigned long j = 0; j <= steps; ++j) {
            const unsigned long entry = 2 * j + 2 * i * (steps + 1);
            const auto lower = static_cast<uint32_t>(j * (facets + 1) + i);
            indices[entry] = lower + 1;
            indices[entry + 1] = lower;
        }
    }
}

void MeshPQTorus::write_rings(unsigned long steps, unsigned long facets)
{
    MeshData* data = get_mesh_data();
    const KnotCurve curve{scale_, p_, q_, steps};
    for (unsigned long j = 0; j < steps; ++j) {
        const vec3 centre = curve.at(j);
        const vec3 next = curve.at(j + 1);
        const vec3 tangent = minus(next, centre);
        const vec3 binormal = unit(tangent.cross(plus(next, centre)));
        const vec3 normal = unit(binormal.cross(tangent));
        const float phase = clump_offset_ + turn(clumps_, j, steps);
        const float swell_n = std::sin(phase) * clump_scale_ + 1.0f;
        const float swell_b = std::cos(phase) * clump_scale_ + 1.0f;
        const float v = static_cast<float>(j) / static_cast<float>(steps) * v_scale_;
        for (unsigned long i = 0; i < facets; ++i) {
            const unsigned long k = j * (facets + 1) + i;
            const float c = turn(1.0f, i, facets);
            const float along_n = std::sin(c) * thickness_ * swell_n;
            const float along_b = std::cos(c) * thickness_ * swell_b;
            const vec3 position = plus(plus(centre, normal * along_n), binormal * along_b);
            data->set_position(k, position);
            data->set_normal(k, unit(minus(position, centre)));
            data->set_uv0(k, vec4(static_cast<float>(i) / static_cast<float>(facets) * u_scale_,
                                  v, 1.0f, 1.0f));
        }
        // The seam column repeats the ring's first vertex so that u can reach u scale.
        const unsigned long first = j * (facets + 1);
        const unsigned long seam = first + facets;
        data->set_position(seam, data->get_position(first));
        data->set_normal(seam, data->get_normal_vec3(first));
        vec4 uv = data->get_uv0(first);
        uv.x = u_scale_;
        data->set_uv0(seam, uv);
    }
}

// The closing row repeats the first ring so that v can reach v scale.
void MeshPQTorus::close_seams(unsigned long steps, unsigned long facets)
{
    MeshData* data = get_mesh_data();
    const unsigned long last_row = steps * (facets + 1);
    for (unsigned long i = 0; i < facets; ++i) {
        data->set_position(last_row + i, data->get_position(i));
        data->set_normal(last_row + i, data->get_normal_vec3(i));
        vec4 uv = data->get_uv0(i);
        uv.y = v_scale_;
        data->set_uv0(last_row + i, uv);
    }
    data->set_position(last_row + facets, data->get_position(0));
    data->set_normal(last_row + facets, data->get_normal_vec3(0));
    data->set_uv0(last_row + facets, vec4(u_scale_, v_scale_, 0.0f, 1.0f));
}

}  // namespace vyk
