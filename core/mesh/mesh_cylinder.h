// The open side of a cylinder around the Z axis: a grid of stacks along Z and slices around,
// whose seam column is repeated with its own texture coordinates. No end caps.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshCylinder : public Mesh {
public:
    MeshCylinder();
    explicit MeshCylinder(VERTEX_FORMAT format);
    ~MeshCylinder() override;

    // Builds the cylinder when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Fewer than 3 stacks or slices build 3; a negative radius builds 1 and a negative height 0.
    bool _build_cylinder(float radius, float height, int stacks, int slices);

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float radius, float height, int stacks, int slices);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void place_vertices(float radius, float height, unsigned long stacks, unsigned long slices);
    bool connect_quads(unsigned long stacks, unsigned long slices);

    float radius_ = 5.0f;
    float height_ = 10.0f;
    int stacks_ = 20;
    int slices_ = 20;
};

}  // namespace vyk
