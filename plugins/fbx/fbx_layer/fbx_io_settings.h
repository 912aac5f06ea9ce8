// The import settings of our FBX layer: the Assimp import reads everything, so the settings
// are accepted and not kept.
#pragma once

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

class FbxManager;

class FbxIOSettings : public FbxObject {
public:
    static FbxIOSettings* Create(FbxManager* manager, const char* name);
    void SetBoolProp(const char*, bool) {}
};

}  // namespace fbx_layer
