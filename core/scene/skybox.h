// The sky of a scene, a cube map seen from the camera. For now the scene graph knows it by its
// type; it draws nothing yet.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class Skybox : public Object {
public:
    Skybox();
    ~Skybox() override;
};

}  // namespace vyk
