// The default scene nodes of the 3D core: every kind with its engine object, filed in the right
// store, and the bulk kill of a scene's nodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/plugin_mgr.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"
#include "tests/support/recording_renderer.h"

namespace {

using qoz::Core3D;
using qoz::Scene3D;
using qoz::SceneNode;

// Marks the window and script rows, whose nodes must report a null engine object; the checks of
// engine type, reference count, id and name are skipped for them.
constexpr int NO_ENGINE_OBJECT = -1;

// One row per kind of node, so the tests can run the same checks over the whole table. A new kind
// needs a row here and a change of the two literal counts of 19 in the first test.
struct Creator {
    const char* name;
    // The creators return different node classes, and the mesh one also takes an integer. The
    // lambdas hide both behind one signature, their declared return type converting the result to
    // SceneNode*.
    std::function<SceneNode*(Core3D&, Scene3D*)> create;
    qoz::SCENE_NODE_TYPE kind;
    // The engine's own type, which need not share the name of the scene kind: a spline is backed
    // by NODE_TYPE_MINI_SPLINE and a led_bar by NODE_TYPE_MAD_LED_BAR. It is an int so that it can
    // also hold NO_ENGINE_OBJECT.
    int engine_type;
};

// clang-format off
const Creator CREATORS[] = {
    {"window", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_window(s); }, qoz::SCENE_NODE_TYPE_WINDOW, NO_ENGINE_OBJECT},
    {"script", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_script(s); }, qoz::SCENE_NODE_TYPE_SCRIPT, NO_ENGINE_OBJECT},
    {"object", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_object(s); }, qoz::SCENE_NODE_TYPE_OBJECT, vyk::NODE_TYPE_OBJECT},
    {"camera", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_camera(s); }, qoz::SCENE_NODE_TYPE_CAMERA, vyk::NODE_TYPE_CAMERA},
    {"gpu_program", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_gpu_program(s); }, qoz::SCENE_NODE_TYPE_GPU_PROGRAM, vyk::NODE_TYPE_GPU_PROGRAM},
    {"texture", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_texture(s); }, qoz::SCENE_NODE_TYPE_TEXTURE, vyk::NODE_TYPE_TEXTURE},
    {"material", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_material(s); }, qoz::SCENE_NODE_TYPE_MATERIAL, vyk::NODE_TYPE_MATERIAL},
    {"mesh", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_mesh(0, s); }, qoz::SCENE_NODE_TYPE_MESH, vyk::NODE_TYPE_MESH},
    {"model", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_model(s); }, qoz::SCENE_NODE_TYPE_MODEL, vyk::NODE_TYPE_MODEL},
    {"font", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_font(s); }, qoz::SCENE_NODE_TYPE_FONT, vyk::NODE_TYPE_FONT},
    {"vertex_pool", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_vertex_pool(s); }, qoz::SCENE_NODE_TYPE_VERTEX_POOL, vyk::NODE_TYPE_VERTEX_POOL},
    {"polyline", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_polyline(s); }, qoz::SCENE_NODE_TYPE_POLYLINE, vyk::NODE_TYPE_POLYLINE},
    {"spline", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_spline(s); }, qoz::SCENE_NODE_TYPE_SPLINE, vyk::NODE_TYPE_MINI_SPLINE},
    {"skybox", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_skybox(s); }, qoz::SCENE_NODE_TYPE_SKYBOX, vyk::NODE_TYPE_SKYBOX},
    {"particle_system", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_particle_system(s); }, qoz::SCENE_NODE_TYPE_PARTICLE_SYSTEM, vyk::NODE_TYPE_PARTICLE_SYSTEM},
    {"light", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_light(s); }, qoz::SCENE_NODE_TYPE_LIGHT, vyk::NODE_TYPE_LIGHT},
    {"led_bar", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_led_bar(s); }, qoz::SCENE_NODE_TYPE_LED_BAR, vyk::NODE_TYPE_MAD_LED_BAR},
    {"grid", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_grid(s); }, qoz::SCENE_NODE_TYPE_GRID, vyk::NODE_TYPE_GRID},
    {"gpu_buffer", [](Core3D& c, Scene3D* s) -> SceneNode* { return c._scene_graph_create_default_node_gpu_buffer(s); }, qoz::SCENE_NODE_TYPE_GPU_BUFFER, vyk::NODE_TYPE_GPU_BUFFER},
};
// clang-format on

std::string formatted(const char* format, int id)
{
    // The format must take exactly one int. snprintf would cut a longer result at 127 characters,
    // far more than the names built here need.
    char text[128];
    snprintf(text, sizeof text, format, id);
    return text;
}

