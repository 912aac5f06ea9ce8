// The 3D core's construction, start and shutdown, its settings and its window registry, with
// windows on the recording renderer plug-in; the kernel's forwarders to them.
#include "host/core/core_3d.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/plugin_mgr.h"
#include "core/gpu/object.h"
#include "host/core/kernel.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"

namespace {

using hosttest::create_recording_window;
using qoz::Core3D;
using qoz::Window3D;

// Runs `work` on a thread of its own and waits for it.
template <class F>
void on_thread(F work)
{
    // The thread object copies `work`, but a lambda that captures by reference still points at the
    // caller's variables.
    std::thread thread(work);
    // Joining before the return keeps those captured variables alive for the whole run and makes
    // what the thread wrote visible to the caller. A std::thread destroyed while still joinable
    // ends the process.
    thread.join();
}

// The identity of a new thread that has ended: no live thread is equal to it.
vyk::Thread thread_of_a_new_thread()
{
    vyk::Thread identity;
    // The update runs on the helper thread, so `identity` takes that thread's identity and not the
    // caller's. A window created with it belongs to a thread that makes no lookups.
    on_thread([&identity] { identity.update(); });
    return identity;
}

// ---- Construction, start and shutdown ----

TEST(Core3DTest, AFreshCoreHasItsDefaults)
{
    Core3D core;
    EXPECT_EQ(std::vector<int>({core.get_engine_version_required_major(),
                                core.get_engine_version_required_minor(),
                                core.get_engine_version_required_patch(),
                                core.get_engine_version_required_build()}),
              std::vector<int>({-1, -1, -1, -1}));
    EXPECT_STREQ(core._get_xml_scene_root_name(), "zorvane");
    EXPECT_TRUE(core.get_state_quit_demo_at_first_error());
    EXPECT_STREQ(core.get_scripting_lib_prefix(), "kq_");
    EXPECT_EQ(core.get_scene3d(), nullptr);
    EXPECT_EQ(core.get_lua_module(), nullptr);
    EXPECT_EQ(core.get_window3d(0), nullptr);
    EXPECT_STREQ(core.get_scenegraph_directory(), "");
    EXPECT_NE(core.getid(), 0);
}

// Plug-ins are counted against a number taken before the start, because the manager is shared by
// the whole process and may already hold others.
TEST(Core3DTest, StartMakesTheSceneAndTheLuaHostAndStopReleasesThem)
{
    vyk::PluginMgr* plugins = vyk::PluginMgr::get();
    const size_t before = plugins->get_num_plugins();
    Core3D core;
    EXPECT_TRUE(core.start());
    EXPECT_NE(core.get_scene3d(), nullptr);
    ASSERT_NE(core.get_lua_module(), nullptr);
    // The Lua host is already loaded by start(), so asking again answers the id of the same
    // module. The count on the next line shows that no second copy was loaded.
    EXPECT_EQ(core.load_lua_core_plugin(), core.get_lua_module()->get_id());
    EXPECT_EQ(plugins->get_num_plugins(), before + 1);

    EXPECT_TRUE(core.stop());
    EXPECT_EQ(core.get_scene3d(), nullptr);
    EXPECT_EQ(core.get_lua_module(), nullptr);
    EXPECT_EQ(plugins->get_num_plugins(), before);
    // A second stop finds nothing to release.
    EXPECT_TRUE(core.stop());
    // The single releases answer false when there is nothing to release, whereas stop() still
    // answers true.
    EXPECT_FALSE(core.kill_scene3d());
    EXPECT_FALSE(core.unload_lua_core_plugin());
}

TEST(Core3DTest, StopKillsTheWindowsBeforeTheSceneTheyList)
{
    Core3D core;
    ASSERT_TRUE(core.start());
    Window3D* window = create_recording_window(core);
    ASSERT_NE(window, nullptr);
    // A node of the scene whose engine node the window owns: the window's clean-up releases
    // the engine node through its own list, then the scene destroys the node.
    vyk::Object* engine_node = new vyk::Object;
    // This extra reference is the test's own. It keeps the object alive through stop(), so that
    // its count can still be read afterwards.
    engine_node->add_ref();
    auto* node = new qoz::SceneNodeObject;
    node->set_VYK_node(nullptr, engine_node);
    node->set_owner_win3d_id(window->getid());
    core.get_scene3d()->get_scene_data()->add_node(node);
    core.inc_scene_data_version();
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    // The window's cache answers the very pointer the scene holds, not a copy. If the scene went
    // first, the window's clean-up would walk a list that points at a destroyed node.
    ASSERT_EQ(window->fetch_scene_node_from_cache(node->getid()), node);

    EXPECT_TRUE(core.stop());
    // The one reference left is the test's own, so the clean-up has given back the node's share
    // and no more.
    EXPECT_EQ(engine_node->get_ref(), 1);
    EXPECT_EQ(core.get_window3d(0), nullptr);
    engine_node->release(nullptr, nullptr);
}

// Run under LeakSanitizer in the address-sanitizer build.
TEST(Core3DTest, StartCreateStopCyclesLeaveNothingBehind)
{
    vyk::PluginMgr* plugins = vyk::PluginMgr::get();
    const size_t before = plugins->get_num_plugins();
    Core3D core;
    // The second pass starts the same core again after a stop, so anything that stop() left set
    // would show here.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(core.start());
        Window3D* window = create_recording_window(core);
        ASSERT_NE(window, nullptr);
        auto* node = new qoz::SceneNodeObject;
        vyk::Object* engine_node = new vyk::Object;
        // Unlike in the previous test, the node is given no owner window and no window is updated
        // with it, so its engine object is left for the scene's own clean-up.
        node->set_VYK_node(nullptr, engine_node);
        core.get_scene3d()->get_scene_data()->add_node(node);
        // Two windows are alive when stop() runs. Both renderers and the Lua host must be gone for
        // the plug-in count to return to `before`.
        ASSERT_NE(create_recording_window(core), nullptr);
        EXPECT_TRUE(core.stop());
        EXPECT_EQ(plugins->get_num_plugins(), before);
    }
}

