// The mesh that a data library hands out by resource name, copied into a new mesh of a window.
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "host/capi/capi_datalib.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::vec4;

// A library's mesh as it hands it out; the records stay the library's.
struct LibraryMesh {
    unsigned long num_vertices = 0;
    unsigned long num_faces = 0;
    const capi::DatalibVertex* vertices = nullptr;
    const capi::DatalibFace* faces = nullptr;

    bool complete() const { return num_vertices && num_faces && vertices && faces; }
};

// Asked for in this order whatever the answers: a library may count on it.
LibraryMesh read_mesh(capi::DataLibrary& library, const char* resource)
{
    LibraryMesh mesh;
    mesh.num_vertices = library.get_num_vertices(resource);
    mesh.num_faces = library.get_num_faces(resource);
    mesh.vertices = library.get_vertices(resource);
    mesh.faces = library.get_faces(resource);
    return mesh;
}

void log_dynlib_error(int mesh_id, const char* resource, const char* what)
{
    vyk::LogMgr::get()->tracef_error("*** mesh (id=%d): %s - resource %s from dynlib", mesh_id,
                                     what, resource);
}

// The core's vertex-allocation parameters, sized for the library's vertices: false when the
// counts are refused or the memory cannot be had (the engine logs which).
bool allocate(vyk::Mesh& mesh, const LibraryMesh& source,
              vyk::MeshDataVertexAttribsAllocParams params)
{
    params.set_num_vertices(source.num_vertices);
    mesh.set_vertex_alloc_params(params);
    return mesh.alloc_geometry(source.num_vertices, source.num_faces);
}

void copy_vertices(vyk::Mesh& mesh, const LibraryMesh& source)
{
    for (unsigned long i = 0; i < source.num_vertices; ++i) {
        const capi::DatalibVertex& v = source.vertices[i];
        mesh.set_vertex_position(i, vec4(v.position[0], v.position[1], v.position[2], 1.0f));
        mesh.set_vertex_normal(i, vec4(v.normal[0], v.normal[1], v.normal[2], 0.0f));
        mesh.set_vertex_uv(i, vec4(v.uv[0], v.uv[1], 0.0f, 0.0f), 0);
    }
    mesh.set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
}

// The first face that names a vertex the mesh does not have ends the copy: its index would
// send the draw past the vertex buffer.
bool copy_faces(vyk::Mesh& mesh, const LibraryMesh& source, const char* resource)
{
    for (unsigned long i = 0; i < source.num_faces; ++i) {
        const uint64_t* index = source.faces[i].index;
        const auto a = static_cast<uint32_t>(index[0]);
        const auto b = static_cast<uint32_t>(index[1]);
        const auto c = static_cast<uint32_t>(index[2]);
        if (!mesh.set_face_indexes(i, a, b, c)) {
            vyk::LogMgr::get()->tracef_error(
                "*** mesh (id=%d): face %lu (%u, %u, %u) names a vertex past the %lu vertices - "
                "resource %s from dynlib",
                mesh.getid(), i, a, b, c, source.num_vertices, resource);
            return false;
        }
    }
    return true;
}

bool fill(vyk::Mesh& mesh, const LibraryMesh& source, const char* resource,
          const vyk::MeshDataVertexAttribsAllocParams& params)
{
    if (!allocate(mesh, source, params)) {
        log_dynlib_error(mesh.getid(), resource, "vertex or face memory allocation failed");
        return false;
    }
    copy_vertices(mesh, source);
    return copy_faces(mesh, source, resource);
}

}  // namespace

extern "C" {

QOZ_API int qoz_mesh_create_from_dynlib(int window_id, const char* library_filename,
                                        bool absolute_path, const char* resource, int* mesh_id)
{
    qoz::Core3D* core = capi::core();
    if (!library_filename || !resource || !core)
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    const LibraryMesh source = read_mesh(library, resource);
    if (!source.complete())
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    qoz::SceneNodeMesh* node = core->_scene_graph_create_default_node_mesh(0, nullptr);
    auto* mesh = node ? static_cast<vyk::Mesh*>(node->get_VYK_node()) : nullptr;
    if (!mesh)
        return 0;
    window->add_scene_node(node);
    if (!fill(*mesh, source, resource, core->get_mesh_vertex_alloc_params())) {
        capi::discard_node(*window, node);
        return 0;
    }
    if (mesh_id)
        *mesh_id = mesh->getid();
    return 1;
}

}  // extern "C"
