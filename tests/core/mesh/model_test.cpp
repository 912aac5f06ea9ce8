// Models: which children draw their geometry and get subsets, and the allocation parameters
// of the meshes a model creates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/model.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using mesh_test::alloc;
using mesh_test::make;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::Model;
using vyk::Object;
using vyk::RecordingRenderer;

// Records, in order, the ids of the objects whose geometry is drawn.
template <class Base>
class Probe : public Base {
public:
    // The vector is borrowed, so it must outlive any drawing done through the probe. Probes given
    // the same vector write their ids into one common order.
    explicit Probe(std::vector<int>* drawn) : drawn_(drawn) {}
    void render_geometry(vyk::Renderer* renderer) override
    {
        // The id goes in before the base class draws, so the list follows the order in which
        // objects are entered, not the order in which their draws finish.
        drawn_->push_back(this->getid());
        Base::render_geometry(renderer);
    }

private:
    std::vector<int>* drawn_;
};

TEST(ModelTest, RenderGeometryDrawsEachDirectObjectChildInOrder)
{
    std::vector<int> drawn;
    Owned<Model> model = make<Model>();
    auto* first = new Probe<Mesh>(&drawn);
    auto* object = new Probe<Object>(&drawn);
    auto* second = new Probe<Mesh>(&drawn);
    auto* grandchild = new Probe<Mesh>(&drawn);
    ASSERT_TRUE(alloc(*first, 3));
    ASSERT_TRUE(alloc(*second, 3));
    ASSERT_TRUE(alloc(*grandchild, 3));
    model->add_child(first);
    model->add_child(object);
    // This node is not a probe and cannot appear in the list; it is here so that the model has to
    // pass over it and still reach the second mesh.
    model->add_child(new vyk::Node);
    model->add_child(second);
    // Hung under the object and not under the model, this probe would add a fourth id and a third
    // draw call if the model descended into its children's children.
    object->add_child(grandchild);
    RecordingRenderer renderer;

    model->render_geometry(&renderer);
    model->init_meshes_subsets();

    EXPECT_EQ(drawn, (std::vector<int>{first->getid(), object->getid(), second->getid()}));
    const auto draws = renderer.calls_of("vertex_buffer_gcore_draw");
    // Three objects are visited but two draws are expected, because the plain object sends no
    // vertex buffer. The assertion stops the test before the indexing below could run past a
    // shorter list.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], RecordingRenderer::arg_text(first->get_mesh_data()));
    EXPECT_EQ(draws[1].args[0], RecordingRenderer::arg_text(second->get_mesh_data()));
}

TEST(ModelTest, CreatedMeshesTakeTheParametersInForceWhenTheyAreCreated)
{
    Owned<Model> model = make<Model>();
    EXPECT_EQ(model->get_type(), vyk::NODE_TYPE_MODEL);
    EXPECT_TRUE(model->is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_FALSE(model->get_separate_vertex_arrays_state());

    // Creating a mesh does not attach it to the model, as the child count below confirms, so the
    // test has to own the result.
    Owned<Mesh> before(model->create_mesh());
    vyk::MeshDataVertexAttribsAllocParams params;
    params.use_separate_arrays = true;
    params.vertex_alignment = 16;
    // Set between the two create_mesh calls, so the first mesh must keep the interleaved default
    // and the second must take separate arrays and 16-byte alignment.
    model->set_mesh_vertex_alloc_params(params);
    EXPECT_TRUE(model->get_separate_vertex_arrays_state());
    EXPECT_EQ(model->get_vertex_alignment(), 16);
    Owned<Mesh> after(model->create_mesh());
    Owned<Object> object(model->create_object());

    EXPECT_EQ(model->get_num_children(), 0u);
    EXPECT_EQ(object->get_type(), vyk::NODE_TYPE_OBJECT);
    for (Mesh* mesh : {before.get(), after.get()}) {
        mesh->set_vertex_alloc_params_num_vertices(4);
        ASSERT_TRUE(mesh->alloc_vertex_data());
    }
    EXPECT_FALSE(before->get_mesh_data()->has_separate_vertex_arrays());
    EXPECT_NE(before->get_vertex(0), nullptr);
    EXPECT_TRUE(after->get_mesh_data()->has_separate_vertex_arrays());
    // With separate arrays there is no whole vertex to point at, so null is the right answer here
    // even though allocation succeeded.
    EXPECT_EQ(after->get_vertex(0), nullptr);
    EXPECT_EQ(after->get_vertex_alloc_params().vertex_alignment, 16);
}

// Each mesh holds one material that its only face uses, so a mesh whose subsets were built
// has one subset.
TEST(ModelTest, SubsetsAreBuiltForTheDirectMeshChildrenOnly)
{
    Owned<Model> model = make<Model>();
    auto mesh_with_material = [](Mesh* mesh) {
        EXPECT_TRUE(alloc(*mesh, 3));
        EXPECT_TRUE(mesh->alloc_face_data(1, false));
        vyk::Material* material = new vyk::Material;
        vyk::MaterialMgr::get()->add_resource(material);
        mesh->add_material(material, nullptr);
        mesh->set_material_to_all_faces(material->getid());
        return mesh;
    };
    Mesh* mesh = mesh_with_material(model->create_mesh());
    Mesh* generator = mesh_with_material(new vyk::MeshQuad);
    Object* object = model->create_object();
    // Prepared exactly like the direct child, so its count of zero subsets can only come from its
    // place under the object.
    Mesh* grandchild = mesh_with_material(model->create_mesh());
    object->add_child(grandchild);
    model->add_child(mesh);
    model->add_child(object);
    model->add_child(generator);

    model->init_meshes_subsets();

    EXPECT_EQ(mesh->get_num_subsets(), 1u);
    EXPECT_EQ(generator->get_num_subsets(), 1u);
    EXPECT_EQ(grandchild->get_num_subsets(), 0u);
}

}  // namespace
