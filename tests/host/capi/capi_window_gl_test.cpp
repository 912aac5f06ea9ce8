// The script API's window size on a real headless window: the render window's size, and a
// resize that the renderer takes over.
#include "host/capi/capi_window.h"

#include <gtest/gtest.h>

#include "core/base/thread.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/host/capi/capi_gl_window.h"

namespace capi_window_gl_test {

namespace {

const int VIEW_SIZE = 32;

class CapiWindowGLTest : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("window", VIEW_SIZE, VIEW_SIZE));
    }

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

}  // namespace capi_window_gl_test
