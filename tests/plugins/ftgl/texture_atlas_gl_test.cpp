// Atlas uploads on a real headless context: one-byte atlases as red textures, three-byte ones
// as RGB, the texels read back as the CPU holds them, new glyphs uploaded again, the caller's
// binding and unpack state left alone, and sizes beyond the context's limit refused.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "plugins/ftgl/ftgl/texture_font.h"

namespace texture_atlas_gl_test {

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binds the texture and leaves it bound, so a test that cares about the caller's binding has to
// query that first. Reads level 0 only.
GLint texture_level_value(GLuint texture, GLenum what)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    return value;
}

// Same side effect as texture_level_value: the texture asked about stays bound afterwards.
GLint texture_value(GLuint texture, GLenum what)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &value);
    return value;
}

// What the GL texture of the atlas holds, in the atlas's own layout.
std::vector<unsigned char> read_back(const texture_atlas_t& atlas, GLenum format)
{
    // One byte per channel. glGetTexImage is not told how large the buffer is, so the format must
    // have exactly as many channels as the atlas has bytes per texel: GL_RED for depth 1, GL_RGB
    // for depth 3.
    std::vector<unsigned char> texels(atlas.width * atlas.height * atlas.depth, 0);
    glBindTexture(GL_TEXTURE_2D, atlas.id);
    // GL's default pack alignment of 4 pads rows whose byte count is no multiple of 4. The atlas's
    // rows are compared without padding, so the alignment must be 1.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Compares as many bytes as texels holds, so the vector must not be longer than the atlas's own
// data; read_back sizes it to match.
bool same_texels(const texture_atlas_t& atlas, const std::vector<unsigned char>& texels)
{
    return std::equal(texels.begin(), texels.end(), atlas.data);
}

// The strongest coverage byte inside the glyph's rectangle.
int strongest_texel(const texture_atlas_t& atlas, const std::vector<unsigned char>& texels,
                    const texture_glyph_t& glyph)
{
    // Texture coordinates are fractions of the atlas side. Adding a half before truncating rounds
    // to the nearest texel: 5/256 times 256 gives 5.5 and then 5, even if the float product came
    // out slightly below 5.
    const auto x0 = static_cast<size_t>(glyph.s0 * float(atlas.width) + 0.5f);
    const auto y0 = static_cast<size_t>(glyph.t0 * float(atlas.height) + 0.5f);
    int strongest = 0;
    // Here x counts bytes, not texels: at depth 3 a glyph at texel 5, 4 texels wide, covers bytes
    // 15 to 26 of its row.
    for (size_t y = y0; y < y0 + glyph.height; ++y)
        for (size_t x = x0 * atlas.depth; x < (x0 + glyph.width) * atlas.depth; ++x)
            strongest = std::max(strongest, int(texels[y * atlas.width * atlas.depth + x]));
    return strongest;
}

// Each test gets a view and a context of its own. The atlas and font members stay null until
// load_ascii fills them, and a test may drop them early with release.
class TextureAtlasGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        view_ = platform::gl_view_create("atlas", 0, 0, 16, 16, false);
        ASSERT_NE(view_, nullptr) << platform::last_error();
        platform::GLAttributes attributes;
        ASSERT_NE(platform::gl_context_create(view_, attributes, nullptr), nullptr)
            << platform::last_error();
    }
    void TearDown() override
    {
        // Deleting the atlas also deletes its GL texture, so this comes before the view that the
        // context was created on is destroyed.
        release();
        platform::gl_view_destroy(view_);
    }

    void release()
    {
        // The font points to its atlas, so it goes first. Both pointers are then nulled, because
        // TearDown calls this again after a test has done so itself; the delete functions
        // therefore have to accept null.
        texture_font_delete(font_);
        texture_atlas_delete(atlas_);
        font_ = nullptr;
        atlas_ = nullptr;
    }

    // A GL atlas with DejaVu's printable ASCII loaded (and uploaded).
    void load_ascii(size_t depth)
    {
        atlas_ = texture_atlas_new(256, 256, depth);
        ASSERT_NE(atlas_, nullptr);
        font_ = texture_font_new_from_file(atlas_, 20.0f, DEJAVU);
        ASSERT_NE(font_, nullptr);
        std::wstring ascii;
        for (wchar_t c = 32; c <= 126; ++c)
            ascii += c;
        // The result is the number of characters left without a glyph, so 0 means that all 95
        // fitted.
        ASSERT_EQ(texture_font_load_glyphs(font_, ascii.c_str()), 0u);
        ASSERT_NE(atlas_->id, 0u);
    }

    platform::GLView* view_ = nullptr;
    texture_atlas_t* atlas_ = nullptr;
    texture_font_t* font_ = nullptr;
};

