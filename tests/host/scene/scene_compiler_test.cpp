// The scene compiler without GL: window nodes bound to the core's first window, the driver's
// context check on the recording renderer, and windows of one layer compiling at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/vyk_api3d.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"

namespace {

using hosttest::create_recording_window;
using hosttest::recording_of;
using qoz::Core3D;
using qoz::SceneData;
using qoz::SceneNodeWindow;
using qoz::Window3D;

// Every test gets a new Core3D with a scene; passing nullptr where a scene is asked for reaches
// the one create_scene3d() made.
class SceneCompilerTest : public ::testing::Test {
protected:
    void SetUp() override { core.create_scene3d(); }
    void TearDown() override
    {
        // Windows go before the scene: a window's own store lists nodes of the scene, and those
        // lists must not outlive the nodes.
        core.kill_all_window3d();
        core.kill_scene3d();
    }

    SceneData* store() { return core._get_scene_data(nullptr); }
    size_t window_node_count() { return store()->get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW); }
    SceneNodeWindow* window_node(size_t index)
    {
        // The cast is unchecked; it holds because the lookup is limited to the window type.
        // Callers keep index below window_node_count().
        return static_cast<SceneNodeWindow*>(
            store()->get_node_by_index(qoz::SCENE_NODE_TYPE_WINDOW, index));
    }

    Core3D core;
};

// ---- Window nodes ----

TEST_F(SceneCompilerTest, TheFirstWindowNodeSharesTheFirstWindowsIdAndLeavesItsNameAlone)
{
    struct Case {
        const char* name;
        size_t nodes_before;
        bool with_window;
    };
    const Case cases[] = {
        {"no node, a window", 0, true},
        {"no node, no window", 0, false},
        {"two nodes, a window", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from an empty scene: the first case leaves one window node behind, yet
        // the third adds two and expects exactly two.
        core.create_scene3d();
        // Layer 7 differs from the window's layer 3 set below, so a layer copied from node to
        // window would show.
        for (size_t i = 0; i < c.nodes_before; ++i)
            core._scene_graph_create_default_node_window(nullptr)->set_layer_id(7);
        Window3D* window = c.with_window ? create_recording_window(core) : nullptr;
        if (c.with_window) {
            ASSERT_NE(window, nullptr);
            window->set_name("the window");
            window->set_layer_id(3);
        }

        EXPECT_TRUE(core.compile_window_nodes(nullptr));

        // Compiling adds a window node only when there is none: 0 becomes 1, while 2 stay 2. It
        // does so without a window too, and the node then stays unbound.
        ASSERT_EQ(window_node_count(), c.nodes_before ? c.nodes_before : 1u);
        SceneNodeWindow* first = window_node(0);
        EXPECT_EQ(first->get_win3d(), window);
        if (window) {
            EXPECT_EQ(first->getid(), window->getid());
            EXPECT_STREQ(window->get_name(), "the window");
            EXPECT_EQ(window->get_layer_id(), 3);
        }
        for (size_t i = 1; i < window_node_count(); ++i)
            EXPECT_EQ(window_node(i)->get_win3d(), nullptr);
        // The next case may expect no window at all, so this one must not be left over.
        core.kill_all_window3d();
    }
}

TEST_F(SceneCompilerTest, CompilingWindowNodesWithoutASceneChangesNothing)
{
    core.kill_scene3d();
    // A missing scene counts as nothing to do and reports success; the call for a single node
    // reports failure on null.
    EXPECT_TRUE(core.compile_window_nodes(nullptr));
    EXPECT_FALSE(core.compile_window_node(nullptr));
}

// ---- Driver ----

// The recording renderer passes for an OpenGL renderer; what it answers about the context
// decides whether the steps run. A program node is marked compiled by any attempt.
TEST_F(SceneCompilerTest, OnlyAnOpenGLRendererIsAskedForACurrentContext)
{
    struct Case {
        const char* name;
        vyk::VYK_API3D api;
        bool context;
        size_t questions;
        bool steps_run;
    };
    // The Vulkan row would answer no, yet its steps run: the answer matters only for OpenGL.
    const Case cases[] = {
        {"OpenGL, context current", vyk::VYK_API3D_OPENGL, true, 1, true},
        {"OpenGL, no context", vyk::VYK_API3D_OPENGL, false, 1, false},
        {"Vulkan", vyk::VYK_API3D_VULKAN, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.create_scene3d();
        Window3D* window = create_recording_window(core);
        ASSERT_NE(window, nullptr);
        // A new program node sits on layer 0, which no window may take until the first window node
        // is bound. Without this binding the program could stay uncompiled whatever the renderer
        // answers.
        window->attach_node(*core._scene_graph_create_default_node_window(nullptr));
        qoz::SceneNodeGpuProgram* program =
            core._scene_graph_create_default_node_gpu_program(nullptr);
        vyk::RecordingRendererBase* renderer = recording_of(window);
        renderer->set_api_type(c.api);
        renderer->set_answer("is_opengl_version_supported", c.context);

        core.compile_scene_graph_window(nullptr, window);

        EXPECT_EQ(renderer->count("is_opengl_version_supported"), c.questions);
        if (c.questions) {
            EXPECT_EQ(renderer->calls_of("is_opengl_version_supported")[0].text(),
                      "is_opengl_version_supported(2, 0)");
        }
        EXPECT_EQ(program->is_compiled(), c.steps_run);
        core.kill_all_window3d();
    }
}

TEST_F(SceneCompilerTest, TheStepsRefuseAMissingWindowAndPassAnEmptyList)
{
    Window3D* window = create_recording_window(core);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(core.compile_gpu_program_nodes(nullptr, nullptr));
    EXPECT_FALSE(core.compile_texture_nodes(nullptr, nullptr));
    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));
}

