// A watched file: read again only once it changed, however often it is looked at, and refused
// unread, with one line, when it is larger than one live edit. Reads are counted as the system
// sees the file opened.
#include "host/base/watched_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/live_edit_report.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/watched_file_probes.h"

namespace watched_file_test {

namespace {

using qoz::LiveEditReport;
using qoz::WatchedFile;

std::string text_of(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(WatchedFileTest, AnUnchangedFileIsNotReadAgainAndAChangedOneIs)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, "colour = 1");
    date_back(path);
    FileOpenCount opens(path);
    WatchedFile watch;
    std::vector<unsigned char> bytes;

    ASSERT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::READ);
    EXPECT_EQ(text_of(bytes), "colour = 1");
    EXPECT_EQ(opens.take(), 1u);
    for (int interval = 0; interval < 5; ++interval)
        EXPECT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::UNCHANGED);
    EXPECT_EQ(opens.take(), 0u) << "an unchanged file is only looked at";

    // Two saves of the same size, the second right after the first was read: within the same
    // tick of the file system's clock they may share their stamp, so the fresh one is read.
    for (const char* save : {"colour = 2", "colour = 3"}) {
        TempFolder::write(path, save);
        opens.take();
        ASSERT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::READ) << save;
        EXPECT_EQ(text_of(bytes), save);
        EXPECT_EQ(opens.take(), 1u);
    }
    // Another file under the watch is read, whatever its stamp.
    const std::string other = folder.path("other.lua");
    TempFolder::write(other, "colour = 4");
    date_back(other);
    ASSERT_EQ(watch.look(other, "Script file", &bytes), WatchedFile::READ);
    EXPECT_EQ(text_of(bytes), "colour = 4");
}

// A file larger than one live edit costs a look at its size, and one line in the log and on the
// terminal, until the file is read again.
TEST(WatchedFileTest, AFileLargerThanOneLiveEditIsRefusedUnreadWithOneLine)
{
    TempFolder folder;
    const std::string path = folder.path("wave.frag");
    const size_t limit = LiveEditReport::BYTES_LIMIT;
    TempFolder::write(path, std::string(limit + 1, ' '));
    date_back(path);
    FileOpenCount opens(path);
    LogCapture log;
    WatchedFile watch;
    std::vector<unsigned char> bytes;

    testing::internal::CaptureStderr();
    for (int interval = 0; interval < 5; ++interval)
        EXPECT_EQ(watch.look(path, "GPU program wave - watched shader file", &bytes),
                  WatchedFile::NOT_READ);
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opens.take(), 0u);
    const std::string reason = std::to_string(limit + 1) + " bytes, more than the " +
                               std::to_string(limit) + " that one live edit carries";
    EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_EQ(log.count_containing("GPU program wave - watched shader file " + path +
                                   " could not be read: " + reason + "."),
              1u);
    EXPECT_EQ(terminal, "zorvane: live edit of " + path + " failed: " + reason + "\n");

    // One live edit's worth is taken.
    TempFolder::write(path, std::string(limit, ' '));
    ASSERT_EQ(watch.look(path, "GPU program wave - watched shader file", &bytes),
              WatchedFile::READ);
    EXPECT_EQ(bytes.size(), limit);
    log.clear();
    testing::internal::CaptureStderr();
    TempFolder::write(path, std::string(limit + 1, ' '));
    EXPECT_EQ(watch.look(path, "GPU program wave - watched shader file", &bytes),
              WatchedFile::NOT_READ);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.count_containing(path + " could not be read: "), 1u)
        << "a file too large again after a read is said again";
}

// An editor's save may leave the name empty or without a file for a moment: nothing is said,
// and the next look reads what comes.
TEST(WatchedFileTest, AMissingOrEmptyFileIsNotReadAndLeftUnsaid)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    LogCapture log;
    WatchedFile watch;
    std::vector<unsigned char> bytes;
    EXPECT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::NOT_READ);
    TempFolder::write(path, "");
    EXPECT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::NOT_READ);
    TempFolder::write(path, "x = 1");
    EXPECT_EQ(watch.look(path, "Script file", &bytes), WatchedFile::READ);
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

}  // namespace

}  // namespace watched_file_test
