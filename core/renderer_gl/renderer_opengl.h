// The OpenGL renderer, made in-process by the kernel for each window that asks for one.
#pragma once

#include "core/foundation/renderer.h"

namespace vyk {

class RendererOpenGL : public Renderer {
public:
    RendererOpenGL();
    ~RendererOpenGL() override;
};

}  // namespace vyk
