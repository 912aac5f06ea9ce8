// A sphere made by subdividing a regular icosahedron, centred on the mesh's origin. The build
// gives every triangle its own three vertices and wraps an equirectangular texture around it,
// mending the faces that straddle the seam or touch a pole; the first builder, which shares
// the corners and projects the texture along z, stays callable.
#pragma once

#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/face_u32.h"
#include "core/mesh/mesh.h"

namespace vyk {

class GeometryCore;

// Working lists of one build, held by value: the points on the unit sphere (w 1), a quarter of
// a vertex record each, which is all a build takes from them.
using IcoSphereVertices = std::vector<vec4>;
using IcoSphereFaces = std::vector<FaceU32>;

// Appends the point (x, y, z) brought to unit length.
void icosphere_add_vertex(IcoSphereVertices& vertices, float x, float y, float z);
// Appends the projected midpoint of vertices i and j, never looking for one already there, and
// returns its index.
int icosphere_get_middle_point(IcoSphereVertices& vertices, int i, int j);
void icosphere_add_face_v1(IcoSphereFaces& faces, unsigned long a, unsigned long b,
                           unsigned long c);
// Copies source vertices a, b and c to the end of target and appends the face of the copies.
void icosphere_add_face_v2(IcoSphereFaces& faces, const IcoSphereVertices& source,
                           IcoSphereVertices& target, unsigned long a, unsigned long b,
                           unsigned long c);
// Mends texture coordinate 0 of the face (a, b, c): a face mirrored in texture space straddles
// the seam, so its u below 0.25 are raised by 1; a corner whose normal has y exactly 1 or -1
// takes the mean u of the other two. Writes (u, v, 0, 0) to the three corners.
void icosphere_correct_face_uv(GeometryCore& core, unsigned long a, unsigned long b,
                               unsigned long c);

class MeshIcoSphere : public Mesh {
public:
    MeshIcoSphere();
    explicit MeshIcoSphere(VERTEX_FORMAT format);
    ~MeshIcoSphere() override;

    // Builds the sphere when the build state asks for it, then runs the mesh's own build.
    bool _build() override;

    // Stored for the next build, unchecked. Always true.
    bool set_build_params(float radius, int recursion_level);
    float get_radius() const { return radius_; }
    int get_recursion_level() const { return recursion_level_; }

    // Both builders subdivide as often as the stored recursion level says, whatever `level`
    // is; a negative level subdivides nothing. A level whose vertices pass the 67,108,863 a
    // mesh holds (11 and above) is refused before anything is allocated.
    bool _build_icosphere_v2(float radius, int level);
    bool _build_icosphere_v1(float radius, int level);

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    void write_faces(const IcoSphereFaces& faces);
    // Logs and answers false when the working lists run out of memory.
    bool fail_on_working_memory();

    float radius_ = 4.0f;
    int recursion_level_ = 1;
};

}  // namespace vyk
