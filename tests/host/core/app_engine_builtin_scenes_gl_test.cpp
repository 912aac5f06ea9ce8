// The two scenes built into the 3D core, run end to end through the application-engine facade
// on real headless GL: their scripts call the script libraries, and the picture they leave is
// read back through the window's renderer after frames that do not swap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "host/core/app_engine.h"
#include "tests/host/core/app_engine_gl_fixture.h"

namespace app_engine_builtin_scenes_gl_test {

namespace {

struct Rgb {
    int r, g, b;
};

const Rgb WHITE = {255, 255, 255};
const Rgb GL_INFO_YELLOW = {255, 204, 0};
const Rgb RED = {255, 0, 0};
const int TOLERANCE = 3;

bool near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
           std::abs(a.b - b.b) <= TOLERANCE;
}

class BuiltinScenesGL : public hosttest::AppEngineGLTest {
protected:
    // The loaded scene's window on the scene's own GL 2.1 (compatibility) context, its INIT
    // run, then a few frames read back through the window's renderer.
    void run_loaded_scene()
    {
        ASSERT_EQ(engine.core3d_get_num_window3d(), 1u);
        ASSERT_NO_FATAL_FAILURE(bring_up_window(2, 1, false));
        ASSERT_TRUE(init_ran);
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(frame());
        vyk::Renderer* renderer = engine.core3d_get_renderer(window_id);
        ASSERT_NE(renderer, nullptr);
        renderer->finish_pipeline();
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        renderer->get_color_buffer_v2(pixels.data(), 0, 0, width, height);
    }

    // x from the left, y from the top, as the scripts place their text.
    Rgb at(int x, int y) const
    {
        const unsigned char* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Whether some pixel of the rows from top to bottom (from the top, inclusive) has the colour.
    bool band_has(const Rgb& colour, int top, int bottom) const
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < width; ++x)
                if (near(at(x, y), colour))
                    return true;
        return false;
    }

    void expect_no_script_error()
    {
        EXPECT_EQ(traces().find("error"), std::string::npos) << traces();
    }

    std::vector<unsigned char> pixels;
};

::testing::AssertionResult IsNear(const char*, const char*, const Rgb& actual, const Rgb& expected)
{
    if (near(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within "
           << TOLERANCE << " of (" << expected.r << ", " << expected.g << ", " << expected.b
           << ")";
}

// Without a scene file the zorvane variant draws its two-coloured quad over the whole window
// and prints its title in white and the GL information in yellow.
TEST_F(BuiltinScenesGL, TheDefaultSceneDrawsItsQuadTitleAndGlInformation)
{
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph("", 400, 300));
    run_loaded_scene();
    ASSERT_FALSE(pixels.empty());

    const Rgb bottom = {51, 115, 166};
    const Rgb top = {102, 102, 115};
    EXPECT_PRED_FORMAT2(IsNear, at(0, height - 1), bottom);
    EXPECT_PRED_FORMAT2(IsNear, at(width - 1, height - 1), bottom);
    EXPECT_PRED_FORMAT2(IsNear, at(0, 0), top);
    EXPECT_PRED_FORMAT2(IsNear, at(width - 1, 0), top);

    EXPECT_TRUE(band_has(WHITE, 0, 40));
    EXPECT_TRUE(band_has(GL_INFO_YELLOW, 60, 125));
    // Nothing else on the picture is yellow: the quad alone is not.
    EXPECT_FALSE(band_has(GL_INFO_YELLOW, 200, height - 1));
    expect_no_script_error();
}

// After a scene that fails to load, the error scene clears to dark red and prints its notice
// in red as its first line.
TEST_F(BuiltinScenesGL, TheErrorSceneClearsToDarkRedAndPrintsItsNoticeInRed)
{
    ASSERT_TRUE(engine.core3d_load_error_xml_scene_graph());
    run_loaded_scene();
    ASSERT_FALSE(pixels.empty());

    const Rgb background = {51, 26, 26};
    EXPECT_PRED_FORMAT2(IsNear, at(0, 0), background);
    EXPECT_PRED_FORMAT2(IsNear, at(width - 1, height - 1), background);
    EXPECT_PRED_FORMAT2(IsNear, at(width / 2, height - 1), background);
    EXPECT_TRUE(band_has(RED, 0, 40));
    EXPECT_FALSE(band_has(RED, 60, height - 1));
    expect_no_script_error();
}

}  // namespace

}  // namespace app_engine_builtin_scenes_gl_test
