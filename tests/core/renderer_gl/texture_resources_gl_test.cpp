// Textures of the texture manager and the kernel on a real context: files decoded by the
// codecs reaching the GPU, reloads into a texture already there, screenshots of the window
// saved as JPEG and decoded back, and textures on a render target's attachments sampled in a
// draw and let go while the target lives on.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <tinyexr.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/gpu_render_target.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/renderer_gl/render_target_fixture.h"
#include "tests/core/renderer_gl/renderer_gl_texture_helpers.h"

namespace {

using gltest::gl_int;
using gltest::Rgba;
using gltest::rgba_near;
using vyk::GpuRenderTarget;
using vyk::Texture;
using vyk::TextureMgr;

// The glyph case reads this font from the system's own font folder, so that test needs the font
// installed at exactly this path.
const char* const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The built-in codec, keeping what each save was handed.
class SavingStb : public vyk::ImageCodecStb {
public:
    // Notes the image first and then hands the same arguments to the real codec, so the file is
    // still written and the caller gets the codec's own result. A save that fails is recorded as
    // well.
    bool save_image_to_file(vyk::Image* image, const char* filename, const char* file_type,
                            const char* options) override
    {
        // Only the address is kept, not a copy of the pixels. The screenshot test compares
        // addresses to see whether a buffer was reused; the bytes behind them may be overwritten
        // by a later save.
        saved_pixels.push_back(image->get_u8_ptr());
        saved_format = image->format;
        return ImageCodecStb::save_image_to_file(image, filename, file_type, options);
    }

    // Grows by one entry per save, in call order, while saved_format holds only the format of the
    // latest save.
    std::vector<const unsigned char*> saved_pixels;
    vyk::PIXEL_FORMAT saved_format = vyk::PIXEL_FORMAT_NONE;
};

// A decoded JPEG or PNG: RGB bytes, top row first.
struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Rows are packed without padding: in an image 6 wide, at(2, 1) starts at byte (1 * 6 + 2) * 3
    // = 24. There is no bounds check, so the caller checks the decoded size first.
    const unsigned char* at(int x, int y) const { return rgb.data() + (y * width + x) * 3; }
};

// Goes through stb directly rather than the texture manager, which gives the tests an independent
// reading of a file. If decoding fails, rgb stays empty and no error is raised here, so callers
// have to check the size of what comes back.
Decoded decode(const std::string& file)
{
    Decoded decoded;
    int components = 0;
    // The final 3 makes stb return three channels whatever the file holds, so the alpha of a
    // four-channel PNG is dropped. `components` receives the file's own channel count and is not
    // used.
    unsigned char* pixels = stbi_load(file.c_str(), &decoded.width, &decoded.height, &components, 3);
    if (pixels) {
        decoded.rgb.assign(pixels, pixels + decoded.width * decoded.height * 3);
        stbi_image_free(pixels);
    }
    return decoded;
}

::testing::AssertionResult rgb_near(const unsigned char* pixel, const Rgba& expected, int tolerance)
{
    const float channels[3] = {expected.r, expected.g, expected.b};
    for (int i = 0; i < 3; ++i) {
        // Rounds to the nearest byte: 0.8 gives 204.5, cut to 204, so a tolerance of 6 accepts 198
        // to 210. Alpha is not compared, because the decoded pixels have none.
        const int wanted = static_cast<int>(channels[i] * 255.0f + 0.5f);
        if (pixel[i] < wanted - tolerance || pixel[i] > wanted + tolerance)
            return ::testing::AssertionFailure() << "(" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                                 << int(pixel[2]) << ") instead of about " << expected.r
                                                 << ", " << expected.g << ", " << expected.b;
    }
    return ::testing::AssertionSuccess();
}

