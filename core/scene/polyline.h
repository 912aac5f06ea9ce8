// A set of coloured vertices drawn as lines. For now the scene graph knows it by its type; it
// draws nothing yet.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class Polyline : public Object {
public:
    Polyline();
    ~Polyline() override;
};

}  // namespace vyk
