// A wire sphere: one circle of its own, drawn three times, flat, turned about X and turned
// about Z, either in the sphere's colour or each ring in the colour of its axis.
//
// The circle is also a child of the sphere, so a render pass that visits the sphere's children
// draws it once more, as it was left after the last ring.
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "core/foundation/held_node.h"
#include "core/gpu/object.h"

namespace vyk {

class Circle;
class Renderer;

class Sphere : public Object {
public:
    // Radius 10, 10 segments, black, one colour for all rings; built at the first build.
    Sphere();
    // Gives back the circle it still lists as its child.
    ~Sphere() override;

    // Gives the circle back through the renderer; the next build makes a new one.
    bool _cleanup(Renderer* renderer) override;
    // Rebuilds when the parameters changed since the last build; children are not visited.
    bool build(Node* node) override;
    // Makes the circle on first use and builds it with the sphere's parameters.
    bool _build() override;
    // Nothing before the first build.
    void _render(Renderer* renderer) override;

    // Takes effect at the next build.
    void set_params(float radius, size_t segments, float r, float g, float b, float a);
    // Each ring then takes its axis's colour as it is drawn: green flat, blue about X, red
    // about Z. Turned off, the rings keep the colour they last had.
    void enable_rgb_color(bool on);
    // Change the circle built in place.
    void update_radius(float radius);
    void update_color(float r, float g, float b, float a);

private:
    bool holds_circle_as_child() const;
    void release_circle(Renderer* renderer);

    // A child with the sphere's reference besides; a script may kill it (a rebuild makes
    // another).
    HeldNode<Circle> circle_;
    float radius_ = 10.0f;
    size_t num_segments_ = 10;
    vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rgb_color_ = false;
    vec4 axis_colors_[3] = {{0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    bool rebuild_ = true;
};

}  // namespace vyk
