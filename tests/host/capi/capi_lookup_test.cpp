// The script API's one lookup: the core, window 0 as the only window or the caller's render
// thread's, and engine nodes by id with the kind's exact-or-derived test.
#include "host/capi/capi_lookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "core/foundation/node.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_quad.h"
#include "core/scene/camera.h"
#include "core/scene/line.h"
#include "core/scene/polyline.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_lookup_test {

namespace {

using capitest::on_other_thread;
using capitest::StartedCore;
using qoz::Window3D;
namespace capi = qoz::capi;

// Kernel::kill() comes first so that the misses do not depend on what an earlier test in the same
// process left behind. Every kind of lookup is tried, since each has to cope on its own with
// having no kernel and so no core.
TEST(CapiLookupTest, WithoutAKernelOrCoreEverythingMisses)
{
    qoz::Kernel::kill();
    EXPECT_EQ(capi::core(), nullptr);
    EXPECT_EQ(capi::scene_data(), nullptr);
    EXPECT_EQ(capi::window(0), nullptr);
    EXPECT_EQ(capi::renderer(0), nullptr);
    EXPECT_EQ(capi::node(0, 2, vyk::NODE_TYPE_OBJECT), nullptr);
    // The lookup does not make the kernel it looks for.
    EXPECT_EQ(qoz::Kernel::m_ptr_instance.load(), nullptr);
}

using CapiLookup = StartedCore;

// With a single window, id 0 means that window whoever asks. The window is made for the idle
// thread's record, so the test thread gets its answer without being the window's render thread.
TEST_F(CapiLookup, WindowZeroIsTheOnlyWindowFromAnyThread)
{
    // Id 0 with no window open is a plain miss, not an error.
    EXPECT_EQ(capi::window(0), nullptr);
    capitest::IdleThread renderer;
    Window3D* only = window(renderer.record());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(capi::window(0), only);
    EXPECT_EQ(on_other_thread<Window3D*>([] { return capi::window(0); }), only);
    EXPECT_EQ(capi::window(only->getid()), only);
    // A non-zero id has to match: it does not fall back to the only window as 0 does. The renderer
    // lookup below keeps to the same rule.
    EXPECT_EQ(capi::window(only->getid() + 1000), nullptr);
    ASSERT_NE(only->get_renderer(), nullptr);
    EXPECT_EQ(capi::renderer(0), only->get_renderer());
    EXPECT_EQ(capi::renderer(only->getid() + 1000), nullptr);
}

// Once a second window exists, id 0 depends on the calling thread. The first window is made for
// the test thread and the second for the idle thread's record, so 0 asked here gives the first.
TEST_F(CapiLookup, WithTwoWindowsWindowZeroIsTheCallersRenderThreadsOnly)
{
    Window3D* mine = window();
    capitest::IdleThread renderer;
    Window3D* other = window(renderer.record());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(capi::window(0), mine);
    EXPECT_EQ(on_other_thread<Window3D*>([] { return capi::window(0); }), nullptr)
        << "a thread that renders no window has no current window";
    // A window's own id works from a thread that renders nothing; only the meaning of 0 is tied to
    // the caller.
    EXPECT_EQ(on_other_thread<Window3D*>([other] { return capi::window(other->getid()); }),
              other);
}

// Lets unique_ptr end a node through release() instead of delete. It is never called for an empty
// pointer.
struct ReleaseNode {
    void operator()(vyk::Node* node) const { node->release(nullptr, nullptr); }
};

TEST_F(CapiLookup, NodesPassTheirKindsTestExactlyOrByDerivation)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    std::unique_ptr<vyk::Node, ReleaseNode> object(new vyk::Object);
    std::unique_ptr<vyk::Node, ReleaseNode> mesh(new vyk::Mesh);
    std::unique_ptr<vyk::Node, ReleaseNode> quad(new vyk::MeshQuad);
    std::unique_ptr<vyk::Node, ReleaseNode> texture(new vyk::Texture);
    std::unique_ptr<vyk::Node, ReleaseNode> camera(new vyk::Camera);
    std::unique_ptr<vyk::Node, ReleaseNode> polyline(new vyk::Polyline);
    std::unique_ptr<vyk::Node, ReleaseNode> line(new vyk::Line);
    const std::vector<vyk::Node*> nodes = {object.get(), mesh.get(),     quad.get(), texture.get(),
                                           camera.get(), polyline.get(), line.get()};
    for (vyk::Node* node : nodes)
        ASSERT_TRUE(win->add_VYK_node(node));

