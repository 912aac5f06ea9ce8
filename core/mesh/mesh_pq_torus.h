// A tube swept along a (p, q) torus-knot curve, swelling periodically along its length, built as
// one triangle strip over a flat list of 32-bit indices.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshPQTorus : public Mesh {
public:
    MeshPQTorus();
    explicit MeshPQTorus(VERTEX_FORMAT format);
    ~MeshPQTorus() override;

    // Builds the knot when the build state asks for it, then the children through Node::build.
    bool _build() override;
    // (steps + 1)(facets + 1) + 1 vertices, the last one left as allocated, and
    // 2 · facets · (steps + 1) strip indices. Fails, logged, for steps or facets below 1.
    bool _build_pqtorus();

    // Stored for the next build, unchecked. Angles in radians. Always true.
    bool set_build_params(int steps, int facets, float scale, float thickness, float clumps,
                          float clump_offset, float clump_scale, float u_scale, float v_scale,
                          float p, float q);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void write_indices(unsigned long steps, unsigned long facets);
    void write_rings(unsigned long steps, unsigned long facets);
    void close_seams(unsigned long steps, unsigned long facets);

    int steps_ = 256;
    int facets_ = 16;
    float scale_;
    float thickness_ = 0.2f;
    float clumps_ = 12.0f;
    float clump_offset_ = 6.0f;
    float clump_scale_ = 0.5f;
    float u_scale_ = 4.0f;
    float v_scale_ = 64.0f;
    float p_ = 2.0f;
    float q_ = 5.0f;
};

}  // namespace vyk
