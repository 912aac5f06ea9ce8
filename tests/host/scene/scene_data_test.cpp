// The node store: filing and removal, lookups in both search orders, the data version, the
// caches and copies between stores.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/gpu/object.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_artifact_scanner.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"

namespace {

using qoz::SCENE_NODE_TYPE;
using qoz::SceneData;
using qoz::SceneNode;

// A node of each kind, by code.
SceneNode* make_node(SCENE_NODE_TYPE type)
{
    // Hands back a heap object that the caller owns or passes on to an owning store. A code
    // without a case of its own, such as SCENE_NODE_TYPE_NONE, falls to a plain SceneNode, which
    // the tests use as a node that belongs to no list. A new kind needs a case here, or the
    // fixture would file a plain node under its code.
    switch (type) {
    case qoz::SCENE_NODE_TYPE_WINDOW: return new qoz::SceneNodeWindow;
    case qoz::SCENE_NODE_TYPE_OBJECT: return new qoz::SceneNodeObject;
    case qoz::SCENE_NODE_TYPE_CAMERA: return new qoz::SceneNodeCamera;
    case qoz::SCENE_NODE_TYPE_GPU_PROGRAM: return new qoz::SceneNodeGpuProgram;
    case qoz::SCENE_NODE_TYPE_TEXTURE: return new qoz::SceneNodeTexture;
    case qoz::SCENE_NODE_TYPE_MATERIAL: return new qoz::SceneNodeMaterial;
    case qoz::SCENE_NODE_TYPE_MESH: return new qoz::SceneNodeMesh;
    case qoz::SCENE_NODE_TYPE_MODEL: return new qoz::SceneNodeModel;
    case qoz::SCENE_NODE_TYPE_FONT: return new qoz::SceneNodeFont;
    case qoz::SCENE_NODE_TYPE_SCRIPT: return new qoz::SceneNodeScript;
    case qoz::SCENE_NODE_TYPE_VERTEX_POOL: return new qoz::SceneNodeVertexPool;
    case qoz::SCENE_NODE_TYPE_POLYLINE: return new qoz::SceneNodePolyline;
    case qoz::SCENE_NODE_TYPE_SPLINE: return new qoz::SceneNodeSpline;
    case qoz::SCENE_NODE_TYPE_SKYBOX: return new qoz::SceneNodeSkybox;
    case qoz::SCENE_NODE_TYPE_ARTIFACT_SCANNER: return new qoz::SceneNodeArtifactScanner;
    case qoz::SCENE_NODE_TYPE_PARTICLE_SYSTEM: return new qoz::SceneNodeParticleSystem;
    case qoz::SCENE_NODE_TYPE_LIGHT: return new qoz::SceneNodeLight;
    case qoz::SCENE_NODE_TYPE_LED_BAR: return new qoz::SceneNodeLedBar;
    case qoz::SCENE_NODE_TYPE_GRID: return new qoz::SceneNodeGrid;
    case qoz::SCENE_NODE_TYPE_GPU_BUFFER: return new qoz::SceneNodeGpuBuffer;
    default: return new SceneNode;
    }
}

// Lets the loops run over the plain numbers 1 to NUM_SCENE_NODE_TYPES, since an int does not
// convert to an enum without a cast.
SCENE_NODE_TYPE kind(int code) { return static_cast<SCENE_NODE_TYPE>(code); }

// An owner store with one node of each kind; the mesh and the texture share a name, and so do
// the object and the model, which the two searches by name meet in opposite orders.
class StoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Codes of real kinds start at 1 and the last one is included. The store is left out of
        // view mode, so it owns these nodes and the fixture needs no TearDown to delete them.
        for (int code = 1; code <= qoz::NUM_SCENE_NODE_TYPES; ++code) {
            nodes[code] = make_node(kind(code));
            nodes[code]->set_name(("kind_" + std::to_string(code)).c_str());
            store.add_node(nodes[code]);
        }
        // These four are renamed after they were filed, so a lookup by name has to go by the name
        // a node bears now. Had the store kept the names it saw in add_node, "shared" and "twin"
        // would find nothing.
        nodes[qoz::SCENE_NODE_TYPE_MESH]->set_name("shared");
        nodes[qoz::SCENE_NODE_TYPE_TEXTURE]->set_name("shared");
        nodes[qoz::SCENE_NODE_TYPE_OBJECT]->set_name("twin");
        nodes[qoz::SCENE_NODE_TYPE_MODEL]->set_name("twin");
    }

    SceneNode* node(SCENE_NODE_TYPE type) { return nodes[type]; }
    int id(SCENE_NODE_TYPE type) { return nodes[type]->getid(); }

    SceneData store;
    // Indexed by kind code, hence the extra element: slot 0 stays null because no loop here files
    // code 0.
    SceneNode* nodes[qoz::NUM_SCENE_NODE_TYPES + 1] = {};
};

