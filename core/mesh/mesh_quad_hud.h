// The unit square from (0, 0) to (1, 1) in the XY plane, facing +Z, for screen-space drawing.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshQuadHud : public Mesh {
public:
    MeshQuadHud();
    explicit MeshQuadHud(VERTEX_FORMAT format);
    ~MeshQuadHud() override;

    // Builds the square when the build state asks for it; children are not built.
    bool build(Node* node) override;
    bool _build_quad_hud();
};

}  // namespace vyk
