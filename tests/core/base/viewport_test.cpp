// The viewport rectangle: zero when new, set as given, copied whole.
#include <gtest/gtest.h>

#include "core/base/viewport.h"

namespace {

// Checks the four fields separately, so a failure names the one that differs.
void expect_rect(const vyk::Viewport& v, int x, int y, int width, int height)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.width, width);
    EXPECT_EQ(v.height, height);
}

TEST(ViewportTest, StartsEmptyStoresWhatIsSetAndCopiesAllFour)
{
    vyk::Viewport v;
    expect_rect(v, 0, 0, 0, 0);

    v.set(-10, 20, 800, 600);
    expect_rect(v, -10, 20, 800, 600);

    vyk::Viewport copy(v);
    expect_rect(copy, -10, 20, 800, 600);

    // The target first gets four other values, so a field that the assignment skipped would keep
    // its old number and fail the check.
    vyk::Viewport assigned;
    assigned.set(1, 2, 3, 4);
    assigned = v;
    expect_rect(assigned, -10, 20, 800, 600);
}

}  // namespace
