// Mesh: linear tweening, positions and normals blended between two meshes of one vertex count.
#include "core/base/vec3.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// [0, 1]; NaN counts as 0.
float clamped(float t)
{
    if (!(t > 0.0f))
        return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

}  // namespace

bool Mesh::do_linear_tweening(Mesh* a, Mesh* b, float t)
{
    if (!a || !b || !data_)
        return false;
    const uint64_t n = a->get_num_vertices(nullptr);
    if (b->get_num_vertices(nullptr) != n)
        return false;
    // Refused before anything is freed: the blend below must never read past a's or b's
    // vertices, nor answer true over a mesh it did not fill.
    if (get_num_vertices(nullptr) != n && !copy_geometry(a))
        return false;
    if (get_num_vertices(nullptr) != n)
        return false;

    const float to = clamped(t);
    const float from = 1.0f - to;
    for (uint64_t i = 0; i < n; ++i) {
        const vec4 pa = a->get_vertex_position(i);
        const vec4 pb = b->get_vertex_position(i);
        const vec4 na = a->get_vertex_normal(i);
        const vec4 nb = b->get_vertex_normal(i);
        vec3 normal(from * na.x + to * nb.x, from * na.y + to * nb.y, from * na.z + to * nb.z);
        normal.normalize();
        set_vertex_position(i, vec4(from * pa.x + to * pb.x, from * pa.y + to * pb.y,
                                    from * pa.z + to * pb.z, 1.0f));
        set_vertex_normal(i, vec4(normal.x, normal.y, normal.z, 0.0f));
    }
    return true;
}

}  // namespace vyk
