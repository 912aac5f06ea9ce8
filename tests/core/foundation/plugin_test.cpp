// The plug-in base: identity and text fields, references, release, logging, owning thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/base/thread.h"
#include "core/foundation/plugin.h"
#include "tests/core/base/log_capture.h"

namespace {

// Counts its destructions, so a test can tell that release destroyed it.
class CountedPlugin : public vyk::Plugin {
public:
    // The counter is borrowed, so it has to outlive the plug-in; the tests declare it before they
    // create the object.
    explicit CountedPlugin(int* destroyed) : destroyed_(destroyed) {}
    // No lock guards this increment, so a test whose threads release the plug-in has to join them
    // before it reads the counter.
    ~CountedPlugin() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(PluginTest, NewPluginTakesAnIdAndStartsEmpty)
{
    vyk::Plugin first;
    vyk::Plugin second;
    // Ids are checked against a lower bound and against each other, because plug-ins made earlier
    // in the same process may have taken some already. A plug-in created between these two would
    // break the difference of 1.
    EXPECT_GE(first.get_id(), 2);
    EXPECT_EQ(second.get_id(), first.get_id() + 1);
    EXPECT_EQ(first.getid(), first.get_id());
    for (const char* text : {first.get_name(), first.get_description(), first.get_author(),
                             first.get_build_info(), first.get_full_filename()})
        EXPECT_STREQ(text, "");
    EXPECT_EQ(first.get_type(), vyk::PLUGIN_TYPE_NONE);
    EXPECT_EQ(first.get_ref(), 0);
    EXPECT_EQ(first.get_dynlib_handle(), nullptr);
    EXPECT_FALSE(first.get_core_plugin_state());
    EXPECT_FALSE(first.is_initialized());
    EXPECT_FALSE(first.is_started());
    // One sum covers the three parts; it proves three zeros as long as no part is negative.
    EXPECT_EQ(first.get_version_major() + first.get_version_minor() + first.get_version_patch(), 0);
}

// Pairs a setter with its getter through member pointers, so that one loop can run the same checks
// on fields of different sizes.
struct TextField {
    const char* name;
    void (vyk::Plugin::*set)(const char*);
    const char* (vyk::Plugin::*get)() const;
    // Characters that survive, without the terminating NUL: 127 goes with a field of 128.
    size_t kept;
};

const TextField TEXT_FIELDS[] = {
    {"name", &vyk::Plugin::set_name, &vyk::Plugin::get_name, 127},
    {"description", &vyk::Plugin::set_description, &vyk::Plugin::get_description, 255},
    {"author", &vyk::Plugin::set_author, &vyk::Plugin::get_author, 127},
    {"build information", &vyk::Plugin::set_build_info, &vyk::Plugin::get_build_info, 127},
    {"full file name", &vyk::Plugin::set_full_filename, &vyk::Plugin::get_full_filename, 1023},
};

TEST(PluginTest, TextFieldsKeepOneCharacterLessThanTheirSize)
{
    for (const TextField& field : TEXT_FIELDS) {
        SCOPED_TRACE(field.name);
        vyk::Plugin plugin;
        // 200 characters too many: for the name, 327 go in and the first 127 have to come back.
        const std::string long_text(field.kept + 200, 'x');
        (plugin.*field.set)(long_text.c_str());
        EXPECT_EQ(std::string((plugin.*field.get)()), long_text.substr(0, field.kept));

        const std::string exact(field.kept, 'y');
        (plugin.*field.set)(exact.c_str());
        EXPECT_EQ(std::string((plugin.*field.get)()), exact);

        // A shorter text leaves nothing of the longer one behind it.
        (plugin.*field.set)("short");
        EXPECT_STREQ((plugin.*field.get)(), "short");

        (plugin.*field.set)(nullptr);
        EXPECT_STREQ((plugin.*field.get)(), "short") << "a null text leaves the field unchanged";
    }
}

TEST(PluginTest, ReferenceCountNeverGoesBelowZero)
{
    vyk::Plugin plugin;
    // Dropping a reference nobody took has to leave 0, not -1, or the first add_ref below would
    // answer 0 instead of 1.
    plugin.dec_ref();
    EXPECT_EQ(plugin.get_ref(), 0);
    EXPECT_EQ(plugin.add_ref(), 1);
    EXPECT_EQ(plugin.add_ref(), 2);
    plugin.dec_ref();
    plugin.dec_ref();
    plugin.dec_ref();
    EXPECT_EQ(plugin.get_ref(), 0);
}

// release answers the count that is left and deletes the object when that is 0. The pointer
// dangles after such a call, so the test reads the outside counter instead.
TEST(PluginTest, ReleaseDestroysAPluginWithoutLibraryAtTheLastReference)
{
    int destroyed = 0;
    CountedPlugin* plugin = new CountedPlugin(&destroyed);
    plugin->add_ref();
    plugin->add_ref();
    EXPECT_EQ(plugin->release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(plugin->release(), 0);
    EXPECT_EQ(destroyed, 1);

    CountedPlugin* unreferenced = new CountedPlugin(&destroyed);
    EXPECT_EQ(unreferenced->release(), 0) << "a count of 0 stays 0 and the plug-in goes";
    EXPECT_EQ(destroyed, 2);
}

// Exactly one of the eight releases may find itself the last. If lowering the count and testing it
// for 0 were separate steps, two threads could both see 0 and delete the object twice.
TEST(PluginTest, HoldersReleasingTogetherDestroyThePluginOnce)
{
    constexpr int HOLDERS = 8;
    // A race shows up only in some interleavings, so the test repeats with a new plug-in each
    // round.
    constexpr int ROUNDS = 50;
    for (int round = 0; round < ROUNDS; ++round) {
        int destroyed = 0;
        CountedPlugin* plugin = new CountedPlugin(&destroyed);
        // The eight references are taken before the first thread starts; otherwise an early
        // release could reach 0 and destroy the plug-in under the later holders.
        for (int i = 0; i < HOLDERS; ++i)
            plugin->add_ref();
        std::vector<std::thread> holders;
        for (int i = 0; i < HOLDERS; ++i)
            holders.emplace_back([plugin] { plugin->release(); });
        for (auto& holder : holders)
            holder.join();
        ASSERT_EQ(destroyed, 1) << "round " << round;
    }
}

TEST(PluginTest, LifeCycleOperationsOfTheBaseKeepTheFlags)
{
    vyk::Plugin plugin;
    EXPECT_TRUE(plugin.initialize());
    EXPECT_TRUE(plugin.start());
    EXPECT_TRUE(plugin.is_initialized());
    EXPECT_TRUE(plugin.is_started());
    // Stopping clears the started flag alone; the initialized flag stays until terminate.
    EXPECT_TRUE(plugin.stop());
    EXPECT_FALSE(plugin.is_started());
    EXPECT_TRUE(plugin.is_initialized());
    EXPECT_TRUE(plugin.terminate());
    EXPECT_FALSE(plugin.is_initialized());
}

TEST(PluginTest, TraceOperationsPutTheNameInBracketsAtTheirOwnLevel)
{
    struct Case {
        void (vyk::Plugin::*trace)(const char*, ...);
        vyk::LOG_LEVEL level;
    };
    const Case cases[] = {
        {&vyk::Plugin::tracef, vyk::LOG_LEVEL_INFORMATION},
        {&vyk::Plugin::tracef_warning, vyk::LOG_LEVEL_WARNING},
        {&vyk::Plugin::tracef_error, vyk::LOG_LEVEL_ERROR},
        {&vyk::Plugin::tracef_debug, vyk::LOG_LEVEL_DEBUG},
    };
    LogCapture capture;
    vyk::Log* log = vyk::LogMgr::get()->get_default_log();
    vyk::Plugin plugin;
    plugin.set_name("FMOD");
    // Two thresholds pin the level from both sides: the message has to pass at its own level and
    // vanish one below it. A message sent at a higher level would fail the first check, one sent
    // at a lower level the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        capture.clear();
        log->set_trace_level_threshold(c.level);
        (plugin.*c.trace)("value %d of %s", 3, "four");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"[FMOD] value 3 of four"});

