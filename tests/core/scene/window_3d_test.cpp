// A 3D view: one call gives the camera the view's viewport and has the scene renderer draw,
// through a subclass when one is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/viewport.h"
#include "core/foundation/node.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "core/scene/scene_renderer.h"
#include "core/scene/window_3d.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/core/scene/scene_render_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using scene_test::camera_bind_calls;
using scene_test::Drawn;
using scene_test::drawn;
using scene_test::joined;
using Calls = std::vector<std::string>;

// Keeps what it was asked to draw and answers as told.
class KeepingSceneRenderer : public vyk::SceneRenderer {
public:
    // Draws nothing itself, so any call found on the renderer while this class is in use must come
    // from the view. The pointers are kept for comparison and not owned.
    bool render_scene(vyk::Renderer* r, vyk::Scene* s, vyk::Camera* c, vyk::Node* n) override
    {
        renderer = r;
        scene = s;
        camera = c;
        start = n;
        return answer;
    }

    vyk::Renderer* renderer = nullptr;
    vyk::Scene* scene = nullptr;
    vyk::Camera* camera = nullptr;
    vyk::Node* start = nullptr;
    bool answer = true;
};

class Window3DTest : public ::testing::Test {
protected:
    Window3DTest()
    {
        scene.add_node(new Drawn(1));
        view.set_renderer(&renderer);
        view.set_scene(&scene);
        view.set_camera(camera.get());
        view.set_viewport(5, 6, 640, 480);
        view.set_scene_renderer(&scene_renderer);
    }

    vyk::Scene scene;
    vyk::SceneRenderer scene_renderer;
    vyk::RecordingRenderer renderer;
    object_test::Owned<vyk::Camera> camera = object_test::make<vyk::Camera>();
    // Holds the addresses of the members above. Being declared last it is destroyed first, while
    // they still exist.
    vyk::Window_3D view;
};

TEST_F(Window3DTest, RenderSetsTheCameraViewportThenDrawsTheScene)
{
    ASSERT_TRUE(view.render());
    const vyk::Viewport& v = *camera->get_viewport();
    EXPECT_EQ((std::vector<int>{v.x, v.y, v.width, v.height}), (std::vector<int>{5, 6, 640, 480}));
    // Compares the whole call list in order: the camera is bound, then the node is drawn. The
    // expected binding calls are made after render, when the camera already has the view's
    // viewport.
    EXPECT_EQ(renderer.call_texts(), joined(camera_bind_calls(*camera), {drawn(1)}));
}

TEST_F(Window3DTest, RenderGoesThroughASceneRendererSubclassWithTheViewsParts)
{
    KeepingSceneRenderer keeping;
    vyk::Node* start = scene.get_root();
    view.set_scene_renderer(&keeping);
    // An explicit start node tells the passed argument apart from the null that
    // KeepingSceneRenderer begins with.
    view.set_start_node(start);

    EXPECT_TRUE(view.render());
    EXPECT_EQ(keeping.renderer, &renderer);
    EXPECT_EQ(keeping.scene, &scene);
    EXPECT_EQ(keeping.camera, camera.get());
    EXPECT_EQ(keeping.start, start);
    // An empty list shows that the override was reached and that the view makes no renderer calls
    // of its own.
    EXPECT_TRUE(renderer.calls().empty());

    keeping.answer = false;
    EXPECT_FALSE(view.render()) << "a failed drawing is not reported as success";
}

TEST_F(Window3DTest, RenderWithoutCameraOrSceneRendererDrawsNothing)
{
    // These numbers differ from the 5, 6, 640, 480 given to the view below, so a width still at 3
    // proves that the refused render did not pass its viewport on.
    camera->set_viewport(1, 2, 3, 4);
    vyk::Window_3D without_camera;
    without_camera.set_renderer(&renderer);
    without_camera.set_scene(&scene);
    without_camera.set_scene_renderer(&scene_renderer);
    vyk::Window_3D without_scene_renderer;
    without_scene_renderer.set_renderer(&renderer);
    without_scene_renderer.set_scene(&scene);
    without_scene_renderer.set_camera(camera.get());
    without_scene_renderer.set_viewport(5, 6, 640, 480);

    // Each view lacks exactly one part, so each result can be put down to that part.
    EXPECT_FALSE(without_camera.render());
    EXPECT_FALSE(without_scene_renderer.render());
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(camera->get_viewport()->width, 3) << "the camera keeps its viewport";
}

}  // namespace
