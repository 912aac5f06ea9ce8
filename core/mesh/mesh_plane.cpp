/*
 * Builds a flat grid of triangles, turned by stored angles, and can move its vertices later
 * without a rebuild. The build setters store the size, cells and angles and mark the mesh. A
 * marked build allocates the geometry, lets place_vertices write positions and normals, then adds
 * colours, texture coordinates, faces and quad edges. Resizing goes through the same
 * place_vertices, which keeps both paths in step. Vertices are numbered row by row, k = j * (ws +
 * 1) + i, and the faces depend on that order.
 */
#include "core/mesh/mesh_plane.h"

#include "core/base/log_mgr.h"
#include "core/base/quat.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// Stored counts keep what the caller gave; only the shape uses at least one cell.
unsigned long cells(int segs) { return segs < 1 ? 1ul : static_cast<unsigned long>(segs); }

Mesh::GeometryCounts plane_counts(unsigned long ws, unsigned long hs)
{
    // A 4 x 4 grid has 5 * 5 = 25 vertices and 6 * 16 = 96 indices, two triangles a cell. Widening
    // the first factor makes the products 64-bit even where unsigned long is narrower.
    return {uint64_t{ws + 1} * (hs + 1), uint64_t{6} * ws * hs};
}

}  // namespace

MeshPlane::MeshPlane() : MeshPlane(VERTEX_FORMAT_STANDARD) {}

MeshPlane::MeshPlane(VERTEX_FORMAT format) : Mesh(format) { set_type(NODE_TYPE_MESH_PLANE); }

MeshPlane::~MeshPlane() = default;

bool MeshPlane::build(Node*)
{
    return build_when_marked([this] { return _build_plane(width_, height_, wsegs_, hsegs_); });
}

bool MeshPlane::set_build_params(float width, float height, int wsegs, int hsegs)
{
    width_ = width;
    height_ = height;
    wsegs_ = wsegs;
    hsegs_ = hsegs;
    update_build_state(true);
    return true;
}

bool MeshPlane::set_build_params_v2(float width, float height, int wsegs, int hsegs, float x,
                                    float y, float z)
{
    // Only x, y and z are read when the grid is turned.
    orientation_ = vec4(x, y, z, 1.0f);
    return set_build_params(width, height, wsegs, hsegs);
}

// ---- Builder ----

Mesh::GeometryCounts MeshPlane::planned_geometry()
{
    // Raises the counts to at least one cell just as the build does, so the plan and the
    // allocation agree.
    return plane_counts(cells(wsegs_), cells(hsegs_));
}

bool MeshPlane::_build_plane(float width, float height, int wsegs, int hsegs)
{
    const unsigned long ws = cells(wsegs);
    const unsigned long hs = cells(hsegs);
    const GeometryCounts counts = plane_counts(ws, hs);
    if (!alloc_geometry(counts.vertices, counts.indices / 3))
        return false;

    MeshData* data = get_mesh_data();
    place_vertices(width, height, ws, hs);
    // v is 1 on the row at -Z and 0 on the row at +Z.
    for (unsigned long j = 0; j <= hs; ++j) {
        for (unsigned long i = 0; i <= ws; ++i) {
            const unsigned long k = j * (ws + 1) + i;
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
            // With hs = 4, row 1 gets v = 3 * 0.25 = 0.75.
            data->set_uv0(k, vec4(static_cast<float>(i) * (1.0f / static_cast<float>(ws)),
                                  static_cast<float>(hs - j) * (1.0f / static_cast<float>(hs)),
                                  1.0f, 1.0f));
        }
    }

    // Eight entries a cell: four sides with two end points each.
    if (!data->alloc_quad_edge_data(8 * ws * hs)) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.", get_name());
        return false;
    }
    uint32_t* edge = data->get_quad_edges();
    unsigned long face = 0;
    for (unsigned long j = 0; j < hs; ++j) {
        for (unsigned long i = 0; i < ws; ++i) {
            // Corners of the cell: a at (i, j), b at (i + 1, j), c at (i, j + 1), d opposite a.
            const auto a = static_cast<unsigned int>(j * (ws + 1) + i);
            const unsigned int b = a + 1;
            const auto c = static_cast<unsigned int>(a + ws + 1);
            const unsigned int d = c + 1;
            // Both triangles run counter-clockwise seen from +Y, which agrees with the normal
            // before turning. In a 4 x 4 grid, cell (1, 0) has a = 1, b = 2, c = 6, d = 7 and
            // gives 1, 6, 2 and 2, 6, 7.
            set_face_indexes(face++, a, c, b);
            set_face_indexes(face++, b, c, d);
            // Walks round the cell's outline and leaves out the diagonal b-c that the two
            // triangles share. A side between two cells is listed by both.
            const uint32_t border[8] = {a, b, b, d, d, c, c, a};
            for (uint32_t index : border)
                *edge++ = index;
        }
    }
    return true;
}

// ---- Resizing in place ----

bool MeshPlane::update_size(float width, float height)
{
    // Stored as well as applied, so a later build keeps the new size. Before the first build there
    // is no mesh data to move, and storing is all that happens.
    width_ = width;
    height_ = height;
    _update_vertices_position();
    return true;
}

bool MeshPlane::_update_vertices_position()
{
    place_vertices(width_, height_, cells(wsegs_), cells(hsegs_));
    return true;
}

// Segment counts changed since the last build may describe more vertices than the mesh has:
// those are left out.
void MeshPlane::place_vertices(float width, float height, unsigned long ws, unsigned long hs)
{
    MeshData* data = get_mesh_data();
    if (!data)
        return;
    quat q;
    q.from_euler(orientation_.x, orientation_.y, orientation_.z);
    // The grid is flat, so one turned normal serves every vertex.
    const vec3 normal = q * vec3(0.0f, 1.0f, 0.0f);
    // The counts come from cells(), so neither division is by zero. A width of 10 over 4 cells
    // gives steps of 2.5, and x runs from -5 to 5.
    const float dx = width / static_cast<float>(ws);
    const float dz = height / static_cast<float>(hs);
    const unsigned long n = data->get_num_vertices();
    for (unsigned long j = 0; j <= hs; ++j) {
        for (unsigned long i = 0; i <= ws; ++i) {
            const unsigned long k = j * (ws + 1) + i;
            // k grows by one at each step, so once it passes the end no later vertex fits either
            // and the whole placement can stop.
            if (k >= n)
                return;
            const vec3 flat(static_cast<float>(i) * dx - width / 2.0f, 0.0f,
                            static_cast<float>(j) * dz - height / 2.0f);
            // The grid is centred before it is turned, so it turns about its own middle.
            data->set_position(k, q * flat);
            data->set_normal(k, normal);
        }
    }
}

}  // namespace vyk
