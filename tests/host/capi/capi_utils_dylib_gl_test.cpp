// A user library on a real headless window whose render thread is the test's: it starts with
// the window's OpenGL context and draws into the window from its frame entry point.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/foundation/renderer.h"
#include "host/capi/capi_utils_dylib.h"
#include "tests/host/capi/capi_gl_window.h"

namespace capi_utils_dylib_gl_test {

namespace {

// Small enough that the one pixel read at the middle, (8, 8), stands for a view the clear fills
// evenly.
const int VIEW_SIZE = 16;
const std::string FULL_LIBRARY = std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_full_x64.so";

class CapiUserLibraryGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside open_window only leaves open_window, so the wrapper is what stops
        // SetUp here and keeps the library from being loaded without a window.
        ASSERT_NO_FATAL_FAILURE(open_window("user library", VIEW_SIZE, VIEW_SIZE));
        ASSERT_EQ(qoz_utils_dylib_load(0, FULL_LIBRARY.c_str(), &id), 1);
    }

    void TearDown() override
    {
        // The unload names window 0, so it comes before the base fixture's teardown.
        EXPECT_EQ(qoz_utils_dylib_unload(0, id), 1);
        CapiGLTest::TearDown();
    }

    std::string message() const
    {
        const char* text = qoz_utils_dylib_get_message(0, id);
        return text ? text : "(no message)";
    }

    int id = 0;
};

TEST_F(CapiUserLibraryGL, StartSeesTheWindowsContextAndFrameClearsToTheColourItsMessageNames)
{
    vyk::Renderer* renderer = window->get_renderer();
    ASSERT_NE(renderer, nullptr);
    // The renderer is asked for the context directly, and the pointer is printed into the expected
    // message below, so the library must have been handed this very context.
    void* context = renderer->render_window_opengl_get_ctx(window->get_render_window());
    ASSERT_NE(context, nullptr);
    int result = 0;
    ASSERT_EQ(qoz_utils_dylib_start(0, id, 3, 4, "go", &result), 1);
    EXPECT_EQ(result, 10);
    char expected[128];
    std::snprintf(expected, sizeof(expected), "start(%p, 3, 4, go, null)", context);
    EXPECT_EQ(message(), expected);

    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    ASSERT_EQ(qoz_utils_dylib_frame(0, id, 0.25f, "clear 0.2 0.4 0.6 1", &result), 1);
    EXPECT_EQ(result, 13) << "the library found no GL to clear with";
    EXPECT_EQ(message(), "frame(clear 0.2 0.4 0.6 1, null, 0.25)");
    unsigned char pixel[4] = {};
    // The clear colour comes back as bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153,
    // with 2 either way for rounding.
    glReadPixels(VIEW_SIZE / 2, VIEW_SIZE / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NEAR(pixel[0], 51, 2);
    EXPECT_NEAR(pixel[1], 102, 2);
    EXPECT_NEAR(pixel[2], 153, 2);
}

}  // namespace

}  // namespace capi_utils_dylib_gl_test
