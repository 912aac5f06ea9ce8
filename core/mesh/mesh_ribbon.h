// A flat band of constant width along a polyline of control points, with miter joints: two
// vertices per point, one on each side of the path, drawn as a triangle strip. The band spans
// the path direction and the side normal (path direction × cross vector).
#pragma once

#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/mesh/mesh.h"

namespace vyk {

class MeshRibbon : public Mesh {
public:
    MeshRibbon();
    explicit MeshRibbon(VERTEX_FORMAT format);
    // Clears the points and gives the mesh data back, without a renderer.
    ~MeshRibbon() override;

    // Appends a copy of p and asks for a rebuild. The new number of points.
    unsigned long add_point(const vec4& p);
    // Kept: neither setter asks for a rebuild, so the new value shows only at the next build
    // that finds the build state set (after the next appended point, for instance).
    void set_thickness(float thickness);
    float get_thickness() const { return thickness_; }
    void set_cross_vector(const vec4& v);
    const vec4& get_cross_vector() const { return cross_vector_; }
    // Always true.
    bool clear_points_list();
    // The points and the built geometry. Always true.
    bool clear_all();

    bool _cleanup(Renderer* renderer) override;
    // Rebuilds when the build state asks for it; the argument is ignored and children are not
    // built.
    bool build(Node* node) override;
    // Fewer than two points fail and leave the previous geometry in place.
    bool build_ribbon();
    // Each point's vertices offset along the side normal of the segment that ends there.
    bool build_ribbon_v1();
    // Interior points get miter joints.
    bool build_ribbon_v2();

private:
    bool alloc_ribbon();
    // The two vertices of point i, offset by half the thickness along ±side.
    void write_point(unsigned long i, const vec3& side, float half);
    void set_side_vertex(unsigned long k, const vec3& position, bool positive_side);
    // The unit side normal of the segment from a to b; zero when a = b or the segment runs
    // along the cross vector.
    vec3 side_normal(const vec4& a, const vec4& b) const;
    void write_joint(unsigned long i, float half);
    void write_faces();

    std::vector<vec4> points_;
    float thickness_ = 2.0f;
    vec4 cross_vector_ = vec4(0.0f, 1.0f, 0.0f, 0.0f);
};

}  // namespace vyk
