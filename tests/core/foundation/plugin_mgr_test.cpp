// The plug-in manager: loading libraries, the list and its references, unloading, lookups,
// and the list shared between threads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "tests/core/base/log_capture.h"

namespace plugin_mgr_test {

namespace {

// No separator is put between the directory and the base name, so the macro has to end with one.
// "plugin_test_good" becomes that directory followed by plugin_test_good_x64.so.
std::string plugin_path(const char* base)
{
    return std::string(ZORVANE_TEST_PLUGIN_DIR) + base + "_x64.so";
}

const std::string GOOD = plugin_path("plugin_test_good");
// The line logged when a plug-in from the good library is destroyed. Counting it is how the tests
// see destructions that happen in another library's code.
const char* const GOOD_DESTROYED = "[TestPlugin] destroyed";

// Asks the dynamic loader without loading anything, and gives back what the question took.
bool library_is_loaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    // After the dlclose the handle is only compared with null and no longer used as a handle.
    return handle != nullptr;
}

// A plug-in made in the process that counts its destructions.
class CountedPlugin : public vyk::Plugin {
public:
    // The counter is borrowed and must outlive the plug-in. It is atomic because the last test
    // destroys plug-ins on several threads at once.
    explicit CountedPlugin(std::atomic<int>* destroyed,
                           vyk::PLUGIN_TYPE type = vyk::PLUGIN_TYPE_GENERAL)
        : destroyed_(destroyed)
    {
        set_type(type);
        set_name("counted");
    }
    ~CountedPlugin() override { ++*destroyed_; }

private:
    std::atomic<int>* destroyed_;
};

class PluginMgrTest : public ::testing::Test {
protected:
    // The manager is one object shared by the whole process, while the log and the counter are new
    // for each test. A plug-in left listed would therefore be seen by the next test, so each test
    // has to empty the list before it ends.
    vyk::PluginMgr* mgr = vyk::PluginMgr::get();
    LogCapture log;
    std::atomic<int> destroyed{0};

