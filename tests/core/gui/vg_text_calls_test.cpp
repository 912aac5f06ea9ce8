// The text calls of the drawing interface on a context over a recording back end: the quads
// they hand over lie where measuring says, under the state's transform, paint and scissor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/gui/vg/vg.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vg_text_calls_test {

using namespace vyk;
using vgtest::CallKind;
using vgtest::RecordedCall;
using vgtest::RecordingContext;

namespace {

// The path is absolute, so these tests depend on DejaVu Sans being installed there; without it
// nvgCreateFont answers -1 and SetUp stops the test.
const char* SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// GoogleTest builds a new fixture for each test, so the recorder starts empty, the first font gets
// handle 0, and a frame with that font at size 20 is already open when the test body runs.
class VgTextCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, nvgCreateFont(ctx(), "sans", SANS));
        // The font and size are set after the frame begins, the same order quad_size follows for
        // each frame it opens.
        nvgBeginFrame(ctx(), 200, 100, 1);
        nvgFontFace(ctx(), "sans");
        nvgFontSize(ctx(), 20);
    }

    NVGcontext* ctx() { return context.ctx(); }

    // Joins the vertices of all recorded triangle calls in call order and skips other kinds. Each
    // glyph is a quad of six vertices, so its vertices 0 and 2 are opposite corners.
    std::vector<VgVertex> text_vertices() const
    {
        std::vector<VgVertex> verts;
        for (const RecordedCall& call : context.recorder().calls)
            if (call.kind == CallKind::TRIANGLES)
                verts.insert(verts.end(), call.triangles.begin(), call.triangles.end());
        return verts;
    }

    RecordingContext context;
};

