// The fixed-function gate. A core-profile context has no fixed-function pipeline: every call of
// one (a matrix stack, an immediate line, a light, the attribute stack...) leaves an error
// there for whatever checks the GL next, and draws nothing. So each operation that
// renderer_ops.def marks fixed-function is overridden here, once for all of them: on a core
// profile it is refused before any GL call, answering false; on a compatibility context its GL
// body, compatibility_<name>, runs. Operations that are fixed-function only in part (a
// capability by name, a matrix also loaded into the GL's stack) ask fixed_function_offered for
// that part themselves.
#include <cstring>
#include <string>

#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

bool RendererOpenGL::fixed_function_offered(const char* call)
{
    if (!gl_->core_profile)
        return true;
    const char* name = call ? call : "(unnamed call)";
    std::vector<std::string>& refused = gl_->refused_fixed_function_calls;
    for (const std::string& earlier : refused)
        if (strcmp(earlier.c_str(), name) == 0)
            return false;
    refused.emplace_back(name);
    k_log_warning("%s: a core-profile context has no fixed-function pipeline - refused in this "
                  "window",
                  name);
    return false;
}

#define VYK_RENDERER_OP(result, name, params, args, answer)
#define VYK_RENDERER_FIXED_FUNCTION_OP(result, name, params, args, answer) \
    result RendererOpenGL::name params                                    \
    {                                                                     \
        if (!fixed_function_offered(#name))                               \
            return false;                                                 \
        return compatibility_##name args;                                 \
    }
#include "core/foundation/renderer_ops.def"

}  // namespace vyk
