// The interface of the height-map generator plug-in (type 13, name "heman"). No such plug-in is
// built, so the host's slot for it stays empty and the height-map script functions answer 0;
// a plug-in that implements this interface fills the slot. The host passes the scripts'
// numbers and arrays through unchanged: what they mean, and the size and pixel format of the
// pictures, are the plug-in's.
#pragma once

#include "core/foundation/plugin.h"

namespace vyk {
class Texture;
}

class HemanPluginInterface : public vyk::Plugin {
public:
    // Each answers true once every texture it was given holds CPU pixels the host can upload,
    // false otherwise.
    virtual bool generate_color_gradient(vyk::Texture* texture, int width, int num_colors,
                                         int* positions, unsigned char* colors) = 0;
    virtual bool generate_island_map(vyk::Texture* first, vyk::Texture* second,
                                     vyk::Texture* third, int width, int height, int seed,
                                     int detail, int* values, unsigned char* bytes) = 0;
    virtual bool generate_planet_map(vyk::Texture* first, vyk::Texture* second,
                                     vyk::Texture* third, int width, int height, int seed,
                                     int detail, int* values, unsigned char* bytes) = 0;
};
