// The host kernel: one instance, its defaults and settings, the buffer usage codes and the
// bounds of the global script arrays.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/kernel.h"
#include "host/base/qoz_globals.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"

namespace {

using qoz::Kernel;

// Sixteen threads race for the first get(). If two of them could each build a kernel, the pointers
// they saw would differ.
TEST(KernelTest, ConcurrentFirstCallsShareOneInstance)
{
    constexpr int THREADS = 16;
    std::atomic<bool> go{false};
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed. The elements are read after the joins.
    std::vector<Kernel*> seen(THREADS, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            // Holds the threads back until all of them exist. Otherwise the first could finish its
            // get() before the last was started, and there would be no race to test.
            while (!go.load())
                std::this_thread::yield();
            seen[i] = Kernel::get();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (Kernel* kernel : seen)
        EXPECT_EQ(kernel, seen[0]);
    EXPECT_EQ(Kernel::m_ptr_instance.load(), seen[0]);
}

TEST(KernelTest, KillThenGetGivesAFreshKernelWithTheDefaults)
{
    Kernel* kernel = Kernel::get();
    kernel->set_kmod_scripting_module_lib_prefix("qoz_");
    kernel->set_xml_root_node_name("zorvane");
    kernel->set_app_name("Zorvane");
    kernel->force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                      vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    // Gives the kernel a core as well, so that the kill has more to discard than plain settings.
    kernel->init();
    ASSERT_NE(kernel->get_core3d(), nullptr);

    EXPECT_TRUE(Kernel::kill());
    EXPECT_EQ(Kernel::m_ptr_instance.load(), nullptr);
    // The old pointer is dead after the kill, so the variable is set anew before the defaults are
    // read.
    kernel = Kernel::get();
    EXPECT_STREQ(kernel->get_scripting_library_prefix(), "kq_");
    EXPECT_STREQ(kernel->get_xml_root_node_name(), "quill_scope");
    EXPECT_STREQ(kernel->get_app_name(), "QuillScope");
    EXPECT_STREQ(kernel->get_platform_name(), "");
    EXPECT_EQ(kernel->get_forced_vbo_usage(), vyk::BUFFER_OBJECT_USAGE_DEFAULT);
    EXPECT_EQ(kernel->get_forced_ibo_usage(), vyk::BUFFER_OBJECT_USAGE_DEFAULT);
    EXPECT_EQ(kernel->get_core3d(), nullptr);
    EXPECT_EQ(kernel->get_plugin_twbar(), nullptr);
}

// A mesh node of the core's scene that asks for the kernel while the kernel's destruction
// destroys it.
class NodeAskingForTheKernel : public qoz::SceneNode {
public:
    explicit NodeAskingForTheKernel(Kernel** seen) : seen_(seen)
    {
        set_type(qoz::SCENE_NODE_TYPE_MESH);
    }
    // get() builds a kernel when there is none. If the instance pointer were cleared before the
    // core's nodes are destroyed, this call would create a second kernel in the middle of the
    // first one's destruction.
    ~NodeAskingForTheKernel() override { *seen_ = Kernel::get(); }

private:
    // Points to a variable of the test, which must outlive the kernel because the destructor
    // writes through it.
    Kernel** seen_;
};

TEST(KernelTest, WhatTheKernelsDestructionDestroysStillReachesTheDyingKernel)
{
    Kernel* kernel = Kernel::get();
    kernel->init();
    ASSERT_TRUE(kernel->get_core3d()->create_scene3d());
    Kernel* seen = nullptr;
    kernel->get_core3d()->get_scene3d()->get_scene_data()->add_node(
        new NodeAskingForTheKernel(&seen));
    EXPECT_TRUE(Kernel::kill());
    // Only the addresses are compared; the kernel behind them is already gone. The null instance
    // on the next line shows that no replacement was left behind.
    EXPECT_EQ(seen, kernel);
    EXPECT_EQ(Kernel::m_ptr_instance.load(), nullptr);
}

TEST(KernelTest, InitMakesTheCoreOnceAndCleanupDestroysIt)
{
    // Set on the engine's kernel before init(), since the host kernel is expected to report this
    // folder once init() has run.
    vyk::Kernel::get()->app_directory_set("/opt/zorvane/");
    Kernel* kernel = Kernel::get();
    ASSERT_TRUE(kernel->init());
    EXPECT_STREQ(kernel->get_app_directory(), "/opt/zorvane/");
    qoz::Core3D* core = kernel->get_core3d();
    ASSERT_NE(core, nullptr);
    // A repeated init() must keep the existing core, as pointers to it may already be in use.
    kernel->init();
    EXPECT_EQ(kernel->get_core3d(), core);
    EXPECT_TRUE(kernel->cleanup());
    EXPECT_EQ(kernel->get_core3d(), nullptr);
    // Unlike kill(), cleanup() drops the core but leaves the instance in place, so the same kernel
    // can be used again.
    EXPECT_EQ(Kernel::m_ptr_instance.load(), kernel);
}

TEST(KernelTest, SettersIgnoreNullTexts)
{
    Kernel* kernel = Kernel::get();
    ASSERT_TRUE(kernel->set_app_directory("/apps/"));
    // A null text is refused and the earlier value stays. Setters with a result report the refusal
    // as false; the others, such as set_app_name, just keep the old text.
    EXPECT_FALSE(kernel->set_app_directory(nullptr));
    EXPECT_STREQ(kernel->get_app_directory(), "/apps/");
    EXPECT_FALSE(kernel->set_scripting_libs_directory(nullptr));
    EXPECT_TRUE(kernel->set_scripting_libs_directory("/libs/"));
    EXPECT_STREQ(kernel->get_scripting_libs_directory(), "/libs/");

    kernel->set_app_name("Zorvane");
    kernel->set_app_name(nullptr);
    EXPECT_STREQ(kernel->get_app_name(), "Zorvane");
    kernel->set_command_line("zorvane /benchmark");
    kernel->set_command_line(nullptr);
    EXPECT_STREQ(kernel->get_command_line(), "zorvane /benchmark");
    // Copied into a std::string, so the later check compares the text itself and does not depend
    // on a pointer into the kernel.
    const std::string platform = kernel->get_hw_platform();
    kernel->set_hw_platform(nullptr);
    EXPECT_EQ(kernel->get_hw_platform(), platform);
}

TEST(KernelTest, AppVersionGoesToTheGlobalsAndReachesOnlyNonNullOutPointers)
{
    Kernel* kernel = Kernel::get();
    int major = -1, minor = -1, patch = -1, build = -1;
    kernel->set_app_version(1, 2, 3, 4);
    // Index 2 is the third number, the patch level, counted from 0.
    EXPECT_EQ(qoz::G.get_qoz_version(2), 3);
    kernel->get_app_version(&major, &minor, &patch, &build);
    EXPECT_EQ((std::vector<int>{major, minor, patch, build}), (std::vector<int>{1, 2, 3, 4}));
    kernel->set_app_version(5, 6, 7, 8);
    minor = -1;
    // A null out pointer is skipped without stopping the rest: major and build, the first and the
    // last, are still filled.
    kernel->get_app_version(&major, nullptr, nullptr, &build);
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, -1);
    EXPECT_EQ(build, 8);
}

TEST(KernelTest, BufferUsageCodesMapWithoutTheCopyUsages)
{
    // Codes 3, 6 and 9 lie between the accepted ones and give 0, as does everything above 8. The
    // largest unsigned value is included to show that it is not taken for a negative number that
    // passes a range check.
    const std::pair<unsigned int, int> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 5},
        {6, 0}, {7, 7}, {8, 8}, {9, 0}, {10, 0}, {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Kernel::convert_buffer_object_usage(c.first), c.second);
    }
}

