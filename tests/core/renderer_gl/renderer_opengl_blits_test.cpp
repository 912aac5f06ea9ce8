// Framebuffer blits of the OpenGL renderer on a real context: the filter rule seen in the
// copied pixels, depth copies and the Radeon workaround, multisample resolve, colour indices,
// and framebuffer 0 bound after every copy.
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "tests/core/renderer_gl/render_target_fixture.h"

namespace renderer_opengl_blits_test {

namespace {

using gltest::gl_int;
using gltest::Rgba;
using gltest::rgba_near;
using vyk::GpuRenderTarget;

const GLenum NO_ERROR = GL_NO_ERROR;
// RED and BLUE share no channel, so a pixel with both red and blue in it can only come from
// mixing.
const Rgba RED = {1, 0, 0, 1};
const Rgba BLUE = {0, 0, 1, 1};
const Rgba BLACK = {0, 0, 0, 1};

// A pixel that mixes the red and blue stripes: only linear filtering makes one.
bool blended(const Rgba& p) { return p.r > 0.1f && p.b > 0.1f; }

size_t count_blended(const std::vector<Rgba>& pixels)
{
    size_t count = 0;
    for (const Rgba& p : pixels)
        count += blended(p) ? 1 : 0;
    return count;
}

class BlitsTest : public gltest::RenderTargetGLTest {
protected:
    void SetUp() override
    {
        RenderTargetGLTest::SetUp();
        start(2);
    }

    // Square RGBA8 target. A value-returning helper cannot use ASSERT, so a failed creation is
    // only recorded here and the callers have to check the pointer before using it.
    GpuRenderTarget* make(int size, size_t colors = 1, int samples = 0, bool depth_as_render_buffer = false)
    {
        GpuRenderTarget* target = renderer_->gpu_render_target_create_2d(
            nullptr, size, size, vyk::PIXEL_FORMAT_RGBA_U8, colors, depth_as_render_buffer, false, true, samples);
        EXPECT_NE(target, nullptr);
        return target;
    }

