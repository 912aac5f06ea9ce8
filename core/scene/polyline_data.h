// The vertex store of polylines: a geometry core that several polylines may hold at once (by its
// reference count), drawn as a line strip unless its holder says otherwise.
#pragma once

#include "core/gpu/geometry_core.h"

namespace vyk {

class PolylineData : public GeometryCore {
public:
    PolylineData();
    ~PolylineData() override;
};

}  // namespace vyk
