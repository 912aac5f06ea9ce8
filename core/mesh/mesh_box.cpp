#include "core/mesh/mesh_box.h"

#include <cstdint>

#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

constexpr int NUM_FACES = 6;
constexpr int CORNERS_PER_CELL = 6;

// A cell corner as offsets from the cell's (a, b); the first three make the first triangle.
struct CornerOffset {
    unsigned long da;
    unsigned long db;
};
using CornerOrder = CornerOffset[CORNERS_PER_CELL];

// Each face walks its cell corners in the order that winds its triangles counter-clockwise
// seen from outside the box.
constexpr CornerOrder ORDER_A = {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}};
constexpr CornerOrder ORDER_B = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
constexpr CornerOrder ORDER_C = {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};

// One box face: the axis it sits across and on which side, the axes its grid runs along
// (inner a, outer b), which texture directions run against the grid, and its corner order.
struct BoxFace {
    int fixed_axis;
    float side;
    int inner_axis;
    int outer_axis;
    bool mirror_u;
    bool mirror_v;
    const CornerOrder& order;
};

constexpr int X = 0;
constexpr int Y = 1;
constexpr int Z = 2;

// In face order: +X, -X, +Y, -Y, +Z, -Z.
const BoxFace FACES[NUM_FACES] = {
    {X, 1.0f, Y, Z, false, true, ORDER_A},  {X, -1.0f, Y, Z, false, false, ORDER_B},
    {Y, 1.0f, X, Z, false, true, ORDER_B},  {Y, -1.0f, X, Z, false, false, ORDER_C},
    {Z, 1.0f, X, Y, false, false, ORDER_C}, {Z, -1.0f, X, Y, true, false, ORDER_B},
};

vec3 on_axes(int axis_a, float a, int axis_b, float b, int axis_c, float c)
{
    float xyz[3] = {};
    xyz[axis_a] = a;
    xyz[axis_b] = b;
    xyz[axis_c] = c;
    return vec3(xyz[0], xyz[1], xyz[2]);
}

vec3 face_normal(int face)
{
    const BoxFace& f = FACES[face];
    return on_axes(f.fixed_axis, f.side, f.inner_axis, 0.0f, f.outer_axis, 0.0f);
}

// index x (1 / count), or 1 minus that along a mirrored direction.
float texture_fraction(unsigned long index, int count, bool mirror)
{
    const float fraction = static_cast<float>(index) * (1.0f / static_cast<float>(count));
    return mirror ? 1.0f - fraction : fraction;
}

// Raises the stored count itself, so that the in-place edits find the built layout.
unsigned long raise_to_one(int& segments)
{
    if (segments < 1)
        segments = 1;
    return static_cast<unsigned long>(segments);
}

uint64_t box_cells(int segments) { return segments < 1 ? 1 : static_cast<uint64_t>(segments); }

// Two triangles a cell on each of the six faces, three vertices of their own a triangle.
Mesh::GeometryCounts box_counts(uint64_t sx, uint64_t sy, uint64_t sz)
{
    const uint64_t triangles = 4 * sz * sy + 4 * sx * sz + 4 * sx * sy;
    return {3 * triangles, 3 * triangles};
}

}  // namespace

MeshBox::MeshBox() : MeshBox(VERTEX_FORMAT_STANDARD) {}

MeshBox::MeshBox(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_BOX); }

MeshBox::~MeshBox() = default;

bool MeshBox::build(Node*)
{
    return build_when_marked([this] { return _build_box(); });
}

bool MeshBox::set_build_params(float width, float height, float depth, int x_segments,
                               int y_segments, int z_segments)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    x_segments_ = x_segments;
    y_segments_ = y_segments;
    z_segments_ = z_segments;
    update_build_state(true);
    return true;
}

// ---- Builder ----

Mesh::GeometryCounts MeshBox::planned_geometry()
{
    return box_counts(box_cells(x_segments_), box_cells(y_segments_),
                      box_cells(z_segments_));
}

bool MeshBox::_build_box()
{
    const uint64_t sx = raise_to_one(x_segments_);
    const uint64_t sy = raise_to_one(y_segments_);
    const uint64_t sz = raise_to_one(z_segments_);
    const GeometryCounts counts = box_counts(sx, sy, sz);
    const uint64_t num_faces = counts.indices / 3;
    if (!alloc_geometry(counts.vertices, num_faces))
        return false;

    _build_vertices_list();
    set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
    for (unsigned long k = 0; k < num_faces; ++k) {
        const auto first = static_cast<unsigned int>(3 * k);
        set_face_indexes(k, first, first + 1, first + 2);
    }
    return true;
}

