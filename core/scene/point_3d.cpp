/*
 * Keeps one vertex at index 0 of its own vertex pool, which the constructor fills and the setters
 * overwrite in place.
 */
#include "core/scene/point_3d.h"

namespace vyk {

Point3D::Point3D() : Point3D(vec3(0.0f, 0.0f, 0.0f)) {}

Point3D::Point3D(const vec3& p)
{
    set_type(NODE_TYPE_POINT_3D);
    // Must come first: the two writes below need vertex 0 to exist.
    init_pool(1, false);
    set_vertex_position(0, vec4(p.x, p.y, p.z, 1.0f));
    set_vertex_color(0, vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

Point3D::~Point3D() = default;

void Point3D::set_position(const vec3& p) { set_vertex_position(0, p); }

void Point3D::set_position(float x, float y, float z) { set_vertex_position(0, x, y, z, 1.0f); }

void Point3D::set_color(const vec4& c) { set_vertex_color(0, c); }

void Point3D::set_color(float r, float g, float b, float a) { set_vertex_color(0, r, g, b, a); }

}  // namespace vyk
