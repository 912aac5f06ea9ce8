// The tweak-bar functions: their fixed answers without a tweak-bar plug-in, and, with a fake
// plug-in loaded through the kernel, each call reaching its operation with the arguments
// unchanged and the result coming back unchanged.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "host/core/kernel.h"
#include "host/core/twbar.h"

namespace {

using qoz::Kernel;

// Every function, called with fixed arguments; the result as a number (nothing gives 0).
struct Call {
    // Appears only in failure messages, to tell which row of the table failed.
    const char* name;
    // Widening every result to int64_t lets bool, int and unsigned answers share one table. The
    // braces in the rows refuse a narrowing conversion at compile time, which is why the unsigned
    // bar count needs a static_cast instead.
    std::function<int64_t()> call;
    // The answer without a plug-in: -1 for the mouse, key and bar id functions, and 0 for the
    // others, where it stands for false, a zero count or no result.
    int64_t absent;
    // What the fake plug-in records for the call, and what it answers.
    const char* recorded;
    int64_t answer;
};

// Targets for the out pointers in the table. At namespace scope the lambdas can use them without a
// capture. The table loops don't look at what is written here; the second test checks some written
// values through variables of its own.
float g_floats[4];
int g_int;
bool g_bool;
uint64_t g_count;
const char* g_name;

// Rows run from top to bottom, so terminate comes before most of the others; that works because
// the fake keeps no state between calls. The float arguments are values that print exactly, such
// as 0.25 and 0.75. Pointer arguments show up as ptr or null: create with "Params", a null
// definition and &g_int expects the line create "Params" null ptr.
const Call CALLS[] = {
    {"init", [] { return int64_t{qoz_twbar_init(true)}; }, 0, "init 1", 1},
    {"is_initialized", [] { return int64_t{qoz_twbar_is_initialized()}; }, 0,
     "is_initialized", 1},
    {"terminate", [] { qoz_twbar_terminate(); return int64_t{0}; }, 0, "shutdown", 0},
    {"resize", [] { qoz_twbar_resize(640, 480); return int64_t{0}; }, 0, "resize 640 480", 0},
    {"draw", [] { qoz_twbar_draw(); return int64_t{0}; }, 0, "draw", 0},
    {"mouse_move", [] { return int64_t{qoz_twbar_mouse_move(3, 4)}; }, -1, "mouse_move 3 4", 7},
    {"mouse_button", [] { return int64_t{qoz_twbar_mouse_button(2, 1)}; }, -1,
     "mouse_button 2 1", 21},
    {"key_pressed", [] { return int64_t{qoz_twbar_key_pressed(53, 8)}; }, -1,
     "key_pressed 53 8", 61},
    {"define", [] { return int64_t{qoz_twbar_define(" GLOBAL help='x' ")}; }, 0,
     "define \" GLOBAL help='x' \"", 1},
    {"create", [] { return int64_t{qoz_twbar_create("Params", nullptr, &g_int)}; }, 0,
     "create \"Params\" null ptr", 1},
    {"kill", [] { return int64_t{qoz_twbar_kill(12)}; }, 0, "kill 12", 1},
    {"add_separator", [] { return int64_t{qoz_twbar_add_separator(12)}; }, 0,
     "add_separator 12", 1},
    {"add_caption", [] { return int64_t{qoz_twbar_add_caption(12, "Light")}; }, 0,
     "add_caption 12 \"Light\"", 1},
    {"add_var_float", [] { return int64_t{qoz_twbar_add_var_float(12, "f", 1.5f, "min=0")}; }, 0,
     "add_var_float 12 \"f\" 1.5 \"min=0\"", 1},
    {"add_var_integer", [] { return int64_t{qoz_twbar_add_var_integer(12, "i", -3, nullptr)}; },
     0, "add_var_integer 12 \"i\" -3 null", 1},
    {"add_var_boolean", [] { return int64_t{qoz_twbar_add_var_boolean(12, "b", true, "")}; }, 0,
     "add_var_boolean 12 \"b\" 1 \"\"", 1},
    {"add_var_rgba",
     [] { return int64_t{qoz_twbar_add_var_rgba(12, "c", 0.5f, 0.25f, 1, 0.75f, "d")}; }, 0,
     "add_var_rgba 12 \"c\" 0.5 0.25 1 0.75 \"d\"", 1},
    {"add_var_rgb", [] { return int64_t{qoz_twbar_add_var_rgb(12, "c", 0.5f, 0.25f, 1, "d")}; },
     0, "add_var_rgb 12 \"c\" 0.5 0.25 1 \"d\"", 1},
    {"add_var_dir3f", [] { return int64_t{qoz_twbar_add_var_dir3f(12, "v", 1, 2, 3, "d")}; }, 0,
     "add_var_dir3f 12 \"v\" 1 2 3 \"d\"", 1},
    {"add_var_quat4f",
     [] { return int64_t{qoz_twbar_add_var_quat4f(12, "q", 1, 2, 3, 4, "d")}; }, 0,
     "add_var_quat4f 12 \"q\" 1 2 3 4 \"d\"", 1},
    {"get_num_bars", [] { return static_cast<int64_t>(qoz_twbar_get_num_bars()); }, 0,
     "get_num_bars", 3},
    {"get_bar_id", [] { return int64_t{qoz_twbar_get_bar_id(5)}; }, -1, "get_bar_id 5", 105},
    {"get_num_vars", [] { return int64_t{qoz_twbar_get_num_vars(12, &g_count)}; }, 0,
     "get_num_vars 12 ptr", 1},
    {"get_var_type", [] { return int64_t{qoz_twbar_get_var_type(12, 19, &g_int)}; }, 0,
     "get_var_type 12 19 ptr", 1},
    {"get_var_name", [] { return int64_t{qoz_twbar_get_var_name(12, 0, &g_name)}; }, 0,
     "get_var_name 12 0 ptr", 1},
    {"get_var_float", [] { return int64_t{qoz_twbar_get_var_float(12, 1, g_floats)}; }, 0,
     "get_var_float 12 1 ptr", 1},
    {"get_var_integer", [] { return int64_t{qoz_twbar_get_var_integer(12, 2, &g_int)}; }, 0,
     "get_var_integer 12 2 ptr", 1},
    {"get_var_boolean", [] { return int64_t{qoz_twbar_get_var_boolean(12, 3, &g_bool)}; }, 0,
     "get_var_boolean 12 3 ptr", 1},
    {"get_var_xyzw", [] { return int64_t{qoz_twbar_get_var_xyzw(12, 4, nullptr)}; }, 0,
     "get_var_xyzw 12 4 null", 1},
    // The fake answers false here: a false result must come back as false.
    {"get_var_xyz", [] { return int64_t{qoz_twbar_get_var_xyz(12, 5, g_floats)}; }, 0,
     "get_var_xyz 12 5 ptr", 0},
};
// A row lost or added by accident stops the build; change the number together with the table.
static_assert(std::size(CALLS) == 30);

class TwBarTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the next test doesn't inherit this one's plug-ins.
    // Plug-ins are unloaded while the kernel still exists, and the kernel is killed last. The
    // host's own unloading is skipped when there is no core, as when a test ends before init.
    void TearDown() override
    {
        if (Kernel::get()->get_core3d())
            Kernel::get()->unload_all_plugins();
        vyk::PluginMgr::get()->unload_all_plugins();
        Kernel::kill();
    }

