// Files read by name, whole-file reading, line-break clean-up, the path split and the absent
// file dialogs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/base/utils.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/names_not_files.h"

namespace utils_files_test {

namespace {

using namespace vyk;

// Checks reading files by name, line-break clean-up, path splitting and the file dialogs by
// calling them and comparing results, out-parameters and log lines. The file tests share a fixture
// that makes a new temporary folder for each test, fills it through a small write helper and
// removes it afterwards. A table of readers puts different reading functions behind one signature,
// so the same refusal and success checks run over all of them. The text and path tests are
// table-driven and need no files: each row gives an input and the exact bytes expected back.
class ReadFileContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/zorvane_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // gtest runs this even when SetUp failed. dir_ is then still empty and the command removes
    // nothing. The quotes hold because the folder name comes from the fixed pattern and contains
    // no quote itself.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Gives back the full path of the written file. The content is written by its size, so zero
    // bytes inside it survive. Writing to a name that exists truncates that same file instead of
    // making a new one, which the stamp test relies on.
    std::string write(const char* name, const std::string& content)
    {
        std::string path = dir_ + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
        return path;
    }

    // Absolute and without a trailing slash, so names are joined to it with "/".
    std::string dir_;
};

TEST_F(ReadFileContentTest, ReturnsTheWholeFileWithATerminatingZero)
{
    // The explicit length keeps the zero in the middle, where a plain literal would stop. The 23
    // bytes are the 22 written out (6 + 2 + 7 + 1 + 5 + 1) and the literal's own closing zero, so
    // the terminator checked below is one more byte, at index 23.
    const std::string content("line 1\r\nbinary \0 byte\xff", 23);
    std::string path = write("data.bin", content);
    char* text = utils::read_file_content(path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, content.size()), content);
    EXPECT_EQ(text[content.size()], '\0');
    // The caller owns the text and releases it with delete[].
    delete[] text;
}

