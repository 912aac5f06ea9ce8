// The base of the axis-tripod drawers that a 3D window keeps: an overlay that shows three axes.
// Not a node. For now the drawers draw nothing: `init` and `cleanup` have nothing to build or
// give back, and the drawn size is not kept.
#pragma once

namespace vyk {

class Renderer;

namespace aux {

class TripodVisualizer {
public:
    TripodVisualizer();
    virtual ~TripodVisualizer();
    TripodVisualizer(const TripodVisualizer&) = delete;
    TripodVisualizer& operator=(const TripodVisualizer&) = delete;

    virtual bool init(Renderer* renderer);
    virtual bool cleanup(Renderer* renderer);
    void set_scale(float scale);
};

}  // namespace aux
}  // namespace vyk
