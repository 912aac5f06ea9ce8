// The vector-graphics GL 3 back end on a real context: when it can be made, the pixels of
// hand-made fans and strips (fills direct and through the stencil, strokes blended once, paints,
// the scissor, text triangles over an uploaded 8-bit texture), and the GL state a frame leaves
// to the renderer.
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/renderer_blend_factor.h"
#include "core/gpu/geometry_core.h"
#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_gl3.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "core/renderer_gl/gl_functions.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace vg_gl3_test {

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
using vyk::NVGcolor;
using vyk::NVGpaint;
using vyk::VgPathDraw;
using vyk::VgScissor;
using vyk::VgVertex;

using Rgb = std::array<int, 3>;

// Also the colour that back_end clears the view to, so in tests with a solid paint a BLUE pixel is
// one that nothing was drawn on.
const Rgb BLUE = {0, 0, 255};
const Rgb RED = {255, 0, 0};
// Half-alpha red blended once over blue, and twice.
const Rgb HALF_RED_ON_BLUE = {128, 0, 127};
// Red goes 0, 127.5, 191.25 and blue 255, 127.5, 63.75 as the same half-alpha red is blended
// twice.
const Rgb TWICE_HALF_RED_ON_BLUE = {191, 0, 64};

// ---- Paints and scissors as the context hands them over ----

NVGpaint solid(float r, float g, float b, float a)
{
    // Inner and outer colour are the same, so wherever a pixel falls on the gradient it gets that
    // colour, and the zero extent and radius do not matter.
    NVGpaint paint = {{1, 0, 0, 1, 0, 0}, {0, 0}, 0, 1, {r, g, b, a}, {r, g, b, a}};
    return paint;
}

// An opaque gradient from red inside the box to blue outside it. The transform places the box, ex
// and ey are its half sizes, and feather is the width of the ramp, centred on the box's edge.
NVGpaint ramp(const float xform[6], float ex, float ey, float radius, float feather)
{
    NVGpaint paint = {{xform[0], xform[1], xform[2], xform[3], xform[4], xform[5]},
                      {ex, ey}, radius, feather, {1, 0, 0, 1}, {0, 0, 1, 1}};
    return paint;
}

// Negative extents mean that no scissor is set; fills that use this reach their whole shape.
const VgScissor NO_SCISSOR = {{1, 0, 0, 1, 0, 0}, {-1, -1}};

// ---- Hand-made geometry ----

// A rectangle's fan (interior, u 0.5) and, around it, a fringe one pixel wide (u 0.5 on the
// rectangle's edge, 0 a pixel out).
struct RectPath {
    std::vector<VgVertex> fan;
    std::vector<VgVertex> fringe;

