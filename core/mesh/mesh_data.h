// The vertex and face store of a mesh, shared by every mesh that draws it: a geometry core
// that also answers with the mesh form of its allocation parameters.
#pragma once

#include "core/gpu/geometry_core.h"
#include "core/mesh/mesh_alloc_params.h"

namespace vyk {

class MeshData : public GeometryCore {
public:
    MeshData();
    ~MeshData() override;

    // The core's parameters and the vertex layout, replaced together. Always true.
    virtual bool set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    virtual MeshDataVertexAttribsAllocParams get_vertex_alloc_params();

    void set_vertex_alloc_params_num_vertices(unsigned long n);
    void set_vertex_alloc_params_num_user_attribs(unsigned long n);
};

}  // namespace vyk
