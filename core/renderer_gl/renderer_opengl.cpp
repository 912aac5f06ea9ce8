#include "core/renderer_gl/renderer_opengl.h"

#include "core/foundation/vyk_api3d.h"

namespace vyk {

RendererOpenGL::RendererOpenGL()
{
    set_name("OpenGL");
    set_description("OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
    set_api_name("OpenGL");
    set_api_type(VYK_API3D_OPENGL);
}

RendererOpenGL::~RendererOpenGL() = default;

}  // namespace vyk
