// The interface of the artifact-scanner plug-in ("ArtifactScanner"), which checks rendered
// images for rendering artifacts. The plug-in is not part of this system: these are its
// operations as the script API calls them, in slot order after those of vyk::Plugin.
#pragma once

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
class GpuRenderTarget;
class Renderer;
}

#define VYK_ARTIFACT_SCANNER_OPS(OP, SLOT)                                                      \
    OP(void, cleanup, (vyk::Renderer * renderer), (renderer), void())                           \
    OP(void, scan, (vyk::Renderer * renderer, bool flag), (renderer, flag), void())             \
    OP(void, scan_threaded, (vyk::Renderer * renderer, bool flag), (renderer, flag), void())    \
    OP(int, get_scan_result, (), (), 0)                                                         \
    OP(void, reset, (), (), void())                                                             \
    OP(void, set_render_target, (vyk::GpuRenderTarget * target), (target), void())

class ArtifactScannerInterface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_ARTIFACT_SCANNER_OPS)
};
