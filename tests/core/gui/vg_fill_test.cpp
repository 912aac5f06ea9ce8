// Fills on the CPU: the interior fans, which paths count as convex, and the antialiasing
// fringe: one fringe wide, outside solid shapes and inside holes, its coverage from 1 to 0.
#include <gtest/gtest.h>

#include <cmath>

#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_geometry.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vg_fill_test {

using namespace vyk;
using vgtest::RecordedCall;
using vgtest::RecordingContext;

namespace {

const float PI = 3.14159265f;

// The first corner lies at -PI / 2, straight up, since y grows downwards. With 5 tips, step 1
// gives 10 corners 36 degrees apart, and step 2 gives 5 corners 144 degrees apart, which makes the
// outline go round twice.
void star(NVGcontext* ctx, float cx, float cy, float outer, float inner, int tips, int step)
{
    // step 1 with an inner radius: a concave star; step 2 without: a self-crossing pentagram.
    const int corners = step == 1 ? tips * 2 : tips;
    for (int i = 0; i < corners; ++i) {
        const float a = -PI / 2 + i * step * 2 * PI / corners;
        // Odd corners are the notches, in step 1 only. With step 2 the inner radius is never used,
        // so callers pass 0.
        const float r = step == 1 && i % 2 ? inner : outer;
        const float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        i == 0 ? nvgMoveTo(ctx, x, y) : nvgLineTo(ctx, x, y);
    }
    nvgClosePath(ctx);
}

// Each test gets its own recording renderer and context, with a frame already begun at pixel ratio
// 1, which makes the fringe one pixel wide.
class VgFills : public ::testing::Test {
protected:
    void SetUp() override { nvgBeginFrame(ctx, 64, 64, 1); }

    // Clearing first means the recorded call is the one made by this fill. The reference points
    // into the recorder's list, so it is good only until the next fill_once.
    const RecordedCall& fill_once()
    {
        rc.recorder().calls.clear();
        nvgFill(ctx);
        EXPECT_EQ(rc.recorder().calls.size(), 1u);
        return rc.recorder().calls.back();
    }

    RecordingContext rc;
    // Declared after rc because members are initialized in declaration order and this one is taken
    // from rc.
    NVGcontext* ctx = rc.ctx();
};

}  // namespace

