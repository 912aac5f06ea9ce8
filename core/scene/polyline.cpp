#include "core/scene/polyline.h"

namespace vyk {

Polyline::Polyline() { set_type(NODE_TYPE_POLYLINE); }

Polyline::~Polyline() = default;

}  // namespace vyk
