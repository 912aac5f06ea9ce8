// What a model file loads: a group of meshes and plain objects held as the model's children.
// Loaders create the meshes through the model so that all of them get the same vertex
// allocation parameters.
#pragma once

#include "core/gpu/object.h"
#include "core/mesh/mesh_alloc_params.h"

namespace vyk {

class Mesh;
class Renderer;

class Model : public Object {
public:
    Model();
    ~Model() override;

    // Draws the geometry of each direct child that is an object, in child order; the caller
    // binds materials and transforms.
    void render_geometry(Renderer* renderer) override;

    // A new mesh with the model's allocation parameters, or a plain object; neither becomes
    // a child: the caller adds it and owns it until then.
    Mesh* create_mesh();
    Object* create_object();

    // Meshes created before keep their parameters.
    void set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    bool get_separate_vertex_arrays_state() const { return params_.use_separate_arrays; }
    int get_vertex_alignment() const { return params_.vertex_alignment; }

    // Direct mesh children only.
    void init_meshes_subsets();

private:
    MeshDataVertexAttribsAllocParams params_;
};

}  // namespace vyk
