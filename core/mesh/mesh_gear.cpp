#include "core/mesh/mesh_gear.h"

#include <cmath>

#include "core/base/math_constants.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

constexpr uint64_t VERTICES_PER_TOOTH = 40;
constexpr uint64_t FACES_PER_TOOTH = 22;

}  // namespace

MeshGear::MeshGear() : MeshGear(VERTEX_FORMAT_STANDARD) {}

MeshGear::MeshGear(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_GEAR); }

MeshGear::~MeshGear() = default;

bool MeshGear::build(Node*)
{
    return build_when_marked([this] { return _generate(); });
}

bool MeshGear::set_build_params(float inner_radius, float outer_radius, float tooth_depth,
                                int teeth, float width)
{
    inner_radius_ = inner_radius;
    outer_radius_ = outer_radius;
    tooth_depth_ = tooth_depth;
    teeth_ = teeth;
    width_ = width;
    update_build_state(true);
    return true;
}

// ---- Builder ----

// No tooth gives no vertices, which the allocation refuses with its own message.
Mesh::GeometryCounts MeshGear::planned_geometry()
{
    const uint64_t teeth = teeth_ < 1 ? 0 : static_cast<uint64_t>(teeth_);
    return {teeth * VERTICES_PER_TOOTH, 3 * teeth * FACES_PER_TOOTH};
}

// The teeth go straight into the mesh's arrays, allocated once for the counts the tooth count
// gives: a gear takes no memory beyond the mesh it makes.
bool MeshGear::_generate()
{
    const GeometryCounts counts = planned_geometry();
    if (!alloc_geometry(counts.vertices, counts.indices / 3))
        return false;
    const uint64_t teeth = counts.vertices / VERTICES_PER_TOOTH;
    const Radii radii = {inner_radius_, outer_radius_ - tooth_depth_ / 2.0f,
                         outer_radius_ + tooth_depth_ / 2.0f, width_ / 2.0f};
    written_ = {0, 0, radii.tip};
    const auto count = static_cast<float>(teeth);
    const float pitch_quarter = TWO_PI / count / 4.0f;
    for (uint64_t tooth = 0; tooth < teeth; ++tooth)
        add_tooth(tooth, count, radii, pitch_quarter);
    return true;
}

// Forty vertices and twenty-two triangles. The front ring's first triangle and the back
// ring's second repeat a corner and have no area: kept, so every tooth has the same counts.
void MeshGear::add_tooth(uint64_t tooth, float teeth, const Radii& radii, float pitch_quarter)
{
    const float start = static_cast<float>(tooth) * 2.0f * PI / teeth;
    float c[5];
    float s[5];
    for (int k = 0; k < 5; ++k) {
        c[k] = std::cos(start + static_cast<float>(k) * pitch_quarter);
        s[k] = std::sin(start + static_cast<float>(k) * pitch_quarter);
    }
    const float r0 = radii.bore;
    const float r1 = radii.root;
    const float r2 = radii.tip;
    const float h = radii.half_width;
    // The point at radius r on the tooth's k-th quarter angle.
    auto at = [&](float r, int k, float z) { return vec3(r * c[k], r * s[k], z); };
    const vec3 front(0.0f, 0.0f, 1.0f);
    const vec3 back(0.0f, 0.0f, -1.0f);

    add_strip({at(r0, 0, h), at(r1, 0, h), at(r0, 0, h), at(r1, 3, h), at(r0, 4, h),
               at(r1, 4, h)},
              front);
    add_strip({at(r1, 0, h), at(r2, 1, h), at(r1, 3, h), at(r2, 2, h)}, front);
    add_strip({at(r1, 0, -h), at(r0, 0, -h), at(r1, 3, -h), at(r0, 0, -h), at(r1, 4, -h),
               at(r0, 4, -h)},
              back);
    add_strip({at(r1, 3, -h), at(r2, 2, -h), at(r1, 0, -h), at(r2, 1, -h)}, back);

    const float rise_u = r2 * c[1] - r1 * c[0];
    const float rise_v = r2 * s[1] - r1 * s[0];
    const float rise_length = std::sqrt(rise_u * rise_u + rise_v * rise_v);
    add_strip({at(r1, 0, h), at(r1, 0, -h), at(r2, 1, h), at(r2, 1, -h)},
              vec3(rise_v / rise_length, -rise_u / rise_length, 0.0f));
    // The top and the valley both face the tooth's start angle.
    const vec3 outward(c[0], s[0], 0.0f);
    add_strip({at(r2, 1, h), at(r2, 1, -h), at(r2, 2, h), at(r2, 2, -h)}, outward);
    // Kept: the falling flank's normal is not normalised; it is as long as the flank's edge.
    const float fall_u = r1 * c[3] - r2 * c[2];
    const float fall_v = r1 * s[3] - r2 * s[2];
    add_strip({at(r2, 2, h), at(r2, 2, -h), at(r1, 3, h), at(r1, 3, -h)},
              vec3(fall_v, -fall_u, 0.0f));
    add_strip({at(r1, 3, h), at(r1, 3, -h), at(r1, 4, h), at(r1, 4, -h)}, outward);
    add_strip({at(r0, 0, -h), at(r0, 0, h), at(r0, 4, -h), at(r0, 4, h)},
              vec3(-c[0], -s[0], 0.0f), vec3(-c[4], -s[4], 0.0f));
}

void MeshGear::add_strip(std::initializer_list<vec3> corners, const vec3& normal)
{
    add_strip(corners, normal, normal);
}

void MeshGear::add_strip(std::initializer_list<vec3> corners, const vec3& normal,
                         const vec3& closing_normal)
{
    const int count = static_cast<int>(corners.size());
    int first = 0;
    int k = 0;
    for (const vec3& p : corners) {
        const int index = _new_vertex(p.x, p.y, p.z, k < count - 2 ? normal : closing_normal);
        if (k++ == 0)
            first = index;
    }
    for (int m = first; m + 3 < first + count; m += 2) {
        _new_face(m, m + 1, m + 2);
        _new_face(m + 1, m + 3, m + 2);
    }
}

// Kept: normals carry w = 1 here, unlike the other generators' 0. Texture coordinates map the
// square [-tip, tip]² of the XY plane onto [0, 1]², third component 0.
int MeshGear::_new_vertex(float x, float y, float z, const vec3& normal)
{
    MeshData* data = get_mesh_data();
    const unsigned long index = written_.vertices++;
    const float tip = written_.tip_radius;
    data->set_position(index, vec4(x, y, z, 1.0f));
    data->set_normal(index, vec4(normal.x, normal.y, normal.z, 1.0f));
    data->set_color(index, vec4(1.0f, 1.0f, 1.0f, 1.0f));
    data->set_uv0(index, vec4((x + tip) / 2.0f / tip, (y + tip) / 2.0f / tip, 0.0f, 1.0f));
    return static_cast<int>(index);
}

void MeshGear::_new_face(int a, int b, int c)
{
    set_face_indexes(written_.faces++, static_cast<unsigned int>(a), static_cast<unsigned int>(b),
                     static_cast<unsigned int>(c));
}

}  // namespace vyk
