// The axis tripod that shows a camera's orientation in a small viewport.
#pragma once

#include "core/scene/tripod_visualizer.h"

namespace vyk {

class Camera;

namespace aux {

class TripodVisualizerCamera : public TripodVisualizer {
public:
    TripodVisualizerCamera();
    ~TripodVisualizerCamera() override;

    // Nothing is drawn yet: false, so that a caller never takes the tripod for shown.
    virtual bool render(Renderer* renderer, Camera* camera, int x, int y, int width, int height);
};

}  // namespace aux
}  // namespace vyk