// ---- Settings ----

TEST(Core3DTest, AbortingTheCompileAtFirstErrorIsTheSameFlag)
{
    Core3D core;
    // The flag is true on a fresh core, so a false answer can only come from this call. The other
    // setter then turns the same flag back on.
    core.abort_scene_compile_at_first_error(false);
    EXPECT_FALSE(core.get_state_quit_demo_at_first_error());
    core.set_state_quit_demo_at_first_error(true);
    EXPECT_TRUE(core.get_state_quit_demo_at_first_error());
}

// Each text is set first and then passed null, so that a kept value can be told from one that was
// never set. Only the directory setter reports the refusal, by answering false.
TEST(Core3DTest, TextSettingsIgnoreNull)
{
    Core3D core;
    core.set_xml_scene_root_name("scene_root");
    core.set_xml_scene_root_name(nullptr);
    EXPECT_STREQ(core._get_xml_scene_root_name(), "scene_root");
    core._set_scenegraph_filename("demo.xml");
    core._set_scenegraph_filename(nullptr);
    EXPECT_STREQ(core._get_scenegraph_filename(), "demo.xml");
    EXPECT_TRUE(core._set_scenegraph_directory("./"));
    EXPECT_FALSE(core._set_scenegraph_directory(nullptr));
    EXPECT_STREQ(core.get_scenegraph_directory(), "./");
    core.set_engine_version_required(1, 2, 3, 4);
    EXPECT_EQ(core.get_engine_version_required_build(), 4);
}

