// The axis tripod drawn at an object's absolute transform.
#pragma once

#include "core/scene/tripod_visualizer.h"

namespace vyk {

class Object;

namespace aux {

class TripodVisualizerObject : public TripodVisualizer {
public:
    TripodVisualizerObject();
    ~TripodVisualizerObject() override;

    // Nothing is drawn yet: false, so that a caller never takes the tripod for shown.
    virtual bool render(Renderer* renderer, Object* object);
};

}  // namespace aux
}  // namespace vyk
