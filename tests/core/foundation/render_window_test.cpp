// Render windows and the description they are made from.
#include <gtest/gtest.h>

#include "core/foundation/render_window.h"

namespace {

// Pins down the state a render window and its description start with, and the little that changes
// afterwards. A window carries its own description in `data`, so a size written through the window
// is read back both from its getters and from that member. Ids and renderer data belong to one
// window each.
TEST(RenderWindowTest, NewWindowHasNoSizeAndNoMultisampling)
{
    vyk::RenderWindow window;
    EXPECT_EQ(window.get_width(), 0);
    EXPECT_EQ(window.get_height(), 0);
    EXPECT_STREQ(window.data.msaa_mode, "Off");
    EXPECT_EQ(window.getrdata(), nullptr);
    EXPECT_EQ(window.host_view, nullptr);
    EXPECT_FALSE(window.check_GL_ATI_meminfo());
    EXPECT_FALSE(window.init_ok);
    EXPECT_FALSE(window.core_profile);
}

TEST(RenderWindowTest, DescriptionAsksForALegacyContextWithFullDepthAndColour)
{
    const vyk::RenderWindowData data;
    EXPECT_EQ(data.gpu_index, 0u);
    EXPECT_EQ(data.host_handle, nullptr);
    EXPECT_EQ(data.host_view, nullptr);
    EXPECT_EQ(data.api_version_major, 2);
    EXPECT_EQ(data.api_version_minor, 1);
    for (bool flag : {data.core_profile, data.debug_profile, data.no_offline_renderers, data.spare,
                      data.vsync, data.software_renderer})
        EXPECT_FALSE(flag);
    EXPECT_EQ(data.depth_bits, 32);
    EXPECT_EQ(data.color_bits, 32);
    EXPECT_EQ(data.reserved_value, 0);
    EXPECT_EQ(data.reserved_byte, 0);
    EXPECT_STREQ(data.msaa_mode, "Off");
}

TEST(RenderWindowTest, SizeUpdatesLandInTheDescription)
{
    vyk::RenderWindow window;
    window.update_size(800, 600);
    EXPECT_EQ(window.get_width(), 800);
    EXPECT_EQ(window.get_height(), 600);
    EXPECT_EQ(window.data.width, 800);
    EXPECT_EQ(window.data.height, 600);
}

TEST(RenderWindowTest, WindowsTakeIncreasingIdsAndKeepTheRendererData)
{
    vyk::RenderWindow first;
    vyk::RenderWindow second;
    EXPECT_GT(second.getid(), first.getid());
    int record = 0;
    // The address of a local int serves as an opaque token: the same pointer must come back, and
    // the second window must still answer null, so the value is not shared between windows.
    first.setrdata(&record);
    EXPECT_EQ(first.getrdata(), &record);
    EXPECT_EQ(second.getrdata(), nullptr);
}

}  // namespace
