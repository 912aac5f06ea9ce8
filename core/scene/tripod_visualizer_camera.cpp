/*
 * Shows which way a given camera is turned by drawing the base's axes in a small rectangle. The
 * given camera's view rotation becomes the transform of the axes, while a fixed private camera
 * supplies the view, so moving the given camera changes nothing. Rendering leaves the private
 * camera as the last one bound.
 */
#include "core/scene/tripod_visualizer_camera.h"

#include "core/base/mat4.h"
#include "core/base/tripod.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/scene/camera.h"
#include "core/scene/polyline.h"

namespace vyk {
namespace aux {

TripodVisualizerCamera::TripodVisualizerCamera() = default;

TripodVisualizerCamera::~TripodVisualizerCamera() = default;

bool TripodVisualizerCamera::init(Renderer* renderer)
{
    const bool ready = TripodVisualizer::init(renderer);
    if (ready && !camera_) {
        camera_ = new Camera;
        camera_->add_ref();
        camera_->set_viewport(0, 0, 100, 100);
        camera_->build_projection_persp(45, 1, 1, 100, true);
        camera_->set_position(vec4(0, 0, 3, 1));
        camera_->set_lookat(vec4(0, 0, 0, 1));
        camera_->set_up(vec4(0, 1, 0, 0));
    }
    return ready;
}

bool TripodVisualizerCamera::cleanup(Renderer* renderer)
{
    if (camera_)
        camera_->release(renderer, nullptr);
    camera_ = nullptr;
    return TripodVisualizer::cleanup(renderer);
}

bool TripodVisualizerCamera::render(Renderer* renderer, Camera* camera, int x, int y, int width,
                                    int height)
{
    if (!renderer || !polyline_ || !program_ || !camera || !camera_)
        return false;
    // Works on a copy, so clearing the translation leaves the caller's camera untouched. Kept, the
    // offset of a distant camera would carry the axes away from the origin the private camera
    // looks at.
    mat4 rotation = *camera->get_view_matrix();
    rotation.set_translate(0, 0, 0);
    polyline_->get_tripod()->set_transform(rotation);

    // Read before the private camera is given its rectangle and bound, so the values put back are
    // the caller's.
    int saved[4] = {};
    renderer->get_viewport(nullptr, &saved[0], &saved[1], &saved[2], &saved[3]);
    camera_->set_viewport(x, y, width, height);
    camera_->bind(renderer, true, false, true, true, !modern_gl_);
    draw_axes(renderer);
    renderer->set_viewport(nullptr, saved[0], saved[1], saved[2], saved[3]);
    return true;
}

}  // namespace aux
}  // namespace vyk
