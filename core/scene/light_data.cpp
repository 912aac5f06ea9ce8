/*
 * Keeps the light values' constructor and destructor defaulted, out of line.
 */
#include "core/scene/light_data.h"

namespace vyk {

LightData::LightData() = default;

LightData::~LightData() = default;

}  // namespace vyk
