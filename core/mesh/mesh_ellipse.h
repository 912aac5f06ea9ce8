// A filled elliptic sector in the XZ plane facing +Y: a fan of spokes from a centre vertex
// with rings along each spoke, over an opening angle of up to a full turn.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshEllipse : public Mesh {
public:
    MeshEllipse();
    explicit MeshEllipse(VERTEX_FORMAT format);
    ~MeshEllipse() override;

    // Builds the ellipse when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Major radius along X, minor along Z, opening angle in degrees from +X towards +Z. Fewer
    // than 3 slices build 3, fewer than 1 radius segment builds 1; radii are taken as given.
    bool _build_ellipse(float major_radius, float minor_radius, int slices, int radius_segments,
                        float opening_angle);

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float major_radius, float minor_radius, int slices,
                          int radius_segments, float opening_angle);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void place_vertices(float major_radius, float minor_radius, unsigned long slices,
                        unsigned long rings, float opening_angle);
    void connect_slices(unsigned long slices, unsigned long rings);

    float major_radius_ = 4.0f;
    float minor_radius_ = 4.0f;
    int slices_ = 10;
    int radius_segments_ = 2;
    float opening_angle_ = 360.0f;
};

}  // namespace vyk
