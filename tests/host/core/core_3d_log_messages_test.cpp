// The core's compile-message lists and the log-messages file, through the facade.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/core/text_shape.h"

namespace {

using qoz::AppEngine;
using qoz::Core3D;

// A section in the file opens with three lines: this rule of 61 hyphens, the title, and the rule
// again. The comparisons are exact, so a change of length in the writer fails these tests.
const std::string SEPARATOR(61, '-');

// Messages go in through the core and are read back through the AppEngine facade, so both have to
// reach the same lists and the same log.
class LogMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyk::LogMgr::get()->start(nullptr, true);
        qoz::Kernel::get()->init();
        core = qoz::Kernel::get()->get_core3d();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use core
        // without checking it again.
        ASSERT_NE(core, nullptr);
    }
    void TearDown() override
    {
        // The log is freed while the kernel still has its core; without a core this call only
        // answers false. The result is ignored because a test may have freed the log already or
        // never made one.
        engine.log_messages_free();
        qoz::Kernel::kill();
    }

    // The file written in one go, as the host does: close, open, write.
    std::vector<std::string> write_and_read(const std::string& path)
    {
        // Closing first lets a test call this repeatedly on one log. The reopened file has to
        // start out empty, since the table test expects to find only the current case's text in
        // it.
        engine.log_messages_close_file();
        engine.log_messages_open_file();
        engine.log_messages_write_to_file();
        std::vector<std::string> lines;
        // Nothing here closes the file after the write, so the text must already have reached it
        // by now. A missing file gives an empty vector, just as an empty one does.
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line))
            lines.push_back(line);
        return lines;
    }

    // Every line that begins with the time of writing, without that prefix.
    static std::vector<std::string> without_time(const std::vector<std::string>& lines)
    {
        std::vector<std::string> texts;
        for (const std::string& line : lines) {
            // The prefix is 11 characters long, counting its trailing space, so "(12:34:56) l1"
            // becomes "l1". The second line of a multi-line message has no prefix and would fail
            // here, so such a file has to be checked line by line instead.
            EXPECT_TRUE(starts_with_shape(line, "(##:##:##) ")) << line;
            texts.push_back(line.substr(11));
        }
        return texts;
    }

    TempFolder folder;
    AppEngine engine;
    // Borrowed from the kernel, and no longer valid once TearDown has killed it.
    Core3D* core = nullptr;
};

