// A flat ring in the XZ plane facing +Y, one quad of six vertices of its own per slice, with
// the texture running once across every slice.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshDisc : public Mesh {
public:
    MeshDisc();
    explicit MeshDisc(VERTEX_FORMAT format);
    ~MeshDisc() override;

    // Builds the disc when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // The inner edge lies at radius - thickness, on the far side of the centre when the
    // thickness is the larger. Fewer than 4 slices build 4.
    bool _build_disc(float radius, float thickness, int slices);

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float radius, float thickness, int slices);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    float radius_ = 10.0f;
    float thickness_ = 5.0f;
    int slices_ = 20;
};

}  // namespace vyk
