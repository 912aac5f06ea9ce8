#include "core/renderer_gl/renderer_opengl.h"

namespace vyk {

RendererOpenGL::RendererOpenGL()
{
    set_name("OpenGL");
    set_description("OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
}

RendererOpenGL::~RendererOpenGL() = default;

}  // namespace vyk
