// The smallest indexed box: eight corners shared by the twelve triangles of its six faces,
// centred on the mesh's origin. Only positions are written, for uses that need the box's
// volume or outline rather than its shading.
//
// Kept on purpose: its triangles wind clockwise seen from outside, the opposite of the
// segmented box, so with back faces culled it shows its inside.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshBox8v : public Mesh {
public:
    MeshBox8v();
    explicit MeshBox8v(VERTEX_FORMAT format);
    ~MeshBox8v() override;

    // Builds the box when the build state asks for it; children are not built.
    bool build(Node* node) override;
    bool _build_box();

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float width, float height, float depth);

    // Stores the size and moves the eight corners to it without a rebuild.
    bool update_params(float width, float height, float depth);
    // The eight corners from the stored size. Always true.
    bool _update_vertices();

private:
    float width_ = 2.0f;
    float height_ = 2.0f;
    float depth_ = 2.0f;
};

}  // namespace vyk
