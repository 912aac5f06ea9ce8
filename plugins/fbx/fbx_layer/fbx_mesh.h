// A mesh of our FBX layer: control points, polygons over them, normals and texture coordinates
// per control point, and the material layer that maps its polygons to the node's materials.
#pragma once

#include <memory>
#include <vector>

#include "plugins/fbx/fbx_layer/fbx_node_attribute.h"
#include "plugins/fbx/fbx_layer/fbx_types.h"

namespace fbx_layer {

class FbxLayerElement {
public:
    enum EMappingMode { eNone = 0, eByControlPoint = 1, eByPolygonVertex = 2, eByPolygon = 3,
                        eByEdge = 4, eAllSame = 5 };
    enum EType { eMaterial = 2, eTextureDiffuse = 5 };
};

class FbxLayerElementMaterial {
public:
    FbxLayerElement::EMappingMode GetMappingMode() const { return FbxLayerElement::eAllSame; }
    // Indices into the node's materials.
    const std::vector<int>& GetIndexArray() const { return indices_; }
    std::vector<int> indices_{0};
};

class FbxLayer {
public:
    FbxLayerElementMaterial* GetMaterials() { return &materials_; }
    FbxLayerElementMaterial materials_;
};

class FbxGeometryElementUV {
public:
    const std::vector<FbxVector2>& GetDirectArray() const { return uvs_; }
    std::vector<FbxVector2> uvs_;
};

class FbxMesh : public FbxNodeAttribute {
public:
    EType GetAttributeType() const override { return eMesh; }
    int GetPolygonVertexCount() const;
    int GetPolygonCount() const { return static_cast<int>(polygons_.size()); }
    int GetPolygonSize(int polygon) const;
    int GetPolygonVertex(int polygon, int corner) const;
    const FbxVector4* GetControlPoints() const { return points_.data(); }
    bool GetPolygonVertexNormal(int polygon, int corner, FbxVector4& normal) const;
    FbxGeometryElementUV* GetElementUV(int index);
    // Texture coordinates are kept per control point.
    int GetTextureUVIndex(int polygon, int corner, FbxLayerElement::EType = FbxLayerElement::eTextureDiffuse) const
    {
        return GetPolygonVertex(polygon, corner);
    }
    FbxLayer* GetLayer(int index, FbxLayerElement::EType type);
    // Polygons of three corners or more become fans; points and lines are dropped.
    void triangulate();

    std::vector<FbxVector4> points_;
    std::vector<FbxVector4> normals_;
    std::vector<std::vector<int>> polygons_;
    std::unique_ptr<FbxGeometryElementUV> uv_;
    FbxLayer layer_;
};

}  // namespace fbx_layer
