#include "core/scene/sphere.h"

#include "core/scene/circle.h"

namespace vyk {

namespace {

const int SPHERE_RINGS = 3;
// Euler angles (degrees, x y z) of each ring.
const float RING_ORIENTATIONS[SPHERE_RINGS][3] = {
    {0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}};

}  // namespace

Sphere::Sphere() { set_type(NODE_TYPE_SPHERE); }

// A kill has destroyed the children before the sphere and emptied its list; a circle still
// listed was never given back.
Sphere::~Sphere()
{
    if (holds_circle_as_child())
        release_circle(nullptr);
}

bool Sphere::_cleanup(Renderer* renderer)
{
    release_circle(renderer);
    rebuild_ = true;
    return Object::_cleanup(renderer);
}

bool Sphere::build(Node*)
{
    if (!rebuild_)
        return true;
    rebuild_ = false;
    return _build();
}

bool Sphere::_build()
{
    if (!circle_) {
        circle_.set(new Circle);
        circle_->add_ref();
        add_child(circle_.get());
    }
    circle_->set_params(radius_, num_segments_, color_.x, color_.y, color_.z, color_.w);
    return circle_->build(nullptr);
}

void Sphere::_render(Renderer* renderer)
{
    if (!circle_)
        return;
    for (int ring = 0; ring < SPHERE_RINGS; ++ring) {
        const float* angles = RING_ORIENTATIONS[ring];
        circle_->set_orientation_euler_xyz(angles[0], angles[1], angles[2]);
        if (rgb_color_) {
            const vec4& c = axis_colors_[ring];
            circle_->update_color(c.x, c.y, c.z, c.w);
        }
        circle_->render(renderer, nullptr);
    }
}

void Sphere::set_params(float radius, size_t segments, float r, float g, float b, float a)
{
    radius_ = radius;
    num_segments_ = segments;
    color_ = vec4(r, g, b, a);
    rebuild_ = true;
}

void Sphere::enable_rgb_color(bool on) { rgb_color_ = on; }

void Sphere::update_radius(float radius)
{
    radius_ = radius;
    if (circle_)
        circle_->update_radius(radius);
}

void Sphere::update_color(float r, float g, float b, float a)
{
    color_ = vec4(r, g, b, a);
    if (circle_)
        circle_->update_color(r, g, b, a);
}

bool Sphere::holds_circle_as_child() const
{
    for (uint64_t i = 0; i < get_num_children(); ++i)
        if (circle_ && get_child(i) == circle_.get())
            return true;
    return false;
}

// The sphere's own reference goes last, so the circle's clean-up runs with the renderer.
void Sphere::release_circle(Renderer* renderer)
{
    Circle* circle = circle_.take();
    if (!circle)
        return;
    remove_child(circle);
    circle->release(renderer, nullptr);
}

}  // namespace vyk
