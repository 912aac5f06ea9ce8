// The geometry passes of our FBX layer over a scene's meshes. Assimp keeps one material per
// mesh, so its meshes are already split per material.
#pragma once

namespace fbx_layer {

class FbxManager;
class FbxScene;

class FbxGeometryConverter {
public:
    explicit FbxGeometryConverter(FbxManager*) {}
    bool Triangulate(FbxScene* scene, bool replace, bool legacy = false);
    bool SplitMeshesPerMaterial(FbxScene* scene, bool replace);
};

}  // namespace fbx_layer
