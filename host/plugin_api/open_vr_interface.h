// The interface of the OpenVR plug-in ("OpenVR") for virtual-reality headsets. The plug-in is
// not part of this system: these are its operations as the script API and the 3D core's frame
// call them, in slot order after those of vyk::Plugin. Matrices handed out as outputs are set
// to identity by the caller first.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
class GpuRenderTarget;
class Object;
class Renderer;
struct mat4;
}

#define VYK_OPEN_VR_OPS(OP, SLOT)                                                               \
    OP(void, frame_begin, (void* unused), (unused), void())                                     \
    OP(void, frame_end, (void* unused), (unused), void())                                       \
    OP(size_t, get_num_controllers, (), (), 0)                                                  \
    OP(bool, update_controllers_state, (), (), false)                                           \
    OP(bool, get_controller_button_state, (size_t controller, int* first, int* second),         \
       (controller, first, second), false)                                                      \
    OP(bool, draw_controllers, (vyk::Renderer * renderer, vyk::Object * object),                \
       (renderer, object), false)                                                               \
    OP(bool, update_controller_transform,                                                       \
       (size_t controller, vyk::Object * object, const vyk::mat4* origin),                      \
       (controller, object, origin), false)                                                     \
    OP(bool, compose,                                                                           \
       (vyk::Renderer * renderer, vyk::GpuRenderTarget * left, vyk::GpuRenderTarget * right),   \
       (renderer, left, right), false)                                                          \
    OP(bool, get_projection_matrices,                                                           \
       (vyk::mat4 * left, vyk::mat4 * right, float znear, float zfar),                          \
       (left, right, znear, zfar), false)                                                       \
    OP(bool, get_view_matrices,                                                                 \
       (const vyk::mat4* origin, vyk::mat4* left, vyk::mat4* right), (origin, left, right),     \
       false)                                                                                   \
    OP(bool, get_recommended_render_target_size, (unsigned* width, unsigned* height),           \
       (width, height), false)

class OpenVRInterface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_OPEN_VR_OPS)
};
