// The engine's GPU interface: a renderer is a plug-in of kind 1, found, counted, started and
// unloaded like any other. The drawing operations join it with the OpenGL renderer.
#pragma once

#include "core/foundation/plugin.h"

namespace vyk {

class Renderer : public Plugin {
public:
    Renderer();
    ~Renderer() override;
};

}  // namespace vyk