bool MeshBox::_build_vertices_list()
{
    MeshData* data = get_mesh_data();
    if (!data)
        return true;
    walk_corners(data->get_num_vertices(),
                 [this, data](unsigned long n, int face, unsigned long a, unsigned long b) {
                     data->set_position(n, corner_position(face, a, b));
                     data->set_normal(n, face_normal(face));
                     data->set_uv0(n, corner_uv(face, a, b));
                 });
    return true;
}

// ---- Edits in place ----

bool MeshBox::update_size(float width, float height, float depth)
{
    width_ = width;
    height_ = height;
    depth_ = depth;
    _update_vertices_position();
    return true;
}

bool MeshBox::_update_vertices_position()
{
    MeshData* data = get_mesh_data();
    if (!data)
        return true;
    walk_corners(data->get_num_vertices(),
                 [this, data](unsigned long n, int face, unsigned long a, unsigned long b) {
                     data->set_position(n, corner_position(face, a, b));
                 });
    return true;
}

bool MeshBox::update_vertices_uv_tiling(int* face_flags, vec2* face_tiling)
{
    if (!face_flags || !face_tiling)
        return false;
    MeshData* data = get_mesh_data();
    if (!data)
        return true;
    walk_corners(data->get_num_vertices(),
                 [data, face_flags, face_tiling](unsigned long n, int face, unsigned long,
                                                 unsigned long) {
                     if (face_flags[face] == 0)
                         return;
                     vec4 uv = data->get_uv0(n);
                     uv.x *= face_tiling[face].x;
                     uv.y *= face_tiling[face].y;
                     data->set_uv0(n, uv);
                 });
    return true;
}

// ---- Layout ----

// Counts changed since the last build may describe more vertices than the mesh has: the walk
// stops at the last one the mesh holds.
template <class Visit>
void MeshBox::walk_corners(unsigned long limit, Visit visit) const
{
    unsigned long n = 0;
    for (int face = 0; face < NUM_FACES; ++face) {
        const CornerOrder& order = FACES[face].order;
        const unsigned long inner = inner_cells(face);
        const unsigned long outer = outer_cells(face);
        for (unsigned long b = 0; b < outer; ++b) {
            for (unsigned long a = 0; a < inner; ++a) {
                for (const CornerOffset& corner : order) {
                    if (n >= limit)
                        return;
                    visit(n++, face, a + corner.da, b + corner.db);
                }
            }
        }
    }
}

vec3 MeshBox::corner_position(int face, unsigned long a, unsigned long b) const
{
    const BoxFace& f = FACES[face];
    const float across = f.side * (size(f.fixed_axis) / 2.0f);
    return on_axes(f.fixed_axis, across, f.inner_axis, grid_coordinate(f.inner_axis, a),
                   f.outer_axis, grid_coordinate(f.outer_axis, b));
}

vec4 MeshBox::corner_uv(int face, unsigned long a, unsigned long b) const
{
    const BoxFace& f = FACES[face];
    return vec4(texture_fraction(a, segments(f.inner_axis), f.mirror_u),
                texture_fraction(b, segments(f.outer_axis), f.mirror_v), 1.0f, 1.0f);
}

unsigned long MeshBox::inner_cells(int face) const
{
    const int count = segments(FACES[face].inner_axis);
    return count < 1 ? 0ul : static_cast<unsigned long>(count);
}

unsigned long MeshBox::outer_cells(int face) const
{
    const int count = segments(FACES[face].outer_axis);
    return count < 1 ? 0ul : static_cast<unsigned long>(count);
}

int MeshBox::segments(int axis) const
{
    return axis == X ? x_segments_ : axis == Y ? y_segments_ : z_segments_;
}

float MeshBox::size(int axis) const { return axis == X ? width_ : axis == Y ? height_ : depth_; }

float MeshBox::grid_coordinate(int axis, unsigned long index) const
{
    const float extent = size(axis);
    return extent * static_cast<float>(index) * (1.0f / static_cast<float>(segments(axis))) -
           extent / 2.0f;
}

}  // namespace vyk
