#include "core/mesh/mesh_gear.h"

#include <cmath>
#include <new>

#include "core/base/log_mgr.h"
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

// The counts are known from the tooth count before the work lists are filled, so a gear too
// large to build is refused before anything is allocated; no tooth gives the zero-vertex
// failure.
bool MeshGear::_generate()
{
    const uint64_t teeth = teeth_ < 1 ? 0 : static_cast<uint64_t>(teeth_);
    if (!alloc_geometry(teeth * VERTICES_PER_TOOTH, teeth * FACES_PER_TOOTH))
        return false;
    const Radii radii = {inner_radius_, outer_radius_ - tooth_depth_ / 2.0f,
                         outer_radius_ + tooth_depth_ / 2.0f, width_ / 2.0f};
    if (!fill_work_lists(teeth, radii)) {
        free_mesh_data();
        return false;
    }
    copy_work_lists(radii.tip);
    empty_work_lists();
    return true;
}

bool MeshGear::fill_work_lists(uint64_t teeth, const Radii& radii)
{
    try {
        work_vertices_.reserve(teeth * VERTICES_PER_TOOTH);
        work_indices_.reserve(teeth * FACES_PER_TOOTH * 3);
        const auto count = static_cast<float>(teeth);
        const float pitch_quarter = TWO_PI / count / 4.0f;
        for (uint64_t tooth = 0; tooth < teeth; ++tooth)
            add_tooth(tooth, count, radii, pitch_quarter);
    } catch (const std::bad_alloc&) {
        // Nothing may cross into the script that asked for the gear.
        empty_work_lists();
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - gear work lists memory allocation failed (bad alloc - %lu vertices "
            "required).",
            get_name(), getid(), static_cast<unsigned long>(teeth * VERTICES_PER_TOOTH));
        return false;
    }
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

// Kept: normals carry w = 1 here, unlike the other generators' 0.
int MeshGear::_new_vertex(float x, float y, float z, const vec3& normal)
{
    Vertex v;
    v.position = vec4(x, y, z, 1.0f);
    v.normal = vec4(normal.x, normal.y, normal.z, 1.0f);
    v.color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
    work_vertices_.push_back(v);
    return static_cast<int>(work_vertices_.size() - 1);
}

void MeshGear::_new_face(int a, int b, int c)
{
    work_indices_.push_back(static_cast<uint32_t>(a));
    work_indices_.push_back(static_cast<uint32_t>(b));
    work_indices_.push_back(static_cast<uint32_t>(c));
}

// Texture coordinates map the square [-tip, tip]² of the XY plane onto [0, 1]², third
// component 0.
void MeshGear::copy_work_lists(float tip_radius)
{
    MeshData* data = get_mesh_data();
    for (size_t j = 0; j < work_vertices_.size(); ++j) {
        const Vertex& v = work_vertices_[j];
        data->set_position(j, v.position);
        data->set_normal(j, v.normal);
        data->set_color(j, v.color);
        data->set_uv0(j, vec4((v.position.x + tip_radius) / 2.0f / tip_radius,
                              (v.position.y + tip_radius) / 2.0f / tip_radius, 0.0f, 1.0f));
    }
    for (size_t f = 0; f < work_indices_.size() / 3; ++f)
        set_face_indexes(f, work_indices_[3 * f], work_indices_[3 * f + 1],
                         work_indices_[3 * f + 2]);
}

// Gives the memory back: a large gear's lists would otherwise stay allocated between builds.
void MeshGear::empty_work_lists()
{
    std::vector<Vertex>().swap(work_vertices_);
    std::vector<uint32_t>().swap(work_indices_);
}

}  // namespace vyk
