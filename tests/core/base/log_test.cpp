// Logs: line formats, thresholds, counters, file modes, callbacks and the manager.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "platform/platform_report.h"
#include "tests/support/names_not_files.h"

namespace {

// These tests drive a log or the shared log manager, then check the result in three places: the
// lines in a file inside a temporary directory, the texts a callback collected, and captured
// terminal output. SetUp makes a fresh directory for each test and TearDown removes it, so file
// names can repeat between tests. The manager is one object for the whole process, and SetUp stops
// it so that a test begins without a default log. Tests that start it also stop it again. Files
// are read back while their log is still open, so the checks depend on a line being in the file
// once the call that wrote it has returned.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/zorvane_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The manager as a process meets it first: the log captures of other suites leave
        // theirs running.
        vyk::LogMgr::get()->stop();
    }
    // Recursive removal is needed because a test may leave folders or pipes in the directory as
    // well as plain files.
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    std::string path(const char* name) const { return dir_ + "/" + name; }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // A file that is missing or empty gives an empty vector, not an error. That is why callers
    // assert the size before they index into the result. getline drops the line break, so the
    // texts can be compared without one.
    static std::vector<std::string> lines(const std::string& file)
    {
        std::vector<std::string> result;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    std::string dir_;
};

// The static callback fits the plain function pointer a log takes, and the user pointer leads back
// to the object that collects. Each text is copied into a string, so it stays readable after the
// log reuses its buffer. The object must live as long as a log may still call it.
struct Collected {
    std::vector<std::string> texts;
    static void callback(const char* text, void* user)
    {
        static_cast<Collected*>(user)->texts.push_back(text);
    }
};

// The pattern stops right after the opening parenthesis of the line counter. A test appends the
// ten-digit number it expects, the closing parenthesis, the tag and the message.
const char* const DATED = R"(\d{4}:\d{2}:\d{2}@\d{2}:\d{2}:\d{2}\()";

TEST_F(LogTest, EachLevelWritesItsTagAfterTheDatedHeader)
{
    // Both tags are regex fragments, so the star and the square brackets are escaped. trace and
    // tracef mark the same level differently: an error is [*] from trace but <*> with a space on
    // both sides from tracef.
    struct Case {
        vyk::LOG_LEVEL level;
        const char* tag;
        const char* printf_tag;
    };
    const Case cases[] = {
        {vyk::LOG_LEVEL_ERROR, R"(\[\*\])", " <\\*> "},
        {vyk::LOG_LEVEL_WARNING, R"(\[!\])", " <!> "},
        {vyk::LOG_LEVEL_INFORMATION, R"(\[ \])", " < > "},
        {vyk::LOG_LEVEL_DEBUG, R"(\[d\])", " <d> "},
    };
    vyk::Log log;
    // Debug is the highest level used here, so this threshold lets all four levels through. With a
    // lower one the count of eight lines below would fail.
    log.set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
    log.enable();
    log.open(path("levels.txt").c_str(), false);
    for (const Case& c : cases) {
        log.trace(c.level, "plain");
        log.tracef(c.level, "formatted %d", 7);
    }
    std::vector<std::string> written = lines(path("levels.txt"));
    ASSERT_EQ(written.size(), 8u);
    // trace and tracef draw from one counter that starts at 1. Level i therefore owns the numbers
    // 2i+1 and 2i+2: the warning at i = 1 gets 0000000003 and 0000000004.
    int counter = 1;
    for (size_t i = 0; i < 4; ++i) {
        char number[16];
        snprintf(number, sizeof number, "%010d", counter++);
        // regex_match has to cover the whole line, so extra text before the header or after the
        // message fails the test as well.
        EXPECT_TRUE(std::regex_match(written[2 * i], std::regex(std::string(DATED) + number + R"(\))" + cases[i].tag + "plain")))
            << written[2 * i];
        snprintf(number, sizeof number, "%010d", counter++);
        EXPECT_TRUE(std::regex_match(written[2 * i + 1],
                                     std::regex(std::string(DATED) + number + R"(\))" + cases[i].printf_tag + "formatted 7")))
            << written[2 * i + 1];
    }
}