TEST(Core3DTest, TheServerWindowFollowsItsTable)
{
    Core3D core;
    Window3D* first = create_recording_window(core);
    ASSERT_NE(first, nullptr);
    // The second window belongs to a thread that has ended, so the host thread renders the first
    // one only and id 0 has a single answer in the table below.
    Window3D* second = create_recording_window(core, thread_of_a_new_thread());
    ASSERT_NE(second, nullptr);

    // One call of set_server_window3d: the id passed, the result expected, and the server window
    // expected afterwards.
    struct Step {
        int id;
        bool answer;
        Window3D* server;
    };
    // The rows share one core and run in order, so each starts from the server window the row
    // before it left. The unknown id 12345 expects `first` because the previous row chose it, and
    // -1 clears the choice and counts as success.
    const Step steps[] = {
        {second->getid(), true, second},
        {-1, true, nullptr},
        {first->getid(), true, first},
        {12345, false, first},  // no such window: kept
        {0, true, first},       // the host thread renders the first window
        {-1, true, nullptr},
        {second->getid(), true, second},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        EXPECT_EQ(core.set_server_window3d(step.id), step.answer);
        EXPECT_EQ(core.get_server_window3d(), step.server);
    }
    // The last row left `second` as the server window. Killing it must also clear that choice, or
    // the core would hand out a pointer to a destroyed window.
    EXPECT_TRUE(core.kill_window3d(second));
    EXPECT_EQ(core.get_server_window3d(), nullptr);
    core.kill_all_window3d();
}

// A node with an engine object in the core scene's store, for the scene clean-ups to release.
qoz::SceneNodeObject* add_object_node(Core3D& core)
{
    auto* node = new qoz::SceneNodeObject;
    node->set_VYK_node(nullptr, new vyk::Object);
    core.get_scene3d()->get_scene_data()->add_node(node);
    return node;
}

TEST(Core3DTest, TheServerSceneCleanUpNeedsASceneAndNotAServerWindow)
{
    Core3D core;
    EXPECT_FALSE(core.cleanup_server_scene_graph());
    core.create_scene3d();
    qoz::Scene3D* scene = core.get_scene3d();
    scene->init(nullptr);
    // The id is kept instead of the pointer, because the clean-up removes the node and the check
    // afterwards has to look it up.
    const int node_id = add_object_node(core)->getid();
    EXPECT_TRUE(core.cleanup_server_scene_graph());
    EXPECT_EQ(scene->get_scene_data()->get_node(node_id), nullptr);
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);

    Window3D* server = create_recording_window(core);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(core.set_server_window3d(server->getid()));
    // The Scene3D object outlives its clean-up: the same pointer is set up a second time, now with
    // the server window's renderer.
    scene->init(server->get_renderer());
    add_object_node(core);
    EXPECT_TRUE(core.cleanup_server_scene_graph());
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);
    // No id was kept for this node, so the store is asked how many object nodes it still has.
    EXPECT_EQ(scene->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_OBJECT), 0u);
    core.kill_all_window3d();
}

TEST(Core3DTest, TheSceneIsInitialisedAndCleanedUpWithAWindowsRenderer)
{
    Core3D core;
    Window3D* window = create_recording_window(core);
    ASSERT_NE(window, nullptr);
    // Without a scene both fail.
    EXPECT_FALSE(core.init_scene3d(window));
    EXPECT_FALSE(core.cleanup_scene3d(window));

    core.create_scene3d();
    qoz::Scene3D* scene = core.get_scene3d();
    // A null window is refused here, and no engine scene is made. The clean-up further down treats
    // null differently: it answers true and does nothing.
    EXPECT_FALSE(core.init_scene3d(nullptr));
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);
    EXPECT_TRUE(core.init_scene3d(window));
    ASSERT_NE(scene->get_VYK_scene(), nullptr);

    const int node_id = add_object_node(core)->getid();
    // No window: nothing is done.
    EXPECT_TRUE(core.cleanup_scene3d(nullptr));
    // The true answer alone would not tell a skipped clean-up from a real one, so the node and the
    // engine scene are both checked to be still there.
    EXPECT_NE(scene->get_scene_data()->get_node(node_id), nullptr);
    EXPECT_NE(scene->get_VYK_scene(), nullptr);
    EXPECT_TRUE(core.cleanup_scene3d(window));
    EXPECT_EQ(scene->get_scene_data()->get_node(node_id), nullptr);
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);
    core.kill_all_window3d();
}