::testing::AssertionResult inside(const std::vector<VgVertex>& verts, const float* box)
{
    // The box is min x, min y, max x, max y. The slack of a thousandth of a pixel only absorbs
    // float rounding.
    const float slack = 1e-3f;
    // The first vertex outside ends the search and is named in the failure. An empty list passes,
    // so tests that need ink check the vertex count themselves.
    for (const VgVertex& v : verts)
        if (v.x < box[0] - slack || v.y < box[1] - slack || v.x > box[2] + slack ||
            v.y > box[3] + slack)
            return ::testing::AssertionFailure()
                   << "(" << v.x << ", " << v.y << ") outside [" << box[0] << ", " << box[1]
                   << ", " << box[2] << ", " << box[3] << "]";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(VgTextCallsTest, DrawnQuadsLieInsideTheMeasuredBoundsForEveryAlignment)
{
    // The 0 entry sets no flag at all, so the calls must also agree when neither a horizontal nor
    // a vertical alignment is chosen.
    const int aligns[] = {0,
                          NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE,
                          NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE,
                          NVG_ALIGN_RIGHT | NVG_ALIGN_TOP,
                          NVG_ALIGN_LEFT | NVG_ALIGN_BOTTOM};
    for (int align : aligns) {
        // Without this the vertex count below would add up over the alignments.
        context.recorder().calls.clear();
        nvgTextAlign(ctx(), align);
        float bounds[4];
        const float advance = nvgTextBounds(ctx(), 100, 50, "Quiz g\xC3\xA9", nullptr, bounds);
        const float end = nvgText(ctx(), 100, 50, "Quiz g\xC3\xA9", nullptr);
        const std::vector<VgVertex> verts = text_vertices();
        // The text has seven code points, the last one written in two bytes. The space has no
        // quad, which leaves 6 quads of 6 vertices, 36 in all.
        EXPECT_EQ(6u * 6u, verts.size()) << align;  // six glyphs with ink
        EXPECT_TRUE(inside(verts, bounds)) << align;
        // nvgText answers the pen's end, so taking off the advance gives the start of the text
        // under any alignment. Right-aligned at 100 with an advance of 60, the end is 100 and the
        // start 40, which must be near the left bound.
        EXPECT_NEAR(end - advance, bounds[0], 1.0f) << align;
    }
}

TEST_F(VgTextCallsTest, TextFollowsTheTransformAndKeepsItsSizeAtAnyPixelRatio)
{
    float local[4];
    // Measured before any transform is set, so the bounds are in local coordinates and can be
    // mapped by hand below.
    nvgTextBounds(ctx(), 10, 30, "Hi", nullptr, local);

    // Translated and scaled: the quads fill the transformed bounds.
    nvgTranslate(ctx(), 20, 10);
    nvgScale(ctx(), 2, 2);
    nvgText(ctx(), 10, 30, "Hi", nullptr);
    // The scale was applied after the translation, so it does not stretch the offset: local x 10
    // lands at 20 + 2 * 10 = 40 and local y 30 at 10 + 2 * 30 = 70.
    const float window[4] = {20 + 2 * local[0], 10 + 2 * local[1], 20 + 2 * local[2],
                             10 + 2 * local[3]};
    std::vector<VgVertex> verts = text_vertices();
    ASSERT_FALSE(verts.empty());
    EXPECT_TRUE(inside(verts, window));

    // A quarter turn: the text runs down the view.
    context.recorder().calls.clear();
    nvgResetTransform(ctx());
    // A quarter turn takes (x, y) to (-y, x). The advance along x becomes movement down the view,
    // and ink above the baseline, where y is negative, gets a positive x.
    nvgRotate(ctx(), float(M_PI / 2));
    nvgText(ctx(), 0, 0, "HHHH", nullptr);
    verts = text_vertices();
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const VgVertex& v : verts) {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_y = std::min(min_y, v.y);
        max_y = std::max(max_y, v.y);
    }
    // Four capitals in a row are much longer than they are tall, so after the turn the long side
    // must be the vertical one.
    EXPECT_GT(max_y - min_y, 2 * (max_x - min_x));
    EXPECT_GE(min_y, -0.5f);
    EXPECT_GE(min_x, -0.5f);  // the glyphs stand above the baseline, now on its right

    // At a pixel ratio of 2, glyphs take twice the texels and the same window pixels.
    nvgEndFrame(ctx());
    // Draws one H in a frame of its own, because the ratio is fixed when a frame begins. It
    // answers the quad's height in window pixels and stores its height in texels through the
    // pointer.
    auto quad_size = [&](float ratio, float* texels) {
        nvgBeginFrame(ctx(), 200, 100, ratio);
        nvgFontFace(ctx(), "sans");
        nvgFontSize(ctx(), 20);
        // Clearing just before the draw makes the first quad in the recorder the one H of this
        // frame.
        context.recorder().calls.clear();
        nvgText(ctx(), 10, 30, "H", nullptr);
        const std::vector<VgVertex> q = text_vertices();
        // The v coordinates are fractions of the texture's height, so the newest texture's height
        // turns their difference back into texel rows.
        const vgtest::RecordedTexture& t = context.recorder().textures.back();
        *texels = (q[2].v - q[0].v) * t.height;
        nvgEndFrame(ctx());
        return q[2].y - q[0].y;
    };
    float texels1, texels2;
    const float height1 = quad_size(1, &texels1);
    const float height2 = quad_size(2, &texels2);
    EXPECT_NEAR(height1, height2, 1.0f);
    // The ratio-1 height is doubled here, and a rounding of one texel in it with it, hence a
    // tolerance of two texels.
    EXPECT_NEAR(2 * texels1, texels2, 2.0f);
}

TEST_F(VgTextCallsTest, TextIsDrawnWithTheFillPaintTheGlobalAlphaAndTheScissor)
{
    nvgFillColor(ctx(), nvgRGBAf(1, 0.5f, 0, 0.8f));
    nvgGlobalAlpha(ctx(), 0.5f);
    nvgScissor(ctx(), 5, 6, 30, 40);
    nvgText(ctx(), 10, 30, "A", nullptr);
    ASSERT_EQ(1u, context.recorder().calls.size());
    const RecordedCall& call = context.recorder().calls[0];
    EXPECT_EQ(CallKind::TRIANGLES, call.kind);
    EXPECT_FLOAT_EQ(0.5f, call.paint.innerColor.g);
    // The global alpha multiplies the fill's own alpha, 0.8 * 0.5 = 0.4, while the green channel
    // stays at 0.5, so the colour is not premultiplied at this point.
    EXPECT_FLOAT_EQ(0.4f, call.paint.innerColor.a);
    EXPECT_FLOAT_EQ(0.4f, call.paint.outerColor.a);
    // The scissor holds half extents: 30 by 40 becomes 15 and 20.
    EXPECT_FLOAT_EQ(15.0f, call.scissor.extent[0]);
    EXPECT_FLOAT_EQ(20.0f, call.scissor.extent[1]);
    EXPECT_GT(call.texture, 0);
}