// Every test starts with the built-in codecs registered under the default names, on a
// compatibility context: the draws below go through the fixed-function pipeline.
class TextureResourcesGLTest : public gltest::TextureGLTest {
protected:
    void SetUp() override
    {
        // Calls RendererGLTest::SetUp directly, so a SetUp of TextureGLTest itself would not run;
        // the context is chosen by start(2) instead. The renderer has to exist before the tests
        // upload anything.
        gltest::RendererGLTest::SetUp();
        start(2);
        mgr_ = TextureMgr::get();
        stb_ = new SavingStb;
        exr_ = new vyk::ImageCodecTinyEXR;
        // The fixture takes a reference of its own on each codec, matched by the release() calls
        // in TearDown, so stb_ can still be read after a save. The vector type is spelled out
        // because the two pointers have different types, which a bare braced list could not
        // deduce.
        for (vyk::Plugin* codec : std::vector<vyk::Plugin*>{stb_, exr_})
            codec->add_ref();
        mgr_->register_image_codec_plugin(stb_);
        mgr_->register_image_codec_plugin(exr_);
    }

    void TearDown() override
    {
        // Unloads what the manager still lists while the context is current.
        mgr_->stop(renderer_);
        // The fixture's references go only after the manager has stopped, and the base TearDown
        // comes last because stopping the manager still needs the renderer.
        stb_->release();
        exr_->release();
        gltest::TextureGLTest::TearDown();
    }

    std::string png(const std::string& name, int width, int height, unsigned char seed)
    {
        // Pixel i is (seed + 10 * i, seed * 2, 200 - i, 255), each cut to a byte. With seed 40 and
        // 6 x 3 pixels, the last one (i = 17) is (210, 80, 183). Neighbours differ and red differs
        // from blue, so shifted pixels or swapped channels show up in a comparison.
        std::vector<unsigned char> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(seed + 10 * i), static_cast<unsigned char>(seed * 2),
                                     static_cast<unsigned char>(200 - i), 255});
        const std::string path = folder_.path(name);
        EXPECT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
        return path;
    }

    // Level 0 of a texture as the GL holds it, read through its own name.
    std::vector<unsigned char> texels(GLuint name, GLenum format, GLenum type, size_t bytes)
    {
        // The binding is put back afterwards, so reading a texture does not disturb a test that
        // checks which texture is still bound. This works on whichever unit is active at the time.
        const GLint previous = gl_int(GL_TEXTURE_BINDING_2D);
        glBindTexture(GL_TEXTURE_2D, name);
        std::vector<unsigned char> pixels = read_level(GL_TEXTURE_2D, format, type, bytes);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return pixels;
    }

    // The window's centre after a full-window quad textured by what is bound on unit 0.
    Rgba draw_unit_0()
    {
        // The callers have just been clearing a render target, so the window's framebuffer and the
        // full viewport are set again before drawing.
        renderer_->fbo_bind(0);
        renderer_->set_viewport(nullptr, 0, 0, gltest::VIEW_SIZE, gltest::VIEW_SIZE);
        // Black is the background, so a quad that was not drawn reads back as black and not as a
        // leftover of the previous draw.
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        // With no program in use the fixed-function pipeline draws. Identity matrices then let the
        // vertices at -1 and 1 span the whole window.
        state().func.glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        active_texture(0);
        // GL_REPLACE passes the texel through as it is; the default mode would multiply it by the
        // current colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Fixed-function drawing samples a texture only while 2D texturing is enabled on the
        // active unit, hence active_texture(0) just before.
        renderer_->set_texture2d_state(true);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        renderer_->set_texture2d_state(false);
        renderer_->finish_pipeline();
        // No colour channel can be -1, so if the read writes nothing the result matches no
        // expected colour. The read fills the struct as four floats in a row.
        Rgba pixel = {-1, -1, -1, -1};
        glReadBuffer(GL_BACK);
        glReadPixels(gltest::VIEW_SIZE / 2, gltest::VIEW_SIZE / 2, 1, 1, GL_RGBA, GL_FLOAT, &pixel);
        return pixel;
    }

    TextureMgr* mgr_ = nullptr;
    SavingStb* stb_ = nullptr;
    vyk::ImageCodecTinyEXR* exr_ = nullptr;
    TempFolder folder_;
};

