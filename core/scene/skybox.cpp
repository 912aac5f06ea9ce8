#include "core/scene/skybox.h"

namespace vyk {

Skybox::Skybox() { set_type(NODE_TYPE_SKYBOX); }

Skybox::~Skybox() = default;

}  // namespace vyk
