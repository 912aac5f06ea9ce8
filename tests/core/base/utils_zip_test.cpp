// Zip members read into memory, from archives that the test writes itself.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/utils.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/names_not_files.h"

namespace utils_zip_test {

namespace {

using namespace vyk;

// Builds a small zip archive with minizip in a temporary folder and reads its members back through
// ZipExtractFile and ZipFree. The fixture keeps the list of members both to write the archive and
// to know what must come back, so the two cannot drift apart. Other tests ask for names that do
// not exist, put something else in the archive's place or alter a byte of it. Failures are
// expected to give null and, where the size is checked, to leave the caller's value alone.
struct Member {
    const char* name;
    std::string content;
    int method;  // 0 stored, Z_DEFLATED compressed
};

// Gives the same text on each run, since the seed is fixed and unsigned arithmetic wraps. The
// letters run from a to g. The low bits of such a generator repeat quickly, so the upper 16 are
// used: the first state is 3554416254, shifted 54236, which divides by 7 and gives 'a'.
std::string pseudo_random_text(size_t size)
{
    std::string text(size, ' ');
    uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('a' + (state >> 16) % 7);
    }
    return text;
}

class ZipExtractTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvane_zip_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        archive_ = dir_ + "/pack.zip";
        // The order matters: the first three are read back by index, and the one to be damaged
        // comes last. The large member is 8 bytes, with a zero among them, and 3 << 20 letters,
        // 3145736 bytes in all, so it tests compressed data of some size. The empty one is marked
        // as compressed too.
        members_ = {
            {"hello.txt", "hello, zip\n", 0},
            {"sub/data.bin", std::string("bin\0ary\xff", 8) + pseudo_random_text(3 << 20),
             Z_DEFLATED},
            {"empty.txt", "", Z_DEFLATED},
            {"damaged.txt", "DAMAGE_ME_PLEASE", 0},
        };
        // Comes last because it needs both the path and the member list.
        write_archive();
    }

    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    void write_archive()
    {
        zipFile zip = zipOpen64(archive_.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (const Member& m : members_) {
            zip_fileinfo info{};
            ASSERT_EQ(zipOpenNewFileInZip64(zip, m.name, &info, nullptr, 0, nullptr, 0, nullptr,
                                            m.method, m.method ? Z_DEFAULT_COMPRESSION : 0, 0),
                      ZIP_OK);
            // An empty member gets no write but is still opened and closed, so it has its entry in
            // the archive.
            if (!m.content.empty()) {
                ASSERT_EQ(zipWriteInFileInZip(zip, m.content.data(),
                                              static_cast<unsigned>(m.content.size())),
                          ZIP_OK);
            }
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        // Closing writes the central directory, through which readers find the members.
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }

    std::string read_archive() const
    {
        std::ifstream in(archive_, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    void write_file(const std::string& path, const std::string& content) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the function returns. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string dir_, archive_;
    std::vector<Member> members_;
};

TEST_F(ZipExtractTest, MembersComeBackWholeWithTheirSize)
{
    for (size_t i = 0; i < 3; ++i) {
        const Member& m = members_[i];
        SCOPED_TRACE(m.name);
        // Starts at a wrong value so that the empty member has to set it to 0. Its data must still
        // be a non-null buffer, which ZipFree accepts.
        unsigned long size = 12345;
        unsigned char* data = ZipExtractFile(archive_.c_str(), m.name, &size);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(size, m.content.size());
        // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of text.
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(data), size) == m.content);
        EXPECT_TRUE(ZipFree(data));
    }
}

TEST_F(ZipExtractTest, SizeIsOptionalAndNamesMatchWhateverTheirCase)
{
    unsigned char* data = ZipExtractFile(archive_.c_str(), "HELLO.TXT", nullptr);
    ASSERT_NE(data, nullptr);
    // Without a size the caller has to know the length: "hello, zip" and its line feed are 11
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 11), "hello, zip\n");
    EXPECT_TRUE(ZipFree(data));
}

TEST_F(ZipExtractTest, WhatCannotBeReadGivesNullAndLeavesTheSize)
{
    std::string not_a_zip = dir_ + "/plain.zip";
    std::string missing_zip = dir_ + "/missing.zip";
    write_file(not_a_zip, "this is not an archive");
    // A member needs its full name: "hello" is only the start of one, and "data.bin" lacks its
    // "sub/" folder.
    const struct {
        const char* archive;
        const char* member;
    } cases[] = {
        {archive_.c_str(), "missing.txt"},
        {archive_.c_str(), "hello"},
        {archive_.c_str(), "data.bin"},
        {archive_.c_str(), nullptr},
        {missing_zip.c_str(), "hello.txt"},
        {not_a_zip.c_str(), "hello.txt"},
        {dir_.c_str(), "hello.txt"},
        {nullptr, "hello.txt"},
    };
    for (const auto& c : cases) {
        unsigned long size = 777;
        EXPECT_EQ(ZipExtractFile(c.archive, c.member, &size), nullptr)
            << (c.archive ? c.archive : "(null)") << " : " << (c.member ? c.member : "(null)");
        EXPECT_EQ(size, 777u);
    }
}

// An archive's name taken by what is no regular file: refused with one line naming it, and a
// named pipe is never waited on.
TEST_F(ZipExtractTest, AnArchiveNameThatIsNoRegularFileIsRefusedAndNamedInTheLog)
{
    const NamesNotFiles names(dir_, "pack.zip");
    for (const NameInPlace& name : names.all()) {
        SCOPED_TRACE(name.kind);
        // A new capture for each name, so the count of exactly one line covers this call alone.
        LogCapture log;
        unsigned long size = 777;
        unsigned char* member = nullptr;
        EXPECT_TRUE(returns_without_waiting(
            name, [&] { member = ZipExtractFile(name.path.c_str(), "hello.txt", &size); }));
        EXPECT_EQ(member, nullptr);
        EXPECT_EQ(size, 777u);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // line and leaves the reason after it open.
        EXPECT_EQ(log.lines()[0].rfind("Archive " + name.path + " could not be read: ", 0), 0u)
            << log.lines()[0];
    }
}

TEST_F(ZipExtractTest, DamagedMemberGivesNull)
{
    std::string bytes = read_archive();
    // The text can be found in the raw archive because this member is stored uncompressed.
    size_t at = bytes.find("DAMAGE_ME_PLEASE");
    ASSERT_NE(at, std::string::npos);
    // One byte is changed and none added, so all offsets and sizes still fit. Only the member's
    // checksum no longer matches its data, and the other members stay readable.
    bytes[at] = 'X';
    write_file(archive_, bytes);

    unsigned long size = 0;
    EXPECT_EQ(ZipExtractFile(archive_.c_str(), "damaged.txt", &size), nullptr);
    unsigned char* intact = ZipExtractFile(archive_.c_str(), "hello.txt", &size);
    EXPECT_NE(intact, nullptr);
    ZipFree(intact);
}

TEST(ZipFreeTest, NullBufferAnswersFalse) { EXPECT_FALSE(ZipFree(nullptr)); }

}  // namespace

}  // namespace utils_zip_test
