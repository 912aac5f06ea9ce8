// Files written at their end as things happen: only a regular file, or a link to one, is
// opened; anything else in the name's place is refused with its reason and never waited on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/append_file.h"
#include "tests/support/names_not_files.h"

namespace append_file_test {

namespace {

using vyk::utils::open_regular_file_to_append;

std::string read(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t kind_of(const std::string& file)
{
    struct stat info;
    return lstat(file.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Adds `text` through the opener; the refusal, or null when it was written.
const char* append(const std::string& path, const std::string& text, bool start_empty = false)
{
    const char* refusal = "not set";
    std::FILE* file = open_regular_file_to_append(path.c_str(), start_empty, &refusal);
    if (file) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    return refusal;
}

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvane_append_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

TEST_F(AppendFileTest, ARegularFileGrowsAtItsEndOrStartsEmptyAndAMissingOneIsMade)
{
    const std::string file = path("scores.csv");
    EXPECT_EQ(append(file, "header\n"), nullptr);
    EXPECT_EQ(append(file, "line\n"), nullptr);
    EXPECT_EQ(read(file), "header\nline\n");
    EXPECT_EQ(append(file, "afresh\n", true), nullptr);
    EXPECT_EQ(read(file), "afresh\n");

    // Through a link to a regular file: the file grows, the link stays.
    ASSERT_EQ(symlink("scores.csv", path("linked.csv").c_str()), 0);
    EXPECT_EQ(append(path("linked.csv"), "more\n"), nullptr);
    EXPECT_EQ(read(file), "afresh\nmore\n");
    EXPECT_EQ(kind_of(path("linked.csv")), S_IFLNK);
}

TEST_F(AppendFileTest, ANameThatIsNoRegularFileIsRefusedAndNeverWaitedOn)
{
    const NamesNotFiles names(dir_, "export.c");
    for (const NameInPlace& name : names.all()) {
        if (std::string(name.kind) == "missing")
            continue;
        for (const bool start_empty : {false, true}) {
            SCOPED_TRACE(std::string(name.kind) + (start_empty ? ", emptied" : ", added to"));
            const mode_t kind = kind_of(name.path);
            const char* refusal = nullptr;
            EXPECT_TRUE(returns_without_waiting(
                name, [&] { refusal = append(name.path, "text", start_empty); }));
            EXPECT_STREQ(refusal, name.reason);
            EXPECT_EQ(kind_of(name.path), kind);
        }
    }
    EXPECT_STREQ(append("/dev/null", "text"), "a device, not a file");
    EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);

    // A link to nothing makes no file where it leads.
    ASSERT_EQ(symlink("gone.c", path("dangling.c").c_str()), 0);
    EXPECT_STREQ(append(path("dangling.c"), "text"), "a link to nothing");
    EXPECT_EQ(kind_of(path("gone.c")), 0u);

    EXPECT_STREQ(append(path("no/such/folder.c"), "text"), "No such file or directory");
    EXPECT_STREQ(append("", "text"), "no name given");
    EXPECT_EQ(open_regular_file_to_append(nullptr), nullptr);
}

}  // namespace

}  // namespace append_file_test
