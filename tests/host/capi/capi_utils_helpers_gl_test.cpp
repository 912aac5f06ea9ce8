// Helper objects drawn through the script API on a real headless window, read back: a new line
// lies white where it was made and keeps its place when recoloured, and an axis tripod takes a
// length given before its first drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_utils_helpers.h"
#include "tests/host/capi/capi_colour_view_gl.h"

namespace capi_utils_helpers_gl_test {

namespace {

using Spot = std::pair<int, int>;

const hosttest::Pixel WHITE = {255, 255, 255, 255};

class CapiHelpersGL : public capitest::ColourViewGL {
protected:
    // An orthographic camera over `half` units either side of the centre, moved by half a pixel
    // so that whole coordinates fall on pixel centres: (x, y) lights pixel (32 + x * 32 / half,
    // 32 + y * 32 / half).
    int bind_camera(float half)
    {
        const float nudge = half / VIEW;
        int camera = 0;
        EXPECT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -half - nudge, half - nudge, -half - nudge,
                                            half - nudge, 1, 100),
                  1);
        EXPECT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW, VIEW), 1);
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        return camera;
    }

    static std::set<Spot> spots_of(const std::map<Spot, hosttest::Pixel>& drawn)
    {
        std::set<Spot> spots;
        for (const auto& entry : drawn)
            spots.insert(entry.first);
        return spots;
    }
};

// Over 8 units either side, x = -5 is pixel 12, x = 5 pixel 52 and y = 0 row 32.
TEST_F(CapiHelpersGL, ANewLineDrawsWhiteFromMinusFiveToFiveAndARecolouredStartDoesNotMoveIt)
{
    bind_camera(8.0f);
    int line = 0;
    ASSERT_EQ(qoz_utils_line_create(0, &line), 1);
    ASSERT_EQ(qoz_object_render(0, line), 1);
    const std::map<Spot, hosttest::Pixel> white = lit();
    for (const auto& entry : white) {
        EXPECT_EQ(entry.first.second, 32) << "only the row of y = 0 is lit";
        EXPECT_EQ(entry.second, WHITE) << entry.first.first;
        EXPECT_GE(entry.first.first, 12);
        EXPECT_LE(entry.first.first, 52);
    }
    for (int x = 13; x <= 51; ++x)
        EXPECT_EQ(white.count({x, 32}), 1u) << "x = " << x;

    ASSERT_EQ(qoz_utils_line_set_start_color(0, line, 1, 0, 0, 1), 1);
    clear();
    ASSERT_EQ(qoz_object_render(0, line), 1);
    const std::map<Spot, hosttest::Pixel> recoloured = lit();
    EXPECT_EQ(spots_of(recoloured), spots_of(white)) << "the line stays where it was";
    const hosttest::Pixel start = recoloured.at({13, 32});
    EXPECT_EQ(start[0], 255);
    EXPECT_LT(start[1], 32) << "red at the start";
    EXPECT_GT(recoloured.at({51, 32})[1], 220) << "white still at the end";

    ASSERT_EQ(qoz_utils_line_set_start_position(0, line, 0, 0, 0), 1);
    clear();
    ASSERT_EQ(qoz_object_render(0, line), 1);
    const std::map<Spot, hosttest::Pixel> moved = lit();
    EXPECT_EQ(moved.count({20, 32}), 0u) << "the start moved to the centre";
    EXPECT_EQ(moved.count({40, 32}), 1u);
}

