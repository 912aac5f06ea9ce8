// A texture file a material property of our FBX layer names, as the file gives it.
#pragma once

#include <string>

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

class FbxFileTexture : public FbxObject {
public:
    const char* GetFileName() const { return file_.c_str(); }
    const char* GetRelativeFileName() const { return file_.c_str(); }
    std::string file_;
};

}  // namespace fbx_layer
