// Frames in flight without a display: a swap returns once the frame two swaps back has finished,
// and the counts of finished frames never run ahead of the frames the GL really finished. Each
// frame is heavy enough that llvmpipe is still drawing it when its swap returns. The test's own
// fence before each swap tells when a frame's drawing is done.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace {

const int WAIT_MS = 30000;
const int VIEW_SIZE = 512;
// Blended quads over the whole view a frame: some milliseconds of llvmpipe's work each.
const int QUADS_PER_FRAME = 40;

// A GL 2.1 request: the driver's newest compatibility context, or GL 2.1 itself when Mesa is
// told to cap it; the immediate mode draws either way.
platform::GLAttributes legacy_attributes()
{
    platform::GLAttributes attributes;
    attributes.major_version = 2;
    attributes.minor_version = 1;
    attributes.profile = platform::GL_PROFILE_ANY;
    return attributes;
}

void draw_heavy_frame(int frame)
{
    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (int i = 0; i < QUADS_PER_FRAME; ++i) {
        glColor4f(0.02f * (frame % 10), 0.01f * i, 0.5f, 0.1f);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
    }
    glEnd();
    glDisable(GL_BLEND);
}

bool signalled(GLsync fence)
{
    GLint status = GL_UNSIGNALED;
    glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

platform::GLFrameCounts counts_of(platform::GLView* view)
{
    platform::GLFrameCounts counts;
    EXPECT_TRUE(platform::gl_view_frame_counts(view, &counts));
    return counts;
}

// Frames drawn and swapped through one context, current on the calling thread, each behind a
// fence of the test's own.
class FrameSwapper {
public:
    FrameSwapper(platform::GLView* view, platform::GLContext* context)
        : view_(view), context_(context), before_(counts_of(view).presented)
    {
    }
    ~FrameSwapper()
    {
        for (GLsync fence : fences_)
            glDeleteSync(fence);
    }

    // Draws and swaps one frame; then checks what a swap promises.
    void swap_and_check()
    {
        draw_heavy_frame(static_cast<int>(fences_.size()));
        fences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        platform::gl_swap(context_);
        const platform::GLFrameCounts counts = counts_of(view_);
        const size_t swapped = fences_.size();
        EXPECT_EQ(counts.presented, before_ + swapped);
        EXPECT_LE(counts.finished, counts.presented);
        // At most two frames in flight: the one two swaps back is done.
        if (swapped > 2) {
            EXPECT_TRUE(signalled(fences_[swapped - 3])) << "frame " << swapped - 2;
        }
        // Counted as finished only when its drawing really is.
        for (uint64_t frame = before_; frame < counts.finished; ++frame) {
            EXPECT_TRUE(signalled(fences_[frame - before_])) << "frame " << frame + 1;
        }
        in_flight_seen_ = in_flight_seen_ || counts.finished < counts.presented;
    }

    bool all_signalled() const
    {
        for (GLsync fence : fences_) {
            if (!signalled(fence))
                return false;
        }
        return true;
    }
    bool saw_frames_in_flight() const { return in_flight_seen_; }

private:
    platform::GLView* view_;
    platform::GLContext* context_;
    // Frames the context presented before these.
    uint64_t before_;
    std::vector<GLsync> fences_;
    bool in_flight_seen_ = false;
};

// How Mesa is told to shape the context; it reads this once per process, before the first
// context: each case runs in a process of its own (CTest runs every test alone).
struct ContextCase {
    const char* name;
    const char* version_override;
    const char* extension_override;
    bool has_fences;
};

// Names the case in test listings.
void PrintTo(const ContextCase& c, std::ostream* out) { *out << c.name; }

const ContextCase CONTEXT_CASES[] = {
    {"newest", nullptr, nullptr, true},
    {"gl21_with_arb_sync", "2.1", nullptr, true},
    {"gl21_without_arb_sync", "2.1", "-GL_ARB_sync", false},
};

bool current_context_lists(const char* extension)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string padded = " " + std::string(list ? list : "") + " ";
    return padded.find(" " + std::string(extension) + " ") != std::string::npos;
}

class PlatformFramesInFlight : public ::testing::TestWithParam<ContextCase> {
protected:
    void SetUp() override
    {
        const ContextCase& c = GetParam();
        if (c.version_override)
            setenv("MESA_GL_VERSION_OVERRIDE", c.version_override, 1);
        if (c.extension_override)
            setenv("MESA_EXTENSION_OVERRIDE", c.extension_override, 1);
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::video_is_headless());
        view = platform::gl_view_create("frames", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        context = platform::gl_context_create(view, legacy_attributes(), nullptr);
        ASSERT_NE(context, nullptr) << platform::last_error();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const bool capped = std::strncmp(version ? version : "", "2.1", 3) == 0;
        if (c.version_override && (!capped || current_context_lists("GL_ARB_sync") != c.has_fences))
            GTEST_SKIP() << "Mesa took its settings before this case: run it in a process of "
                            "its own";
    }
    void TearDown() override
    {
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        unsetenv("MESA_EXTENSION_OVERRIDE");
        platform::gl_view_destroy(view);
    }