// Runs each lookup against the same filled store and compares pointers, so a node of the right
// kind but the wrong identity fails as well. A null expectation stands for "not found", be it for
// the wrong kind, an unknown id or name, a null name or an index past the end.
TEST_F(StoreTest, LookupsFindTheKindAskedFor)
{
    using qoz::SCENE_NODE_TYPE_CAMERA;
    using qoz::SCENE_NODE_TYPE_MESH;
    using qoz::SCENE_NODE_TYPE_SCRIPT;
    using qoz::SCENE_NODE_TYPE_TEXTURE;
    using qoz::SCENE_NODE_TYPE_WINDOW;
    struct Case {
        const char* name;
        // The lookup is stored as a callable and runs only in the loop below, under its own trace,
        // so a failure names the case it came from.
        std::function<SceneNode*()> lookup;
        SceneNode* expected;
    };
    // An object lookup accepts more than plain objects: it returns the camera by id and the mesh
    // by name, but not the script. The twin name shows the two orders: the search over any kind
    // meets the model first, the object search meets the object first. "kind_10" rests on the
    // script's code being 10, as SetUp builds names from codes. The last case uses the number of
    // scripts as an index, which is one past the last valid one.
    const Case cases[] = {
        {"any kind by id", [&] { return store.get_node(id(SCENE_NODE_TYPE_SCRIPT)); },
         node(SCENE_NODE_TYPE_SCRIPT)},
        {"a mesh by a texture's id", [&] { return store.get_mesh(id(SCENE_NODE_TYPE_TEXTURE)); },
         nullptr},
        {"a texture by its id", [&] { return store.get_texture(id(SCENE_NODE_TYPE_TEXTURE)); },
         node(SCENE_NODE_TYPE_TEXTURE)},
        {"an object by a camera's id", [&] { return store.get_object(id(SCENE_NODE_TYPE_CAMERA)); },
         node(SCENE_NODE_TYPE_CAMERA)},
        {"an object by a script's id", [&] { return store.get_object(id(SCENE_NODE_TYPE_SCRIPT)); },
         nullptr},
        {"a window by its id", [&] { return store.get_window(id(SCENE_NODE_TYPE_WINDOW)); },
         node(SCENE_NODE_TYPE_WINDOW)},
        {"an unknown id", [&] { return store.get_node(-5); }, nullptr},
        {"a shared name, any kind", [&] { return store.get_node("shared"); },
         node(SCENE_NODE_TYPE_MESH)},
        {"a shared name, textures", [&] { return store.get_texture("shared"); },
         node(SCENE_NODE_TYPE_TEXTURE)},
        {"a shared name, objects", [&] { return store.get_object("shared"); },
         node(SCENE_NODE_TYPE_MESH)},
        {"a twin name, any kind", [&] { return store.get_node("twin"); },
         node(qoz::SCENE_NODE_TYPE_MODEL)},
        {"a twin name, objects first", [&] { return store.get_object("twin"); },
         node(qoz::SCENE_NODE_TYPE_OBJECT)},
        {"a script's name", [&] { return store.get_script("kind_10"); },
         node(SCENE_NODE_TYPE_SCRIPT)},
        {"a null name", [&] { return store.get_node(static_cast<const char*>(nullptr)); },
         nullptr},
        {"an unknown name", [&] { return store.get_gpu_program("kind_5"); }, nullptr},
        {"the first script by index", [&] { return store.get_script_by_index(0); },
         node(SCENE_NODE_TYPE_SCRIPT)},
        {"past the scripts", [&] { return store.get_script_by_index(store.get_num_script_nodes()); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup(), c.expected);
    }
}

TEST_F(StoreTest, NamesMatchOnTheirFirst127Characters)
{
    // Both names run past 127 characters and differ only after that point, so "-material" and
    // "-other" count as the same name. The second lookup cuts the prefix to 126 characters: that
    // name ends while the stored one goes on, so it must not match. Together they show a
    // comparison of up to 127 characters, not a match on any common beginning.
    const std::string prefix(127, 'p');
    node(qoz::SCENE_NODE_TYPE_MATERIAL)->set_name((prefix + "-material").c_str());
    EXPECT_EQ(store.get_material((prefix + "-other").c_str()), node(qoz::SCENE_NODE_TYPE_MATERIAL));
    EXPECT_EQ(store.get_material(prefix.substr(0, 126).c_str()), nullptr);
}

// Two nodes take one id after they were filed, so the lookup by id walks the lists: the one
// whose list comes first answers. The same pairs bound to one engine node answer by the
// engine-node order, which differs from the first from the tenth list on.
TEST(StoreOrderTest, EachSearchVisitsTheListsInItsOrder)
{
    using namespace qoz;
    struct Case {
        SCENE_NODE_TYPE first_by_id;
        SCENE_NODE_TYPE second_by_id;
        // True where the search by engine node meets the same node first as the search by id,
        // false where it meets the other one.
        bool engine_order_agrees;
    };
    const Case cases[] = {
        {SCENE_NODE_TYPE_MESH, SCENE_NODE_TYPE_POLYLINE, true},
        {SCENE_NODE_TYPE_MODEL, SCENE_NODE_TYPE_OBJECT, true},
        {SCENE_NODE_TYPE_OBJECT, SCENE_NODE_TYPE_CAMERA, true},
        {SCENE_NODE_TYPE_FONT, SCENE_NODE_TYPE_SPLINE, true},
        {SCENE_NODE_TYPE_SPLINE, SCENE_NODE_TYPE_VERTEX_POOL, false},
        {SCENE_NODE_TYPE_SCRIPT, SCENE_NODE_TYPE_WINDOW, true},
        {SCENE_NODE_TYPE_WINDOW, SCENE_NODE_TYPE_SKYBOX, false},
        {SCENE_NODE_TYPE_PARTICLE_SYSTEM, SCENE_NODE_TYPE_LIGHT, false},
        {SCENE_NODE_TYPE_SPLINE, SCENE_NODE_TYPE_GRID, false},
        {SCENE_NODE_TYPE_GRID, SCENE_NODE_TYPE_GPU_BUFFER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_by_id << " before " << c.second_by_id);
        SceneData store;
        vyk::Object* engine_node = new vyk::Object;
        // This reference belongs to the test. The two scene nodes take and give back their own, so
        // the engine node is still there to be checked after both are killed.
        engine_node->add_ref();
        SceneNode* later = make_node(c.second_by_id);
        SceneNode* earlier = make_node(c.first_by_id);
        // The node expected to lose is filed first, so the order of filing cannot be what makes
        // the other one win.
        store.add_node(later);
        store.add_node(earlier);
        // Binding gives a scene node the id of its engine node, which is how both come to share
        // one id. It happens after add_node, so what the store filed under their former ids is of
        // no use to the lookup.
        later->set_VYK_node(nullptr, engine_node);
        earlier->set_VYK_node(nullptr, engine_node);
        EXPECT_EQ(store.get_node(engine_node->getid()), earlier);
        // For example, spline and vertex pool: by id the spline answers, by engine node the vertex
        // pool does, so the flag is false and later is expected.
        EXPECT_EQ(store.get_node_qoz3d(engine_node), c.engine_order_agrees ? earlier : later);
        store.kill_node(later, nullptr, 0);
        store.kill_node(earlier, nullptr, 0);
        // Each kill gave back one reference, leaving the one taken at the top; the release below
        // ends it. Any other count would mean that a kill kept a reference or dropped one too
        // many.
        EXPECT_EQ(engine_node->get_ref(), 1);
        engine_node->release(nullptr, nullptr);
    }
}

TEST(StoreEngineNodeTest, ABoundNodeIsFoundByItsEngineNodeUntilUnbound)
{
    SceneData store;
    auto* node = new qoz::SceneNodeMesh;
    vyk::Object* engine_node = new vyk::Object;
    // Bound before it is filed, so add_node already sees the engine node and its id.
    node->set_VYK_node(nullptr, engine_node);
    store.add_node(node);
    EXPECT_EQ(store.get_node_qoz3d(engine_node), node);
    EXPECT_EQ(store.get_VYK_node(engine_node->getid()), engine_node);
    EXPECT_EQ(store.get_node_qoz3d(nullptr), nullptr);
    // Unbinding gives back the scene node's reference. Without this extra one the engine node
    // could be gone before the next lookup is asked about it.
    engine_node->add_ref();
    node->set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(store.get_node_qoz3d(engine_node), nullptr);
    engine_node->release(nullptr, nullptr);
}

TEST(StoreEngineNodeTest, AnEngineNodeOnlyItsSceneNodeKnowsIsFoundAndCached)
{
    SceneData store;
    auto* node = new qoz::SceneNodeObject;
    store.add_node(node);
    vyk::Object* engine_node = new vyk::Object;
    node->set_VYK_node(nullptr, engine_node);  // bound after filing: not in the engine map
    const int id = engine_node->getid();
    // The store was never told of this engine node, so the first answer has to come through the
    // scene node that bears the id. That answer is then remembered.
    EXPECT_EQ(store.get_VYK_node(id), engine_node);
    node->setid(id + 1000);  // the scene node no longer answers to that id
    EXPECT_EQ(store.get_node(id), nullptr);
    // The scene node has moved to id + 1000, so it can no longer lead here; the answer comes from
    // what the lookup above stored. The next line asks for id + 2000, which neither the node nor
    // the cache knows.
    EXPECT_EQ(store.get_VYK_node(id), engine_node);
    EXPECT_EQ(store.get_VYK_node(id + 2000), nullptr);

    // An engine node without a scene node, so only the explicit entry can answer for it, and
    // removing that entry must end the answer.
    vyk::Object* entered = new vyk::Object;
    EXPECT_TRUE(store.add_VYK_node(entered));
    EXPECT_EQ(store.get_VYK_node(entered->getid()), entered);
    EXPECT_TRUE(store.remove_VYK_node(entered));
    EXPECT_EQ(store.get_VYK_node(entered->getid()), nullptr);
    // Removal took out the entry but left the object alive, as the getid call above needs, so the
    // test gives it back itself.
    entered->release(nullptr, nullptr);
}

// Measures how far the data version moves for one change. Callers that compare versions rely on a
// change moving it, and a call that changes nothing, such as adding null or removing an unfiled
// node, must leave it alone.
TEST(StoreVersionTest, EachChangeCountsItsSteps)
{
    struct Case {
        const char* name;
        SCENE_NODE_TYPE type;
        // Whether the node gets an engine node before the change, and before it is filed if filed
        // is set too.
        bool bound;
        // Whether the node is put in the store before the version is first read.
        bool filed;
        std::function<bool(SceneData&, SceneNode*)> change;
        bool result;
        int steps;
    };
    auto add = [](SceneData& s, SceneNode* n) { return s.add_node(n); };
    auto remove = [](SceneData& s, SceneNode* n) { return s.remove_node(n); };
    // Removing a bound node takes two steps, one for its engine node and one for leaving its list.
    // The case of no list separates them: only the engine node's step is counted, and the result
    // is false because no list held the node. Adding a bound node is still a single step. Erasing
    // an engine node reports true and counts a step even if it was never entered.
    const Case cases[] = {
        {"add", qoz::SCENE_NODE_TYPE_MESH, false, false, add, true, 1},
        {"add a bound node", qoz::SCENE_NODE_TYPE_MESH, true, false, add, true, 1},
        {"add a node of no kind", qoz::SCENE_NODE_TYPE_NONE, false, false, add, true, 1},
        {"add null", qoz::SCENE_NODE_TYPE_MESH, false, false,
         [](SceneData& s, SceneNode*) { return s.add_node(nullptr); }, false, 0},
        {"remove", qoz::SCENE_NODE_TYPE_MESH, false, true, remove, true, 1},
        {"remove a bound node", qoz::SCENE_NODE_TYPE_MESH, true, true, remove, true, 2},
        {"remove a bound node of no list", qoz::SCENE_NODE_TYPE_NONE, true, true, remove, false, 1},
        {"remove an unfiled node", qoz::SCENE_NODE_TYPE_MESH, false, false, remove, false, 0},
        {"remove null", qoz::SCENE_NODE_TYPE_MESH, false, false,
         [](SceneData& s, SceneNode*) { return s.remove_node(nullptr); }, false, 0},
        {"enter an engine node", qoz::SCENE_NODE_TYPE_MESH, true, false,
         [](SceneData& s, SceneNode* n) { return s.add_VYK_node(n->get_VYK_node()); }, true, 1},
        {"erase an engine node never entered", qoz::SCENE_NODE_TYPE_MESH, true, false,
         [](SceneData& s, SceneNode* n) { return s.remove_VYK_node(n->get_VYK_node()); }, true, 1},
        {"increment", qoz::SCENE_NODE_TYPE_MESH, false, false,
         [](SceneData& s, SceneNode*) {
             s.inc_data_version();
             return true;
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node outlives the view-mode store, whose teardown still visits it.
        std::unique_ptr<SceneNode> node(make_node(c.type));
        SceneData store;
        // In view mode the store does not destroy what it lists, which leaves the unique_ptr as
        // the only owner.
        store.set_view_mode(true);
        if (c.bound)
            node->set_VYK_node(nullptr, new vyk::Object);
        if (c.filed)
            store.add_node(node.get());
        // Read after the preparation, so the step from filing the node is not counted with the
        // change.
        const int before = store.get_data_version();
        EXPECT_EQ(c.change(store, node.get()), c.result);
        EXPECT_EQ(store.get_data_version() - before, c.steps);
        // Gives the engine object back while the node still exists; for the unbound cases there is
        // nothing to give back.
        node->set_VYK_node(nullptr, nullptr);
    }
}

TEST(StoreFilingTest, RemovingForgetsTheNodeAndItsEngineNode)
{
    qoz::SceneNodeMesh node;
    SceneNode base;  // of no kind: in the map, in no list
    SceneData store;
    // The nodes live on the stack, so the store must not delete them. They are also declared
    // before it and so outlive it.
    store.set_view_mode(true);
    node.set_VYK_node(nullptr, new vyk::Object);
    // Read after binding, when the scene node and the engine node share one id. That is why the
    // same number serves for get_node and get_VYK_node below.
    const int id = node.getid();
    store.add_node(&node);
    ASSERT_EQ(store.get_VYK_node(id), node.get_VYK_node());
    EXPECT_TRUE(store.remove_node(&node));
    EXPECT_EQ(store.get_node(id), nullptr);
    EXPECT_EQ(store.get_VYK_node(id), nullptr);
    node.set_VYK_node(nullptr, nullptr);

    EXPECT_TRUE(store.add_node(&base));
    EXPECT_EQ(store.get_node(base.getid()), &base);
    // The result tells whether a list held the node, not whether anything was removed: it is false
    // here, yet the next lookup no longer finds the node.
    EXPECT_FALSE(store.remove_node(&base));
    EXPECT_EQ(store.get_node(base.getid()), nullptr);
}

// Filing does not look for duplicates, so calls to add_node and remove_node have to be paired for
// a node to leave the store for good.
TEST(StoreFilingTest, ANodeAddedTwiceIsListedTwiceUntilRemovedTwice)
{
    qoz::SceneNodeScript first;
    qoz::SceneNodeScript twice;
    SceneData store;
    store.set_view_mode(true);
    store.add_node(&twice);
    store.add_node(&first);
    store.add_node(&twice);
    EXPECT_EQ(store.get_nodes(qoz::SCENE_NODE_TYPE_SCRIPT),
              (std::vector<SceneNode*>{&twice, &first, &twice}));
    // One call takes out one entry, the earliest: {twice, first, twice} becomes {first, twice}.
    EXPECT_TRUE(store.remove_node(&twice));
    EXPECT_EQ(store.get_nodes(qoz::SCENE_NODE_TYPE_SCRIPT), (std::vector<SceneNode*>{&first, &twice}));
    EXPECT_EQ(store.get_node(twice.getid()), &twice);  // found again in its list
    EXPECT_TRUE(store.remove_node(&twice));
    // Both entries are gone by now, so a third removal finds nothing and says so. The count of 1
    // that follows is the other script, untouched.
    EXPECT_FALSE(store.remove_node(&twice));
    EXPECT_EQ(store.get_num_script_nodes(), 1u);
}

TEST(StoreFilingTest, ANewerNodeUnderAnIdWinsTheMapAndBothStayListed)
{
    qoz::SceneNodeMesh older;
    qoz::SceneNodeTexture newer;
    SceneData store;
    store.set_view_mode(true);
    // Set before either node is filed, so both enter the map under the same number and the second
    // replaces the first.
    newer.setid(older.getid());
    store.add_node(&older);
    store.add_node(&newer);
    EXPECT_EQ(store.get_node(older.getid()), &newer);
    // The map now leads to the texture, which is the wrong kind for this call. The lookup must go
    // on to the mesh list instead of stopping at the mismatch, or the older node would be out of
    // reach although still listed.
    EXPECT_EQ(store.get_mesh(older.getid()), &older);
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 1u);
}

// ---- Ids that change ----

TEST(StoreStaleIdTest, AMapEntryCountsOnlyWhileItsNodeKeepsTheId)
{
    qoz::SceneNodeWindow node;
    qoz::Window3D window;
    SceneData store;
    store.set_view_mode(true);
    store.add_node(&node);
    // Has to be read before attach_node, which gives the node the id of the window.
    const int old_id = node.getid();
    window.attach_node(node);
    // The node is still in the store and was filed under this number, but its own id no longer
    // agrees, so the entry must not count. The last check finds the same node under its new id
    // although it was not filed again.
    EXPECT_EQ(store.get_node(old_id), nullptr);
    EXPECT_EQ(store.get_window(old_id), nullptr);
    EXPECT_EQ(store.get_node(window.getid()), &node);
}

TEST(StoreStaleIdTest, AKilledNodeIsNotFoundUnderTheIdItHadWhenFiled)
{
    SceneData store;
    auto* node = new qoz::SceneNodeWindow;
    store.add_node(node);
    // The id the node was filed under. By the time of the kill the node bears the window's id, so
    // a removal that went only by the current id would leave this entry behind.
    const int old_id = node->getid();
    qoz::Window3D window;
    window.attach_node(*node);
    EXPECT_TRUE(store.kill_node(node, nullptr, 0));
    // A leftover entry would point to a destroyed node, and merely comparing its id would read
    // freed memory. That is why both ids are asked for after the kill.
    EXPECT_EQ(store.get_node(old_id), nullptr);
    EXPECT_EQ(store.get_node(window.getid()), nullptr);
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW), 0u);
}

