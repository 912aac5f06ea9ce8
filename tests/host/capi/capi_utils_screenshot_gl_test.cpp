// Screenshots of a real headless window, taken on the thread that renders it and decoded back:
// the file name beside the scene or as given, the JPEG whatever format is named, a rectangle
// kept and flipped, and the names that write nothing: nothing there to name, or a name held by
// anything but a regular file.
#include "host/capi/capi_utils_screenshot.h"

#include <GL/gl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/renderer.h"
#include "host/core/core_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/support/names_not_files.h"

namespace capi_utils_screenshot_gl_test {

namespace {

const int SIZE = 64;

struct Rgb {
    int r, g, b;
};

// Bytes of the clear colours below.
const Rgb LOWER = {204, 51, 102};
const Rgb UPPER = {26, 179, 77};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Rows from the top of the picture.
    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
};

Decoded decode(const std::string& file)
{
    Decoded decoded;
    int components = 0;
    unsigned char* pixels =
        stbi_load(file.c_str(), &decoded.width, &decoded.height, &components, 3);
    if (pixels) {
        decoded.rgb.assign(pixels, pixels + 3 * decoded.width * decoded.height);
        stbi_image_free(pixels);
    }
    return decoded;
}

::testing::AssertionResult near(const Rgb& seen, const Rgb& expected, int tolerance = 2)
{
    if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
        std::abs(seen.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << seen.r << ", " << seen.g << ", " << seen.b
                                         << ") is not (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ")";
}

// Every pixel of the picture within the tolerance of one colour.
::testing::AssertionResult all_near(const Decoded& picture, const Rgb& expected)
{
    if (picture.rgb.empty())
        return ::testing::AssertionFailure() << "no picture";
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (auto result = near(picture.at(x, y), expected); !result)
                return result << " at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

class CapiScreenshotGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("screenshot", SIZE, SIZE));
        // As the engine kernel's start does: the stb codec writes the files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        renderer = window->get_renderer();
        renderer->set_viewport(nullptr, 0, 0, SIZE, SIZE);
    }

    // The lower half of the window in one colour, the upper half (GL rows 32 and up) in the
    // other; block-aligned, so that the JPEG keeps the two flat.
    void clear_in_halves()
    {
        renderer->clear_color_buffer(LOWER.r / 255.0f, LOWER.g / 255.0f, LOWER.b / 255.0f, 1);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, SIZE / 2, SIZE, SIZE / 2);
        renderer->clear_color_buffer(UPPER.r / 255.0f, UPPER.g / 255.0f, UPPER.b / 255.0f, 1);
        glDisable(GL_SCISSOR_TEST);
        renderer->finish_pipeline();
    }

    TempFolder folder;
    vyk::Renderer* renderer = nullptr;
};

TEST_F(CapiScreenshotGL, ARelativeNameIsWrittenBesideTheSceneAnAbsoluteOneAsGiven)
{
    renderer->clear_color_buffer(LOWER.r / 255.0f, LOWER.g / 255.0f, LOWER.b / 255.0f, 1);
    renderer->finish_pipeline();

    ASSERT_EQ(qoz_do_screenshot(0, "shot.jpg", false), 1);
    const Decoded beside = decode(folder.path("shot.jpg"));
    EXPECT_EQ(beside.width, SIZE);
    EXPECT_EQ(beside.height, SIZE);
    EXPECT_TRUE(all_near(beside, LOWER));

    const std::string absolute = folder.path("absolute.jpg");
    ASSERT_EQ(qoz_do_screenshot(0, absolute.c_str(), true), 1);
    EXPECT_TRUE(all_near(decode(absolute), LOWER));

    // Put after the scene directory, an absolute name names a file that is not there.
    EXPECT_EQ(qoz_do_screenshot(0, absolute.c_str(), false), 0);
    // The scene directory alone is a folder, which no codec writes.
    EXPECT_EQ(qoz_do_screenshot(0, "", false), 0);
    EXPECT_EQ(qoz_do_screenshot(0, nullptr, true), 0);
}

TEST_F(CapiScreenshotGL, APngFormatStillWritesAJpegOfTheFrame)
{
    renderer->clear_color_buffer(UPPER.r / 255.0f, UPPER.g / 255.0f, UPPER.b / 255.0f, 1);
    renderer->finish_pipeline();
    const std::string file = folder.path("frame.png");
    ASSERT_EQ(qoz_do_screenshot_v4(0, file.c_str(), 0, 0, SIZE, SIZE, false, "png", ""), 1);

    const std::vector<unsigned char> bytes = TempFolder::read(file);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_TRUE(all_near(decode(file), UPPER));
}

