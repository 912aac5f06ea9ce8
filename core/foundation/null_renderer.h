// A renderer that does nothing: every operation answers the default of the operation table.
// It stands in where an engine class needs a renderer but no graphics API is wanted, and is a
// base for renderers that implement only part of the interface.
#pragma once

#include "core/foundation/renderer.h"

namespace vyk {

class NullRenderer : public Renderer {
public:
    NullRenderer();
    ~NullRenderer() override;

#define VYK_RENDERER_OP(result, name, params, args, answer) result name params override;
#include "core/foundation/renderer_ops.def"
};

}  // namespace vyk
