// Platform answers on Linux, the Darwin release table and the executable path.
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/utils.h"
#include "tests/core/foundation/fresh_process.h"

namespace utils_platform_test {

namespace {

using namespace vyk;

// Compares the platform answers with what the system itself reports through uname and
// /proc/self/exe, and the Darwin release lookup with a fixed table. Platform texts and the
// executable path are kept for the life of the process, so tests that need the state before the
// first call, or another ZORVANE_APP_DIR, run their body through in_fresh_process. The folder
// lookup keeps nothing, so its test changes the variable in the running process and puts it back
// at the end.
std::string executable_path()
{
    char path[4096];
    // readlink writes no terminator, so one byte is held back for the zero added below. A failed
    // call gives an empty string, which the callers assert against.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "";
    path[length] = '\0';
    return path;
}

// A path without a slash comes back whole, because npos + 1 wraps to 0. "/a/b" has its last slash
// at 2 and gives the text from 3, "b".
std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

using freshtest::in_fresh_process;

TEST(UtilsPlatformTest, PlatformNameIsEmptyUntilInitialisedThenLinux)
{
    // The empty answers exist only until the first initialisation, which another test in the same
    // process may already have made.
    in_fresh_process([] {
        EXPECT_STREQ(utils::get_platform_name(), "");
        EXPECT_STREQ(utils::get_linux_sysname(), "");
        EXPECT_TRUE(utils::init_platform_information());
        EXPECT_STREQ(utils::get_platform_name(), "Linux");
    });
}

TEST(UtilsPlatformTest, LinuxTextsComeFromUnameAndMacTextsStayEmpty)
{
    ASSERT_TRUE(utils::init_platform_information());
    utsname names;
    // Asked directly from the system, so the expected texts follow the machine that runs the test.
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(utils::get_platform_name(), "Linux");
    EXPECT_STREQ(utils::get_linux_sysname(), names.sysname);
    EXPECT_STREQ(utils::get_linux_release(), names.release);
    EXPECT_STREQ(utils::get_linux_version(), names.version);
    EXPECT_STREQ(utils::get_linux_machine(), names.machine);

    // These getters stay at empty text and 0 on Linux even after a successful initialisation.
    // Callers get an empty string from them, not null.
    EXPECT_STREQ(utils::get_os_name(), "");
    EXPECT_STREQ(utils::get_os_codename(), "");
    EXPECT_STREQ(utils::get_osx_codename(), "");
    EXPECT_STREQ(utils::get_osx_kern_osrelease(), "");
    EXPECT_EQ(utils::get_os_version_major(), 0);
    EXPECT_EQ(utils::get_os_version_minor(), 0);
    EXPECT_EQ(utils::get_os_version_build(), 0);
}

// These answers do not depend on the machine. The Windows check answers true on Linux as well, so
// its result alone says nothing about the platform.
TEST(UtilsPlatformTest, FixedAnswersOfThisBuild)
{
    EXPECT_EQ(utils::get_platform_type(), 3);
    EXPECT_EQ(utils::get_platform_bitness(), 64);
    EXPECT_TRUE(utils::is_64_bit_app());
    EXPECT_TRUE(Is64BitApp());
    EXPECT_TRUE(utils::_detect_windows_version());
    EXPECT_FALSE(utils::check_vulkan_support());
    EXPECT_TRUE(utils::check_opencl_dylib());
}

TEST(UtilsPlatformTest, SecondInitialisationKeepsTheSameTexts)
{
    ASSERT_TRUE(utils::init_platform_information());
    const char* name = utils::get_platform_name();
    const char* release = utils::get_linux_release();
    const char* app = utils::get_app_directory();
    // Copies are needed because the pointers lead to the module's own storage: if the second
    // initialisation rewrote it, comparing the pointers with themselves would not show it.
    std::string release_text = release;
    std::string app_text = app;

    EXPECT_TRUE(utils::init_platform_information());
    // gtest compares two char pointers by address here, so this checks that pointers handed out
    // earlier stay the current ones. The last two checks compare the characters.
    EXPECT_EQ(utils::get_platform_name(), name);
    EXPECT_EQ(utils::get_linux_release(), release);
    EXPECT_EQ(utils::get_app_directory(), app);
    EXPECT_EQ(release_text, release);
    EXPECT_EQ(app_text, app);
}

// One Darwin kernel release and the system version expected for it. release may be null.
struct DarwinCase {
    const char* release;
    const char* platform_name;
    int major, minor, patch;
    const char* codename;
    const char* os_name;
};

// From 5 to 17 the minor version is the first number less 4 and the patch is the second number, or
// 0 if there is none: "8.11.1" gives 10.4.11 and "5" gives 10.1.0. The third number has no effect.
// Releases 16 and 17 are named macOS, the others Mac OS X. Anything outside the range, or without
// a number, gives zeros and the unknown codename. os_name leaves the patch out.
TEST(UtilsPlatformTest, DarwinReleaseTable)
{
    const DarwinCase cases[] = {
        {"17.4.0", "macOS", 10, 13, 4, "High Sierra", "macOS 10.13"},
        {"16.7.0", "macOS", 10, 12, 7, "Sierra", "macOS 10.12"},
        {"15.6.0", "Mac OS X", 10, 11, 6, "El Capitan", "Mac OS X 10.11"},
        {"14.5.0", "Mac OS X", 10, 10, 5, "Yosemite", "Mac OS X 10.10"},
        {"13.0.0", "Mac OS X", 10, 9, 0, "Mavericks", "Mac OS X 10.9"},
        {"12.6.1", "Mac OS X", 10, 8, 6, "Mountain Lion", "Mac OS X 10.8"},
        {"11.4.2", "Mac OS X", 10, 7, 4, "Lion", "Mac OS X 10.7"},
        {"10.8.0", "Mac OS X", 10, 6, 8, "Snow Leopard", "Mac OS X 10.6"},
        {"9.8.0", "Mac OS X", 10, 5, 8, "Leopard", "Mac OS X 10.5"},
        {"8.11.1", "Mac OS X", 10, 4, 11, "Tiger", "Mac OS X 10.4"},
        {"7.9.0", "Mac OS X", 10, 3, 9, "Panther", "Mac OS X 10.3"},
        {"6.8", "Mac OS X", 10, 2, 8, "Jaguar", "Mac OS X 10.2"},
        {"5", "Mac OS X", 10, 1, 0, "Puma", "Mac OS X 10.1"},
        {"18.0.0", "Mac OS X", 0, 0, 0, "Unknown Max OS", "Mac OS X 0.0"},
        {"4.0.0", "Mac OS X", 0, 0, 0, "Unknown Max OS", "Mac OS X 0.0"},
        {"", "Mac OS X", 0, 0, 0, "Unknown Max OS", "Mac OS X 0.0"},
        {"Darwin", "Mac OS X", 0, 0, 0, "Unknown Max OS", "Mac OS X 0.0"},
        {nullptr, "Mac OS X", 0, 0, 0, "Unknown Max OS", "Mac OS X 0.0"},
    };
    for (const DarwinCase& c : cases) {
        SCOPED_TRACE(c.release ? c.release : "(null)");
        utils::DarwinVersion v = utils::darwin_version_from_release(c.release);
        EXPECT_STREQ(v.platform_name, c.platform_name);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.patch, c.patch);
        EXPECT_STREQ(v.codename, c.codename);
        EXPECT_STREQ(v.os_name, c.os_name);
    }
}

TEST(UtilsPlatformTest, AppDirectoryIsTheExecutablePathWithItsFileName)
{
    in_fresh_process([] {
        // An override inherited from the caller's environment would replace the real path.
        unsetenv("ZORVANE_APP_DIR");
        std::string expected = executable_path();
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(std::string(utils::get_app_directory()), expected);
        // Ties the test to the name of the test program: renaming that program means changing this
        // text and those in the override test below.
        EXPECT_EQ(file_name_of(utils::get_app_directory()), "test_foundation");
    });
}

// Trailing slashes are dropped before the file name is joined on, except that "/" remains the root
// and gives a single slash. An empty value counts as no override. Each value needs its own
// process, since the path is kept once it has been looked up.
TEST(UtilsPlatformTest, AppDirOverrideReplacesTheFolderAndKeepsTheFileName)
{
    in_fresh_process([] {
        setenv("ZORVANE_APP_DIR", "/tmp/zorvane app", 1);
        EXPECT_STREQ(utils::get_app_directory(), "/tmp/zorvane app/test_foundation");
    });
    in_fresh_process([] {
        setenv("ZORVANE_APP_DIR", "/tmp/zorvane_app//", 1);
        EXPECT_STREQ(utils::get_app_directory(), "/tmp/zorvane_app/test_foundation");
    });
    in_fresh_process([] {
        setenv("ZORVANE_APP_DIR", "/", 1);
        EXPECT_STREQ(utils::get_app_directory(), "/test_foundation");
    });
    in_fresh_process([] {
        setenv("ZORVANE_APP_DIR", "", 1);
        EXPECT_EQ(std::string(utils::get_app_directory()), executable_path());
    });
}

TEST(UtilsPlatformTest, AppDirectoryThatDoesNotFitIsEmpty)
{
    in_fresh_process([] {
        // The folder alone is 1101 characters. A path that does not fit gives an empty text and
        // not a cut one, and initialisation still succeeds with it.
        setenv("ZORVANE_APP_DIR", ("/" + std::string(1100, 'd')).c_str(), 1);
        EXPECT_STREQ(utils::get_app_directory(), "");
        EXPECT_TRUE(utils::init_platform_information());
        EXPECT_STREQ(utils::get_app_directory(), "");
    });
}

// Unlike the executable path, the folder is looked up at each call: a change of the override
// shows at once.
TEST(UtilsPlatformTest, AppFolderIsTheOverrideOrTheExecutablesFolderAtEachCall)
{
    const char* before = std::getenv("ZORVANE_APP_DIR");
    // A copy, because the pointer from getenv may no longer be valid once setenv changes the
    // variable. After this, before only tells whether the variable was set.
    const std::string saved = before ? before : "";
    const std::string executable = executable_path();
    ASSERT_FALSE(executable.empty());
    // Longer than the path buffer: no folder.
    const std::string too_long = "/" + std::string(1100, 'd');
    struct Case {
        const char* override_value;  // null: unset
        std::string folder;
    };
    // The folder comes without a trailing slash, apart from the root itself. The overlong row
    // borrows its characters from too_long, which therefore has to outlive the table.
    const Case cases[] = {
        {nullptr, executable.substr(0, executable.rfind('/'))},
        {"/tmp/zorvane app", "/tmp/zorvane app"},
        {"/tmp/zorvane_app//", "/tmp/zorvane_app"},
        {"/", "/"},
        {"", executable.substr(0, executable.rfind('/'))},
        {too_long.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override_value ? c.override_value : "(unset)");
        if (c.override_value)
            setenv("ZORVANE_APP_DIR", c.override_value, 1);
        else
            unsetenv("ZORVANE_APP_DIR");
        // An EXPECT and not an ASSERT: a failing row must not leave the test before the variable
        // is restored.
        EXPECT_EQ(utils::get_app_folder(), c.folder);
    }
    // Unset and empty are restored as different states, so later tests see the environment as it
    // was.
    if (before)
        setenv("ZORVANE_APP_DIR", saved.c_str(), 1);
    else
        unsetenv("ZORVANE_APP_DIR");
}

}  // namespace

}  // namespace utils_platform_test
