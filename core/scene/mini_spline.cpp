#include "core/scene/mini_spline.h"

namespace vyk {

MiniSpline::MiniSpline() { set_type(NODE_TYPE_MINI_SPLINE); }

MiniSpline::~MiniSpline() = default;

}  // namespace vyk
