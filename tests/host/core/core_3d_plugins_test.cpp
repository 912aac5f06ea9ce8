// The core's plug-in slots and script hosts, with small plug-in libraries of every slot kind:
// which plug-in lands in which slot, the first of a kind keeping its slot, the Python host
// recognised by its file name, start-up skipping the physics slot, the kernel's cache of the
// slots, and the hosts handed to windows.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "host/base/qoz_globals.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/plugin_api/ant_tweak_bar_plugin.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/plugin_api/kmod_script.h"
#include "host/plugin_api/leap_motion_interface.h"
#include "host/scene/window_3d.h"

namespace {

using qoz::Core3D;
using qoz::Kernel;

using SlotGetter = vyk::Plugin* (Core3D::*)();

// In slot order.
const SlotGetter SLOT_GETTERS[Core3D::NUM_PLUGIN_SLOTS] = {
    &Core3D::get_plugin_opencl,    &Core3D::get_plugin_physx,
    &Core3D::get_plugin_video,     &Core3D::get_plugin_gpumonitor,
    &Core3D::get_plugin_fmod,      &Core3D::get_plugin_demolib,
    &Core3D::get_plugin_twbar,     &Core3D::get_plugin_leap_motion,
    &Core3D::get_plugin_as,        &Core3D::get_plugin_freetypegl,
    &Core3D::get_plugin_spout,     &Core3D::get_plugin_heman,
    &Core3D::get_plugin_logitech_led_sdk, &Core3D::get_plugin_openvr,
    &Core3D::get_plugin_asus_aura, &Core3D::get_plugin_imagemagick,
    &Core3D::get_plugin_sqlite3,
};

// Lies outside the valid range, which starts at 0, so it cannot be confused with the first slot.
constexpr int NO_SLOT = -1;

// Adds the ending of the library files: "plugin_slot_fmod" becomes "plugin_slot_fmod_x64.so". A
// folder in front, as in "alt/plugin_qoz_python_27", is kept.
std::string plugin_file(const char* base) { return std::string(base) + "_x64.so"; }

// Null once the id is no longer registered, which is how the tests see that a plug-in is gone.
vyk::Plugin* plugin_of(int id) { return vyk::PluginMgr::get()->get_plugin(id); }

// A function that a test plug-in library exports besides its entry points.
template <class Function>
Function plugin_function(vyk::Plugin* plugin, const char* name)
{
    // dlsym gives null for a name that the library does not export, so callers check the result
    // before calling it. The pointer is good only while the plug-in stays loaded.
    return reinterpret_cast<Function>(dlsym(plugin->get_dynlib_handle(), name));
}

// Each test gets its own kernel and core and loads small libraries by their base name. It then
// compares what the core, the kernel and the plug-in manager say about them.
class Core3DPluginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel = Kernel::get();
        kernel->init();
        core = kernel->get_core3d();
        ASSERT_NE(core, nullptr);
        // Lets a bare file name be found in the test folder; with the search path switched off the
        // same name gives 0.
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
    }

    void TearDown() override
    {
        // The kernel goes first, so the core lets go of its slots before the manager unloads what
        // is left, such as plug-ins that found no slot. Both come before the kernel is killed.
        kernel->unload_all_plugins();
        vyk::PluginMgr::get()->unload_all_plugins();
        Kernel::kill();
    }

    // Gives the plug-in's id, which is above 0, or 0 when the load fails.
    int load(const char* base) { return kernel->load_plugin(plugin_file(base).c_str()); }

    // What the seventeen getters answer, in slot order.
    std::vector<vyk::Plugin*> slots()
    {
        // The position in the result is the slot number, because the getters are listed in slot
        // order. An empty slot stays in as null, so the size never changes.
        std::vector<vyk::Plugin*> plugins;
        for (SlotGetter getter : SLOT_GETTERS)
            plugins.push_back((core->*getter)());
        return plugins;
    }

    // The slot that holds the plug-in, NO_SLOT when none does; fails on a plug-in in two.
    int slot_of(int id)
    {
        // The scan goes on after a match, because a plug-in filed twice should be reported and not
        // hidden behind its first slot. If that happens, the later slot is returned.
        int found = NO_SLOT;
        const std::vector<vyk::Plugin*> plugins = slots();
        for (int slot = 0; slot < Core3D::NUM_PLUGIN_SLOTS; ++slot) {
            vyk::Plugin* plugin = plugins[slot];
            if (plugin && plugin->get_id() == id) {
                EXPECT_EQ(found, NO_SLOT) << "in two slots: " << found << " and " << slot;
                found = slot;
            }
        }
        return found;
    }

    Kernel* kernel = nullptr;
    Core3D* core = nullptr;
};

