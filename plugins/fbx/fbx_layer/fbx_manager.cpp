/*
 * Creates and destroys the manager where FbxAssimpImport is a complete type, which deleting
 * import_ requires.
 */
#include "plugins/fbx/fbx_layer/fbx_manager.h"

#include "plugins/fbx/fbx_layer/fbx_assimp_import.h"

namespace fbx_layer {

FbxManager::FbxManager() = default;
FbxManager::~FbxManager() = default;

FbxManager* FbxManager::Create() { return new FbxManager; }

void FbxManager::Destroy() { delete this; }

}  // namespace fbx_layer
