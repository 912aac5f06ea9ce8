// The importer of our FBX layer: reads a file through Assimp without any post-processing, so
// polygons stay polygons until the geometry converter triangulates them, and turns what it read
// into the scene's node tree, meshes, materials and cameras.
#pragma once

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

class FbxIOSettings;
class FbxManager;
class FbxScene;

class FbxImporter : public FbxObject {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    // Reads the file; false when Assimp cannot.
    bool Initialize(const char* path, int format = -1, FbxIOSettings* settings = nullptr);
    // Builds the scene's node tree from what Initialize read.
    bool Import(FbxScene* scene);
    void Destroy() {}

private:
    friend class FbxManager;
    FbxManager* manager_ = nullptr;
};

}  // namespace fbx_layer
