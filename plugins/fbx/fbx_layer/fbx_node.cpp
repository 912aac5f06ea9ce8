/*
 * Looks up a node's children, materials and typed attribute, answering null instead of failing.
 */
#include "plugins/fbx/fbx_layer/fbx_node.h"

#include "plugins/fbx/fbx_layer/fbx_camera.h"
#include "plugins/fbx/fbx_layer/fbx_mesh.h"

namespace fbx_layer {

FbxNode* FbxNode::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? children_[index] : nullptr;
}

// Null when the node has no attribute or carries another kind, such as a camera.
FbxMesh* FbxNode::GetMesh() const { return FbxCast<FbxMesh>(attribute_); }

FbxCamera* FbxNode::GetCamera() const { return FbxCast<FbxCamera>(attribute_); }

FbxSurfaceMaterial* FbxNode::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? materials_[index] : nullptr;
}

}  // namespace fbx_layer
