// A ground grid in the XZ plane of its object space: a border with the two main axes in their
// own colours, and evenly spaced subdivision lines between. Every line is drawn through one
// line of its own, moved and recoloured for each.
//
// The line is also a child of the grid, so a render pass that visits the grid's children draws
// it once more, as it was left after the last line.
#pragma once

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/held_node.h"
#include "core/gpu/object.h"

namespace vyk {

class Line;
class Renderer;

class Grid : public Object {
public:
    // 10 × 10 in 10 × 10 subdivisions, every line shown.
    Grid();
    // Gives back the line it still lists as its child.
    ~Grid() override;

    // Gives the line back through the renderer; the next render makes a new one.
    bool _cleanup(Renderer* renderer) override;
    // Makes the line on first use, then draws the subdivisions, the border and the axes. A
    // direction of no subdivisions (0 or fewer) draws no subdivision line.
    void _render(Renderer* renderer) override;

    // Each takes effect at the next render.
    void set_size(float x, float z);
    void set_num_subdiv(int x, int z);
    void set_main_lines_color(float r, float g, float b, float a);
    void set_main_x_axis_color(float r, float g, float b, float a);
    void set_main_z_axis_color(float r, float g, float b, float a);
    // The subdivision lines.
    void set_lines_color(float r, float g, float b, float a);
    void set_display_lines_options(bool main_lines, bool subdivision_lines);

private:
    void render_subdivisions(Renderer* renderer, float hx, float hz);
    void render_main_lines(Renderer* renderer, float hx, float hz);
    void draw_line(Renderer* renderer, const vec3& from, const vec3& to);
    void set_line_color(const vec4& c);
    bool holds_line_as_child() const;
    void release_line(Renderer* renderer);

    float size_x_ = 10.0f;
    float size_z_ = 10.0f;
    int num_subdiv_x_ = 10;
    int num_subdiv_z_ = 10;
    bool main_lines_ = true;
    bool subdivision_lines_ = true;
    vec4 main_lines_color_{1.0f, 1.0f, 0.0f, 1.0f};
    vec4 lines_color_{0.7f, 0.7f, 0.7f, 1.0f};
    vec4 main_x_axis_color_{1.0f, 0.0f, 0.0f, 1.0f};
    vec4 main_z_axis_color_{0.0f, 0.0f, 1.0f, 1.0f};
    // A child with the grid's reference besides; a script may kill it (it is made again).
    HeldNode<Line> line_;
};

}  // namespace vyk