// ---- Global script arrays ----

TEST(KernelArraysTest, NumberArraysCheckTheirBounds)
{
    // The kernel must have no number arrays yet, because the first four calls expect even index 0
    // to be refused.
    Kernel* kernel = Kernel::get();
    int value = 7;
    float number = 7.0f;
    EXPECT_FALSE(kernel->global_array_int_set(0, 1));
    EXPECT_FALSE(kernel->global_array_int_get(0, &value));
    EXPECT_FALSE(kernel->global_array_float_set(0, 1.0f));
    EXPECT_FALSE(kernel->global_array_float_get(0, &number));

    kernel->global_array_int_alloc(4);
    kernel->global_array_float_alloc(4);
    // With four elements, 3 is the last valid index and 4 the first refused one.
    EXPECT_FALSE(kernel->global_array_int_set(4, 1));
    EXPECT_FALSE(kernel->global_array_float_set(4, 1.0f));
    EXPECT_FALSE(kernel->global_array_int_get(4, &value));
    EXPECT_TRUE(kernel->global_array_int_set(3, -9));
    EXPECT_TRUE(kernel->global_array_float_set(3, 2.5f));
    // A null out pointer is allowed and turns the call into a pure check of the index.
    EXPECT_TRUE(kernel->global_array_int_get(3, nullptr));
    EXPECT_TRUE(kernel->global_array_float_get(3, nullptr));
    EXPECT_TRUE(kernel->global_array_int_get(3, &value));
    EXPECT_TRUE(kernel->global_array_float_get(3, &number));
    EXPECT_EQ(value, -9);
    EXPECT_EQ(number, 2.5f);
}

