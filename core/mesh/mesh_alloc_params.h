// How a mesh lays out the vertices of its next allocation: the geometry core's parameters plus
// the vertex layout the mesh was made for. The host keeps one such record for every mesh it
// creates.
#pragma once

#include "core/gpu/geometry_core_alloc_params.h"
#include "core/gpu/vertex_format.h"

namespace vyk {

struct MeshDataVertexAttribsAllocParams : GeometryCoreAllocParams {
    VERTEX_FORMAT vertex_format;

    MeshDataVertexAttribsAllocParams() { reset(); }
    MeshDataVertexAttribsAllocParams(const MeshDataVertexAttribsAllocParams&) = default;
    MeshDataVertexAttribsAllocParams& operator=(const MeshDataVertexAttribsAllocParams&) = default;
    // A geometry core's record has no layout: the one held stays.
    MeshDataVertexAttribsAllocParams& operator=(const GeometryCoreAllocParams& params)
    {
        GeometryCoreAllocParams::operator=(params);
        return *this;
    }

    void reset()
    {
        GeometryCoreAllocParams::reset();
        vertex_format = VERTEX_FORMAT_STANDARD;
    }
};

}  // namespace vyk
