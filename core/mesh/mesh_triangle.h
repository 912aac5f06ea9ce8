// One triangle with red, green and blue corners, facing +z whatever its corners.
#pragma once

#include "core/base/vec4.h"
#include "core/mesh/mesh.h"

namespace vyk {

class MeshTriangle : public Mesh {
public:
    MeshTriangle();
    explicit MeshTriangle(VERTEX_FORMAT format);
    ~MeshTriangle() override;

    // Builds the triangle when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Normal (0, 0, 1) even for corners given clockwise.
    bool _build_triangle(const vec4& a, const vec4& b, const vec4& c);

    // Stored for the next build. Always true.
    bool set_build_params(const vec4& a, const vec4& b, const vec4& c);

private:
    vec4 a_ = vec4(-1.0f, -1.0f, 0.0f, 1.0f);
    vec4 b_ = vec4(1.0f, -1.0f, 0.0f, 1.0f);
    vec4 c_ = vec4(0.0f, 1.0f, 0.0f, 1.0f);
};

}  // namespace vyk
