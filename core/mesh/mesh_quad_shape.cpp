#include "core/mesh/mesh_quad_shape.h"

#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {
namespace mesh_quad_shape {

namespace {

// Per corner: which side it takes on each axis (0 left or bottom, 1 right or top); the same
// values are its texture coordinate.
constexpr float CORNER_SIDES[NUM_CORNERS][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Counter-clockwise seen from +z, the side the normals point to, so that the winding and the
// normals agree (face culling, compute_faces_normal): bottom-left, bottom-right, top-right,
// then top-right, top-left, bottom-left.
constexpr unsigned int QUAD_FACES[2][3] = {{0, 3, 2}, {2, 1, 0}};
constexpr uint32_t QUAD_EDGES[2 * NUM_CORNERS] = {0, 1, 1, 2, 2, 3, 3, 0};

}  // namespace

vec3 corner(unsigned long k, float left, float bottom, float right, float top)
{
    const float* side = CORNER_SIDES[k % NUM_CORNERS];
    return vec3(side[0] == 0 ? left : right, side[1] == 0 ? bottom : top, 0.0f);
}

bool build(Mesh& mesh, float left, float bottom, float right, float top, bool quad_edges)
{
    mesh.free_mesh_data();
    mesh.set_vertex_alloc_params_num_vertices(NUM_CORNERS);
    if (!mesh.alloc_vertex_data() || !mesh.alloc_face_data(2, false))
        return false;

    MeshData* data = mesh.get_mesh_data();
    for (unsigned long k = 0; k < NUM_CORNERS; ++k) {
        data->set_position(k, corner(k, left, bottom, right, top));
        data->set_normal(k, vec3(0.0f, 0.0f, 1.0f));
        data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        data->set_uv0(k, vec4(CORNER_SIDES[k][0], CORNER_SIDES[k][1], 1.0f, 1.0f));
    }
    for (unsigned long f = 0; f < 2; ++f)
        mesh.set_face_indexes(f, QUAD_FACES[f][0], QUAD_FACES[f][1], QUAD_FACES[f][2]);

    if (!quad_edges)
        return true;
    if (!data->alloc_quad_edge_data(2 * NUM_CORNERS)) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.",
                                    mesh.get_name());
        return false;
    }
    for (unsigned long e = 0; e < 2 * NUM_CORNERS; ++e)
        data->get_quad_edges()[e] = QUAD_EDGES[e];
    return true;
}

}  // namespace mesh_quad_shape
}  // namespace vyk
