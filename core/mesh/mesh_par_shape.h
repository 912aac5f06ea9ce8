// A mesh made from one of our shape layers' shapes, chosen by name: the regular solids, a cube,
// spheres, a trefoil knot, a Klein bottle, rocks and L-system trees. The layer generates the
// shape; the build copies its points, normals, texture coordinates and triangles into the
// mesh's data, one vertex per point and one face per triangle, in the layer's order.
//
// Shape names: "dodecahedron", "icosahedron", "octohedron", "tetrahedron" and "cube" (each
// triangle with its own corners and flat normal; the cube spans -0.5 to 0.5),
// "subdivided_sphere" (the same, from the subdivisions), "trefoil_knot", "klein_bottle" and
// "sphere" (grids of slices x stacks), "rock" (seed, subdivisions) and "lsystem" (slices,
// maximum depth, program).
#pragma once

#include <cstddef>
#include <string>

#include "core/mesh/mesh.h"

namespace vyk {

namespace kit {
struct Shape;
}

// The L-system program a tree is grown from when none is given: 25 lines joined by line feeds,
// without a final one.
extern const char* const g_lsystem_program;

class MeshParShape : public Mesh {
public:
    // The stored build parameters; which shape reads which is in the header comment.
    struct Params {
        int slices = 4;
        int stacks = 4;
        int seed = 1;
        int subdivisions = 3;
        int max_depth = 60;
        // Empty stands for the default program.
        std::string lsystem_program;
    };

    // The longest shape name kept: longer names are cut to it.
    static constexpr size_t MAX_SHAPE_NAME = 63;

    MeshParShape();
    explicit MeshParShape(VERTEX_FORMAT format);
    // Gives the mesh data back, without a renderer.
    ~MeshParShape() override;

    // Builds the shape when the build state asks for it; the argument is ignored and children
    // are not built. A failed build leaves the previous geometry in place.
    bool build(Node* node) override;
    // False, logged with the mesh's name and id, for an unknown name, counts past the mesh's
    // limits (planned_geometry), parameters the layer refuses (an L-system's error names the
    // offending token) and a failed allocation; only the last loses the previous geometry.
    bool build_shape();
    // For the shape and parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

    // None of the setters asks for a rebuild: what they store shows at the next build that
    // finds the build state set.
    // A null or empty name is ignored; a longer one is cut to MAX_SHAPE_NAME characters.
    void set_shape_type(const char* name);
    const std::string& get_shape_type() const { return shape_name_; }
    // The three grids share the slices and stacks.
    void set_build_params_trefoil_knot(int slices, int stacks);
    void set_build_params_klein_bottle(int slices, int stacks);
    void set_build_params_parametric_sphere(int slices, int stacks);
    void set_build_params_subdivided_sphere(int subdivisions);
    void set_build_params_rock(int seed, int subdivisions);
    // The program is copied, so the caller's text may go at once; null or empty stands for the
    // default program.
    void set_build_params_lsystem(int slices, int max_depth, const char* program);
    const Params& get_params() const { return params_; }

private:
    // Replaces the mesh's geometry by the shape's: false when allocation fails.
    bool copy_shape(const kit::Shape& shape);

    std::string shape_name_ = "trefoil_knot";
    Params params_;
};

}  // namespace vyk