// ---- Files through the codecs onto the GPU ----

TEST_F(TextureResourcesGLTest, DecodedFilesReachTheGpuAsTheManagerHoldsThem)
{
    // Four RGBA pixels for a 2 x 2 image. The 2.5 and 3.0 lie above 1, so a path that clamps or
    // goes through bytes would change them.
    const std::vector<float> floats = {0.5f, 1.0f, 0.0f, 1.0f, 0.25f, 0.0f, 2.5f, 0.5f,
                                       0.125f, 0.75f, 1.0f, 0.0f, 3.0f, 0.5f, 0.25f, 1.0f};
    const std::string exr = folder_.path("pixels.exr");
    const char* error = nullptr;
    // The 4 is the channel count and the 0 keeps full 32-bit floats in the file instead of half
    // floats.
    ASSERT_EQ(SaveEXR(floats.data(), 2, 2, 4, 0, exr.c_str(), &error), TINYEXR_SUCCESS);
    const std::string file = png("a.png", 6, 3, 40);
    struct Case {
        const char* what;
        std::function<Texture*()> load;
        GLenum format, type;
        size_t bytes_per_texel;
    };
    // Format and type must describe the same memory layout as the manager's CPU copy, because the
    // two are compared byte for byte. The loads are lambdas so that they run inside the loop,
    // after the current codec has been set.
    const Case cases[] = {
        {"EXR through tinyexr, kept as RGBA float",
         [&] { return mgr_->create_texture_2d_from_file(exr.c_str(), false, vyk::PIXEL_FORMAT_RGBA_F32); },
         GL_RGBA, GL_FLOAT, 16},
        {"PNG falling back to stb",
         [&] { return mgr_->create_texture_2d_from_file(file.c_str(), false, vyk::PIXEL_FORMAT_RGB_U8); },
         GL_RGB, GL_UNSIGNED_BYTE, 3},
        {"PNG asked as BGRA",
         [&] { return mgr_->create_texture_2d_from_file(file.c_str(), false, vyk::PIXEL_FORMAT_BGRA_U8); },
         GL_BGRA, GL_UNSIGNED_BYTE, 4},
        {"TrueType glyphs in one byte",
         [&] { return mgr_->create_texture_from_truetype_file(FONT_FILE, 32.0f, 512, 512); }, GL_RED,
         GL_UNSIGNED_BYTE, 1},
    };
    // The EXR codec stays the current one for the PNG cases too, which is what makes them depend
    // on the fallback to stb.
    mgr_->set_current_image_codec_name("tinyexr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* texture = c.load();
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->upload(renderer_, 0, false));
        // The size of the tightly packed level: 6 * 3 * 3 = 54 bytes for the PNG as RGB, 72 as
        // BGRA, and 2 * 2 * 16 = 64 for the EXR.
        const size_t bytes = texture->get_width() * texture->get_height() * c.bytes_per_texel;
        // Float images are reached through a different accessor from byte images; the cast only
        // lets both be compared as bytes.
        const unsigned char* cpu = texture->get_pixel_format() == vyk::PIXEL_FORMAT_RGBA_F32
                                       ? reinterpret_cast<const unsigned char*>(texture->get_pixmap_f32_ptr())
                                       : texture->get_pixmap_u8_ptr();
        ASSERT_NE(cpu, nullptr);
        const std::vector<unsigned char> gpu =
            texels(texture->get_data_ptr()->opengl_texture_id, c.format, c.type, bytes);
        EXPECT_EQ(gpu, std::vector<unsigned char>(cpu, cpu + bytes));
        // Two blank buffers would also be equal, so the comparison above needs this second check
        // to mean anything.
        EXPECT_NE(gpu, std::vector<unsigned char>(bytes, 0)) << "something was decoded";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureResourcesGLTest, ReloadWritesTheFileIntoItsOwnTextureWhateverIsBound)
{
    const std::string fitting = png("fits.png", 4, 2, 30);
    const std::string larger = png("larger.png", 5, 2, 90);
    // The name ends in .png but the content is plain text, so it is the decoding that has to fail,
    // not the lookup of the file.
    const std::string garbage = folder_.path("garbage.png");
    TempFolder::write(garbage, "not an image at all");
    const Decoded expected = decode(fitting);
    // Stops here if the reference decode failed; 24 bytes is also the size read back from each
    // texture below.
    ASSERT_EQ(expected.rgb.size(), 4u * 2 * 3);

    // Both textures share size and format, so an update sent to the wrong one would raise no GL
    // error. Only their contents, filled from seeds 1 and 77, can tell them apart.
    Texture* reloaded = mgr_->create_texture_2d(4, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    Texture* bystander = mgr_->create_texture_2d(4, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    for (Texture* texture : {reloaded, bystander}) {
        gltest::fill_image(*texture->get_image_ptr(), 4, 2, vyk::PIXEL_FORMAT_RGB_U8,
                           texture == reloaded ? 1 : 77);
        ASSERT_TRUE(texture->upload(renderer_, 0, false));
    }
    const GLuint own = reloaded->get_data_ptr()->opengl_texture_id;
    const GLuint other = bystander->get_data_ptr()->opengl_texture_id;
    // Snapshots taken before any reload: the refused files must leave the first texture equal to
    // `before`, and no case may change the second.
    const std::vector<unsigned char> before = texels(own, GL_RGB, GL_UNSIGNED_BYTE, 24);
    const std::vector<unsigned char> other_before = texels(other, GL_RGB, GL_UNSIGNED_BYTE, 24);

    struct Case {
        const char* what;
        std::string file;
        bool accepted;
    };
    // The refused files come first, because `before` describes the texture only until the accepted
    // file has overwritten it.
    const Case cases[] = {
        {"an undecodable file", garbage, false},
        {"a file of another size", larger, false},
        {"a file of the texture's size", fitting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another texture is the one bound where the update goes.
        ASSERT_TRUE(bystander->bind(renderer_, 0));
        EXPECT_EQ(mgr_->update_gpu_memory_from_file(renderer_, reloaded, c.file.c_str(), false,
                                                    vyk::PIXEL_FORMAT_RGB_U8),
                  c.accepted);
        EXPECT_EQ(texels(own, GL_RGB, GL_UNSIGNED_BYTE, 24), c.accepted ? expected.rgb : before);
        EXPECT_EQ(texels(other, GL_RGB, GL_UNSIGNED_BYTE, 24), other_before) << "the bound texture is not touched";
        EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 0), static_cast<GLint>(other)) << "and stays bound";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Screenshots ----

TEST_F(TextureResourcesGLTest, ScreenshotsOfTheWindowDecodeToItsClearedColours)
{
    // The lower half of the window in one colour, the upper half in another.
    const Rgba lower = {0.8f, 0.2f, 0.4f, 1.0f};
    const Rgba upper = {0.1f, 0.7f, 0.3f, 1.0f};
    renderer_->set_viewport(nullptr, 0, 0, gltest::VIEW_SIZE, gltest::VIEW_SIZE);
    renderer_->clear_color_buffer(lower.r, lower.g, lower.b, lower.a);
    // glClear ignores the viewport but respects the scissor box, so this is how only the upper
    // half gets the second colour. The test is switched off again so that it cannot limit later
    // drawing.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, gltest::VIEW_SIZE / 2, gltest::VIEW_SIZE, gltest::VIEW_SIZE / 2);
    renderer_->clear_color_buffer(upper.r, upper.g, upper.b, upper.a);
    glDisable(GL_SCISSOR_TEST);
    renderer_->finish_pipeline();

    // `top` and `bottom` are meant as seen in the decoded file, whose first row is the top one.
    const struct {
        const char* file;
        bool flip;
        Rgba top;
        Rgba bottom;
    } cases[] = {
        // Rows come from the GL bottom row first, and are written in that order.
        {"unflipped.jpg", false, lower, upper},
        {"flipped.jpg", true, upper, lower},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = folder_.path(c.file);
        // JPEG loses precision even at the highest quality, hence the tolerance of 6 in the
        // comparisons below.
        ASSERT_TRUE(mgr_->do_screenshot(renderer_, file.c_str(), c.flip, "jpg", "quality_100"));
        EXPECT_EQ(stb_->saved_format, vyk::PIXEL_FORMAT_BGRA_U8);
        const Decoded decoded = decode(file);
        ASSERT_EQ(decoded.width, gltest::VIEW_SIZE);
        ASSERT_EQ(decoded.height, gltest::VIEW_SIZE);
        // Left edge, middle and right edge are sampled in rows far from the seam between the
        // colours, where compression could blend the two.
        for (int x : {0, 31, 63}) {
            EXPECT_TRUE(rgb_near(decoded.at(x, 4), c.top, 6)) << "column " << x;
            EXPECT_TRUE(rgb_near(decoded.at(x, 59), c.bottom, 6)) << "column " << x;
        }
    }
    // One save per case above. The count is asserted first because the next line indexes both
    // entries.
    ASSERT_EQ(stb_->saved_pixels.size(), 2u);
    EXPECT_EQ(stb_->saved_pixels[1], stb_->saved_pixels[0]) << "a same-size screenshot reuses the buffer";

    // A smaller viewport is a smaller colour buffer.
    renderer_->set_viewport(nullptr, 0, 0, 24, 8);
    const std::string small = folder_.path("small.jpg");
    ASSERT_TRUE(mgr_->do_screenshot(renderer_, small.c_str(), false, "jpg", "quality_100"));
    const Decoded decoded = decode(small);
    EXPECT_EQ(decoded.width, 24);
    EXPECT_EQ(decoded.height, 8);
    // The 24 x 8 area starts at the window's bottom left corner and ends below the middle row, so
    // only the lower colour can appear in it.
    EXPECT_TRUE(rgb_near(decoded.at(12, 4), lower, 6));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Textures on a render target's attachments ----

TEST_F(TextureResourcesGLTest, KernelTexturesOfATargetSampleItAndLetGoWithoutTakingItsTextures)
{
    using Make = std::function<Texture*(GpuRenderTarget*)>;
    using Bind = std::function<void(GpuRenderTarget*)>;
    // Holds whatever differs between colour and depth, so that one loop body can run the same
    // steps for both attachments.
    struct Attachment {
        const char* what;
        Make make;
        // The target's own binding of that attachment on unit 0.
        Bind bind_target_texture;
        std::function<GLuint(GpuRenderTarget*)> name;
        // What a clear leaves in it, seen through a draw: colour as it is, depth as grey.
        std::function<Rgba(const Rgba&, float)> seen;
    };
    // A depth texture sampled by the fixed-function pipeline gives its value in red, green and
    // blue with alpha 1, so a clear to 0.25 is expected as (0.25, 0.25, 0.25, 1).
    const Attachment attachments[] = {
        {"colour",
         [](GpuRenderTarget* t) { return vyk::Kernel::get()->create_color_texture_from_render_target(t, 0); },
         [this](GpuRenderTarget* t) { renderer_->gpu_render_target_bind_color_tex(t, 0, 0); },
         [](GpuRenderTarget* t) { return t->gl_get_color_texture(0); },
         [](const Rgba& color, float) { return color; }},
        {"depth",
         [](GpuRenderTarget* t) { return vyk::Kernel::get()->create_depth_texture_from_render_target(t); },
         [this](GpuRenderTarget* t) { renderer_->gpu_render_target_bind_depth_tex(t, 0); },
         [](GpuRenderTarget* t) { return t->gl_get_depth_texture(); },
         [](const Rgba&, float depth) { return Rgba{depth, depth, depth, 1.0f}; }},
    };
    struct LetGo {
        const char* how;
        std::function<void(Texture*)> let_go;
    };
    const LetGo ways[] = {
        {"unloaded", [this](Texture* t) { EXPECT_TRUE(t->unload(renderer_)); }},
        {"released through the manager",
         [this](Texture* t) { EXPECT_EQ(mgr_->release_texture(renderer_, t, nullptr), 0); }},
    };
    // The two clears differ in colour, and in depth as well (0.25, then 0.75), so stale content
    // from the first cannot pass for the second.
    const Rgba first = {0.8f, 0.2f, 0.4f, 1.0f};
    const Rgba second = {0.2f, 0.6f, 1.0f, 1.0f};
    // A failed ASSERT here leaves only the lambda, not the test; the checks that follow would then
    // see the old content.
    auto clear_target = [this](GpuRenderTarget* target, const Rgba& color, float depth) {
        ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
        renderer_->gpu_render_target_clear_color_buffer(target, 0, color.r, color.g, color.b, color.a);
        renderer_->gpu_render_target_clear_depth_buffer(target, depth);
        renderer_->gpu_render_target_unbind(target);
    };

    for (const Attachment& a : attachments) {
        for (const LetGo& w : ways) {
            SCOPED_TRACE(std::string(a.what) + ", " + w.how);
            // Each combination gets its own target, since the loop body ends by killing it.
            GpuRenderTarget* target = renderer_->gpu_render_target_create_2d(
                nullptr, 16, 16, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false, true, 0);
            ASSERT_NE(target, nullptr);
            // The name is kept as a plain number, so it can still be asked about after the texture
            // object, and later the target, is gone.
            const GLuint name = a.name(target);
            ASSERT_NE(name, 0u);
            clear_target(target, first, 0.25f);

            Texture* texture = a.make(target);
            ASSERT_NE(texture, nullptr);
            // The texture refers to the attachment's own GL texture and not to a copy, which is
            // why letting it go must not delete that name.
            EXPECT_EQ(texture->get_data_ptr()->opengl_texture_id, name);
            ASSERT_TRUE(texture->bind(renderer_, 0));
            // The target stores bytes, so 0.25 comes back as about 64 / 255 = 0.251; a tolerance
            // of two byte steps covers such rounding.
            EXPECT_TRUE(rgba_near(draw_unit_0(), a.seen(first, 0.25f), 2.0f / 255.0f));

            // The pointer is not used after this call; the remaining checks go through the target
            // and the GL name.
            w.let_go(texture);
            EXPECT_TRUE(glIsTexture(name)) << "the target still owns its texture";

            // The target still draws and its texture still samples.
            clear_target(target, second, 0.75f);
            std::vector<unsigned char> pixels(16 * 16 * 4);
            ASSERT_TRUE(renderer_->gpu_render_target_read_color_pixmap_rgba_u8(target, pixels.data()));
            // The second colour in bytes: 0.2 * 255 = 51, 0.6 * 255 = 153, and 1.0 gives 255. Only
            // the first pixel is compared, as the clear fills the target evenly.
            EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4),
                      (std::vector<unsigned char>{51, 153, 255, 255}));
            // The draw samples whatever is on unit 0, so the target binds its attachment itself
            // now that the kernel's texture is gone.
            a.bind_target_texture(target);
            EXPECT_TRUE(rgba_near(draw_unit_0(), a.seen(second, 0.75f), 2.0f / 255.0f));

            ASSERT_TRUE(renderer_->gpu_render_target_kill(nullptr, target));
            EXPECT_FALSE(glIsTexture(name)) << "deleted once, by the target";
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

}  // namespace
