// A scene of our FBX layer: the root of its node tree and every mesh in it, for the geometry
// converter.
#pragma once

#include <vector>

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

class FbxManager;
class FbxMesh;
class FbxNode;

class FbxScene : public FbxObject {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);
    FbxNode* GetRootNode() const { return root_; }
    FbxNode* root_ = nullptr;
    std::vector<FbxMesh*> meshes_;
};

}  // namespace fbx_layer
