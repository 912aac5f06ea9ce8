// The axis tripod that shows a camera's orientation in a small viewport, seen through a camera
// of its own that looks at the origin from 3 units along +z.
#pragma once

#include "core/scene/tripod_visualizer.h"

namespace vyk {

class Camera;

namespace aux {

class TripodVisualizerCamera : public TripodVisualizer {
public:
    TripodVisualizerCamera();
    ~TripodVisualizerCamera() override;

    // The base init, then the own camera when the base succeeded; the base's answer.
    bool init(Renderer* renderer) override;
    // The own camera, then the base's program and axes.
    bool cleanup(Renderer* renderer) override;

    // Draws the axes turned by the camera's view rotation (its position plays no part) into the
    // rectangle, and gives the renderer's viewport back. True when drawn: false before init or
    // without a renderer or camera.
    virtual bool render(Renderer* renderer, Camera* camera, int x, int y, int width, int height);

    Camera* get_camera() const { return camera_; }

private:
    Camera* camera_ = nullptr;
};

}  // namespace aux
}  // namespace vyk
