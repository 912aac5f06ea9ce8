#include "core/scene/tripod_visualizer_camera.h"

namespace vyk {
namespace aux {

TripodVisualizerCamera::TripodVisualizerCamera() = default;

TripodVisualizerCamera::~TripodVisualizerCamera() = default;

bool TripodVisualizerCamera::render(Renderer*, Camera*, int, int, int, int) { return false; }

}  // namespace aux
}  // namespace vyk
