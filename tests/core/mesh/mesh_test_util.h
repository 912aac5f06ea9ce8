// What the mesh tests share: meshes that end their life through kill, meshes built from a
// list of positions and faces, and vector comparisons with a float tolerance.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/base/vec4.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "tests/core/gpu/object_test_util.h"

namespace mesh_test {

using object_test::make;
using object_test::Owned;
using object_test::vectors_near;

using Face = std::array<unsigned int, 3>;

// n vertices in the interleaved or the separate layout; false when the allocation fails.
inline bool alloc(vyk::Mesh& mesh, unsigned long n, bool separate = false, bool particles = true)
{
    vyk::MeshDataVertexAttribsAllocParams params;
    params.num_vertices = n;
    params.use_separate_arrays = separate;
    params.use_vertex_particles = particles;
    mesh.set_vertex_alloc_params(params);
    return mesh.alloc_vertex_data();
}

// A mesh with these positions (w 1) and faces; the faces take the width the count allows.
inline Owned<vyk::Mesh> make_mesh(const std::vector<vyk::vec4>& positions,
                                  const std::vector<Face>& faces = {}, bool separate = false)
{
    Owned<vyk::Mesh> mesh = make<vyk::Mesh>();
    EXPECT_TRUE(alloc(*mesh, positions.size(), separate));
    for (unsigned long k = 0; k < positions.size(); ++k)
        mesh->set_vertex_position(k, positions[k]);
    EXPECT_TRUE(mesh->alloc_face_data(faces.size(), false));
    for (unsigned long f = 0; f < faces.size(); ++f)
        EXPECT_TRUE(mesh->set_face_indexes(f, faces[f][0], faces[f][1], faces[f][2]));
    return mesh;
}

inline Face face_of(vyk::Mesh& mesh, unsigned long f)
{
    Face face{};
    EXPECT_TRUE(mesh.get_face_indexes(f, &face[0], &face[1], &face[2]));
    return face;
}

}  // namespace mesh_test