    // One row of the table: the node asked for, the kind it is asked as, and whether the lookup
    // should find it.
    struct Case {
        vyk::Node* node;
        vyk::NODE_TYPE kind;
        bool found;
    };
    // Derivation counts in one direction only. The quad passes as object, mesh and mesh quad, the
    // mesh passes as object and mesh but not as mesh quad, and the plain object fails as mesh.
    const Case cases[] = {
        {object.get(), vyk::NODE_TYPE_OBJECT, true},
        {mesh.get(), vyk::NODE_TYPE_OBJECT, true},
        {quad.get(), vyk::NODE_TYPE_OBJECT, true},
        {camera.get(), vyk::NODE_TYPE_OBJECT, true},
        {mesh.get(), vyk::NODE_TYPE_MESH, true},
        {quad.get(), vyk::NODE_TYPE_MESH, true},
        {object.get(), vyk::NODE_TYPE_MESH, false},
        {quad.get(), vyk::NODE_TYPE_MESH_QUAD, true},
        {mesh.get(), vyk::NODE_TYPE_MESH_QUAD, false},
        {texture.get(), vyk::NODE_TYPE_TEXTURE, true},
        {texture.get(), vyk::NODE_TYPE_OBJECT, false},
        {camera.get(), vyk::NODE_TYPE_CAMERA, true},
        // Exact kinds take no derived class: a camera is an object, an object no camera.
        {object.get(), vyk::NODE_TYPE_CAMERA, false},
        // A line is built on a polyline, but the polyline functions take bare polylines only.
        {polyline.get(), vyk::NODE_TYPE_POLYLINE, true},
        {line.get(), vyk::NODE_TYPE_POLYLINE, false},
        {line.get(), vyk::NODE_TYPE_OBJECT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "node type " << c.node->get_type() << ", kind " << c.kind);
        // Each row is checked three ways: the bare kind test, then the lookup through window 0 and
        // through the window's own id. Both lookups must agree with the kind test, giving the same
        // node or null.
        EXPECT_EQ(capi::passes_kind_test(c.node, c.kind), c.found);
        EXPECT_EQ(capi::node(0, c.node->getid(), c.kind), c.found ? c.node : nullptr);
        EXPECT_EQ(capi::node(win->getid(), c.node->getid(), c.kind), c.found ? c.node : nullptr);
    }
    EXPECT_EQ(capi::node(0, object->getid() + 1000, vyk::NODE_TYPE_OBJECT), nullptr);
    EXPECT_EQ(capi::node(win->getid() + 1000, object->getid(), vyk::NODE_TYPE_OBJECT), nullptr);
    // A null node fails even the base node kind, so callers may pass on a missed lookup unchecked.
    EXPECT_FALSE(capi::passes_kind_test(nullptr, vyk::NODE_TYPE_NODE));

    // The unique_ptrs own the nodes and release them when the test ends, so the nodes leave the
    // window first.
    for (vyk::Node* node : nodes)
        win->remove_VYK_node(node);
}

