// A spur gear around the Z axis: a flat ring with teeth on its front (z > 0) and back faces,
// the outward surfaces of the teeth and the valleys between them, and the inner bore. Every
// part of a tooth has vertices and normals of its own.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/base/vec3.h"
#include "core/mesh/mesh.h"

namespace vyk {

class MeshGear : public Mesh {
public:
    MeshGear();
    explicit MeshGear(VERTEX_FORMAT format);
    ~MeshGear() override;

    // Builds the gear when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Fewer than 1 tooth builds nothing and fails. Radii, depth and width are taken as given.
    bool _generate();

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float inner_radius, float outer_radius, float tooth_depth, int teeth,
                          float width);

    // Write the next vertex and face of the build into the mesh's arrays; the vertex's index.
    int _new_vertex(float x, float y, float z, const vec3& normal);
    void _new_face(int a, int b, int c);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    struct Radii {
        float bore;
        float root;
        float tip;
        float half_width;
    };

    void add_tooth(uint64_t tooth, float teeth, const Radii& radii, float pitch_quarter);
    // Corners 0, 1, 2, 3, ... joined as (0, 1, 2), (1, 3, 2), then (2, 3, 4), (3, 5, 4) and on;
    // the last two corners take `closing_normal`.
    void add_strip(std::initializer_list<vec3> corners, const vec3& normal,
                   const vec3& closing_normal);
    void add_strip(std::initializer_list<vec3> corners, const vec3& normal);

    float inner_radius_ = 1.0f;
    float outer_radius_ = 4.0f;
    float tooth_depth_ = 0.7f;
    int teeth_ = 20;
    float width_ = 1.0f;

    // Where the build running writes next, and the tip radius its texture coordinates use.
    struct Written {
        unsigned long vertices;
        unsigned long faces;
        float tip_radius;
    };
    Written written_ = {0, 0, 1.0f};
};

}  // namespace vyk
