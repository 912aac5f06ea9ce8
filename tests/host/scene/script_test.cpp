// The script record: its texts, taking over another record's source, reloading from a file,
// the carriage-return rewrite and the live-coding clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace {

using qoz::Script;

std::string source_of(const Script& script)
{
    return std::string(script.get_source_code(), script.get_source_code_len());
}

TEST(ScriptTest, ANewScriptIsALuaZombieWithoutTexts)
{
    Script script;
    EXPECT_EQ(script.get_run_mode(), qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_EQ(script.get_language(), qoz::SCRIPT_LANGUAGE_LUA);
    EXPECT_EQ(script.get_name(), nullptr);
    EXPECT_EQ(script.get_filename(), nullptr);
    EXPECT_EQ(script.get_source_code(), nullptr);
    EXPECT_EQ(script.get_error_msg(), nullptr);
    EXPECT_STREQ(script.get_window3d_name(), "");
    EXPECT_EQ(script.get_error_line(), -1);
    EXPECT_FLOAT_EQ(script.get_frame_update_delay(), 0.2f);
}

TEST(ScriptTest, NullAndEmptyTextsNeverClearWhatIsSet)
{
    Script script;
    script.set_name("init");
    script.set_source_code("x = 1");
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        script.set_name(text);
        script.set_source_code(text);
        script.set_window3d_name(nullptr);
    }
    EXPECT_STREQ(script.get_name(), "init");
    EXPECT_EQ(source_of(script), "x = 1");
    script.set_source_code("y = 22");
    EXPECT_EQ(source_of(script), "y = 22");
}

TEST(ScriptTest, AWindowNameKeeps255Characters)
{
    Script script;
    script.set_window3d_name(std::string(300, 'w').c_str());
    EXPECT_EQ(std::string(script.get_window3d_name()), std::string(255, 'w'));
}

TEST(ScriptTest, UpdateTakesOverTheOtherSourceOnly)
{
    struct Case {
        const char* name;
        const char* other_source;  // null: no source set
        bool null_other;
        bool result;
        std::string source;
    };
    const Case cases[] = {
        {"a source", "x = 1", false, true, "x = 1"},
        {"no source", nullptr, false, false, "old"},
        {"an empty source", "", false, false, "old"},
        {"no other record", nullptr, true, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.set_name("mine");
        script.set_source_code("old");
        script.set_compiled(true);
        script.set_errors_state(true);
        script.set_run_mode(qoz::SCRIPT_RUN_MODE_FRAME);
        Script other;
        other.set_name("theirs");
        other.set_run_mode(qoz::SCRIPT_RUN_MODE_INIT);
        other.set_source_code(c.other_source);

        EXPECT_EQ(script.update(c.null_other ? nullptr : &other), c.result);
        EXPECT_EQ(source_of(script), c.source);
        EXPECT_EQ(script.is_compiled(), !c.result);
        EXPECT_EQ(script.get_errors_state(), !c.result);
        EXPECT_STREQ(script.get_name(), "mine");
        EXPECT_EQ(script.get_run_mode(), qoz::SCRIPT_RUN_MODE_FRAME);
    }
}

TEST(ScriptTest, ScriptNodesForwardUpdatesToTheirRecords)
{
    qoz::SceneNodeScript node;
    qoz::SceneNodeScript other;
    other.set_source_code("print(1)");
    EXPECT_EQ(node.get_type(), qoz::SCENE_NODE_TYPE_SCRIPT);
    EXPECT_FALSE(node.update(nullptr));
    EXPECT_TRUE(node.update(&other));
    EXPECT_STREQ(node.get_script()->get_source_code(), "print(1)");
}

TEST(ScriptCrlfTest, CarriageReturnsBecomeSpacesAndBackslashesMoveOntoThem)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n", "a \n"},
        {"a\\\r\n", "a \\\n"},
        {"\rx", " x"},
        {"\\\r", " \\"},
        {"\\\r\r", "  \\"},  // the second looks at the backslash the first moved
        {"a\r\rb", "a  b"},
        {"no returns", "no returns"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.first));
        std::string text = c.first;
        Script().cleanup_crlf(text.data());
        EXPECT_EQ(text, c.second);
    }
    Script().cleanup_crlf(nullptr);
}

