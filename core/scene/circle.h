// A wire circle in the XZ plane around the origin: its segments' end points drawn as a line loop.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Circle : public Polyline {
public:
    // Radius 10, 10 segments, black; built at the first build.
    Circle();
    ~Circle() override;

    // Rebuilds when the parameters changed since the last build; children are not visited.
    bool build(Node* node) override;
    // A circle of fewer than 3 segments is built with 3.
    bool _build() override;

    // Takes effect at the next build.
    void set_params(float radius, size_t segments, float r, float g, float b, float a);
    // Moves the vertices built, keeping their number.
    void update_radius(float radius);
    void update_color(float r, float g, float b, float a);

private:
    void _update_radius();

    float radius_ = 10.0f;
    size_t num_segments_ = 10;
    vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rebuild_ = true;
};

}  // namespace vyk
