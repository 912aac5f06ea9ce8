// A material of our FBX layer: its name and the textures of its diffuse property; the Phong
// kind adds the colours Phong and Blinn shading carry.
#pragma once

#include <vector>

#include "plugins/fbx/fbx_layer/fbx_object.h"
#include "plugins/fbx/fbx_layer/fbx_types.h"

namespace fbx_layer {

class FbxFileTexture;

// The textures connected to a material property.
class FbxProperty {
public:
    bool IsValid() const { return true; }
    int GetSrcObjectCount() const { return static_cast<int>(textures_.size()); }
    FbxFileTexture* GetSrcObject(int index) const;
    std::vector<FbxFileTexture*> textures_;
};

class FbxSurfaceMaterial : public FbxObject {
public:
    static const char* sDiffuse;
    FbxProperty FindProperty(const char* name) const;
    FbxProperty diffuse_;
};

class FbxSurfacePhong : public FbxSurfaceMaterial {
public:
    FbxPropertyT<FbxDouble3> Ambient, Diffuse, Specular;
    FbxPropertyT<double> Shininess, TransparencyFactor;
};

}  // namespace fbx_layer
