// A spur gear around the Z axis: a flat ring with teeth on its front (z > 0) and back faces,
// the outward surfaces of the teeth and the valleys between them, and the inner bore. Every
// part of a tooth has vertices and normals of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/base/vec3.h"
#include "core/gpu/vertex.h"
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

    // Appends to the work lists; the vertex's index in its list.
    int _new_vertex(float x, float y, float z, const vec3& normal);
    void _new_face(int a, int b, int c);

private:
    struct Radii {
        float bore;
        float root;
        float tip;
        float half_width;
    };

    // False, with the lists emptied and the failure logged, when they cannot be allocated.
    bool fill_work_lists(uint64_t teeth, const Radii& radii);
    void add_tooth(uint64_t tooth, float teeth, const Radii& radii, float pitch_quarter);
    // Corners 0, 1, 2, 3, ... joined as (0, 1, 2), (1, 3, 2), then (2, 3, 4), (3, 5, 4) and on;
    // the last two corners take `closing_normal`.
    void add_strip(std::initializer_list<vec3> corners, const vec3& normal,
                   const vec3& closing_normal);
    void add_strip(std::initializer_list<vec3> corners, const vec3& normal);
    void copy_work_lists(float tip_radius);
    void empty_work_lists();

    float inner_radius_ = 1.0f;
    float outer_radius_ = 4.0f;
    float tooth_depth_ = 0.7f;
    int teeth_ = 20;
    float width_ = 1.0f;

    // Hold data only while a build runs.
    std::vector<Vertex> work_vertices_;
    std::vector<uint32_t> work_indices_;
};

}  // namespace vyk