// Adds up the lists of all kinds in one store, which shows nodes filed under a kind the caller did
// not expect.
size_t count_nodes(qoz::SceneData* store)
{
    size_t count = 0;
    // Kinds are numbered from 1 up to and including NUM_SCENE_NODE_TYPES, so the bound is
    // inclusive and 0 is left out.
    for (int type = 1; type <= qoz::NUM_SCENE_NODE_TYPES; ++type)
        count += store->get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(type));
    return count;
}

TEST(Core3DCreatorsTest, EveryKindIsFiledInItsListWithItsEngineObject)
{
    // Ties the table to the total checked at the end of this test, so a row added or lost is
    // noticed.
    EXPECT_EQ(std::size(CREATORS), 19u);
    Core3D core;
    core.create_scene3d();
    qoz::SceneData* store = core.get_scene3d()->get_scene_data();
    for (const Creator& creator : CREATORS) {
        SCOPED_TRACE(creator.name);
        // A null scene means the core's own scene, the one whose store is inspected here.
        SceneNode* node = creator.create(core, nullptr);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->get_type(), creator.kind);
        // Exactly one node must be listed. A second would mean that this creator filed two, or
        // that an earlier one used the wrong list. The assertion also guards the index 0 below.
        ASSERT_EQ(store->get_num_nodes(creator.kind), 1u);
        EXPECT_EQ(store->get_node_by_index(creator.kind, 0), node);
        EXPECT_EQ(store->get_node(node->getid()), node);

        vyk::Node* object = node->get_VYK_node();
        if (creator.engine_type == NO_ENGINE_OBJECT) {
            EXPECT_EQ(object, nullptr);
            // Window and script nodes have nothing further to compare.
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->get_type(), creator.engine_type);
        // The object must hold a single reference after creation; an extra one would keep it alive
        // after its node lets go.
        EXPECT_EQ(object->get_ref(), 1);
        // A node with an engine object goes by that object's id and name, so one id finds the node
        // through get_node and the object through get_VYK_node.
        EXPECT_EQ(node->getid(), object->getid());
        EXPECT_STREQ(node->get_name(), object->get_name());
        EXPECT_EQ(store->get_VYK_node(object->getid()), object);
    }
    // The total catches what the checks per kind cannot: a creator that files a further node under
    // a kind already checked.
    EXPECT_EQ(count_nodes(store), 19u);
}

TEST(Core3DCreatorsTest, TheWindowAndScriptNodesKeepTheirOwnIdsAndNames)
{
    Core3D core;
    core.create_scene3d();
    qoz::SceneNodeWindow* window = core._scene_graph_create_default_node_window(nullptr);
    // These two kinds have no engine object to take a name from, so the name is built from the
    // node's own id; a window with id 7 would be node_window_7. Comparing with a std::string
    // compares the characters, not the pointers.
    EXPECT_EQ(window->get_name(), formatted("node_window_%d", window->getid()));
    // A new window node is not yet tied to a window.
    EXPECT_EQ(window->get_win3d(), nullptr);
    qoz::SceneNodeScript* script = core._scene_graph_create_default_node_script(nullptr);
    EXPECT_EQ(script->get_name(), formatted("node_%d", script->getid()));
    // The script object, by contrast, exists as soon as the node does.
    EXPECT_NE(script->get_script(), nullptr);
}

TEST(Core3DCreatorsTest, TheMeshCreatorMakesAPlainMeshWhateverItsInteger)
{
    Core3D core;
    core.create_scene3d();
    // Negative and large values are included, as the integer must neither make the creator fail
    // nor change the kind of either object.
    for (int mesh_type : {-1, 0, 7, 1000}) {
        SCOPED_TRACE(mesh_type);
        qoz::SceneNodeMesh* node = core._scene_graph_create_default_node_mesh(mesh_type, nullptr);
        EXPECT_EQ(node->get_type(), qoz::SCENE_NODE_TYPE_MESH);
        EXPECT_EQ(node->get_VYK_node()->get_type(), vyk::NODE_TYPE_MESH);
    }
}

TEST(Core3DCreatorsTest, ANodeGoesIntoTheSceneGivenElseIntoTheCoresScene)
{
    Core3D core;
    core.create_scene3d();
    // Declared after the core and so destroyed before it: the node filed here is released while
    // the core still exists.
    Scene3D other;
    // Null falls back to the core's scene, while a scene that is given wins even though the core
    // has one of its own.
    EXPECT_EQ(core._get_scene_data(nullptr), core.get_scene3d()->get_scene_data());
    EXPECT_EQ(core._get_scene_data(&other), other.get_scene_data());

    SceneNode* node = core._scene_graph_create_default_node_camera(&other);
    EXPECT_EQ(other.get_scene_data()->get_node(node->getid()), node);
    // The node must not be filed in both scenes.
    EXPECT_EQ(count_nodes(core.get_scene3d()->get_scene_data()), 0u);
}