struct FormatCase {
    size_t depth;
    GLint internal_format;
    GLenum read_format;
};

// The read format has to match the depth, since read_back sizes its buffer by the depth.
const FormatCase FORMAT_CASES[] = {
    {1, GL_R8, GL_RED},
    {3, GL_RGB8, GL_RGB},
};

TEST_F(TextureAtlasGLTest, GlyphTexelsReadBackInTheFormatOfTheDepth)
{
    for (const FormatCase& c : FORMAT_CASES) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        load_ascii(c.depth);
        EXPECT_EQ(texture_level_value(atlas_->id, GL_TEXTURE_INTERNAL_FORMAT), c.internal_format);
        EXPECT_EQ(texture_level_value(atlas_->id, GL_TEXTURE_WIDTH), 256);
        EXPECT_EQ(texture_value(atlas_->id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture_value(atlas_->id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture_value(atlas_->id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(texture_value(atlas_->id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

        // Read after the parameter checks, with the atlas's bytes as the reference: the texture
        // must hold the whole atlas, gaps included.
        const std::vector<unsigned char> texels = read_back(*atlas_, c.read_format);
        EXPECT_TRUE(same_texels(*atlas_, texels));
        // A blank texture would equal a blank atlas, so the comparison above is not enough: some
        // byte of the letter must also exceed 100 of 255.
        EXPECT_GT(strongest_texel(*atlas_, texels, *texture_font_get_glyph(font_, 'I')), 100);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Frees this depth's font and atlas so that load_ascii can overwrite the members for the
        // next case.
        release();
    }
}

TEST_F(TextureAtlasGLTest, AGlyphLoadedOnFirstUseIsUploadedAgain)
{
    load_ascii(1);
    const GLuint texture = atlas_->id;
    // The code point lies outside the 32 to 126 that load_ascii loaded, so this call has to render
    // the glyph and refresh the texture by itself.
    const texture_glyph_t* glyph = texture_font_get_glyph(font_, 0x416);  // Cyrillic Zhe
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(atlas_->id, texture) << "the same texture, refreshed";
    const std::vector<unsigned char> texels = read_back(*atlas_, GL_RED);
    EXPECT_TRUE(same_texels(*atlas_, texels));
    EXPECT_GT(strongest_texel(*atlas_, texels, *glyph), 100);
}

TEST_F(TextureAtlasGLTest, UploadsLeaveTheCallersBindingAndUnpackStateAlone)
{
    GLuint own = 0;
    glGenTextures(1, &own);
    glBindTexture(GL_TEXTURE_2D, own);
    // Neither value is GL's default (4 and 0). An upload that used this row length would step 3
    // texels per row instead of the atlas's 256 and scramble the texture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    load_ascii(3);
    // A second upload, this time for a single glyph loaded on first use, so both ways of uploading
    // run under the caller's state.
    ASSERT_NE(texture_font_get_glyph(font_, 0xE9), nullptr);

    // Queried before read_back, which binds the atlas's texture itself and would hide a binding
    // changed by the upload.
    GLint bound = 0, alignment = 0, row_length = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    EXPECT_EQ(bound, GLint(own));
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(row_length, 3);
    EXPECT_TRUE(same_texels(*atlas_, read_back(*atlas_, GL_RGB))) << "uploaded tightly packed";
    glDeleteTextures(1, &own);
}

TEST_F(TextureAtlasGLTest, SizesBeyondTheTextureLimitAreRefusedAndDeletingFreesTheTexture)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    // The sum is made in size_t, so it cannot overflow a GLint. The other side is 1, which keeps
    // the memory small and leaves the texture limit as the reason for refusal; each side is tried
    // alone.
    EXPECT_EQ(texture_atlas_new(size_t(limit) + 1, 1, 1), nullptr);
    EXPECT_EQ(texture_atlas_new(1, size_t(limit) + 1, 1), nullptr);

    texture_atlas_t* atlas = texture_atlas_new(8, 8, 1);
    ASSERT_NE(atlas, nullptr);
    texture_atlas_upload(atlas);
    // The name is copied because the atlas that holds it is gone when the texture is asked about
    // again.
    const GLuint texture = atlas->id;
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(glIsTexture(texture));
    texture_atlas_delete(atlas);
    EXPECT_FALSE(glIsTexture(texture));

    texture_atlas_t* cpu = texture_atlas_new_cpu_only(8, 8, 1);
    texture_atlas_upload(cpu);
    EXPECT_EQ(cpu->id, 0u) << "a CPU atlas is never uploaded";
    texture_atlas_delete(cpu);
}

}  // namespace texture_atlas_gl_test