TEST_F(VgFills, EachPathGivesAFanOfItsPointsAndOnlySimpleOneTurnLoopsAreConvex)
{
    // The fan size is the number of outline points: 4 for the rectangle, 5 tips and 5 notches for
    // the star, 5 for the pentagram. The pentagram turns the same way at each corner but goes
    // round twice, so a test of turn direction alone would wrongly call it convex.
    const struct {
        const char* name;
        void (*shape)(NVGcontext*);
        int fan;
        bool convex;
    } cases[] = {
        {"rectangle", [](NVGcontext* c) { nvgRect(c, 8, 8, 20, 10); }, 4, true},
        {"concave star", [](NVGcontext* c) { star(c, 32, 32, 20, 8, 5, 1); }, 10, false},
        {"pentagram", [](NVGcontext* c) { star(c, 32, 32, 20, 0, 5, 2); }, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvgBeginPath(ctx);
        c.shape(ctx);
        const RecordedCall& call = fill_once();
        ASSERT_EQ(call.paths.size(), 1u);
        EXPECT_EQ(call.paths[0].fill.size(), static_cast<size_t>(c.fan));
        EXPECT_EQ(call.paths[0].convex, c.convex);
        // With antialiasing on, u = 0.5 is the middle of the coverage ramp, where coverage is
        // full.
        for (const VgVertex& v : call.paths[0].fill)
            EXPECT_FLOAT_EQ(v.u, 0.5f);
    }
}

TEST_F(VgFills, PathsWithoutAnAreaDrawNothingAndEmptyPathsAreLeftOut)
{
    nvgBeginPath(ctx);
    nvgFill(ctx);
    // No new path is begun here, so the line joins the current path. Two points enclose nothing,
    // and neither this fill nor the one before it may record a call.
    nvgMoveTo(ctx, 1, 1);
    nvgLineTo(ctx, 20, 20);
    nvgFill(ctx);
    EXPECT_TRUE(rc.recorder().calls.empty());

    // Added to the path that still holds the open line. One recorded path instead of two shows
    // that the line was left out of the fill.
    nvgRect(ctx, 0, 0, 10, 10);
    const RecordedCall& call = fill_once();
    EXPECT_EQ(call.paths.size(), 1u);
}

TEST_F(VgFills, TheFringeRunsOneFringeWideOutsideASolidShapeAndInsideAHole)
{
    nvgBeginFrame(ctx, 64, 64, 2);  // fringe 0.5 px
    nvgBeginPath(ctx);
    nvgRect(ctx, 10, 10, 40, 40);
    nvgRect(ctx, 20, 20, 20, 20);
    // The winding applies to the sub-path added last, so only the inner square becomes a hole.
    nvgPathWinding(ctx, NVG_HOLE);
    const RecordedCall& call = fill_once();
    ASSERT_EQ(call.paths.size(), 2u);
    EXPECT_FLOAT_EQ(call.fringe, 0.5f);
    // Measured as distance from the centre (30, 30): the solid's fringe ends at 20 + 0.5 = 20.5,
    // the hole's at 10 - 0.5 = 9.5.
    const float offsets[2] = {0.5f, -0.5f};  // outward from the solid, into the hole
    const float centres[2][2] = {{30, 30}, {30, 30}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto& strip = call.paths[p].stroke;
        ASSERT_EQ(strip.size(), 10u);  // a pair per corner and the first pair again
        const float half = p == 0 ? 20 : 10;
        // Vertices come in pairs: the even one lies on the shape's edge with u 0.5, the odd one at
        // the far side of the fringe with u 0.
        for (size_t i = 0; i < strip.size(); i += 2) {
            const VgVertex& inner = strip[i];
            const VgVertex& outer = strip[i + 1];
            EXPECT_FLOAT_EQ(inner.u, 0.5f);
            EXPECT_FLOAT_EQ(outer.u, 0.0f);
            EXPECT_FLOAT_EQ(inner.v, 1.0f);
            EXPECT_FLOAT_EQ(outer.v, 1.0f);
            // Square corners: the outer vertex sits diagonally off the corner by one fringe each way.
            EXPECT_FLOAT_EQ(std::fabs(inner.x - centres[p][0]), half);
            EXPECT_FLOAT_EQ(std::fabs(outer.x - centres[p][0]), half + offsets[p]);
            EXPECT_FLOAT_EQ(std::fabs(outer.y - centres[p][1]), half + offsets[p]);
        }
    }
}

TEST_F(VgFills, WithoutAntialiasingNoFringeIsMade)
{
    // A context of its own without NVG_ANTIALIAS; the fixture's context takes no part in this
    // test.
    RecordingContext plain(NVG_STENCIL_STROKES);
    nvgBeginFrame(plain.ctx(), 64, 64, 1);
    nvgBeginPath(plain.ctx());
    nvgCircle(plain.ctx(), 32, 32, 10);
    nvgFill(plain.ctx());
    ASSERT_EQ(plain.recorder().calls.size(), 1u);
    EXPECT_TRUE(plain.recorder().calls[0].paths[0].stroke.empty());
    EXPECT_FALSE(plain.recorder().calls[0].paths[0].fill.empty());
}

TEST_F(VgFills, ASharpTipsFringeIsCutToABevelAndANotchsMiterIsShortened)
{
    nvgBeginPath(ctx);
    star(ctx, 32, 32, 20, 8, 5, 1);
    const RecordedCall& call = fill_once();
    const auto& strip = call.paths[0].stroke;
    // Five tips of two pairs, five notches of one, and the first pair again.
    ASSERT_EQ(strip.size(), 2u * (5 * 2 + 5 + 1));
    for (size_t i = 0; i < strip.size(); i += 2) {
        // The distance across one pair. A plain offset is one fringe, 1.0, and a mitered right
        // angle would give about 1.41. The upper bound is the miter limit of 2.4, and 1e-4 allows
        // for float rounding.
        const float reach = std::hypot(strip[i + 1].x - strip[i].x, strip[i + 1].y - strip[i].y);
        EXPECT_GE(reach, 1.0f - 1e-4f);
        EXPECT_LE(reach, 2.4f + 1e-4f);
    }
}

TEST(VgExpandFill, AnEmptyCacheMakesNothing)
{
    // A cleared cache holds no paths, so the expansion has to return false and leave the list of
    // draws empty.
    VgPathCache cache;
    cache.clear();
    EXPECT_FALSE(vg_expand_fill(cache, 1, NVG_MITER, 2.4f));
    EXPECT_TRUE(cache.draws.empty());
}

}  // namespace vg_fill_test
