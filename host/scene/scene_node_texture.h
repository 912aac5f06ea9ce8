// A scene node bound to an engine texture, with what the scene says about its image: the file,
// or the bytes of an encoded image file held in memory, and the pixel format to load it in.
#pragma once

#include <cstddef>
#include <string>

#include "core/foundation/pixel_format.h"
#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeTexture : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_TEXTURE;

    SceneNodeTexture();
    ~SceneNodeTexture() override;

    // An absolute file name and RGB 8-bit pixels.
    bool init() override;
    // Frees file_data, then the base clean-up.
    bool cleanup() override;

    // Written by the scene readers and the script API.
    std::string filename;
    bool absolute_path = true;
    // Owned: allocated with new[], freed by cleanup.
    unsigned char* file_data = nullptr;
    size_t file_data_size = 0;
    vyk::PIXEL_FORMAT pixel_format = vyk::PIXEL_FORMAT_RGB_U8;
};

}  // namespace qoz
