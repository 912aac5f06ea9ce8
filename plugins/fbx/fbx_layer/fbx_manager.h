// The manager of our FBX layer: owns every object made through it and the Assimp import
// behind them.
#pragma once

#include <memory>
#include <vector>

#include "plugins/fbx/fbx_layer/fbx_object.h"

namespace fbx_layer {

struct FbxAssimpImport;
class FbxIOSettings;

class FbxManager {
public:
    static FbxManager* Create();
    void Destroy();
    void SetIOSettings(FbxIOSettings* settings) { settings_ = settings; }
    FbxIOSettings* GetIOSettings() const { return settings_; }

    template <typename T>
    T* make()
    {
        T* object = new T;
        objects_.emplace_back(object);
        return object;
    }
    // What the last importer initialized read; the scenes built from it copy what they keep.
    std::unique_ptr<FbxAssimpImport> import_;

private:
    FbxManager();
    ~FbxManager();
    std::vector<std::unique_ptr<FbxObject>> objects_;
    FbxIOSettings* settings_ = nullptr;
};

}  // namespace fbx_layer
