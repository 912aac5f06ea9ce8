// An axis-aligned box centred on the mesh's origin whose six faces are grids of cells. No
// vertex is shared, so every face keeps its own flat normal and texture coordinates, and a
// face can be retiled or the box resized without a rebuild.
//
// Faces in order: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z; each is a run of six vertices per cell
// (two triangles), and face k of the mesh is the triangle (3k, 3k + 1, 3k + 2).
#pragma once

#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/mesh/mesh.h"

namespace vyk {

class MeshBox : public Mesh {
public:
    MeshBox();
    explicit MeshBox(VERTEX_FORMAT format);
    ~MeshBox() override;

    // Builds the box when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Segment counts below 1 become 1 and stay so in the stored parameters.
    bool _build_box();
    // Positions, normals and texture coordinates of every vertex. Always true.
    bool _build_vertices_list();

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float width, float height, float depth, int x_segments, int y_segments,
                          int z_segments);

    // Stores the size and moves the existing vertices to it without a rebuild. Always true.
    bool update_size(float width, float height, float depth);
    // Positions only, from the stored size and segment counts. Always true.
    bool _update_vertices_position();
    // Six entries each, in face order: the texture coordinates of every face whose flag is not 0
    // are multiplied by its (u, v) factors, on top of any earlier tiling. False for a null array.
    bool update_vertices_uv_tiling(int* face_flags, vec2* face_tiling);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    // Calls visit(n, face, a, b) for each corner of each cell, in vertex order, while n is below
    // `limit`; (a, b) is the corner's place in the face's grid.
    template <class Visit>
    void walk_corners(unsigned long limit, Visit visit) const;
    // The corner (a, b) of the face's grid.
    vec3 corner_position(int face, unsigned long a, unsigned long b) const;
    // The corner's texture coordinate 0.
    vec4 corner_uv(int face, unsigned long a, unsigned long b) const;
    // Cells along the face's inner (a) and outer (b) direction; 0 for a count below 1.
    unsigned long inner_cells(int face) const;
    unsigned long outer_cells(int face) const;
    int segments(int axis) const;
    float size(int axis) const;
    // Size x index x (1 / count) - size / 2 along the axis.
    float grid_coordinate(int axis, unsigned long index) const;

    float width_ = 2.0f;
    float height_ = 2.0f;
    float depth_ = 2.0f;
    int x_segments_ = 2;
    int y_segments_ = 2;
    int z_segments_ = 2;
};

}  // namespace vyk