        capture.clear();
        log->set_trace_level_threshold(static_cast<vyk::LOG_LEVEL>(c.level - 1));
        (plugin.*c.trace)("hidden");
        EXPECT_TRUE(capture.lines().empty()) << "the message was not sent at its own level";
    }
}

TEST(PluginTest, TraceCutsTheMessageAt4095Characters)
{
    LogCapture capture;
    vyk::Plugin plugin;
    plugin.set_name("long");
    const std::string text(5000, 'm');
    plugin.tracef("%s", text.c_str());
    // The cut applies to the formatted message, not to the prefix: 5000 characters become 4095,
    // and the 7 of "[long] " make a line of 4102.
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"[long] " + std::string(4095, 'm')});
}

TEST(PluginTest, OwningThreadIsTheConstructorsUntilUpdated)
{
    vyk::Plugin plugin;
    EXPECT_TRUE(plugin.check_thread());
    EXPECT_EQ(plugin.get_thread(), plugin.get_thread_ptr());
    EXPECT_TRUE(*plugin.get_thread() == vyk::Thread());

    // Both start as the opposite of what is expected, so a thread that wrote nothing would fail
    // the test.
    bool owner_elsewhere = true;
    bool record_elsewhere = true;
    std::thread([&plugin, &owner_elsewhere, &record_elsewhere] {
        owner_elsewhere = plugin.check_thread();
        record_elsewhere = *plugin.get_thread() == vyk::Thread();
    }).join();
    EXPECT_FALSE(owner_elsewhere);
    EXPECT_FALSE(record_elsewhere);

    bool owner_after_update = false;
    // Made here, it stands for this thread at first; update() on the other thread turns it into
    // that thread's record, which can still be compared after the thread has ended.
    vyk::Thread updater;
    std::thread([&plugin, &owner_after_update, &updater] {
        plugin.update_thread();
        owner_after_update = plugin.check_thread();
        updater.update();
    }).join();
    EXPECT_TRUE(owner_after_update);
    EXPECT_FALSE(plugin.check_thread());
    EXPECT_TRUE(*plugin.get_thread_ptr() == updater) << "the record is the updating thread's";
}

TEST(PluginTest, InstanceOperationsAnswerNothingWithoutALibrary)
{
    vyk::Plugin plugin;
    EXPECT_EQ(plugin.create_instance(), nullptr);
    // The pointer is not null, so the refusal does not come from a missing argument. The plug-in
    // has to survive the call, since leaving the scope destroys it.
    EXPECT_FALSE(plugin.kill_instance(&plugin));
}

}  // namespace