TEST_F(Core3DPluginsTest, EachPluginFillsTheSlotOfItsTypeAndName)
{
    struct Case {
        const char* file;
        // The slot expected once everything is loaded, or NO_SLOT for a plug-in that loads but is
        // not filed.
        int slot;
    };
    // Near misses first, while the slots they come close to are still empty; the text
    // plug-in before the other type-13 ones, so it passes over empty slots 5 to 8.
    const Case cases[] = {
        {"plugin_slot_demolib2", NO_SLOT},          // name must match exactly
        {"plugin_slot_opencl_as_video", NO_SLOT},   // video type, OpenCL name
        {"plugin_slot_openvr_as_physics", NO_SLOT}, // a fixed-type slot's name decides
        {"plugin_slot_freetypegl", 9},
        {"plugin_slot_opencl", 0},
        {"plugin_slot_physx3", 1},
        {"plugin_slot_ffmpeg", 2},
        {"plugin_slot_gpumon", 3},
        {"plugin_slot_fmod", 4},
        {"plugin_slot_demolib", 5},
        {"plugin_slot_twbar_name_only", 6},
        {"plugin_slot_leapmotion", 7},
        {"plugin_slot_as", 8},
        {"plugin_slot_spout", 10},
        {"plugin_slot_heman", 11},
        {"plugin_slot_logiled", 12},
        {"plugin_slot_openvr", 13},
        {"plugin_slot_asus_aura", 14},
        {"plugin_slot_imagemagick", 15},
        {"plugin_slot_sqlite3", 16},
    };
    // Counts are taken relative to this, so plug-ins registered before the test do not matter.
    const size_t before = vyk::PluginMgr::get()->get_num_plugins();
    std::vector<int> ids;
    for (const Case& c : cases) {
        const int id = load(c.file);
        ASSERT_GT(id, 0) << c.file;
        EXPECT_TRUE(plugin_of(id)->is_initialized()) << c.file;
        ids.push_back(id);
    }
    // The slots are checked only after the last load, which also shows that no later plug-in
    // displaced an earlier one. Entry i of ids belongs to entry i of cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(slot_of(ids[i]), cases[i].slot) << cases[i].file;
    // The global image plug-in has to follow slot 15, both when it is filled here and when it is
    // emptied below.
    EXPECT_EQ(qoz::G.image_plugin.load(), core->get_plugin_imagemagick());

    EXPECT_TRUE(kernel->unload_all_plugins());
    EXPECT_EQ(slots(), std::vector<vyk::Plugin*>(Core3D::NUM_PLUGIN_SLOTS, nullptr));
    EXPECT_EQ(qoz::G.image_plugin.load(), nullptr);
    // Plug-ins without a slot are the host program's to unload.
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), before + 3u);
}

TEST_F(Core3DPluginsTest, TheFirstPluginOfAKindKeepsTheSlot)
{
    const int first = load("plugin_slot_ffmpeg");
    const int second = load("plugin_slot_ffmpeg_second");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);
    EXPECT_EQ(core->get_plugin_video()->get_id(), first);
    // The later plug-in is turned away from the slot but stays loaded and initialized, so its id
    // still works for unloading.
    EXPECT_EQ(slot_of(second), NO_SLOT);
    EXPECT_TRUE(plugin_of(second)->is_initialized());

    // Unloading the second leaves the first in its slot.
    EXPECT_EQ(kernel->unload_plugin(second), 0);
    EXPECT_EQ(plugin_of(second), nullptr);
    EXPECT_EQ(core->get_plugin_video()->get_id(), first);

    EXPECT_EQ(kernel->unload_plugin(first), 0);
    // The slot is now empty and not handed to another plug-in; the second one was unloaded before.
    EXPECT_EQ(core->get_plugin_video(), nullptr);
}