    // Loads the fake through the kernel; its call log.
    void load_fake()
    {
        Kernel* kernel = Kernel::get();
        kernel->init();
        // Must come before load_plugin, which is given a bare file name and no folder.
        kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        fake_id = kernel->load_plugin("plugin_twbar_fake_x64.so");
        // Checked before the id is used, because the plug-in looked up with it is dereferenced
        // right after.
        ASSERT_GT(fake_id, 0);
        vyk::Plugin* fake = vyk::PluginMgr::get()->get_plugin(fake_id);
        // Looking the symbol up through the handle of the library the kernel loaded makes sure the
        // log read is the one that this very plug-in writes. The name must match the extern "C"
        // function in the fake, and the cast must match its signature, since dlsym gives only an
        // untyped pointer.
        calls = reinterpret_cast<const char* (*)()>(
            dlsym(fake->get_dynlib_handle(), "twbar_fake_calls"));
        clear_calls = reinterpret_cast<void (*)()>(
            dlsym(fake->get_dynlib_handle(), "twbar_fake_clear_calls"));
        ASSERT_NE(calls, nullptr);
        ASSERT_NE(clear_calls, nullptr);
    }

    int fake_id = 0;
    // Both function pointers lead into the plug-in's library and must not be called once it is
    // unloaded; the unload test doesn't use them.
    const char* (*calls)() = nullptr;
    void (*clear_calls)() = nullptr;
};

