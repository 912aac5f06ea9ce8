// A torus about the y axis, swept from one profile circle: the tube's centre runs on a circle
// of radius `radius - tube_radius` in the xz plane, so the torus spans -radius to radius in x
// and z and -tube_radius to tube_radius in y. The last ring and column repeat the first.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshTorus : public Mesh {
public:
    MeshTorus();
    explicit MeshTorus(VERTEX_FORMAT format);
    ~MeshTorus() override;

    // Builds the torus when the build state asks for it, then runs the mesh's own build.
    bool _build() override;
    // `slices` divides both the profile and the sweep; fewer than 1 builds nothing and fails.
    bool _build_torus(float radius, float tube_radius, int slices);

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float radius, float tube_radius, int slices);
    float get_radius() const { return radius_; }
    float get_tube_radius() const { return tube_radius_; }
    int get_slices() const { return slices_; }

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void place_profile(float radius, float tube_radius, unsigned long n);
    void sweep_profile(float radius, float tube_radius, unsigned long n);
    void write_faces_and_quad_edges(unsigned long n);

    float radius_ = 5.0f;
    float tube_radius_ = 2.0f;
    int slices_ = 20;
};

}  // namespace vyk