// An empty file is a success: the result is a buffer holding just the terminator, which still has
// to be released, and not the null that stands for a failure.
TEST_F(ReadFileContentTest, EmptyFileGivesAnEmptyText)
{
    char* text = utils::read_file_content(write("empty.txt", "").c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    delete[] text;
}

TEST_F(ReadFileContentTest, UnreadablePathsGiveNull)
{
    EXPECT_EQ(utils::read_file_content(nullptr), nullptr);
    EXPECT_EQ(utils::read_file_content((dir_ + "/missing.txt").c_str()), nullptr);
    // On Linux a folder can be opened for reading and fails only when it is read, so a successful
    // open is not enough to accept a name.
    EXPECT_EQ(utils::read_file_content(dir_.c_str()), nullptr);
}

// ---- Files read by name ----

// Every way to read a name, each giving the reason of a refusal.
struct Reader {
    const char* name;
    // True when the name was read. The lambdas in the table capture nothing, which is what lets
    // them convert to this plain function pointer.
    bool (*read)(const char* path, const char** refusal);
};

// Each entry releases what it obtained and reports only success, so the tests can loop over the
// table without knowing the result types. A new reading function gets the refusal and success
// checks by being added here.
const Reader READERS[] = {
    {"open_regular_file",
     [](const char* path, const char** refusal) {
         FILE* file = utils::open_regular_file(path, refusal);
         if (file)
             fclose(file);
         return file != nullptr;
     }},
    {"read_regular_file",
     [](const char* path, const char** refusal) {
         std::vector<unsigned char> bytes;
         return utils::read_regular_file(path, &bytes, refusal);
     }},
    {"read_regular_file, whole size",
     [](const char* path, const char** refusal) {
         // The last argument asks for the whole size: a file that ends before its reported size is
         // then refused. Ordinary files must pass both with and without it.
         std::vector<unsigned char> bytes;
         return utils::read_regular_file(path, &bytes, refusal, true);
     }},
    {"is_regular_file", &utils::is_regular_file},
    {"stamp_regular_file",
     [](const char* path, const char** refusal) {
         utils::FileStamp stamp;
         return utils::stamp_regular_file(path, &stamp, refusal);
     }},
    {"read_file_content",
     [](const char* path, const char** refusal) {
         char* text = utils::read_file_content(path, refusal);
         delete[] text;
         return text != nullptr;
     }},
};

TEST_F(ReadFileContentTest, WhatIsNoRegularFileIsRefusedWithItsKindAndNeverWaitedOn)
{
    const NamesNotFiles names(dir_, "data.txt");
    // Matched by position with names.all(), so the order here has to follow the order of the kinds
    // there, and there must be at least as many texts as names.
    const char* const refusals[] = {"a folder, not a file", "a named pipe, not a file",
                                    "a device, not a file", "No such file or directory"};
    for (const Reader& reader : READERS) {
        for (size_t i = 0; i < names.all().size(); ++i) {
            const NameInPlace& name = names.all()[i];
            SCOPED_TRACE(std::string(reader.name) + ", " + name.kind);
            // Both start values are the opposite of what is expected: a reader that leaves the
            // reason unset, or a call that never finishes, cannot pass by accident.
            const char* refusal = "unset";
            bool read = true;
            EXPECT_TRUE(returns_without_waiting(
                name, [&] { read = reader.read(name.path.c_str(), &refusal); }));
            EXPECT_FALSE(read);
            EXPECT_STREQ(refusal, refusals[i]);
            // Only the absent name counts as missing. A folder, pipe or device in its place does
            // exist, so is_missing_file must answer false for it.
            EXPECT_EQ(utils::is_missing_file(name.path.c_str()),
                      std::string(name.kind) == "missing");
        }
        SCOPED_TRACE(reader.name);
        const char* refusal = "unset";
        EXPECT_FALSE(reader.read("/dev/null", &refusal));
        EXPECT_STREQ(refusal, "a device, not a file");
        EXPECT_FALSE(reader.read(nullptr, &refusal));
        EXPECT_STREQ(refusal, "no name given");
        // An empty name is distinct from a null one: it gets the system's reason for a file that
        // is not there, while null gets a text of its own.
        EXPECT_FALSE(reader.read("", &refusal));
        EXPECT_STREQ(refusal, "No such file or directory");
        EXPECT_FALSE(reader.read("/dev/null", nullptr)) << "no reason asked for";
        // A null name is refused by the readers but is not reported as a missing file.
        EXPECT_FALSE(utils::is_missing_file(nullptr));
    }
}

// Links are followed, so the link gives the same bytes as its target. Success also has to set the
// reason to null, replacing the "unset" put there before the call.
TEST_F(ReadFileContentTest, ARegularFileOrALinkToOneIsReadAndOpensToReadAsUsual)
{
    const std::string path = write("data.bin", std::string("one\0two", 7));
    const std::string link = dir_ + "/link.bin";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    for (const std::string& name : {path, link}) {
        SCOPED_TRACE(name);
        for (const Reader& reader : READERS) {
            const char* refusal = "unset";
            EXPECT_TRUE(reader.read(name.c_str(), &refusal)) << reader.name;
            EXPECT_EQ(refusal, nullptr) << reader.name;
        }
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(utils::read_regular_file(name.c_str(), &bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("one\0two", 7));
        // The open that could not wait leaves a descriptor that reads as any other.
        FILE* file = utils::open_regular_file(name.c_str());
        ASSERT_NE(file, nullptr);
        // O_NONBLOCK must be cleared again once the file is open, and close-on-exec must be set so
        // that a program started later does not inherit the descriptor.
        EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0);
        fclose(file);
    }
}

// /proc files report no size and /sys files a page whatever they hold: read to their end they
// come back whole. A watcher asks for the size it saw: a file that ends before it is being
// written.
TEST_F(ReadFileContentTest, FilesAreReadToTheirEndUnlessTheirWholeSizeIsAskedFor)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(utils::read_regular_file("/proc/self/status", &bytes));
    // "Name:" is a field of this status file. Finding it shows that a reported size of 0 was not
    // taken as the amount to read.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Name:"), std::string::npos);

    const char* sys_file = "/sys/devices/system/cpu/online";
    struct stat info;
    // The skip leaves the test here, after the /proc checks have run. The margin of 16 keeps the
    // later comparison meaningful: the file holds a short text such as "0-7" and a line feed, 4
    // bytes against a reported page of 4096.
    if (stat(sys_file, &info) != 0 || info.st_size <= 16)
        GTEST_SKIP() << sys_file << " does not report a page here";
    ASSERT_TRUE(utils::read_regular_file(sys_file, &bytes));
    EXPECT_FALSE(bytes.empty());
    EXPECT_LT(bytes.size(), static_cast<size_t>(info.st_size));
    const char* refusal = nullptr;
    // The same file that was just read without complaint is refused once the whole size is asked
    // for, because its content ends well before st_size.
    EXPECT_FALSE(utils::read_regular_file(sys_file, &bytes, &refusal, true));
    EXPECT_STREQ(refusal, "it ends before its size: it is being written");
}

// A limit stops the read one chunk past it at most: a file that grows while it is read costs
// no more than that.
TEST_F(ReadFileContentTest, AFileLargerThanTheReadersLimitIsRefused)
{
    const std::string path = write("data.txt", std::string(200000, 'x'));
    std::vector<unsigned char> bytes;
    const char* refusal = "unset";
    // The limit is inclusive: 200000 bytes pass a limit of 200000, and one less refuses them.
    EXPECT_TRUE(utils::read_regular_file(path.c_str(), &bytes, &refusal, true, 200000));
    EXPECT_EQ(bytes.size(), 200000u);
    EXPECT_EQ(refusal, nullptr);
    EXPECT_FALSE(utils::read_regular_file(path.c_str(), &bytes, &refusal, false, 199999));
    // The vector still held the 200000 bytes of the first call, so this shows that a refusal
    // empties the output and leaves no old or partial content.
    EXPECT_TRUE(bytes.empty());
    EXPECT_STREQ(refusal, "larger than its reader takes");
}

