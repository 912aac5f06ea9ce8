// A keyframed curve through 3D points. For now the scene graph knows it by its type; it holds no
// keys and draws nothing yet.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class MiniSpline : public Object {
public:
    MiniSpline();
    ~MiniSpline() override;
};

}  // namespace vyk
