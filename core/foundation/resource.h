// A node that several objects share and that a resource manager keeps by reference.
#pragma once

#include "core/foundation/node.h"

namespace vyk {

class Resource : public Node {
public:
    Resource();
    ~Resource() override;
};

}  // namespace vyk
