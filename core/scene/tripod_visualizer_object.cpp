#include "core/scene/tripod_visualizer_object.h"

namespace vyk {
namespace aux {

TripodVisualizerObject::TripodVisualizerObject() = default;

TripodVisualizerObject::~TripodVisualizerObject() = default;

bool TripodVisualizerObject::render(Renderer*, Object*) { return false; }

}  // namespace aux
}  // namespace vyk
