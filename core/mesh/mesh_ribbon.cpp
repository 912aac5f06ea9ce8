#include "core/mesh/mesh_ribbon.h"

#include <cmath>
#include <cstdint>

#include "core/base/vec3.h"
#include "core/foundation/primitive_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

vec3 xyz_of(const vec4& v) { return vec3(v.x, v.y, v.z); }

vec3 direction_of(const vec3& v)
{
    vec3 u = v;
    u.normalize();
    return u;
}

vec3 sum_of(const vec3& a, const vec3& b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }

float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vec3 offset(const vec4& point, const vec3& direction, float length)
{
    return vec3(point.x + direction.x * length, point.y + direction.y * length,
                point.z + direction.z * length);
}

}  // namespace

MeshRibbon::MeshRibbon() : MeshRibbon(VERTEX_FORMAT_STANDARD) {}

MeshRibbon::MeshRibbon(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_RIBBON);
}

MeshRibbon::~MeshRibbon() { MeshRibbon::_cleanup(nullptr); }

// ---- Points and settings ----

unsigned long MeshRibbon::add_point(const vec4& p)
{
    points_.push_back(p);
    update_build_state(true);
    return points_.size();
}

void MeshRibbon::set_thickness(float thickness) { thickness_ = thickness; }

void MeshRibbon::set_cross_vector(const vec4& v) { cross_vector_ = v; }

bool MeshRibbon::clear_points_list()
{
    points_.clear();
    return true;
}

bool MeshRibbon::clear_all()
{
    clear_points_list();
    free_mesh_data();
    return true;
}

bool MeshRibbon::_cleanup(Renderer* renderer)
{
    clear_points_list();
    return Mesh::_cleanup(renderer);
}

// ---- Building ----

bool MeshRibbon::build(Node*)
{
    return build_when_marked([this] { return build_ribbon(); });
}

bool MeshRibbon::build_ribbon() { return build_ribbon_v2(); }

bool MeshRibbon::build_ribbon_v1()
{
    if (!alloc_ribbon())
        return false;
    const float half = thickness_ / 2.0f;
    const vec3 first_side = side_normal(points_[0], points_[1]);
    write_point(0, first_side, half);
    write_point(1, first_side, half);
    for (unsigned long i = 2; i < points_.size(); ++i)
        write_point(i, side_normal(points_[i - 1], points_[i]), half);
    write_faces();
    return true;
}

bool MeshRibbon::build_ribbon_v2()
{
    if (!alloc_ribbon())
        return false;
    const float half = thickness_ / 2.0f;
    const vec3 first_side = side_normal(points_[0], points_[1]);
    write_point(0, first_side, half);
    write_point(1, first_side, half);
    for (unsigned long i = 2; i < points_.size(); ++i)
        write_joint(i, half);
    write_faces();
    return true;
}

// Fewer than two points leave the previous geometry as it was.
bool MeshRibbon::alloc_ribbon()
{
    const uint64_t n = points_.size();
    if (n < 2 || !alloc_geometry(2 * n, 2 * n - 2))
        return false;
    get_mesh_data()->set_primitive_type(PRIMITIVE_TYPE_TRIANGLE_STRIP);
    return true;
}

void MeshRibbon::write_point(unsigned long i, const vec3& side, float half)
{
    set_side_vertex(2 * i, offset(points_[i], side, -half), false);
    set_side_vertex(2 * i + 1, offset(points_[i], side, half), true);
}

void MeshRibbon::set_side_vertex(unsigned long k, const vec3& position, bool positive_side)
{
    MeshData* data = get_mesh_data();
    data->set_position(k, position.x, position.y, position.z, 1.0f);
    data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
    data->set_uv0(k, vec4(0.0f, positive_side ? 1.0f : 0.0f, 0.0f, 1.0f));
}

vec3 MeshRibbon::side_normal(const vec4& a, const vec4& b) const
{
    const vec3 direction = direction_of(vec3(b.x - a.x, b.y - a.y, b.z - a.z));
    return direction_of(direction.cross(xyz_of(cross_vector_)));
}

// The joint at point i - 1 between the segments that end at points i - 1 and i: the miter
// vertex goes on the inner side of the turn, the outer side keeps the incoming segment's
// offset. Then the two vertices of point i.
void MeshRibbon::write_joint(unsigned long i, float half)
{
    const vec4& a = points_[i - 2];
    const vec4& b = points_[i - 1];
    const vec4& c = points_[i];
    const vec3 d1 = direction_of(vec3(b.x - a.x, b.y - a.y, b.z - a.z));
    const vec3 s1 = side_normal(a, b);
    const vec3 s2 = side_normal(b, c);
    const vec3 miter = direction_of(sum_of(s1, s2));
    const float cosine = dot(miter, s2);
    const float miter_length = cosine != 0.0f ? half / cosine : 0.0f;
    // A path that turns back, or a repeated point, has no miter (m · s2 = 0): the joint keeps
    // the incoming segment's offsets, as the plain builder does.
    if (cosine == 0.0f || !std::isfinite(miter_length)) {
        write_point(i - 1, s1, half);
    } else if (dot(d1, s2) > 0.0f) {
        set_side_vertex(2 * i - 2, offset(b, miter, -miter_length), false);
        set_side_vertex(2 * i - 1, offset(b, s1, half), true);
    } else {
        set_side_vertex(2 * i - 2, offset(b, s1, -half), false);
        set_side_vertex(2 * i - 1, offset(b, miter, miter_length), true);
    }
    write_point(i, s2, half);
}

// Two faces per segment: (a, b, c) and (e, b, c) over the segment's four vertices.
void MeshRibbon::write_faces()
{
    for (unsigned long k = 1; k < points_.size(); ++k) {
        const auto a = static_cast<unsigned int>(2 * k - 2);
        set_face_indexes(2 * k - 2, a, a + 1, a + 2);
        set_face_indexes(2 * k - 1, a + 3, a + 1, a + 2);
    }
}

}  // namespace vyk
