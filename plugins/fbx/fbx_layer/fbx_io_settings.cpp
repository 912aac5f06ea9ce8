/*
 * Makes the settings object through the manager, as the layer's other objects are, and names it.
 */
#include "plugins/fbx/fbx_layer/fbx_io_settings.h"

#include "plugins/fbx/fbx_layer/fbx_manager.h"

namespace fbx_layer {

FbxIOSettings* FbxIOSettings::Create(FbxManager* manager, const char* name)
{
    FbxIOSettings* settings = manager->make<FbxIOSettings>();
    settings->set_name(name);
    return settings;
}

}  // namespace fbx_layer