// ---- Registry ----

TEST(Core3DTest, ASeventeenthWindowIsDestroyedAndNotReturned)
{
    Core3D core;
    std::vector<Window3D*> windows;
    // The loop runs to the registry's own capacity, so the next window is exactly the first one
    // too many.
    for (size_t i = 0; i < Core3D::WINDOWS_CAPACITY; ++i)
        windows.push_back(create_recording_window(core, thread_of_a_new_thread()));
    for (Window3D* window : windows)
        ASSERT_NE(window, nullptr);
    // The count is taken with the registry full, so a renderer left over from the refused window
    // would raise it by one.
    const size_t plugins = vyk::PluginMgr::get()->get_num_plugins();
    EXPECT_EQ(create_recording_window(core), nullptr);
    // Its renderer went with it.
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), plugins);
    // The refused window must not have pushed out or replaced an entry: each earlier id still
    // finds its own window.
    for (Window3D* window : windows)
        EXPECT_EQ(core.get_window3d(window->getid()), window);
    EXPECT_TRUE(core.kill_all_window3d());
    EXPECT_EQ(core.get_first_window3d(false), nullptr);
}

// The registry goes from 0,1,2,3 to 1,2,3, then to 1,3, then to 3. Removing window 2 from the
// middle must not change the first entry, and once window 1 goes, window 3 has to have moved up.
// Kills by id and by pointer are both used.
TEST(Core3DTest, KillingAWindowKeepsTheOthersInOrder)
{
    Core3D core;
    std::vector<Window3D*> windows;
    for (int i = 0; i < 4; ++i)
        windows.push_back(create_recording_window(core, thread_of_a_new_thread()));
    EXPECT_EQ(core.get_first_window3d(false), windows[0]);
    EXPECT_TRUE(core.kill_window3d(windows[0]->getid()));
    EXPECT_EQ(core.get_first_window3d(false), windows[1]);
    EXPECT_TRUE(core.kill_window3d(windows[2]));
    EXPECT_EQ(core.get_first_window3d(false), windows[1]);
    EXPECT_TRUE(core.kill_window3d(windows[1]));
    EXPECT_EQ(core.get_first_window3d(false), windows[3]);
    // An unknown id and a null pointer are both refused with false.
    EXPECT_FALSE(core.kill_window3d(12345));
    EXPECT_FALSE(core.kill_window3d(nullptr));
    core.kill_all_window3d();
}