TEST(KernelArraysTest, TextsAreCutToTheArrayAndToTheCallersBuffer)
{
    Kernel* kernel = Kernel::get();
    char buffer[4096] = {};
    EXPECT_FALSE(kernel->global_array_char_set(0, "x"));
    EXPECT_FALSE(kernel->global_array_char_get(0, buffer, sizeof buffer));

    // Room for 4 texts of 128 characters each, the terminator included.
    kernel->global_array_char_alloc(4, 128);
    EXPECT_FALSE(kernel->global_array_char_set(4, "x"));
    EXPECT_FALSE(kernel->global_array_char_get(4, buffer, sizeof buffer));
    EXPECT_FALSE(kernel->global_array_char_set(0, nullptr));

    const std::string hundred(100, 'h');
    ASSERT_TRUE(kernel->global_array_char_set(0, hundred.c_str()));
    char small[16];
    // The filler leaves no zero in the buffer beforehand, so the terminator after the 15 letters
    // must have been written by the call: 16 bytes hold 15 letters and the end.
    memset(small, '#', sizeof small);
    EXPECT_TRUE(kernel->global_array_char_get(0, small, sizeof small));
    EXPECT_EQ(std::string(small), std::string(15, 'h'));
    EXPECT_TRUE(kernel->global_array_char_get(0, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), hundred);
    EXPECT_TRUE(kernel->global_array_char_get(0, nullptr, 0));

    // One character less than the array was made for.
    ASSERT_TRUE(kernel->global_array_char_set(1, std::string(300, 'l').c_str()));
    EXPECT_TRUE(kernel->global_array_char_get(1, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(127, 'l'));
    // A shorter text replaces the longer one entirely; none of the 127 letters may show behind it.
    ASSERT_TRUE(kernel->global_array_char_set(1, "short"));
    EXPECT_TRUE(kernel->global_array_char_get(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "short");
}

// Each thread writes its own element and reads its neighbour's, thread 3 wrapping round to element
// 0. The values read are not compared, because other threads and new allocations may change them
// at any moment; what matters is that the calls do not corrupt memory.
TEST(KernelArraysTest, ScriptsOfSeveralWindowsShareTheArraysSafely)
{
    Kernel* kernel = Kernel::get();
    kernel->global_array_int_alloc(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([kernel, t] {
            for (int i = 0; i < 1000; ++i) {
                kernel->global_array_int_set(static_cast<size_t>(t), i);
                int value = 0;
                kernel->global_array_int_get(static_cast<size_t>((t + 1) % 4), &value);
                // True for i = 0, 100, up to 900, so each thread allocates ten times while the
                // others read and write. This works only if allocation and access share one lock.
                if (i % 100 == 0)
                    kernel->global_array_int_alloc(64);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(kernel->global_array_int_get(63, nullptr));
}

// A program run again in the same process starts without the arrays of the run before.
TEST(KernelArraysTest, CleanupFreesAllThree)
{
    Kernel* kernel = Kernel::get();
    kernel->global_array_int_alloc(2);
    kernel->global_array_float_alloc(2);
    kernel->global_array_char_alloc(2, 8);
    // Proves that the array exists before the cleanup, so the refusals below come from the
    // freeing.
    ASSERT_TRUE(kernel->global_array_int_set(1, 5));
    ASSERT_TRUE(kernel->cleanup());
    int value = 0;
    float number = 0.0f;
    char text[8] = {};
    EXPECT_FALSE(kernel->global_array_int_get(1, &value));
    EXPECT_FALSE(kernel->global_array_float_get(1, &number));
    EXPECT_FALSE(kernel->global_array_char_get(1, text, sizeof text));
}

TEST(KernelSceneTest, TheSceneIdIsZeroUntilTheCoreHasAScene)
{
    Kernel* kernel = Kernel::get();
    // Three stages: without a core the id is 0, with a core but no scene it is still 0, and
    // afterwards it is the scene's own id, which is never 0 here.
    EXPECT_EQ(kernel->core3d_get_scene3d_id(), 0);
    ASSERT_TRUE(kernel->init());
    EXPECT_EQ(kernel->core3d_get_scene3d_id(), 0);
    kernel->get_core3d()->create_scene3d();
    EXPECT_EQ(kernel->core3d_get_scene3d_id(), kernel->get_core3d()->get_scene3d()->getid());
    EXPECT_NE(kernel->core3d_get_scene3d_id(), 0);
    kernel->cleanup();
}

}  // namespace
