// The axis tripod drawn at an object's absolute transform, through whatever camera the caller
// bound.
#pragma once

#include "core/scene/tripod_visualizer.h"

namespace vyk {

class Object;

namespace aux {

class TripodVisualizerObject : public TripodVisualizer {
public:
    TripodVisualizerObject();
    ~TripodVisualizerObject() override;

    // The axes take the object's position, rotation and scale. True when drawn: false before
    // init or without a renderer or object.
    virtual bool render(Renderer* renderer, Object* object);
};

}  // namespace aux
}  // namespace vyk
