// A wire pyramid: a square base in a plane of constant y around the y axis and an apex above
// it. Its vertices are laid out in pairs, edge by edge, and drawn as one line loop, which
// passes along every edge (the edges to the apex twice).
#pragma once

#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Pyramid : public Polyline {
public:
    // Base 4 wide at height 0, apex 10 above it, black; built at the first build.
    Pyramid();
    ~Pyramid() override;

    // Rebuilds when the parameters changed since the last build; children are not visited.
    bool build(Node* node) override;
    bool _build() override;

    // Take effect at the next build; the first puts the base at height 0.
    void set_params(float base_size, float length, float r, float g, float b, float a);
    void set_params_v2(float base_size, float length, float base_height, float r, float g, float b, float a);
    // Moves the 16 vertices built, keeping their number.
    bool update_length(float length);
    void update_color(float r, float g, float b, float a);

private:
    void write_positions();

    float base_size_ = 4.0f;
    float length_ = 10.0f;
    float base_height_ = 0.0f;
    vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rebuild_ = true;
};

}  // namespace vyk
