// The host kernel's lookups of scene nodes and cached engine nodes in the core scene and in one
// window's copy of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/foundation/node.h"
#include "core/gpu/material.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_quad.h"
#include "core/scene/font.h"
#include "core/scene/mini_spline.h"
#include "core/scene/polyline.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"

namespace {

using qoz::Kernel;

// Deleter for unique_ptr that ends a node through release() instead of a plain delete. It also
// runs when a failed ASSERT leaves the test early.
struct ReleaseNode {
    void operator()(vyk::Node* node) const { node->release(nullptr, nullptr); }
};

// Gives each test a kernel with a core and an empty core scene. Killing the kernel afterwards
// keeps cached nodes and windows from reaching the next test.
class KernelCaches : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init() has to come first, because the core that holds the scene does not exist before
        // it.
        Kernel::get()->init();
        ASSERT_TRUE(Kernel::get()->get_core3d()->create_scene3d());
    }
    void TearDown() override { Kernel::kill(); }

    // Set when the fixture object is built, before SetUp, so this call is what brings the instance
    // into being. GoogleTest builds a new fixture for each test, so the pointer never refers to
    // the kernel killed by the test before.
    Kernel* kernel = Kernel::get();
};

TEST_F(KernelCaches, CachedNodesAreFoundByIdAndForgottenWhenRemoved)
{
    // The node lives on the stack and the cache hands back its very address, so it must be taken
    // out of the cache before the test returns.
    vyk::Node node;
    EXPECT_EQ(kernel->fetch_VYK_node_from_cache(node.getid()), nullptr);
    ASSERT_TRUE(kernel->add_VYK_node_to_cache(&node));
    EXPECT_EQ(kernel->fetch_VYK_node_from_cache(node.getid()), &node);
    ASSERT_TRUE(kernel->remove_VYK_node_from_cache(&node));
    EXPECT_EQ(kernel->fetch_VYK_node_from_cache(node.getid()), nullptr);
}

