// Whole files written beside their name and renamed over it: the name holds the old file or
// the new one, never a part; only a regular file (or a link to one) is replaced; the new file
// is made where nothing was, so nothing placed beforehand is written through; a write that
// fails leaves the old file, no new one, and one line naming the file and why.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/replace_file.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/names_not_files.h"

namespace replace_file_test {

namespace {

using vyk::utils::replace_file;
using vyk::utils::replace_file_content;
using vyk::utils::replace_file_stream;

void write(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

std::string read(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& file)
{
    struct stat info;
    return lstat(file.c_str(), &info) == 0;
}

mode_t kind_of(const std::string& file)
{
    struct stat info;
    return lstat(file.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

std::string link_of(const std::string& file)
{
    char target[4096];
    const ssize_t length = readlink(file.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Every way to write a whole file, each writing `text`.
struct Form {
    const char* name;
    std::function<bool(const char* path, const std::string& text)> write;
};

const Form FORMS[] = {
    {"by name",
     [](const char* path, const std::string& text) {
         return replace_file("Picture", path, [&text](const char* temporary) {
             std::FILE* file = std::fopen(temporary, "wb");
             const bool written = file && std::fputs(text.c_str(), file) >= 0;
             return file && std::fclose(file) == 0 && written;
         });
     }},
    {"as a stream",
     [](const char* path, const std::string& text) {
         return replace_file_stream("Picture", path, [&text](std::FILE* file) {
             return std::fputs(text.c_str(), file) >= 0;
         });
     }},
    {"as content",
     [](const char* path, const std::string& text) {
         return replace_file_content("Picture", path, text.data(), text.size());
     }},
};

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvane_replace_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // No new file of a write is left anywhere in the folder's tree.
    void expect_no_temporary_left(const std::string& folder) const
    {
        for (const std::string& name : names_in(folder)) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << folder << "/" << name;
            if (kind_of(folder + "/" + name) == S_IFDIR)
                expect_no_temporary_left(folder + "/" + name);
        }
    }

    std::string dir_;
};

TEST_F(ReplaceFileTest, TheNewContentReplacesTheOldWholeAndNoTemporaryFileStays)
{
    for (const Form& form : FORMS) {
        SCOPED_TRACE(form.name);
        const std::string target = path("conf.xml");
        write(target, "an old content longer than the new one");
        ASSERT_TRUE(form.write(target.c_str(), "new"));
        EXPECT_EQ(read(target), "new");
        ASSERT_TRUE(form.write(path("fresh.txt").c_str(), "made"));
        EXPECT_EQ(read(path("fresh.txt")), "made");
        EXPECT_EQ(names_in(dir_).size(), 2u);
        std::remove(path("fresh.txt").c_str());
    }
    // Bytes after a zero are content too, and an empty content makes an empty file.
    const std::string target = path("conf.xml");
    ASSERT_TRUE(replace_file_content("Settings", target.c_str(), "a\0b", 3));
    EXPECT_EQ(read(target), std::string("a\0b", 3));
    ASSERT_TRUE(replace_file_content("Settings", target.c_str(), "", 0));
    EXPECT_EQ(read(target), "");
}

// Whoever looks at the name while the writer works finds the old file; the new one is made
// beside it.
TEST_F(ReplaceFileTest, WhileTheWriterWritesTheNameHoldsTheOldFile)
{
    const std::string target = path("shot.jpg");
    write(target, "old picture");
    std::string seen;
    std::string written_to;
    ASSERT_TRUE(replace_file("Screenshot", target.c_str(), [&](const char* temporary) {
        written_to = temporary;
        write(temporary, "new pic");
        seen = read(target);
        return true;
    }));
    EXPECT_EQ(written_to.rfind(target + ".", 0), 0u) << written_to;
    EXPECT_EQ(written_to.substr(written_to.size() - 4), ".tmp") << written_to;
    EXPECT_EQ(seen, "old picture");
    EXPECT_EQ(read(target), "new pic");
}

// Each kind of thing a name can hold: only nothing, a regular file or a link to a regular
// file is written; the rest stays as it was, with one line naming the file and why, and a
// named pipe is never waited on.
TEST_F(ReplaceFileTest, OnlyARegularFileOrNothingIsReplacedAndALinkIsWrittenThrough)
{
    const NamesNotFiles not_files(dir_, "shot.jpg");
    for (const Form& form : FORMS) {
        for (const NameInPlace& name : not_files.all()) {
            SCOPED_TRACE(std::string(form.name) + ", " + name.kind);
            const bool missing = std::string(name.kind) == "missing";
            const mode_t kind = kind_of(name.path);
            const std::string link = link_of(name.path);
            LogCapture log;
            bool written = !missing;
            EXPECT_TRUE(returns_without_waiting(
                name, [&] { written = form.write(name.path.c_str(), "picture"); }));
            if (missing) {
                EXPECT_TRUE(written);
                EXPECT_EQ(read(name.path), "picture");
                std::remove(name.path.c_str());
                EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(kind_of(name.path), kind);
            EXPECT_EQ(link_of(name.path), link);
            EXPECT_EQ(log.count_containing("Picture " + name.path + " could not be written: " +
                                name.reason + "."),
                      1u)
                << ::testing::PrintToString(log.lines());
            EXPECT_EQ(log.lines().size(), 1u);
        }

        // A link to a regular file: the file gets the content, the link stays.
        SCOPED_TRACE(form.name);
        const std::string real = path("real.jpg");
        const std::string linked = path("linked.jpg");
        write(real, "old picture");
        ASSERT_EQ(symlink("real.jpg", linked.c_str()), 0);
        EXPECT_TRUE(form.write(linked.c_str(), "new"));
        EXPECT_EQ(link_of(linked), "real.jpg");
        EXPECT_EQ(read(real), "new");

        // A link to nothing: no file is made where it leads.
        const std::string dangling = path("dangling.jpg");
        ASSERT_EQ(symlink("gone.jpg", dangling.c_str()), 0);
        LogCapture log;
        EXPECT_FALSE(form.write(dangling.c_str(), "new"));
        EXPECT_EQ(link_of(dangling), "gone.jpg");
        EXPECT_FALSE(exists(path("gone.jpg")));
        EXPECT_EQ(log.count_containing("Picture " + dangling + " could not be written: a link to nothing."),
                  1u)
            << ::testing::PrintToString(log.lines());
        std::remove(linked.c_str());
        std::remove(dangling.c_str());
    }
    expect_no_temporary_left(dir_);
}

// The device itself, not a link to it: refused before anything is made beside it in /dev.
TEST_F(ReplaceFileTest, ADeviceIsRefusedAndLeftAlone)
{
    for (const Form& form : FORMS) {
        SCOPED_TRACE(form.name);
        LogCapture log;
        EXPECT_FALSE(form.write("/dev/null", "picture"));
        EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);
        EXPECT_EQ(log.count_containing("Picture /dev/null could not be written: a device, not a file."), 1u)
            << ::testing::PrintToString(log.lines());
    }
}

// What a killed run or someone else put where a fixed temporary name would be: neither a link
// nor a pipe there is written through or waited on, nor blocks the write.
TEST_F(ReplaceFileTest, NothingPlacedBesideTheNameIsWrittenThroughOrBlocksTheWrite)
{
    const std::string target = path("shot.jpg");
    const std::string victim = path("victim.txt");
    write(target, "old picture");
    write(victim, "victim");
    ASSERT_EQ(symlink("victim.txt", (target + ".tmp").c_str()), 0);
    ASSERT_EQ(mkfifo((target + ".new").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((target + ".old").c_str(), 0700), 0);
    for (const Form& form : FORMS) {
        SCOPED_TRACE(form.name);
        EXPECT_TRUE(form.write(target.c_str(), form.name));
        EXPECT_EQ(read(target), form.name);
    }
    EXPECT_EQ(read(victim), "victim");
    EXPECT_EQ(link_of(target + ".tmp"), "victim.txt");
    EXPECT_EQ(kind_of(target + ".new"), S_IFIFO);
    EXPECT_EQ(names_in(dir_).size(), 5u);
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileRemovesTheNewOneAndSaysWhy)
{
    const std::string target = path("shot.jpg");
    const std::string victim = path("victim.txt");
    write(victim, "victim");
    struct Case {
        const char* what;
        std::function<bool(const char*)> writer;
        const char* reason;
    };
    const Case cases[] = {
        {"the writer fails midway",
         [](const char* temporary) {
             write(temporary, "half");
             return false;
         },
         "writing it failed"},
        {"the writer removes its file and answers true",
         [](const char* temporary) { return std::remove(temporary) == 0; },
         "its new file was taken away while it was written"},
        // As someone who could write the folder might: the link is not renamed over the name.
        {"the new file is swapped for a link",
         [&victim](const char* temporary) {
             return std::remove(temporary) == 0 && symlink(victim.c_str(), temporary) == 0;
         },
         "its new file was taken away while it was written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(target, "old picture");
        LogCapture log;
        EXPECT_FALSE(replace_file("Screenshot", target.c_str(), c.writer));
        EXPECT_EQ(read(target), "old picture");
        EXPECT_EQ(kind_of(target), S_IFREG);
        EXPECT_EQ(log.count_containing("Screenshot " + target + " could not be written: " + c.reason + "."),
                  1u)
            << ::testing::PrintToString(log.lines());
        // The swapped-in link is someone else's: it is neither published nor removed.
        for (const std::string& name : names_in(dir_))
            if (name != "shot.jpg" && name != "victim.txt")
                std::remove(path(name).c_str());
    }
    EXPECT_EQ(read(victim), "victim");

    LogCapture log;
    EXPECT_FALSE(replace_file_stream("Converted file", target.c_str(), [](std::FILE* file) {
        std::fputs("half", file);
        return false;
    }));
    EXPECT_EQ(read(target), "old picture");
    EXPECT_EQ(log.count_containing("Converted file " + target + " could not be written: writing it failed."),
              1u);
    expect_no_temporary_left(dir_);
}

// The new file's name is the old one's and a few letters more: a name that leaves no room
// for them cannot be written (this also shows a failure to make the new file, which a
// permission would not under a root user).
TEST_F(ReplaceFileTest, ANameWithNoRoomBesideItFailsAndKeepsTheOldFile)
{
    const std::string target = path(std::string(250, 'n'));
    write(target, "old");
    for (const Form& form : FORMS) {
        SCOPED_TRACE(form.name);
        LogCapture log;
        EXPECT_FALSE(form.write(target.c_str(), "new"));
        EXPECT_EQ(read(target), "old");
        EXPECT_EQ(log.count_containing("Picture " + target + " could not be written: File name too long."),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
    expect_no_temporary_left(dir_);
}

TEST_F(ReplaceFileTest, NamesThatCannotBeWrittenAnswerFalse)
{
    LogCapture log;
    EXPECT_FALSE(replace_file_content("Settings", path("missing/conf.xml").c_str(), "new", 3));
    EXPECT_FALSE(replace_file_content("Settings", nullptr, "new", 3));
    EXPECT_FALSE(replace_file_content("Settings", "", "new", 3));
    EXPECT_FALSE(replace_file_content("Settings", path("null.txt").c_str(), nullptr, 3));
    EXPECT_FALSE(exists(path("null.txt")));
    EXPECT_FALSE(replace_file("Settings", path("empty.txt").c_str(), nullptr));
    EXPECT_FALSE(exists(path("empty.txt")));
    const std::vector<std::string> expected = {
        "Settings " + path("missing/conf.xml") +
            " could not be written: No such file or directory.",
        "Settings (no name) could not be written: no name given.",
        "Settings (no name) could not be written: no name given.",
        "Settings " + path("null.txt") + " could not be written: no content given.",
        "Settings " + path("empty.txt") + " could not be written: writing it failed.",
    };
    ASSERT_EQ(log.lines().size(), expected.size()) << ::testing::PrintToString(log.lines());
    for (const std::string& line : expected)
        EXPECT_EQ(log.count_containing(line),
                  static_cast<size_t>(std::count(expected.begin(), expected.end(), line)))
            << line;
    expect_no_temporary_left(dir_);
}

}  // namespace

}  // namespace replace_file_test
