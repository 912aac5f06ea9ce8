/*
 * Builds a wire pyramid from size, height and colour fields and writes its vertices into the
 * inherited store. Setting parameters only records them and raises a flag; the next build clears
 * the flag and hands the position writer to the shared wire-shape helper. Length and colour
 * updates write to the present vertices at once instead.
 */
#include "core/scene/pyramid.h"

#include "core/scene/wire_shape_build.h"

namespace vyk {

namespace {

// Eight edges of two vertices each: four base sides and four edges to the apex. The writer below
// must fill exactly this many.
const unsigned long PYRAMID_VERTICES = 16;
const int CORNERS = 4;
// The base corners in drawing order, as signs of x and z.
const signed char BASE_CORNER_SIGNS[CORNERS][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};

}  // namespace

Pyramid::Pyramid() { set_type(NODE_TYPE_PYRAMID); }

Pyramid::~Pyramid() = default;

bool Pyramid::build(Node*)
{
    if (!rebuild_)
        return true;
    rebuild_ = false;
    return _build();
}

bool Pyramid::_build()
{
    return rebuild_wire_shape(*this, PYRAMID_VERTICES, LINE_RENDER_MODE_LINE_LOOP, color_,
                              [this] { write_positions(); });
}

void Pyramid::set_params(float base_size, float length, float r, float g, float b, float a)
{
    set_params_v2(base_size, length, 0.0f, r, g, b, a);
}

void Pyramid::set_params_v2(float base_size, float length, float base_height, float r, float g, float b, float a)
{
    base_size_ = base_size;
    length_ = length;
    base_height_ = base_height;
    color_ = vec4(r, g, b, a);
    rebuild_ = true;
}

bool Pyramid::update_length(float length)
{
    // Kept in the field too, so a later build uses it even when there are no vertices to move yet.
    length_ = length;
    write_positions();
    return true;
}

void Pyramid::update_color(float r, float g, float b, float a)
{
    color_ = vec4(r, g, b, a);
    set_vertices_color(r, g, b, a, nullptr);
}

// The base's four sides, then an edge from each corner to the apex.
void Pyramid::write_positions()
{
    // With base 4 and length 10 at height 0, the first corner is (-2, 0, 2) and the apex (0, 10,
    // 0).
    const float half = base_size_ / 2.0f;
    vec3 corners[CORNERS];
    for (int i = 0; i < CORNERS; ++i)
        corners[i] =
            vec3(BASE_CORNER_SIGNS[i][0] * half, base_height_, BASE_CORNER_SIGNS[i][1] * half);
    const vec3 apex(0.0f, base_height_ + length_, 0.0f);
    unsigned long k = 0;
    for (int i = 0; i < CORNERS; ++i) {
        set_vertex_position(k++, corners[i]);
        set_vertex_position(k++, corners[(i + 1) % CORNERS]);
    }
    for (int i = 0; i < CORNERS; ++i) {
        set_vertex_position(k++, corners[i]);
        set_vertex_position(k++, apex);
    }
}

}  // namespace vyk
