#include "core/scene/curve.h"

#include <exception>
#include <new>

#include "core/foundation/log_mgr.h"

namespace vyk {

Curve::Curve() { set_type(NODE_TYPE_CURVE); }

Curve::~Curve() { free(); }

bool Curve::alloc(size_t n)
{
    free();
    num_points_ = n;
    try {
        points_ = new vec4[n];
    } catch (const std::bad_alloc& e) {
        LogMgr::get()->tracef_error("std::bad_alloc exception caught - what: %s", e.what());
        return false;
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("std::exception exception caught - what: %s", e.what());
        return false;
    } catch (...) {
        LogMgr::get()->tracef_error("unknown exception caught");
        return false;
    }
    return true;
}

bool Curve::free()
{
    delete[] points_;
    points_ = nullptr;
    num_points_ = 0;
    return true;
}

size_t Curve::get_num_points() const { return num_points_; }

bool Curve::set_value(size_t i, const vec4& p)
{
    if (!points_ || i >= num_points_)
        return false;
    points_[i] = p;
    return true;
}

vec4 Curve::get_value_vec4(size_t i) const
{
    if (!points_ || i >= num_points_)
        return vec4();
    return points_[i];
}

bool Curve::_cleanup(Renderer* renderer)
{
    free();
    return Polyline::_cleanup(renderer);
}

}  // namespace vyk
