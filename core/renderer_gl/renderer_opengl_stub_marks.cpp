// Holds the marks of renderer_ops.def to the OpenGL renderer's overrides at build time: a new
// row, or an override added or dropped, stops the build here with the operation's name until
// the row's mark says what the OpenGL renderer does with it.
#include "core/renderer_gl/renderer_opengl_stub_marks.h"

#include "core/renderer_gl/renderer_opengl.h"

namespace vyk {

#define VYK_RENDERER_OP(result, name, params, args, answer)                              \
    static_assert(VYK_RENDERER_OP_OVERRIDDEN(RendererOpenGL, result, name, params),      \
                  "RendererOpenGL does not override " #name                               \
                  ": override it, or mark its row VYK_RENDERER_OPENGL_STUB_OP in "        \
                  "renderer_ops.def");
#define VYK_RENDERER_OPENGL_STUB_OP(result, name, params, args, answer)                  \
    static_assert(!VYK_RENDERER_OP_OVERRIDDEN(RendererOpenGL, result, name, params),     \
                  "RendererOpenGL overrides " #name                                       \
                  ": its row in renderer_ops.def must not be marked "                     \
                  "VYK_RENDERER_OPENGL_STUB_OP");
#include "core/foundation/renderer_ops.def"

}  // namespace vyk