TEST(ScriptFileTest, ReloadingReadsTheFileAndRewritesCarriageReturns)
{
    TempFolder folder;
    const std::string path = folder.path("script.lua");
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n", "a \n"},
        {"a\\\r\n", "a \\\n"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.first));
        TempFolder::write(path, c.first);
        Script script;
        script.set_compiled(true);
        script.set_errors_state(true);
        ASSERT_TRUE(script.update_from_file(path.c_str()));
        EXPECT_EQ(source_of(script), c.second);
        EXPECT_TRUE(script.is_compiled());
        EXPECT_TRUE(script.get_errors_state());
    }

    TempFolder::write(path, "from the file");
    Script script;
    EXPECT_FALSE(script.update_from_file(nullptr));
    script.set_filename(path.c_str());
    EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_EQ(source_of(script), "from the file");
}

// Where the source comes from follows the source: a new text from elsewhere has no place, a
// reload is at its file's first line, an update brings the other record's place.
TEST(ScriptPlaceTest, ThePlaceChangesWithTheSource)
{
    TempFolder folder;
    const std::string path = folder.path("script.lua");
    TempFolder::write(path, "from the file");
    std::string file;
    int line = 0;

    Script script;
    EXPECT_FALSE(script.get_source_place(&file, &line));
    script.set_source_code("\r\ninline");
    script.set_source_place("/scenes/scene.xml", 9);
    ASSERT_TRUE(script.get_source_place(&file, &line));
    EXPECT_EQ(file, "/scenes/scene.xml");
    EXPECT_EQ(line, 9);

    script.set_source_code("");
    EXPECT_TRUE(script.get_source_place(nullptr, nullptr)) << "an ignored text changes nothing";
    script.set_source_code("a live edit");
    EXPECT_FALSE(script.get_source_place(&file, &line));

    ASSERT_TRUE(script.update_from_file(path.c_str()));
    ASSERT_TRUE(script.get_source_place(&file, &line));
    EXPECT_EQ(file, path);
    EXPECT_EQ(line, 1);

    Script edit;
    edit.set_source_code("an edit from a tool");
    EXPECT_TRUE(script.update(&edit));
    EXPECT_FALSE(script.get_source_place(&file, &line));
    edit.set_source_place("/scenes/other.xml", 3);
    EXPECT_TRUE(script.update(&edit));
    ASSERT_TRUE(script.get_source_place(&file, &line));
    EXPECT_EQ(file, "/scenes/other.xml");
    EXPECT_EQ(line, 3);

    script.set_source_place(nullptr, 5);
    EXPECT_FALSE(script.get_source_place(&file, &line));
    script.set_source_place("/scenes/x.xml", 0);
    EXPECT_FALSE(script.get_source_place(&file, &line)) << "lines count from 1";
}

TEST(ScriptPlaceTest, OnlyTheHostsOpeningLineBreakIsSkipped)
{
    EXPECT_EQ(Script::opening_line_break("\r\nx", 3), 2u);
    EXPECT_EQ(Script::opening_line_break("\nx", 2), 0u);
    EXPECT_EQ(Script::opening_line_break(" \nx", 3), 0u) << "a reload's rewritten CR";
    EXPECT_EQ(Script::opening_line_break("\r", 1), 0u);
    EXPECT_EQ(Script::opening_line_break(nullptr, 0), 0u);
}

TEST(ScriptFileTest, AFileThatCannotBeReadWholeKeepsTheOldSource)
{
    TempFolder folder;
    TempFolder::write(folder.path("empty.lua"), "");
    const std::string paths[] = {folder.path("empty.lua"), folder.path("missing.lua")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Script script;
        script.set_source_code("old");
        EXPECT_FALSE(script.update_from_file(path.c_str()));
        EXPECT_EQ(source_of(script), "old");
    }
}

