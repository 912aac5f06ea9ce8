// Curves: a line strip of kept points, each written to its vertex; index checks on every setter
// and getter, a failed point allocation logged and reported, and the points freed by a clean-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/foundation/node_type.h"
#include "core/scene/curve.h"
#include "core/scene/polyline_data.h"
#include "tests/core/base/log_capture.h"

namespace curve_test {

namespace {

using vyk::Curve;
using vyk::vec3;
using vyk::vec4;

// Compares with EXPECT, so a mismatch in one component still lets the others be checked. Failures
// are reported at the lines in here, and it takes a caller's SCOPED_TRACE to tell which case was
// running.
void expect_vec4(const vec4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(CurveTest, AnAllocatedCurveIsALineStripOfPointsAtTheOrigin)
{
    Curve curve;
    EXPECT_EQ(curve.get_type(), vyk::NODE_TYPE_CURVE);
    EXPECT_TRUE(curve.is_type_of(vyk::NODE_TYPE_POLYLINE));
    EXPECT_EQ(curve.get_num_points(), 0u);
    ASSERT_TRUE(curve.alloc(5));
    EXPECT_EQ(curve.get_num_points(), 5u);
    EXPECT_EQ(curve.get_num_vertices(nullptr), 5u);
    EXPECT_EQ(curve.get_polyline_data()->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINE_STRIP);
    for (size_t i = 0; i < 5; ++i)
        expect_vec4(curve.get_value_vec4(i), 0, 0, 0, 1);

    // Moves point 2 off the origin so that the second alloc has a value to discard; index 2 is
    // also the last one valid among the three new points.
    ASSERT_TRUE(curve.set_value(2, vec4(1, 2, 3, 1)));
    ASSERT_TRUE(curve.alloc(3));
    EXPECT_EQ(curve.get_num_vertices(nullptr), 3u);
    // New points replace the old.
    expect_vec4(curve.get_value_vec4(2), 0, 0, 0, 1);
}

TEST(CurveTest, EverySetterKeepsThePointAndWritesItsVertex)
{
    const float xyzw[4] = {7, 8, 9, 0.5f};
    // Each case goes through a different overload but writes index 2, so the same checks serve
    // them all. The vec3 case passes no w and expects 1.
    const struct {
        const char* name;
        std::function<bool(Curve&)> set;
        vec4 expected;
    } cases[] = {
        {"vec4", [](Curve& c) { return c.set_value(2, vec4(1, 2, 3, 2)); }, {1, 2, 3, 2}},
        {"vec3", [](Curve& c) { return c.set_value(2, vec3(4, 5, 6)); }, {4, 5, 6, 1}},
        {"components", [](Curve& c) { return c.set_value(2, 1.5f, 2.5f, 3.5f, 4.5f); }, {1.5f, 2.5f, 3.5f, 4.5f}},
        {"float array", [&xyzw](Curve& c) { return c.set_value(2, xyzw); }, {7, 8, 9, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh curve for each case keeps a value set by an earlier overload from satisfying the
        // checks.
        Curve curve;
        ASSERT_TRUE(curve.alloc(5));
        EXPECT_TRUE(c.set(curve));
        const vec4& e = c.expected;
        expect_vec4(curve.get_value_vec4(2), e.x, e.y, e.z, e.w);
        // The vertex is read back from the polyline data separately, since a setter could update
        // the kept point and leave the drawn one behind.
        expect_vec4(curve.get_polyline_data()->get_position_4f(2), e.x, e.y, e.z, e.w);
        const vec3 xyz = curve.get_value_vec3(2);
        EXPECT_FLOAT_EQ(xyz.y, e.y);
        // ASSERT leaves the test on null, before the next line dereferences the pointer.
        ASSERT_NE(curve.get_value_vec4_ptr(2), nullptr);
        EXPECT_FLOAT_EQ(curve.get_value_vec4_ptr(2)->z, e.z);
        ASSERT_NE(curve.get_value_xyzw_ptr(2), nullptr);
        EXPECT_FLOAT_EQ(curve.get_value_xyzw_ptr(2)[3], e.w);
        // The neighbouring point must keep its default, which shows the write stayed within index
        // 2.
        expect_vec4(curve.get_value_vec4(1), 0, 0, 0, 1);
    }
}

TEST(CurveTest, PastThePointsSettersRefuseAndGettersGiveTheDefaultOrNull)
{
    Curve curve;
    const float xyzw[4] = {1, 1, 1, 1};
    // Without points, then at index 5 of 5.
    for (size_t points : {size_t(0), size_t(5)}) {
        SCOPED_TRACE(points);
        // The first pass leaves the curve unallocated; the second gives it indices 0 to 4, making
        // 5 the first one out of range.
        if (points > 0) {
            ASSERT_TRUE(curve.alloc(points));
        }
        EXPECT_FALSE(curve.set_value(5, vec4(1, 1, 1, 1)));
        EXPECT_FALSE(curve.set_value(5, vec3(1, 1, 1)));
        EXPECT_FALSE(curve.set_value(5, 1, 1, 1, 1));
        EXPECT_FALSE(curve.set_value(5, xyzw));
        expect_vec4(curve.get_value_vec4(5), 0, 0, 0, 1);
        const vec3 xyz = curve.get_value_vec3(5);
        EXPECT_FLOAT_EQ(xyz.x, 0);
        EXPECT_FLOAT_EQ(xyz.z, 0);
        EXPECT_EQ(curve.get_value_vec4_ptr(5), nullptr);
        EXPECT_EQ(curve.get_value_xyzw_ptr(5), nullptr);
    }
    // The cast selects the float array overload. The curve has five points by now, so index 0 is
    // valid and the null pointer alone accounts for the refusal.
    EXPECT_FALSE(curve.set_value(0, static_cast<const float*>(nullptr)));
    expect_vec4(curve.get_value_vec4(0), 0, 0, 0, 1);
}

TEST(CurveTest, AFailedPointAllocationIsLoggedAndKeepsTheCountWithoutPoints)
{
    LogCapture log;
    Curve curve;
    // More points than an array can be sized for: the allocation throws before asking for memory.
    const size_t too_many = SIZE_MAX / 8;
    // At four floats a point, SIZE_MAX / 8 points would need about twice SIZE_MAX bytes.
    EXPECT_FALSE(curve.alloc(too_many));
    EXPECT_TRUE(log.has_line_starting("std::bad_alloc exception caught - what: "));
    // The count stays as requested although no points exist, so a nonzero count does not prove
    // there is storage. Index 0 is below that count, yet the setter and the pointer getter must
    // still refuse it.
    EXPECT_EQ(curve.get_num_points(), too_many);
    EXPECT_FALSE(curve.set_value(0, vec4(1, 1, 1, 1)));
    EXPECT_EQ(curve.get_value_vec4_ptr(0), nullptr);
    EXPECT_EQ(curve.get_num_vertices(nullptr), 0u) << "no vertices asked for";
}

TEST(CurveTest, ACurveOfNoPointsIsCompleteAndDrawsNothing)
{
    Curve curve;
    EXPECT_TRUE(curve.alloc(0));
    EXPECT_EQ(curve.get_num_points(), 0u);
    EXPECT_EQ(curve.get_num_vertices(nullptr), 0u);
    // With a count of 0, even index 0 is past the end.
    EXPECT_FALSE(curve.set_value(0, vec4(1, 1, 1, 1)));
}

TEST(CurveTest, ACleanUpFreesThePointsAndTheStore)
{
    Curve curve;
    ASSERT_TRUE(curve.alloc(4));
    EXPECT_TRUE(curve._cleanup(nullptr));
    EXPECT_EQ(curve.get_num_points(), 0u);
    EXPECT_EQ(curve.get_value_vec4_ptr(0), nullptr);
    EXPECT_EQ(curve.get_polyline_data(), nullptr);
    // Freeing again after the clean-up must still succeed, with the points and the polyline data
    // already gone.
    EXPECT_TRUE(curve.free());
}

}  // namespace

}  // namespace curve_test
