/*
 * Keeps renderer.h out of callers that only need the id.
 */
#include "core/foundation/renderer_plugin_id.h"

#include "core/foundation/renderer.h"

namespace vyk {

int32_t renderer_plugin_id(const Renderer* renderer) { return renderer ? renderer->getid() : 0; }

}  // namespace vyk
