// A flat grid of wsegs x hsegs cells centred on the mesh's origin, width along X and height
// along Z, facing +Y before it is turned by its three orientation angles.
#pragma once

#include "core/base/vec4.h"
#include "core/mesh/mesh.h"

namespace vyk {

class MeshPlane : public Mesh {
public:
    MeshPlane();
    explicit MeshPlane(VERTEX_FORMAT format);
    ~MeshPlane() override;

    // Builds the plane when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // Segment counts below 1 build one cell on that side. Turned by the stored orientation.
    bool _build_plane(float width, float height, int wsegs, int hsegs);

    // Stored for the next build, unchecked; the orientation stays. Always true.
    bool set_build_params(float width, float height, int wsegs, int hsegs);
    // With the orientation as Euler angles in degrees. Always true.
    bool set_build_params_v2(float width, float height, int wsegs, int hsegs, float x, float y,
                             float z);
    float get_width() const { return width_; }
    float get_height() const { return height_; }
    int get_wsegs() const { return wsegs_; }
    int get_hsegs() const { return hsegs_; }

    // Stores the size and moves the existing vertices to it without a rebuild. Always true.
    bool update_size(float width, float height);
    // Positions and normals from the stored parameters; colours, texture coordinates and faces
    // stay.
    bool _update_vertices_position();

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void place_vertices(float width, float height, unsigned long ws, unsigned long hs);

    float width_ = 10.0f;
    float height_ = 10.0f;
    int wsegs_ = 4;
    int hsegs_ = 4;
    vec4 orientation_ = vec4(0.0f, 0.0f, 0.0f, 1.0f);
};

}  // namespace vyk
