/*
 * Gives each operation in the table a body that returns its answer column.
 */
#include "core/foundation/null_renderer.h"

#include "core/base/mat4.h"

namespace vyk {

namespace {

template <class... T>
void leave_unused(const T&...)
{
}

}  // namespace

NullRenderer::NullRenderer() = default;
NullRenderer::~NullRenderer() = default;

// The args column brings its own parentheses, which turns leave_unused into a call with every
// parameter.
#define VYK_RENDERER_OP(result, name, params, args, answer) \
    result NullRenderer::name params                        \
    {                                                       \
        leave_unused args;                                  \
        return answer;                                      \
    }
#include "core/foundation/renderer_ops.def"

}  // namespace vyk
