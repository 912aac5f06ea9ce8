// Mesh: user geometry, the vertices and triangles a script adds one at a time and the build
// that makes them the mesh's data.
#include "core/base/vec3.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/user_geometry.h"

namespace vyk {

namespace {

vec3 xyz(const vec4& v) { return vec3(v.x, v.y, v.z); }

// A script may add a face before the vertices it names, so indices can be judged only at the
// build, against the final count: with 3 vertices, 0 to 2 pass and 3 is refused.
bool names_missing_vertex(const UserGeometry& geometry)
{
    const unsigned long n = geometry.vertices.size();
    for (const UserGeometry::Face& face : geometry.faces)
        if (face.a >= n || face.b >= n || face.c >= n)
            return true;
    return false;
}

}  // namespace

unsigned long Mesh::user_geometry_add_vertex(const vec4& position)
{
    if (!user_geometry_)
        user_geometry_ = std::make_unique<UserGeometry>();
    Vertex vertex;
    vertex.position = position;
    vertex.color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
    user_geometry_->vertices.push_back(vertex);
    update_build_state(true);
    // The setters and user_geometry_add_face32 take this index. It starts from 0 again after a
    // successful build, which drops the collected geometry.
    return static_cast<unsigned long>(user_geometry_->vertices.size() - 1);
}

// The pointer leads into a growing vector: a later user_geometry_add_vertex may move the vertices,
// so use it at once and do not keep it.
Vertex* Mesh::user_geometry_vertex(unsigned long i)
{
    if (!user_geometry_ || i >= user_geometry_->vertices.size())
        return nullptr;
    return &user_geometry_->vertices[i];
}

bool Mesh::user_geometry_set_vertex_position(unsigned long i, const vec4& position)
{
    Vertex* vertex = user_geometry_vertex(i);
    if (!vertex)
        return false;
    vertex->position = position;
    update_build_state(true);
    return true;
}

bool Mesh::user_geometry_set_vertex_color(unsigned long i, const vec4& color)
{
    Vertex* vertex = user_geometry_vertex(i);
    if (!vertex)
        return false;
    vertex->color = color;
    update_build_state(true);
    return true;
}

bool Mesh::user_geometry_set_vertex_normal(unsigned long i, const vec4& normal)
{
    Vertex* vertex = user_geometry_vertex(i);
    if (!vertex)
        return false;
    vertex->normal = normal;
    update_build_state(true);
    return true;
}

bool Mesh::user_geometry_set_vertex_uv0(unsigned long i, const vec4& uv)
{
    Vertex* vertex = user_geometry_vertex(i);
    if (!vertex)
        return false;
    vertex->uv0 = uv;
    update_build_state(true);
    return true;
}

bool Mesh::user_geometry_add_face32(unsigned long a, unsigned long b, unsigned long c)
{
    if (!user_geometry_)
        user_geometry_ = std::make_unique<UserGeometry>();
    user_geometry_->faces.push_back({a, b, c});
    update_build_state(true);
    return true;
}

// A failed build keeps the collected vertices and faces, so a script can add what is lacking and
// build again; success consumes them.
bool Mesh::_user_geometry_build()
{
    if (!user_geometry_)
        return false;
    const UserGeometry& geometry = *user_geometry_;
    // Refused before the old data goes: the GPU would read past the vertex buffer.
    if (names_missing_vertex(geometry))
        return false;
    // From here on a failure leaves the mesh without its former data, whether a list is empty or
    // an allocation is refused.
    free_mesh_data();
    if (geometry.vertices.empty() || geometry.faces.empty())
        return false;
    set_vertex_alloc_params_num_vertices(geometry.vertices.size());
    if (!alloc_vertex_data() || !alloc_face_data(geometry.faces.size(), false))
        return false;

    MeshData* data = get_mesh_data();
    for (unsigned long k = 0; k < geometry.vertices.size(); ++k) {
        const Vertex& vertex = geometry.vertices[k];
        data->set_position(k, xyz(vertex.position));
        data->set_normal(k, xyz(vertex.normal));
        data->set_color(k, vertex.color);
        data->set_uv0(k, vertex.uv0);
    }
    for (unsigned long f = 0; f < geometry.faces.size(); ++f) {
        const UserGeometry::Face& face = geometry.faces[f];
        // names_missing_vertex has held the indices below the vertex count, so the casts keep
        // their values as long as that count fits an unsigned int.
        data->set_face_indices(f, static_cast<unsigned int>(face.a),
                               static_cast<unsigned int>(face.b),
                               static_cast<unsigned int>(face.c));
    }
    data->ib_update_faces_list_set_state(true);
    // Destroys what `geometry` refers to, so nothing may read that reference after this call.
    user_geometry_cleanup();
    return true;
}

bool Mesh::user_geometry_cleanup()
{
    if (!user_geometry_)
        return false;
    user_geometry_.reset();
    return true;
}

}  // namespace vyk
