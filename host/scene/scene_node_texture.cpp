/*
 * Sets a texture node's load defaults and frees its in-memory image bytes.
 */
#include "host/scene/scene_node_texture.h"

namespace qoz {

SceneNodeTexture::SceneNodeTexture()
{
    set_type(TYPE);
    init();
}

SceneNodeTexture::~SceneNodeTexture() { cleanup(); }

bool SceneNodeTexture::init()
{
    absolute_path = true;
    pixel_format = vyk::PIXEL_FORMAT_RGB_U8;
    return SceneNode::init();
}

bool SceneNodeTexture::cleanup()
{
    delete[] file_data;
    // Nulled because cleanup can run again from the destructor.
    file_data = nullptr;
    file_data_size = 0;
    return SceneNode::cleanup();
}

}  // namespace qoz
