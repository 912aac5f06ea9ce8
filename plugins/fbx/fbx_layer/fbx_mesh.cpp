/*
 * Answers polygon queries through checked lookups that build on one another, and cuts polygons
 * into triangles.
 */
#include "plugins/fbx/fbx_layer/fbx_mesh.h"

#include <cstddef>

namespace fbx_layer {

int FbxMesh::GetPolygonVertexCount() const
{
    int count = 0;
    for (const std::vector<int>& polygon : polygons_)
        count += static_cast<int>(polygon.size());
    return count;
}

int FbxMesh::GetPolygonSize(int polygon) const
{
    // The -1 for a bad polygon also makes GetPolygonVertex reject every corner of it, so that
    // method needs no polygon check.
    return polygon >= 0 && polygon < GetPolygonCount()
               ? static_cast<int>(polygons_[polygon].size())
               : -1;
}

int FbxMesh::GetPolygonVertex(int polygon, int corner) const
{
    if (corner < 0 || corner >= GetPolygonSize(polygon))
        return -1;
    return polygons_[polygon][corner];
}

bool FbxMesh::GetPolygonVertexNormal(int polygon, int corner, FbxVector4& normal) const
{
    const int index = GetPolygonVertex(polygon, corner);
    // The negative test must come first, as -1 cast to size_t would be huge. On failure the
    // caller's normal is left untouched.
    if (index < 0 || static_cast<size_t>(index) >= normals_.size())
        return false;
    normal = normals_[index];
    return true;
}

FbxGeometryElementUV* FbxMesh::GetElementUV(int index) { return index == 0 ? uv_.get() : nullptr; }

FbxLayer* FbxMesh::GetLayer(int index, FbxLayerElement::EType type)
{
    return index == 0 && type == FbxLayerElement::eMaterial ? &layer_ : nullptr;
}

void FbxMesh::triangulate()
{
    std::vector<std::vector<int>> triangles;
    // Each fan shares corner 0: {4, 5, 6, 7} gives {4, 5, 6} and {4, 6, 7}. This suits convex
    // polygons, and triangles pass through unchanged.
    for (const std::vector<int>& polygon : polygons_)
        for (size_t k = 2; k < polygon.size(); ++k)
            triangles.push_back({polygon[0], polygon[k - 1], polygon[k]});
    polygons_.swap(triangles);
}

}  // namespace fbx_layer