TEST_F(Core3DPluginsTest, UnloadingAnUnknownIdOrWithoutACoreGivesItsFixedAnswer)
{
    // With a core, an unknown id gives -1. After the cleanup below, unloading gives 0 for whatever
    // id is passed, so 0 alone does not prove that something was unloaded.
    EXPECT_EQ(kernel->unload_plugin(987654), -1);
    EXPECT_EQ(core->load_plugin(nullptr), 0);
    EXPECT_EQ(load("plugin_slot_does_not_exist"), 0);

    kernel->cleanup();
    EXPECT_EQ(load("plugin_slot_ffmpeg"), 0);
    EXPECT_EQ(kernel->unload_plugin(2), 0);
    EXPECT_FALSE(kernel->unload_all_plugins());
    // Without a core there is nothing to hold the setting, so true is dropped and the getter
    // answers false.
    kernel->set_load_plugin_use_seach_path_state(true);
    EXPECT_FALSE(kernel->get_load_plugin_use_seach_path_state());
}

TEST_F(Core3DPluginsTest, PluginsLoadFromTheirPathWithoutTheSearchPath)
{
    kernel->set_load_plugin_use_seach_path_state(false);
    EXPECT_FALSE(kernel->get_load_plugin_use_seach_path_state());
    EXPECT_EQ(load("plugin_slot_ffmpeg"), 0);
    // The folder and the file name are joined without a separator, so the macro has to end with a
    // slash.
    const std::string path = ZORVANE_TEST_HOST_PLUGIN_DIR + plugin_file("plugin_slot_ffmpeg");
    const int id = kernel->load_plugin(path.c_str());
    ASSERT_GT(id, 0);
    EXPECT_EQ(core->get_plugin_video()->get_id(), id);
}

TEST_F(Core3DPluginsTest, AMissingPythonHostGivesZero)
{
    const size_t before = vyk::PluginMgr::get()->get_num_plugins();
    // The file name alone marks this as the Python host, whatever the folder. The failed load must
    // leave neither a module in the core nor an entry in the manager.
    EXPECT_EQ(kernel->load_plugin("missing/plugin_qoz_python_27_x64.so"), 0);
    EXPECT_EQ(core->get_python_module(), nullptr);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), before);
    EXPECT_EQ(core->load_python_27_plugin(nullptr), 0);
    EXPECT_FALSE(core->python_27_init(nullptr));
    EXPECT_FALSE(core->python_27_cleanup());
    // With no host held there is nothing to release, and the answer is 0, not the -1 of an unknown
    // id.
    EXPECT_EQ(core->unload_python_27_plugin(), 0);
}

TEST_F(Core3DPluginsTest, ThePythonHostFileBecomesThePythonModuleWithTheHomeFolder)
{
    EXPECT_FALSE(core->python_set_home_dir(""));
    EXPECT_FALSE(core->python_set_home_dir(nullptr));
    // Set before the load, as the host is expected to have the folder as soon as it is loaded; no
    // later call in this test passes it on.
    ASSERT_TRUE(core->python_set_home_dir("/opt/python-home"));

    const int id = load("plugin_qoz_python_27");
    ASSERT_GT(id, 0);
    qoz::KmodScript* python = core->get_python_module();
    ASSERT_NE(python, nullptr);
    EXPECT_EQ(python->get_id(), id);
    EXPECT_TRUE(python->is_started());
    // The Python host is held apart from the numbered slots, so it must not show up in one of
    // them.
    EXPECT_EQ(slot_of(id), NO_SLOT);
    // Asks the loaded library itself which folder it was given, which the core's own answers could
    // not prove. The function must be called before the unload below takes the library away.
    auto home_dir = plugin_function<const char* (*)()>(python, "python_fake_home_dir");
    ASSERT_NE(home_dir, nullptr);
    EXPECT_STREQ(home_dir(), "/opt/python-home");

    // Unloading it by id goes through the Python host's own release.
    EXPECT_EQ(kernel->unload_plugin(id), 0);
    EXPECT_EQ(core->get_python_module(), nullptr);
    EXPECT_EQ(plugin_of(id), nullptr);
}

