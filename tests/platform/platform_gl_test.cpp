// Views and contexts through the platform layer, headless on Mesa when there is no display.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"

namespace {

// Long enough for llvmpipe on a loaded machine; every wait in these tests is bounded by it.
const int WAIT_MS = 30000;

// Parses "major.minor" from the start of a GL_VERSION text.
int version_number(const char* version)
{
    int major = 0, minor = 0;
    // A null text, as glGetString gives without a current context, or one that does not start with
    // two numbers gives 0, which fails every minimum version check here.
    if (!version || sscanf(version, "%d.%d", &major, &minor) != 2)
        return 0;
    // Puts the version in one comparable number: 3.2 becomes 32 and 2.1 becomes 21. This relies on
    // a minor version of one digit.
    return major * 10 + minor;
}

// Tells the version of whichever context is current on the calling thread, so bind or create one
// there first.
int current_version() { return version_number(reinterpret_cast<const char*>(glGetString(GL_VERSION))); }

// Clears the current context's framebuffer to a colour and reads a pixel back.
void expect_clear_reads_back(float r, float g, float b, const unsigned char expected[4])
{
    // Alpha is fixed at 1, so the last expected channel has to be 255.
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    platform::gl_finish();
    unsigned char pixel[4] = {0, 0, 0, 0};
    // The view must be larger than 8 pixels each way for this spot to lie inside it; the smallest
    // one used with this helper is 32 x 32.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // One step of tolerance allows for rounding between the float colour and the stored byte.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], expected[i], 1) << "channel " << i;
}

// Runs `work` on a thread of its own while this (the video) thread serves the task queue.
void run_served(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread thread([&] {
        work();
        finished = true;
    });
    // Joining straight away could block both threads, since the work may itself wait for this
    // thread to take a task. If the time runs out, the expectation fails but the join below still
    // waits for the work to end.
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    thread.join();
}

class PlatformGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        // The tests rely on their own thread being the one that serves the task queue; a failed
        // assertion here skips the test body.
        ASSERT_TRUE(platform::on_video_thread());
    }
    // The timeout belongs to the layer and not to a test, so a value lowered by one test would
    // otherwise carry over to the next.
    void TearDown() override { platform::set_task_timeout_ms(5000); }

    // Asks for 3.2, the first version with core profiles, and leaves the other attributes as
    // GLAttributes sets them.
    static platform::GLAttributes core_attributes()
    {
        platform::GLAttributes attributes;
        attributes.major_version = 3;
        attributes.minor_version = 2;
        return attributes;
    }
};