// A stamp tells a file changed in place, another file renamed over it and the same file looked
// at again apart, without opening it.
TEST_F(ReadFileContentTest, AFilesStampChangesWithItsContentButNotWithALookAtIt)
{
    const std::string path = write("data.txt", "first");
    utils::FileStamp first, again, changed, replaced;
    ASSERT_TRUE(utils::stamp_regular_file(path.c_str(), &first));
    ASSERT_TRUE(utils::stamp_regular_file(path.c_str(), &again));
    EXPECT_TRUE(again.same_file_state(first));
    EXPECT_EQ(first.size, 5u);
    // Not strictly greater, since two looks may fall on the same clock reading.
    EXPECT_GE(again.looked_at_ns, first.looked_at_ns);

    // Rewrites the file in place, so the inode stays. The size goes from 5 to 6, which tells the
    // two states apart even if the file times are too coarse to differ.
    write("data.txt", "second");
    ASSERT_TRUE(utils::stamp_regular_file(path.c_str(), &changed));
    EXPECT_FALSE(changed.same_file_state(first));

    // Same text and same size as the file it replaces, so size alone cannot reveal the change.
    // Both files exist at once before the rename, which guarantees them different inodes.
    const std::string other = write("other.txt", "second");
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    ASSERT_TRUE(utils::stamp_regular_file(path.c_str(), &replaced));
    EXPECT_NE(replaced.inode, changed.inode);
    EXPECT_FALSE(replaced.same_file_state(changed));
}

TEST(UnreadFileLogTest, OneErrorLineNamesWhatTheFileIsForTheFileAndWhy)
{
    LogCapture log;
    utils::log_unread_file("Shader file", "/x/a.glsl", "a folder, not a file");
    utils::log_unread_file(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Shader file /x/a.glsl could not be read: a folder, not a file.",
                               "File (no name) could not be read: unknown reason."}));
}

struct CleanupCase {
    const char* before;
    const char* after;
};

// Runs one clean-up on a copy, because the functions edit the text in place. The length has to
// stay the same: a break is replaced or swapped with its neighbour, never removed. For an empty
// string &text[0] points at the terminator, which must be left as it is.
void expect_cleanup(void (*cleanup)(char*), const CleanupCase& c)
{
    SCOPED_TRACE(::testing::PrintToString(std::string(c.before)));
    std::string text = c.before;
    cleanup(&text[0]);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(strlen(text.c_str()), strlen(c.before));
}

// A backslash before the line feed trades places with it and the line feed becomes a blank: a,
// backslash, LF, b turns into a, blank, backslash, b. Carriage returns are left alone, so "a\r\nb"
// loses only its line feed.
TEST(CleanupLineBreaksTest, LineFeedsBecomeBlanksAndContinuationsMoveOntoTheBreak)
{
    const CleanupCase cases[] = {
        {"one\ntwo\n", "one two "},
        {"a\\\nb", "a \\b"},
        {"\nab", " ab"},
        {"\n\n", "  "},
        {"\\\n", " \\"},
        {"a\r\nb", "a\r b"},
        {"no breaks", "no breaks"},
        {"", ""},
    };
    for (const CleanupCase& c : cases)
        expect_cleanup(utils::cleanup_lf, c);
}

// The counterpart for carriage returns, which leaves line feeds in place: in a, backslash, CR, LF,
// b the backslash moves onto the CR and the LF stays behind it. Despite the function's name, a
// lone carriage return is replaced too.
TEST(CleanupLineBreaksTest, CarriageReturnsBecomeBlanksAndContinuationsMoveOntoTheBreak)
{
    const CleanupCase cases[] = {
        {"one\rtwo\r", "one two "},
        {"a\\\rb", "a \\b"},
        {"a\\\r\nb", "a \\\nb"},
        {"\rab", " ab"},
        {"a\r\nb", "a \nb"},
        {"", ""},
    };
    for (const CleanupCase& c : cases)
        expect_cleanup(utils::cleanup_crlf, c);
}

// There is nothing to compare: the test passes when both calls return.
TEST(CleanupLineBreaksTest, NullTextIsIgnored)
{
    utils::cleanup_lf(nullptr);
    utils::cleanup_crlf(nullptr);
}