    platform::GLView* view = nullptr;
    platform::GLContext* context = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Contexts, PlatformFramesInFlight, ::testing::ValuesIn(CONTEXT_CASES),
                         [](const ::testing::TestParamInfo<ContextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(PlatformFramesInFlight, ASwapReturnsOnceTheFrameTwoSwapsBackIsDoneAndCountsOnlyDoneFrames)
{
    const int frames = 12;
    if (GetParam().has_fences) {
        FrameSwapper swapper(view, context);
        for (int i = 0; i < frames; ++i)
            swapper.swap_and_check();
        // The frames were heavy enough to be caught in flight: the checks above saw some.
        EXPECT_TRUE(swapper.saw_frames_in_flight());

        EXPECT_TRUE(platform::gl_view_finish_frames(view));
        const platform::GLFrameCounts counts = counts_of(view);
        EXPECT_EQ(counts.presented, static_cast<uint64_t>(frames));
        EXPECT_EQ(counts.finished, counts.presented);
        EXPECT_TRUE(swapper.all_signalled());
        return;
    }
    // No fences: each swap finishes its frame.
    for (int i = 0; i < frames; ++i) {
        draw_heavy_frame(i);
        platform::gl_swap(context);
        const platform::GLFrameCounts counts = counts_of(view);
        EXPECT_EQ(counts.presented, static_cast<uint64_t>(i + 1));
        EXPECT_EQ(counts.finished, counts.presented);
    }
    EXPECT_TRUE(platform::gl_view_finish_frames(view));
}

class PlatformFrameFences : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        view = platform::gl_view_create("frames", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
    }
    void TearDown() override { platform::gl_view_destroy(view); }

    platform::GLView* view = nullptr;
};

// As the renderer ends a window: released first, then destroyed with frames still in flight.
TEST_F(PlatformFrameFences, AContextMadeAnewCountsFromNothingAndPacesAgain)
{
    platform::GLFrameCounts counts;
    EXPECT_FALSE(platform::gl_view_frame_counts(view, &counts));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        platform::GLContext* context =
            platform::gl_context_create(view, legacy_attributes(), nullptr);
        ASSERT_NE(context, nullptr) << platform::last_error();
        counts = counts_of(view);
        EXPECT_EQ(counts.presented, 0u);
        EXPECT_EQ(counts.finished, 0u);
        {
            FrameSwapper swapper(view, context);
            for (int i = 0; i < 4; ++i)
                swapper.swap_and_check();
        }
        ASSERT_TRUE(platform::gl_release_current());
        EXPECT_FALSE(platform::gl_view_finish_frames(view)) << "not current here";
        platform::gl_context_destroy(context);
        EXPECT_FALSE(platform::gl_view_frame_counts(view, &counts));
    }
}

// Another thread takes the context over, swaps and hands it back: one count and one pace go on
// across both threads.
TEST_F(PlatformFrameFences, AContextMadeCurrentOnAnotherThreadGoesOnPacingAndCounting)
{
    platform::GLContext* context = platform::gl_context_create(view, legacy_attributes(), nullptr);
    ASSERT_NE(context, nullptr) << platform::last_error();
    FrameSwapper here(view, context);
    for (int i = 0; i < 3; ++i)
        here.swap_and_check();
    ASSERT_TRUE(platform::gl_release_current());

    std::atomic<bool> finished{false};
    bool bound_there = false;
    std::thread thread([&] {
        bound_there = platform::gl_context_bind(context);
        if (bound_there) {
            FrameSwapper there(view, context);
            for (int i = 0; i < 3; ++i)
                there.swap_and_check();
            EXPECT_TRUE(platform::gl_view_finish_frames(view));
            EXPECT_TRUE(there.all_signalled());
        }
        platform::gl_release_current();
        finished = true;
    });
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    thread.join();
    EXPECT_TRUE(bound_there);

    ASSERT_TRUE(platform::gl_context_bind(context));
    EXPECT_TRUE(here.all_signalled());
    EXPECT_EQ(counts_of(view).finished, 6u);
    FrameSwapper again(view, context);
    again.swap_and_check();
    EXPECT_TRUE(platform::gl_view_finish_frames(view));
    EXPECT_EQ(counts_of(view).presented, 7u);
    EXPECT_EQ(counts_of(view).finished, 7u);
}

}  // namespace
