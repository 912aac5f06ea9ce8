/*
 * Hands an object's absolute transform to the axis polyline at each render, so the axes follow a
 * moving object, then draws them with the base's program.
 */
#include "core/scene/tripod_visualizer_object.h"

#include "core/base/tripod.h"
#include "core/gpu/object.h"
#include "core/scene/polyline.h"

namespace vyk {
namespace aux {

TripodVisualizerObject::TripodVisualizerObject() = default;

TripodVisualizerObject::~TripodVisualizerObject() = default;

bool TripodVisualizerObject::render(Renderer* renderer, Object* object)
{
    if (!renderer || !polyline_ || !program_ || !object)
        return false;
    polyline_->get_tripod()->set_transform(object->get_absolute_transform());
    draw_axes(renderer);
    return true;
}

}  // namespace aux
}  // namespace vyk
