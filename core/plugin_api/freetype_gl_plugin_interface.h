// Interface of the text plug-in, made from its operation table (freetype_gl_ops.def): fonts
// baked into texture atlases, text laid out into the vertex buffer of a font node and drawn in
// batches. Fonts are integer ids that font_load hands out.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {

class Font;
class GpuProgram;
class Renderer;

class FreeTypeGLPluginInterface : public Plugin {
public:
    FreeTypeGLPluginInterface();
    ~FreeTypeGLPluginInterface() override;

    // The text plug-in must give its own life cycle.
    bool initialize() override = 0;
    bool terminate() override = 0;
    bool start() override = 0;
    bool stop() override = 0;

#define VYK_PLUGIN_OP VYK_PLUGIN_PURE_OP
#define VYK_PLUGIN_FORMAT_OP(result, name, params, format_index, answer)                        \
    virtual result name params __attribute__((format(printf, format_index, format_index + 1)))  \
        = 0;
#include "core/plugin_api/freetype_gl_ops.def"
};

}  // namespace vyk
