// The OpenGL renderer, made in-process by the kernel for each window that asks for one. Until
// its operations reach the GL it answers every one as a renderer that does nothing.
#pragma once

#include "core/foundation/null_renderer.h"

namespace vyk {

class RendererOpenGL : public NullRenderer {
public:
    RendererOpenGL();
    ~RendererOpenGL() override;
};

}  // namespace vyk