// Buffers are larger than the sizes passed, filled with '#', so that any byte written
// beyond the given size shows.
struct SplitCase {
    const char* path;
    // Counts the terminator: "/data/" has 6 characters, so size 6 is too small and 7 fits. A
    // folder that does not fit is not written at all, yet the call still answers true.
    unsigned long directory_size;
    // Unlike the folder, a name that is too long is cut to size - 1 characters: size 9 turns the 9
    // characters of "stone.jpg" into "stone.jp" and a zero. Size 0 writes nothing.
    unsigned long filename_size;
    bool result;
    const char* directory;  // null: left untouched
    const char* filename;   // null: left untouched
};

// Slash and backslash both separate, and whichever comes last decides. The separator stays with
// the folder part. Without one the answer is false and both buffers keep their bytes.
TEST(ExtractFilenameFromPathTest, SplitsAtTheLastSeparatorWithinTheBufferSizes)
{
    const SplitCase cases[] = {
        {"/data/tex/stone.jpg", 64, 64, true, "/data/tex/", "stone.jpg"},
        {"C:\\data\\tex\\stone.jpg", 64, 64, true, "C:\\data\\tex\\", "stone.jpg"},
        {"a/b\\c.txt", 64, 64, true, "a/b\\", "c.txt"},
        {"a\\b/c.txt", 64, 64, true, "a\\b/", "c.txt"},
        {"/data/", 64, 64, true, "/data/", ""},
        {"/stone.jpg", 64, 64, true, "/", "stone.jpg"},
        {"stone.jpg", 64, 64, false, nullptr, nullptr},
        {"", 64, 64, false, nullptr, nullptr},
        {"/data/x", 4, 64, true, nullptr, "x"},
        {"/data/x", 6, 64, true, nullptr, "x"},
        {"/data/x", 7, 64, true, "/data/", "x"},
        {"/data/x", 0, 64, true, nullptr, "x"},
        {"/data/stone.jpg", 64, 10, true, "/data/", "stone.jpg"},
        {"/data/stone.jpg", 64, 9, true, "/data/", "stone.jp"},
        {"/data/stone.jpg", 64, 4, true, "/data/", "sto"},
        {"/data/stone.jpg", 64, 1, true, "/data/", ""},
        {"/data/stone.jpg", 64, 0, true, "/data/", nullptr},
    };
    // Has to stay above the largest size in the table, 64, or there would be no bytes left to show
    // a write past the end.
    constexpr size_t BUFFER = 80;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " dir " << c.directory_size << " name "
                                          << c.filename_size);
        char directory[BUFFER];
        char filename[BUFFER];
        memset(directory, '#', sizeof(directory));
        memset(filename, '#', sizeof(filename));

        EXPECT_EQ(ExtractFilenameFromPath(c.path, directory, c.directory_size, filename,
                                          c.filename_size),
                  c.result);

        // The folder takes its text and one terminator and is not padded, so the fill must begin
        // right behind it. When no folder is expected this is 0 and the whole buffer is checked.
        size_t directory_used = c.directory ? strlen(c.directory) + 1 : 0;
        if (c.directory) {
            EXPECT_STREQ(directory, c.directory);
        }
        for (size_t i = directory_used; i < BUFFER; ++i)
            ASSERT_EQ(directory[i], '#') << "directory byte " << i;

        // A name is zero-padded up to its size, and nothing is written past it.
        size_t filename_used = c.filename ? c.filename_size : 0;
        if (c.filename) {
            EXPECT_STREQ(filename, c.filename);
            for (size_t i = strlen(c.filename); i < filename_used; ++i)
                ASSERT_EQ(filename[i], '\0') << "file name byte " << i;
        }
        for (size_t i = filename_used; i < BUFFER; ++i)
            ASSERT_EQ(filename[i], '#') << "file name byte " << i;
    }
}

// A null path answers true, whereas an empty one answers false in the table above. Null outputs
// are skipped even when the size given with them is not 0.
TEST(ExtractFilenameFromPathTest, NullPathOrOutputsWriteNothing)
{
    char directory[8] = "keep";
    char filename[8] = "keep";
    EXPECT_TRUE(ExtractFilenameFromPath(nullptr, directory, sizeof(directory), filename,
                                        sizeof(filename)));
    EXPECT_STREQ(directory, "keep");
    EXPECT_STREQ(filename, "keep");
    EXPECT_TRUE(ExtractFilenameFromPath("/a/b", nullptr, 64, nullptr, 64));
}

// The dialogs answer false like a cancelled choice would, and the caller's buffer must keep its
// earlier text.
TEST(FileDialogsTest, AreNotAvailableAndTouchNothing)
{
    char out[16] = "untouched";
    EXPECT_FALSE(utils::nfd_open_dialog("png,jpg", "/tmp", out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_FALSE(utils::nfd_save_dialog("png", "/tmp", out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_FALSE(utils::nfd_pick_folder("/tmp", out));
    EXPECT_STREQ(out, "untouched");
}

}  // namespace

}  // namespace utils_files_test