    // Reads the name and id from the plug-in, so the line has to be built before an unload that
    // may destroy it.
    static std::string unloaded_line(vyk::Plugin* plugin)
    {
        return "[Plugin manager] plugin " + std::string(plugin->get_name()) + " (" +
               std::to_string(plugin->get_id()) + ") unloaded.";
    }
    // Takes plain values instead of the plug-in, so it can be built after an unload from an id
    // saved earlier. The count is the number of references left.
    static std::string still_referenced_line(const char* name, int id, int count)
    {
        return "[Plugin manager] plugin " + std::string(name) + " (" + std::to_string(id) +
               ") not unloaded: still referenced (" + std::to_string(count) + ").";
    }
};

TEST_F(PluginMgrTest, LoadedPluginIsListedOnceAndUnloadDestroysItThroughItsLibrary)
{
    const int id = mgr->load_plugin(GOOD.c_str(), false);
    ASSERT_GT(id, 0);
    ASSERT_EQ(mgr->get_num_plugins(), 1u);
    vyk::Plugin* plugin = mgr->get_plugin(id);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(mgr->get_plugin_by_index(0), plugin);
    // The one reference is the list's own, so a single unload is enough to destroy the plug-in.
    EXPECT_EQ(plugin->get_ref(), 1);
    EXPECT_STREQ(plugin->get_full_filename(), GOOD.c_str());
    EXPECT_NE(plugin->get_dynlib_handle(), nullptr);
    EXPECT_STREQ(plugin->get_name(), "TestPlugin");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_FALSE(plugin->is_initialized()) << "the manager neither initialises nor starts";
    EXPECT_EQ(log.count("[Plugin manager] dlopen(" + GOOD + ")"), 1u);
    EXPECT_EQ(
        log.count("[Plugin manager] dlsym ok, VYK_create_plugin symbol found for plugin: " + GOOD),
        1u);
    EXPECT_EQ(log.count("[Plugin manager] plugin (TestPlugin::" + std::to_string(id) +
                        ") loaded ok. Plugin filename: " + GOOD),
              1u);

    // The description goes in as an argument and not as the format, so a percent sign in it would
    // be printed as it stands. The logged line shows that the plug-in's name is put in front.
    plugin->tracef("%s", plugin->get_description());
    EXPECT_EQ(log.count("[TestPlugin] plug-in of the manager's tests"), 1u);

    const std::string unloaded = unloaded_line(plugin);
    // The result is the number of references left, and 0 means destroyed. The destructor's code
    // lies in the library, so the library may be closed only once the destructor has run.
    EXPECT_EQ(mgr->unload_plugin(plugin), 0);
    EXPECT_EQ(log.count(GOOD_DESTROYED), 1u);
    EXPECT_EQ(log.count(unloaded), 1u);
    EXPECT_EQ(mgr->get_num_plugins(), 0u);
    EXPECT_EQ(mgr->get_plugin(id), nullptr);
    EXPECT_FALSE(library_is_loaded(GOOD)) << "the library is closed after the destroy";
}

TEST_F(PluginMgrTest, SamePathLoadsOnceUnlessForced)
{
    const int first = mgr->load_plugin(GOOD.c_str(), false);
    log.clear();
    // The second load gives the same id and takes no further reference, so one unload undoes both
    // calls.
    EXPECT_EQ(mgr->load_plugin(GOOD.c_str(), false), first);
    EXPECT_TRUE(log.lines().empty()) << "a path already loaded answers without a message";
    EXPECT_EQ(mgr->get_num_plugins(), 1u);
    EXPECT_EQ(mgr->get_plugin(first)->get_ref(), 1);

    // Forcing makes a second plug-in from the same path, with its own id and its own single
    // reference.
    const int second = mgr->load_plugin(GOOD.c_str(), true);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(mgr->get_num_plugins(), 2u);
    EXPECT_NE(mgr->get_plugin(first), mgr->get_plugin(second));
    EXPECT_EQ(mgr->get_plugin(second)->get_ref(), 1);

    EXPECT_EQ(mgr->unload_all_plugins(), 2);
    EXPECT_EQ(log.count(GOOD_DESTROYED), 2u);
    // The dynamic loader counts the opens of a library, so it is gone only if both loads have been
    // matched by a close.
    EXPECT_FALSE(library_is_loaded(GOOD));
}

TEST_F(PluginMgrTest, BrokenLibrariesGiveMinusOneTheirMessagesAndNothingListed)
{
    struct Case {
        const char* base;
        std::vector<std::string> lines;        // each logged once
        std::vector<std::string> line_starts;  // each begins one logged line
    };
    // The three libraries fail one step apart: the first cannot be opened, the second opens but
    // has no create symbol, and the third has the symbol but gives no plug-in.
    const std::string missing = plugin_path("plugin_test_missing");
    const std::string no_create = plugin_path("plugin_test_no_create");
    const std::string null_create = plugin_path("plugin_test_null_create");
    const Case cases[] = {
        {"plugin_test_missing",
         {"[Plugin manager] unable to load plugin: " + missing},
         {"[Plugin manager] dlerror: "}},
        {"plugin_test_no_create",
         {"[Plugin manager] plugin creation failed for plugin: " + no_create},
         {"[Plugin manager] dlsym error: "}},
        {"plugin_test_null_create",
         {"[Plugin manager] dlsym ok, VYK_create_plugin symbol found for plugin: " + null_create},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // The log is emptied for each case because the lines are expected exactly once.
        log.clear();
        const std::string path = plugin_path(c.base);
        EXPECT_EQ(mgr->load_plugin(path.c_str(), false), -1);
        for (const std::string& line : c.lines)
            EXPECT_EQ(log.count(line), 1u) << line;
        // The rest of such a line is the dynamic loader's own text, which differs between systems,
        // so only its beginning is compared.
        for (const std::string& start : c.line_starts)
            EXPECT_TRUE(log.has_line_starting(start)) << start;
        // This is how the line for a successful load begins, so a failed load must not have
        // written it.
        EXPECT_FALSE(log.has_line_starting("[Plugin manager] plugin ("));
        EXPECT_EQ(mgr->get_num_plugins(), 0u);
        EXPECT_FALSE(library_is_loaded(path)) << "the library is closed again";
    }
    log.clear();
    // A null path is turned down before anything is tried, so not even a failure is logged.
    EXPECT_EQ(mgr->load_plugin(nullptr, false), -1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PluginMgrTest, LibraryWithoutDestroyEntryStillHasItsPluginDestroyed)
{
    const std::string path = plugin_path("plugin_test_no_destroy");
    const int id = mgr->load_plugin(path.c_str(), false);
    ASSERT_GT(id, 0);
    // This unload goes by id, and the 0 shows that the plug-in was destroyed although its library
    // offers no entry for that.
    EXPECT_EQ(mgr->unload_plugin(id), 0);
    EXPECT_EQ(log.count("[TestPluginNoDestroy] destroyed"), 1u);
    EXPECT_FALSE(library_is_loaded(path));
}

TEST_F(PluginMgrTest, UnloadingAPluginAnotherHolderReferencesKeepsItAliveOffTheList)
{
    struct Way {
        const char* name;
        // unload_plugin is overloaded, so each lambda picks one form. They capture nothing and so
        // convert to a plain function pointer.
        int (*unload)(vyk::PluginMgr*, vyk::Plugin*);
    };
    const Way ways[] = {
        {"by pointer", [](vyk::PluginMgr* m, vyk::Plugin* p) { return m->unload_plugin(p); }},
        {"by id", [](vyk::PluginMgr* m, vyk::Plugin* p) { return m->unload_plugin(p->get_id()); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        log.clear();
        const int id = mgr->load_plugin(GOOD.c_str(), false);
        vyk::Plugin* plugin = mgr->get_plugin(id);
        ASSERT_NE(plugin, nullptr);
        // The manager does neither of these steps on loading, so the test takes them itself to
        // give the unload something to undo.
        plugin->initialize();
        plugin->start();
        plugin->add_ref();  // the other holder

        // The count goes from 2 to 1. The plug-in leaves the list and is stopped and terminated
        // even though it lives on.
        EXPECT_EQ(way.unload(mgr, plugin), 1);
        EXPECT_EQ(mgr->get_num_plugins(), 0u);
        EXPECT_EQ(mgr->get_plugin(id), nullptr);
        EXPECT_EQ(plugin->get_ref(), 1);
        EXPECT_FALSE(plugin->is_started());
        EXPECT_FALSE(plugin->is_initialized());
        EXPECT_EQ(log.count(GOOD_DESTROYED), 0u);
        EXPECT_EQ(log.count(still_referenced_line("TestPlugin", id, 1)), 1u);
        EXPECT_TRUE(library_is_loaded(GOOD)) << "its code stays while it lives";

        // The last reference is now the other holder's, so this release, with the manager no
        // longer listing the plug-in, has to destroy it and close its library too.
        EXPECT_EQ(plugin->release(), 0);
        EXPECT_EQ(log.count(GOOD_DESTROYED), 1u);
        EXPECT_FALSE(library_is_loaded(GOOD));
    }
}

TEST_F(PluginMgrTest, UnloadAllDropsOneReferencePerPluginAndEmptiesTheList)
{
    CountedPlugin* held = new CountedPlugin(&destroyed);
    CountedPlugin* only_listed = new CountedPlugin(&destroyed);
    ASSERT_TRUE(mgr->insert_plugin(held));
    ASSERT_TRUE(mgr->insert_plugin(only_listed));
    // held now stands at 2 and only_listed at 1, so dropping one reference from each destroys only
    // the second.
    held->add_ref();
    const int held_id = held->get_id();
    const std::string only_listed_unloaded = unloaded_line(only_listed);

    // The result counts the plug-ins taken off the list, not those destroyed: 2 here, although
    // only one is destroyed.
    EXPECT_EQ(mgr->unload_all_plugins(), 2);
    EXPECT_EQ(mgr->get_num_plugins(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(held->get_ref(), 1);
    EXPECT_EQ(log.count(still_referenced_line("counted", held_id, 1)), 1u);
    EXPECT_EQ(log.count(only_listed_unloaded), 1u);

    // An empty list gives 0 and not the -1 used for refused arguments.
    EXPECT_EQ(mgr->unload_all_plugins(), 0);
    held->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(PluginMgrTest, UnloadingAnUnlistedPluginGivesBackNoReferenceItDoesNotHold)
{
    CountedPlugin* held = new CountedPlugin(&destroyed);
    held->add_ref();
    held->start();
    // The plug-in was never inserted, so its only reference is the test's. The unload stops it but
    // leaves that count at 1.
    EXPECT_EQ(mgr->unload_plugin(held), 1);
    EXPECT_EQ(held->get_ref(), 1);
    EXPECT_FALSE(held->is_started());
    EXPECT_EQ(destroyed, 0);

    // Nobody holds it now: unloading it destroys it.
    held->dec_ref();
    // dec_ref lowered the count to 0 without destroying, so the plug-in is still alive to be
    // passed in here.
    EXPECT_EQ(mgr->unload_plugin(held), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PluginMgrTest, NullAndUnknownPluginsAreRefused)
{
    EXPECT_EQ(mgr->unload_plugin(nullptr), -1);
    EXPECT_EQ(mgr->unload_plugin(-5), -1);
    // A null pointer gives -1, while a real plug-in that is not listed gives 0, as the insert and
    // remove test below shows.
    EXPECT_EQ(mgr->remove_plugin(nullptr), -1);
    EXPECT_FALSE(mgr->insert_plugin(nullptr));
    EXPECT_EQ(mgr->get_plugin(12345), nullptr);
    EXPECT_EQ(mgr->get_plugin_by_index(0), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PluginMgrTest, PluginsMadeInTheProcessAreNotFoundByAnEmptyPath)
{
    CountedPlugin built_in(&destroyed);
    mgr->insert_plugin(&built_in);
    EXPECT_NE(mgr->load_plugin("", false), built_in.get_id());
    EXPECT_EQ(mgr->get_num_plugins(), 1u);
    // built_in lives on the stack, so it has to be removed and not unloaded: an unload would drop
    // the list's reference, the only one, and destroy an object that was not made with new.
    mgr->remove_plugin(&built_in);
}

TEST_F(PluginMgrTest, InsertTakesAReferenceAndRemoveGivesItBackWithoutDestroying)
{
    CountedPlugin plugin(&destroyed);
    EXPECT_EQ(mgr->remove_plugin(&plugin), 0) << "not listed";
    ASSERT_TRUE(mgr->insert_plugin(&plugin));
    ASSERT_TRUE(mgr->insert_plugin(&plugin)) << "a plug-in may be listed twice";
    EXPECT_EQ(plugin.get_ref(), 2);
    EXPECT_EQ(mgr->get_num_plugins(), 2u);

    // The result tells whether an entry was removed and not how many references remain: the count
    // goes from 2 to 1 to 0, while the three calls return 1, 1 and 0.
    EXPECT_EQ(mgr->remove_plugin(&plugin), 1);
    EXPECT_EQ(mgr->remove_plugin(&plugin), 1);
    EXPECT_EQ(mgr->remove_plugin(&plugin), 0);
    EXPECT_EQ(plugin.get_ref(), 0);
    EXPECT_EQ(mgr->get_num_plugins(), 0u);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(PluginMgrTest, HeldPluginsOutliveTheirUnloadUntilGivenBack)
{
    EXPECT_TRUE(mgr->hold_all_plugins().empty());
    CountedPlugin* first = new CountedPlugin(&destroyed);
    CountedPlugin* second = new CountedPlugin(&destroyed);
    mgr->insert_plugin(first);
    mgr->insert_plugin(second);
    first->start();

    // The vector is a snapshot in insertion order with one more reference on each plug-in, so the
    // unload below neither changes it nor leaves a dead pointer in it.
    const std::vector<vyk::Plugin*> held = mgr->hold_all_plugins();
    EXPECT_EQ(held, (std::vector<vyk::Plugin*>{first, second}));
    EXPECT_EQ(first->get_ref(), 2);
    EXPECT_EQ(mgr->unload_plugin(first), 1);
    EXPECT_FALSE(first->is_started()) << "stopped all the same";
    EXPECT_EQ(mgr->get_num_plugins(), 1u);
    EXPECT_EQ(destroyed, 0);

    // first goes from 1 to 0 and is destroyed here; second goes from 2 back to the 1 that the list
    // holds.
    for (vyk::Plugin* plugin : held)
        plugin->release();
    EXPECT_EQ(destroyed, 1) << "the unloaded one went with the last reference";
    EXPECT_EQ(second->get_ref(), 1);
    EXPECT_EQ(mgr->unload_all_plugins(), 1);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(PluginMgrTest, LookupsByTypeFollowInsertionOrder)
{
    CountedPlugin* first_loader = new CountedPlugin(&destroyed, vyk::PLUGIN_TYPE_LOADER_3D);
    CountedPlugin* codec = new CountedPlugin(&destroyed, vyk::PLUGIN_TYPE_IMAGE_CODEC);
    CountedPlugin* second_loader = new CountedPlugin(&destroyed, vyk::PLUGIN_TYPE_LOADER_3D);
    // The casts give the braced list a single element type, without which the loop would not
    // compile into a list of base pointers.
    for (vyk::Plugin* plugin : {static_cast<vyk::Plugin*>(first_loader),
                                static_cast<vyk::Plugin*>(codec),
                                static_cast<vyk::Plugin*>(second_loader)})
        mgr->insert_plugin(plugin);

    EXPECT_EQ(mgr->get_num_plugins_by_type(vyk::PLUGIN_TYPE_LOADER_3D), 2u);
    EXPECT_EQ(mgr->get_num_plugins_by_type(vyk::PLUGIN_TYPE_AUDIO), 0u);
    EXPECT_EQ(mgr->get_plugin_by_type(vyk::PLUGIN_TYPE_LOADER_3D, 0), first_loader);
    // The index counts only plug-ins of the asked type. second_loader is third in the list but has
    // index 1 among the loaders, since the codec between them is skipped.
    EXPECT_EQ(mgr->get_plugin_by_type(vyk::PLUGIN_TYPE_LOADER_3D, 1), second_loader);
    EXPECT_EQ(mgr->get_plugin_by_type(vyk::PLUGIN_TYPE_LOADER_3D, 2), nullptr);
    EXPECT_EQ(mgr->get_plugin_by_type(vyk::PLUGIN_TYPE_IMAGE_CODEC, 0), codec);
    EXPECT_EQ(mgr->get_plugin_by_index(1), codec);
    EXPECT_EQ(mgr->get_plugin_by_index(3), nullptr);

    EXPECT_EQ(mgr->unload_plugins_by_type(vyk::PLUGIN_TYPE_LOADER_3D), 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(mgr->get_num_plugins(), 1u);
    // The codec moves up from index 1 to 0 once both loaders are gone, so an index is good only
    // until the list changes.
    EXPECT_EQ(mgr->get_plugin_by_index(0), codec);
    EXPECT_EQ(mgr->unload_plugins_by_type(vyk::PLUGIN_TYPE_LOADER_3D), 0);
    mgr->unload_all_plugins();
}

// The manager's lock is not recursive: a plug-in that asks the manager something while it
// is being unloaded would hang if its code ran under that lock.
class AskingPlugin : public vyk::Plugin {
public:
    // What the manager answers is of no interest here; the call only has to return. stop and
    // terminate below ask in the same way and then pass on to the base, so that the plug-in's
    // state still changes.
    ~AskingPlugin() override { vyk::PluginMgr::get()->get_num_plugins(); }
    bool stop() override
    {
        vyk::PluginMgr::get()->get_plugin(get_id());
        return Plugin::stop();
    }
    bool terminate() override
    {
        vyk::PluginMgr::get()->get_num_plugins_by_type(get_type());
        return Plugin::terminate();
    }
};

TEST_F(PluginMgrTest, PluginCodeMayCallTheManagerWhileBeingUnloaded)
{
    mgr->insert_plugin(new AskingPlugin);
    mgr->insert_plugin(new AskingPlugin);
    AskingPlugin* third = new AskingPlugin;
    mgr->insert_plugin(third);
    EXPECT_EQ(mgr->unload_plugin(third), 0);
    // AskingPlugin sets no type, so the two left in the list are found under NONE. With the unload
    // by pointer above and the unload of all below, each of the three routes runs plug-in code; a
    // fault here shows as a hang and not as a failed check.
    EXPECT_EQ(mgr->unload_plugins_by_type(vyk::PLUGIN_TYPE_NONE), 2);
    mgr->insert_plugin(new AskingPlugin);
    EXPECT_EQ(mgr->unload_all_plugins(), 1);
}

TEST_F(PluginMgrTest, CurrentPluginDirIsACopyAndNullClearsIt)
{
    std::string dir = "/opt/plugins/";
    mgr->set_current_plugin_dir(dir.c_str());
    // Changing the source string afterwards shows whether the manager kept its own copy or only
    // the pointer.
    dir = "changed";
    EXPECT_STREQ(mgr->get_current_plugin_dir(), "/opt/plugins/");
    mgr->set_current_plugin_dir(nullptr);
    EXPECT_STREQ(mgr->get_current_plugin_dir(), "");
}

// A plain TEST, because the fixture asks for the manager while it is being built and would make
// the first call before the threads start.
TEST(PluginMgrSingletonTest, ConcurrentFirstCallsShareOneManager)
{
    constexpr int THREADS = 8;
    // One slot for each thread, sized beforehand, so the threads share no element and need no
    // lock.
    std::vector<vyk::PluginMgr*> seen(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&seen, t] { seen[t] = vyk::PluginMgr::get(); });
    for (auto& thread : threads)
        thread.join();
    for (vyk::PluginMgr* mgr : seen)
        EXPECT_EQ(mgr, seen[0]);
}

// Render threads insert and unload their renderers while the main thread loads and unloads
// libraries and others look plug-ins up.
TEST_F(PluginMgrTest, ThreadsChangingTheListKeepCountsRight)
{
    constexpr int RENDER_THREADS = 3;
    constexpr int ROUNDS = 200;
    constexpr int LOADS = 20;
    // The only loader in the list, and no worker touches it, so the reader must find it at index 0
    // of its type whatever the others do.
    vyk::Plugin* resident = new CountedPlugin(&destroyed, vyk::PLUGIN_TYPE_LOADER_3D);
    mgr->insert_plugin(resident);

    std::atomic<bool> done{false};
    // The threads count what goes wrong, and the main thread checks the total once they have all
    // ended.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < RENDER_THREADS; ++t)
        threads.emplace_back([this, &failures, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                CountedPlugin* renderer = new CountedPlugin(&destroyed, vyk::PLUGIN_TYPE_RENDERER);
                mgr->insert_plugin(renderer);
                renderer->update_thread();
                // The two forms of unload alternate, and t shifts the pattern between threads: in
                // round 0 threads 0 and 2 unload by id while thread 1 unloads by pointer.
                int left = (round + t) % 2 ? mgr->unload_plugin(renderer)
                                           : mgr->unload_plugin(renderer->get_id());
                // The list holds the only reference to each renderer, so any result but 0 means a
                // wrong count or a plug-in that was not found.
                if (left != 0)
                    ++failures;
            }
        });
    threads.emplace_back([this, &failures] {
        for (int i = 0; i < LOADS; ++i) {
            // Loading is forced so that each pass makes a new plug-in with its own id instead of
            // being given one already listed.
            const int id = mgr->load_plugin(GOOD.c_str(), true);
            if (id <= 0 || mgr->unload_plugin(id) != 0)
                ++failures;
        }
    });
    // Kept out of the vector because it runs until done is set. Joining it together with the
    // workers, before the flag changes, would never return.
    std::thread reader([this, &done, &failures, resident] {
        while (!done) {
            if (mgr->get_plugin_by_type(vyk::PLUGIN_TYPE_LOADER_3D, 0) != resident)
                ++failures;
            mgr->get_num_plugins_by_type(vyk::PLUGIN_TYPE_RENDERER);
            mgr->get_num_plugins();
        }
    });
    for (auto& thread : threads)
        thread.join();
    done = true;
    reader.join();

    EXPECT_EQ(failures, 0);
    // 3 threads times 200 rounds make 600. The resident uses the same counter but is still alive
    // at this point.
    EXPECT_EQ(destroyed, RENDER_THREADS * ROUNDS);
    EXPECT_EQ(log.count(GOOD_DESTROYED), size_t(LOADS));
    EXPECT_EQ(mgr->get_num_plugins(), 1u);
    EXPECT_EQ(resident->get_ref(), 1);
    EXPECT_EQ(mgr->unload_all_plugins(), 1);
}

}  // namespace

}  // namespace plugin_mgr_test
