// What a node of our FBX layer carries: a mesh, a camera, or nothing.
#pragma once

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

class FbxNodeAttribute : public FbxObject {
public:
    enum EType { eUnknown = 0, eNull = 1, eMesh = 4, eCamera = 7 };
    virtual EType GetAttributeType() const = 0;
};

}  // namespace fbx_layer
