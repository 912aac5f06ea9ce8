/*
 * Sets the primitive type at construction, before a polyline can hold the store.
 */
#include "core/scene/polyline_data.h"

namespace vyk {

PolylineData::PolylineData() { set_primitive_type(PRIMITIVE_TYPE_LINE_STRIP); }

PolylineData::~PolylineData() = default;

}  // namespace vyk
