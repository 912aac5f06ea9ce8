#include "core/mesh/mesh_data.h"

namespace vyk {

MeshData::MeshData() = default;

MeshData::~MeshData() = default;

// The core's own record stays the one that allocation reads; the layout lives beside it, so
// that the two can never disagree.
bool MeshData::set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params)
{
    set_alloc_params(params);
    set_vertex_format(params.vertex_format);
    return true;
}

MeshDataVertexAttribsAllocParams MeshData::get_vertex_alloc_params()
{
    MeshDataVertexAttribsAllocParams params;
    params = *get_alloc_params();
    params.vertex_format = get_vertex_format();
    return params;
}

void MeshData::set_vertex_alloc_params_num_vertices(unsigned long n)
{
    set_alloc_params_num_vertices(n);
}

void MeshData::set_vertex_alloc_params_num_user_attribs(unsigned long n)
{
    set_alloc_params_num_user_attribs(n);
}

}  // namespace vyk
