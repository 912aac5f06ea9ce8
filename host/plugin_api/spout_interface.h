// The interface of the Spout frame-sharing plug-in ("Spout"). The plug-in is not part of this
// system: these are its operations as the script API calls them, in slot order after those of
// vyk::Plugin. A sender is an id of 1 or more that the plug-in hands out.
#pragma once

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
class Texture;
}

#define VYK_SPOUT_OPS(OP, SLOT)                                                                 \
    OP(int, create_sender, (const char* name, int width, int height), (name, width, height), 0) \
    OP(bool, kill_sender, (int sender), (sender), false)                                        \
    OP(bool, send_texture, (int sender, vyk::Texture* texture), (sender, texture), false)       \
    OP(bool, send_texture_rt, (int sender, unsigned gl_texture, int a, int b),                  \
       (sender, gl_texture, a, b), false)                                                       \
    OP(bool, register_directshow_filter, (bool on), (on), false)

class SpoutInterface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_SPOUT_OPS)
};