// A watched script is read again every frame: a name taken by what is no regular file keeps the
// old source, is never waited on, and is named in the log once until the file is read again. A
// file that is not there is left unsaid: an editor is about to write it again.
TEST(ScriptFileTest, ANameThatIsNoRegularFileKeepsTheSourceAndIsLoggedOnceUntilReadAgain)
{
    TempFolder folder;
    const NamesNotFiles names(folder.path(""), "live.lua");
    for (const NameInPlace& name : names.all()) {
        SCOPED_TRACE(name.kind);
        Script script;
        script.set_source_code("old");
        LogCapture log;
        for (int frame = 0; frame < 3; ++frame) {
            bool read = true;
            EXPECT_TRUE(returns_without_waiting(
                name, [&] { read = script.update_from_file(name.path.c_str()); }));
            EXPECT_FALSE(read);
        }
        const size_t lines = std::string(name.kind) == "missing" ? 0 : 1;
        EXPECT_EQ(source_of(script), "old");
        EXPECT_EQ(log.lines().size(), lines) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.count_containing("Script file " + name.path + " could not be read: "), lines);

        const std::string file = folder.path(std::string("good_") + name.kind + ".lua");
        TempFolder::write(file, "new");
        EXPECT_TRUE(script.update_from_file(file.c_str()));
        EXPECT_EQ(source_of(script), "new");
        EXPECT_TRUE(returns_without_waiting(
            name, [&] { EXPECT_FALSE(script.update_from_file(name.path.c_str())); }));
        EXPECT_EQ(log.lines().size(), 2 * lines) << "a new failure after a read is logged again";
    }
}

// A kernel attribute file reports a whole page as its size but reads only its few bytes, as
// a script being rewritten does between the size and the read.
TEST(ScriptFileTest, AFileReadingShorterThanItsSizeKeepsTheOldSource)
{
    const char* path = "/sys/devices/system/cpu/online";
    struct stat info;
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (stat(path, &info) != 0 || content.empty() ||
        static_cast<size_t>(info.st_size) <= content.size())
        GTEST_SKIP() << "no file that reads shorter than its size";
    Script script;
    script.set_source_code("old");
    EXPECT_FALSE(script.update_from_file(path));
    EXPECT_EQ(source_of(script), "old");
}

TEST(ScriptClockTest, TheFileIsDueOnlyAfterMoreThanTheDelay)
{
    qoz::SceneNodeScript node;
    const Script* script = node.get_script();
    struct Step {
        float t;
        bool due;
        float last_update;
    };
    const Step steps[] = {{0.2f, false, 0.0f}, {0.25f, true, 0.25f}, {0.3f, false, 0.25f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        node.update_time(step.t);
        EXPECT_EQ(node.get_frame_update_state(), step.due);
        EXPECT_FLOAT_EQ(script->get_current_time(), step.t);
        EXPECT_FLOAT_EQ(script->get_last_update_time(), step.last_update);
    }
}

// The render thread reloads a live-coded script from its file and takes live edits while the
// live-update server copies the source on its own thread: every copy is one whole source.
TEST(ScriptFileTest, ACopyOnAnotherThreadIsAlwaysOneWholeSource)
{
    TempFolder folder;
    const std::string short_source = "x = 1\n";
    const std::string long_source(20000, 'y');
    const std::string path = folder.path("script.lua");
    TempFolder::write(path, long_source);
    Script script;
    EXPECT_FALSE(script.copy_source_code(nullptr));
    script.set_source_code(short_source.c_str());

    std::atomic<bool> done{false};
    int torn = 0;
    std::thread reader([&] {
        std::string copy;
        while (!done)
            if (!script.copy_source_code(&copy) || (copy != short_source && copy != long_source))
                ++torn;
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 2)
            script.set_source_code(short_source.c_str());
        else
            script.update_from_file(path.c_str());
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
