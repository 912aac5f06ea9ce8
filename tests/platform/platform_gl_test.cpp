// Real OpenGL through the platform layer, headless on Mesa when there is no display.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace {

typedef const GLubyte* (*GetStringFn)(GLenum);
typedef void (*ClearColorFn)(GLfloat, GLfloat, GLfloat, GLfloat);
typedef void (*ClearFn)(GLbitfield);
typedef void (*ReadPixelsFn)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
typedef void (*FinishFn)();

struct GLCalls {
    GetStringFn get_string;
    ClearColorFn clear_color;
    ClearFn clear;
    ReadPixelsFn read_pixels;
    FinishFn finish;

    GLCalls()
    {
        get_string = reinterpret_cast<GetStringFn>(platform::gl_get_proc_address("glGetString"));
        clear_color = reinterpret_cast<ClearColorFn>(platform::gl_get_proc_address("glClearColor"));
        clear = reinterpret_cast<ClearFn>(platform::gl_get_proc_address("glClear"));
        read_pixels = reinterpret_cast<ReadPixelsFn>(platform::gl_get_proc_address("glReadPixels"));
        finish = reinterpret_cast<FinishFn>(platform::gl_get_proc_address("glFinish"));
    }
};

// Parses "major.minor" from the start of a GL_VERSION text.
int version_number(const char* version)
{
    int major = 0, minor = 0;
    if (!version || sscanf(version, "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 10 + minor;
}

// Clears the current context's framebuffer to a colour and reads the centre pixel back.
void expect_clear_reads_back(float r, float g, float b, const unsigned char expected[4])
{
    GLCalls gl;
    gl.clear_color(r, g, b, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT);
    gl.finish();
    unsigned char pixel[4] = {0, 0, 0, 0};
    gl.read_pixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], expected[i], 1) << "channel " << i;
}

class PlatformGLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::video_init()) << platform::last_error(); }
};

TEST_F(PlatformGLTest, ContextReportsModernVersionAndClearsToColour)
{
    platform::GLAttributes attributes;
    platform::Window* window = platform::gl_window_create("test", 64, 48, attributes, false);
    ASSERT_NE(window, nullptr) << platform::last_error();
    platform::GLContext* context = platform::gl_context_create(window, nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();
    ASSERT_TRUE(platform::gl_make_current(window, context));

    GLCalls gl;
    const char* version = reinterpret_cast<const char*>(gl.get_string(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version_number(version), 33) << version;

    const unsigned char orange[4] = {255, 128, 0, 255};
    expect_clear_reads_back(1.0f, 128.0f / 255.0f, 0.0f, orange);
    platform::gl_swap(window);

    platform::gl_release_current();
    platform::gl_context_destroy(context);
    platform::gl_window_destroy(window);
}

TEST_F(PlatformGLTest, SecondContextWorksOnAnotherThread)
{
    platform::GLAttributes attributes;
    platform::Window* first = platform::gl_window_create("first", 32, 32, attributes, false);
    platform::Window* second = platform::gl_window_create("second", 32, 32, attributes, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    platform::GLContext* main_context = platform::gl_context_create(first, nullptr);
    ASSERT_NE(main_context, nullptr);
    const unsigned char red[4] = {255, 0, 0, 255};
    expect_clear_reads_back(1.0f, 0.0f, 0.0f, red);

    bool thread_ok = false;
    std::thread render_thread([&] {
        platform::GLContext* context = platform::gl_context_create(second, nullptr);
        if (!context)
            return;
        GLCalls gl;
        thread_ok = version_number(reinterpret_cast<const char*>(gl.get_string(GL_VERSION))) >= 33;
        const unsigned char blue[4] = {0, 0, 255, 255};
        expect_clear_reads_back(0.0f, 0.0f, 1.0f, blue);
        platform::gl_release_current();
        platform::gl_context_destroy(context);
    });
    render_thread.join();
    EXPECT_TRUE(thread_ok);

    // The main thread's context kept its own framebuffer.
    ASSERT_TRUE(platform::gl_make_current(first, main_context));
    unsigned char pixel[4] = {0, 0, 0, 0};
    GLCalls().read_pixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);

    platform::gl_release_current();
    platform::gl_context_destroy(main_context);
    platform::gl_window_destroy(first);
    platform::gl_window_destroy(second);
}

TEST_F(PlatformGLTest, CompatibilityProfileIsAvailable)
{
    platform::GLAttributes attributes;
    attributes.profile = platform::GL_PROFILE_COMPATIBILITY;
    attributes.major_version = 2;
    attributes.minor_version = 1;
    platform::Window* window = platform::gl_window_create("compat", 16, 16, attributes, false);
    ASSERT_NE(window, nullptr);
    platform::GLContext* context = platform::gl_context_create(window, nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();
    EXPECT_NE(GLCalls().get_string(GL_VERSION), nullptr);
    platform::gl_release_current();
    platform::gl_context_destroy(context);
    platform::gl_window_destroy(window);
}

}  // namespace