TEST_F(VgTextCallsTest, TextBoxDrawsTheBrokenRowsALineApartInsideItsBounds)
{
    const char* text = "The quick brown fox jumps over the lazy dog again and again.";
    for (int align : {NVG_ALIGN_LEFT | NVG_ALIGN_TOP, NVG_ALIGN_CENTER | NVG_ALIGN_TOP,
                      NVG_ALIGN_RIGHT | NVG_ALIGN_BASELINE}) {
        context.recorder().calls.clear();
        nvgTextAlign(ctx(), align);
        nvgTextLineHeight(ctx(), 1.25f);
        NVGtextRow rows[16];
        // The rows point into the text and give the number of calls to expect, as well as each
        // row's range and width for placing it by hand.
        const int n = nvgTextBreakLines(ctx(), text, nullptr, 120, rows, 16);
        ASSERT_GT(n, 2);
        float lineh;
        nvgTextMetrics(ctx(), nullptr, nullptr, &lineh);
        float box[4];
        nvgTextBoxBounds(ctx(), 10, 5, 120, text, nullptr, box);
        nvgTextBox(ctx(), 10, 5, 120, text, nullptr);
        // One call per row, each row's quads inside its own line of the box.
        const std::vector<RecordedCall>& calls = context.recorder().calls;
        ASSERT_EQ(size_t(n), calls.size()) << align;
        for (int i = 0; i < n; ++i) {
            // nvgTextBox aligns each row within the width of 120. To measure a row on its own, the
            // horizontal flag is replaced by left and the x is worked out here. For a row 100
            // wide, centring gives 10 + 20 / 2 = 20 and right alignment 10 + 20 = 30.
            nvgTextAlign(ctx(), (align & ~(NVG_ALIGN_CENTER | NVG_ALIGN_RIGHT)) | NVG_ALIGN_LEFT);
            float x = 10;
            if (align & NVG_ALIGN_CENTER)
                x = 10 + (120 - rows[i].width) / 2;
            if (align & NVG_ALIGN_RIGHT)
                x = 10 + 120 - rows[i].width;
            float row_box[4];
            nvgTextBounds(ctx(), x, 5 + i * lineh, rows[i].start, rows[i].end, row_box);
            nvgTextAlign(ctx(), align);
            EXPECT_TRUE(inside(calls[size_t(i)].triangles, row_box)) << align << " row " << i;
            EXPECT_TRUE(inside(calls[size_t(i)].triangles, box)) << align << " row " << i;
        }
        // There are n - 1 steps between rows, and the last row takes one line without the 1.25
        // factor. With 4 rows and a line of 25, the box is 3 * 25 + 20 = 95 high.
        EXPECT_NEAR(box[3] - box[1], (n - 1) * lineh + lineh / 1.25f, 1.0f) << align;
    }
}

TEST_F(VgTextCallsTest, FontsAndSettingsFollowTheStateStack)
{
    EXPECT_EQ(0, nvgFindFont(ctx(), "sans"));
    EXPECT_EQ(-1, nvgFindFont(ctx(), "serif"));
    // The unknown face is set on a saved state, so nvgRestore has to bring back "sans" for the
    // last draw.
    nvgSave(ctx());
    nvgFontFace(ctx(), "serif");  // unknown: nothing drawn
    EXPECT_FLOAT_EQ(7.0f, nvgText(ctx(), 7, 20, "abc", nullptr));
    // The ones show that the bounds are written even when there is no usable face: they collapse
    // to the given x.
    float bounds[4] = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(0.0f, nvgTextBounds(ctx(), 7, 20, "abc", nullptr, bounds));
    EXPECT_FLOAT_EQ(7.0f, bounds[0]);
    EXPECT_FLOAT_EQ(7.0f, bounds[2]);
    NVGtextRow rows[2];
    EXPECT_EQ(0, nvgTextBreakLines(ctx(), "abc", nullptr, 100, rows, 2));
    EXPECT_TRUE(context.recorder().calls.empty());
    nvgRestore(ctx());
    EXPECT_GT(nvgText(ctx(), 7, 20, "abc", nullptr), 7.0f);
    // One call in total means that only the draw after the restore reached the back end.
    EXPECT_EQ(1u, context.recorder().calls.size());
}

