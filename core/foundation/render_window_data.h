// The description of a render window to create: the host fills it and the renderer copies
// it whole into the window when it makes the window's context.
#pragma once

#include <cstdint>

namespace vyk {

// A plain record of fixed layout; the two reserved fields keep that layout and carry nothing.
struct RenderWindowData {
    uint64_t gpu_index = 0;
    void* host_handle = nullptr;
    // The host's view, to which the renderer attaches the window's context.
    void* host_view = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Below 3 the OpenGL renderer asks for a legacy context, from 3 on for a core one.
    int32_t api_version_major = 2;
    int32_t api_version_minor = 1;
    bool core_profile = false;
    bool debug_profile = false;
    bool no_offline_renderers = false;
    bool spare = false;
    bool vsync = false;
    bool software_renderer = false;
    // The stencil buffer gets 32 minus these.
    int32_t depth_bits = 32;
    int32_t reserved_value = 0;
    int32_t color_bits = 32;
    uint8_t reserved_byte = 0;
    // A name of MSAA_MODES (msaa_mode.h).
    char msaa_mode[64] = "Off";
};

}  // namespace vyk