TEST_F(PlatformGLTest, ContextReportsModernVersionAndClearsToColour)
{
    platform::GLView* view = platform::gl_view_create("test", 0, 0, 64, 48, false);
    ASSERT_NE(view, nullptr) << platform::last_error();
    platform::GLContext* context = platform::gl_context_create(view, core_attributes(), nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();

    // A minimum and not an exact match, because a driver may answer a 3.2 request with a newer
    // compatible version.
    EXPECT_GE(current_version(), 32);
    const unsigned char orange[4] = {255, 128, 0, 255};
    expect_clear_reads_back(1.0f, 128.0f / 255.0f, 0.0f, orange);
    platform::gl_swap(context);

    platform::gl_view_destroy(view);
}

TEST_F(PlatformGLTest, LegacyRequestWithoutProfileGivesAContext)
{
    platform::GLAttributes attributes;
    // Profiles came with 3.2, so a 2.1 request names none.
    attributes.profile = platform::GL_PROFILE_ANY;
    attributes.major_version = 2;
    attributes.minor_version = 1;
    platform::GLView* view = platform::gl_view_create("legacy", 0, 0, 16, 16, false);
    platform::GLContext* context = platform::gl_context_create(view, attributes, nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();
    EXPECT_GE(current_version(), 21);
    platform::gl_view_destroy(view);
}

TEST_F(PlatformGLTest, MakingAContextRecreatesTheWindowAndKeepsWhatTheViewShows)
{
    // The position, size, title and visibility are all distinct, so a value that is swapped or
    // reset when the window is remade shows up below.
    platform::GLView* view = platform::gl_view_create("kept title", 12, 34, 80, 60, true);
    ASSERT_NE(view, nullptr);
    // The window id changes when a context is made while the view pointer stays the same, so an id
    // kept from before that moment is stale.
    const uint32_t first_id = platform::gl_view_window_id(view);
    EXPECT_EQ(platform::gl_view_find(first_id), view);

    platform::GLContext* context = platform::gl_context_create(view, core_attributes(), nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();
    EXPECT_EQ(platform::gl_context_view(context), view);

    const uint32_t second_id = platform::gl_view_window_id(view);
    EXPECT_NE(second_id, first_id);
    EXPECT_EQ(platform::gl_view_find(second_id), view);
    // The old id must stop leading to the view, or a lookup for the window that is gone would
    // still succeed.
    EXPECT_EQ(platform::gl_view_find(first_id), nullptr);
    EXPECT_EQ(platform::gl_view_title(view), "kept title");
    int x = 0, y = 0, width = 0, height = 0;
    platform::gl_view_position(view, &x, &y);
    platform::gl_view_size(view, &width, &height);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_TRUE(platform::gl_view_is_visible(view));

    platform::gl_view_destroy(view);
    EXPECT_EQ(platform::gl_view_find(second_id), nullptr);
}

TEST_F(PlatformGLTest, AViewHoldsOneContextAtATime)
{
    platform::GLView* view = platform::gl_view_create("one", 0, 0, 16, 16, false);
    platform::GLContext* context = platform::gl_context_create(view, core_attributes(), nullptr);
    ASSERT_NE(context, nullptr);
    // A second request is refused with null and does not replace the context the view already has.
    EXPECT_EQ(platform::gl_context_create(view, core_attributes(), nullptr), nullptr);

    platform::gl_context_destroy(context);
    // Destroying the context frees the place, so the same view takes a new one.
    context = platform::gl_context_create(view, core_attributes(), nullptr);
    EXPECT_NE(context, nullptr) << platform::last_error();
    platform::gl_view_destroy(view);
}

TEST_F(PlatformGLTest, ContextOfAnotherThreadHasItsOwnFramebuffer)
{
    platform::GLView* first = platform::gl_view_create("first", 0, 0, 32, 32, false);
    platform::GLView* second = platform::gl_view_create("second", 0, 0, 32, 32, false);
    platform::GLContext* main_context = platform::gl_context_create(first, core_attributes(), nullptr);
    ASSERT_NE(main_context, nullptr);
    const unsigned char red[4] = {255, 0, 0, 255};
    expect_clear_reads_back(1.0f, 0.0f, 0.0f, red);

    // Stays false if the thread gets no context, so its early return still fails the test.
    bool thread_ok = false;
    run_served([&] {
        platform::GLContext* context = platform::gl_context_create(second, core_attributes(), nullptr);
        if (!context)
            return;
        thread_ok = current_version() >= 32;
        const unsigned char blue[4] = {0, 0, 255, 255};
        expect_clear_reads_back(0.0f, 0.0f, 1.0f, blue);
        // Destroyed on the thread where it is current, before that thread ends.
        platform::gl_context_destroy(context);
    });
    EXPECT_TRUE(thread_ok);

    ASSERT_TRUE(platform::gl_context_bind(main_context));
    unsigned char pixel[4] = {0, 0, 0, 0};
    // Nothing was cleared again, so this pixel must still be the earlier red. If the two contexts
    // shared a framebuffer, the thread's blue would give 0 and 255 in the two channels checked.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);

    platform::gl_view_destroy(first);
    platform::gl_view_destroy(second);
}

// A 1x1 texture of the current context holding the texel.
GLuint make_texture(const unsigned char texel[4])
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Finishes the upload before the name is handed to another context, as sharing does not by
    // itself wait for commands issued elsewhere.
    platform::gl_finish();
    return texture;
}

// What the current context reads from the texture; zeros when it has no such texture.
std::vector<unsigned char> texel_of(GLuint texture)
{
    std::vector<unsigned char> texel(4, 0);
    // Separate share groups can hand out the same small names, so call this before the context
    // makes textures of its own, or an unrelated texture could answer.
    if (glIsTexture(texture) != GL_TRUE)
        return texel;
    glBindTexture(GL_TEXTURE_2D, texture);
    // One texel of four bytes fills the vector exactly; a larger texture would write past its end.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    return texel;
}

// Members made on other threads while the first stays current here see its objects; the
// group lives on without its first member; a context made without a share sees nothing.
TEST_F(PlatformGLTest, ShareGroupsOutliveTheirFirstMemberAndKeepToThemselves)
{
    platform::GLView* views[4] = {};
    for (platform::GLView*& view : views)
        view = platform::gl_view_create("group", 0, 0, 16, 16, false);
    platform::GLContext* first = platform::gl_context_create(views[0], core_attributes(), nullptr);
    ASSERT_NE(first, nullptr) << platform::last_error();
    const unsigned char first_texel[4] = {10, 20, 30, 40};
    const GLuint first_texture = make_texture(first_texel);

    platform::GLContext* second = nullptr;
    std::vector<unsigned char> second_reads;
    GLuint second_texture = 0;
    run_served([&] {
        // The first context is still current on the main thread while it is named here as the one
        // to share with.
        second = platform::gl_context_create(views[1], core_attributes(), first);
        if (!second)
            return;
        // Read before this context makes its own texture, so the bytes can only come from the
        // first member.
        second_reads = texel_of(first_texture);
        const unsigned char texel[4] = {50, 60, 70, 80};
        second_texture = make_texture(texel);
        // Leaves the context current nowhere, so it does not stay bound to a thread that is about
        // to end.
        platform::gl_release_current();
    });
    // Checked here and not in the lambda, where a fatal assertion would only leave the lambda and
    // let the test run on.
    ASSERT_NE(second, nullptr) << platform::last_error();
    EXPECT_EQ(second_reads, std::vector<unsigned char>({10, 20, 30, 40}));
    // From here the first texture lives only through the second context, which is what the third
    // one's reads depend on.
    platform::gl_context_destroy(first);

    std::vector<unsigned char> third_reads_first, third_reads_second, alone_reads;
    run_served([&] {
        // Joins through the second member alone, yet must see the textures of both.
        platform::GLContext* third =
            platform::gl_context_create(views[2], core_attributes(), second);
        if (third) {
            third_reads_first = texel_of(first_texture);
            third_reads_second = texel_of(second_texture);
            platform::gl_context_destroy(third);
        }
        platform::GLContext* alone =
            platform::gl_context_create(views[3], core_attributes(), nullptr);
        if (alone) {
            alone_reads = texel_of(first_texture);
            platform::gl_context_destroy(alone);
        }
    });
    EXPECT_EQ(third_reads_first, std::vector<unsigned char>({10, 20, 30, 40}));
    EXPECT_EQ(third_reads_second, std::vector<unsigned char>({50, 60, 70, 80}));
    // The vector is empty until the context is made and read from, so four zeros also prove that
    // it existed.
    EXPECT_EQ(alone_reads, std::vector<unsigned char>(4, 0));
    for (platform::GLView* view : views)
        platform::gl_view_destroy(view);
}

// The main thread makes views (which needs the layer's lock) while another thread holds that
// lock to make contexts through the main thread's queue: the main thread serves the queue
// while it waits, so both go through.
TEST_F(PlatformGLTest, VideoThreadServesTheQueueWhileItWaitsForTheLayer)
{
    const int rounds = 3;
    platform::GLView* views[rounds] = {};
    for (int i = 0; i < rounds; ++i)
        views[i] = platform::gl_view_create("render", 0, 0, 16, 16, false);
    std::atomic<int> made{0};
    std::atomic<bool> finished{false};
    std::thread render_thread([&] {
        for (int i = 0; i < rounds; ++i) {
            // Each new context replaces the previous one as current on this thread, so one release
            // after the loop is enough.
            platform::GLContext* context = platform::gl_context_create(views[i], core_attributes(), nullptr);
            if (context)
                ++made;
        }
        platform::gl_release_current();
        finished = true;
    });
    std::vector<platform::GLView*> extra;
    // Keeps this thread busy inside the layer while the other makes its contexts. The limit of 50
    // views ends the loop if the other thread is slow or stuck.
    while (!finished && extra.size() < 50)
        extra.push_back(platform::gl_view_create("main", 0, 0, 8, 8, false));
    // The loop may stop at its limit with contexts still to make, so the queue has to be served
    // until the thread is done.
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    render_thread.join();
    EXPECT_EQ(made, rounds);
    for (platform::GLView* view : extra)
        EXPECT_NE(view, nullptr);
    for (platform::GLView* view : extra)
        platform::gl_view_destroy(view);
    // The render thread used these views, so they go only after it has been joined.
    for (platform::GLView* view : views)
        platform::gl_view_destroy(view);
}

TEST_F(PlatformGLTest, WorkThatTheVideoThreadDoesNotTakeInTimeFailsAndIsLogged)
{
    LogCapture log;
    // Short so that the waits that must fail end quickly; TearDown puts the longer timeout back.
    platform::set_task_timeout_ms(100);
    platform::GLView* view = platform::gl_view_create("unserved", 0, 0, 16, 16, false);
    // Starts as true, so a false below can only be the call's own answer. The context starts as
    // null and proves less, which is why the log line about window creation is checked too.
    bool ran = true;
    platform::GLContext* context = nullptr;
    // Joined without serving: the thread's wait is bounded by the task timeout.
    std::thread thread([&] {
        ran = platform::run_on_video_thread("test task", [] {});
        context = platform::gl_context_create(view, core_attributes(), nullptr);
    });
    thread.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(log.has_line_starting("Platform - test task: the video thread did not take the task"));
    EXPECT_TRUE(log.has_line_starting("Platform - window creation: the video thread did not take"));

    // Nothing was left queued: served now, the queue runs no stale work.
    platform::serve_tasks();
    // The failed window creation must leave the view usable, with its title intact.
    EXPECT_EQ(platform::gl_view_title(view), "unserved");
    platform::gl_view_destroy(view);
}

}  // namespace
