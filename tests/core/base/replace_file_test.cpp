// Whole files written beside their name and renamed over it: the name holds the old file or
// the new one, never a part, and a write that fails leaves the old file and no temporary one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/base/replace_file.h"

namespace replace_file_test {

namespace {

using vyk::utils::replace_file;
using vyk::utils::replace_file_content;

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvane_replace_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const char* name) const { return dir_ + "/" + name; }
    static void write(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    std::string dir_;
};

TEST_F(ReplaceFileTest, TheNewContentReplacesTheOldWholeAndNoTemporaryFileStays)
{
    const std::string target = path("conf.xml");
    write(target, "an old content longer than the new one");
    ASSERT_TRUE(replace_file_content(target.c_str(), "new", 3));
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(exists(target + ".tmp"));

    // Bytes after a zero are content too, and an empty content makes an empty file.
    ASSERT_TRUE(replace_file_content(target.c_str(), "a\0b", 3));
    EXPECT_EQ(read(target), std::string("a\0b", 3));
    ASSERT_TRUE(replace_file_content(target.c_str(), "", 0));
    EXPECT_EQ(read(target), "");
    ASSERT_TRUE(replace_file_content(path("fresh.txt").c_str(), "made", 4));
    EXPECT_EQ(read(path("fresh.txt")), "made");
}

// Whoever looks at the name while the writer works finds the old file.
TEST_F(ReplaceFileTest, WhileTheWriterWritesTheNameHoldsTheOldFile)
{
    const std::string target = path("shot.jpg");
    write(target, "old picture");
    std::string seen;
    std::string written_to;
    ASSERT_TRUE(replace_file(target.c_str(), [&](const char* temporary) {
        written_to = temporary;
        write(temporary, "new pic");
        seen = read(target);
        return true;
    }));
    EXPECT_EQ(written_to, target + ".tmp");
    EXPECT_EQ(seen, "old picture");
    EXPECT_EQ(read(target), "new pic");
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndRemovesTheHalfWrittenOne)
{
    const std::string target = path("shot.jpg");
    write(target, "old picture");
    struct Case {
        const char* what;
        std::function<bool(const char*)> writer;
    };
    const Case cases[] = {
        {"the writer fails midway",
         [](const char* temporary) {
             write(temporary, "half");
             return false;
         }},
        {"the writer answers true without a file", [](const char*) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(replace_file(target.c_str(), c.writer));
        EXPECT_EQ(read(target), "old picture");
        EXPECT_FALSE(exists(target + ".tmp"));
    }
}

TEST_F(ReplaceFileTest, NamesThatCannotBeReplacedAnswerFalse)
{
    // A folder in the temporary file's place: nothing can be written there.
    const std::string blocked = path("blocked.xml");
    write(blocked, "kept");
    ASSERT_EQ(mkdir((blocked + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(replace_file_content(blocked.c_str(), "new", 3));
    EXPECT_EQ(read(blocked), "kept");

    // A folder under the name itself: the rename fails, and the written file goes.
    const std::string folder = path("folder.jpg");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_FALSE(replace_file_content(folder.c_str(), "new", 3));
    EXPECT_FALSE(exists(folder + ".tmp"));

    EXPECT_FALSE(replace_file_content(path("missing/conf.xml").c_str(), "new", 3));
    EXPECT_FALSE(replace_file_content(nullptr, "new", 3));
    EXPECT_FALSE(replace_file_content("", "new", 3));
    EXPECT_FALSE(replace_file_content(path("null.txt").c_str(), nullptr, 3));
    EXPECT_FALSE(exists(path("null.txt")));
}

}  // namespace

}  // namespace replace_file_test
