// Residency of bindless texture handles. The handle is asked of the GL when a texture becomes
// resident and kept in its texture data, which shaders then receive as a 64-bit uniform.
#include "core/gpu/texture_data.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

bool RendererOpenGL::bindless_texture_make_resident(TextureData* texture)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glMakeTextureHandleResidentARB || !gl.glGetTextureHandleARB || !texture ||
        texture->opengl_texture_id == 0)
        return false;
    // The GL answers 0 for a texture it cannot give a handle (an incomplete one, say): there is
    // then nothing to make resident, and the error stays pending for the error report.
    texture->bindless_handle = gl.glGetTextureHandleARB(texture->opengl_texture_id);
    if (texture->bindless_handle == 0)
        return false;
    gl.glMakeTextureHandleResidentARB(texture->bindless_handle);
    return true;
}

bool RendererOpenGL::bindless_texture_make_non_resident(TextureData* texture)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!gl.glMakeTextureHandleNonResidentARB || !texture)
        return false;
    if (texture->bindless_handle != 0)
        gl.glMakeTextureHandleNonResidentARB(texture->bindless_handle);
    return true;
}

}  // namespace vyk