// The order is GPU, Lua, Python, and an empty list leaves out its title and both rules. With one
// message in each list the file has 3 x 4 = 12 lines.
TEST_F(LogMessagesTest, NonEmptyListsBecomeTitledSectionsInTheirOrder)
{
    struct Case {
        const char* name;
        std::vector<const char*> gpu, lua, python;
        // The expected lines, with the time prefix already removed.
        std::vector<std::string> file;
    };
    const Case cases[] = {
        {"only Lua", {}, {"l1", "l2"}, {},
         {SEPARATOR, ">>> Lua scripts", SEPARATOR, "l1", "l2"}},
        {"all three", {"g1"}, {"l1"}, {"p1"},
         {SEPARATOR, ">>> GPU Programs", SEPARATOR, "g1", SEPARATOR, ">>> Lua scripts", SEPARATOR,
          "l1", SEPARATOR, ">>> Python scripts", SEPARATOR, "p1"}},
        {"GPU and Python", {"g1"}, {}, {"p1", "p2"},
         {SEPARATOR, ">>> GPU Programs", SEPARATOR, "g1", SEPARATOR, ">>> Python scripts",
          SEPARATOR, "p1", "p2"}},
        {"none", {}, {}, {}, {}},
    };
    std::string path = folder.path("log_messages.txt");
    ASSERT_TRUE(engine.log_messages_init(path.c_str(), true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One log serves all the cases, so the messages of the case before have to go first.
        engine.log_messages_clear_all();
        for (const char* message : c.gpu)
            core->log_message_gpu_program("%s", message);
        for (const char* message : c.lua)
            core->log_message_script_lua("%s", message);
        for (const char* message : c.python)
            core->log_message_script_python("%s", message);
        EXPECT_EQ(without_time(write_and_read(path)), c.file);
    }
}

TEST_F(LogMessagesTest, AMessageWithLineBreaksHasTheTimeOnlyOnItsFirstLine)
{
    std::string path = folder.path("log_messages.txt");
    ASSERT_TRUE(engine.log_messages_init(path.c_str(), true));
    core->log_message_gpu_program("%s", "0(12) : error\n0(13) : warning");
    std::vector<std::string> lines = write_and_read(path);
    // Three heading lines plus the two lines of the message make five, so the message starts at
    // index 3. The last line is compared whole, which proves that it carries no time.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(11), "0(12) : error");
    EXPECT_EQ(lines[4], "0(13) : warning");
}

TEST_F(LogMessagesTest, ADisabledLogWritesNothing)
{
    std::string path = folder.path("log_messages.txt");
    // Init succeeds even when the log is disabled: the flag holds back the file's text, while the
    // lists go on collecting.
    ASSERT_TRUE(engine.log_messages_init(path.c_str(), false));
    core->log_message_script_lua("%s", "l1");
    EXPECT_TRUE(write_and_read(path).empty());
    EXPECT_EQ(engine.log_messages_script_lua_get_num(), 1u);
}

TEST_F(LogMessagesTest, ASecondInitKeepsTheFirstLogAndItsFile)
{
    std::string first = folder.path("first.txt");
    std::string second = folder.path("second.txt");
    ASSERT_TRUE(engine.log_messages_init(first.c_str(), true));
    // The answer is true although nothing changes. Had the second call taken effect, its false
    // flag would have left the file without text instead of the four lines found below.
    EXPECT_TRUE(engine.log_messages_init(second.c_str(), false));
    core->log_message_script_python("%s", "p1");
    EXPECT_EQ(write_and_read(first).size(), 4u);
    EXPECT_FALSE(TempFolder::exists(second));
}

TEST_F(LogMessagesTest, FreeEmptiesTheListsAndALaterInitMakesANewLog)
{
    std::string first = folder.path("first.txt");
    std::string second = folder.path("second.txt");
    ASSERT_TRUE(engine.log_messages_init(first.c_str(), true));
    core->log_message_gpu_program("%s", "g1");
    ASSERT_TRUE(engine.log_messages_free());
    EXPECT_EQ(engine.log_messages_gpu_program_get_num(), 0u);
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_FALSE(engine.log_messages_write_to_file());

    ASSERT_TRUE(engine.log_messages_init(second.c_str(), true));
    core->log_message_gpu_program("%s", "g2");
    std::vector<std::string> lines = without_time(write_and_read(second));
    // Three heading lines and "g2" make four; a surviving "g1" would make five.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "g2");
}

// The scene loaded after another writes only its own: the earlier scene's messages and errors
// are left out of its file.
TEST_F(LogMessagesTest, AScenesStartLeavesTheScenesBeforeOutOfTheFile)
{
    std::string path = folder.path("log_messages.txt");
    ASSERT_TRUE(engine.log_messages_init(path.c_str(), true));
    core->log_message_gpu_program("%s", "earlier program");
    core->log_message_script_lua("%s", "earlier script");
    // Errors go to the log manager and not to one of the core's lists, yet the file has a section
    // for them, placed after the scripts.
    vyk::LogMgr::get()->trace_error("earlier error");

    // The GPU and Lua lists hold nothing newer than this mark, so their titles are missing from
    // the file as well.
    core->log_messages_mark_start();
    core->log_message_script_python("%s", "this script");
    vyk::LogMgr::get()->trace_error("this error");
    EXPECT_EQ(without_time(write_and_read(path)),
              std::vector<std::string>({SEPARATOR, ">>> Python scripts", SEPARATOR, "this script",
                                        SEPARATOR, ">>> Errors", SEPARATOR, "this error"}));
}

TEST_F(LogMessagesTest, ANullFileNameCreatesNoLog)
{
    EXPECT_FALSE(engine.log_messages_init(nullptr, true));
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_FALSE(engine.log_messages_close_file());
}

// ---- The lists ----

struct ListCase {
    const char* name;
    // Passes text and then number as the variable arguments. A format may use fewer of them, since
    // printf-style formatting ignores the surplus.
    void (*add)(Core3D* core, const char* format, const char* text, int number);
    size_t (*count)(AppEngine& engine);
    const char* (*get)(AppEngine& engine, size_t index);
    // Whether a message of this list is also traced to the default log.
    bool reaches_main_log;
};

const ListCase LISTS[] = {
    {"GPU programs",
     [](Core3D* core, const char* format, const char* text, int number) {
         core->log_message_gpu_program(format, text, number);
     },
     [](AppEngine& engine) { return engine.log_messages_gpu_program_get_num(); },
     [](AppEngine& engine, size_t index) { return engine.log_messages_gpu_program_get(index); },
     true},
    {"Lua scripts",
     [](Core3D* core, const char* format, const char* text, int number) {
         core->log_message_script_lua(format, text, number);
     },
     [](AppEngine& engine) { return engine.log_messages_script_lua_get_num(); },
     [](AppEngine& engine, size_t index) { return engine.log_messages_script_lua_get(index); },
     false},
    {"Python scripts",
     [](Core3D* core, const char* format, const char* text, int number) {
         core->log_message_script_python(format, text, number);
     },
     [](AppEngine& engine) { return engine.log_messages_script_python_get_num(); },
     [](AppEngine& engine, size_t index) { return engine.log_messages_script_python_get(index); },
     true},
};

void collect(const char* text, void* user_data)
{
    // push_back builds a std::string, so the text is copied and need not outlive the callback.
    static_cast<std::vector<std::string>*>(user_data)->push_back(text);
}

TEST_F(LogMessagesTest, MessagesAreFormattedKeptInOrderAndSomeReachTheMainLog)
{
    std::vector<std::string> main_log;
    vyk::LogMgr::get()->get_default_log()->set_trace_callback(&collect, &main_log);
    for (const ListCase& c : LISTS) {
        SCOPED_TRACE(c.name);
        // Emptied for each list, so that the count below covers just the two messages added next.
        main_log.clear();
        c.add(core, "shader %s line %d", "blur", 12);
        c.add(core, "%s", "second", 0);
        ASSERT_EQ(c.count(engine), 2u);
        EXPECT_STREQ(c.get(engine, 0), "shader blur line 12");
        EXPECT_STREQ(c.get(engine, 1), "second");
        // With two messages the last index is 1, so 2 is the first one out of range and gives
        // null.
        EXPECT_EQ(c.get(engine, 2), nullptr);
        EXPECT_EQ(main_log.size(), c.reaches_main_log ? 2u : 0u);
    }
    // The callback holds the address of the local main_log and must be taken off before that
    // vector is gone.
    vyk::LogMgr::get()->get_default_log()->set_trace_callback(nullptr, nullptr);
    engine.log_messages_clear_all();
    for (const ListCase& c : LISTS)
        EXPECT_EQ(c.count(engine), 0u);
}

TEST_F(LogMessagesTest, FormatsOf64000CharactersOrMoreAddNothing)
{
    const std::string just_short(63999, 'x');
    const std::string too_long(64000, 'x');
    for (const ListCase& c : LISTS) {
        SCOPED_TRACE(c.name);
        c.add(core, just_short.c_str(), "", 0);
        c.add(core, too_long.c_str(), "", 0);
        c.add(core, nullptr, "", 0);
        ASSERT_EQ(c.count(engine), 1u);
        // The longest accepted format is kept whole. It has no conversions, so the stored text is
        // as long as the format: 63999.
        EXPECT_EQ(strlen(c.get(engine, 0)), 63999u);
    }
}

TEST_F(LogMessagesTest, TextsHandedOutStayValidWhileMessagesAreAdded)
{
    core->log_message_script_lua("%s", "first");
    const char* first = engine.log_messages_script_lua_get(0);
    // A thousand additions make a growing container move its elements. A short text is the hard
    // case, because std::string often stores it inside the object, and it would move along.
    for (int i = 0; i < 1000; ++i)
        core->log_message_script_lua("%d", i);
    EXPECT_STREQ(first, "first");
}

TEST_F(LogMessagesTest, MessagesFromSeveralCompilingThreadsAreAllKept)
{
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // The remainder spreads each thread's 500 messages over the lists as 167, 167 and
                // 166. The temporary string lives until the end of this statement, long enough for
                // the call.
                LISTS[i % 3].add(core, "thread %s message %d", std::to_string(t).c_str(), i);
                // Reads a count while other threads may be adding, so reading has to be
                // thread-safe too.
                engine.log_messages_gpu_program_get_num();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    size_t total = 0;
    for (const ListCase& c : LISTS)
        total += c.count(engine);
    // 4 x 500 = 2000; a lost or doubled addition would change the sum.
    EXPECT_EQ(total, static_cast<size_t>(THREADS * PER_THREAD));
}

// Uses no fixture, so no kernel is set up here, and the fixture's TearDown kills the one it made.
// The facade has to answer without a core.
TEST(LogMessagesWithoutCoreTest, EveryOperationAnswersItsFixedResult)
{
    AppEngine engine;
    EXPECT_FALSE(engine.log_messages_init("unused.txt", true));
    EXPECT_FALSE(engine.log_messages_free());
    EXPECT_FALSE(engine.log_messages_open_file());
    EXPECT_FALSE(engine.log_messages_close_file());
    EXPECT_FALSE(engine.log_messages_write_to_file());
    engine.log_messages_clear_all();
    for (const ListCase& c : LISTS) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.count(engine), 0u);
        EXPECT_EQ(c.get(engine, 0), nullptr);
    }
    EXPECT_FALSE(TempFolder::exists("unused.txt"));
}

}  // namespace