// ---- Answers cached for lookups without the lock ----

// A window's view of a scene that owns one mesh bound to an engine node. The view has answered
// the engine node once, so its next answer comes from the cache.
struct CachedAnswer {
    // The mesh is bound before it is filed and the view is in view mode before it receives the
    // lists, so it never takes the mesh for its own.
    CachedAnswer()
    {
        mesh->set_VYK_node(nullptr, new vyk::Object);
        id = mesh->get_VYK_node()->getid();
        owner.add_node(mesh);
        view.set_view_mode(true);
        owner.copy_all_lists(&view);
    }

    qoz::SceneNodeMesh* mesh = new qoz::SceneNodeMesh;
    int id = 0;
    // The owner destroys the mesh. It is declared before the view, so the view goes first and is
    // never left listing a dead node.
    SceneData owner;
    SceneData view;
};

TEST(StoreCachedAnswerTest, NoLookupAnswersFromTheCacheOnceAChangeTookTheNodeOut)
{
    struct Case {
        const char* name;
        std::function<void(CachedAnswer&)> change;
    };
    // Each entry is a different route by which the mesh leaves the view: through its owner, by a
    // change to the view itself, or by a copy from elsewhere. A new way of taking nodes out
    // belongs in this table, as it must drop the cached answer too.
    const Case cases[] = {
        {"the owner kills the node",
         [](CachedAnswer& a) { a.owner.kill_node(a.mesh, nullptr, 0); }},
        {"the owner kills every node", [](CachedAnswer& a) { a.owner.kill_all_nodes(nullptr, 0); }},
        {"the owner empties its views", [](CachedAnswer& a) { a.owner.empty_views(); }},
        {"the view removes the node", [](CachedAnswer& a) { a.view.remove_node(a.mesh); }},
        {"the view copies a store without the node",
         [](CachedAnswer& a) {
             // The copy replaces the view's lists with nothing and makes this store its owner. The
             // store is gone when the lambda returns, before the final check.
             SceneData empty;
             empty.copy_all_lists(&a.view);
         }},
        {"the view clears its lists", [](CachedAnswer& a) { a.view._clear_all_lists(); }},
        {"the view is cleaned up", [](CachedAnswer& a) { a.view.cleanup(nullptr, -1); }},
        {"the view's nodes are cleaned up",
         [](CachedAnswer& a) { a.view._cleanup_all_nodes(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CachedAnswer answer;
        // Fetched ahead of the change, since some of the changes destroy the mesh.
        vyk::Node* engine_node = answer.mesh->get_VYK_node();
        // The same question twice on purpose: the first answer fills the cache, the second can be
        // served from it. Without that the check after the change would not exercise the cache.
        ASSERT_EQ(answer.view.get_VYK_node(answer.id), engine_node);
        ASSERT_EQ(answer.view.get_VYK_node(answer.id), engine_node);
        c.change(answer);
        // A stale answer here could be a pointer to an engine object that went with its mesh.
        EXPECT_EQ(answer.view.get_VYK_node(answer.id), nullptr);
    }
}

// The counterpart of the test above: a changed store may drop cached answers, but it has to arrive
// at the same one again while the mesh is still listed.
TEST(StoreCachedAnswerTest, ChangesThatKeepTheNodeKeepItsAnswer)
{
    CachedAnswer answer;
    vyk::Node* engine_node = answer.mesh->get_VYK_node();
    ASSERT_EQ(answer.view.get_VYK_node(answer.id), engine_node);
    qoz::SceneNodeTexture other;
    answer.view.add_node(&other);
    EXPECT_EQ(answer.view.get_VYK_node(answer.id), engine_node);
    // The texture is destroyed before the view, being declared after it, so it must not stay
    // listed.
    answer.view.remove_node(&other);
    answer.owner.copy_all_lists(&answer.view);
    EXPECT_EQ(answer.view.get_VYK_node(answer.id), engine_node);
    // An id that was never known must still come back empty when the cache holds an answer for
    // another id.
    EXPECT_EQ(answer.view.get_VYK_node(answer.id + 1000), nullptr);
}

// ---- Copies ----

TEST(StoreCopyTest, ACopyReplacesEverythingTheDestinationHeld)
{
    qoz::SceneNodeScript script;
    qoz::SceneNodeMesh mesh;
    qoz::SceneNodeTexture other;
    qoz::SceneNodeScript other_script;
    SceneData scene;
    // Both stores are views here because the scene nodes are on the stack, declared first so that
    // they outlive the stores.
    scene.set_view_mode(true);
    mesh.set_VYK_node(nullptr, new vyk::Object);
    scene.add_node(&script);
    scene.add_node(&mesh);
    // Filing two nodes would not lead to 17, so finding it in the window shows that the version
    // was copied rather than counted up.
    scene.set_data_version(17);

    SceneData window;
    window.set_view_mode(true);
    // The window starts with a texture, a kind the scene lacks, with a script the scene does not
    // have, and with an engine node entered by hand. That way a copy that merged or skipped empty
    // lists would show.
    window.add_node(&other);
    window.add_node(&other_script);
    vyk::Object* other_engine_node = new vyk::Object;
    window.add_VYK_node(other_engine_node);

    EXPECT_FALSE(scene.copy_all_lists(nullptr));
    EXPECT_TRUE(scene.copy_all_lists(&window));
    // Goes through every kind, so an empty source list has to empty the window's list as well.
    for (int code = 1; code <= qoz::NUM_SCENE_NODE_TYPES; ++code)
        EXPECT_EQ(window.get_nodes(kind(code)), scene.get_nodes(kind(code))) << code;
    EXPECT_EQ(window.get_data_version(), 17);
    EXPECT_TRUE(window.get_view_mode());
    EXPECT_EQ(window.get_node(other.getid()), nullptr);
    EXPECT_EQ(window.get_VYK_node(other_engine_node->getid()), nullptr);
    EXPECT_EQ(window.get_VYK_node(mesh.getid()), mesh.get_VYK_node());
    EXPECT_EQ(window.get_node(script.getid()), &script);

    // Filed again so that the copy of scripts alone has something to leave in place: the texture
    // count below stays at 1.
    window.add_node(&other);
    EXPECT_TRUE(scene.copy_scripts_list(&window));
    EXPECT_EQ(window.get_nodes(qoz::SCENE_NODE_TYPE_SCRIPT), (std::vector<SceneNode*>{&script}));
    EXPECT_EQ(window.get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE), 1u);
    EXPECT_FALSE(scene.copy_scripts_list(nullptr));

    // The window only listed this object, so the test gives it back. The mesh is unbound for the
    // same reason.
    other_engine_node->release(nullptr, nullptr);
    mesh.set_VYK_node(nullptr, nullptr);
}

// ---- The scene's engine nodes ----

TEST(Scene3DTest, EngineNodesAreMappedBeforeTheSceneHasAnEngineScene)
{
    qoz::Scene3D scene;
    ASSERT_NE(scene.get_scene_data(), nullptr);
    EXPECT_GT(scene.getid(), 0);
    vyk::Object* node = new vyk::Object;
    // Keeps the object alive for the test whatever the scene does with it.
    node->add_ref();
    EXPECT_TRUE(scene.add_VYK_node(node));
    EXPECT_EQ(scene.get_VYK_node(node->getid()), node);
    EXPECT_TRUE(scene.remove_VYK_node(node));
    EXPECT_EQ(scene.get_VYK_node(node->getid()), nullptr);
    // Null is refused with false by all three calls, whereas render accepts a null argument and
    // reports success even without an engine scene.
    EXPECT_FALSE(scene.add_VYK_node(nullptr));
    EXPECT_FALSE(scene.remove_VYK_node(nullptr));
    EXPECT_FALSE(scene.kill_VYK_node(nullptr, nullptr));
    EXPECT_TRUE(scene.render(nullptr, 0.0f));

    int destroyed = 0;
    // Reports its own end through the counter, since the child may not be touched once the kill
    // has run.
    struct Child : vyk::Object {
        int* destroyed;
        ~Child() override { ++*destroyed; }
    };
    auto* child = new Child;
    child->destroyed = &destroyed;
    node->add_child(child);
    // A second reference for the kill to consume: the count goes from 2 to 1, so the node survives
    // and its children can be looked at separately.
    node->add_ref();
    EXPECT_TRUE(scene.kill_VYK_node(nullptr, node));
    EXPECT_EQ(node->get_ref(), 1);
    EXPECT_EQ(destroyed, 1);  // the children go with a kill even when the node stays
    node->release(nullptr, nullptr);
}

TEST(Scene3DTest, TheCoreMakesAndDestroysItsSceneWithTheNodesItOwns)
{
    qoz::Core3D core;
    EXPECT_EQ(core.get_scene3d(), nullptr);
    // With no scene there is nothing to kill, and the call says so instead of failing.
    EXPECT_FALSE(core.kill_scene3d());
    EXPECT_TRUE(core.create_scene3d());
    ASSERT_NE(core.get_scene3d(), nullptr);
    // Allocated with new because the scene's store owns it; nothing here deletes it.
    core.get_scene3d()->get_scene_data()->add_node(new qoz::SceneNodeScript);
    EXPECT_TRUE(core.create_scene3d());  // the first scene goes with its node
    // An empty script list shows that the second create built a new scene instead of keeping the
    // first one.
    EXPECT_EQ(core.get_scene3d()->get_scene_data()->get_num_script_nodes(), 0u);
    core.get_scene3d()->get_scene_data()->add_node(new qoz::SceneNodeMesh);
    EXPECT_TRUE(core.kill_scene3d());
    EXPECT_EQ(core.get_scene3d(), nullptr);
}

}  // namespace
