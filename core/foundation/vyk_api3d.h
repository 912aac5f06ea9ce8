// The graphics API that a renderer reports.
#pragma once

namespace vyk {

// Objects, programs and textures take other paths for the two explicit APIs; no renderer of
// this system reports them.
enum VYK_API3D : int {
    VYK_API3D_NONE = 0,
    VYK_API3D_OPENGL = 1,
    VYK_API3D_VULKAN = 5,
    VYK_API3D_DIRECT3D12 = 12,
};

}  // namespace vyk
