#include "core/scene/grid.h"

#include <cstdint>

#include "core/scene/line.h"

namespace vyk {

namespace {

// Calls `draw` with the offset of each subdivision line across a size split in `count`: from the
// first edge to the last, or, when the main lines draw the edges and the centre, only between
// them. The offset advances by one spacing per step, skipped lines included. No subdivisions, no
// lines.
template <class Draw>
void for_each_subdivision(int count, float size, bool main_lines, Draw draw)
{
    if (count <= 0)
        return;
    const float step = size / static_cast<float>(count);
    const int first = main_lines ? 1 : 0;
    const int end = main_lines ? count : count + 1;
    float offset = -size / 2.0f + static_cast<float>(first) * step;
    for (int i = first; i < end; ++i, offset += step)
        if (!main_lines || i != count / 2)
            draw(offset);
}

}  // namespace

Grid::Grid() { set_type(NODE_TYPE_GRID); }

// A kill has destroyed the children before the grid and emptied its list; a line still listed
// was never given back.
Grid::~Grid()
{
    if (holds_line_as_child())
        release_line(nullptr);
}

bool Grid::_cleanup(Renderer* renderer)
{
    release_line(renderer);
    return Object::_cleanup(renderer);
}

void Grid::_render(Renderer* renderer)
{
    if (!line_) {
        line_.set(new Line);
        line_->add_ref();
        add_child(line_.get());
    }
    const float hx = size_x_ / 2.0f;
    const float hz = size_z_ / 2.0f;
    if (subdivision_lines_)
        render_subdivisions(renderer, hx, hz);
    if (main_lines_)
        render_main_lines(renderer, hx, hz);
}

// With the main lines shown, the border and the centre line are theirs and skipped here.
void Grid::render_subdivisions(Renderer* renderer, float hx, float hz)
{
    set_line_color(lines_color_);
    for_each_subdivision(num_subdiv_x_, size_x_, main_lines_,
                         [&](float x) { draw_line(renderer, vec3(x, 0.0f, -hz), vec3(x, 0.0f, hz)); });
    for_each_subdivision(num_subdiv_z_, size_z_, main_lines_,
                         [&](float z) { draw_line(renderer, vec3(-hx, 0.0f, z), vec3(hx, 0.0f, z)); });
}

// The border, then the X axis and the Z axis.
void Grid::render_main_lines(Renderer* renderer, float hx, float hz)
{
    set_line_color(main_lines_color_);
    draw_line(renderer, vec3(-hx, 0.0f, -hz), vec3(-hx, 0.0f, hz));
    draw_line(renderer, vec3(hx, 0.0f, -hz), vec3(hx, 0.0f, hz));
    draw_line(renderer, vec3(-hx, 0.0f, -hz), vec3(hx, 0.0f, -hz));
    draw_line(renderer, vec3(-hx, 0.0f, hz), vec3(hx, 0.0f, hz));
    set_line_color(main_x_axis_color_);
    draw_line(renderer, vec3(-hx, 0.0f, 0.0f), vec3(hx, 0.0f, 0.0f));
    set_line_color(main_z_axis_color_);
    draw_line(renderer, vec3(0.0f, 0.0f, -hz), vec3(0.0f, 0.0f, hz));
}

void Grid::draw_line(Renderer* renderer, const vec3& from, const vec3& to)
{
    line_->set_start_position(from);
    line_->set_end_position(to);
    line_->render(renderer, nullptr);
}

void Grid::set_line_color(const vec4& c)
{
    line_->set_start_color(c);
    line_->set_end_color(c);
}

void Grid::set_size(float x, float z)
{
    size_x_ = x;
    size_z_ = z;
}

void Grid::set_num_subdiv(int x, int z)
{
    num_subdiv_x_ = x;
    num_subdiv_z_ = z;
}

void Grid::set_main_lines_color(float r, float g, float b, float a) { main_lines_color_ = vec4(r, g, b, a); }

void Grid::set_main_x_axis_color(float r, float g, float b, float a) { main_x_axis_color_ = vec4(r, g, b, a); }

void Grid::set_main_z_axis_color(float r, float g, float b, float a) { main_z_axis_color_ = vec4(r, g, b, a); }

void Grid::set_lines_color(float r, float g, float b, float a) { lines_color_ = vec4(r, g, b, a); }

void Grid::set_display_lines_options(bool main_lines, bool subdivision_lines)
{
    main_lines_ = main_lines;
    subdivision_lines_ = subdivision_lines;
}

bool Grid::holds_line_as_child() const
{
    for (uint64_t i = 0; i < get_num_children(); ++i)
        if (line_ && get_child(i) == line_.get())
            return true;
    return false;
}

// The grid's own reference goes last, so the line's clean-up runs with the renderer.
void Grid::release_line(Renderer* renderer)
{
    Line* line = line_.take();
    if (!line)
        return;
    remove_child(line);
    line->release(renderer, nullptr);
}

}  // namespace vyk