TEST_F(Core3DPluginsTest, ASecondPythonHostFileKeepsTheHeldHostAndAnswersItsId)
{
    const int id = load("plugin_qoz_python_27");
    ASSERT_GT(id, 0);
    qoz::KmodScript* held = core->get_python_module();
    const size_t loaded = vyk::PluginMgr::get()->get_num_plugins();

    // The same file name in another folder counts as the same host: the held id comes back and the
    // manager's count does not grow.
    EXPECT_EQ(load("alt/plugin_qoz_python_27"), id);
    EXPECT_EQ(core->get_python_module(), held);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), loaded);
    EXPECT_EQ(core->load_python_27_plugin("alt/plugin_qoz_python_27_x64.so"), id);
    // Init answers true when a host is already held, without loading the file it was given.
    EXPECT_TRUE(core->python_27_init("alt/plugin_qoz_python_27_x64.so"));
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), loaded);

    // One cleanup is enough although the host was asked for four times, so requests are not
    // counted.
    EXPECT_TRUE(core->python_27_cleanup());
    EXPECT_EQ(core->get_python_module(), nullptr);
    EXPECT_EQ(plugin_of(id), nullptr);
}

TEST_F(Core3DPluginsTest, AScriptingLoadOfAnotherKindOfPluginUnloadsIt)
{
    const size_t before = vyk::PluginMgr::get()->get_num_plugins();
    // The library itself loads, but it is no script host. The count below shows that it was
    // unloaded again and not left behind without an owner.
    EXPECT_EQ(core->load_scripting_plugin(plugin_file("plugin_slot_demolib").c_str()), nullptr);
    EXPECT_EQ(core->load_scripting_plugin(nullptr), nullptr);
    EXPECT_EQ(core->load_scripting_plugin("plugin_slot_does_not_exist_x64.so"), nullptr);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), before);
}

TEST_F(Core3DPluginsTest, StartingThePluginsSkipsThePhysicsSlot)
{
    const int physx = load("plugin_slot_physx3");
    const int video = load("plugin_slot_ffmpeg");
    // This one lands in no slot and is still started below, so only the plug-in in the physics
    // slot is passed over.
    const int unslotted = load("plugin_slot_openvr_as_physics");
    qoz::KmodScript* lua = core->create_lua_scripting_core_plugin("kq_");
    core->set_lua_module(lua);
    // The host is stopped first, so that finding it started afterwards can only be the work of
    // start_plugins.
    lua->stop();
    ASSERT_FALSE(lua->is_started());

    EXPECT_TRUE(core->start_plugins());
    EXPECT_FALSE(plugin_of(physx)->is_started());
    EXPECT_TRUE(plugin_of(video)->is_started());
    EXPECT_TRUE(plugin_of(unslotted)->is_started());
    EXPECT_TRUE(lua->is_started());

    // The video plug-in was seen running just above, so its stopped state afterwards is a real
    // change.
    EXPECT_TRUE(core->stop_plugins());
    EXPECT_FALSE(plugin_of(video)->is_started());
}

TEST_F(Core3DPluginsTest, UnloadingTheLuaHostByIdReleasesIt)
{
    qoz::KmodScript* lua = core->create_lua_scripting_core_plugin("kq_");
    ASSERT_NE(lua, nullptr);
    EXPECT_TRUE(lua->is_started());
    // Makes the core hold the host, so unloading by id has two places to clear: the core's pointer
    // and the manager's entry.
    core->set_lua_module(lua);
    const int id = lua->get_id();
    ASSERT_EQ(plugin_of(id), lua);

    EXPECT_EQ(kernel->unload_plugin(id), 0);
    EXPECT_EQ(core->get_lua_module(), nullptr);
    EXPECT_EQ(plugin_of(id), nullptr);
    // The id is unknown by now, so a second release answers -1 and touches nothing.
    EXPECT_EQ(core->release_scripting_plugin(id), -1);
    // The cast names the overload that takes a host pointer; null gives -1, like an unknown id.
    EXPECT_EQ(core->release_scripting_plugin(static_cast<qoz::KmodScript*>(nullptr)), -1);
}