    RectPath(float x0, float y0, float x1, float y1)
    {
        // Corners run clockwise on screen from the top left, and out holds the diagonal step from
        // the matching corner to the far side of the fringe. The two tables have to keep the same
        // order.
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float out[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            fan.push_back({corners[i][0], corners[i][1], 0.5f, 1.0f});
        // The fifth round repeats the first corner through i % 4, which closes the strip: 5 pairs,
        // 10 vertices. Without it the left side would have no fringe.
        for (int i = 0; i <= 4; ++i) {
            const int k = i % 4;
            fringe.push_back({corners[k][0], corners[k][1], 0.5f, 1.0f});
            fringe.push_back({corners[k][0] + out[k][0], corners[k][1] + out[k][1], 0.0f, 1.0f});
        }
    }

    // Hands out pointers into this object's vectors, so the RectPath has to outlive the use of the
    // result. The convex flag is taken from the caller and not worked out, which lets one
    // rectangle go both ways through the back end.
    VgPathDraw draw(bool convex) const
    {
        return {fan.data(), static_cast<int>(fan.size()), fringe.data(), static_cast<int>(fringe.size()),
                convex};
    }
};

// Gives all points u 0.5 and v 1, the values of full coverage, so the fan is solid up to its
// edges.
std::vector<VgVertex> fan_of(const std::vector<std::array<float, 2>>& points)
{
    std::vector<VgVertex> fan;
    for (const std::array<float, 2>& p : points)
        fan.push_back({p[0], p[1], 0.5f, 1.0f});
    return fan;
}

// No strip means no fringe, and convex is false, so the shape is filled through the stencil. The
// result borrows the fan's storage, so a temporary vector must not be passed.
VgPathDraw fan_only(const std::vector<VgVertex>& fan)
{
    return {fan.data(), static_cast<int>(fan.size()), nullptr, 0, false};
}

// A five-pointed star drawn by joining every second corner of a pentagon: its centre is wound
// twice.
std::vector<VgVertex> pentagram(float cx, float cy, float radius)
{
    std::vector<std::array<float, 2>> points;
    for (int i = 0; i < 5; ++i) {
        // 2 * i % 5 visits the corners in the order 0, 2, 4, 1, 3, each 72 degrees apart, starting
        // from the top.
        const float angle = static_cast<float>(-M_PI / 2 + (2 * i % 5) * 2 * M_PI / 5);
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return fan_of(points);
}

// A stroke strip 8 px wide: a horizontal bar across y = 28..36, then, joined by degenerate
// triangles, a vertical bar across x = 28..36 that crosses it over (28..36, 28..36).
std::vector<VgVertex> crossing_strip()
{
    // u runs from 0 to 1 across the bar's width. Writing (56, 36) and (28, 8) twice each gives
    // four triangles without area, so the strip moves from one bar to the other without drawing
    // anything in between.
    return {{8, 28, 0, 1},  {8, 36, 1, 1},  {56, 28, 0, 1}, {56, 36, 1, 1}, {56, 36, 1, 1},
            {28, 8, 0, 1},  {28, 8, 0, 1},  {36, 8, 1, 1},  {28, 56, 0, 1}, {36, 56, 1, 1}};
}

// Two triangles over the rectangle with (u, v) running over the whole texture.
std::vector<VgVertex> textured_quad(float x0, float y0, float x1, float y1)
{
    // Six vertices, since these are separate triangles and not a strip. v is 0 at y0, so the first
    // row of the texture ends up at the top of the rectangle.
    return {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
            {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
}

// ---- Pixels (window rows count from the top) ----

Rgb pixel_at(int x, int y)
{
    unsigned char p[4] = {};
    // The GL counts rows from the bottom, so the row is flipped: y = 0 reads row VIEW_SIZE - 1.
    // Alpha is read but not returned.
    glReadPixels(x, VIEW_SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult pixel_near(int x, int y, const Rgb& expected, int tolerance = 2)
{
    // The default tolerance of 2 per channel leaves room for rounding: half of 255 is 127.5 and
    // may be stored as 127 or 128.
    const Rgb got = pixel_at(x, y);
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got[0] << ", "
                                                 << got[1] << ", " << got[2] << ", expected " << expected[0]
                                                 << ", " << expected[1] << ", " << expected[2];
    }
    return ::testing::AssertionSuccess();
}

// Counts pixels over the whole view instead of probing a few, so a value left behind anywhere by a
// stencil fill or stroke is found.
int nonzero_stencil_values()
{
    std::vector<unsigned char> stencil(VIEW_SIZE * VIEW_SIZE, 0);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    int count = 0;
    for (unsigned char value : stencil)
        count += value != 0;
    return count;
}

// ---- Fixture ----

class VgGL3Test : public gltest::RendererGLTest {
protected:
    // The order matters: the renderer makes the GL context, the entry points are then handed over
    // from it, and no back end can be created before that. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override
    {
        RendererGLTest::SetUp();
        renderer_ = start_renderer(major());
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(_gl_init_func_pointers(renderer_));
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
    }

    // 3: a core profile; 2: a compatibility one.
    virtual int major() const { return 3; }

    // A back end made as nvgCreateGL3 makes it, drawing over a blue view with a zero stencil.
    std::unique_ptr<vyk::VgGL3Renderer> back_end(int flags)
    {
        // Each call gives a new back end that the caller owns, and wipes the view. Tests that loop
        // over cases call it once per case, so no pixels carry over from the case before.
        std::unique_ptr<vyk::VgGL3Renderer> vg(new vyk::VgGL3Renderer(flags));
        EXPECT_TRUE(vg->init());
        // Blue colour, depth 1, stencil 0. The zero stencil is what flush later expects to find
        // again.
        renderer_->clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, 0);
        vg->viewport(VIEW_SIZE, VIEW_SIZE, 1.0f);
        return vg;
    }

    // Draws what was recorded; no GL error, and the stencil as zero as it was.
    static void flush(vyk::VgGL3Renderer& vg)
    {
        // Errors raised earlier are thrown away first, so the check after the flush reports only
        // what the flush itself caused.
        gltest::drain_gl_errors();
        vg.flush();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Stencil values left over would be counted into the next shape filled through the
        // stencil, so each frame has to leave the buffer at zero.
        EXPECT_EQ(nonzero_stencil_values(), 0);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

// ---- Creation ----

TEST_F(VgGL3Test, CreationNeedsEveryHandedOverEntryPointAndKeepsItsOwnCopies)
{
    struct Case {
        const char* name;
        std::function<void()> remove;
    };
    // Each case clears one of the shared entry point variables, and all of them are handed over
    // again at the end of each round. That way exactly one is missing at a time, and a creation
    // that forgets to check it shows up under its name.
    const Case cases[] = {
        {"glGetUniformBlockIndex", [] { vyk::glGetUniformBlockIndex = nullptr; }},
        {"glBindVertexArray", [] { vyk::glBindVertexArray = nullptr; }},
        {"glDeleteVertexArrays", [] { vyk::glDeleteVertexArrays = nullptr; }},
        {"glGenVertexArrays", [] { vyk::glGenVertexArrays = nullptr; }},
        {"glUniformBlockBinding", [] { vyk::glUniformBlockBinding = nullptr; }},
        {"glBindBufferRange", [] { vyk::glBindBufferRange = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.remove();
        EXPECT_EQ(vyk::nvgCreateGL3(vyk::NVG_ANTIALIAS), nullptr);
        ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    }
    // A null renderer is refused, and the creation right after it succeeds, so the refusal has to
    // leave the pointers handed over earlier in place.
    EXPECT_FALSE(_gl_init_func_pointers(nullptr));

    vyk::NVGcontext* ctx = vyk::nvgCreateGL3(vyk::NVG_ANTIALIAS | vyk::NVG_STENCIL_STROKES);
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(ctx->renderer, nullptr);
    EXPECT_EQ(ctx->flags, vyk::NVG_ANTIALIAS | vyk::NVG_STENCIL_STROKES);

    // A context made keeps the entry points it was made with, whatever is handed over later.
    for (const Case& c : cases)
        c.remove();
    // This context was not made by back_end, so the view is cleared and the frame begun by hand.
    // From here on the six shared pointers are null, and the drawing below works only through the
    // context's own copies.
    renderer_->clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, 0);
    ctx->renderer->viewport(VIEW_SIZE, VIEW_SIZE, 1.0f);
    // A concave shape given as not convex, so the draw goes through the stencil and uses more of
    // the back end than a direct fill would.
    const std::vector<VgVertex> chevron = fan_of({{10, 10}, {50, 30}, {10, 50}, {30, 30}});
    const VgPathDraw path = fan_only(chevron);
    const float bounds[4] = {10, 10, 50, 50};
    ctx->renderer->fill(solid(1, 0, 0, 1), NO_SCISSOR, 1.0f, bounds, &path, 1);
    ctx->renderer->flush();
    EXPECT_TRUE(pixel_near(40, 30, RED));
    vyk::nvgDeleteGL3(ctx);
    // Puts the shared pointers back once the context is gone; its deletion, too, had to manage
    // with its own copies.
    ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    // Deleting a null context has to be harmless; the error check after it covers both deletions.
    vyk::nvgDeleteGL3(nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Fills ----

TEST_F(VgGL3Test, ARectangleFillsItsPixelsDirectOrThroughTheStencilWithAFringeOnlyWhenAntialiased)
{
    struct Case {
        bool convex;
        int flags;
        Rgb fringe_pixel;
    };
    // A pixel centred half a pixel into the fringe: coverage (1 - |2 * 0.25 - 1|) = 0.5.
    const Rgb half_red = {128, 0, 127};
    // The rectangle brings its fringe vertices in all four cases. Without NVG_ANTIALIAS the back
    // end must not draw them, so the pixel just outside stays blue.
    const Case cases[] = {
        {true, vyk::NVG_ANTIALIAS, half_red},
        {false, vyk::NVG_ANTIALIAS, half_red},
        {true, 0, BLUE},
        {false, 0, BLUE},
    };
    // Edges on whole numbers: pixel centres 10.5 to 29.5 lie inside, so pixels 10 and 29 are the
    // first and last full ones.
    const RectPath rect(10, 10, 30, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.convex ? "convex" : "stencil") + (c.flags ? " antialiased" : ""));
        std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(c.flags);
        const VgPathDraw path = rect.draw(c.convex);
        const float bounds[4] = {10, 10, 30, 30};
        vg->fill(solid(1, 0, 0, 1), NO_SCISSOR, 1.0f, bounds, &path, 1);
        flush(*vg);
        EXPECT_TRUE(pixel_near(20, 20, RED));
        EXPECT_TRUE(pixel_near(10, 10, RED));
        EXPECT_TRUE(pixel_near(29, 29, RED));
        // The centre at 9.5 lies half a pixel outside the edge at 10, where u is halfway between
        // 0.5 and 0, that is 0.25. Pixel 30 on the other side mirrors it.
        EXPECT_TRUE(pixel_near(9, 20, c.fringe_pixel));
        EXPECT_TRUE(pixel_near(30, 20, c.fringe_pixel));
        // The centre at 8.5 lies beyond the fringe, which ends at y = 9.
        EXPECT_TRUE(pixel_near(20, 8, BLUE));
        EXPECT_TRUE(pixel_near(40, 40, BLUE));
    }
}

TEST_F(VgGL3Test, AConcaveFanFillsNonzeroWithItsNotchEmpty)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    // A chevron: its fan's first triangle covers the notch, the second uncovers it.
    const std::vector<VgVertex> chevron = fan_of({{10, 10}, {50, 30}, {10, 50}, {30, 30}});
    const VgPathDraw path = fan_only(chevron);
    const float bounds[4] = {10, 10, 50, 50};
    vg->fill(solid(1, 0, 0, 1), NO_SCISSOR, 1.0f, bounds, &path, 1);
    flush(*vg);
    EXPECT_TRUE(pixel_near(40, 30, RED));
    // At x = 20.5 the upper arm spans y = 15.25 to 20.5, so the centre at 17.5 is inside it; the
    // next probe is its mirror image in the lower arm.
    EXPECT_TRUE(pixel_near(20, 17, RED));
    EXPECT_TRUE(pixel_near(20, 43, RED));
    EXPECT_TRUE(pixel_near(15, 30, BLUE)) << "the notch";
    EXPECT_TRUE(pixel_near(12, 30, BLUE)) << "the notch";
    EXPECT_TRUE(pixel_near(55, 30, BLUE));
}

TEST_F(VgGL3Test, AHalfAlphaFillBlendsOnceWhereItsPathsWindTwiceAndHolesCutOut)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    const std::vector<VgVertex> star = pentagram(32, 32, 24);
    // A hole: the same square wound the other way.
    const std::vector<VgVertex> solid_square = fan_of({{4, 4}, {20, 4}, {20, 20}, {4, 20}});
    // The corners run the other way round than those of solid_square, so inside the hole the
    // windings add up to 1 - 1 = 0 and the nonzero rule leaves it empty.
    const std::vector<VgVertex> hole = fan_of({{8, 8}, {8, 16}, {16, 16}, {16, 8}});
    // All three go into one fill. The hole cuts the square only because their windings are summed
    // in the same stencil pass; as separate fills, both would be painted.
    const VgPathDraw paths[3] = {fan_only(star), fan_only(solid_square), fan_only(hole)};
    // One box around all the paths: the square begins at 4 and the star reaches at most 32 + 24 =
    // 56.
    const float bounds[4] = {4, 4, 56, 56};
    vg->fill(solid(1, 0, 0, 0.5f), NO_SCISSOR, 1.0f, bounds, paths, 3);
    flush(*vg);
    EXPECT_TRUE(pixel_near(32, 32, HALF_RED_ON_BLUE)) << "the star's centre, wound twice";
    EXPECT_TRUE(pixel_near(32, 12, HALF_RED_ON_BLUE)) << "the star's top point, wound once";
    EXPECT_TRUE(pixel_near(5, 5, HALF_RED_ON_BLUE)) << "the square's rim";
    EXPECT_TRUE(pixel_near(12, 12, BLUE)) << "the hole";
}

// ---- Strokes ----

TEST_F(VgGL3Test, AHalfAlphaStrokeBlendsOnceWhereItCrossesItselfWithStencilStrokes)
{
    struct Case {
        int flags;
        Rgb crossing;
    };
    // Without stencil strokes the two bars blend one after the other where they cross, so the
    // paint lands there twice. With them, each pixel takes the paint once, with or without
    // antialiasing.
    const Case cases[] = {
        {vyk::NVG_STENCIL_STROKES, HALF_RED_ON_BLUE},
        {vyk::NVG_STENCIL_STROKES | vyk::NVG_ANTIALIAS, HALF_RED_ON_BLUE},
        {vyk::NVG_ANTIALIAS, TWICE_HALF_RED_ON_BLUE},
        {0, TWICE_HALF_RED_ON_BLUE},
    };
    const std::vector<VgVertex> strip = crossing_strip();
    // A stroke has only a strip; the fan is null with a count of 0.
    const VgPathDraw path = {nullptr, 0, strip.data(), static_cast<int>(strip.size()), false};
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(c.flags);
        vg->stroke(solid(1, 0, 0, 0.5f), NO_SCISSOR, 1.0f, 8.0f, &path, 1);
        flush(*vg);
        EXPECT_TRUE(pixel_near(32, 32, c.crossing));
        EXPECT_TRUE(pixel_near(15, 32, HALF_RED_ON_BLUE)) << "the horizontal arm";
        EXPECT_TRUE(pixel_near(32, 48, HALF_RED_ON_BLUE)) << "the vertical arm";
        EXPECT_TRUE(pixel_near(20, 20, BLUE));
        // The strip's edge pixels: u = 0.5 / 8 gives (1 - 0.875) * 4.5 = 0.5625 of the paint.
        const Rgb edge = (c.flags & vyk::NVG_ANTIALIAS) ? Rgb{72, 0, 183} : HALF_RED_ON_BLUE;
        // The centre at y = 28.5 is half a pixel inside the edge at 28. Coverage 0.5625 times the
        // paint's alpha 0.5 is 0.281, which gives red 72 and blue 183. Without antialiasing the
        // edge is as strong as the middle.
        EXPECT_TRUE(pixel_near(15, 28, edge)) << "the horizontal arm's edge";
    }
}

// ---- Frames ----

TEST_F(VgGL3Test, CallsDrawInTheOrderRecordedAndCancelDropsThem)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    const RectPath left(8, 8, 40, 40);
    const RectPath right(24, 24, 56, 56);
    // One fill goes direct and the other through the stencil, so the order is tested across the
    // two ways of drawing.
    const VgPathDraw first = left.draw(true);
    const VgPathDraw second = right.draw(false);
    const float left_bounds[4] = {8, 8, 40, 40};
    const float right_bounds[4] = {24, 24, 56, 56};
    vg->fill(solid(1, 0, 0, 1), NO_SCISSOR, 1.0f, left_bounds, &first, 1);
    vg->fill(solid(0, 1, 0, 0.5f), NO_SCISSOR, 1.0f, right_bounds, &second, 1);
    flush(*vg);
    EXPECT_TRUE(pixel_near(16, 16, RED));
    // The squares overlap in 24 to 40. Drawn the other way round, the opaque red would cover the
    // green and this pixel would be plain red.
    EXPECT_TRUE(pixel_near(32, 32, {128, 128, 0})) << "half green over red";
    EXPECT_TRUE(pixel_near(48, 48, {0, 128, 127})) << "half green over blue";

    // A cancelled frame draws nothing, and the next frame only its own calls.
    renderer_->clear_color_buffer(0, 0, 1, 1);
    // Starts a new frame on the same back end. The fill recorded next is dropped by cancel, so the
    // later flush may draw only the green one.
    vg->viewport(VIEW_SIZE, VIEW_SIZE, 1.0f);
    vg->fill(solid(1, 0, 0, 1), NO_SCISSOR, 1.0f, left_bounds, &first, 1);
    vg->cancel();
    vg->viewport(VIEW_SIZE, VIEW_SIZE, 1.0f);
    vg->fill(solid(0, 1, 0, 1), NO_SCISSOR, 1.0f, right_bounds, &second, 1);
    flush(*vg);
    // This pixel is covered by the cancelled square alone, so red here would mean that its call
    // had survived.
    EXPECT_TRUE(pixel_near(16, 16, BLUE));
    EXPECT_TRUE(pixel_near(48, 48, {0, 255, 0}));
}

TEST_F(VgGL3Test, WindowPixelsMapOntoTheCallersViewportWhateverTheRatio)
{
    // 32 x 32 window pixels at two framebuffer pixels each over the 64 x 64 viewport: the
    // rectangle 4..12 covers framebuffer pixels 8..24, and the scissor's soft edge is one
    // framebuffer pixel wide, half a window pixel.
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    // Replaces the 64 x 64 viewport that back_end set, before anything is recorded.
    vg->viewport(32, 32, 2.0f);
    const RectPath rect(4, 4, 12, 12);
    const VgPathDraw path = rect.draw(true);
    const float bounds[4] = {4, 4, 12, 12};
    // The fringe is given in window pixels: 0.5 of them is one framebuffer pixel at ratio 2.
    vg->fill(solid(1, 0, 0, 1), NO_SCISSOR, 0.5f, bounds, &path, 1);
    const RectPath wide(16, 0, 32, 32);
    const VgPathDraw wide_path = wide.draw(true);
    const float wide_bounds[4] = {16, 0, 32, 32};
    // Its edge at window x 20.25: framebuffer x 40.5, through the centre of pixel 40.
    const VgScissor scissor = {{1, 0, 0, 1, 26.125f, 16}, {5.875f, 16}};
    // The scissor's left edge is 26.125 - 5.875 = 20.25 and its right edge 26.125 + 5.875 = 32,
    // the end of the rectangle, so only the left edge shows inside the shape.
    vg->fill(solid(1, 0, 0, 1), scissor, 0.5f, wide_bounds, &wide_path, 1);
    flush(*vg);
    EXPECT_TRUE(pixel_near(8, 8, RED));
    EXPECT_TRUE(pixel_near(23, 23, RED));
    EXPECT_TRUE(pixel_near(24, 16, BLUE));
    // Inside the rectangle, which starts at framebuffer x 32, but with its centre at 39.5 a full
    // pixel left of the scissor's edge. Pixel 40 lies on the edge and gets half, pixel 41 is fully
    // inside.
    EXPECT_TRUE(pixel_near(39, 16, BLUE));
    EXPECT_TRUE(pixel_near(40, 16, HALF_RED_ON_BLUE));
    EXPECT_TRUE(pixel_near(41, 16, RED));
    EXPECT_TRUE(pixel_near(63, 63, RED));
}

// ---- Paints ----

TEST_F(VgGL3Test, GradientPaintsRampFromInnerToOuterColourOverTheirBox)
{
    // A linear gradient is made as a box so large that only one of its edges crosses the view and
    // looks straight there.
    const float L = 1e5f;
    // Red to blue along x from 8 to 56, around a circle of radius 8 to 24 and over a 32-px box of
    // radius 4 and feather 8, the two last centred on (32, 32).
    const float linear_xform[6] = {0, -1, 1, 0, 8 - L, 32};
    const float centred[6] = {1, 0, 0, 1, 32, 32};
    struct Probe {
        int x, y;
        Rgb colour;
    };
    struct Case {
        const char* name;
        NVGpaint paint;
        std::vector<Probe> probes;
    };
    // With radius equal to the extent of 16, the box is a circle whose ramp runs from 16 - 8 to 16
    // + 8. The last box ramps from 12 to 20 off its centre: pixel 50 lies 18.5 away, (18.5 - 12) /
    // 8 = 0.81, so blue is 207.
    const Case cases[] = {
        {"linear", ramp(linear_xform, L, L + 24, 0, 48),
         {{8, 32, {252, 0, 3}}, {32, 32, {125, 0, 130}}, {55, 20, {3, 0, 252}}, {2, 32, RED}, {60, 50, BLUE}}},
        {"radial", ramp(centred, 16, 16, 16, 16),
         {{32, 32, RED}, {32, 26, RED}, {48, 32, {119, 0, 136}}, {58, 32, BLUE}, {5, 5, BLUE}}},
        {"box", ramp(centred, 16, 16, 4, 8),
         {{32, 32, RED}, {40, 32, RED}, {50, 32, {48, 0, 207}}, {61, 32, BLUE}, {2, 2, BLUE}}},
    };
    // The shape covers the whole view, so the colour of each probe depends on the paint alone.
    const RectPath view(0, 0, VIEW_SIZE, VIEW_SIZE);
    const VgPathDraw path = view.draw(true);
    const float bounds[4] = {0, 0, VIEW_SIZE, VIEW_SIZE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
        vg->fill(c.paint, NO_SCISSOR, 1.0f, bounds, &path, 1);
        flush(*vg);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(pixel_near(probe.x, probe.y, probe.colour, 3));
    }
}

TEST_F(VgGL3Test, ALinearGradientIsMonotoneAlongItsAxis)
{
    const float L = 1e5f;
    // The same ramp as the linear case of the gradient test: red up to x = 8, blue from x = 56.
    const float xform[6] = {0, -1, 1, 0, 8 - L, 32};
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    const RectPath view(0, 0, VIEW_SIZE, VIEW_SIZE);
    const VgPathDraw path = view.draw(true);
    const float bounds[4] = {0, 0, VIEW_SIZE, VIEW_SIZE};
    vg->fill(ramp(xform, L, L + 24, 0, 48), NO_SCISSOR, 1.0f, bounds, &path, 1);
    flush(*vg);
    Rgb previous = pixel_at(0, 32);
    for (int x = 1; x < VIEW_SIZE; ++x) {
        const Rgb pixel = pixel_at(x, 32);
        // Not strict, because neighbouring pixels are equal on the flat parts before and after the
        // ramp. A step back in either channel would be a visible band.
        EXPECT_LE(pixel[0], previous[0]) << "x " << x;
        EXPECT_GE(pixel[2], previous[2]) << "x " << x;
        previous = pixel;
    }
}

// ---- Scissor ----

TEST_F(VgGL3Test, TheScissorClipsUnderItsTransformWithAOnePixelSoftEdge)
{
    // Sine and cosine of 45 degrees are equal, so one value fills all four matrix entries, with
    // one sign changed.
    const float c = static_cast<float>(std::cos(M_PI / 4));
    struct Probe {
        int x, y;
        Rgb colour;
    };
    struct Case {
        const char* name;
        VgScissor scissor;
        std::vector<Probe> probes;
    };
    // A scissor is a centre and half sizes under a transform: 32 - 16 to 32 + 16 and 24 - 8 to 24
    // + 8 in the first case. With 15.5 the edges fall on 16.5 and 47.5, pixel centres, so those
    // pixels get half. Turned, the square becomes a diamond reaching 12 * 1.414 = 16.97 from its
    // centre: (32, 18) is inside, (32, 50) is not.
    const Case cases[] = {
        {"x 16..48, y 16..32", {{1, 0, 0, 1, 32, 24}, {16, 8}},
         {{16, 16, RED}, {47, 31, RED}, {15, 20, BLUE}, {48, 20, BLUE}, {20, 15, BLUE}, {20, 32, BLUE}}},
        {"an edge through pixel centres", {{1, 0, 0, 1, 32, 24}, {15.5f, 8}},
         {{16, 20, HALF_RED_ON_BLUE}, {17, 20, RED}, {47, 20, HALF_RED_ON_BLUE}, {15, 20, BLUE}}},
        {"turned 45 degrees about (32, 32)", {{c, c, -c, c, 32, 32}, {12, 12}},
         {{32, 32, RED}, {32, 18, RED}, {45, 32, RED}, {20, 20, BLUE}, {44, 44, BLUE}, {32, 50, BLUE}}},
    };
    const RectPath view(0, 0, VIEW_SIZE, VIEW_SIZE);
    const VgPathDraw path = view.draw(true);
    const float bounds[4] = {0, 0, VIEW_SIZE, VIEW_SIZE};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(vyk::NVG_ANTIALIAS);
        vg->fill(solid(1, 0, 0, 1), k.scissor, 1.0f, bounds, &path, 1);
        flush(*vg);
        for (const Probe& probe : k.probes)
            EXPECT_TRUE(pixel_near(probe.x, probe.y, probe.colour));
    }
}

// ---- Text triangles and textures ----

TEST_F(VgGL3Test, TextTrianglesTakeCoverageFromTheUpdatedRectangleOfAnAlphaTexture)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(vyk::NVG_ANTIALIAS);
    // Null data makes a texture without coverage: the left half, which is never updated, has to
    // draw nothing.
    const int texture = vg->create_alpha_texture(8, 8, nullptr);
    ASSERT_GT(texture, 0);
    // The whole image: 255 in the top right quarter, 128 in the bottom right, 99 elsewhere; only
    // the right half is sent.
    std::vector<unsigned char> image(64, 99);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            image[y * 8 + x] = y < 4 ? 255 : 128;
    // The pointer is to the whole image, not to the rectangle's first byte. Rows are therefore 8
    // bytes apart and start at column 4; read as packed rows of 4, some of the 99s would end up in
    // the texture.
    ASSERT_TRUE(vg->update_texture(texture, 4, 0, 4, 8, image.data()));

    // 32 pixels for 8 texels, 4 pixels each. Pixel (42, 20) falls in column 6 and row 1, in the
    // top right quarter and well away from its borders, so filtering does not reach the probe.
    const std::vector<VgVertex> quad = textured_quad(16, 16, 48, 48);
    vg->triangles(solid(0, 1, 0, 1), NO_SCISSOR, texture, quad.data(), static_cast<int>(quad.size()), 1.0f);
    flush(*vg);
    EXPECT_TRUE(pixel_near(42, 20, {0, 255, 0})) << "top right";
    // Coverage 128 of 255 scales the opaque green to about half, so the blue below shows through.
    EXPECT_TRUE(pixel_near(42, 44, {0, 128, 127})) << "bottom right";
    EXPECT_TRUE(pixel_near(20, 20, BLUE)) << "left half, never sent";
    EXPECT_TRUE(pixel_near(20, 44, BLUE)) << "left half, never sent";
    EXPECT_TRUE(pixel_near(8, 8, BLUE));
    vg->delete_texture(texture);
}

TEST_F(VgGL3Test, ATextureDeletedWhileItsTrianglesAreRecordedStillDraws)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    const std::vector<unsigned char> full(16, 255);
    const int texture = vg->create_alpha_texture(4, 4, full.data());
    ASSERT_GT(texture, 0);
    const std::vector<VgVertex> quad = textured_quad(16, 16, 48, 48);
    vg->triangles(solid(1, 0, 0, 1), NO_SCISSOR, texture, quad.data(), static_cast<int>(quad.size()), 1.0f);
    // Deleted between recording and flush, while a recorded call still names it. The texture has
    // to stay alive until the frame has been drawn.
    vg->delete_texture(texture);
    flush(*vg);
    EXPECT_TRUE(pixel_near(32, 32, RED));

