// The geometry core of a vertex pool. It is a plain geometry core whose only difference is its
// starting primitive: a pool is a line strip until its pool is allocated, then points.
#pragma once

#include "core/gpu/geometry_core.h"

namespace vyk {

class VertexPoolData : public GeometryCore {
public:
    VertexPoolData();
    ~VertexPoolData() override;
};

}  // namespace vyk
