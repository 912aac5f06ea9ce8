// Drawing a scene: the camera's bind, then only the plain objects directly below the start
// node, each with its whole subtree, as the recording renderer sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "core/scene/scene_renderer.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/core/scene/scene_render_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using scene_test::camera_bind_calls;
using scene_test::Drawn;
using scene_test::drawn;
using scene_test::joined;
using Calls = std::vector<std::string>;

// Root: object 1 (holding a mesh 2), mesh 3 (holding an object 4), camera 5, object 6 (holding
// an object 7).
class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest()
    {
        // The four numbers all differ, so a swapped position or size shows up in the recorded call
        // text.
        camera->set_viewport(10, 20, 300, 200);
        Drawn* object1 = new Drawn(1);
        object1->add_child(new Drawn(2, vyk::NODE_TYPE_MESH));
        Drawn* mesh3 = new Drawn(3, vyk::NODE_TYPE_MESH);
        mesh3->add_child(new Drawn(4));
        object6 = new Drawn(6);
        object6->add_child(new Drawn(7));
        scene.add_node(object1);
        scene.add_node(mesh3);
        scene.add_node(new Drawn(5, vyk::NODE_TYPE_CAMERA));
        scene.add_node(object6);
    }

    vyk::Scene scene;
    vyk::SceneRenderer scene_renderer;
    vyk::RecordingRenderer renderer;
    object_test::Owned<vyk::Camera> camera = object_test::make<vyk::Camera>();
    // This pointer is only borrowed: the scene's tree holds the node and releases it.
    Drawn* object6 = nullptr;
};

TEST_F(SceneRendererTest, BindsTheCameraThenDrawsOnlyPlainObjectsBelowTheStartNode)
{
    // Of the root's four children only 1 and 6 pass the type check. Mesh 3 is skipped and takes
    // object 4 with it, and camera 5 is skipped too. Mesh 2 is drawn because the check applies
    // only directly below the start node, not deeper.
    const Calls from_root = {drawn(1), drawn(2), drawn(6), drawn(7)};
    struct Case {
        const char* what;
        vyk::Scene* scene;
        vyk::Camera* camera;
        vyk::Node* start;
        bool answer;
        Calls calls;
    };
    // A start node is not drawn itself, so starting at object 6 gives only 7. A start node also
    // replaces the scene, which may then be null. With neither, the answer is false and even the
    // given camera is not bound.
    const Case cases[] = {
        {"scene and camera", &scene, camera.get(), nullptr, true,
         joined(camera_bind_calls(*camera), from_root)},
        {"no camera", &scene, nullptr, nullptr, true, from_root},
        {"start node instead of the root", &scene, camera.get(), object6, true,
         joined(camera_bind_calls(*camera), {drawn(7)})},
        {"start node without a scene", nullptr, nullptr, scene.get_root(), true, from_root},
        {"neither scene nor start node", nullptr, camera.get(), nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one renderer, so its calls are cleared each time or they would pile up
        // from case to case.
        renderer.clear_calls();
        EXPECT_EQ(scene_renderer.render_scene(&renderer, c.scene, c.camera, c.start), c.answer);
        EXPECT_EQ(renderer.call_texts(), c.calls);
    }
}

TEST_F(SceneRendererTest, RenderFlagsOfADrawnObjectStillApply)
{
    // Switching off object 6 hides only that object: its child 7 is still drawn, so the flag does
    // not cut off the subtree.
    object6->set_render_state(false, nullptr);
    EXPECT_TRUE(scene_renderer.render_scene(&renderer, &scene, nullptr, nullptr));
    EXPECT_EQ(renderer.call_texts(), (Calls{drawn(1), drawn(2), drawn(7)}));
}

TEST_F(SceneRendererTest, InitAndCleanupDoNothing)
{
    EXPECT_TRUE(scene_renderer.init(&renderer));
    EXPECT_TRUE(scene_renderer.cleanup(&renderer));
    // The recorder starts empty in each test, so an empty list shows that neither call reached the
    // renderer.
    EXPECT_TRUE(renderer.calls().empty());
}

}  // namespace
