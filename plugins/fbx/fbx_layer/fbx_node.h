// A node of our FBX layer's scene tree: its attribute, children, materials and global transform.
// Assimp collapses the FBX pivots into the node transforms, so the geometric transforms are the
// identity.
#pragma once

#include <vector>

#include "plugins/fbx/fbx_layer/fbx_matrix.h"
#include "plugins/fbx/fbx_layer/fbx_object.h"
#include "plugins/fbx/fbx_layer/fbx_types.h"

namespace fbx_layer {

class FbxCamera;
class FbxMesh;
class FbxNodeAttribute;
class FbxSurfaceMaterial;

class FbxNode : public FbxObject {
public:
    enum EPivotSet { eSourcePivot = 0, eDestinationPivot = 1 };
    FbxNodeAttribute* GetNodeAttribute() const { return attribute_; }
    FbxMesh* GetMesh() const;
    FbxCamera* GetCamera() const;
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    FbxNode* GetChild(int index) const;
    int GetMaterialCount() const { return static_cast<int>(materials_.size()); }
    FbxSurfaceMaterial* GetMaterial(int index) const;
    FbxAMatrix& EvaluateGlobalTransform(long long = FBXSDK_TIME_INFINITE,
                                        EPivotSet = eSourcePivot, bool = false, bool = false)
    {
        return global_;
    }
    FbxVector4 GetGeometricTranslation(EPivotSet) const { return FbxVector4(0, 0, 0); }
    FbxVector4 GetGeometricRotation(EPivotSet) const { return FbxVector4(0, 0, 0); }
    FbxVector4 GetGeometricScaling(EPivotSet) const { return FbxVector4(1, 1, 1); }

    FbxNodeAttribute* attribute_ = nullptr;
    std::vector<FbxNode*> children_;
    std::vector<FbxSurfaceMaterial*> materials_;
    FbxAMatrix global_;
};

}  // namespace fbx_layer