TEST_F(LogTest, ThresholdDecidesWhatIsWrittenAndCounted)
{
    // Rows: threshold, then whether levels 0..4 are written.
    struct Case {
        // A level is written when it is not above the threshold. Threshold 2 lets levels 0, 1 and
        // 2 through and drops 3 and 4, and level 0 passes even at threshold 0.
        int threshold;
        bool written[5];
    };
    const Case cases[] = {
        {0, {true, false, false, false, false}},
        {1, {true, true, false, false, false}},
        {2, {true, true, true, false, false}},
        {3, {true, true, true, true, false}},
        {4, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        vyk::Log log;
        Collected collected;
        log.enable();
        log.set_trace_level_threshold(static_cast<vyk::LOG_LEVEL>(c.threshold));
        log.set_trace_callback(&Collected::callback, &collected);
        for (int level = 0; level <= 4; ++level) {
            // Clearing before each call makes the size below the result of this one level, either
            // 0 or 1.
            collected.texts.clear();
            log.trace(static_cast<vyk::LOG_LEVEL>(level), "x");
            EXPECT_EQ(collected.texts.size(), c.written[level] ? 1u : 0u)
                << "threshold " << c.threshold << " level " << level;
        }
    }
}

TEST_F(LogTest, LevelZeroHasNoTagAndDisabledLogMakesNoFileUntilEnabled)
{
    vyk::Log log;
    // Nothing calls open here. The name is merely stored, and the first line that is really
    // written creates the file.
    log.set_filename(path("late.txt").c_str());
    log.trace(vyk::LOG_LEVEL_ERROR, "dropped");
    EXPECT_FALSE(exists(path("late.txt")));
    log.enable();
    log.trace(static_cast<vyk::LOG_LEVEL>(0), "untagged");
    std::vector<std::string> written = lines(path("late.txt"));
    ASSERT_EQ(written.size(), 1u);
    // The line carries number 1 although it is the second call: a line dropped by a disabled log
    // does not use up a number.
    EXPECT_TRUE(std::regex_match(written[0], std::regex(std::string(DATED) + R"(0000000001\)untagged)")))
        << written[0];
}

TEST_F(LogTest, SimpleTraceLeavesCounterAndCloseDoesNotResetIt)
{
    vyk::Log log;
    Collected collected;
    log.enable();
    log.set_trace_callback(&Collected::callback, &collected);
    // Append mode matters here. The trace after close opens the file again, and in truncate mode
    // the three earlier lines would be gone.
    log.open(path("simple.txt").c_str(), true);
    log.simple_trace(vyk::LOG_LEVEL_INFORMATION, "bare");
    log.simple_tracef(vyk::LOG_LEVEL_INFORMATION, "bare %s", "formatted");
    log.trace(vyk::LOG_LEVEL_INFORMATION, "first");
    log.close();
    log.close();  // harmless
    log.trace(vyk::LOG_LEVEL_INFORMATION, "second");
    std::vector<std::string> written = lines(path("simple.txt"));
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], "bare");
    EXPECT_EQ(written[1], "bare formatted");
    // The two simple lines before this one took no number, so the count begins at 1 here. It goes
    // on to 2 after the close, which shows that the counter belongs to the log and not to the open
    // file.
    EXPECT_NE(written[2].find("(0000000001)[ ]first"), std::string::npos) << written[2];
    EXPECT_NE(written[3].find("(0000000002)[ ]second"), std::string::npos) << written[3];
    // Callbacks: simple lines keep their break, trace gets the bare text.
    ASSERT_EQ(collected.texts.size(), 4u);
    EXPECT_EQ(collected.texts[0], "bare\n");
    EXPECT_EQ(collected.texts[1], "bare formatted\n");
    EXPECT_EQ(collected.texts[2], "first");
}

TEST_F(LogTest, TracefCallbackGetsTheWholeLine)
{
    vyk::Log log;
    Collected collected;
    log.enable();
    log.set_trace_callback(&Collected::callback, &collected);
    log.tracef(vyk::LOG_LEVEL_WARNING, "value=%d", 42);
    ASSERT_EQ(collected.texts.size(), 1u);
    // The callback text of tracef includes header and tag, while trace hands over the bare
    // message. The pattern has no line break and must match completely, so the text must not end
    // in one.
    EXPECT_TRUE(std::regex_match(collected.texts[0], std::regex(std::string(DATED) + R"(0000000001\) <!> value=42)")))
        << collected.texts[0];
}

