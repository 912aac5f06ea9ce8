// The Assimp import a manager of our FBX layer holds for its importers: the Assimp importer
// owns the scene it read.
#pragma once

#include <assimp/Importer.hpp>

struct aiScene;

namespace fbx_layer {

struct FbxAssimpImport {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

}  // namespace fbx_layer