TEST_F(TwBarTest, WithoutATweakBarPluginEveryFunctionGivesItsFixedAnswer)
{
    // This pass runs before the test has initialised the kernel, so the functions must cope
    // without that step.
    for (const Call& c : CALLS)
        EXPECT_EQ(c.call(), c.absent) << c.name;
    // Also with a core whose tweak-bar slot is empty.
    Kernel::get()->init();
    for (const Call& c : CALLS)
        EXPECT_EQ(c.call(), c.absent) << c.name;
}

TEST_F(TwBarTest, EachFunctionHandsItsArgumentsToThePluginAndItsResultBack)
{
    load_fake();
    for (const Call& c : CALLS) {
        // Emptying the log before each row means the comparison below sees this call alone, so an
        // operation that was forwarded twice or brought an extra call with it fails as well.
        clear_calls();
        EXPECT_EQ(c.call(), c.answer) << c.name;
        // Both sides are strings, so the text is compared and not the pointers. The added newline
        // is the one that ends each recorded line.
        EXPECT_EQ(std::string(calls()), std::string(c.recorded) + "\n") << c.name;
    }
    // Values written by the plug-in arrive through the caller's pointers.
    int bar_id = 0;
    EXPECT_TRUE(qoz_twbar_create("Bar", "color='1 1 1'", &bar_id));
    EXPECT_EQ(bar_id, 77);
    const char* name = nullptr;
    EXPECT_TRUE(qoz_twbar_get_var_name(bar_id, 0, &name));
    EXPECT_STREQ(name, "speed");
    float xyzw[4] = {};
    EXPECT_TRUE(qoz_twbar_get_var_xyzw(bar_id, 0, xyzw));
    // The last of the four components: index 3 is filled with 3 + 1. A copy that stopped after
    // three would leave the 0 from the initialiser.
    EXPECT_EQ(xyzw[3], 4.0f);
    uint64_t count = 0;
    EXPECT_TRUE(qoz_twbar_get_num_vars(bar_id, &count));
    EXPECT_EQ(count, 20u);
}

TEST_F(TwBarTest, AfterThePluginIsUnloadedEveryFunctionGivesItsFixedAnswerAgain)
{
    load_fake();
    // Proves that the fake was really answering: 3 instead of the fixed 0. Without this, the loop
    // below would also pass if the plug-in had never been connected.
    EXPECT_EQ(qoz_twbar_get_num_bars(), 3u);
    // Unloads only the fake, by its id, and leaves the kernel running, so the loop below tests the
    // functions going back to their fixed answers while the kernel lives on.
    Kernel::get()->unload_plugin(fake_id);
    for (const Call& c : CALLS)
        EXPECT_EQ(c.call(), c.absent) << c.name;
}

}  // namespace
