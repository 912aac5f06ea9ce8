// Line graphs: an X and a Y axis and any number of curves, fed point by point or as a stream of
// scalars that scrolls once a curve is full. In viewport mode positions are given from the
// viewport's lower-left corner and come out centred on the origin.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/gpu/object.h"

namespace vyk {

class Curve;
class Line;
class _Curve2D;

class Graph2d : public Object {
public:
    Graph2d();
    ~Graph2d() override;
    Graph2d(const Graph2d&) = delete;
    Graph2d& operator=(const Graph2d&) = delete;

    // Curves
    Curve* create_curve(size_t n);
    size_t get_num_curves() const;
    Curve* get_curve(size_t i) const;
    bool kill_curve(Renderer* renderer, Curve* curve);
    bool kill_all_curves(Renderer* renderer);

    // Points and scalars
    bool set_curve_value(size_t i, size_t k, const vec4& p);
    bool set_curve_value(size_t i, size_t k, float x, float y, float z, float w);
    bool add_curve_position(size_t i, const vec4& p);
    bool add_curve_scalar(size_t i, float v);
    size_t sync_curve_scalars(size_t i);
    size_t curve_get_diff_points(size_t i) const;
    bool set_curve_color(size_t i, float r, float g, float b, float a);

    // Axes and viewport
    void set_x_axis_positions(const vec4& start, const vec4& end);
    void set_y_axis_positions(const vec4& start, const vec4& end);
    void set_x_axis_color(const vec4& start_color, const vec4& end_color);
    void set_y_axis_color(const vec4& start_color, const vec4& end_color);
    void enable_viewport(bool on);
    bool is_viewport_enabled() const;
    void set_viewport(int x, int y, int width, int height);

    // Drawing
    bool draw_curve(Renderer* renderer, size_t i);
    void draw_all_curves(Renderer* renderer);
    void draw_axis(Renderer* renderer);
    void _render(Renderer* renderer) override;
    bool _cleanup(Renderer* renderer) override;

private:
    struct Axis {
        vec4 start{0.0f, 0.0f, 0.0f, 1.0f};
        vec4 end{0.0f, 0.0f, 0.0f, 1.0f};
        vec4 start_color{1.0f, 1.0f, 1.0f, 1.0f};
        vec4 end_color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    std::vector<_Curve2D*> curves_;
    Line* axis_line_ = nullptr;
    Viewport viewport_;
    bool viewport_mode_ = true;
    Axis x_axis_drawn_;
    Axis y_axis_drawn_;
    vec4 x_axis_start_set_;
    vec4 x_axis_end_set_;
    vec4 y_axis_start_set_;
    vec4 y_axis_end_set_;

    _Curve2D* curve_at(size_t i) const;
    // Moves a position given from the viewport's corner to the centre, halves in whole pixels.
    vec4 shifted_to_viewport(const vec4& p) const;
    void draw_axis_line(Renderer* renderer, const Axis& axis);
};

}  // namespace vyk