    // Gone after the frame: a new frame's triangles on it are dropped.
    EXPECT_FALSE(vg->update_texture(texture, 0, 0, 1, 1, full.data()));
    // Removes the red of the first frame; otherwise dropped triangles could not be told from drawn
    // ones.
    renderer_->clear_color_buffer(0, 0, 1, 1);
    vg->triangles(solid(1, 0, 0, 1), NO_SCISSOR, texture, quad.data(), static_cast<int>(quad.size()), 1.0f);
    flush(*vg);
    EXPECT_TRUE(pixel_near(32, 32, BLUE));
}

TEST_F(VgGL3Test, BadTextureRequestsAreRefused)
{
    std::unique_ptr<vyk::VgGL3Renderer> vg = back_end(0);
    const std::vector<unsigned char> data(64, 255);
    // 0 is the answer for "no texture". A zero size, a negative one and a width no GL texture can
    // have are each refused, and the check at the end shows that they leave no GL error.
    EXPECT_EQ(vg->create_alpha_texture(0, 8, data.data()), 0);
    EXPECT_EQ(vg->create_alpha_texture(8, -1, data.data()), 0);
    EXPECT_EQ(vg->create_alpha_texture(1 << 30, 1, data.data()), 0);
    const int texture = vg->create_alpha_texture(8, 8, data.data());
    ASSERT_GT(texture, 0);
    struct Case {
        int texture, x, y, width, height;
        const unsigned char* data;
    };
    // In order: an id never given out, a negative start, a width of 9 in a texture of 8, a
    // rectangle whose right end is 4 + 5 = 9, an empty rectangle, and null data.
    const Case cases[] = {
        {texture + 1, 0, 0, 1, 1, data.data()}, {texture, -1, 0, 2, 2, data.data()},
        {texture, 0, 0, 9, 1, data.data()},     {texture, 4, 4, 5, 4, data.data()},
        {texture, 0, 0, 0, 1, data.data()},     {texture, 0, 0, 1, 1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(vg->update_texture(c.texture, c.x, c.y, c.width, c.height, c.data))
            << c.texture << " (" << c.x << ", " << c.y << ", " << c.width << " x " << c.height << ")";
    // Deleting an unknown id has to do nothing, and the real texture can still be deleted after
    // it.
    vg->delete_texture(texture + 1);
    vg->delete_texture(texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- What a frame leaves to the renderer ----

const char* const QUAD_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n";

// Passes the vertex colour on with its alpha, so the result on screen depends on the renderer's
// blend state.
const char* const QUAD_PIXEL_SHADER =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = colour; }\n";

// The GL state the back end changes and puts back, as the GL reports it.
struct GlSnapshot {
    // One flat list, always filled in the same order, so two snapshots can be compared with a
    // single ==. A difference is found by its index in the lists of the constructor.
    std::vector<GLint> values;

    GlSnapshot()
    {
        // GL_TEXTURE_BINDING_2D reports the unit that is active at the time, so it is meaningful
        // together with GL_ACTIVE_TEXTURE, listed just before it.
        const GLenum names[] = {
            GL_CURRENT_PROGRAM, GL_ACTIVE_TEXTURE, GL_TEXTURE_BINDING_2D, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
            GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_STENCIL_FUNC, GL_STENCIL_REF,
            GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_BACK_PASS_DEPTH_PASS,
            GL_STENCIL_WRITEMASK, GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_UNIFORM_BUFFER_BINDING,
            GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS};
        for (GLenum name : names)
            values.push_back(gl_int(name));
        const GLenum switches[] = {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_CULL_FACE};
        for (GLenum name : switches)
            values.push_back(glIsEnabled(name));
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        values.insert(values.end(), mask, mask + 4);
    }
};

// Runs its test once per profile: the parameter replaces major(), which SetUp uses to start the
// renderer.
class VgGL3StateTest : public VgGL3Test, public ::testing::WithParamInterface<int> {
protected:
    int major() const override { return GetParam(); }

    // A half-alpha green quad over x, y = 16..48, drawn by the renderer as a drawable draws its
    // geometry (its vertex-array object left parked), blended by the renderer's own blend state.
    void draw_scene(vyk::GeometryCore* quad, unsigned int program)
    {
        // Depth is cleared along with colour, because the same quad is drawn twice at the same
        // depth with depth testing on; old depth values could reject the second one.
        renderer_->clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, 0);
        EXPECT_TRUE(renderer_->gl_gpu_program_bind(program));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, quad));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(quad));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(quad));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(quad));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(quad));
    }

    unsigned int quad_program()
    {
        const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->gl_functions();
        const GLuint program = gl.glCreateProgram();
        const char* const sources[2] = {QUAD_VERTEX_SHADER, QUAD_PIXEL_SHADER};
        const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            const GLuint shader = gl.glCreateShader(stages[i]);
            gl.glShaderSource(shader, 1, &sources[i], nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program, shader);
            // An attached shader is only marked here and goes away with the program, so nothing is
            // left for the caller to delete but the program.
            gl.glDeleteShader(shader);
        }
        // Attribute locations count only if they are bound before the link, so these two lines
        // cannot move below it.
        gl.glBindAttribLocation(program, 0, "qoz3d_Position");
        gl.glBindAttribLocation(program, 3, "qoz3d_Color");
        gl.glLinkProgram(program);
        GLint linked = 0;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        return program;
    }

    // Keeps the GL's bottom-up row order: the result is only compared with another one read the
    // same way.
    static std::vector<unsigned char> read_view()
    {
        std::vector<unsigned char> pixels(VIEW_SIZE * VIEW_SIZE * 4);
        glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Every kind of call, with a texture made, filled and deleted inside the frame.
    static void vector_frame(vyk::VgRenderer& vg)
    {
        vg.viewport(VIEW_SIZE, VIEW_SIZE, 1.0f);
        // A concave, self-crossing shape marked as not convex, so the frame changes the stencil
        // state as well as the blending.
        const std::vector<VgVertex> star = pentagram(32, 32, 20);
        const VgPathDraw fill = fan_only(star);
        const float bounds[4] = {12, 12, 52, 52};
        vg.fill(solid(1, 1, 0, 1), NO_SCISSOR, 1.0f, bounds, &fill, 1);
        const std::vector<VgVertex> strip = crossing_strip();
        const VgPathDraw stroke = {nullptr, 0, strip.data(), static_cast<int>(strip.size()), false};
        // Clips the stroke to 12..52, so the bars lose their ends while their crossing at (32, 32)
        // stays.
        const VgScissor scissor = {{1, 0, 0, 1, 32, 32}, {20, 20}};
        vg.stroke(solid(1, 0, 0, 0.5f), scissor, 1.0f, 8.0f, &stroke, 1);
        const std::vector<unsigned char> image(16, 200);
        const int texture = vg.create_alpha_texture(4, 4, nullptr);
        // Fills only the middle 2 x 2 texels. The quad shows each texel 4 pixels wide, so coverage
        // 200 surrounds (12, 12).
        EXPECT_TRUE(vg.update_texture(texture, 1, 1, 2, 2, image.data()));
        const std::vector<VgVertex> quad = textured_quad(4, 4, 20, 20);
        vg.triangles(solid(1, 1, 1, 1), NO_SCISSOR, texture, quad.data(), static_cast<int>(quad.size()), 1.0f);
        // Deleted before the flush, so the texture is released as part of the frame and its
        // binding has to be restored after that too.
        vg.delete_texture(texture);
        vg.flush();
    }
};

