// A wire box around the origin: its twelve edges drawn as separate lines.
#pragma once

#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class BoundingVolume;

class Box : public Polyline {
public:
    // 10 × 10 × 10, black; built at the first build.
    Box();
    ~Box() override;

    // Always hands over to _build, which decides; children are not visited.
    bool build(Node* node) override;
    // Rebuilds when the parameters changed since the last build.
    bool _build() override;

    // Takes effect at the next build.
    void set_build_params(float width, float height, float depth, float r, float g, float b, float a);
    // Move the 24 vertices built, keeping their number: around the origin, or around the
    // volume's absolute centre at its absolute size.
    void update_size(float width, float height, float depth);
    void update_size_from_bv(const BoundingVolume& bv);
    void update_color(float r, float g, float b, float a);

private:
    void write_positions(const vec4& centre);

    float width_ = 10.0f;
    float height_ = 10.0f;
    float depth_ = 10.0f;
    vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rebuild_ = true;
};

}  // namespace vyk