    // Columns alternately red and blue in colour texture 0.
    void stripes(const GpuRenderTarget& target)
    {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                // Only the column decides, so neighbours differ in x and never in y, and one-pixel
                // stripes make even a slight horizontal filter visible.
                const bool red = x % 2 == 0;
                pixels.insert(pixels.end(), {static_cast<unsigned char>(red ? 255 : 0), 0,
                                             static_cast<unsigned char>(red ? 0 : 255), 255});
            }
        // Uploads straight into the texture, which leaves the framebuffer bindings and the
        // target's depth untouched.
        glBindTexture(GL_TEXTURE_2D, target.api.color_textures[0]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    ::testing::AssertionResult framebuffer_0_bound()
    {
        // Compares GL's own read and draw bindings as well as the renderer's answer, since a blit
        // binds the two separately and one of them could be left behind.
        const GLint read = gl_int(GL_READ_FRAMEBUFFER_BINDING), draw = gl_int(GL_DRAW_FRAMEBUFFER_BINDING);
        if (read == 0 && draw == 0 && renderer_->fbo_get_current_bound() == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "read framebuffer " << read << ", draw framebuffer " << draw;
    }
};

// ---- Filter rule ----

TEST_F(BlitsTest, OnlyScaledColourBlitsWithDifferentEndCornersBlendPixels)
{
    GpuRenderTarget* src = make(16);
    GpuRenderTarget* dst = make(16);
    ASSERT_TRUE(src && dst);
    stripes(*src);
    // Halving 16 columns puts each linear sample midway between a red and a blue column, giving
    // about 0.5 of both; doubling 8 columns mixes them 3 to 1. Both pass the 0.1 threshold of
    // blended. The depth cases stay unfiltered because GL rejects a linear blit that includes
    // depth.
    const struct {
        const char* name;
        int sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1;
        bool depth;
        bool blends;
    } cases[] = {
        {"same rectangle", 0, 0, 16, 16, 0, 0, 16, 16, false, false},
        {"scaled up", 0, 0, 8, 8, 0, 0, 16, 16, false, true},
        {"scaled down to another end corner", 0, 0, 16, 16, 0, 0, 8, 8, false, true},
        // Kept: only the end corners decide, so this scaled copy is not filtered.
        {"scaled down to the same end corner", 0, 0, 16, 16, 8, 8, 16, 16, false, false},
        {"scaled up with depth", 0, 0, 8, 8, 0, 0, 16, 16, true, false},
        {"scaled down with depth", 0, 0, 16, 16, 0, 0, 8, 8, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clear has to come before the stripes: it sets depth 0.25 but also paints the colour
        // red, which the stripes then replace.
        raw_clear(src->api.fbo, 0, RED, 0.25f);
        stripes(*src);
        // Black and depth 1.0 differ from what the source holds, so a blit that copies nothing
        // cannot pass for one that does.
        raw_clear(dst->api.fbo, 0, BLACK, 1.0f);
        ASSERT_TRUE(renderer_->fbo_blit(src->api.fbo, c.sx0, c.sy0, c.sx1, c.sy1, dst->api.fbo, c.dx0, c.dy0, c.dx1,
                                        c.dy1, true, c.depth));
        EXPECT_EQ(glGetError(), NO_ERROR);
        EXPECT_TRUE(framebuffer_0_bound());
        const std::vector<Rgba> pixels =
            read_color(dst->api.fbo, GL_COLOR_ATTACHMENT0, c.dx0, c.dy0, c.dx1 - c.dx0, c.dy1 - c.dy0);
        EXPECT_EQ(count_blended(pixels) > 0, c.blends) << count_blended(pixels) << " blended pixels";
        // Zero blended pixels would also be the result of an untouched destination; this rules
        // that out for the unfiltered cases.
        EXPECT_FALSE(rgba_near(pixels[0], BLACK)) << "colour was copied";
        if (c.depth) {
            EXPECT_TRUE(gltest::near(read_depth_pixel(dst->api.fbo, c.dx0, c.dy0), 0.25f, 1e-4f));
        }
    }
}

// ---- Depth and the Radeon workaround ----

TEST_F(BlitsTest, DepthIsDroppedWhileTheRadeonWorkaroundIsInForce)
{
    GpuRenderTarget* src = make(8);
    GpuRenderTarget* dst = make(8);
    ASSERT_TRUE(src && dst);
    // The tests write the renderer's state by hand, so the Radeon path runs on whatever GPU the
    // context has.
    vyk::RendererOpenGLState& state = renderer_->state();
    using Copy = std::function<bool()>;
    // Three ways that carry depth, one of them a resolve that takes no mask arguments at all. Both
    // targets are single-sampled, so the resolves act as plain copies here.
    const struct {
        const char* name;
        Copy copy;
    } copies[] = {
        {"blit with depth", [&] { return renderer_->fbo_blit(src->api.fbo, 0, 0, 8, 8, dst->api.fbo, 0, 0, 8, 8, true, true); }},
        {"resolve", [&] { return renderer_->fbo_resolve_multisampling(src->api.fbo, 8, 8, dst->api.fbo, 8, 8); }},
        {"resolve with depth",
         [&] { return renderer_->fbo_resolve_multisampling_v3(src->api.fbo, 8, 8, dst->api.fbo, 8, 8, true, true, 0, 0); }},
    };
    // Depth is dropped only when is_radeon and gpu_bugfixes_enabled are both true. A Radeon with
    // the list {false} ends with the fixes off and copies depth; with {false, true} they are on
    // again and depth stays behind.
    const struct {
        const char* name;
        bool radeon;
        std::vector<bool> fixes;  // enable_all_gpu_bugfixes("AMD radeon", ...) in turn
        bool depth_copied;
    } cases[] = {
        {"another GPU", false, {}, true},
        {"another GPU with the fixes switched on", false, {true}, true},
        {"a Radeon", true, {}, false},
        {"a Radeon with the fixes switched off", true, {false}, true},
        {"a Radeon with the fixes switched off and on again", true, {false, true}, false},
    };
    for (const auto& c : cases) {
        for (const auto& copy : copies) {
            SCOPED_TRACE(std::string(c.name) + ", " + copy.name);
            // Set again for each copy as well as each case, because the calls in fixes change
            // gpu_bugfixes_enabled and would carry over into the next round.
            state.is_radeon = c.radeon;
            state.gpu_bugfixes_enabled = true;
            for (bool enable : c.fixes)
                ASSERT_TRUE(renderer_->enable_all_gpu_bugfixes("AMD radeon", enable));
            raw_clear(src->api.fbo, 0, RED, 0.25f);
            raw_clear(dst->api.fbo, 0, BLACK, 1.0f);
            ASSERT_TRUE(copy.copy());
            EXPECT_EQ(glGetError(), NO_ERROR);
            // Dropping depth must not drop the colour: the copy still answers true and the red
            // arrives.
            EXPECT_TRUE(rgba_near(read_color_pixel(dst->api.fbo, GL_COLOR_ATTACHMENT0, 4, 4), RED));
            // 0.25 is the source's depth and 1.0 the value the destination was cleared to, so the
            // result tells copied from dropped.
            EXPECT_TRUE(gltest::near(read_depth_pixel(dst->api.fbo, 4, 4), c.depth_copied ? 0.25f : 1.0f, 1e-4f));
        }
    }
}

TEST_F(BlitsTest, OnlyALowerCaseRadeonNameSwitchesTheWorkaround)
{
    vyk::RendererOpenGLState& state = renderer_->state();
    // The match is case-sensitive: "AMD Radeon RX 580" is refused while "amd radeon rx 580" is
    // taken. A null name is refused too.
    const struct {
        const char* name;
        bool answer;
    } cases[] = {{nullptr, false}, {"AMD Radeon RX 580", false}, {"llvmpipe", false}, {"amd radeon rx 580", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // Starts from enabled and asks for disabled, so an accepted name ends at false and a
        // refused one keeps true; that is why the expected state is the opposite of the answer.
        state.gpu_bugfixes_enabled = true;
        EXPECT_EQ(renderer_->enable_all_gpu_bugfixes(c.name, false), c.answer);
        EXPECT_EQ(state.gpu_bugfixes_enabled, !c.answer);
    }
}

// ---- Multisample resolve ----

TEST_F(BlitsTest, FourSampleResolveCarriesTheDrawnColourAndItsCoverage)
{
    GpuRenderTarget* ms = make(16, 1, 4, true);
    GpuRenderTarget* dst = make(16, 1, 0, true);
    ASSERT_TRUE(ms && dst);
    // GL may give more samples than asked for; the test insists on exactly four before relying on
    // partial coverage.
    ASSERT_EQ(ms->samples, 4);

    // A triangle over the lower-left half: its diagonal edge runs through pixel centres, which
    // only several samples per pixel cover in part.
    ASSERT_TRUE(renderer_->gpu_render_target_bind(ms));
    glViewport(0, 0, 16, 16);
    // Depth is not cleared below, so a depth test against its undefined content could discard
    // parts of the triangle.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);
    // Identity matrices make the vertices clip coordinates, so -1 to 1 spans the 16 pixels of the
    // target.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0, 1, 0, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glEnd();
    renderer_->gpu_render_target_unbind(ms);

    // Magenta is neither the green of the triangle nor the black around it, so a pixel the resolve
    // missed fails both checks.
    raw_clear(dst->api.fbo, 0, {1, 0, 1, 1}, 1.0f);
    ASSERT_TRUE(renderer_->fbo_resolve_multisampling(ms->api.fbo, 16, 16, dst->api.fbo, 16, 16));
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_TRUE(framebuffer_0_bound());
    const std::vector<Rgba> pixels = read_color(dst->api.fbo, GL_COLOR_ATTACHMENT0, 0, 0, 16, 16);
    // Pixels are stored row by row from the bottom, so this is pixel (2, 2). The diagonal runs
    // along x + y = 16: (2, 2) lies well inside the triangle and (13, 13) well outside.
    EXPECT_TRUE(rgba_near(pixels[2 * 16 + 2], {0, 1, 0, 1}));
    EXPECT_TRUE(rgba_near(pixels[13 * 16 + 13], BLACK));
    // Counts pixels whose green is neither full nor absent. The diagonal crosses the pixels with x
    // + y = 15, and a resolve that picked one sample instead of averaging would leave none of them
    // in between.
    size_t partial = 0;
    for (const Rgba& p : pixels)
        partial += p.g > 0.1f && p.g < 0.9f ? 1 : 0;
    EXPECT_GT(partial, 0u) << "the edge pixels average their samples";
}

// ---- Colour copies, indices and the framebuffer bound afterwards ----

TEST_F(BlitsTest, EveryCopyCarriesTheColourAndLeavesFramebuffer0Bound)
{
    GpuRenderTarget* src = make(8);
    GpuRenderTarget* dst = make(8);
    GpuRenderTarget* other = make(8);
    ASSERT_TRUE(src && dst && other);
    const GLuint s = src->api.fbo, d = dst->api.fbo;
    // The second copy takes its destination from the current binding, so it binds d itself, after
    // the loop has bound the third target.
    const struct {
        const char* name;
        std::function<bool()> copy;
    } cases[] = {
        {"colour copy", [&] { return renderer_->fbo_copy_color_buffer(s, d, 8, 8, 3); }},
        {"colour copy to the bound framebuffer",
         [&] {
             renderer_->fbo_bind(d);
             return renderer_->fbo_copy_color_buffer_to_bound_fbo(s, 8, 8, 0);
         }},
        {"blit", [&] { return renderer_->fbo_blit(s, 0, 0, 8, 8, d, 0, 0, 8, 8, true, false); }},
        {"blit with indices", [&] { return renderer_->fbo_blit_v2(s, 0, 0, 8, 8, d, 0, 0, 8, 8, true, true, 0, 0); }},
        {"resolve", [&] { return renderer_->fbo_resolve_multisampling(s, 8, 8, d, 8, 8); }},
        {"resolve, colour only", [&] { return renderer_->fbo_resolve_multisampling_v2(s, 8, 8, d, 8, 8, true, false); }},
        {"resolve with indices",
         [&] { return renderer_->fbo_resolve_multisampling_v3(s, 8, 8, d, 8, 8, true, false, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw_clear(s, 0, BLUE, 0.5f);
        raw_clear(d, 0, BLACK, 1.0f);
        // Starting from a third framebuffer means that finding 0 afterwards is the copy's doing,
        // and that a copy which restored the earlier binding would fail.
        renderer_->fbo_bind(other->api.fbo);
        ASSERT_EQ(renderer_->fbo_get_current_bound(), other->api.fbo);
        ASSERT_TRUE(c.copy());
        EXPECT_EQ(glGetError(), NO_ERROR);
        EXPECT_TRUE(framebuffer_0_bound());
        // The far corner is read, so a copy that covers less than the full 8 by 8 area is noticed.
        EXPECT_TRUE(rgba_near(read_color_pixel(d, GL_COLOR_ATTACHMENT0, 7, 7), BLUE));
    }
}

TEST_F(BlitsTest, BlitReadsAndDrawsTheColourAttachmentsGiven)
{
    GpuRenderTarget* src = make(8, 3);
    GpuRenderTarget* dst = make(8, 3);
    ASSERT_TRUE(src && dst);
    // A different colour for each attachment, so the colour that arrives names the attachment it
    // was read from.
    const Rgba colors[3] = {RED, {0, 1, 0, 1}, BLUE};
    for (int i = 0; i < 3; ++i) {
        raw_clear(src->api.fbo, i, colors[i], 0.5f);
        raw_clear(dst->api.fbo, i, BLACK, 1.0f);
    }
    // The last two arguments choose read attachment 1 and draw attachment 2: green has to land in
    // attachment 2, and attachments 0 and 1 of the destination stay black.
    ASSERT_TRUE(renderer_->fbo_blit_v2(src->api.fbo, 0, 0, 8, 8, dst->api.fbo, 0, 0, 8, 8, true, false, 1, 2));
    EXPECT_TRUE(rgba_near(read_color_pixel(dst->api.fbo, GL_COLOR_ATTACHMENT2, 3, 3), colors[1]));
    EXPECT_TRUE(rgba_near(read_color_pixel(dst->api.fbo, GL_COLOR_ATTACHMENT0, 3, 3), BLACK));
    EXPECT_TRUE(rgba_near(read_color_pixel(dst->api.fbo, GL_COLOR_ATTACHMENT1, 3, 3), BLACK));

    // The buffers chosen stay set on the two framebuffers.
    gl().glBindFramebuffer(GL_FRAMEBUFFER, dst->api.fbo);
    // Draw and read buffer selections belong to the framebuffer object, so they can be queried by
    // binding it again after the blit has gone back to framebuffer 0. Code that draws to this
    // target later starts from this selection.
    EXPECT_EQ(gl_int(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT2);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, src->api.fbo);
    EXPECT_EQ(gl_int(GL_READ_BUFFER), GL_COLOR_ATTACHMENT1);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(BlitsTest, CopiesFromAFramebufferToItselfAnswerFalseAndDoNothing)
{
    GpuRenderTarget* target = make(8);
    ASSERT_NE(target, nullptr);
    const GLuint f = target->api.fbo;
    const struct {
        const char* name;
        std::function<bool()> copy;
    } cases[] = {
        {"colour copy", [&] { return renderer_->fbo_copy_color_buffer(f, f, 8, 8, 0); }},
        {"colour copy to the bound framebuffer", [&] { return renderer_->fbo_copy_color_buffer_to_bound_fbo(f, 8, 8, 0); }},
        {"blit", [&] { return renderer_->fbo_blit(f, 0, 0, 8, 8, f, 0, 0, 4, 4, true, true); }},
        {"blit with indices", [&] { return renderer_->fbo_blit_v2(f, 0, 0, 8, 8, f, 0, 0, 4, 4, true, false, 0, 0); }},
        {"resolve", [&] { return renderer_->fbo_resolve_multisampling(f, 8, 8, f, 8, 8); }},
        {"resolve, colour only", [&] { return renderer_->fbo_resolve_multisampling_v2(f, 8, 8, f, 8, 8, true, false); }},
        {"resolve with indices",
         [&] { return renderer_->fbo_resolve_multisampling_v3(f, 8, 8, f, 8, 8, true, false, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy that ran would leave framebuffer 0 bound, as the test of successful copies shows.
        // Finding f still bound therefore means the call returned before touching GL's bindings.
        renderer_->fbo_bind(f);
        EXPECT_FALSE(c.copy());
        EXPECT_EQ(renderer_->fbo_get_current_bound(), f) << "nothing was bound";
    }
    // Unbinds by hand, since the refused copies did not do it.
    renderer_->fbo_bind(0);
    EXPECT_EQ(renderer_->fbo_get_current_bound(), 0u);
}

// ---- GL 2.1 ----

class BlitsGL21Test : public BlitsTest {
protected:
    // Calls the grandparent's SetUp on purpose: BlitsTest::SetUp would start the renderer with
    // start(2) before the legacy one could be started.
    void SetUp() override
    {
        RenderTargetGLTest::SetUp();
        start_legacy();
    }
};

TEST_F(BlitsGL21Test, ColourBlitsWorkThroughTheFramebufferExtension)
{
    GpuRenderTarget* src = make(8);
    GpuRenderTarget* dst = make(8);
    ASSERT_TRUE(src && dst);
    renderer_->fbo_bind(src->api.fbo);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer_->fbo_bind(0);
    // Asks for colour without depth; the source is filled through fbo_bind and glClear, and its
    // depth is never set.
    ASSERT_TRUE(renderer_->fbo_blit(src->api.fbo, 0, 0, 8, 8, dst->api.fbo, 0, 0, 8, 8, true, false));
    EXPECT_TRUE(framebuffer_0_bound());
    EXPECT_TRUE(rgba_near(read_color_pixel(dst->api.fbo, GL_COLOR_ATTACHMENT0, 7, 7), RED));
}

}  // namespace

}  // namespace renderer_opengl_blits_test
