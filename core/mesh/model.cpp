/*
 * Passes drawing and subset set-up on to the model's direct children, testing each child's node
 * type before the cast that depends on it. New meshes receive params_ as it stands at their
 * creation, so the parameters have to be set before a loader creates its meshes.
 */
#include "core/mesh/model.h"

#include "core/mesh/mesh.h"

namespace vyk {

Model::Model() { set_type(NODE_TYPE_MODEL); }

Model::~Model() = default;

void Model::render_geometry(Renderer* renderer)
{
    for (uint64_t i = 0; i < get_num_children(); ++i) {
        Node* child = get_child(i);
        if (child->is_type_of(NODE_TYPE_OBJECT))
            static_cast<Object*>(child)->render_geometry(renderer);
    }
}

Mesh* Model::create_mesh()
{
    Mesh* mesh = new Mesh;
    mesh->set_vertex_alloc_params(params_);
    return mesh;
}

Object* Model::create_object() { return new Object; }

void Model::set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params)
{
    params_ = params;
}

void Model::init_meshes_subsets()
{
    for (uint64_t i = 0; i < get_num_children(); ++i) {
        Node* child = get_child(i);
        if (child->is_type_of(NODE_TYPE_MESH))
            static_cast<Mesh*>(child)->init_subsets();
    }
}

}  // namespace vyk
