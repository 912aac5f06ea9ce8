// The wait screen's progress bar as scripts and the demo-library plug-in drive it: the percent
// kept within 0..100 after each step, the caption cut or kept, windows that are missing, and
// the wait screen reading while a render thread writes. Screenshots without a window; the
// pictures themselves are taken on a real context (capi_utils_screenshot_gl_test.cpp).
#include "host/capi/capi_utils_screenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "host/core/app_engine.h"
#include "host/core/kernel.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using CapiProgressBar = capitest::StartedCore;

std::string caption_of(qoz::Window3D* window)
{
    // Larger than the 255 characters a caption keeps plus its terminator, so a cut seen in a test
    // was made when the caption was set, not by this buffer.
    char caption[400] = {};
    window->get_progress_bar_caption(caption, sizeof caption);
    return caption;
}

// INC adds to the stored percent, while the other two steps replace it. For "95 + 10" the field
// starts at 95, the sum is 105 and 100 is read back; for "5 - 20" the sum is -15 and 0 is read
// back.
TEST_F(CapiProgressBar, ThePercentIsClampedAfterEachStep)
{
    qoz::Window3D* only = window();
    ASSERT_NE(only, nullptr);
    const int id = only->getid();
    // NaN compares false with both limits, so a plain pair of comparisons could let it through;
    // the table wants 0 for it, whether it is set or added.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float INF = std::numeric_limits<float>::infinity();
    enum Step { INC, SET_PARAMS, SET_PERCENT };
    const struct {
        const char* what;
        float start;
        Step step;
        float value;
        float expected;
    } cases[] = {
        {"95 + 10", 95, INC, 10, 100},
        {"5 - 20", 5, INC, -20, 0},
        {"40 + 2.5", 40, INC, 2.5f, 42.5f},
        {"250 set", 0, SET_PERCENT, 250, 100},
        {"-3 set", 50, SET_PERCENT, -3, 0},
        {"NaN set", 50, SET_PERCENT, NaN, 0},
        {"NaN added", 50, INC, NaN, 0},
        {"infinity set", 10, SET_PARAMS, INF, 100},
        {"minus infinity added", 10, INC, -INF, 0},
        {"33 set through the plug-in's callback", 80, SET_PARAMS, 33, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored straight into the field, past the calls under test, so each row starts from its
        // own value and not from what the row before left.
        only->progress_bar_percent = c.start;
        switch (c.step) {
        case INC: qoz_utils_progress_bar_inc(c.value, nullptr); break;
        case SET_PARAMS: qoz_utils_progress_bar_set_params(c.value, nullptr); break;
        // The one step that names its window by id and gives an answer; the other two work on the
        // current window.
        case SET_PERCENT: EXPECT_EQ(qoz_utils_set_progress_bar_percent(id, c.value), 1); break;
        }
        EXPECT_EQ(only->progress_bar_percent.load(), c.expected);
    }
}

TEST_F(CapiProgressBar, ACaptionIsCutTo255CharactersAndNullKeepsTheOldOne)
{
    qoz::Window3D* only = window();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(qoz_utils_set_progress_bar_caption(0, std::string(300, 'c').c_str()), 1);
    EXPECT_EQ(caption_of(only), std::string(255, 'c'));

    qoz_utils_progress_bar_inc(5, "Loading textures");
    EXPECT_EQ(caption_of(only), "Loading textures") << "the old text is cleared first";
    qoz_utils_progress_bar_inc(5, nullptr);
    qoz_utils_progress_bar_set_params(50, nullptr);
    EXPECT_EQ(qoz_utils_set_progress_bar_caption(0, nullptr), 0);
    EXPECT_EQ(caption_of(only), "Loading textures");
    // A null text keeps the caption but does not stop the percent: the two steps of 5 are replaced
    // by the 50.
    EXPECT_EQ(only->progress_bar_percent.load(), 50.0f);
    qoz_utils_progress_bar_set_params(60, "Compiling");
    EXPECT_EQ(caption_of(only), "Compiling");
}

TEST_F(CapiProgressBar, WithoutTheWindowNothingChanges)
{
    capitest::IdleThread elsewhere;
    qoz::Window3D* first = window(elsewhere.record());
    capitest::IdleThread elsewhere_too;
    qoz::Window3D* second = window(elsewhere_too.record());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->progress_bar_percent = 10;
    first->set_progress_bar_caption("kept");

    // Two windows, neither rendered by this thread: there is no current window.
    qoz_utils_progress_bar_inc(20, "changed");
    qoz_utils_progress_bar_set_params(70, "changed");
    // Larger than either id as long as ids are not negative: 1 and 2 would give 1003.
    const int missing = first->getid() + second->getid() + 1000;
    EXPECT_EQ(qoz_utils_set_progress_bar_percent(missing, 70), 0);
    EXPECT_EQ(qoz_utils_set_progress_bar_caption(missing, "changed"), 0);
    // Id 0 reached the window in the caption test above; here it finds none, so the answer is 0.
    EXPECT_EQ(qoz_utils_set_progress_bar_percent(0, 70), 0);
    EXPECT_EQ(first->progress_bar_percent.load(), 10.0f);
    EXPECT_EQ(second->progress_bar_percent.load(), 0.0f);
    EXPECT_EQ(caption_of(first), "kept");
    EXPECT_EQ(caption_of(second), "");

    // A window by its id, whichever thread renders it.
    EXPECT_EQ(qoz_utils_set_progress_bar_percent(second->getid(), 30), 1);
    EXPECT_EQ(qoz_utils_set_progress_bar_caption(second->getid(), "second"), 1);
    EXPECT_EQ(second->progress_bar_percent.load(), 30.0f);
    EXPECT_EQ(caption_of(second), "second");
}

TEST(CapiScreenshotNoCore, EveryFormAnswers0)
{
    // Has to come first: the calls below must find no core. The last two return nothing, so for
    // them it is enough that they come back.
    qoz::Kernel::kill();
    EXPECT_EQ(qoz_do_screenshot(0, "shot.jpg", true), 0);
    EXPECT_EQ(qoz_do_screenshot_v2(0, "shot.jpg", false), 0);
    EXPECT_EQ(qoz_do_screenshot_v3(0, "shot.jpg", 0, 0, 4, 4, false), 0);
    EXPECT_EQ(qoz_do_screenshot_v4(0, "shot.jpg", 0, 0, 4, 4, false, "jpg", "quality_80"), 0);
    EXPECT_EQ(qoz_utils_set_progress_bar_percent(0, 5), 0);
    EXPECT_EQ(qoz_utils_set_progress_bar_caption(0, "text"), 0);
    qoz_utils_progress_bar_inc(5, "text");
    qoz_utils_progress_bar_set_params(5, "text");
}

// ---- The wait screen reads while the INIT scripts write ----

using CapiProgressBarThreads = capitest::StartedCore;

TEST_F(CapiProgressBarThreads, TheWaitScreenReadsWhileTheRenderThreadWrites)
{
    qoz::Window3D* only = window();
    ASSERT_NE(only, nullptr);
    qoz::SceneNodeWindow* node = core->_scene_graph_create_default_node_window(nullptr);
    ASSERT_NE(node, nullptr);
    qoz::AppEngine engine;
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(only->getid(), 0));

    // As long as a caption can be and still be kept whole; one character more would be cut and
    // then match neither text.
    const std::string long_caption(255, 'x');
    // Set before the reader starts, since a caption that is still empty would count as bad.
    ASSERT_EQ(qoz_utils_set_progress_bar_caption(0, "short"), 1);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread wait_screen([&] {
        while (!done) {
            const float percent = engine.core3d_get_window3d_progress_bar_percent_by_index(0);
            // Negated so that NaN counts as bad too: a test for below 0 or above 100 would be
            // false for it.
            if (!(percent >= 0.0f && percent <= 100.0f))
                ++bad;
            const char* caption = engine.core3d_get_window3d_progress_bar_caption_by_index(0);
            // Each caption is read whole: one of the two texts, never a mix.
            if (!caption || (std::strcmp(caption, "short") != 0 && caption != long_caption))
                ++bad;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // From 0, 13 steps of 7.5 give 97.5 and the 14th is held at 100. The reset every 20 passes
        // brings the percent back to 0, so both limits come up again and again while the caption
        // alternates between the texts.
        qoz_utils_progress_bar_inc(7.5f, i % 2 ? "short" : long_caption.c_str());
        if (i % 20 == 0)
            qoz_utils_progress_bar_set_params(0, nullptr);
    }
    // Ends the reader's loop. The join must follow before the count is compared and before the
    // locals that the lambda holds by reference go away.
    done = true;
    wait_screen.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace
