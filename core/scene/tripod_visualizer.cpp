#include "core/scene/tripod_visualizer.h"

namespace vyk {
namespace aux {

TripodVisualizer::TripodVisualizer() = default;

TripodVisualizer::~TripodVisualizer() = default;

bool TripodVisualizer::init(Renderer*) { return true; }

bool TripodVisualizer::cleanup(Renderer*) { return true; }

void TripodVisualizer::set_scale(float) {}

}  // namespace aux
}  // namespace vyk