TEST(VgTextCallsArguments, NullContextsTextsAndOutputsAreRefused)
{
    NVGtextRow rows[2];
    NVGglyphPosition positions[2];
    // These values are markers: the calls on a null context must leave the outputs as they were.
    float bounds[4] = {9, 9, 9, 9};
    float a = 5, d = 5, l = 5;
    EXPECT_EQ(-1, nvgCreateFont(nullptr, "sans", SANS));
    EXPECT_EQ(-1, nvgFindFont(nullptr, "sans"));
    // With no context the answer is 0, not the given x. With a context but no text it is the x, as
    // checked further down.
    EXPECT_FLOAT_EQ(0.0f, nvgText(nullptr, 3, 4, "a", nullptr));
    EXPECT_FLOAT_EQ(0.0f, nvgTextBounds(nullptr, 3, 4, "a", nullptr, bounds));
    EXPECT_EQ(0, nvgTextBreakLines(nullptr, "a", nullptr, 10, rows, 2));
    EXPECT_EQ(0, nvgTextGlyphPositions(nullptr, 0, 0, "a", nullptr, positions, 2));
    nvgTextMetrics(nullptr, &a, &d, &l);
    nvgTextBox(nullptr, 0, 0, 10, "a", nullptr);
    nvgTextBoxBounds(nullptr, 0, 0, 10, "a", nullptr, bounds);
    nvgFontSize(nullptr, 1);
    nvgFontFace(nullptr, "sans");
    EXPECT_FLOAT_EQ(9.0f, bounds[0]);
    EXPECT_FLOAT_EQ(5.0f, a);

    RecordingContext context;
    NVGcontext* ctx = context.ctx();
    ASSERT_EQ(0, nvgCreateFont(ctx, "sans", SANS));
    nvgFontFace(ctx, "sans");
    EXPECT_FLOAT_EQ(3.0f, nvgText(ctx, 3, 4, nullptr, nullptr));
    // Here the context is real, so the bounds are written even though the text is null: an empty
    // box at (3, 4).
    EXPECT_FLOAT_EQ(0.0f, nvgTextBounds(ctx, 3, 4, nullptr, nullptr, bounds));
    EXPECT_FLOAT_EQ(3.0f, bounds[0]);
    EXPECT_FLOAT_EQ(4.0f, bounds[1]);
    EXPECT_GT(nvgTextBounds(ctx, 3, 4, "a", nullptr, nullptr), 0.0f);
    EXPECT_EQ(0, nvgTextBreakLines(ctx, nullptr, nullptr, 10, rows, 2));
    // A null array with room for two and a real array with room for none must both give zero rows,
    // without a write.
    EXPECT_EQ(0, nvgTextBreakLines(ctx, "a", nullptr, 10, nullptr, 2));
    EXPECT_EQ(0, nvgTextBreakLines(ctx, "a", nullptr, 10, rows, 0));
    EXPECT_EQ(0, nvgTextGlyphPositions(ctx, 0, 0, "a", nullptr, nullptr, 2));
    nvgTextMetrics(ctx, nullptr, nullptr, nullptr);
    nvgTextBox(ctx, 0, 0, 10, nullptr, nullptr);
    nvgTextBoxBounds(ctx, 0, 0, 10, nullptr, nullptr, nullptr);
    // An end before the start is an empty text.
    const char* text = "abc";
    EXPECT_FLOAT_EQ(3.0f, nvgText(ctx, 3, 4, text + 2, text));
    // Sizes that cannot be drawn draw nothing and break nothing.
    for (float size : {0.0f, -4.0f, NAN, INFINITY}) {
        nvgFontSize(ctx, size);
        EXPECT_FLOAT_EQ(3.0f, nvgText(ctx, 3, 4, "abc", nullptr)) << size;
        EXPECT_EQ(0, nvgTextBreakLines(ctx, "abc", nullptr, 10, rows, 2)) << size;
    }
    // Covers everything done on this context, including the measuring of "a", which succeeds
    // without drawing.
    EXPECT_TRUE(context.recorder().calls.empty());
}

}  // namespace vg_text_calls_test