TEST_P(VgGL3StateTest, AQuadDrawnThroughTheRendererAfterAVectorFrameReadsBackAsWithoutIt)
{
    // In clip coordinates: -0.5 to 0.5 is pixels 16 to 48 of the 64-pixel view.
    const vyk::vec4 corners[4] = {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}};
    vyk::GeometryCore quad;
    vyk::GeometryCoreAllocParams params;
    params.num_vertices = 4;
    ASSERT_TRUE(quad.set_alloc_params(params));
    ASSERT_TRUE(quad.alloc_vertex_data());
    for (unsigned long k = 0; k < 4; ++k) {
        quad.set_position(k, corners[k]);
        quad.set_color(k, 0.0f, 1.0f, 0.0f, 0.5f);
    }
    ASSERT_TRUE(quad.alloc_face_data(2, false));
    // Both triangles run counter-clockwise, the GL's default front face, so they survive the
    // back-face culling switched on below.
    quad.set_face_indices(0, 0, 1, 2);
    quad.set_face_indices(1, 0, 2, 3);
    const unsigned int program = quad_program();

    // The renderer's state before: blending on, depth on, scissoring on over the whole view,
    // back faces culled, a texture on units 0 and 1 (1 active) and an unpack alignment of its own.
    renderer_->set_blend_state(true);
    renderer_->set_blend_factors(vyk::BLEND_FACTOR_SRC_ALPHA, vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    renderer_->set_depth_test_state(true);
    renderer_->set_scissor_state(true);
    ASSERT_TRUE(renderer_->set_scissor(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
    // Set directly in the GL, past the renderer, so the back end has to put back what is really
    // set there.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    renderer_->gl_texture_2d_bind(textures[0], 0);
    renderer_->gl_texture_2d_bind(textures[1], 1);
    // Differs from the GL's default of 4, so a back end that restored defaults instead of the
    // earlier value would be caught.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    draw_scene(&quad, program);
    const std::vector<unsigned char> without = read_view();
    EXPECT_TRUE(pixel_near(32, 32, {0, 128, 127}));
    // Taken before the context is made, so creation and frame together have to leave these values
    // unchanged.
    const GlSnapshot before;

    gltest::drain_gl_errors();
    vyk::NVGcontext* ctx = vyk::nvgCreateGL3(vyk::NVG_ANTIALIAS | vyk::NVG_STENCIL_STROKES);
    ASSERT_NE(ctx, nullptr);
    vector_frame(*ctx->renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Drawn whatever the renderer had set: the stroke blended once over the star's centre, the
    // text quad at the texture's filled middle.
    EXPECT_TRUE(pixel_near(32, 32, {255, 128, 0}, 3));
    EXPECT_TRUE(pixel_near(12, 12, {200, 200, 255}, 3));
    EXPECT_EQ(GlSnapshot().values, before.values);

    // The program is the test's own, bound past the cache: the snapshot holds it.
    const vyk::RendererOpenGLCtx& cache = renderer_->state().ctx;
    // The renderer keeps its own record of these switches. If the GL differed from it after the
    // frame, later drawing would rest on a state that is not set.
    EXPECT_EQ(cache.blending, static_cast<bool>(glIsEnabled(GL_BLEND)));
    EXPECT_EQ(cache.depth_test, static_cast<bool>(glIsEnabled(GL_DEPTH_TEST)));
    EXPECT_EQ(cache.scissor_test, static_cast<bool>(glIsEnabled(GL_SCISSOR_TEST)));
    EXPECT_EQ(cache.stencil_test, static_cast<bool>(glIsEnabled(GL_STENCIL_TEST)));
    EXPECT_EQ(cache.bound_vertex_array, static_cast<unsigned int>(gl_int(GL_VERTEX_ARRAY_BINDING)));

    // The same scene again with no state set in between. Its bytes have to equal the first picture
    // exactly, which also covers state that the snapshot does not list.
    draw_scene(&quad, program);
    EXPECT_EQ(read_view(), without);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    vyk::nvgDeleteGL3(ctx);
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(&quad));
    glDeleteTextures(2, textures);
    renderer_->gl_functions().glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// 3: a core profile; 2: a compatibility one.
INSTANTIATE_TEST_SUITE_P(Profiles, VgGL3StateTest, ::testing::Values(3, 2));

// ---- The GL 2.1 test entry ----

class VgGL3GL21Test : public gltest::RendererGLTest {};

TEST_F(VgGL3GL21Test, NoContextWithoutGlsl150)
{
    gltest::InspectableRenderer* renderer = start_renderer(2);
    ASSERT_NE(renderer, nullptr);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // rfind with position 0 matches only at the start of the string, so a version such as "4.5 ...
    // 2.1" does not count. On any other context the test is skipped, not failed.
    if (version.rfind("2.1", 0) != 0)
        GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    // The result is not checked: whether or not the entry points can be handed over here, creation
    // has to end in null.
    _gl_init_func_pointers(renderer);
    EXPECT_EQ(vyk::nvgCreateGL3(vyk::NVG_ANTIALIAS), nullptr);
    // The refusal has to be clean too: a failed attempt must not leave an error for the renderer
    // to find.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

}  // namespace vg_gl3_test