TEST_F(LogTest, TruncateModeRestartsTheFileAfterCloseAppendModeKeepsIt)
{
    for (bool append : {false, true}) {
        std::string file = path(append ? "append.txt" : "truncate.txt");
        vyk::Log log;
        log.enable();
        // The mode given to open is remembered and used again when a trace reopens the file after
        // close. In truncate mode that second opening wipes "one" and leaves a single line; in
        // append mode both lines remain.
        log.open(file.c_str(), append);
        log.trace(vyk::LOG_LEVEL_INFORMATION, "one");
        log.close();
        log.trace(vyk::LOG_LEVEL_INFORMATION, "two");
        std::vector<std::string> written = lines(file);
        ASSERT_EQ(written.size(), append ? 2u : 1u) << (append ? "append" : "truncate");
        EXPECT_NE(written.back().find("two"), std::string::npos);
    }
}

// A log's name held by a folder, a named pipe or a device: its lines reach the callback, the
// file's part is dropped with one line on the terminal, nothing waits for a pipe's reader and
// the thing in the name's place stays as it was.
TEST_F(LogTest, ALogNamedByWhatIsNoRegularFileNeverWaitsAndWritesNothingThere)
{
    const NamesNotFiles names(dir_, "log.txt");
    for (const NameInPlace& name : names.all()) {
        if (std::string(name.kind) == "missing")
            continue;
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(name.kind) + (append ? ", append" : ", truncate"));
            struct stat before;
            // lstat looks at the name itself and does not follow a link, so the comparison at the
            // end notices if the entry was swapped for another one.
            ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
            vyk::Log log;
            Collected collected;
            log.enable();
            log.set_trace_callback(&Collected::callback, &collected);
            testing::internal::CaptureStderr();
            // Opening a pipe for writing normally blocks until someone reads from it, so the log
            // calls run under a helper that reports whether they came back. EXPECT rather than
            // ASSERT keeps the test going on failure, so the capture of stderr is still ended
            // below.
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                log.open(name.path.c_str(), append);
                log.trace(vyk::LOG_LEVEL_INFORMATION, "kept");
                log.close();
            }));
            const std::string said = testing::internal::GetCapturedStderr();
            // Equality with one full line also shows that the message is not repeated, although
            // open, trace and close all deal with the same unusable name.
            EXPECT_EQ(said, "Log file " + name.path + " could not be written: " + name.reason +
                                ".\n");
            EXPECT_EQ(collected.texts.size(), 1u);
            struct stat after;
            ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
            // st_mode holds the file type along with the permissions, and st_ino identifies the
            // entry. Together they show that it was neither changed nor replaced by a regular
            // file.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

TEST_F(LogTest, HeaderModeOneWritesTimeOnlyWithoutTag)
{
    vyk::Log log;
    Collected collected;
    log.enable();
    log.set_trace_header_mode(1);
    log.set_trace_callback(&Collected::callback, &collected);
    log.open(path("mode1.txt").c_str(), false);
    log.trace(vyk::LOG_LEVEL_ERROR, "plain");
    log.tracef(vyk::LOG_LEVEL_ERROR, "%s", "formatted");
    std::vector<std::string> written = lines(path("mode1.txt"));
    ASSERT_EQ(written.size(), 2u);
    // In this mode date, counter and level tag are all absent. The two calls differ in their
    // brackets: trace gives "(12:34:56) plain" and tracef gives "[12:34:56] formatted".
    EXPECT_TRUE(std::regex_match(written[0], std::regex(R"(\(\d{2}:\d{2}:\d{2}\) plain)"))) << written[0];
    EXPECT_TRUE(std::regex_match(written[1], std::regex(R"(\[\d{2}:\d{2}:\d{2}\] formatted)"))) << written[1];
}

