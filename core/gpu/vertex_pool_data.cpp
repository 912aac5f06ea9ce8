/*
 * Replaces the base core's starting primitive with a line strip.
 */
#include "core/gpu/vertex_pool_data.h"

namespace vyk {

VertexPoolData::VertexPoolData() { set_primitive_type(PRIMITIVE_TYPE_LINE_STRIP); }

VertexPoolData::~VertexPoolData() = default;

}  // namespace vyk
