// Interface of the OpenCL information plug-in, made from its operation table (opencl_ops.def).
// Platforms and devices are addressed by index (the device index within its platform); text
// outputs are caller buffers that receive at most 127 characters. Indexes out of range answer
// false, 0 or null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {

class OpenCLPlugin : public Plugin {
public:
    OpenCLPlugin();
    ~OpenCLPlugin() override;

#define VYK_PLUGIN_OP VYK_PLUGIN_PURE_OP
#include "core/plugin_api/opencl_ops.def"
};

}  // namespace vyk