TEST_F(LogTest, EmptyFileNameStillFeedsCallbackAndTerminal)
{
    vyk::Log log;
    Collected collected;
    log.enable();
    log.send_to_terminal(true);
    log.set_trace_callback(&Collected::callback, &collected);
    testing::internal::CaptureStdout();
    log.trace(vyk::LOG_LEVEL_INFORMATION, "echoed");
    std::string out = testing::internal::GetCapturedStdout();
    // The echo starts with a line break and does not end with one. The pattern must match all the
    // captured output, so it fixes both.
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\n\[\d{2}:\d{2}:\d{2}\] echoed)"))) << out;
    ASSERT_EQ(collected.texts.size(), 1u);
}

TEST_F(LogTest, OverlongFormattedMessageIsCutNotOverrun)
{
    vyk::Log log;
    Collected collected;
    log.enable();
    log.set_trace_callback(&Collected::callback, &collected);
    std::string huge(200000, 'z');
    log.tracef(vyk::LOG_LEVEL_INFORMATION, "%s", huge.c_str());
    ASSERT_EQ(collected.texts.size(), 1u);
    // The callback receives header and message together, so the limits are loose: the result must
    // be well above 60000 characters but far below the 200000 passed in. What matters is that a
    // long prefix survives and the rest is dropped.
    EXPECT_GT(collected.texts[0].size(), 60000u);
    EXPECT_LT(collected.texts[0].size(), 66000u);
}

TEST_F(LogTest, ManagerStartsOnceAndRoutesLevels)
{
    vyk::LogMgr* mgr = vyk::LogMgr::get();
    EXPECT_EQ(mgr, vyk::LogMgr::getptr());
    EXPECT_EQ(mgr->get_default_log(), nullptr);
    // Without a default log this call has to do nothing. The count of five lines further down also
    // shows that the text was not held back and written after the start.
    mgr->trace("dropped before start");
    ASSERT_TRUE(mgr->start(path("main.txt").c_str(), true));
    vyk::Log* default_log = mgr->get_default_log();
    ASSERT_NE(default_log, nullptr);
    // A second start reports success but changes nothing: the same log stays in place, and neither
    // the new name nor the disabled flag is taken over. The missing other.txt at the end confirms
    // it.
    EXPECT_TRUE(mgr->start(path("other.txt").c_str(), false));
    EXPECT_EQ(mgr->get_default_log(), default_log);
    // Asking for a log without a name gives back the default log instead of making a new one.
    EXPECT_EQ(mgr->create_log(nullptr, true), default_log);

    default_log->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
    mgr->tracef_error("e%d", 1);
    mgr->trace_warning("w");
    mgr->tracef("i%s", "nfo");
    mgr->trace_debug("d");
    mgr->simple_tracef("s%d", 2);
    std::vector<std::string> written = lines(path("main.txt"));
    ASSERT_EQ(written.size(), 5u);
    EXPECT_NE(written[0].find("[*]e1"), std::string::npos) << written[0];
    EXPECT_NE(written[1].find("[!]w"), std::string::npos);
    EXPECT_NE(written[2].find("[ ]info"), std::string::npos);
    EXPECT_NE(written[3].find("[d]d"), std::string::npos);
    EXPECT_EQ(written[4], "s2");
    EXPECT_FALSE(exists(path("other.txt")));

    EXPECT_FALSE(mgr->kill_log(default_log)) << "the default log is never killed";
    EXPECT_TRUE(mgr->stop());
    EXPECT_EQ(mgr->get_default_log(), nullptr);
    // Stopping a manager that is already stopped succeeds too, which is what lets SetUp call stop
    // without knowing the state it finds.
    EXPECT_TRUE(mgr->stop());
}

