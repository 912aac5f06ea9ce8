/*
 * Builds the line vertices of a wire bone, then moves or recolours them in place. set_build_params
 * only stores values and raises rebuild_; the next build clears the flag and calls _build, which
 * sizes the vertex list and has the rings written before the cone. That order fixes the layout
 * that apex_vertex relies on, so update_bone_length can move the apex without a rebuild.
 */
#include "core/scene/bone.h"

#include <cmath>

#include "core/scene/wire_shape_build.h"

namespace vyk {

namespace {

const size_t MIN_BONE_SEGMENTS = 3;
const unsigned long BONE_RINGS = 3;
const unsigned long CONE_VERTICES = 16;
const int CONE_EDGES = 4;
// Half the side of the cone's square, as a share of the radius.
const float SQUARE_HALF_SIDE = 0.75f;

// The ring's point at angle t, in its axis plane.
vec3 ring_point(unsigned long ring, float radius, float t)
{
    const float c = radius * std::cos(t);
    const float s = radius * std::sin(t);
    switch (ring) {
    case 0:
        return vec3(c, 0.0f, s);
    case 1:
        return vec3(0.0f, c, s);
    default:
        return vec3(c, s, 0.0f);
    }
}

}  // namespace

Bone::Bone() { set_type(NODE_TYPE_BONE); }

Bone::~Bone() = default;

bool Bone::build(Node*)
{
    if (!rebuild_)
        return true;
    // Cleared before the work, so a failed build is not tried again until set_build_params raises
    // the flag.
    rebuild_ = false;
    return _build();
}

bool Bone::_build()
{
    if (num_segments_ < MIN_BONE_SEGMENTS)
        num_segments_ = MIN_BONE_SEGMENTS;
    // Two vertices per segment: 10 segments make 3 · 2 · 10 = 60 for the rings, plus 16 for the
    // cone, 76 in all.
    const unsigned long n = BONE_RINGS * 2 * num_segments_ + (length_ != 0.0f ? CONE_VERTICES : 0);
    return rebuild_wire_shape(*this, n, LINE_RENDER_MODE_LINES, color_, [this] {
        write_rings();
        if (length_ > 0.0f)
            write_cone();
    });
}

void Bone::set_build_params(float radius, size_t segments, float length, float r, float g, float b, float a)
{
    radius_ = radius;
    num_segments_ = segments;
    length_ = length;
    color_ = vec4(r, g, b, a);
    rebuild_ = true;
}

bool Bone::update_bone_length(float length)
{
    if (length_ == 0.0f)
        return false;
    length_ = length;
    for (int edge = 0; edge < CONE_EDGES; ++edge)
        set_vertex_position(apex_vertex(edge), 0.0f, radius_ + length_, 0.0f);
    return true;
}

void Bone::update_color(float r, float g, float b, float a)
{
    color_ = vec4(r, g, b, a);
    set_vertices_color(r, g, b, a, nullptr);
}

// Each segment is a pair of vertices: its two ends.
void Bone::write_rings()
{
    const float step = wire_shape_segment_angle(num_segments_);
    unsigned long k = 0;
    for (unsigned long ring = 0; ring < BONE_RINGS; ++ring) {
        for (size_t j = 0; j < num_segments_; ++j) {
            set_vertex_position(k++, ring_point(ring, radius_, static_cast<float>(j) * step));
            // The end uses the same angle formula as the next segment's start, so neighbouring
            // lines meet.
            set_vertex_position(k++, ring_point(ring, radius_, static_cast<float>(j + 1) * step));
        }
    }
}

// The square's four sides, then an edge from each corner to the apex.
void Bone::write_cone()
{
    const float s = SQUARE_HALF_SIDE * radius_;
    const float y = radius_;
    const vec3 corners[CONE_EDGES] = {{-s, y, s}, {-s, y, -s}, {s, y, -s}, {s, y, s}};
    const vec3 apex(0.0f, radius_ + length_, 0.0f);
    unsigned long k = BONE_RINGS * 2 * num_segments_;
    for (int i = 0; i < CONE_EDGES; ++i) {
        set_vertex_position(k++, corners[i]);
        // The modulo closes the square: side 3 runs from corner 3 back to corner 0.
        set_vertex_position(k++, corners[(i + 1) % CONE_EDGES]);
    }
    for (int i = 0; i < CONE_EDGES; ++i) {
        set_vertex_position(k++, corners[i]);
        set_vertex_position(k++, apex);
    }
}

// The second vertex of a corner-to-apex pair: with 10 segments, 60 + 8 + 2 · edge + 1 gives 69,
// 71, 73 and 75. It must follow the order in write_cone.
unsigned long Bone::apex_vertex(int edge) const
{
    return BONE_RINGS * 2 * num_segments_ + 2 * CONE_EDGES + 2 * static_cast<unsigned long>(edge) +
           1;
}

}  // namespace vyk
