/*
 * Keeps a GPU's identity; a separate flag tells no name from an empty one.
 */
#include "core/renderer_gl/renderer_gpu.h"

#include "core/base/utils.h"

namespace vyk {

RendererGpu::RendererGpu() : id_(utils::gen_id()) {}

RendererGpu::~RendererGpu() = default;

void RendererGpu::set_name(const char* name)
{
    named_ = name != nullptr;
    name_ = name ? name : "";
}

}  // namespace vyk