// A thread keeps the answers it found; each must go with the change that makes it wrong.
TEST_F(CapiLookup, KeptAnswersGoWithTheirNodeWindowOrCore)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const vyk::NODE_TYPE OBJECT = vyk::NODE_TYPE_OBJECT;
    std::unique_ptr<vyk::Node, ReleaseNode> objects[5];
    for (auto& object : objects) {
        object.reset(new vyk::Object);
        ASSERT_TRUE(win->add_VYK_node(object.get()));
    }
    // Of five ids, two are equal modulo four: the kept slots are few, and such two share one.
    vyk::Node* first = nullptr;
    vyk::Node* other = nullptr;
    // Five ids leave only four possible remainders, so a pair must exist. With ids 10 to 14, a =
    // 10 and b = 14 differ by -4, whose remainder is 0, so the sign does no harm. Testing !first
    // keeps the first pair found.
    for (auto& a : objects)
        for (auto& b : objects)
            if (a != b && !first && (a->getid() - b->getid()) % 4 == 0) {
                first = a.get();
                other = b.get();
            }
    ASSERT_NE(first, nullptr);
    const int id = first->getid();
    // The second turn repeats the questions after the first has filled and overwritten the shared
    // slot, so answers that were kept are tested as well as fresh ones.
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_EQ(capi::node(0, id, OBJECT), first);
        EXPECT_EQ(capi::node(0, other->getid(), OBJECT), other);
        EXPECT_EQ(capi::node(0, id, vyk::NODE_TYPE_TEXTURE), nullptr) << "kept for its kind only";
        // Kept under the window found and the id it was asked by: another id of the same
        // window, the window itself, and an id no window has.
        EXPECT_EQ(capi::node(win->getid(), id, OBJECT), first);
        EXPECT_EQ(capi::node_in(win, id, OBJECT), first);
        EXPECT_EQ(capi::node(INT_MIN, id, OBJECT), nullptr);
        EXPECT_EQ(capi::node(win->getid() + 1000, id, OBJECT), nullptr);
    }

    // Asking right before the removal makes this the latest kept answer. The node itself stays
    // alive in its unique_ptr, so the null that follows can come only from its leaving the store.
    EXPECT_EQ(capi::node(0, id, OBJECT), first);
    win->remove_VYK_node(first);
    EXPECT_EQ(capi::node(0, id, OBJECT), nullptr) << "taken out of the store since";
    EXPECT_EQ(capi::node(0, other->getid(), OBJECT), other);
    // Filing the node again must bring it back: the miss just given may not be kept either.
    ASSERT_TRUE(win->add_VYK_node(first));
    EXPECT_EQ(capi::node(0, id, OBJECT), first);

    // The id is copied while the window exists, because win may not be used once it is killed.
    const int win_id = win->getid();
    EXPECT_EQ(capi::window(win_id), win);
    for (auto& object : objects)
        win->remove_VYK_node(object.get());
    ASSERT_TRUE(core->kill_window3d(win));
    EXPECT_EQ(capi::window(win_id), nullptr) << "its window is gone";
    EXPECT_EQ(capi::window(0), nullptr);
    EXPECT_EQ(capi::node(win_id, id, OBJECT), nullptr);

    // Window 0 has just answered null, and must now give the new window. This also leaves a fresh
    // answer to be dropped when cleanup() ends the core.
    Window3D* next = window();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(capi::window(0), next);
    ASSERT_TRUE(qoz::Kernel::get()->cleanup());
    EXPECT_EQ(capi::window(0), nullptr) << "the core is gone";
}

// These lookups take a bare address instead of an id. The quad is never added to the window, so
// what counts is that the node is alive, not that it is filed.
TEST_F(CapiLookup, AddressesPassOnlyWhileTheirNodeOrWindowLives)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    std::unique_ptr<vyk::Node, ReleaseNode> quad(new vyk::MeshQuad);
    vyk::Node* freed = new vyk::Camera;
    // The address is saved before the release and afterwards only compared. It is asked for as a
    // camera, the kind it had, so a null answer cannot be put down to a wrong kind.
    const void* freed_address = freed;
    freed->release(nullptr, nullptr);
    // A valid address that never held a node or a renderer.
    int stray = 0;

    EXPECT_EQ(capi::live_node(quad.get(), vyk::NODE_TYPE_MESH), quad.get());
    EXPECT_EQ(capi::live_node(quad.get(), vyk::NODE_TYPE_MESH_QUAD), quad.get());
    EXPECT_EQ(capi::live_node(quad.get(), vyk::NODE_TYPE_CAMERA), nullptr);
    EXPECT_EQ(capi::live_node(freed_address, vyk::NODE_TYPE_CAMERA), nullptr);
    EXPECT_EQ(capi::live_node(&stray, vyk::NODE_TYPE_NODE), nullptr);
    EXPECT_EQ(capi::live_node(nullptr, vyk::NODE_TYPE_NODE), nullptr);

    // The pointer is kept past the window's end on purpose: the same address must pass before the
    // kill and fail after it.
    vyk::Renderer* renderer = win->get_renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(capi::live_renderer(renderer), renderer);
    EXPECT_EQ(capi::live_renderer(&stray), nullptr);
    EXPECT_EQ(capi::live_renderer(nullptr), nullptr);
    ASSERT_TRUE(core->kill_window3d(win));
    EXPECT_EQ(capi::live_renderer(renderer), nullptr) << "its window is gone";
}

}  // namespace

}  // namespace capi_lookup_test
