/*
 * Triangulates in place the meshes that the import listed in the scene; the per-material pass only
 * checks that there is a scene.
 */
#include "plugins/fbx/fbx_layer/fbx_geometry_converter.h"

#include "plugins/fbx/fbx_layer/fbx_mesh.h"
#include "plugins/fbx/fbx_layer/fbx_scene.h"

namespace fbx_layer {

bool FbxGeometryConverter::Triangulate(FbxScene* scene, bool, bool)
{
    if (!scene)
        return false;
    for (FbxMesh* mesh : scene->meshes_)
        mesh->triangulate();
    return true;
}

bool FbxGeometryConverter::SplitMeshesPerMaterial(FbxScene* scene, bool)
{
    return scene != nullptr;
}

}  // namespace fbx_layer