// Rows are written from the GL's bottom row up: unflipped, the lower half comes first.
TEST_F(CapiScreenshotGL, ARectangleKeepsOnlyItsPixelsAndFlipsWhenAsked)
{
    clear_in_halves();
    const struct {
        const char* file;
        bool flip;
        Rgb first_rows;
        Rgb last_rows;
    } cases[] = {
        {"unflipped.jpg", false, LOWER, UPPER},
        {"flipped.jpg", true, UPPER, LOWER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = folder.path(c.file);
        // 32 x 32 at (16, 16): GL rows 16..31 of the lower colour, 32..47 of the upper.
        ASSERT_EQ(qoz_do_screenshot_v3(0, file.c_str(), 16, 16, 32, 32, c.flip), 1);
        const Decoded picture = decode(file);
        ASSERT_EQ(picture.width, 32);
        ASSERT_EQ(picture.height, 32);
        for (int x : {0, 15, 31}) {
            EXPECT_TRUE(near(picture.at(x, 2), c.first_rows)) << "column " << x;
            EXPECT_TRUE(near(picture.at(x, 29), c.last_rows)) << "column " << x;
        }
        // The fourth form with the first three's format and options writes the same file.
        const std::string same = folder.path(std::string("v4_") + c.file);
        ASSERT_EQ(qoz_do_screenshot_v4(0, same.c_str(), 16, 16, 32, 32, c.flip, "jpg",
                                       "quality_80"),
                  1);
        EXPECT_EQ(TempFolder::read(same), TempFolder::read(file));
    }

    // The whole-buffer form flips the same way.
    const std::string whole = folder.path("whole.jpg");
    ASSERT_EQ(qoz_do_screenshot_v2(0, whole.c_str(), true), 1);
    const Decoded picture = decode(whole);
    ASSERT_EQ(picture.height, SIZE);
    EXPECT_TRUE(near(picture.at(5, 5), UPPER));
    EXPECT_TRUE(near(picture.at(5, SIZE - 5), LOWER));
}

TEST_F(CapiScreenshotGL, EmptyNamesAndMissingWindowsWriteNothing)
{
    clear_in_halves();
    EXPECT_EQ(qoz_do_screenshot_v2(0, "", false), 0);
    EXPECT_EQ(qoz_do_screenshot_v2(0, nullptr, false), 0);
    EXPECT_EQ(qoz_do_screenshot_v3(0, "", 0, 0, 8, 8, false), 0);
    EXPECT_EQ(qoz_do_screenshot_v4(0, "", 0, 0, 8, 8, false, "jpg", "quality_80"), 0);
    const std::string file = folder.path("missing_window.jpg");
    const int missing = window->getid() + 1000;
    EXPECT_EQ(qoz_do_screenshot(missing, file.c_str(), true), 0);
    EXPECT_EQ(qoz_do_screenshot_v2(missing, file.c_str(), false), 0);
    EXPECT_EQ(qoz_do_screenshot_v3(missing, file.c_str(), 0, 0, 8, 8, false), 0);
    // A rectangle of no pixels has nothing to write.
    EXPECT_EQ(qoz_do_screenshot_v3(0, file.c_str(), 0, 0, 0, 8, false), 0);
    EXPECT_FALSE(TempFolder::exists(file));
    EXPECT_EQ(files_in(folder.path("")), std::vector<std::string>{});
}

// A name held by a folder, a named pipe or a device (here a link to /dev/null) keeps what it
// holds, for every form, with one line naming the file and why; a link to a picture is written
// through and stays a link; a link to nothing makes no file.
TEST_F(CapiScreenshotGL, ANameHeldByAnythingButARegularFileKeepsWhatItHolds)
{
    clear_in_halves();
    const std::string file = folder.path("shot.jpg");
    const struct {
        std::function<int(const char*)> take;
        int width;
    } forms[] = {
        {[](const char* name) { return qoz_do_screenshot(0, name, true); }, SIZE},
        {[](const char* name) { return qoz_do_screenshot_v2(0, name, false); }, SIZE},
        {[](const char* name) { return qoz_do_screenshot_v3(0, name, 0, 0, 8, 8, false); }, 8},
        {[](const char* name) {
             return qoz_do_screenshot_v4(0, name, 0, 0, 8, 8, false, "jpg", "quality_80");
         },
         8},
    };
    const NamesNotFiles names(folder.path(""), "shot.jpg");
    const auto kind_of = [](const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };
    for (const auto& form : forms) {
        for (const NameInPlace& name : names.all()) {
            if (std::string(name.kind) == "missing")
                continue;
            SCOPED_TRACE(name.kind);
            const mode_t kind = kind_of(name.path);
            LogCapture log;
            int answer = -1;
            EXPECT_TRUE(
                returns_without_waiting(name, [&] { answer = form.take(name.path.c_str()); }));
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(kind_of(name.path), kind);
            EXPECT_EQ(log.count_containing("Screenshot " + name.path + " could not be written: " +
                                           name.reason + "."),
                      1u)
                << ::testing::PrintToString(log.lines());
        }
        EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);

        TempFolder::write(file, "old");
        const std::string linked = folder.path("linked.jpg");
        ASSERT_EQ(symlink(file.c_str(), linked.c_str()), 0);
        EXPECT_EQ(form.take(linked.c_str()), 1);
        EXPECT_EQ(kind_of(linked), S_IFLNK);
        EXPECT_EQ(decode(file).width, form.width);

        const std::string dangling = folder.path("dangling.jpg");
        ASSERT_EQ(symlink(folder.path("gone.jpg").c_str(), dangling.c_str()), 0);
        EXPECT_EQ(form.take(dangling.c_str()), 0);
        EXPECT_FALSE(TempFolder::exists(folder.path("gone.jpg")));
        std::remove(linked.c_str());
        std::remove(dangling.c_str());
    }
}

}  // namespace

}  // namespace capi_utils_screenshot_gl_test
