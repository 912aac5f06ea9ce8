// The importer of our FBX layer: reads a file through Assimp without any post-processing, so
// polygons stay polygons until the geometry converter triangulates them, and turns what it read
// into the scene's node tree, meshes, materials and cameras.
#pragma once

#include <cstddef>

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace Assimp {
class Importer;
}

namespace fbx_layer {

class FbxIOSettings;
class FbxManager;
class FbxScene;

class FbxImporter : public FbxObject {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    // Reads the file; false when Assimp cannot.
    bool Initialize(const char* path, int format = -1, FbxIOSettings* settings = nullptr);
    // Reads a file's bytes already in memory, of the format `extension` ("fbx", "obj" ...) names.
    bool Initialize(const void* data, size_t size, const char* extension);
    // Builds the scene's node tree from what Initialize read.
    bool Import(FbxScene* scene);
    void Destroy() {}

private:
    friend class FbxManager;
    // A fresh import with this layer's settings, replacing the manager's last.
    Assimp::Importer& fresh_import();
    FbxManager* manager_ = nullptr;
};

}  // namespace fbx_layer
