// The script API's node and object functions on the recording renderer: names and pointers,
// the parent-child tree and its loops, killing parents and engine-only children, the engine
// addresses the `_ptr` forms accept, and the object transform, state and query functions.
#include "host/capi/capi_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/tripod.h"
#include "core/foundation/node.h"
#include "core/gpu/object.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_object_test {

namespace {

using capitest::on_other_thread;

// Drives the node and object functions by id and by address, then checks the result twice where it
// can: through the API's getters and on the engine object behind the id. The fixture starts a core
// with one window, so calls from the test thread that pass window 0 reach that window. Tests about
// the current window add a second one owned by an idle thread. Ids plus 1000 stand for nodes that
// do not exist, and UNTOUCHED is put into out-values beforehand so that a write by a failed call
// is noticed.
const float UNTOUCHED = 1234.5f;

// Each test gets its own started core and window; the helpers make objects through the API and
// look up the engine side of an id.
class CapiObject : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // The core has to be started first, since window() and the store used by the helpers rely
        // on it.
        capitest::StartedCore::SetUp();
        win = window();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use win
        // without checking it.
        ASSERT_NE(win, nullptr);
    }

    // An empty object made by the API in the current window.
    int new_object()
    {
        // Stays 0 if the create fails, which no valid object id is expected to be.
        int id = 0;
        EXPECT_EQ(qoz_object_create(&id), 1);
        return id;
    }

    // The cast is unchecked, so pass only ids of objects. An id without an engine node gives null,
    // which callers test for after a kill.
    vyk::Object* engine_object(int id)
    {
        return static_cast<vyk::Object*>(store->get_VYK_node(id));
    }

    // An object no scene node holds, hung below `parent` and made reachable by id.
    int new_engine_only_child(int parent)
    {
        // Allocated directly rather than through the API, so no scene node is made for it.
        vyk::Object* child = new vyk::Object();
        child->init(nullptr, nullptr);
        engine_object(parent)->add_child(child);
        unsigned long count = 0;
        EXPECT_EQ(qoz_node_get_num_children(parent, &count), 1);
        // Differs from the -1 that a missed lookup writes, so a failure here tells the two apart.
        int id = -2;
        // More than a read: looking the child up by index is what lets later calls find it by id.
        // The new child is expected last, so with one child the count is 1 and the index 0.
        EXPECT_EQ(qoz_node_get_child_by_index(parent, count - 1, &id), 1);
        EXPECT_EQ(id, child->getid());
        return id;
    }

    unsigned long children_of(int id)
    {
        // A start value no test expects, so a getter that answers 1 without writing is caught.
        unsigned long count = 999;
        EXPECT_EQ(qoz_node_get_num_children(id, &count), 1);
        return count;
    }

    // Borrowed from the fixture's window(); the tests do not delete it.
    qoz::Window3D* win = nullptr;
};

// ---- Creating and the lookup conventions ----

TEST_F(CapiObject, CreateNeedsTheIdPointerAndFilesTheObjectInTheCurrentWindow)
{
    // Compared again after the refused call, to show that a null id pointer is turned down without
    // leaving an object nobody has the id of.
    const size_t before = store->get_num_nodes(qoz::SCENE_NODE_TYPE_OBJECT);
    EXPECT_EQ(qoz_object_create(nullptr), 0);
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_OBJECT), before);

    const int id = new_object();
    EXPECT_NE(id, 0);
    // The engine node is found through the window's own cache, not just in the scene store.
    EXPECT_NE(win->fetch_VYK_node_from_cache(id), nullptr);
    EXPECT_EQ(QOZ_C_Object_Set_Position(id, 1.0f, 2.0f, 3.0f), 1);
}

