// The generator case table: what one row says a generator builds from its parameters. The
// table test runs every row in both index widths and both vertex layouts; each family of
// generators keeps its rows beside its own tests and hands them over through a *_rows()
// function.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/vec4.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace mesh_generator_table {

using mesh_test::Face;
using mesh_test::make;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::MeshDataVertexAttribsAllocParams;
using vyk::vec4;

using Make = std::function<Owned<Mesh>(const MeshDataVertexAttribsAllocParams&)>;

// A generator made with the given allocation parameters, then driven by `steps`.
template <class G>
Make generator(std::function<void(G&)> steps)
{
    return [steps](const MeshDataVertexAttribsAllocParams& params) {
        Owned<G> mesh = make<G>();
        mesh->set_vertex_alloc_params(params);
        steps(*mesh);
        return Owned<Mesh>(mesh.release());
    };
}

template <class G>
Make built()
{
    return generator<G>([](G& g) { EXPECT_TRUE(g.build(nullptr)); });
}

// Texture coordinate 0 as most generators write it.

inline vec4 uv(float u, float v) { return vec4(u, v, 1, 1); }

struct ChosenVertex {
    unsigned long index;
    vec4 position;
    vec4 uv0;
    // Checked when given.
    std::optional<vec4> normal = std::nullopt;
};

enum class Winding {
    // Counter-clockwise seen from the side the first corner's normal points to.
    CounterClockwise,
    Clockwise,
};

struct Bounds {
    vec4 min;
    vec4 max;
};

// How the renderer reads a mesh's indices.
enum class Drawn {
    // Stored faces, three indices each.
    Faces,
    // The stored faces' indices in order, as one triangle strip.
    FaceStrip,
    // One flat list of 32-bit indices as one triangle strip; the face count counts indices.
    IndexStrip,
};

struct Case {
    const char* name;
    Make make;
    unsigned long vertices;
    unsigned long faces;
    unsigned long quad_edges;
    // When given, every vertex has this normal.
    std::optional<vec4> normal;
    // Zero-area triangles are not checked; `degenerate` says how many there are.
    Winding winding;
    std::vector<ChosenVertex> chosen;
    std::vector<std::pair<unsigned long, Face>> chosen_faces;
    std::vector<uint32_t> first_quad_edges;
    // When given, the smallest box holding every position, which the mesh's bounding volume
    // also reports after the build.
    std::optional<Bounds> bounds = std::nullopt;
    unsigned long degenerate = 0;
    vec4 color = vec4(1, 1, 1, 1);
    Drawn drawn = Drawn::Faces;
    // Windings measured against this direction instead of the first corner's normal (shapes
    // that write no normals).
    std::optional<vec4> facing = std::nullopt;
    // Strip triangles drawn both ways round (a neighbour has the same three corners), which the
    // winding check skips.
    unsigned long folded = 0;
    // Entries of a flat index list.
    std::vector<std::pair<unsigned long, uint32_t>> chosen_indices = {};
    // Windings judged from the side of the origin each triangle's centre lies on instead of the
    // first corner's normal, for closed shapes without stored normals.
    bool seen_from_outside = false;
    // When given, vertex k's colour, in place of `color`.
    std::vector<vec4> colors = {};
};

inline const vec4 UP(0, 1, 0, 0);
inline const vec4 FRONT(0, 0, 1, 0);

using Rows = std::vector<Case> (*)();

inline std::vector<Case> join_rows(std::initializer_list<Rows> families)
{
    std::vector<Case> all;
    for (Rows rows : families) {
        std::vector<Case> more = rows();
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// Segmented and eight-vertex boxes.
std::vector<Case> box_rows();
// Ico-spheres, UV spheres, tori and triangles.
std::vector<Case> sphere_rows();
// Cylinders, discs, ellipses and gears.
std::vector<Case> round_shape_rows();
std::vector<Case> terrain_rows();
// Torus knots and ribbons.
std::vector<Case> knot_and_ribbon_rows();
// Parametric shapes: solids, spheres, the trefoil knot, the Klein bottle, rocks, L-systems.
std::vector<Case> par_shape_rows();

}  // namespace mesh_generator_table
