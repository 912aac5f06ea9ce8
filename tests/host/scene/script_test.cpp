// The script record: its texts, taking over another record's source, reloading from a file,
// the carriage-return rewrite and the live-coding clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/base/live_edit_report.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"
#include "tests/support/watched_file_probes.h"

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

// A watched script takes its file again only once the file's bytes change: an edit sent from
// outside meanwhile is not undone by a file nobody touched. Each new text is one live edit,
// noted with where it came from until the core takes it.
TEST(ScriptFileTest, AWatchedScriptTakesItsFileAgainOnlyWhenTheFileChanges)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, "as loaded\r\n");
    Script script;
    script.set_filename(path.c_str());
    // As the scene loads a script file.
    script.set_source_code("\r\nas loaded\r\n");
    script.note_file_bytes("as loaded\r\n");
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_NONE);
    EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_EQ(source_of(script), "\r\nas loaded\r\n");
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_NONE);

    Script edit;
    edit.set_source_code("sent from a tool");
    ASSERT_TRUE(script.update(&edit));
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_FROM_OUTSIDE);
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_NONE) << "taken once";
    for (int reload = 0; reload < 3; ++reload) {
        EXPECT_TRUE(script.update_from_file(nullptr));
        EXPECT_EQ(source_of(script), "sent from a tool");
    }
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_NONE);

    TempFolder::write(path, "saved again\r\n");
    EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_EQ(source_of(script), "saved again \n");
    EXPECT_EQ(script.take_live_edit(), Script::LIVE_EDIT_FROM_FILE);
    ASSERT_TRUE(script.update(&edit));
    EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_EQ(source_of(script), "sent from a tool");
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

// A watched script's file is read only once it changed, and one larger than a live edit is
// refused unread, with one line naming it: the script keeps its source.
TEST(ScriptFileTest, AnUnchangedFileIsNotReadAgainAndALargeOneIsRefusedOnce)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, "x = 1");
    date_back(path);
    Script script;
    script.set_filename(path.c_str());
    FileOpenCount opens(path);
    for (int interval = 0; interval < 4; ++interval)
        EXPECT_TRUE(script.update_from_file(nullptr));
    EXPECT_EQ(source_of(script), "x = 1");
    EXPECT_EQ(opens.take(), 1u);

    TempFolder::write(path, std::string(qoz::LiveEditReport::BYTES_LIMIT + 1, '-'));
    opens.take();
    LogCapture log;
    testing::internal::CaptureStderr();
    for (int interval = 0; interval < 3; ++interval)
        EXPECT_FALSE(script.update_from_file(nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(opens.take(), 0u);
    EXPECT_EQ(source_of(script), "x = 1");
    EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_EQ(log.count_containing("Script file " + path + " could not be read: "), 1u);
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
    // Two files, read in turns: each read brings bytes that differ from the last ones taken.
    const std::string long_sources[] = {std::string(20000, 'y'), std::string(20000, 'z')};
    const std::string paths[] = {folder.path("y.lua"), folder.path("z.lua")};
    TempFolder::write(paths[0], long_sources[0]);
    TempFolder::write(paths[1], long_sources[1]);
    Script script;
    EXPECT_FALSE(script.copy_source_code(nullptr));
    script.set_source_code(short_source.c_str());

    std::atomic<bool> done{false};
    int torn = 0;
    std::thread reader([&] {
        std::string copy;
        while (!done)
            if (!script.copy_source_code(&copy) ||
                (copy != short_source && copy != long_sources[0] && copy != long_sources[1]))
                ++torn;
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 2)
            script.set_source_code(short_source.c_str());
        else
            script.update_from_file(paths[(i / 2) % 2].c_str());
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// Windows that share a script reload it on their own render threads: the watch of its file is
// taken in turns, and every text taken is one of the file's whole texts.
TEST(ScriptFileTest, ReloadsFromTwoThreadsAtOnceTakeWholeTexts)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    const std::string texts[] = {std::string(20000, 'y'), std::string(30000, 'z')};
    TempFolder::write(path, texts[0]);
    Script script;
    script.set_filename(path.c_str());
    std::atomic<bool> done{false};
    int torn = 0;
    auto reload = [&] {
        std::string copy;
        while (!done) {
            script.update_from_file(nullptr);
            if (script.copy_source_code(&copy) && copy != texts[0] && copy != texts[1])
                ++torn;
        }
    };
    std::thread first(reload);
    std::thread second(reload);
    // Each save is whole before the next look: written beside the file and renamed over it.
    for (int save = 0; save < 200; ++save) {
        TempFolder::write(path + ".new", texts[save % 2]);
        EXPECT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    }
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