TEST_F(CapiObject, CreateWithoutAWindowMakesASceneOnlyObject)
{
    // Owns the second window. The create below runs on yet another thread, which renders neither
    // window.
    capitest::IdleThread other;
    window(other.record());  // two windows: a thread that renders neither has no current one
    int id = 0;
    // The id is captured by reference, which works because on_other_thread hands back the call's
    // result and so has waited for it.
    ASSERT_EQ(on_other_thread<int>([&id] { return qoz_object_create(&id); }), 1);
    EXPECT_NE(store->get_VYK_node(id), nullptr);
    // The object is in the scene store but in no window's cache, and the create still answers 1.
    EXPECT_EQ(win->fetch_scene_node_from_cache(id), nullptr);
}

TEST_F(CapiObject, ObjectFunctionsRefuseNodesThatAreNoObjects)
{
    vyk::Node* plain = new vyk::Node();
    // Filed in the window so that its id resolves; the refusals below then come from the node's
    // kind and not from an unknown id.
    ASSERT_TRUE(win->add_VYK_node(plain));
    float x = UNTOUCHED;
    EXPECT_EQ(QOZ_C_Object_Set_Position(plain->getid(), 1.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(qoz_object_get_position(plain->getid(), &x, nullptr, nullptr), 0);
    EXPECT_EQ(x, UNTOUCHED);
    // The node functions take any kind.
    EXPECT_EQ(qoz_node_set_render_state(plain->getid(), 0, 0), 1);
    // Taken out of the window before the release, so that the cache does not keep the address of a
    // node that is gone.
    win->remove_VYK_node(plain);
    plain->release(nullptr, nullptr);
}

TEST_F(CapiObject, GettersSkipNullOutPointersAndLeaveThemAloneOnFailure)
{
    const int id = new_object();
    ASSERT_EQ(QOZ_C_Object_Set_Position(id, 1.0f, 2.0f, 3.0f), 1);
    float y = UNTOUCHED;
    // Null x and z are skipped while y is still written, and the call counts as a success.
    EXPECT_EQ(qoz_object_get_position(id, nullptr, &y, nullptr), 1);
    EXPECT_FLOAT_EQ(y, 2.0f);

    float out[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    EXPECT_EQ(qoz_object_get_position(id + 1000, &out[0], &out[1], &out[2]), 0);
    EXPECT_EQ(out[0], UNTOUCHED);
    // Required out-pointers.
    EXPECT_EQ(qoz_object_get_absolute_orientation(id, nullptr), 0);
    EXPECT_EQ(qoz_object_bounding_volume_get_center_radius(id, nullptr), 0);
    // Three good pointers are not enough: the plane equation needs its four out-values together.
    EXPECT_EQ(qoz_object_get_plane_equation(id, &out[0], &out[1], &out[2], nullptr), 0);
    EXPECT_EQ(qoz_c_object_get_distance(id, id, nullptr), 0);
    EXPECT_EQ(qoz_object_get_num_vertices(id, nullptr), 0);
}

TEST_F(CapiObject, KillTakesItsWindowFromItsArgumentAndWindowZeroOnlyFromTheRightThread)
{
    const int id = new_object();
    // An id that names no window is refused and the object survives, as the later kill of the same
    // id shows.
    EXPECT_EQ(qoz_node_kill(win->getid() + 100, id), 0);
    capitest::IdleThread other;
    window(other.record());
    EXPECT_EQ(on_other_thread<int>([id] { return qoz_node_kill(0, id); }), 0)
        << "with two windows a thread that renders none has no current window";
    // Naming the window avoids the question of which one is current, so having two no longer
    // matters.
    EXPECT_EQ(qoz_node_kill(win->getid(), id), 1);
    EXPECT_EQ(store->get_VYK_node(id), nullptr);
}

// ---- Engine addresses ----

TEST_F(CapiObject, PtrFormsTakeOnlyLiveEngineObjects)
{
    const int id = new_object();
    void* pointer = nullptr;
    // For a node with an engine side the address handed out is the engine object's, the kind the
    // `_ptr` functions accept.
    ASSERT_EQ(qoz_node_getptr(id, &pointer), 1);
    EXPECT_EQ(pointer, engine_object(id));
    EXPECT_EQ(QOZ_C_Object_Set_Position_ptr(pointer, 4.0f, 5.0f, 6.0f), 1);
    float x = 0.0f;
    EXPECT_EQ(qoz_object_get_position_ptr(pointer, &x, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_EQ(qoz_object_render_ptr(win->get_renderer(), pointer), 1);

    // A scene node without an engine node hands out its own address, which no `_ptr` takes.
    qoz::SceneNodeScript* script = core->_scene_graph_create_default_node_script(nullptr);
    // Filed in the window so that getptr finds it by id; the address is valid memory but not that
    // of an engine node.
    ASSERT_TRUE(win->add_scene_node(script));
    void* scene_pointer = nullptr;
    ASSERT_EQ(qoz_node_getptr(script->getid(), &scene_pointer), 1);
    EXPECT_EQ(scene_pointer, static_cast<void*>(script));

    unsigned long count = 0;
    // A sample of setters, a getter and the render call, wrapped to take just the address so that
    // each refused address meets each of them.
    const std::vector<std::function<int(void*)>> calls = {
        [](void* p) { return QOZ_C_Object_Set_Position_ptr(p, 1.0f, 1.0f, 1.0f); },
        [](void* p) { return QOZ_C_Object_Set_Scale_ptr(p, 1.0f, 1.0f, 1.0f); },
        [](void* p) { return qoz_object_set_display_grid_state_ptr(p, true); },
        [&count](void* p) { return qoz_object_get_num_faces_ptr(p, &count); },
        [this](void* p) { return qoz_object_render_ptr(win->get_renderer(), p); },
    };
    // From here on `pointer` holds the address of a destroyed object. The calls must recognise
    // that from the address alone, as reading through it would touch freed memory.
    ASSERT_EQ(qoz_node_kill(0, id), 1);
    for (void* refused : {static_cast<void*>(nullptr), scene_pointer, pointer})
        for (const auto& call : calls)
            EXPECT_EQ(call(refused), 0) << refused;

    // Made only after the refusals: a new object could be given the freed address, and the stale
    // pointer would then name a live object again.
    const int other = new_object();
    ASSERT_EQ(qoz_node_getptr(other, &pointer), 1);
    // The renderer argument is checked as well as the object, both for null and for an address of
    // the wrong kind.
    EXPECT_EQ(qoz_object_render_ptr(nullptr, pointer), 0);
    EXPECT_EQ(qoz_object_render_ptr(pointer, pointer), 0) << "an object is no renderer";
}

// ---- Names ----

TEST_F(CapiObject, NamesAreCutTo127CharactersAndSetOnSceneAndEngineNode)
{
    const int id = new_object();
    const std::string long_name(200, 'n');
    ASSERT_EQ(qoz_node_set_name(id, long_name.c_str()), 1);
    // Setting keeps the 200 characters; the cut happens only when a name is copied out to the
    // caller.
    EXPECT_STREQ(engine_object(id)->get_name(), long_name.c_str());

    // The getters take no buffer size, so callers must provide 128 bytes: 127 characters and the
    // terminator.
    char name[128];
    // Filled with X so that the comparison holds only if the getter writes the terminator itself.
    memset(name, 'X', sizeof name);
    ASSERT_EQ(qoz_node_get_name(id, name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 'n'));

    int found = 0;
    // The lookup compares the full name, so the cut name read above would not be the one to search
    // with.
    EXPECT_EQ(qoz_node_getid(&found, long_name.c_str()), 1);
    EXPECT_EQ(found, id);
    // A miss leaves the id alone, unlike qoz_node_get_child_by_index, which writes -1.
    found = 77;
    EXPECT_EQ(qoz_node_getid(&found, "nobody"), 0);
    EXPECT_EQ(found, 77);

    EXPECT_EQ(qoz_node_set_name(id, nullptr), 0);
    EXPECT_EQ(qoz_node_get_name(id, nullptr), 0);
    EXPECT_EQ(qoz_node_get_name(id + 1000, name), 0);
}

TEST_F(CapiObject, NamesComeFromTheEngineNodeElseTheSceneNodeCutTo127Characters)
{
    // The object has a scene node and an engine node, the script a scene node only, which covers
    // both sources of a name.
    qoz::SceneNodeObject* object = core->_scene_graph_create_default_node_object(nullptr);
    qoz::SceneNodeScript* script = core->_scene_graph_create_default_node_script(nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(script, nullptr);
    // Only the engine node is renamed, so reading this name back shows that it wins over the scene
    // node's.
    object->get_VYK_node()->set_name("engine_name");
    script->set_name(std::string(200, 's').c_str());

    char name[128];
    ASSERT_EQ(qoz_node_get_name_core3d(object->getid(), name), 1);
    EXPECT_STREQ(name, "engine_name");
    ASSERT_EQ(qoz_node_get_name_core3d(script->getid(), name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 's'));
    // Found in the scene whatever the window.
    ASSERT_EQ(qoz_node_get_name(script->getid(), name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 's'));

    memset(name, 'X', sizeof name);
    EXPECT_EQ(qoz_node_get_name_core3d(script->getid() + 1000, name), 0);
    EXPECT_EQ(name[0], 'X');
    EXPECT_EQ(qoz_node_get_name_core3d(script->getid(), nullptr), 0);

    // One call renames both nodes, so the two names that differed above agree again.
    EXPECT_EQ(qoz_node_set_name_core3d(object->getid(), "both"), 1);
    EXPECT_STREQ(object->get_name(), "both");
    EXPECT_STREQ(object->get_VYK_node()->get_name(), "both");
    EXPECT_EQ(qoz_node_set_name_core3d(script->getid(), "scene_only"), 1);
    EXPECT_STREQ(script->get_name(), "scene_only");
    EXPECT_EQ(qoz_node_set_name_core3d(script->getid() + 1000, "nobody"), 0);
}

// ---- The tree ----

TEST_F(CapiObject, AddChildRefusesTheNodeItselfAndItsAncestors)
{
    const int grandparent = new_object();
    const int parent = new_object();
    const int child = new_object();
    ASSERT_EQ(qoz_node_add_child(grandparent, parent), 1);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);

    // Three depths of the same loop: the node itself, its parent, then its grandparent. Each would
    // make a walk down the tree endless.
    EXPECT_EQ(qoz_node_add_child(child, child), 0);
    EXPECT_EQ(qoz_node_add_child(child, parent), 0);
    EXPECT_EQ(qoz_node_add_child(child, grandparent), 0);
    EXPECT_EQ(children_of(child), 0u);
    EXPECT_EQ(qoz_object_render(0, grandparent), 1) << "no loop to recurse on";

    ASSERT_EQ(qoz_node_remove_child(parent, child), 1);
    EXPECT_EQ(children_of(parent), 0u);
    // Removal must clear the child's link upwards too, since the ancestor check and the absolute
    // position depend on it.
    EXPECT_EQ(engine_object(child)->get_parent(), nullptr);
    // The chain is now turned round: child holds grandparent, which still holds parent.
    EXPECT_EQ(qoz_node_add_child(child, grandparent), 1) << "no longer an ancestor";
}

TEST_F(CapiObject, ChildByIndexWritesMinusOneForAMissAndMakesTheChildReachable)
{
    const int parent = new_object();
    const int child = new_engine_only_child(parent);
    // Setting a position by id succeeds only because the helper's lookup by index made the
    // engine-only child known.
    EXPECT_EQ(QOZ_C_Object_Set_Position(child, 0.0f, 7.0f, 0.0f), 1);
    EXPECT_EQ(engine_object(parent)->get_child(0)->getid(), child);

    int id = 55;
    // With one child, index 1 is the first past the end.
    EXPECT_EQ(qoz_node_get_child_by_index(parent, 1, &id), 0);
    EXPECT_EQ(id, -1);
    id = 55;
    // An unknown parent is reported like a bad index, with 0 and -1, so the caller cannot tell
    // them apart by the id.
    EXPECT_EQ(qoz_node_get_child_by_index(parent + 1000, 0, &id), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(qoz_node_get_child_by_index(parent, 0, nullptr), 0);
}

TEST_F(CapiObject, RenderStateReachesTheSubtreeOnlyWhenRecursive)
{
    const int parent = new_object();
    const int child = new_object();
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    // Pairs a setter taking id, state and recursive flag with the getter that reads the same
    // state.
    struct Case {
        std::function<int(int, int, int)> set;
        std::function<int(int, int*)> get;
    };
    const Case cases[] = {
        {qoz_node_set_render_state, qoz_node_get_render_state},
        {qoz_node_set_children_render_state, qoz_node_get_children_render_state},
    };
    for (const Case& c : cases) {
        int state = -1;
        // State 0 without recursion: the parent changes, and the child must still show its initial
        // 1 below.
        ASSERT_EQ(c.set(parent, 0, 0), 1);
        ASSERT_EQ(c.get(parent, &state), 1);
        EXPECT_EQ(state, 0);
        ASSERT_EQ(c.get(child, &state), 1);
        EXPECT_EQ(state, 1);
        // The same state with recursion now reaches the child. The second pair starts fresh
        // because it works on a separate state, so the child reads 1 there again.
        ASSERT_EQ(c.set(parent, 0, 1), 1);
        ASSERT_EQ(c.get(child, &state), 1);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(c.get(parent, nullptr), 0);
    }
}

// ---- Killing ----

TEST_F(CapiObject, KillingAParentLeavesItsSurvivingChildWithoutParentAndRenderable)
{
    const int parent = new_object();
    const int child = new_object();
    // The offset makes the parent's influence visible: under it the child stands at x = 5, on its
    // own at 0.
    ASSERT_EQ(QOZ_C_Object_Set_Position(parent, 5.0f, 0.0f, 0.0f), 1);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);

    ASSERT_EQ(qoz_node_kill(0, parent), 1);
    EXPECT_EQ(store->get_VYK_node(parent), nullptr);
    vyk::Object* survivor = engine_object(child);
    ASSERT_NE(survivor, nullptr);
    // A link left here would point at the destroyed parent and be followed when the child's
    // absolute position is worked out.
    EXPECT_EQ(survivor->get_parent(), nullptr);
    EXPECT_EQ(qoz_object_render(0, child), 1);
    float x = UNTOUCHED;
    // The child keeps its local place and does not take over the parent's offset, so x is 0 and
    // not 5.
    EXPECT_EQ(qoz_object_get_absolute_position(child, &x, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(qoz_node_kill(0, parent), 0) << "an id that names no node";
}

TEST_F(CapiObject, KillingAChildTakesItOutOfItsParent)
{
    const int parent = new_object();
    // The children differ in who holds them: the first is known to its parent only, the second has
    // a scene node as well. The kill must end both.
    struct Case {
        const char* what;
        std::function<int()> make_child;
    };
    const Case cases[] = {
        {"engine-only child", [&] { return new_engine_only_child(parent); }},
        {"scene object child", [&] {
             const int child = new_object();
             EXPECT_EQ(qoz_node_add_child(parent, child), 1);
             return child;
         }},
    };
    for (const Case& c : cases) {
        const int child = c.make_child();
        void* pointer = nullptr;
        // Fetched before the kill, as the id no longer leads to the object afterwards.
        ASSERT_EQ(qoz_node_getptr(child, &pointer), 1);
        ASSERT_EQ(qoz_node_kill(0, child), 1) << c.what;
        // Also keeps the cases apart, since both hang their child below the same parent.
        EXPECT_EQ(children_of(parent), 0u) << c.what;
        EXPECT_FALSE(vyk::Node::is_live(pointer)) << c.what << " is destroyed";
        EXPECT_EQ(win->fetch_VYK_node_from_cache(child), nullptr) << c.what;
        // Drawing walks the children, so an entry left behind in the parent would be followed to a
        // destroyed object.
        EXPECT_EQ(qoz_object_render(0, parent), 1) << c.what;
    }
}

// ---- Transform ----

TEST_F(CapiObject, TransformUpdateScaleScalesTheMatrixInPlaceOnly)
{
    const int id = new_object();
    ASSERT_EQ(QOZ_C_Object_Set_Position(id, 1.0f, 2.0f, 3.0f), 1);
    vyk::Object* object = engine_object(id);

    // The whole matrix is scaled, translation included: position (1, 2, 3) times 2 gives (2, 4, 6)
    // in elements 12 to 14, and the diagonal goes from 1 to 2.
    ASSERT_EQ(qoz_object_transform_update_scale(id, 2.0f, 2.0f, 2.0f), 1);
    const float* m = object->get_transform_mat4_ptr()->m;
    EXPECT_FLOAT_EQ(m[12], 2.0f);
    EXPECT_FLOAT_EQ(m[13], 4.0f);
    EXPECT_FLOAT_EQ(m[14], 6.0f);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 2.0f);
    EXPECT_FLOAT_EQ(m[10], 2.0f);
    float pos[3] = {};
    // The stored position is separate from the matrix and still reads (1, 2, 3), so after this
    // call the two disagree.
    ASSERT_EQ(qoz_object_get_position(id, &pos[0], &pos[1], &pos[2]), 1);
    EXPECT_FLOAT_EQ(pos[1], 2.0f) << "the position value stays";
    EXPECT_EQ(qoz_object_transform_update_scale(id + 1000, 2.0f, 2.0f, 2.0f), 0);
}

// An order outside 0 to 3 would leave the transform frozen at its last value: it is refused
// with one error line, and the object keeps its order and follows its setters.
TEST_F(CapiObject, TransformOrderOutsideZeroToThreeIsRefusedAndLogged)
{
    const int id = new_object();
    // Set to a known valid order first, so that the loop can tell a kept order from a replaced
    // one.
    ASSERT_EQ(qoz_object_set_transform_order(id, vyk::TRANSFORM_ORDER_RTS), 1);
    // The values just above and just below the range, and one far outside it.
    for (int order : {4, -1, 1 << 30}) {
        SCOPED_TRACE(order);
        // A new capture for each order, so that the count of one line applies to this call alone.
        LogCapture log;
        // Only errors pass, so lines of lower levels cannot upset the count.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
        EXPECT_EQ(qoz_object_set_transform_order(id, order), 0);
        const std::vector<std::string> lines = log.lines();
        // An ASSERT because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("transform order " + std::to_string(order)), std::string::npos)
            << lines[0];
        EXPECT_EQ(engine_object(id)->get_tripod()->get_transform_order(),
                  vyk::TRANSFORM_ORDER_RTS);
    }
    // Shows that the transform is not frozen: the y of 2 set after the refusals arrives in element
    // 13 of the matrix.
    ASSERT_EQ(QOZ_C_Object_Set_Position(id, 1.0f, 2.0f, 3.0f), 1);
    EXPECT_FLOAT_EQ(engine_object(id)->get_transform().m[13], 2.0f);
    // Order 0 is in range, so this refusal comes from the unknown id.
    EXPECT_EQ(qoz_object_set_transform_order(id + 1000, 0), 0);
}

TEST_F(CapiObject, CopyTransformNeedsBothObjects)
{
    const int source = new_object();
    const int destination = new_object();
    ASSERT_EQ(QOZ_C_Object_Set_Position(source, 3.0f, 0.0f, 0.0f), 1);
    // The destination comes first and the source second; here the destination exists and only the
    // source is missing.
    EXPECT_EQ(qoz_object_copy_transform(destination, source + 1000), 0);
    ASSERT_EQ(qoz_object_copy_transform(destination, source), 1);
    EXPECT_FLOAT_EQ(engine_object(destination)->get_transform_float_ptr()[12], 3.0f);
}

TEST_F(CapiObject, EulerAnglesComeBackInDegrees)
{
    const int id = new_object();
    // The angles go in as pitch, yaw and roll, so the 30 degrees are yaw and must come back in the
    // second out-value, with pitch still near 0.
    ASSERT_EQ(QOZ_C_Object_Set_Orientation_Euler(id, 0.0f, 30.0f, 0.0f), 1);
    float pitch = UNTOUCHED, yaw = UNTOUCHED;
    ASSERT_EQ(qoz_object_get_orientation_euler_angles(id, &pitch, &yaw, nullptr), 1);
    EXPECT_NEAR(pitch, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw, 30.0f, 1e-3f);
}

TEST_F(CapiObject, DistanceIsBetweenWorldPositions)
{
    const int a = new_object();
    const int b = new_object();
    // The other object stays at the origin, so the distance is the root of 3 * 3 + 4 * 4, which is
    // 5. Neither has a parent, so their own positions are their world positions.
    ASSERT_EQ(QOZ_C_Object_Set_Position(b, 3.0f, 4.0f, 0.0f), 1);
    float distance = UNTOUCHED;
    ASSERT_EQ(qoz_c_object_get_distance(a, b, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 5.0f);
    // Reset because the successful call left 5 here, which would hide whether the failed one
    // wrote.
    distance = UNTOUCHED;
    EXPECT_EQ(qoz_c_object_get_distance(a, b + 1000, &distance), 0);
    EXPECT_EQ(distance, UNTOUCHED);
}

// ---- Bounding volume ----

// An object without vertices has a volume of no size at its origin, in every form it is read.
TEST_F(CapiObject, AnObjectWithoutGeometryHasAPointVolumeAtItsOrigin)
{
    const int id = new_object();
    ASSERT_EQ(QOZ_C_Object_Set_Position(id, 1.0f, 2.0f, 3.0f), 1);
    // First with a recompute, then with an update that only carries the existing volume along; the
    // answers must be the same.
    for (int recompute : {1, 0}) {
        SCOPED_TRACE(recompute);
        ASSERT_EQ(qoz_object_bounding_volume_update(id, recompute), 1);
        float size[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
        float centre_radius[4] = {};
        ASSERT_EQ(qoz_object_bounding_volume_get_size(id, size), 1);
        ASSERT_EQ(qoz_object_bounding_volume_get_center_radius(id, centre_radius), 1);
        EXPECT_EQ(std::vector<float>(size, size + 3), (std::vector<float>{0, 0, 0}));
        // Centre and radius share one array: x, y, z, then the radius. The centre is in world
        // space and so follows the object to (1, 2, 3).
        EXPECT_EQ(std::vector<float>(centre_radius, centre_radius + 4),
                  (std::vector<float>{1, 2, 3, 0}));
        float local_size[3] = {}, local_centre[3] = {}, radius = UNTOUCHED;
        ASSERT_EQ(qoz_c_object_get_bounding_volume(id, local_size, local_centre, &radius), 1);
        EXPECT_EQ(std::vector<float>(local_size, local_size + 3), (std::vector<float>{0, 0, 0}));
        // This form gives the centre in the object's own space, where it stays at (0, 0, 0)
        // although the object has been moved.
        EXPECT_EQ(std::vector<float>(local_centre, local_centre + 3),
                  (std::vector<float>{0, 0, 0}));
    }
}

// ---- Materials ----

TEST_F(CapiObject, UnknownMaterialsAndIndexesAnswerOneAndChangeNothing)
{
    const int id = new_object();
    unsigned long count = 99;
    // The 1 says only that the object was found. A caller who needs to know whether the material
    // was added has to read the count.
    EXPECT_EQ(qoz_object_add_material(id, 987654), 1);
    EXPECT_EQ(qoz_object_remove_material(id, 987654), 1);
    ASSERT_EQ(qoz_object_get_num_materials(id, &count), 1);
    EXPECT_EQ(count, 0u);
    int material = 42;
    // Index 0 of an empty list also answers 1 and leaves the out-value as it was, so callers
    // should set it beforehand.
    EXPECT_EQ(qoz_object_get_material(id, 0, &material), 1);
    EXPECT_EQ(material, 42);
    // An unknown object is what turns the answer to 0.
    EXPECT_EQ(qoz_object_add_material(id + 1000, 987654), 0);
}

}  // namespace

}  // namespace capi_object_test