TEST(Core3DCreatorsTest, WithoutAnySceneNothingIsMade)
{
    Core3D core;
    // create_scene3d was not called, so there is no scene to fall back on and no store to file
    // into.
    EXPECT_EQ(core._get_scene_data(nullptr), nullptr);
    for (const Creator& creator : CREATORS) {
        SCOPED_TRACE(creator.name);
        // The result must be null for each kind, which callers can test in place of a separate
        // check for a scene.
        EXPECT_EQ(creator.create(core, nullptr), nullptr);
    }
}

TEST(Core3DCreatorsTest, CleaningUpTheNodesOfNoSceneFailsAndOfASceneEmptiesIt)
{
    vyk::RecordingRenderer renderer;
    Core3D core;
    core.create_scene3d();
    // A null scene is refused here and, unlike in the creators, is not replaced by the core's
    // scene, which exists at this point.
    EXPECT_FALSE(core.scene3d_cleanup_nodes(&renderer, nullptr));

    for (const Creator& creator : CREATORS)
        creator.create(core, nullptr);
    // A second store listing the same nodes, as a window's would. It is put in view mode before
    // the lists are copied into it.
    qoz::SceneData window_store;
    window_store.set_view_mode(true);
    core.get_scene3d()->get_scene_data()->copy_all_lists(&window_store);

    EXPECT_TRUE(core.scene3d_cleanup_nodes(&renderer, core.get_scene3d()));
    EXPECT_EQ(count_nodes(core.get_scene3d()->get_scene_data()), 0u);
    // The copied lists must be emptied too, since their entries point to the nodes that were just
    // killed.
    EXPECT_EQ(count_nodes(&window_store), 0u);
}

// Run under the leak checker, this shows that every kind and its engine object is given back,
// whether the scene is cleaned up first or only destroyed.
TEST(Core3DCreatorsTest, ScenesOfEveryKindComeAndGoWithoutLeaving)
{
    vyk::RecordingRenderer renderer;
    Core3D core;
    // The first round cleans the scene up before killing it, the second goes straight to the kill.
    // Both use one core, so a killed scene must leave room for a new one.
    for (int cycle = 0; cycle < 2; ++cycle) {
        core.create_scene3d();
        core.get_scene3d()->init(&renderer);
        for (const Creator& creator : CREATORS)
            creator.create(core, nullptr);
        if (cycle == 0)
            core.get_scene3d()->cleanup(&renderer);
        // Has to succeed on a scene already emptied as well as on a full one.
        EXPECT_TRUE(core.kill_scene3d());
    }
}

}  // namespace

// Run under the leak checker: a started core with a window, a node of every kind and its engine
// object, stopped twice over, gives everything back. In the second cycle the window owns the
// nodes, so their objects go back through the window's own teardown instead of the scene's.
TEST(Core3DCreatorsTest, StartCreateStopCyclesWithEveryKindLeaveNothing)
{
    vyk::PluginMgr* plugins = vyk::PluginMgr::get();
    // Taken before the first start and compared after each stop, so a plugin left behind by either
    // cycle shows up against the same number.
    const size_t before = plugins->get_num_plugins();
    Core3D core;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(core.start());
        qoz::Window3D* window = hosttest::create_recording_window(core);
        ASSERT_NE(window, nullptr);
        // The scene is initialised with the window before nodes are made, because the creators
        // below are given no scene and use the core's.
        ASSERT_TRUE(core.init_scene3d(window));
        for (const Creator& creator : CREATORS) {
            SceneNode* node = creator.create(core, nullptr);
            ASSERT_NE(node, nullptr) << creator.name;
            // Only the second cycle gives the nodes an owner, so the two cycles stop along
            // different paths.
            if (cycle == 1)
                node->set_owner_win3d_id(window->getid());
        }
        // The version is raised after the nodes are filed and before the window is updated; the
        // window's store must then list all 19.
        core.inc_scene_data_version();
        ASSERT_TRUE(core.update_window3d_scene_data(window));
        EXPECT_EQ(count_nodes(window->get_scene_data()), std::size(CREATORS));

        EXPECT_TRUE(core.stop());
        // Neither the scene nor the window may survive the stop, as the next cycle starts the same
        // core and makes both again.
        EXPECT_EQ(core.get_scene3d(), nullptr);
        EXPECT_EQ(core.get_window3d(0), nullptr);
        EXPECT_EQ(plugins->get_num_plugins(), before);
    }
}
