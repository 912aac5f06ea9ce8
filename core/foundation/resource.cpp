/*
 * Tags the node before derived constructors run, so theirs can retag it.
 */
#include "core/foundation/resource.h"

namespace vyk {

Resource::Resource() { set_type(NODE_TYPE_RESOURCE); }

Resource::~Resource() = default;

}  // namespace vyk
