// A latitude-longitude sphere centred on the mesh's origin with its poles on the z axis: row 0
// at +z, the last row at -z, and a last column that repeats the first with u = 1.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshSphere : public Mesh {
public:
    MeshSphere();
    explicit MeshSphere(VERTEX_FORMAT format);
    ~MeshSphere() override;

    // Builds the sphere when the build state asks for it, then runs the mesh's own build.
    bool _build() override;
    // Builds at least 3 slices and 2 stacks. One triangle of each quad at a pole has no area.
    bool _build_sphere(float radius, int slices, int stacks);

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float radius, int slices, int stacks);
    float get_radius() const { return radius_; }
    int get_slices() const { return slices_; }
    int get_stacks() const { return stacks_; }

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void write_faces_and_quad_edges(unsigned long rows, unsigned long columns);

    float radius_ = 4.0f;
    int slices_ = 20;
    int stacks_ = 20;
};

}  // namespace vyk