// A grid 8 wide (x) and 4 deep (z) in 4 x 2 subdivisions, turned to face the camera: its border
// at columns 16 and 48, its axes along column 32 and row 32, its subdivision lines at columns
// 24 and 40. Each colour of its own, so that the options show which lines are drawn.
TEST_F(CapiHelpersGL, GridOptionsShowTheBorderAndAxesFirstAndTheSubdivisionLinesSecond)
{
    bind_camera(8.0f);
    int grid = 0;
    ASSERT_EQ(qoz_utils_grid_create(0, &grid), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Orientation_Euler(grid, 90, 0, 0), 1);
    ASSERT_EQ(qoz_utils_grid_set_geometry_params(0, grid, 8, 4, 4, 2), 1);
    ASSERT_EQ(qoz_utils_grid_set_lines_color(0, grid, 0, 1, 0, 1), 1);
    ASSERT_EQ(qoz_utils_grid_set_main_lines_color(0, grid, 1, 1, 0, 1), 1);
    ASSERT_EQ(qoz_utils_grid_set_main_x_axis_color(0, grid, 1, 0, 0, 1), 1);
    ASSERT_EQ(qoz_utils_grid_set_main_z_axis_color(0, grid, 0, 0, 1, 1), 1);
    const hosttest::Pixel YELLOW = {255, 255, 0, 255};
    const struct {
        bool main_lines;
        bool subdivision_lines;
        std::set<hosttest::Pixel> colours;
    } cases[] = {
        {true, true, {hosttest::GREEN, YELLOW, hosttest::RED, hosttest::BLUE}},
        {true, false, {YELLOW, hosttest::RED, hosttest::BLUE}},
        {false, true, {hosttest::GREEN}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(qoz_utils_grid_set_display_lines_options(0, grid, c.main_lines,
                                                           c.subdivision_lines),
                  1);
        clear();
        ASSERT_EQ(qoz_object_render(0, grid), 1);
        const std::map<Spot, hosttest::Pixel> drawn = lit();
        std::set<hosttest::Pixel> colours;
        for (const auto& entry : drawn)
            colours.insert(entry.second);
        EXPECT_EQ(colours, c.colours) << c.main_lines << ", " << c.subdivision_lines;
        if (c.subdivision_lines) {
            EXPECT_EQ(drawn.count({24, 28}), 1u) << "a subdivision line at x = -2";
        }
        EXPECT_EQ(drawn.count({16, 44}), 0u) << "nothing past the depth of 4";
    }
}

// The rightmost pixel of the red (x) axis, -1 when none is lit.
int red_reach(const std::map<Spot, hosttest::Pixel>& drawn)
{
    int reach = -1;
    for (const auto& entry : drawn) {
        const hosttest::Pixel& p = entry.second;
        if (p[0] > 200 && p[1] < 60 && p[2] < 60)
            reach = std::max(reach, entry.first.first);
    }
    return reach;
}

// The camera's tripod looks at its axes from 3 units away with a 45 degree view: in a viewport of
// 64 pixels a unit is 32 / (3 tan 22.5) pixels long. The object's is seen through the camera bound,
// over one unit either side: 32 pixels a unit.
TEST_F(CapiHelpersGL, ATripodLengthSetBeforeTheFirstDrawingIsTheOneDrawn)
{
    const float camera_unit = 32.0f / (3.0f * 0.41421356f);
    const int camera = bind_camera(1.0f);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    const struct {
        const char* what;
        std::function<int(float)> scale;
        std::function<int()> render;
        float unit;
    } kinds[] = {
        {"camera", [](float s) { return qoz_utils_tripod_visualizer_camera_scale(0, s); },
         [&] { return qoz_utils_tripod_visualizer_camera_render(0, camera, 0, 0, VIEW, VIEW); },
         camera_unit},
        {"object", [](float s) { return qoz_utils_tripod_visualizer_object_scale(0, s); },
         [&] {
             // The camera's tripod leaves its own camera bound.
             EXPECT_EQ(qoz_camera_bind(0, camera), 1);
             return qoz_utils_tripod_visualizer_object_render(0, object);
         },
         32.0f},
    };
    for (const auto& kind : kinds) {
        for (float length : {0.5f, 0.25f}) {
            ASSERT_EQ(kind.scale(length), 1) << kind.what;
            clear();
            ASSERT_EQ(kind.render(), 1) << kind.what;
            const float expected = 32.0f + length * kind.unit;
            const int reach = red_reach(lit());
            EXPECT_NEAR(reach, expected, 2.0f) << kind.what << ", length " << length;
        }
    }
}

}  // namespace

}  // namespace capi_utils_helpers_gl_test
