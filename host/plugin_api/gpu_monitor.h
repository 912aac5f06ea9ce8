// The interface of the GPU-monitor plug-in (type 12, name "GpuMonitor"). The host fills its
// GPU-monitor slot with it and reaches the plug-in only through these operations, written once
// in gpu_monitor_ops.def.
//
// Counts and indexes are 64-bit; "bool" answers true for success. Texts answered are the
// plug-in's own and never null unless said so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/viewport.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"
#include "host/plugin_api/gpu.h"

namespace vyk {

class Camera;
class Font;
class FreeTypeGLPluginInterface;
class GpuProgram;
class RenderWindow;
class Renderer;

class GpuMonitor : public Plugin {
public:
#define VYK_PLUGIN_OP VYK_PLUGIN_PURE_OP
#include "host/plugin_api/gpu_monitor_ops.def"
};

}  // namespace vyk
