/*
 * Makes a named scene owned by its manager; neither the manager nor the name may be null.
 */
#include "plugins/fbx/fbx_layer/fbx_scene.h"

#include "plugins/fbx/fbx_layer/fbx_manager.h"

namespace fbx_layer {

FbxScene* FbxScene::Create(FbxManager* manager, const char* name)
{
    FbxScene* scene = manager->make<FbxScene>();
    scene->set_name(name);
    return scene;
}

}  // namespace fbx_layer