// Without a window bound to the first window node, no window may take layer 0.
TEST_F(SceneCompilerTest, LayerZeroWaitsWhileTheFirstWindowNodeIsUnbound)
{
    Window3D* window = create_recording_window(core);
    ASSERT_NE(window, nullptr);
    window->set_layer_id(1);
    core._scene_graph_create_default_node_window(nullptr);
    qoz::SceneNodeGpuProgram* program = core._scene_graph_create_default_node_gpu_program(nullptr);

    // Skipping a node is no failure: the step returns true and leaves the program uncompiled on
    // layer 0, free for a later pass.
    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));
    EXPECT_FALSE(program->is_compiled());
    EXPECT_EQ(program->get_layer_id(), 0);
}

// ---- Windows compiling at the same time ----

TEST_F(SceneCompilerTest, WindowsOfOneLayerCompilingTogetherTakeEachNodeOnce)
{
    Window3D* windows[2] = {create_recording_window(core), create_recording_window(core)};
    for (Window3D* window : windows) {
        ASSERT_NE(window, nullptr);
        window->set_layer_id(4);
    }
    const int count = 2000;
    std::vector<qoz::SceneNode*> nodes;
    for (int i = 0; i < count; ++i) {
        // Programs without text compile without the renderer.
        qoz::SceneNode* program = core._scene_graph_create_default_node_gpu_program(nullptr);
        program->set_layer_id(4);
        nodes.push_back(program);
    }

    // Both walks start together, so that they meet on the same nodes.
    std::atomic<int> waiting{2};
    std::vector<std::thread> threads;
    // The window is captured by value because the loop variable changes; the counter can be
    // captured by reference because the threads are joined before it goes out of scope.
    for (Window3D* window : windows)
        threads.emplace_back([this, window, &waiting] {
            // The first thread lowers the count from 2 to 1 and yields in the loop; the second
            // lowers it to 0, which lets both go.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));
        });
    // The lists are read below without a lock, so both threads must be finished.
    for (std::thread& thread : threads)
        thread.join();

    for (qoz::SceneNode* node : nodes) {
        // Adds up the listings of this node in both windows: 1 means one window took it, 0 that it
        // was lost, 2 that it was taken twice.
        size_t filed = 0;
        for (Window3D* window : windows)
            for (qoz::SceneNode* listed :
                 window->get_scene_data()->get_nodes(qoz::SCENE_NODE_TYPE_GPU_PROGRAM))
                filed += listed == node;
        ASSERT_TRUE(node->is_compiled());
        ASSERT_EQ(filed, 1u) << node->get_name();
    }
}

}  // namespace
