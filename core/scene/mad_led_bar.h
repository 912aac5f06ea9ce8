// A row of LEDs between two points, each with its own colour. For now the scene graph knows it by
// its type; it draws nothing yet.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class MadLedBar : public Object {
public:
    MadLedBar();
    ~MadLedBar() override;
};

}  // namespace vyk
