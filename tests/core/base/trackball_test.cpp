// The virtual trackball: window positions on the sphere and rotations between them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/trackball.h"
#include "tests/core/base/math_expect.h"

namespace trackball_test {

namespace {

using vyk::quat;
using vyk::Trackball;
using vyk::vec3;
using vyk::vec4;
using mathtest::near;

constexpr float PI = 3.14159265f;

// With radius 100 and a 400 by 300 window the centre is (200, 150), and the expected values in the
// tests below rest on these numbers. The mode is set afterwards because the constructor call does
// not pass one.
Trackball make(Trackball::MODE mode)
{
    Trackball t(100, 400, 300);
    t.mode = mode;
    return t;
}

TEST(TrackballTest, DefaultTrackballGivesZeroVectorsAndNoRotation)
{
    const Trackball t;
    EXPECT_EQ(t.radius, 0.0f);
    EXPECT_EQ(t.screen_width, 0);
    EXPECT_EQ(t.half_height, 0.0f);
    EXPECT_EQ(t.mode, Trackball::ARC);
    for (int x : {0, 17, -40})
        EXPECT_TRUE(near(t.getVector(x, 2 * x), vec3(0, 0, 0), 0.0f));
    // With radius 0 both positions give zero vectors, which span no angle or axis. The result must
    // still be a usable quaternion, the same as a default one.
    EXPECT_TRUE(near(t.getRotationQuaternion(10, 20, 300, 40), quat(), 1e-6f));
}

TEST(TrackballTest, ZeroRadiusOrSizeGivesZeroVectors)
{
    // Each case sets just one of radius, width and height to zero, so any one of them alone must
    // be enough for a zero vector.
    const Trackball cases[] = {Trackball(0, 400, 300), Trackball(100, 0, 300), Trackball(100, 400, 0)};
    for (const Trackball& t : cases)
        EXPECT_TRUE(near(t.getVector(10, 10), vec3(0, 0, 0), 0.0f));
}

TEST(TrackballTest, SettersKeepTheModeAndHalveTheSize)
{
    Trackball t = make(Trackball::PROJECT);
    // The odd height 481 must halve to 240.5, which an integer division would cut to 240.
    t.set(50, 640, 481);
    EXPECT_EQ(t.mode, Trackball::PROJECT);
    EXPECT_EQ(t.radius, 50.0f);
    EXPECT_EQ(t.half_width, 320.0f);
    EXPECT_EQ(t.half_height, 240.5f);
    t.setScreenSize(100, 60);
    EXPECT_EQ(t.screen_width, 100);
    EXPECT_EQ(t.half_height, 30.0f);
    EXPECT_EQ(t.radius, 50.0f);
}

TEST(TrackballTest, CentreMapsToThePoleInBothModes)
{
    for (Trackball::MODE mode : {Trackball::ARC, Trackball::PROJECT})
        EXPECT_TRUE(near(make(mode).getVector(200, 150), vec3(0, 0, 100))) << mode;
}

TEST(TrackballTest, WindowRowsGrowDownSphereYGrowsUp)
{
    // Around the centre (200, 150), row 100 lies above it and must give a positive y, row 200
    // below it a negative one. Columns need no flip: 250 is right of the centre and gives a
    // positive x.
    for (Trackball::MODE mode : {Trackball::ARC, Trackball::PROJECT}) {
        const Trackball t = make(mode);
        EXPECT_GT(t.getVector(200, 100).y, 0.0f) << mode;
        EXPECT_LT(t.getVector(200, 200).y, 0.0f) << mode;
        EXPECT_GT(t.getVector(250, 150).x, 0.0f) << mode;
    }
}

TEST(TrackballTest, ArcMeasuresDistanceAlongTheSphere)
{
    const Trackball t = make(Trackball::ARC);
    struct Case {
        float mx, my;
        vec3 want;
    };
    // In arc mode the distance from the centre is a length along the sphere, so the angle is
    // distance / radius. A quarter of the circle is 100 * PI / 2, about 157 pixels, and ends on
    // the rim at z = 0; twice that ends on the far pole. The offset (30, 40) has length 50, hence
    // an angle of 0.5: z is 100 * cos(0.5), and 100 * sin(0.5) is shared between x and y as 3 to
    // 4.
    const float quarter = 100 * PI / 2;
    const Case cases[] = {
        {quarter, 0, vec3(100, 0, 0)},
        {0, -quarter, vec3(0, -100, 0)},
        {-100 * PI, 0, vec3(0, 0, -100)},
        {30, 40, vec3(30 * std::sin(0.5f) / 0.5f, 40 * std::sin(0.5f) / 0.5f, 100 * std::cos(0.5f))},
    };
    for (const Case& c : cases) {
        const vec3 v = t.getVectorWithArc(c.mx, c.my);
        EXPECT_TRUE(near(v, c.want, 1e-3f)) << c.mx << ", " << c.my;
        EXPECT_NEAR(v.length(), 100.0f, 1e-3f);
    }
}

TEST(TrackballTest, ProjectUsesTheSphereInsideAndTheHyperbolaOutside)
{
    const Trackball t = make(Trackball::PROJECT);
    // d² = r²/2 is still on the sphere.
    EXPECT_TRUE(near(t.getVector(250, 100), vec3(50, 50, std::sqrt(5000.0f)), 1e-3f));
    struct Case {
        float mx, my;
    };
    // These are offsets from the centre, not window positions, and some lie beyond the window. All
    // have d² above 5000, the limit for radius 100: (51, 50) is just past it with 5101.
    const Case outside[] = {{51, 50}, {-80, 10}, {0, 90}, {0, -200}, {300, -1}, {-70.5f, -70.5f}};
    for (const Case& c : outside) {
        const vec3 v = t.getVectorWithProject(c.mx, c.my);
        const float d = std::sqrt(c.mx * c.mx + c.my * c.my);
        // Outside the limit z is r² / 2 divided by d, and x and y are fitted so that the length
        // stays 100. For (0, 90), z is 5000 / 90, about 55.6, and y is about 83.1.
        EXPECT_NEAR(v.z, 5000.0f / d, 1e-3f) << c.mx << ", " << c.my;
        EXPECT_NEAR(v.length(), 100.0f, 1e-3f) << c.mx << ", " << c.my;
        // Same direction in the window plane.
        EXPECT_NEAR(v.x * c.my - v.y * c.mx, 0.0f, 1e-2f);
        // The cross product above is also zero for a vector pointing the opposite way; the sign of
        // the dot product rules that out.
        EXPECT_GE(v.x * c.mx + v.y * c.my, 0.0f);
    }
}

TEST(TrackballTest, RotationTurnsTheSecondPositionIntoTheFirst)
{
    for (Trackball::MODE mode : {Trackball::ARC, Trackball::PROJECT}) {
        const Trackball t = make(mode);
        EXPECT_TRUE(near(t.getRotationQuaternion(230, 110, 230, 110), quat(), 1e-6f)) << mode;
        const int moves[][4] = {{260, 150, 200, 150}, {180, 90, 220, 200}, {390, 20, 10, 290}};
        for (const auto& m : moves) {
            // The first pair of coordinates is where the rotation ends and the second where it
            // starts, so q must carry the vector under (m[2], m[3]) to the one under (m[0], m[1]).
            // Swapping the pairs would give the inverse turn.
            const quat q = t.getRotationQuaternion(m[0], m[1], m[2], m[3]);
            const vec3 from = t.getUnitVector(m[2], m[3]);
            const vec3 to = t.getUnitVector(m[0], m[1]);
            EXPECT_TRUE(mathtest::near_xyz(q * vec4(from.x, from.y, from.z, 0), vec4(to.x, to.y, to.z, 0)))
                << mode << ": " << m[0] << ", " << m[1] << " from " << m[2] << ", " << m[3];
        }
    }
}

TEST(TrackballTest, RotationBetweenOppositePointsIsAHalfTurn)
{
    // With the arc twice as long as a quarter of the sphere, the right edge lands on the far pole.
    Trackball t(200 / PI, 400, 300);
    // The right edge is 200 pixels from the centre, and 200 / (200 / PI) gives an angle of PI.
    // Opposite vectors have a cross product of zero length, which names no axis, and dividing by
    // that length would give NaN. Hence the check of each component.
    const quat q = t.getRotationQuaternion(400, 150, 200, 150);
    for (float c : {q.x, q.y, q.z, q.w})
        EXPECT_FALSE(std::isnan(c));
    // The w of a unit quaternion is the cosine of half the angle, so a half turn gives cos(90°) =
    // 0.
    EXPECT_NEAR(q.w, 0.0f, 1e-3f);
    EXPECT_TRUE(mathtest::near_xyz(q * vec4(0, 0, 1, 0), vec4(0, 0, -1, 0), 1e-3f));
}

TEST(TrackballTest, ClampKeepsOnePixelInsideTheHalfSize)
{
    const Trackball t = make(Trackball::ARC);
    struct Case {
        float in, x, y;
    };
    // The limits are half the size minus one: 200 - 1 = 199 for x and 150 - 1 = 149 for y. So 199
    // passes through clampX unchanged while clampY cuts it to 149.
    const Case cases[] = {
        {0, 0, 0}, {149, 149, 149}, {150, 150, 149}, {-150, -150, -149}, {199, 199, 149},
        {200, 199, 149}, {-200, -199, -149}, {1000, 199, 149}, {-1000, -199, -149},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.clampX(c.in), c.x) << c.in;
        EXPECT_EQ(t.clampY(c.in), c.y) << c.in;
    }
}

TEST(TrackballTest, PrintSelfWritesTheState)
{
    struct Case {
        Trackball::MODE mode;
        const char* mode_line;
    };
    for (const Case& c : {Case{Trackball::ARC, "ARC"}, Case{Trackball::PROJECT, "PROJECT"}}) {
        const Trackball t = make(c.mode);
        // The capture has to start before printSelf runs, and reading the captured text also ends
        // it, so each mode gets its own text. The whole string is compared, padding and closing
        // blank line included.
        testing::internal::CaptureStdout();
        t.printSelf();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::string("===== Trackball =====\n     Radius: 100\nScreen Size: (400, 300)\n       Mode: ") +
                           c.mode_line + "\n\n");
    }
}

}  // namespace

}  // namespace trackball_test
