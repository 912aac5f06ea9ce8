// Makes the OpenGL renderer the one the kernel creates. Installed while the engine library
// loads, so it is in place before any host asks the kernel for a renderer.
#include "core/foundation/renderer_factory.h"
#include "core/renderer_gl/renderer_opengl.h"

namespace vyk {

namespace {

Renderer* create_renderer_opengl() { return new RendererOpenGL; }

[[maybe_unused]] const bool installed = RendererFactory::install(create_renderer_opengl);

}  // namespace

}  // namespace vyk
