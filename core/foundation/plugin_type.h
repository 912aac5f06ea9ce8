// The kinds of plug-in; the host keeps one slot per kind.
#pragma once

#include <cstdint>

namespace vyk {

// Values 6 to 8 are unused; 0 is a plug-in whose constructor has not set its kind yet.
enum PLUGIN_TYPE : int32_t {
    PLUGIN_TYPE_NONE = 0,
    PLUGIN_TYPE_RENDERER = 1,
    PLUGIN_TYPE_AUDIO = 2,
    PLUGIN_TYPE_IMAGE_CODEC = 3,
    PLUGIN_TYPE_VIDEO = 4,
    PLUGIN_TYPE_LOADER_3D = 5,
    PLUGIN_TYPE_SCRIPT_LANGUAGE = 9,
    PLUGIN_TYPE_OPENCL = 10,
    PLUGIN_TYPE_PHYSICS = 11,
    PLUGIN_TYPE_GPU_MONITOR = 12,
    PLUGIN_TYPE_GENERAL = 13,
};

}  // namespace vyk
