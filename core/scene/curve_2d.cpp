/*
 * Keeps the newest scalars of a stream in a queue bounded by the curve's point count and, at each
 * sync, writes them oldest first into the curve's leading points. The curve must be allocated
 * before scalars are added, or they are counted but not kept. A scalar's own x is ignored, as its
 * place in the queue decides it.
 */
#include "core/scene/curve_2d.h"

#include <algorithm>

#include "core/scene/curve.h"
#include "core/scene/point_array.h"

namespace vyk {

_Curve2D::~_Curve2D() { cleanup(nullptr); }

bool _Curve2D::init(size_t n)
{
    curve = new Curve;
    if (!curve->alloc(n))
        return false;
    values = new_point_array(n);
    if (!values)
        return false;
    draw_count = n;
    return true;
}

bool _Curve2D::cleanup(Renderer* renderer)
{
    if (curve) {
        curve->_cleanup(renderer);
        delete curve;
        curve = nullptr;
    }
    delete[] values;
    values = nullptr;
    return true;
}

void _Curve2D::add_scalar(const vec4& p)
{
    ++scalars_added;
    const size_t capacity = curve ? curve->get_num_points() : 0;
    if (capacity == 0)
        return;
    if (scalars.size() == capacity)
        scalars.pop_front();
    scalars.push_back(p);
}

size_t _sync_curve2d_scalars(_Curve2D* curve2d, float x0, float x1, float y0, bool viewport_mode,
                             float width, float height)
{
    if (!curve2d || curve2d->scalars_added == 0 || !curve2d->curve)
        return 0;
    const size_t n = curve2d->curve->get_num_points();
    const size_t count = std::min<size_t>(curve2d->scalars.size(), n);
    curve2d->diff_points = static_cast<size_t>(curve2d->scalars_added - count);
    float x = x0;
    for (size_t j = 0; j < count; ++j) {
        const vec4& s = curve2d->scalars[curve2d->scalars.size() - count + j];
        vec4 point(x, y0 + s.y, s.z, s.w);
        if (viewport_mode) {
            point.x -= width / 2.0f;
            point.y -= height / 2.0f;
        }
        curve2d->curve->set_value(j, point);
        // The step divides by n, not by count: from 0 to 10 with n 5, points stand at 0, 2, 4, 6
        // and 8.
        x += (x1 - x0) / static_cast<float>(n);
    }
    curve2d->draw_count = count;
    return count;
}

}  // namespace vyk
