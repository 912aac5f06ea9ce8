// A wire bone: three joint rings around the origin, one in each axis plane, and, for a bone of
// some length, a cone from a square above the rings to an apex up the y axis; drawn as
// separate lines.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Bone : public Polyline {
public:
    // Radius 2, 10 segments, length 10, black; built at the first build.
    Bone();
    ~Bone() override;

    // Rebuilds when the parameters changed since the last build; children are not visited.
    bool build(Node* node) override;
    // Rings of fewer than 3 segments are built with 3. A bone of length 0 has no cone; one of
    // negative length keeps room for the cone but leaves it unwritten.
    bool _build() override;

    // Takes effect at the next build.
    void set_build_params(float radius, size_t segments, float length, float r, float g, float b, float a);
    // Moves the apex of the cone built; false for a bone of length 0, which has none to move.
    bool update_bone_length(float length);
    void update_color(float r, float g, float b, float a);

private:
    void write_rings();
    void write_cone();
    // Where the cone's edges meet, after the rings and the square.
    unsigned long apex_vertex(int edge) const;

    float radius_ = 2.0f;
    size_t num_segments_ = 10;
    float length_ = 10.0f;
    vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rebuild_ = true;
};

}  // namespace vyk