TEST_F(LogTest, ThePlatformsErrorsReachTheDefaultLogAsErrors)
{
    vyk::LogMgr* mgr = vyk::LogMgr::get();
    ASSERT_TRUE(mgr->start(path("main.txt").c_str(), true));
    // With the threshold at the error level a warning or plain information would be dropped, so
    // the single line proves that the report arrived as an error. The [*] tag below confirms it.
    mgr->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    platform::report_error("Platform - %s: %d ms", "window creation", 100);
    std::vector<std::string> written = lines(path("main.txt"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("[*]Platform - window creation: 100 ms"), std::string::npos)
        << written[0];
    mgr->stop();
}

TEST_F(LogTest, ManagerWithoutFileNameWritesNoFile)
{
    vyk::LogMgr* mgr = vyk::LogMgr::get();
    Collected collected;
    ASSERT_TRUE(mgr->start(nullptr, true));
    mgr->get_default_log()->set_trace_callback(&Collected::callback, &collected);
    mgr->trace("kept in the callback");
    EXPECT_EQ(collected.texts.size(), 1u);
    // A null name is stored as an empty string, so get_filename can be used as a string without a
    // null check.
    EXPECT_STREQ(mgr->get_default_log()->get_filename(), "");
    // The manager outlives this test while the collector does not, so the log holding a pointer to
    // it is stopped before the collector goes out of scope.
    mgr->stop();
}

// The end of a failed run shows these: only errors, the newest ones, also from a log that
// writes nothing, and a new start begins again.
TEST_F(LogTest, TheManagerKeepsTheLastErrorLinesOfTheDefaultLog)
{
    vyk::LogMgr* mgr = vyk::LogMgr::get();
    mgr->trace_error("before the start");
    ASSERT_TRUE(mgr->start(path("main.txt").c_str(), false));
    EXPECT_TRUE(mgr->recent_errors().empty()) << "the log's own errors only";

    // Five errors more than the manager keeps push out the five oldest, numbers 0 to 4. If the
    // limit were 20, 25 errors would be logged and "error 5" to "error 24" would remain. The
    // warnings and information lines in between must not take up places.
    const size_t logged = vyk::LogMgr::RECENT_ERRORS_KEPT + 5;
    for (size_t i = 0; i < logged; ++i) {
        mgr->tracef_error("error %zu", i);
        mgr->trace_warning("a warning");
        mgr->trace("information");
    }
    const std::vector<std::string> kept = mgr->recent_errors();
    ASSERT_EQ(kept.size(), vyk::LogMgr::RECENT_ERRORS_KEPT);
    // The kept texts are the formatted messages alone, without header, counter or tag.
    EXPECT_EQ(kept.front(), "error 5");
    EXPECT_EQ(kept.back(), "error " + std::to_string(logged - 1));
    // The count covers all errors since the start, including those already pushed out of the list,
    // so it can be larger than the list.
    EXPECT_EQ(mgr->error_count(), logged);
    EXPECT_FALSE(exists(path("main.txt"))) << "the disabled log wrote nothing";

    mgr->stop();
    EXPECT_EQ(mgr->recent_errors().size(), vyk::LogMgr::RECENT_ERRORS_KEPT)
        << "a stopped log still tells its run's errors";
    // It is the next start, not the stop, that clears both the list and the count. A caller can
    // therefore still ask for them after stopping.
    ASSERT_TRUE(mgr->start(path("next.txt").c_str(), true));
    EXPECT_TRUE(mgr->recent_errors().empty());
    EXPECT_EQ(mgr->error_count(), 0u);
    mgr->stop();
}

TEST_F(LogTest, NamedLogsAreReplacedAndKilledByName)
{
    vyk::LogMgr* mgr = vyk::LogMgr::get();
    vyk::Log* first = mgr->create_log(path("scene.txt").c_str(), true);
    // Creating a log under a name already in use replaces the earlier one. The first pointer is
    // not used as a log after this, because the manager no longer holds that log under the name.
    vyk::Log* second = mgr->create_log(path("scene.txt").c_str(), true);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(mgr->kill_log(second)) << "the replacement is the one the manager holds";
    EXPECT_FALSE(mgr->kill_log(nullptr));

    vyk::Log* renamed = mgr->create_log(path("before.txt").c_str(), true);
    // Renaming the log does not move its entry in the manager, so kill_log cannot find it and
    // returns false. The log stays usable and writes its next line to the new file.
    renamed->set_filename(path("after.txt").c_str());
    EXPECT_FALSE(mgr->kill_log(renamed)) << "found only under its current name";
    renamed->trace(vyk::LOG_LEVEL_INFORMATION, "still alive");
    EXPECT_TRUE(exists(path("after.txt")));
    (void)first;
}

}  // namespace
