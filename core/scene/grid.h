// A ground grid in the XZ plane of its object space. For now the scene graph knows it by its type;
// it draws nothing yet.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class Grid : public Object {
public:
    Grid();
    ~Grid() override;
};

}  // namespace vyk