TEST_F(KernelCaches, LookupsByKindAnswerOnlyNodesOfThatKind)
{
    vyk::Texture texture;
    vyk::Material material;
    // Meshes give their data back through a release.
    std::unique_ptr<vyk::Mesh, ReleaseNode> mesh_owner(new vyk::Mesh);
    std::unique_ptr<vyk::Mesh, ReleaseNode> quad_owner(new vyk::MeshQuad);
    vyk::Mesh& mesh = *mesh_owner;
    vyk::Mesh& quad = *quad_owner;
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from four different pointer types.
    for (vyk::Node* node : {static_cast<vyk::Node*>(&texture), static_cast<vyk::Node*>(&material),
                            static_cast<vyk::Node*>(&mesh), static_cast<vyk::Node*>(&quad)})
        ASSERT_TRUE(kernel->add_VYK_node_to_cache(node));

    EXPECT_EQ(kernel->fetch_VYK_texture(texture.getid()), &texture);
    // The id is in the cache, but the node is of another kind. A lookup by kind must then answer
    // null instead of handing out a wrongly cast pointer.
    EXPECT_EQ(kernel->fetch_VYK_material(texture.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_material(material.getid()), &material);
    EXPECT_EQ(kernel->fetch_VYK_camera(material.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_mesh(mesh.getid()), &mesh);
    EXPECT_EQ(kernel->fetch_VYK_object(mesh.getid()), &mesh);
    // A generated mesh kind is an object but not a plain mesh.
    EXPECT_EQ(kernel->fetch_VYK_mesh(quad.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_object(quad.getid()), &quad);
    EXPECT_EQ(kernel->fetch_VYK_object(texture.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_font(texture.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_vertex_pool(mesh.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_particle_system(mesh.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_gpu_program(mesh.getid()), nullptr);

    // The nodes leave the cache while they are still alive. The kernel outlives this function,
    // since TearDown runs later, and would otherwise keep pointers to destroyed locals.
    for (vyk::Node* node : {static_cast<vyk::Node*>(&texture), static_cast<vyk::Node*>(&material),
                            static_cast<vyk::Node*>(&mesh), static_cast<vyk::Node*>(&quad)})
        kernel->remove_VYK_node_from_cache(node);
}

TEST_F(KernelCaches, PolylinesAndSplinesAreFoundByTheirExactKind)
{
    vyk::Polyline polyline;
    vyk::MiniSpline spline;
    vyk::Texture texture;
    for (vyk::Node* node : {static_cast<vyk::Node*>(&polyline), static_cast<vyk::Node*>(&spline),
                            static_cast<vyk::Node*>(&texture)})
        ASSERT_TRUE(kernel->add_VYK_node_to_cache(node));
    // Each kind is asked for with its own id and with the id of the other kind, so a lookup that
    // accepted either kind of line would fail here.
    EXPECT_EQ(kernel->fetch_VYK_polyline(polyline.getid()), &polyline);
    EXPECT_EQ(kernel->fetch_VYK_polyline(spline.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_polyline(texture.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_spline(spline.getid()), &spline);
    EXPECT_EQ(kernel->fetch_VYK_spline(polyline.getid()), nullptr);
    // An id that none of the three cached nodes is expected to have: a missing node and a node of
    // the wrong kind both give null.
    EXPECT_EQ(kernel->fetch_VYK_spline(987654), nullptr);
    for (vyk::Node* node : {static_cast<vyk::Node*>(&polyline), static_cast<vyk::Node*>(&spline),
                            static_cast<vyk::Node*>(&texture)})
        kernel->remove_VYK_node_from_cache(node);
}

// The window lookups read the window's own store, not the core scene's.
TEST_F(KernelCaches, WindowLookupsReadThatWindowsStore)
{
    // The window belongs to the core, which destroys it in kill_all_window3d() at the end of the
    // test.
    qoz::Window3D* window = hosttest::create_recording_window(*kernel->get_core3d());
    ASSERT_NE(window, nullptr);
    const int wid = window->getid();
    vyk::Texture texture;
    vyk::Font font;
    vyk::VertexPool pool;
    std::unique_ptr<vyk::Mesh, ReleaseNode> quad(new vyk::MeshQuad);
    // One list for adding and removing, so the window is left with none of these pointers when the
    // locals go.
    const std::vector<vyk::Node*> nodes = {&texture, &font, &pool, quad.get()};
    for (vyk::Node* node : nodes)
        ASSERT_TRUE(window->add_VYK_node(node));
    // The test keeps ownership of this node: it is taken out of the window before the delete, so
    // the window never holds a dangling pointer.
    auto* script = new qoz::SceneNodeScript;
    script->set_name("intro");
    ASSERT_TRUE(window->add_scene_node(script));

    // The window by its id and, being the only one, as the current window.
    for (int id : {wid, 0}) {
        // Adds the id to failure messages, since the same checks run once for the real id and once
        // for 0.
        SCOPED_TRACE(id);
        EXPECT_EQ(kernel->fetch_win3d_VYK_node_from_cache(id, font.getid()), &font);
        EXPECT_EQ(kernel->fetch_win3d_scene_node_from_cache(id, script->getid()), script);
        EXPECT_EQ(kernel->fetch_win3d_scene_node_from_cache(id, "intro"), script);
        EXPECT_EQ(kernel->fetch_win3d_VYK_texture(id, texture.getid()), &texture);
        EXPECT_EQ(kernel->fetch_win3d_VYK_texture(id, font.getid()), nullptr);
        EXPECT_EQ(kernel->fetch_win3d_VYK_font(id, font.getid()), &font);
        EXPECT_EQ(kernel->fetch_win3d_VYK_font(id, pool.getid()), nullptr);
        EXPECT_EQ(kernel->fetch_win3d_VYK_vertex_pool(id, pool.getid()), &pool);
        EXPECT_EQ(kernel->fetch_win3d_VYK_vertex_pool(id, texture.getid()), nullptr);
        // Any object kind is an object.
        EXPECT_EQ(kernel->fetch_win3d_VYK_object(id, quad->getid()), quad.get());
        EXPECT_EQ(kernel->fetch_win3d_VYK_object(id, texture.getid()), nullptr);
    }
    // The font was added to the window alone, so the core scene's lookup must miss it.
    EXPECT_EQ(kernel->fetch_VYK_node_from_cache(font.getid()), nullptr);
    // An id that matches no window gives null. Only 0 stands for the current window; an unknown id
    // must not fall back to it.
    EXPECT_EQ(kernel->fetch_win3d_VYK_node_from_cache(wid + 1000, font.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_win3d_scene_node_from_cache(wid + 1000, "intro"), nullptr);

    // The order matters: first the nodes leave the window, then the script node is removed and
    // deleted, and only then does the window go.
    for (vyk::Node* node : nodes)
        window->remove_VYK_node(node);
    window->remove_scene_node(script);
    delete script;
    kernel->get_core3d()->kill_all_window3d();
}

TEST_F(KernelCaches, SceneNodesAreFoundByIdNameAndKind)
{
    auto* script = new qoz::SceneNodeScript;
    script->set_name("intro");
    auto* camera = new qoz::SceneNodeCamera;
    // Nodes added here pass to the scene data and are destroyed along with the kernel, which is
    // why this test deletes neither of them.
    qoz::SceneData* data = kernel->get_core3d()->get_scene3d()->get_scene_data();
    ASSERT_TRUE(data->add_node(script));
    ASSERT_TRUE(data->add_node(camera));

    EXPECT_EQ(kernel->find_scene_node(script->getid()), script);
    EXPECT_EQ(kernel->get_scene_node(camera->getid()), camera);
    EXPECT_EQ(kernel->find_scene_node("intro"), script);
    EXPECT_EQ(kernel->fetch_scene_node_from_cache(script->getid()), script);
    EXPECT_EQ(kernel->fetch_scene_node_from_cache("intro"), script);
    // A camera answers both as a camera and as an object, while a script node answers as neither.
    // The lookups by kind therefore follow what a node is, not merely whether its id exists.
    EXPECT_EQ(kernel->get_node_camera(camera->getid()), camera);
    EXPECT_EQ(kernel->get_node_object(camera->getid()), camera);
    EXPECT_EQ(kernel->get_node_camera(script->getid()), nullptr);
    EXPECT_EQ(kernel->get_node_object(script->getid()), nullptr);
    EXPECT_EQ(kernel->get_node_texture(script->getid()), nullptr);
}

// A plain TEST without the fixture, so init() is never called and the kernel has no core. Each
// lookup then has to answer null, and adding or removing false, without reaching through the
// absent core.
TEST(KernelCachesWithoutCore, NothingIsAddedOrFound)
{
    Kernel* kernel = Kernel::get();
    vyk::Node node;
    EXPECT_FALSE(kernel->add_VYK_node_to_cache(&node));
    EXPECT_FALSE(kernel->remove_VYK_node_from_cache(&node));
    EXPECT_EQ(kernel->fetch_VYK_node_from_cache(node.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_texture(node.getid()), nullptr);
    EXPECT_EQ(kernel->find_scene_node(node.getid()), nullptr);
    EXPECT_EQ(kernel->find_scene_node("intro"), nullptr);
    EXPECT_EQ(kernel->get_node_font(node.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_VYK_polyline(node.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_win3d_VYK_node_from_cache(0, node.getid()), nullptr);
    EXPECT_EQ(kernel->fetch_win3d_scene_node_from_cache(0, "intro"), nullptr);
    EXPECT_EQ(kernel->fetch_win3d_VYK_font(0, node.getid()), nullptr);
    // Kills the instance that get() made above, so the next test starts with a new one.
    Kernel::kill();
}

}  // namespace