// A script host whose stop fails while `stuck`, as a Python host with a call still inside.
class StuckScriptHost : public qoz::KmodScript {
public:
    // The flag belongs to the caller and has to outlive the host, whose destructor writes to it.
    explicit StuckScriptHost(bool* destroyed) : destroyed_(destroyed) { set_name("Stuck"); }
    // The flag is the one thing that can still be asked once the object itself is gone.
    ~StuckScriptHost() override { *destroyed_ = true; }

    bool stuck = true;

    // Apart from stop, the life cycle is Plugin's own, so the started state and the references
    // behave as in a real plug-in.
    bool initialize() override { return Plugin::initialize(); }
    bool terminate() override { return Plugin::terminate(); }
    bool start() override { return Plugin::start(); }
    // While stuck, Plugin::stop is not even called, so the host reports failure and remains
    // started.
    bool stop() override { return !stuck && Plugin::stop(); }
    bool init_libs() override { return true; }
    qoz::SCRIPT_LANGUAGE get_language() override { return qoz::SCRIPT_LANGUAGE_PYTHON; }
    bool set_lib_prefix(const char*) override { return true; }
    bool share_scripts_states(bool) override { return true; }
    // No script runs in this test, so the script calls just give fixed answers.
    bool execute_string(const char*, bool) override { return false; }
    bool execute_string_v2(void*, const char*, bool) override { return false; }
    bool execute_script(qoz::HostedScript*, bool) override { return false; }
    bool check_script_validity(const char*, bool) override { return false; }
    bool compile_script(qoz::HostedScript*, bool) override { return false; }
    bool cleanup_script(qoz::HostedScript*) override { return true; }
    const char* get_error_message() override { return nullptr; }
    void* create_new_script_state() override { return nullptr; }
    bool kill_script_state(void*) override { return false; }
    bool python_set_home_dir(const char*) override { return true; }
    void dump_all_funcs(int) override {}

private:
    bool* destroyed_;
};