TEST(Core3DTest, LookupsByViewWorkerKindAndThread)
{
    Core3D core;
    hosttest::add_test_plugin_dir();
    // Only the addresses of these two variables matter: they serve as two distinct view handles,
    // and their values are not used by the test.
    int view_a = 0, view_b = 0;
    // The full creation call is used here because the test needs to choose the view and the worker
    // flag itself.
    Window3D* a = core.create_window3d_v2(hosttest::RECORDING_RENDERER, vyk::Thread(), nullptr,
                                          &view_a, false, 8, 8, 32, 24, "Off", nullptr, 3, 2,
                                          false, false, false, false, 0, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(core.get_first_window3d(true), nullptr);
    Window3D* b = core.create_window3d_v2(hosttest::RECORDING_RENDERER,
                                          thread_of_a_new_thread(), nullptr, &view_b, true, 8, 8,
                                          32, 24, "Off", nullptr, 3, 2, false, false, false,
                                          false, 0, nullptr);
    ASSERT_NE(b, nullptr);
    // `b` was registered after `a`, so this answer shows that the flag picks the kind of window
    // and not just the first entry.
    EXPECT_EQ(core.get_first_window3d(true), b);
    EXPECT_EQ(core.get_first_window3d(false), a);
    // Neither window was given `view_b` as its third creation argument, only `b` as its fourth, so
    // the match comes from the view.
    EXPECT_EQ(core.get_window3d_from_handle(&view_b, &view_b), b);
    EXPECT_EQ(core.get_window3d_from_handle(nullptr, &view_a), a);
    // `a` was created with this thread's identity and `b` with that of an ended thread.
    EXPECT_EQ(core.get_window3d_in_current_thread(), a);
    core.kill_all_window3d();
}

// Window 0 from a thread that renders none of them: the only window while it is the main one,
// else none. Each registry change must show at once, a killed window never.
TEST(Core3DTest, WindowZeroFollowsTheRegistryAsWindowsComeAndGo)
{
    Core3D core;
    EXPECT_EQ(core.get_window3d(0), nullptr);
    Window3D* first = create_recording_window(core, thread_of_a_new_thread());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(core.get_window3d(0), first);
    Window3D* second = create_recording_window(core, thread_of_a_new_thread());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(core.get_window3d(0), nullptr) << "two windows, and this thread renders neither";
    EXPECT_TRUE(core.kill_window3d(first));
    EXPECT_EQ(core.get_window3d(0), nullptr) << "the only window left is not the main one";
    // Killing `first` left no main window, so `third` becomes the main one although `second` is
    // older. Window 0 still answers nothing until `second` is gone too, because two windows are
    // registered.
    Window3D* third = create_recording_window(core, thread_of_a_new_thread());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(core.get_window3d(0), nullptr);
    EXPECT_TRUE(core.kill_window3d(second));
    EXPECT_EQ(core.get_window3d(0), third) << "the new main window is now the only one";
    EXPECT_TRUE(core.kill_all_window3d());
    EXPECT_EQ(core.get_window3d(0), nullptr);
}

// Render threads look windows up while the host creates and kills others; run under the
// thread sanitizer too.
TEST(Core3DTest, LookupsRunWhileWindowsComeAndGo)
{
    Core3D core;
    Window3D* steady = create_recording_window(core, thread_of_a_new_thread());
    ASSERT_NE(steady, nullptr);
    // The id is read before the readers start, so they only compare pointers and never touch the
    // window itself.
    const int steady_id = steady->getid();
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back([&] {
            while (!done) {
                if (core.get_window3d(steady_id) != steady)
                    ++misses;
                // The answer is ignored because it depends on the moment: `steady` while it is
                // alone, nothing while a second window exists. The call is there to run against
                // the changes.
                core.get_window3d(0);
                core.get_first_window3d(false);
            }
        });
    for (int i = 0; i < 20; ++i) {
        Window3D* window = create_recording_window(core, thread_of_a_new_thread());
        // No early return: the readers must be joined.
        EXPECT_NE(window, nullptr);
        if (!window)
            break;
        EXPECT_TRUE(core.kill_window3d(window));
    }
    // This is reached after a break as well. The readers loop until it is set, and they must be
    // joined before the core and the counters they refer to go out of scope.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(core.get_first_window3d(false), steady);
    core.kill_all_window3d();
}

// Render threads find their own window, by id, as window 0 and by thread, while the host
// registers and kills others and the registry moves their entries down: a lookup never reads
// the registry half changed. Run under the thread checker too.
TEST(Core3DTest, RenderThreadsFindTheirOwnWindowWhileTheRegistryChanges)
{
    constexpr int RENDER_THREADS = 3;
    constexpr int FRONT_WINDOWS = 8;
    Core3D core;
    std::atomic<bool> done{false};
    // Ahead of the render threads' windows: each one killed moves those down one entry. Their
    // threads stay alive, so that no render thread can take the identity of one of them.
    std::vector<std::thread> front_threads;
    // The vector has its full size before the threads start, so each writes its own element and
    // none is moved meanwhile.
    std::vector<vyk::Thread> front_identities(FRONT_WINDOWS);
    std::atomic<int> front_started{0};
    for (int i = 0; i < FRONT_WINDOWS; ++i)
        front_threads.emplace_back([&, i] {
            front_identities[i].update();
            ++front_started;
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    // Each thread raises the counter after writing its identity, so once it reaches eight all the
    // identities can be read.
    while (front_started < FRONT_WINDOWS)
        std::this_thread::yield();
    std::vector<Window3D*> front;
    for (const vyk::Thread& identity : front_identities)
        front.push_back(create_recording_window(core, identity));
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> render_threads;
    for (int t = 0; t < RENDER_THREADS; ++t)
        render_threads.emplace_back([&] {
            // The window is created on the thread that will look it up, so it belongs to that
            // thread. The three threads may also register at the same time.
            Window3D* own = create_recording_window(core);
            // Raised even when the creation failed, because the host waits for all three and would
            // otherwise never get past its loop.
            ++ready;
            if (!own)
                return;
            const int own_id = own->getid();
            while (!done) {
                // Each comparison adds 1 for a wrong answer and 0 for a right one. Window 0 must
                // be the thread's own although several windows are registered.
                wrong += core.get_window3d(0) != own;
                wrong += core.get_window3d(own_id) != own;
                wrong += core.get_window3d_in_current_thread() != own;
            }
        });
    // The kills start only when all three windows stand behind the eight front ones, so that each
    // front window killed really moves them.
    while (ready < RENDER_THREADS)
        std::this_thread::yield();
    // Rounds 0 to 7 each kill a front window, moving the render threads' entries from places 8 to
    // 10 down to 0 to 2. The other 32 rounds only add and remove a window behind them. At most 11
    // windows are registered at once.
    for (int i = 0; i < 40; ++i) {
        if (i < FRONT_WINDOWS) {
            EXPECT_TRUE(core.kill_window3d(front[i]));
        }
        Window3D* passing = create_recording_window(core, thread_of_a_new_thread());
        EXPECT_NE(passing, nullptr);
        if (passing) {
            EXPECT_TRUE(core.kill_window3d(passing));
        }
    }
    // This also ends the front threads, which had to keep their identities in use until now. All
    // threads are joined before the variables they refer to are destroyed.
    done = true;
    for (std::thread& thread : render_threads)
        thread.join();
    for (std::thread& thread : front_threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(core.get_window3d(0), nullptr) << "this thread renders none of them";
    core.kill_all_window3d();
}

TEST(Core3DTest, NewWindowsGetTheCoresLuaHost)
{
    Core3D core;
    ASSERT_TRUE(core.start());
    Window3D* window = create_recording_window(core);
    ASSERT_NE(window, nullptr);
    // The window shares the core's Lua host and does not load one of its own.
    EXPECT_EQ(window->get_lua_module(), core.get_lua_module());
    // The clean-up empties the window without destroying it: the pointer is still used below, and
    // stop() is left to remove the window.
    EXPECT_TRUE(core.cleanup_window3d(window->getid()));
    EXPECT_EQ(window->get_lua_module(), nullptr);
    EXPECT_EQ(window->get_renderer(), nullptr);
    core.stop();
}

TEST(Core3DTest, ForwardersAnswerFalseForAMissingWindow)
{
    Core3D core;
    EXPECT_FALSE(core.window3d_apply_ctx(1234, true));
    // Id 0 asks for the current window, and an empty registry has none, so it fails just like an
    // unknown id.
    EXPECT_FALSE(core.window3d_display_framebuffer(0));
    EXPECT_FALSE(core.cleanup_window3d(nullptr));
    EXPECT_FALSE(core.update_window3d_scene_data(nullptr));
    EXPECT_FALSE(core.drop_win3d_ctx(nullptr, true));
    // A core that was never given a name answers null, and set_name is refused here even though
    // the text is valid.
    EXPECT_EQ(core.get_name(), nullptr);
    EXPECT_FALSE(core.set_name("a"));
}

// ---- Kernel forwarders ----

TEST(KernelCoreTest, WithoutACoreTheForwardersAnswerNothing)
{
    qoz::Kernel* kernel = qoz::Kernel::get();
    // The kernel is one object shared by the tests, so any core left from an earlier one is
    // dropped first.
    kernel->cleanup();
    EXPECT_FALSE(kernel->stop_core3d());
    EXPECT_EQ(kernel->core3d_get_window3d(0), nullptr);
    EXPECT_EQ(kernel->core3d_create_worker_window3d(0, vyk::Thread()), nullptr);
    EXPECT_FALSE(kernel->core3d_kill_window3d(nullptr));
    EXPECT_EQ(kernel->core3d_get_renderer(0), nullptr);
    EXPECT_FALSE(kernel->core3d_apply_window3d_ctx(0, true));
    EXPECT_FALSE(kernel->core3d_init_scene3d(0));
    EXPECT_FALSE(kernel->core3d_cleanup_scene3d(0));
    // The id and the pointer forms are separate overloads, so both are called.
    EXPECT_FALSE(kernel->core3d_cleanup_scene3d(nullptr));
}

TEST(KernelCoreTest, StartingTheCoreHandsItTheKernelsSettings)
{
    qoz::Kernel* kernel = qoz::Kernel::get();
    // Both settings are made before the start, which is when the core receives them. The prefix
    // differs from a fresh core's "kq_", so a default cannot pass for a value handed over.
    kernel->set_kmod_scripting_module_lib_prefix("zz_");
    kernel->set_xml_root_node_name("root_of_test");
    EXPECT_TRUE(kernel->start_core3d());
    Core3D* core = kernel->get_core3d();
    ASSERT_NE(core, nullptr);
    EXPECT_STREQ(core->get_scripting_lib_prefix(), "zz_");
    EXPECT_STREQ(core->_get_xml_scene_root_name(), "root_of_test");
    EXPECT_NE(core->get_scene3d(), nullptr);

    hosttest::add_test_plugin_dir();
    Window3D* window = kernel->core3d_create_window3d_v2(
        hosttest::RECORDING_RENDERER, vyk::Thread(), nullptr, nullptr, false, 8, 8, 32, 24,
        "Off", nullptr, 3, 2, false, false, false, false, 0, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hosttest::recording_of(window)->count("force_buffer_object_usage"), 1u);
    // The window was created with this thread's identity and is the only one, so id 0 finds it.
    EXPECT_EQ(kernel->core3d_get_window3d(0), window);
    qoz::Scene3D* scene = core->get_scene3d();
    EXPECT_FALSE(kernel->core3d_init_scene3d(12345));
    // The scene is set up and cleaned up twice, so that the forwarders are tried with id 0, with
    // the pointer and with the window's own id.
    EXPECT_TRUE(kernel->core3d_init_scene3d(0));
    EXPECT_NE(scene->get_VYK_scene(), nullptr);
    EXPECT_TRUE(kernel->core3d_cleanup_scene3d(window));
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);
    EXPECT_TRUE(kernel->core3d_init_scene3d(window->getid()));
    EXPECT_TRUE(kernel->core3d_cleanup_scene3d(0));
    EXPECT_EQ(scene->get_VYK_scene(), nullptr);
    // The window is killed before its core is stopped, and the kernel is cleaned up last, which
    // leaves it without a core for whichever test follows.
    EXPECT_TRUE(kernel->core3d_kill_window3d(window));
    EXPECT_TRUE(kernel->stop_core3d());
    EXPECT_TRUE(kernel->cleanup());
    EXPECT_EQ(kernel->get_core3d(), nullptr);
}

}  // namespace
