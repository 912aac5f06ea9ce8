/*
 * Keeps each position twice: as the caller gave it, and as it is drawn, shifted when viewport mode
 * is on. Setters write both copies, so set_viewport can lay curves and axes out again from the
 * given ones. Streamed points take another path: they are added to a curve and laid out by a sync,
 * which draw_curve runs just before it renders. Rendering draws the two axes through one shared
 * line, then the curves in index order. The graph owns its curves and that line, and an index past
 * the last curve makes a call fail or do nothing.
 */
#include "core/scene/graph2d.h"

#include <algorithm>
#include <climits>

#include "core/scene/curve.h"
#include "core/scene/curve_2d.h"
#include "core/scene/line.h"
#include "core/scene/polyline_data.h"

namespace vyk {

Graph2d::Graph2d() : axis_line_(new Line)
{
    set_type(NODE_TYPE_GRAPH_2D);
    // Written straight to the drawn copies, so these default axes of 100 units get no viewport
    // shift.
    x_axis_drawn_.end = vec4(100.0f, 0.0f, 0.0f, 1.0f);
    y_axis_drawn_.end = vec4(0.0f, 100.0f, 0.0f, 1.0f);
}

Graph2d::~Graph2d()
{
    // Curves removed earlier by a kill or by _cleanup have left the list, so none is deleted
    // twice.
    for (_Curve2D* curve2d : curves_)
        delete curve2d;
    axis_line_->_cleanup(nullptr);
    delete axis_line_;
}

// ---- Curves ----

Curve* Graph2d::create_curve(size_t n)
{
    auto* curve2d = new _Curve2D;
    if (!curve2d->init(n)) {
        delete curve2d;
        return nullptr;
    }
    // Listed only once init has succeeded, so the other methods can use curve2d->curve without a
    // null check. The new curve's index is the old curve count.
    curves_.push_back(curve2d);
    return curve2d->curve;
}

size_t Graph2d::get_num_curves() const { return curves_.size(); }

Curve* Graph2d::get_curve(size_t i) const
{
    _Curve2D* curve2d = curve_at(i);
    return curve2d ? curve2d->curve : nullptr;
}

bool Graph2d::kill_curve(Renderer* renderer, Curve* curve)
{
    if (!curve)
        return false;
    // Callers hold the inner Curve, while the list holds its wrapper, so the match is made on the
    // wrapper's curve pointer.
    auto found = std::find_if(curves_.begin(), curves_.end(),
                              [curve](const _Curve2D* c) { return c->curve == curve; });
    if (found == curves_.end())
        return false;
    _Curve2D* curve2d = *found;
    // Later curves move down one place: with three curves, killing index 0 turns index 1 into 0
    // and 2 into 1. Indices kept by callers must follow.
    curves_.erase(found);
    curve2d->cleanup(renderer);
    delete curve2d;
    return true;
}

bool Graph2d::kill_all_curves(Renderer* renderer)
{
    for (_Curve2D* curve2d : curves_) {
        curve2d->cleanup(renderer);
        delete curve2d;
    }
    // The entries now point to deleted curves, so the list is emptied before anything can look one
    // up.
    curves_.clear();
    return true;
}

// ---- Points and scalars ----

bool Graph2d::set_curve_value(size_t i, size_t k, const vec4& p)
{
    _Curve2D* curve2d = curve_at(i);
    // A point past the curve's end has nowhere to go: scripts pass k unchecked.
    if (!curve2d || k >= curve2d->curve->get_num_points())
        return false;
    // The unshifted position is kept beside the drawn one. Shifting the drawn copy again at each
    // viewport change would add the shifts up.
    curve2d->values[k] = p;
    curve2d->curve->set_value(k, viewport_mode_ ? shifted_to_viewport(p) : p);
    return true;
}

bool Graph2d::set_curve_value(size_t i, size_t k, float x, float y, float z, float w)
{
    return set_curve_value(i, k, vec4(x, y, z, w));
}

bool Graph2d::add_curve_position(size_t i, const vec4& p)
{
    _Curve2D* curve2d = curve_at(i);
    if (!curve2d)
        return false;
    curve2d->add_scalar(p);
    return true;
}

bool Graph2d::add_curve_scalar(size_t i, float v)
{
    // The scalar travels as y with x at 0.
    return add_curve_position(i, vec4(0.0f, v, 0.0f, 1.0f));
}

size_t Graph2d::sync_curve_scalars(size_t i)
{
    // The x axis is passed as it was set, not as drawn, together with the mode and the viewport
    // size.
    return _sync_curve2d_scalars(curve_at(i), x_axis_start_set_.x, x_axis_end_set_.x,
                                 x_axis_start_set_.y, viewport_mode_,
                                 static_cast<float>(viewport_.width),
                                 static_cast<float>(viewport_.height));
}

size_t Graph2d::curve_get_diff_points(size_t i) const
{
    _Curve2D* curve2d = curve_at(i);
    return curve2d ? curve2d->diff_points : 0;
}

bool Graph2d::set_curve_color(size_t i, float r, float g, float b, float a)
{
    _Curve2D* curve2d = curve_at(i);
    if (!curve2d)
        return false;
    curve2d->curve->set_vertices_color(r, g, b, a, nullptr);
    return true;
}

// ---- Axes and viewport ----

void Graph2d::set_x_axis_positions(const vec4& start, const vec4& end)
{
    x_axis_start_set_ = start;
    x_axis_end_set_ = end;
    // The shift starts from the arguments, so set_viewport can pass the stored positions back in
    // without shifting them twice.
    x_axis_drawn_.start = viewport_mode_ ? shifted_to_viewport(start) : start;
    x_axis_drawn_.end = viewport_mode_ ? shifted_to_viewport(end) : end;
}

void Graph2d::set_y_axis_positions(const vec4& start, const vec4& end)
{
    y_axis_start_set_ = start;
    y_axis_end_set_ = end;
    y_axis_drawn_.start = viewport_mode_ ? shifted_to_viewport(start) : start;
    y_axis_drawn_.end = viewport_mode_ ? shifted_to_viewport(end) : end;
}

void Graph2d::set_x_axis_color(const vec4& start_color, const vec4& end_color)
{
    x_axis_drawn_.start_color = start_color;
    x_axis_drawn_.end_color = end_color;
}

void Graph2d::set_y_axis_color(const vec4& start_color, const vec4& end_color)
{
    y_axis_drawn_.start_color = start_color;
    y_axis_drawn_.end_color = end_color;
}

// Changes the flag alone. Positions already laid out stay as they are until they are set again or
// set_viewport runs with the mode on.
void Graph2d::enable_viewport(bool on) { viewport_mode_ = on; }

bool Graph2d::is_viewport_enabled() const { return viewport_mode_; }

void Graph2d::set_viewport(int x, int y, int width, int height)
{
    // The rectangle is stored even with the mode off, ready for when it is turned on.
    viewport_.set(x, y, width, height);
    if (!viewport_mode_)
        return;
    for (_Curve2D* curve2d : curves_) {
        const size_t n = curve2d->curve->get_num_points();
        for (size_t k = 0; k < n; ++k)
            curve2d->curve->set_value(k, shifted_to_viewport(curve2d->values[k]));
    }
    set_x_axis_positions(x_axis_start_set_, x_axis_end_set_);
    set_y_axis_positions(y_axis_start_set_, y_axis_end_set_);
}

// ---- Drawing ----

bool Graph2d::draw_curve(Renderer* renderer, size_t i)
{
    _Curve2D* curve2d = curve_at(i);
    if (!curve2d)
        return false;
    // The sync goes first because the draw range below is taken from draw_count.
    sync_curve_scalars(i);
    // A stream shorter than the curve draws only the points laid out; the rest keep old places.
    if (PolylineData* store = curve2d->curve->get_polyline_data())
        store->set_vertex_draw_range(0, static_cast<int>(std::min<size_t>(curve2d->draw_count, INT_MAX)));
    curve2d->curve->render(renderer, nullptr);
    return true;
}

void Graph2d::draw_all_curves(Renderer* renderer)
{
    for (size_t i = 0; i < curves_.size(); ++i)
        draw_curve(renderer, i);
}

void Graph2d::draw_axis(Renderer* renderer)
{
    draw_axis_line(renderer, x_axis_drawn_);
    draw_axis_line(renderer, y_axis_drawn_);
}

void Graph2d::draw_axis_line(Renderer* renderer, const Axis& axis)
{
    // Both axes share this line, so its ends and colours must all be set again before each render.
    // The w of the positions is dropped.
    axis_line_->set_start_position(vec3(axis.start.x, axis.start.y, axis.start.z));
    axis_line_->set_end_position(vec3(axis.end.x, axis.end.y, axis.end.z));
    axis_line_->set_start_color(axis.start_color);
    axis_line_->set_end_color(axis.end_color);
    axis_line_->render(renderer, nullptr);
}

void Graph2d::_render(Renderer* renderer)
{
    draw_axis(renderer);
    draw_all_curves(renderer);
}

bool Graph2d::_cleanup(Renderer* renderer)
{
    kill_all_curves(renderer);
    // The line object itself stays until the destructor, so the axes can still be drawn after a
    // clean-up.
    axis_line_->_cleanup(renderer);
    return true;
}

// ---- Helpers ----

_Curve2D* Graph2d::curve_at(size_t i) const { return i < curves_.size() ? curves_[i] : nullptr; }

vec4 Graph2d::shifted_to_viewport(const vec4& p) const
{
    // The division is between ints: a viewport of 801 × 600 shifts by 400 and 300, so (0, 0)
    // becomes (−400, −300) and (400, 300) becomes the origin. z and w pass through.
    return vec4(p.x - static_cast<float>(viewport_.width / 2),
                p.y - static_cast<float>(viewport_.height / 2), p.z, p.w);
}

}  // namespace vyk
