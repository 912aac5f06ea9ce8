// A single rectangle centred on the mesh's origin in the XY plane, facing +Z.
#pragma once

#include "core/mesh/mesh.h"

namespace vyk {

class MeshQuad : public Mesh {
public:
    MeshQuad();
    explicit MeshQuad(VERTEX_FORMAT format);
    ~MeshQuad() override;

    // Builds the quad when the build state asks for it; children are not built.
    bool build(Node* node) override;
    bool _build_quad(float width, float height);

    // Stored for the next build. Always true.
    bool set_build_params(float width, float height);
    float get_width() const { return width_; }
    float get_height() const { return height_; }

    // Moves the four corners at once without touching the stored size, so a later rebuild
    // returns to it. Always true.
    bool update_params(float width, float height);

private:
    float width_ = 10.0f;
    float height_ = 10.0f;
};

}  // namespace vyk
