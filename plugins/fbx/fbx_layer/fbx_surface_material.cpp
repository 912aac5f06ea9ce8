/*
 * Finds a material's textures by property name, then by index.
 */
#include "plugins/fbx/fbx_layer/fbx_surface_material.h"

#include <cstring>

namespace fbx_layer {

const char* FbxSurfaceMaterial::sDiffuse = "DiffuseColor";

FbxFileTexture* FbxProperty::GetSrcObject(int index) const
{
    return index >= 0 && index < GetSrcObjectCount() ? textures_[index] : nullptr;
}

FbxProperty FbxSurfaceMaterial::FindProperty(const char* name) const
{
    // Compares the text, not the pointer; any other name yields a property without textures.
    return std::strcmp(name, sDiffuse) == 0 ? diffuse_ : FbxProperty();
}

}  // namespace fbx_layer
