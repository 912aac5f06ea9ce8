// The script API's window size on a real headless window: the render window's size, and a
// resize that the renderer takes over.
#include "host/capi/capi_window.h"

#include <gtest/gtest.h>

#include "core/foundation/thread.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/core/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace {

const int VIEW_SIZE = 32;

class CapiWindowGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(qoz::Kernel::get()->init());
        ASSERT_TRUE(qoz::Kernel::get()->start_core3d());
        qoz::Core3D* core = qoz::Kernel::get()->get_core3d();
        ASSERT_NE(core, nullptr);
        view = platform::gl_view_create("window", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window = core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false,
                                          VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", nullptr, 3, 2,
                                          false, false, false, false, 0, nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        if (qoz::Core3D* core = qoz::Kernel::get()->get_core3d())
            core->kill_all_window3d();
        qoz::Kernel::get()->cleanup();
        qoz::Kernel::kill();
        if (view)
            platform::gl_view_destroy(view);
    }

    platform::GLView* view = nullptr;
    qoz::Window3D* window = nullptr;
};

TEST_F(CapiWindowGLTest, TheSizeIsTheRenderWindowsAndFollowsAResize)
{
    int width = -1, height = -1;
    EXPECT_EQ(QOZ_C_Window_GetSize(0, &width, &height), 1);
    EXPECT_EQ(width, VIEW_SIZE);
    EXPECT_EQ(height, VIEW_SIZE);

    ASSERT_EQ(qoz_window_update_size(0, 48, 40), 1);
    width = height = -1;
    EXPECT_EQ(QOZ_C_Window_GetSize(window->getid(), &width, nullptr), 1);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(QOZ_C_Window_GetSize(0, nullptr, &height), 1);
    EXPECT_EQ(height, 40);
}

}  // namespace