// Destroying a host with a call inside would pull its code from under that call: it is
// unlisted but kept, with a reference nobody gives back.
TEST_F(Core3DPluginsTest, AScriptHostWhoseStopFailsIsKeptAlive)
{
    bool destroyed = false;
    // Made with new and never deleted here: the host destroys itself when its last reference is
    // released.
    auto* host = new StuckScriptHost(&destroyed);
    ASSERT_TRUE(vyk::PluginMgr::get()->insert_plugin(host));
    // Started, so that the release below has a running host to stop.
    host->start();
    const int id = host->get_id();

    // The answer is the number of references left. At least 1 means that the host was not
    // destroyed; 0 would mean that it was.
    EXPECT_GE(core->release_scripting_plugin(host), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(plugin_of(id), nullptr);
    // Exactly one reference is left, so the single release below is enough to destroy the host.
    EXPECT_EQ(host->get_ref(), 1);

    // Once the call has left, the last reference takes it.
    host->stuck = false;
    // The count falls from 1 to 0 and the host is destroyed, so it must not be used after this
    // line.
    EXPECT_EQ(host->release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST_F(Core3DPluginsTest, KernelCacheMirrorsTheSlots)
{
    // The kernel hands out some slots as their interface, so the tweak bar is loaded from
    // plugin_twbar_fake here and not from the library that has just the name.
    for (const char* file :
         {"plugin_twbar_fake", "plugin_slot_gpumon", "plugin_slot_leapmotion", "plugin_slot_as",
          "plugin_slot_logiled", "plugin_slot_openvr", "plugin_slot_asus_aura",
          "plugin_slot_imagemagick", "plugin_slot_sqlite3", "plugin_slot_opencl",
          "plugin_slot_freetypegl"})
        ASSERT_GT(load(file), 0) << file;

    // The null test matters: without it, an empty cache and an empty slot would compare equal and
    // pass.
    const auto same = [](const void* cached, vyk::Plugin* slot) {
        return cached == static_cast<const void*>(slot) && slot != nullptr;
    };
    // The interface pointer is turned into a Plugin pointer before it becomes a void pointer. With
    // several base classes the two addresses can differ for one object, and comparing them raw
    // could fail wrongly.
    EXPECT_TRUE(same(static_cast<vyk::Plugin*>(kernel->get_plugin_twbar()),
                     core->get_plugin_twbar()));
    EXPECT_TRUE(same(static_cast<vyk::Plugin*>(kernel->get_plugin_gpumon()),
                     core->get_plugin_gpumonitor()));
    EXPECT_TRUE(same(static_cast<vyk::Plugin*>(kernel->get_plugin_leapmotion()),
                     core->get_plugin_leap_motion()));
    EXPECT_TRUE(same(kernel->get_plugin_as(), core->get_plugin_as()));
    EXPECT_TRUE(same(kernel->get_plugin_logitech_led_sdk(), core->get_plugin_logitech_led_sdk()));
    EXPECT_TRUE(same(kernel->get_plugin_openvr(), core->get_plugin_openvr()));
    EXPECT_TRUE(same(kernel->get_plugin_asus_aura(), core->get_plugin_asus_aura()));
    EXPECT_TRUE(same(kernel->get_plugin_imagemagick(), core->get_plugin_imagemagick()));
    EXPECT_TRUE(same(kernel->get_plugin_sqlite3(), core->get_plugin_sqlite3()));
    // These two carry the slot's name without its interface: filed, but never handed out as
    // an interface they do not implement.
    EXPECT_NE(core->get_plugin_opencl(), nullptr);
    EXPECT_EQ(kernel->get_plugin_opencl(), nullptr);
    EXPECT_NE(core->get_plugin_freetypegl(), nullptr);
    EXPECT_EQ(kernel->get_plugin_freetypegl(), nullptr);

    // Unloading one plug-in has to clear its own cache entry and leave the others, as the GPU
    // monitor shows.
    EXPECT_GE(kernel->unload_plugin(core->get_plugin_twbar()->get_id()), 0);
    EXPECT_EQ(kernel->get_plugin_twbar(), nullptr);
    EXPECT_NE(kernel->get_plugin_gpumon(), nullptr);

    EXPECT_TRUE(kernel->unload_all_plugins());
    EXPECT_EQ(kernel->get_plugin_gpumon(), nullptr);
    EXPECT_EQ(kernel->get_plugin_leapmotion(), nullptr);
    EXPECT_EQ(kernel->get_plugin_as(), nullptr);
    EXPECT_EQ(kernel->get_plugin_logitech_led_sdk(), nullptr);
    EXPECT_EQ(kernel->get_plugin_openvr(), nullptr);
    EXPECT_EQ(kernel->get_plugin_asus_aura(), nullptr);
    EXPECT_EQ(kernel->get_plugin_imagemagick(), nullptr);
    EXPECT_EQ(kernel->get_plugin_sqlite3(), nullptr);
}

TEST_F(Core3DPluginsTest, TheCacheIsEmptiedWithTheCore)
{
    ASSERT_GT(load("plugin_twbar_fake"), 0);
    ASSERT_NE(kernel->get_plugin_twbar(), nullptr);
    // No plug-in is unloaded by id here, so the cache has to be emptied by the cleanup itself, or
    // the kernel would keep handing out a pointer that it took from the former core.
    kernel->cleanup();
    EXPECT_EQ(kernel->get_plugin_twbar(), nullptr);
}

TEST_F(Core3DPluginsTest, WindowsShareTheCoreScriptHosts)
{
    // Loaded before the windows are set up, so that they have a Python host to receive along with
    // the Lua one.
    ASSERT_GT(load("plugin_qoz_python_27"), 0);
    qoz::Window3D first;
    qoz::Window3D second;
    EXPECT_FALSE(core->init_window3d_scripting_plugins(nullptr));

    // Without a Lua host the first window makes one, which the core adopts.
    ASSERT_EQ(core->get_lua_module(), nullptr);
    EXPECT_TRUE(core->init_window3d_scripting_plugins(&first));
    qoz::KmodScript* lua = core->get_lua_module();
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(first.get_lua_module(), lua);
    // The core holds a Lua host by now, so the second window gets that one and no further host is
    // made.
    EXPECT_TRUE(core->init_window3d_scripting_plugins(&second));
    EXPECT_EQ(second.get_lua_module(), lua);
    EXPECT_EQ(first.get_python_module(), core->get_python_module());
    EXPECT_EQ(second.get_python_module(), core->get_python_module());

    // A window's clean-up forgets the hosts and releases nothing.
    EXPECT_TRUE(core->cleanup_window3d_scripting_plugins(&first));
    EXPECT_EQ(first.get_lua_module(), nullptr);
    EXPECT_EQ(first.get_python_module(), nullptr);
    // The window has forgotten the host, but the manager still lists it and the core goes on using
    // it.
    EXPECT_EQ(plugin_of(lua->get_id()), lua);
    EXPECT_FALSE(core->cleanup_window3d_scripting_plugins(nullptr));

    EXPECT_EQ(core->load_lua_core_plugin_win3d(nullptr), 0);
    // The clean-up above left this window without a Lua host, so there is nothing to unload and
    // the answer is 0.
    EXPECT_EQ(core->unload_lua_core_plugin_win3d(&first), 0);
    // A window-owned host made apart from the core's is released with the window's call.
    const int own = core->load_lua_core_plugin_win3d(&first);
    ASSERT_GT(own, 0);
    // Proves that the window got a host of its own, so releasing it cannot take away the one that
    // the core shares.
    EXPECT_NE(first.get_lua_module(), lua);
    EXPECT_EQ(core->unload_lua_core_plugin_win3d(&first), 0);
    EXPECT_EQ(first.get_lua_module(), nullptr);
    EXPECT_EQ(plugin_of(own), nullptr);
}

TEST_F(Core3DPluginsTest, WindowsMadeTogetherShareOneNewLuaHost)
{
    constexpr int WINDOWS = 4;
    const size_t before = vyk::PluginMgr::get()->get_num_plugins();
    // Built at full size and not resized afterwards, so the references used by the threads stay
    // valid.
    std::vector<qoz::Window3D> windows(WINDOWS);
    std::vector<std::thread> threads;
    // The capture refers to the element of the vector and not to the loop variable, so each thread
    // works on its own window.
    for (qoz::Window3D& window : windows)
        threads.emplace_back([&] { core->init_window3d_scripting_plugins(&window); });
    for (std::thread& thread : threads)
        thread.join();

    qoz::KmodScript* lua = core->get_lua_module();
    ASSERT_NE(lua, nullptr);
    for (const qoz::Window3D& window : windows)
        EXPECT_EQ(window.get_lua_module(), lua);
    // Looking for the core's host and making one has to be a single step under concurrency. If two
    // threads both found none, each could make one, and the count would grow by 2 or more.
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), before + 1);
}

TEST_F(Core3DPluginsTest, TheLibraryPrefixReachesTheHostsOnlyWhenSet)
{
    ASSERT_GT(load("plugin_qoz_python_27"), 0);
    qoz::KmodScript* python = core->get_python_module();
    // The fake library reports the prefix it was given and how often its libraries were set up, so
    // the test sees what really reached the host.
    auto prefix = plugin_function<const char* (*)()>(python, "python_fake_lib_prefix");
    auto init_libs_calls = plugin_function<int (*)()>(python, "python_fake_init_libs_calls");
    ASSERT_NE(prefix, nullptr);
    ASSERT_NE(init_libs_calls, nullptr);

    EXPECT_STREQ(core->get_scripting_lib_prefix(), "kq_");
    // Null is ignored and the prefix stays as it was.
    core->set_scripting_lib_prefix(nullptr);
    EXPECT_STREQ(core->get_scripting_lib_prefix(), "kq_");
    core->set_scripting_lib_prefix("");
    core->init_scripting_plugins_lib_prefix();
    EXPECT_EQ(init_libs_calls(), 0);

    const std::string forty(40, 'p');
    core->set_scripting_lib_prefix(forty.c_str());
    // Of the forty characters the first 31 are kept and the last nine are dropped without an
    // error.
    EXPECT_EQ(std::string(core->get_scripting_lib_prefix()), forty.substr(0, 31));
    core->set_scripting_lib_prefix("demo_");
    EXPECT_TRUE(core->init_scripting_plugins_lib_prefix());
    EXPECT_STREQ(prefix(), "demo_");
    // Setting a prefix only stores it in the core. The host receives it, and sets up its
    // libraries, when init_scripting_plugins_lib_prefix is called.
    EXPECT_EQ(init_libs_calls(), 1);
}

}  // namespace
