// Textures of the OpenGL renderer on a real context: uploads of every kind and pixel format,
// compression, mipmaps, updates, unloads, read-backs, GPU memory figures, textures adopted
// from render targets and bare textures; then the texture units and sampler state: what a bind
// records and binds, unbinding and resets, image bindings, the raw binds, and the filtering,
// addressing and anisotropy a texture gets.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/gpu/texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_texture_helpers.h"

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::texture_data_2d;
using vyk::PIXEL_FORMAT;
using vyk::TextureData;

// Adds nothing to TextureGLTest. The name of its own groups the load tests, so that they can be
// run with one filter.
class TextureLoadTest : public gltest::TextureGLTest {};

// How each code is stored, sent and read back.
struct FormatCase {
    PIXEL_FORMAT code;
    // Compared with what the GL reports for level 0 after the upload.
    GLint internal_format;
    GLenum pixel_format;
    GLenum pixel_type;
    // The size of a texel as it is sent and read back, not as the GL stores it: an RGB 16-bit
    // float texel counts 3 floats of 4 bytes, which is 12.
    size_t bytes_per_texel;
};

// One of the update tests picks a row by its index, so new rows belong at the end. The BGR and
// BGRA rows are read back in the order they were sent, which lets their bytes be compared without
// swapping.
const FormatCase FORMAT_CASES[] = {
    {vyk::PIXEL_FORMAT_RGB_U8, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 3},
    {vyk::PIXEL_FORMAT_BGR_U8, GL_RGB, GL_BGR, GL_UNSIGNED_BYTE, 3},
    {vyk::PIXEL_FORMAT_RGBA_U8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {vyk::PIXEL_FORMAT_BGRA_U8, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 4},
    {vyk::PIXEL_FORMAT_RGB_F32, GL_RGB32F, GL_RGB, GL_FLOAT, 12},
    {vyk::PIXEL_FORMAT_RGBA_F32, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16},
    {vyk::PIXEL_FORMAT_R_F32, GL_R32F, GL_RED, GL_FLOAT, 4},
    {vyk::PIXEL_FORMAT_RGB_F16, GL_RGB16F, GL_RGB, GL_FLOAT, 12},
    {vyk::PIXEL_FORMAT_RGBA_F16, GL_RGBA16F, GL_RGBA, GL_FLOAT, 16},
    {vyk::PIXEL_FORMAT_R_F16, GL_R16F, GL_RED, GL_FLOAT, 4},
    {vyk::PIXEL_FORMAT_R_U8, GL_RED, GL_RED, GL_UNSIGNED_BYTE, 1},
    {vyk::PIXEL_FORMAT_RG_U8, GL_RG, GL_RG, GL_UNSIGNED_BYTE, 2},
};

// The texels the GL holds for the bound 2D texture against the CPU pixels it came from.
void expect_same_texels(const std::vector<unsigned char>& gpu, const TextureData& data, const FormatCase& c)
{
    if (c.pixel_type == GL_FLOAT) {
        const size_t count = gpu.size() / sizeof(float);
        // The read-back comes as bytes, so it is copied into real floats before it is compared.
        std::vector<float> values(count);
        std::memcpy(values.data(), gpu.data(), gpu.size());
        // The tolerance covers 16-bit formats, whose values are rounded on the way through the GL.
        // A failed ASSERT in here ends only this helper and not the test that called it.
        for (size_t i = 0; i < count; ++i)
            ASSERT_NEAR(values[i], data.get_pixmap_f32_ptr()[i], 1e-3) << "component " << i;
    } else {
        for (size_t i = 0; i < gpu.size(); ++i)
            ASSERT_EQ(gpu[i], data.get_pixmap_u8_ptr()[i]) << "byte " << i;
    }
}

TEST_F(TextureLoadTest, EveryFormatComesBackWhateverTheRowAlignment)
{
    // With RGB texels these widths give rows of 9, 18, 36 and 48 bytes, which divide by 1, 2, 4
    // and 16. Each would therefore suit a different unpack alignment, and a wrong one shows up as
    // shifted rows.
    const uint64_t widths[] = {3, 6, 12, 16};
    for (const FormatCase& c : FORMAT_CASES) {
        for (uint64_t width : widths) {
            SCOPED_TRACE("code " + std::to_string(c.code) + ", width " + std::to_string(width));
            std::unique_ptr<TextureData> data = texture_data_2d(width, 5, c.code);
            ASSERT_TRUE(renderer_->texture_load(nullptr, data.get(), 0));
            EXPECT_TRUE(data->is_loaded_in_gpu_memory());
            // The load counts as the update, so nothing is left to be sent.
            EXPECT_FALSE(data->gpu_update_needed);
            EXPECT_EQ(data->renderer_id, renderer_->getid());
            // At alignment 1 rows are read tightly packed. At the GL's default of 4, the 9-byte
            // rows of a 3-texel RGB image would be read 12 bytes apart.
            EXPECT_EQ(gl_int(GL_UNPACK_ALIGNMENT), 1) << "left at 1 after the upload";
            EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(data->opengl_texture_id));
            EXPECT_EQ(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT), c.internal_format);
            // Read with the same format and type the pixels were sent with, so the result can be
            // held directly against the CPU image.
            expect_same_texels(
                read_level(GL_TEXTURE_2D, c.pixel_format, c.pixel_type, width * 5 * c.bytes_per_texel), *data,
                c);
            EXPECT_TRUE(renderer_->texture_unload(data.get()));
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadTest, LoadingTwiceKeepsTheNameAndUnloadingDeletesIt)
{
    LogCapture log;
    std::unique_ptr<TextureData> data = texture_data_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8);
    // The name and the number come back in the unload message checked below.
    data->set_texture_name_and_id("bricks", 42);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 1));
    const GLuint first = data->opengl_texture_id;
    ASSERT_NE(first, 0u);
    // The pixels of an 8 x 8 RGBA image take 256 bytes, and with the smaller levels still well
    // under 1 KB, which is why the line says 0KB.
    EXPECT_TRUE(log.has_line_starting("OpenGL renderer - texture loaded ok (GL id=" + std::to_string(first) +
                                      ", size=8x8, gpu mem size: 0KB)"));
    // A second load of a loaded texture succeeds and keeps its name, so callers may repeat it
    // without collecting GL textures.
    EXPECT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 1));
    EXPECT_EQ(data->opengl_texture_id, first);

    ASSERT_TRUE(renderer_->texture_unload(data.get()));
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(data->opengl_texture_id, 0u);
    EXPECT_FALSE(data->is_loaded_in_gpu_memory());
    EXPECT_NE(data->get_pixmap_u8_ptr(), nullptr) << "the CPU pixels stay";
    EXPECT_EQ(
        log.count("[OpenGL] Texture (bricks / 42 / " + std::to_string(first) + ") unloaded from GPU memory"),
        1u);
    // The entry still holds the deleted name after the unload. It stays until another bind, load
    // or reset writes that unit, so a name in the table is no proof that the texture exists.
    EXPECT_EQ(state().ctx.texture_units[1], first) << "the unit table is not touched";
    // With no GL name left there is nothing to unload, and the call says so.
    EXPECT_FALSE(renderer_->texture_unload(data.get()));

    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 1));
    // Only checked against 0, because the GL may hand out the deleted name again.
    EXPECT_NE(data->opengl_texture_id, 0u);
    EXPECT_TRUE(data->is_loaded_in_gpu_memory());
    renderer_->texture_unload(data.get());
}

TEST_F(TextureLoadTest, AUnitPastTheEndUploadsThroughTheLastUnit)
{
    ASSERT_EQ(units(), static_cast<size_t>(gl_int(GL_MAX_TEXTURE_IMAGE_UNITS)));
    const size_t last = units() - 1;
    // A value that is neither 0 nor the last unit, so a load that wrote it would be noticed.
    state().ctx.active_texture_unit = 2;
    std::unique_ptr<TextureData> data = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    // Loads clamp the unit where binds refuse it: with 16 units this asks for 24 and gets 15.
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), units() + 8));
    EXPECT_EQ(state().ctx.texture_units[last], data->opengl_texture_id);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, last), static_cast<GLint>(data->opengl_texture_id));
    // The GL's active unit has moved to the last one while the record still says 2. After a load
    // the two disagree, so code that follows should select its unit and not rely on the record.
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0 + last));
    EXPECT_EQ(state().ctx.active_texture_unit, 2u) << "loads leave the renderer's active unit alone";
    renderer_->texture_unload(data.get());
}

TEST_F(TextureLoadTest, SizesAreRefusedWithTheirMessagesAndNoName)
{
    const int limit = gl_int(GL_MAX_TEXTURE_SIZE);
    const std::string over = std::to_string(limit + 1);
    // The limit is read from the driver, so the expected messages are put together here and not
    // written out.
    const std::string limits = std::to_string(limit) + "x" + std::to_string(limit);
    struct Case {
        vyk::TEXTURE_TYPE type;
        uint64_t width, height;
        std::string message;
    };
    // Width and height are tried separately where the message names both. With a limit of 16384,
    // for example, 16385 is the first size refused. The height of the cube map rows is not used,
    // as faces are square.
    const Case cases[] = {
        {vyk::TEXTURE_TYPE_2D, static_cast<uint64_t>(limit) + 1, 16,
         "2D texture loading failed (texture size must be <= " + limits + ")"},
        {vyk::TEXTURE_TYPE_2D, 16, static_cast<uint64_t>(limit) + 1,
         "2D texture loading failed (texture size must be <= " + limits + ")"},
        {vyk::TEXTURE_TYPE_2D, 0, 16, "unable to load a 2D texture with no size (0x16)"},
        {vyk::TEXTURE_TYPE_1D, static_cast<uint64_t>(limit) + 1, 1,
         "1D texture loading failed (texture size must be <= " + std::to_string(limit) + ")"},
        {vyk::TEXTURE_TYPE_1D, 0, 1, "unable to load a 1D texture with no size (0)"},
        {vyk::TEXTURE_TYPE_CUBEMAP, static_cast<uint64_t>(limit) + 1, 0,
         "CUBE texture loading failed (texture size must be <= " + limits + ")"},
        {vyk::TEXTURE_TYPE_CUBEMAP, 0, 0, "unable to load a CUBE texture with no size (0)"},
        {vyk::TEXTURE_TYPE_2D_ARRAY, static_cast<uint64_t>(limit) + 1, 4,
         "texture 2D array loading failed (texture size must be <= " + limits + ")"},
        {vyk::TEXTURE_TYPE_2D_ARRAY, 4, 0, "unable to load a texture 2D array with no size (4x0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new capture for each case, so the count of 1 below is about this case alone.
        LogCapture log;
        vyk::Texture* texture = new vyk::Texture;
        // The reference taken here is given back by the release at the end of the loop.
        texture->add_ref();
        // Sizes only: nothing of that size is allocated.
        switch (c.type) {
        case vyk::TEXTURE_TYPE_1D: texture->create_1d(c.width, vyk::PIXEL_FORMAT_RGB_U8, false); break;
        case vyk::TEXTURE_TYPE_CUBEMAP:
            // Only recorded on the faces: the creator's plan refuses six faces of that side.
            for (vyk::Image& face : texture->get_data_ptr()->cubemap_images)
                face.create(c.width, c.width, 1, vyk::PIXEL_FORMAT_RGB_U8, false, false);
            // Creating the faces one by one does not set the type, and texture_load goes by it.
            texture->get_data_ptr()->type = vyk::TEXTURE_TYPE_CUBEMAP;
            break;
        case vyk::TEXTURE_TYPE_2D_ARRAY:
            texture->create_2d_array(c.width, c.height, 2, vyk::PIXEL_FORMAT_RGB_U8, false);
            break;
        default: texture->create_2d(c.width, c.height, vyk::PIXEL_FORMAT_RGB_U8, false); break;
        }
        TextureData* data = texture->get_data_ptr();
        // The refusal has to come from the stored size alone, as the images have no pixels behind
        // them.
        EXPECT_FALSE(renderer_->texture_load(nullptr, data, 0));
        EXPECT_EQ(log.count("OpenGL renderer - " + c.message), 1u);
        // The size is checked before a name is asked for, so a refused texture leaves nothing on
        // the GPU to delete.
        EXPECT_EQ(data->opengl_texture_id, 0u);
        EXPECT_FALSE(data->is_loaded_in_gpu_memory());
        texture->release(renderer_, nullptr);
    }

    LogCapture log;
    // The bare creation applies the same limits but reports failure as name 0, and puts its own
    // prefix before the message.
    EXPECT_EQ(renderer_->gl_texture_2d_create(0, 16, vyk::PIXEL_FORMAT_RGBA_U8, false, false, nullptr), 0u);
    EXPECT_EQ(
        renderer_->gl_texture_2d_create(limit + 1, 16, vyk::PIXEL_FORMAT_RGBA_U8, false, false, nullptr), 0u);
    const std::string helper = "OpenGL renderer - gl_texture_2d_create - ";
    EXPECT_EQ(log.count(helper + "unable to load a 2D texture with no size (0x16)"), 1u);
    EXPECT_EQ(log.count(helper + "2D texture loading failed (texture size must be <= " + limits + ")"), 1u);
}

TEST_F(TextureLoadTest, MipmapsTakeTheLevelCountAndTurnTrilinear)
{
    std::unique_ptr<TextureData> mipmapped = texture_data_2d(256, 256, vyk::PIXEL_FORMAT_RGBA_U8);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, mipmapped.get(), 0));
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL), 0);
    // A side of 256 gives 9 levels, numbered 0 to 8. The value set is 9, one past the last, and
    // sampling simply stops at the smallest level there is.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 9) << "the level count, not the last level";
    EXPECT_EQ(mipmapped->mipmap_max_level, 9);
    // Building the levels also changes the data's own filtering mode, so what was stored before
    // the load is not kept.
    EXPECT_EQ(mipmapped->filtering_mode, vyk::SAMPLER_FILTERING_MODE_TRILINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // Level 8 is 256 halved eight times, a side of 1. It has a width only if the whole chain was
    // built.
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, 8), 1) << "the levels were made";
    // 4 bytes a texel over the levels from 256 × 256 down to 1 × 1.
    EXPECT_EQ(mipmapped->gpu_memory_size, 349524u);
    EXPECT_EQ(mipmapped->gpu_memory_size_compressed, 0u);

    std::unique_ptr<TextureData> plain = texture_data_2d(256, 256, vyk::PIXEL_FORMAT_RGBA_U8);
    plain->gen_mipmaps = false;
    // Stale values on purpose. With only level 0 uploaded, a base level of 2 would point at a
    // level that does not exist, so a load without mipmaps has to put both back to 0.
    plain->mipmap_base_level = 2;
    plain->mipmap_max_level = 5;
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, plain.get(), 0));
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL), 0);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 0);
    EXPECT_EQ(plain->mipmap_base_level, 0);
    EXPECT_EQ(plain->mipmap_max_level, 0);
    EXPECT_EQ(plain->filtering_mode, vyk::SAMPLER_FILTERING_MODE_BILINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // Level 0 alone: 256 x 256 x 4 bytes.
    EXPECT_EQ(plain->gpu_memory_size, 262144u);
    renderer_->texture_unload(mipmapped.get());
    renderer_->texture_unload(plain.get());
}

TEST_F(TextureLoadTest, CompressionFollowsTheNameTheLayoutAndTheFlags)
{
    // What the driver supports decides which result is right, so the expected formats below depend
    // on these two answers.
    const bool s3tc = renderer_->check_gl_extension("GL_EXT_texture_compression_s3tc");
    const bool rgtc = renderer_->check_gl_extension("GL_EXT_texture_compression_rgtc");
    struct Case {
        const char* what;
        PIXEL_FORMAT code;
        const char* name;
        // Goes to gpu_compression_state, the switch for compression as a whole, while by_name goes
        // to s3tc_compression_state, which lets the format name be looked up.
        bool compress;
        bool by_name;
        GLint expected;
    };
    // Where the driver lacks the extension, the expected value falls back to the generic
    // compressed format of the texture's own layout, GL_COMPRESSED_RGB or GL_COMPRESSED_RGBA.
    const Case cases[] = {
        {"an RGB texture takes the named DXT5", vyk::PIXEL_FORMAT_RGB_U8, "RGBA_S3TC_DXT5", true, true,
         s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB},
        {"an RGBA texture takes the named DXT5", vyk::PIXEL_FORMAT_RGBA_U8, "RGBA_S3TC_DXT5", true, true,
         s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA},
        {"a name in RGTC", vyk::PIXEL_FORMAT_RGBA_U8, "RED_RGTC1", true, true,
         rgtc ? GL_COMPRESSED_RED_RGTC1 : GL_COMPRESSED_RGBA},
        {"a float texture is never compressed", vyk::PIXEL_FORMAT_RGB_F32, "RGBA_S3TC_DXT5", true, true,
         GL_RGB32F},
        {"without compression the name does nothing", vyk::PIXEL_FORMAT_RGBA_U8, "RGBA_S3TC_DXT5", false,
         true, GL_RGBA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextureData> data = texture_data_2d(64, 64, c.code);
        // One level is enough, since only the format of level 0 is read.
        data->gen_mipmaps = false;
        std::strncpy(data->compression_format, c.name, sizeof data->compression_format - 1);
        data->gpu_compression_state = c.compress;
        data->s3tc_compression_state = c.by_name;
        // -1 means not asked yet. It is put back for each case, so that each load has to settle it
        // again.
        state().s3tc_supported = -1;
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        EXPECT_EQ(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT), c.expected);
        renderer_->texture_unload(data.get());
    }
    // The last case loads without compression, so this also shows that the value gets settled by a
    // load that does not need it.
    EXPECT_EQ(state().s3tc_supported, s3tc ? 1 : 0) << "settled from the extension list";

    // A name that matches no row, and a row skipped by the flag, leave the layout's own
    // generic compression, which for RGB texels the driver never makes DXT5.
    const Case generic[] = {
        {"lower case", vyk::PIXEL_FORMAT_RGB_U8, "rgba_s3tc_dxt5", true, true, 0},
        {"names not looked up", vyk::PIXEL_FORMAT_RGB_U8, "RGBA_S3TC_DXT5", true, false, 0},
    };
    for (const Case& c : generic) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextureData> data = texture_data_2d(64, 64, c.code);
        std::strncpy(data->compression_format, c.name, sizeof data->compression_format - 1);
        data->gpu_compression_state = c.compress;
        data->s3tc_compression_state = c.by_name;
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        EXPECT_NE(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT),
                  GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        // Guards the check above, which an uncompressed texture would also pass.
        EXPECT_EQ(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_COMPRESSED), GL_TRUE) << "still compressed";
        renderer_->texture_unload(data.get());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadTest, GpuMemoryCountsCpuTexelSizesOrTheCompressedBytes)
{
    struct Case {
        const char* what;
        PIXEL_FORMAT code;
        const char* compression;
        size_t expected;
    };
    // The 16-bit float row counts 16 bytes a texel, the size of its float pixels on the CPU and
    // not of the GL storage. The DXT5 row has 16 x 16 blocks of 16 bytes, 4096 in all, or one byte
    // a texel.
    const Case cases[] = {
        {"RGBA 8-bit", vyk::PIXEL_FORMAT_RGBA_U8, "", 64 * 64 * 4},
        {"16-bit float at its float size", vyk::PIXEL_FORMAT_RGBA_F16, "", 64 * 64 * 16},
        {"DXT5: a 16-byte block per 4 × 4 texels", vyk::PIXEL_FORMAT_RGBA_U8, "RGBA_S3TC_DXT5", 64 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that names a compression format is passed over when the driver does not have it,
        // because the figure would then be that of another format.
        if (*c.compression && !renderer_->check_gl_extension("GL_EXT_texture_compression_s3tc"))
            continue;
        std::unique_ptr<TextureData> data = texture_data_2d(64, 64, c.code);
        // Without this the smaller levels would be added to the figure.
        data->gen_mipmaps = false;
        data->set_compression_format(c.compression);
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        // Asked again with another texture bound: the figure is still this texture's.
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(renderer_->texture_2d_update_gpu_mem_size(data.get()), c.expected);
        // The figure has to be taken with the texture bound, so the call must put back what it
        // found, here no texture at all.
        EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), 0) << "the caller's binding is restored";
        renderer_->texture_unload(data.get());
        EXPECT_EQ(renderer_->texture_2d_update_gpu_mem_size(data.get()), 0u) << "not loaded";
    }
}

TEST_F(TextureLoadTest, ArrayLayersGoToTheirOwnSlicesAndMustMatchTheFirst)
{
    const uint64_t layers = 3;
    vyk::Texture* texture = new vyk::Texture;
    texture->add_ref();
    ASSERT_TRUE(texture->create_2d_array(6, 4, layers, vyk::PIXEL_FORMAT_RGBA_U8, true));
    TextureData* data = texture->get_data_ptr();
    std::vector<unsigned char> expected;
    for (uint64_t i = 0; i < layers; ++i) {
        // The seeds 10, 20 and 30 give the layers different pixels, so layers stored in the wrong
        // slice cannot pass.
        gltest::fill_image(data->texture_array.layers[i], 6, 4, vyk::PIXEL_FORMAT_RGBA_U8, 10 * (i + 1));
        const unsigned char* pixels = data->get_layer_pixmap_u8_ptr(i);
        // Each layer adds 6 x 4 x 4 = 96 bytes. The GL reads an array back slice after slice, so
        // joining the layers in order gives the 288 bytes to expect.
        expected.insert(expected.end(), pixels, pixels + 6 * 4 * 4);
    }
    ASSERT_TRUE(renderer_->texture_load(nullptr, data, 0));
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D_ARRAY), static_cast<GLint>(data->opengl_texture_id));
    EXPECT_EQ(read_level(GL_TEXTURE_2D_ARRAY, GL_RGBA, GL_UNSIGNED_BYTE, expected.size()), expected);
    // 6 x 4, 3 x 2 and 1 x 1 make three levels, and as with 2D textures the count is stored.
    EXPECT_EQ(data->mipmap_max_level, 3);
    EXPECT_EQ(data->filtering_mode, vyk::SAMPLER_FILTERING_MODE_TRILINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Unloaded first, so that the failed loads below start without a name and the check for 0
    // means something.
    renderer_->texture_unload(data);

    // A layer file of another size would be read at the first layer's size.
    LogCapture log;
    // Only the last layer is wrong, so a check that stopped after the second layer would let it
    // through.
    gltest::fill_image(data->texture_array.layers[2], 3, 4, vyk::PIXEL_FORMAT_RGBA_U8);
    EXPECT_FALSE(renderer_->texture_load(nullptr, data, 0));
    EXPECT_TRUE(
        log.has_line_starting("OpenGL renderer - unable to load a texture 2D array, layer 2 (3x4, format 3) "
                              "differs from layer 0 (6x4, format 3)"));
    EXPECT_EQ(data->opengl_texture_id, 0u);
    // The size is right again and only the pixel format differs, which separates this refusal from
    // the one before.
    gltest::fill_image(data->texture_array.layers[2], 6, 4, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_FALSE(renderer_->texture_load(nullptr, data, 0)) << "nor of another layout";
    texture->release(renderer_, nullptr);
}

TEST_F(TextureLoadTest, TooManyArrayLayersAreRefusedWithTheGLMaximum)
{
    // The driver's own limit, so the test asks for exactly one layer too many whatever the
    // hardware.
    const GLint maximum = gl_int(GL_MAX_ARRAY_TEXTURE_LAYERS);
    vyk::Texture* texture = new vyk::Texture;
    texture->add_ref();
    // The layers are 2 x 2 to keep the size checks out of the way, and the last argument asks for
    // no pixel storage, as the number of layers alone must lead to the refusal.
    ASSERT_TRUE(
        texture->create_2d_array(2, 2, static_cast<uint64_t>(maximum) + 1, vyk::PIXEL_FORMAT_RGB_U8, false));
    LogCapture log;
    EXPECT_FALSE(renderer_->texture_2d_array_load(nullptr, texture->get_data_ptr(), 0));
    EXPECT_EQ(
        log.count("OpenGL renderer - unable to load a texture 2D array, number of layers does not exceed " +
                  std::to_string(maximum)),
        1u);
    // Turned down before a name was made.
    EXPECT_EQ(texture->get_data_ptr()->opengl_texture_id, 0u);
    texture->release(renderer_, nullptr);
}

TEST_F(TextureLoadTest, OneDimensionalTexturesUseTheShortAlignmentAndFixedSampling)
{
    struct Case {
        uint64_t width;
        GLint alignment;
    };
    // RGB rows of 9, 18, 36 and 48 bytes give the alignments 1, 2, 4 and 4. The last row would
    // also divide by 8, so this shows that the choice stops at 4. A 2D upload leaves 1 for all of
    // these.
    const Case cases[] = {{3, 1}, {6, 2}, {12, 4}, {16, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        vyk::Texture* texture = new vyk::Texture;
        texture->add_ref();
        TextureData* data = texture->get_data_ptr();
        gltest::fill_image(data->image, c.width, 1, vyk::PIXEL_FORMAT_RGB_U8);
        data->type = vyk::TEXTURE_TYPE_1D;
        // Something other than the clamping expected below, to show that the load does not use it.
        data->addressing_mode = vyk::SAMPLER_ADDRESSING_MODE_REPEAT;
        ASSERT_TRUE(renderer_->texture_load(nullptr, data, 0));
        EXPECT_EQ(gl_int(GL_UNPACK_ALIGNMENT), c.alignment);
        EXPECT_EQ(
            read_level(GL_TEXTURE_1D, GL_RGB, GL_UNSIGNED_BYTE, c.width * 3),
            std::vector<unsigned char>(data->get_pixmap_u8_ptr(), data->get_pixmap_u8_ptr() + c.width * 3));
        // Clamping is fixed for 1D loads. A stored repeat mode takes effect only if the addressing
        // mode is set afterwards.
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE)
            << "the stored mode is not applied";
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_MAX_LEVEL), 0);
        texture->release(renderer_, nullptr);
    }

    // Only bilinear filters linearly; R 8-bit gets storage alone.
    std::unique_ptr<TextureData> data(new TextureData);
    gltest::fill_image(data->image, 8, 1, vyk::PIXEL_FORMAT_R_U8);
    data->type = vyk::TEXTURE_TYPE_1D;
    data->filtering_mode = vyk::SAMPLER_FILTERING_MODE_TRILINEAR;
    // Called directly, past the choice by type that texture_load makes.
    ASSERT_TRUE(renderer_->texture_1d_load(data.get(), 0));
    // Trilinear ends as nearest here, because a 1D load filters linearly for the bilinear mode
    // only.
    EXPECT_EQ(parameter(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // The storage made is GL_RGBA8 although the image has one component, and the update below is
    // refused for such a texture.
    EXPECT_EQ(level_parameter(GL_TEXTURE_1D, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_FALSE(renderer_->texture_1d_update(data.get(), 0, 8)) << "its pixels cannot be sent";
    renderer_->texture_unload(data.get());
}

// ---- Cube maps ----

class CubeMapTest : public gltest::TextureGLTest {
protected:
    std::unique_ptr<TextureData> cube(uint64_t size)
    {
        // Builds a cube map on the CPU only. Tests load it themselves, some of them after spoiling
        // a face.
        std::unique_ptr<TextureData> data(new TextureData);
        data->type = vyk::TEXTURE_TYPE_CUBEMAP;
        // The seeds run 1, 31, 61, 91, 121 and 151, so each face has its own pixels and two
        // swapped faces would be found out.
        for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
            gltest::fill_image(data->cubemap_images[face], size, size, vyk::PIXEL_FORMAT_RGB_U8,
                               30 * face + 1);
        return data;
    }

    void expect_faces_match(const TextureData& data, uint64_t size)
    {
        // The six face targets are consecutive constants starting at positive X, so the index into
        // cubemap_images follows the GL's order: +X, -X, +Y, -Y, +Z, -Z.
        for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face) {
            const unsigned char* pixels = data.cubemap_images[face].get_u8_ptr();
            EXPECT_EQ(
                read_level(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GL_RGB, GL_UNSIGNED_BYTE, size * size * 3),
                std::vector<unsigned char>(pixels, pixels + size * size * 3))
                << "face " << face;
        }
    }
};

TEST_F(CubeMapTest, FacesLoadInOrderWithClampedNearestSampling)
{
    LogCapture log;
    std::unique_ptr<TextureData> data = cube(6);
    ASSERT_TRUE(renderer_->texture_load(nullptr, data.get(), 4));
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_CUBE_MAP, 4), static_cast<GLint>(data->opengl_texture_id));
    EXPECT_EQ(state().ctx.texture_units[4], data->opengl_texture_id);
    expect_faces_match(*data, 6);
    // The third coordinate is the one that 2D textures do not have, so it is the one easily
    // forgotten.
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    // Cube maps load with nearest sampling and no mipmaps. Other filtering has to be set after the
    // load.
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    // 6 RGB texels make rows of 18 bytes, which divide by 2 and not by 4.
    EXPECT_EQ(gl_int(GL_UNPACK_ALIGNMENT), 2);
    EXPECT_TRUE(log.has_line_starting("OpenGL renderer - cube texture loaded ok (GL id=" +
                                      std::to_string(data->opengl_texture_id) + ", size=6x6)"));

    // Edited faces go again, whatever alignment an earlier upload left.
    for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
        gltest::fill_image(data->cubemap_images[face], 6, 6, vyk::PIXEL_FORMAT_RGB_U8, 90 + face);
    // At alignment 8 the 18-byte rows would be read 24 bytes apart, so the update has to set its
    // own alignment before sending.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    EXPECT_TRUE(renderer_->texture_cube_update(data.get()));
    expect_faces_match(*data, 6);
    renderer_->texture_unload(data.get());
}

TEST_F(CubeMapTest, AFaceOfAnotherSizeEndsTheLoadWithTheNameKept)
{
    std::unique_ptr<TextureData> data = cube(8);
    // The fourth face, so that some faces have already gone up when the load meets the mismatch.
    gltest::fill_image(data->cubemap_images[3], 4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_FALSE(renderer_->texture_cube_load(data.get(), 0));
    // Unlike a refused size, this failure comes after the name was made. The data has a GL name
    // and is still not loaded, so a name alone does not mean that the texture can be used.
    EXPECT_NE(data->opengl_texture_id, 0u);
    EXPECT_FALSE(data->is_loaded_in_gpu_memory());
    // Remembered here, because the next load replaces the name in the data.
    const GLuint leftover = data->opengl_texture_id;

    gltest::fill_image(data->cubemap_images[3], 8, 8, vyk::PIXEL_FORMAT_RGB_U8);
    ASSERT_TRUE(renderer_->texture_cube_load(data.get(), 0));
    EXPECT_FALSE(glIsTexture(leftover)) << "the unfinished texture is not leaked";
    // The texture is complete on the GPU now, and an update checks the face sizes again for
    // itself.
    gltest::fill_image(data->cubemap_images[5], 4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_FALSE(renderer_->texture_cube_update(data.get()));
    renderer_->texture_unload(data.get());
}

// ---- Updates ----

class TextureUpdateTest : public gltest::TextureGLTest {};

TEST_F(TextureUpdateTest, ARegionUpdateSendsThatRegionOfTheImage)
{
    std::unique_ptr<TextureData> data = texture_data_2d(16, 8, vyk::PIXEL_FORMAT_RGB_U8);
    // Only level 0 matters here, and it is the only one read.
    data->gen_mipmaps = false;
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    const std::vector<unsigned char> before = read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, 16 * 8 * 3);
    // The whole CPU image changes while a part of it is sent, so a texel sent from outside the
    // region would show up as a change.
    gltest::fill_image(data->image, 16, 8, vyk::PIXEL_FORMAT_RGB_U8, 200);
    data->gpu_update_needed = true;

    // Rows 2 and 3, columns 5 to 10: the first offset is the row.
    ASSERT_TRUE(renderer_->texture_2d_update(data.get(), 2, 5, 6, 2, true));
    EXPECT_FALSE(data->gpu_update_needed);
    const std::vector<unsigned char> after = read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, 16 * 8 * 3);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = y >= 2 && y < 4 && x >= 5 && x < 11;
            // The first byte of the texel in a tightly packed RGB image: column 5 of row 2 is
            // texel 37, at byte 111.
            const size_t at = static_cast<size_t>(y * 16 + x) * 3;
            // Inside the region the new image counts, and outside it what the GPU held before the
            // update.
            const unsigned char* expected = inside ? data->get_pixmap_u8_ptr() + at : before.data() + at;
            ASSERT_EQ(std::memcmp(after.data() + at, expected, 3), 0) << "texel " << x << ", " << y;
        }
    }
    // Picking a region out of a wider image takes a row length or skips. Left set, they would
    // shift the rows of the next upload, so all three have to be 0 again.
    EXPECT_EQ(gl_int(GL_UNPACK_ROW_LENGTH), 0);
    EXPECT_EQ(gl_int(GL_UNPACK_SKIP_ROWS), 0);
    EXPECT_EQ(gl_int(GL_UNPACK_SKIP_PIXELS), 0);
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUpdateTest, RegionsOutsideTheImageAndMissingPixelsAreRefused)
{
    std::unique_ptr<TextureData> data = texture_data_2d(16, 8, vyk::PIXEL_FORMAT_RGBA_U8);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    struct Case {
        int y, x, width, height;
        bool accepted;
    };
    // The second row is the last texel, the furthest a region can start. The fifth reaches column
    // 12 + 5 = 17 of 16 and must fail although it starts inside. Negative offsets and sizes are
    // refused as well.
    const Case cases[] = {
        {0, 0, 16, 8, true},  {7, 15, 1, 1, true},  {0, 0, 17, 8, false}, {0, 0, 16, 9, false},
        {4, 12, 5, 1, false}, {-1, 0, 4, 4, false}, {0, -1, 4, 4, false}, {0, 0, -4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + ", " + std::to_string(c.x) + ", " + std::to_string(c.width) +
                     " x " + std::to_string(c.height));
        data->gpu_update_needed = true;
        EXPECT_EQ(renderer_->texture_2d_update(data.get(), c.y, c.x, c.width, c.height, true), c.accepted);
        // A refused update leaves the flag up, so the pixels still count as waiting to be sent.
        EXPECT_EQ(data->gpu_update_needed, !c.accepted);
    }
    // The region asked for next was accepted above, so only the missing pixels can be the reason
    // for the refusal.
    data->image.cleanup();
    EXPECT_FALSE(renderer_->texture_2d_update(data.get(), 0, 0, 16, 8, true)) << "no pixels";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUpdateTest, SixteenBitFloatUpdatesSendTheFloatPixels)
{
    std::unique_ptr<TextureData> data = texture_data_2d(6, 3, vyk::PIXEL_FORMAT_RGB_F16);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    // Another seed than the one loaded, so the comparison fails if the update sends nothing.
    gltest::fill_image(data->image, 6, 3, vyk::PIXEL_FORMAT_RGB_F16, 17);
    ASSERT_TRUE(renderer_->texture_2d_update(data.get(), 0, 0, 6, 3, false));
    const std::vector<unsigned char> gpu = read_level(GL_TEXTURE_2D, GL_RGB, GL_FLOAT, 6 * 3 * 12);
    // Row 7 is RGB 16-bit float, with 12 bytes a texel to match the read above. The index has to
    // follow any reordering of the table.
    expect_same_texels(gpu, *data, FORMAT_CASES[7]);
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUpdateTest, PixmapUpdatesSendTheCallersPixelsAndRebuildTheLevels)
{
    std::unique_ptr<TextureData> data = texture_data_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    // Set after the load, which had turned the mode to trilinear while building the levels. The
    // update builds them again and must not do the same.
    data->filtering_mode = vyk::SAMPLER_FILTERING_MODE_NEAREST;
    // 256 bytes, four for each texel, as the texture itself is RGBA. The read-back below expects
    // 0x80 in the alpha bytes too.
    std::vector<unsigned char> pixels(8 * 8 * 4, 0x80);
    EXPECT_FALSE(
        renderer_->texture_2d_update_pixmap(data.get(), 0, 0, 8, 8, vyk::PIXEL_FORMAT_RGB_U8, nullptr));
    ASSERT_TRUE(
        renderer_->texture_2d_update_pixmap(data.get(), 0, 0, 8, 8, vyk::PIXEL_FORMAT_RGB_U8, pixels.data()));
    EXPECT_EQ(read_level(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, pixels.size()), pixels);
    unsigned char smallest[4] = {};
    // Level 3 of an 8 x 8 texture is the single last texel. Averaging a flat image gives the same
    // value at each level, so 0x80 here means the chain was rebuilt from the new pixels.
    glGetTexImage(GL_TEXTURE_2D, 3, GL_RGBA, GL_UNSIGNED_BYTE, smallest);
    EXPECT_EQ(smallest[0], 0x80) << "the last level comes from the new pixels";
    EXPECT_EQ(data->filtering_mode, vyk::SAMPLER_FILTERING_MODE_NEAREST) << "the stored mode stays";
    // The stored mode is nearest and the texture has levels, which together give this filter.
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUpdateTest, BindingAnUnloadedTextureLeavesTheUnitsTextureAlone)
{
    vyk::Texture* loaded = new vyk::Texture;
    loaded->add_ref();
    // The temporary TextureData is gone at the end of this statement, so load_from_image must have
    // taken what it needs from the image by then.
    loaded->load_from_image(&texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8)->image);
    ASSERT_TRUE(loaded->upload(renderer_, 2, false));
    ASSERT_TRUE(loaded->bind(renderer_, 2));
    const GLuint name = loaded->get_data_ptr()->opengl_texture_id;
    // What the unit's texture holds before the second texture comes near it.
    const std::vector<unsigned char> before = read_level(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, 4 * 4 * 4);

    vyk::Texture* unloaded = new vyk::Texture;
    unloaded->add_ref();
    // Seed 99 gives other pixels than the loaded texture has, so even one upload into the wrong
    // texture changes the read-back.
    unloaded->load_from_image(&texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 99)->image);
    // The flag makes this the risky case: a bind that sent waiting pixels without checking for a
    // GL name would write into whatever the unit has bound.
    ASSERT_TRUE(unloaded->get_data_ptr()->gpu_update_needed);
    EXPECT_FALSE(renderer_->texture_bind(unloaded->get_data_ptr(), 2));
    // The same through the texture's own method, which must not send the pixels either.
    unloaded->bind(renderer_, 2);

    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 2), static_cast<GLint>(name));
    EXPECT_EQ(state().ctx.texture_units[2], name);
    EXPECT_EQ(read_level(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, 4 * 4 * 4), before)
        << "no pixels went into it";
    // Clearing the flag here would lose the pixels, since nothing would send them later.
    EXPECT_TRUE(unloaded->get_data_ptr()->gpu_update_needed) << "still to be sent";
    unloaded->release(renderer_, nullptr);
    loaded->release(renderer_, nullptr);
}

TEST_F(TextureUpdateTest, UpdatesGoIntoTheirOwnTextureWhateverTheCallerHasBound)
{
    struct Case {
        const char* what;
        vyk::TEXTURE_TYPE type;
        GLenum target, binding;
        // Wrapped in a function because the updates take different arguments, while the loop below
        // needs one way to call them.
        std::function<bool(TextureData*)> update;
    };
    // The regions cover the whole 8-texel side, so the entire level 0 can be compared afterwards.
    const Case cases[] = {
        {"1D", vyk::TEXTURE_TYPE_1D, GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D,
         [&](TextureData* d) { return renderer_->texture_1d_update(d, 0, 8); }},
        {"2D", vyk::TEXTURE_TYPE_2D, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D,
         [&](TextureData* d) { return renderer_->texture_2d_update(d, 0, 0, 8, 8, true); }},
        {"2D from the caller's pixels", vyk::TEXTURE_TYPE_2D, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D,
         [&](TextureData* d) {
             return renderer_->texture_2d_update_pixmap(d, 0, 0, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8,
                                                        d->get_pixmap_u8_ptr());
         }},
        {"cube map", vyk::TEXTURE_TYPE_CUBEMAP, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP,
         [&](TextureData* d) { return renderer_->texture_cube_update(d); }},
    };
    // The seed decides the pixels. The three textures of a case use 1, 50 and 100, so their
    // contents can be told apart.
    auto make = [](vyk::TEXTURE_TYPE type, unsigned seed) {
        std::unique_ptr<TextureData> data(new TextureData);
        data->type = type;
        if (type == vyk::TEXTURE_TYPE_CUBEMAP) {
            for (vyk::Image& face : data->cubemap_images)
                gltest::fill_image(face, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, seed);
        } else {
            gltest::fill_image(data->image, 8, type == vyk::TEXTURE_TYPE_1D ? 1 : 8, vyk::PIXEL_FORMAT_RGBA_U8,
                               seed);
        }
        return data;
    };
    // Level 0 of every face, through the texture's own name.
    auto gpu_texels = [&](const Case& c, GLuint name) {
        // 8 texels or 64 at 4 bytes each, for one face in the case of a cube map.
        const size_t bytes = (c.type == vyk::TEXTURE_TYPE_1D ? 8 : 64) * 4;
        // The binding is saved and put back around the read, so the later check of the caller's
        // binding sees what the update left and not what this helper did.
        const GLint previous = gl_int(c.binding);
        glBindTexture(c.target, name);
        std::vector<unsigned char> texels;
        const int faces = c.type == vyk::TEXTURE_TYPE_CUBEMAP ? TextureData::NUM_CUBEMAP_FACES : 1;
        for (int face = 0; face < faces; ++face) {
            // A cube map is read through its six face targets, because the GL does not read a
            // level through the cube map target itself.
            const GLenum level_target = faces > 1 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : c.target;
            const std::vector<unsigned char> level = read_level(level_target, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
            texels.insert(texels.end(), level.begin(), level.end());
        }
        glBindTexture(c.target, static_cast<GLuint>(previous));
        return texels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextureData> own = make(c.type, 1);
        std::unique_ptr<TextureData> bound = make(c.type, 50);
        ASSERT_TRUE(renderer_->texture_load(nullptr, own.get(), 0));
        ASSERT_TRUE(renderer_->texture_load(nullptr, bound.get(), 0));
        const std::vector<unsigned char> bound_texels = gpu_texels(c, bound->opengl_texture_id);
        // New CPU pixels, sent by the update alone.
        std::unique_ptr<TextureData> edited = make(c.type, 100);
        std::vector<unsigned char> wanted;
        // Goes over the 2D image and the six faces alike, whichever of them the type uses.
        for (vyk::Image* image : {&own->image, &own->cubemap_images[0], &own->cubemap_images[1],
                                  &own->cubemap_images[2], &own->cubemap_images[3], &own->cubemap_images[4],
                                  &own->cubemap_images[5]}) {
            // The distance from the start of the array gives the face number, so each image is
            // replaced by the one at the same place in edited.
            const vyk::Image& source = image == &own->image
                                           ? edited->image
                                           : edited->cubemap_images[image - own->cubemap_images];
            *image = source;
            // Images that the type does not use have no pixels and add nothing, so wanted ends up
            // as the level 0 bytes in face order.
            if (source.get_u8_ptr())
                wanted.insert(wanted.end(), source.get_u8_ptr(),
                              source.get_u8_ptr() + source.width * source.height * 4);
        }

        active_texture(3);
        // The trap: another texture sits on the very target the update needs. An update that wrote
        // to whatever is bound would change this one.
        glBindTexture(c.target, bound->opengl_texture_id);
        ASSERT_TRUE(c.update(own.get()));
        EXPECT_EQ(gpu_texels(c, own->opengl_texture_id), wanted);
        EXPECT_EQ(gpu_texels(c, bound->opengl_texture_id), bound_texels) << "the bound texture keeps its texels";
        // The update may select another unit or texture for its work, but has to put both back for
        // the caller.
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
        EXPECT_EQ(gl_int(c.binding), static_cast<GLint>(bound->opengl_texture_id)) << "and stays bound";

        // Not on the GPU: nothing to write into.
        renderer_->texture_unload(own.get());
        // Raised again because the successful update may have cleared it, and a refused one has to
        // leave it up.
        own->gpu_update_needed = true;
        EXPECT_FALSE(c.update(own.get()));
        EXPECT_TRUE(own->gpu_update_needed);
        // With its own texture gone, an update must not fall through to the one that is bound.
        EXPECT_EQ(gpu_texels(c, bound->opengl_texture_id), bound_texels);
        renderer_->texture_unload(bound.get());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Read-backs ----

class TextureReadTest : public gltest::TextureGLTest {};

TEST_F(TextureReadTest, WholeReadsWriteExactlyTheLevelsBytes)
{
    // Rows of 15 bytes make 75 in all. At the GL's default pack alignment of 4 they would be
    // written 16 apart, 79 bytes to the end, and run over a buffer of the image's size.
    std::unique_ptr<TextureData> data = texture_data_2d(5, 5, vyk::PIXEL_FORMAT_RGB_U8);
    const std::vector<unsigned char> uploaded(data->get_pixmap_u8_ptr(), data->get_pixmap_u8_ptr() + 75);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    EXPECT_FALSE(renderer_->texture_2d_read_pixmap_rgba_u8(data.get())) << "an RGB texture";

    // A buffer of the image's size, with a canary behind it.
    std::vector<unsigned char> buffer(75 + 16, 0xCD);
    // The image now points at memory the vector owns, so the vector has to outlive the reads.
    data->set_pixmap_u8_ptr(buffer.data());
    ASSERT_TRUE(renderer_->texture_2d_read_pixmap_rgb_u8(data.get()));
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 75), uploaded);
    // The 16 bytes behind the image must keep their value, which shows that the read stopped at
    // byte 75.
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 75, buffer.end()),
              std::vector<unsigned char>(16, 0xCD));

    // An image smaller than the level is made the level's size first.
    std::vector<unsigned char> small(2 * 2 * 3 + 16, 0xCD);
    data->set_pixmap_u8_ptr(small.data());
    data->image.width = 2;
    data->image.height = 2;
    ASSERT_TRUE(renderer_->texture_2d_read_pixmap_rgb_u8(data.get()));
    // Not one byte was written: the image was given new storage of the level's size, and the short
    // buffer was left alone.
    EXPECT_EQ(small, std::vector<unsigned char>(small.size(), 0xCD));
    EXPECT_EQ(data->get_width(), 5u);
    EXPECT_EQ(data->get_height(), 5u);
    EXPECT_EQ(data->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_EQ(std::vector<unsigned char>(data->get_pixmap_u8_ptr(), data->get_pixmap_u8_ptr() + 75),
              uploaded);
    renderer_->texture_unload(data.get());
}

TEST_F(TextureReadTest, RgbaReadsTakeBgraTexturesAndRefuseOthers)
{
    std::unique_ptr<TextureData> data = texture_data_2d(6, 3, vyk::PIXEL_FORMAT_BGRA_U8);
    const std::vector<unsigned char> uploaded(data->get_pixmap_u8_ptr(),
                                              data->get_pixmap_u8_ptr() + 6 * 3 * 4);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    // Drops the CPU pixels, so what is read below can only have come from the GPU.
    data->image.cleanup();
    ASSERT_TRUE(renderer_->texture_2d_read_pixmap_rgba_u8(data.get()));
    // Sent as BGRA, read as RGBA: the first and third bytes change places.
    const unsigned char* read = data->get_pixmap_u8_ptr();
    for (size_t i = 0; i < uploaded.size(); i += 4) {
        ASSERT_EQ(read[i], uploaded[i + 2]);
        ASSERT_EQ(read[i + 1], uploaded[i + 1]);
        ASSERT_EQ(read[i + 2], uploaded[i]);
        ASSERT_EQ(read[i + 3], uploaded[i + 3]);
    }
    renderer_->texture_unload(data.get());
    EXPECT_FALSE(renderer_->texture_2d_read_pixmap_rgba_u8(data.get())) << "not on the GPU";
    // Four components, but floats: the 8-bit read goes by the component type as well as by their
    // number. The texture is loaded first, so that cannot be the reason for the refusal.
    std::unique_ptr<TextureData> floats = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_F32);
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, floats.get(), 0));
    EXPECT_FALSE(renderer_->texture_2d_read_pixmap_rgba_u8(floats.get()));
    renderer_->texture_unload(floats.get());
}

TEST_F(TextureReadTest, SubPixmapsHoldOnlyTheRegion)
{
    std::unique_ptr<TextureData> texture(new TextureData);
    ASSERT_TRUE(texture->image.create(64, 64, 1, vyk::PIXEL_FORMAT_RGBA_U8, true, true));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* texel = texture->get_pixmap_u8_ptr() + (y * 64 + x) * 4;
            // Each texel carries its own column and row, so a region read from the wrong place
            // tells where it came from.
            texel[0] = static_cast<unsigned char>(x);
            texel[1] = static_cast<unsigned char>(y);
            texel[2] = static_cast<unsigned char>(x ^ y);
            texel[3] = 255;
        }
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, texture.get(), 0));
    // Read in full as the reference, so the region is compared with what the GPU holds and not
    // with the CPU image.
    const std::vector<unsigned char> whole =
        read_level(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, 64 * 64 * 4);

    struct Case {
        const char* what;
        PIXEL_FORMAT destination_format;
    };
    // The second destination already has the right width and height but the wrong format, so
    // comparing sizes alone would keep storage that is too small: 3 bytes a texel where 4 are
    // written.
    const Case cases[] = {{"an empty destination", vyk::PIXEL_FORMAT_NONE},
                          {"an RGB destination of the region's size", vyk::PIXEL_FORMAT_RGB_U8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextureData> destination(new TextureData);
        if (c.destination_format != vyk::PIXEL_FORMAT_NONE)
            gltest::fill_image(destination->image, 16, 2, c.destination_format);
        // Column first here: x 8, y 4, then width 16 and height 2. The region update takes its row
        // first, so the two calls are easily mixed up.
        ASSERT_TRUE(renderer_->texture_2d_read_sub_pixmap(texture.get(), destination.get(), 8, 4, 16, 2));
        EXPECT_EQ(destination->get_width(), 16u);
        EXPECT_EQ(destination->get_height(), 2u);
        EXPECT_EQ(destination->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
        // The destination receives CPU pixels only and no texture of its own.
        EXPECT_EQ(destination->opengl_texture_id, 0u);
        const unsigned char* pixels = destination->get_pixmap_u8_ptr();
        // The first texel holds its source column 8 in red and row 4 in green. With the two
        // offsets swapped the values would be 4 and 8.
        EXPECT_EQ(pixels[0], 8);
        EXPECT_EQ(pixels[1], 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(
                    std::memcmp(pixels + (y * 16 + x) * 4, whole.data() + ((y + 4) * 64 + x + 8) * 4, 4), 0)
                    << "texel " << x << ", " << y;
    }
    EXPECT_EQ(gl_int(GL_READ_FRAMEBUFFER_BINDING), 0) << "the caller's framebuffer is back";
    // Also shows that the source texture is still bound and was not changed by the read.
    EXPECT_EQ(read_level(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, whole.size()), whole);

    std::unique_ptr<TextureData> destination(new TextureData);
    // 60 + 8 passes the right edge, 63 + 2 the bottom one, the third starts before the image and
    // the last has no width.
    const int outside[][4] = {{60, 0, 8, 1}, {0, 63, 1, 2}, {-1, 0, 4, 4}, {0, 0, 0, 4}};
    for (const int* region : outside)
        EXPECT_FALSE(renderer_->texture_2d_read_sub_pixmap(texture.get(), destination.get(), region[0],
                                                           region[1], region[2], region[3]));
    EXPECT_EQ(destination->get_pixmap_u8_ptr(), nullptr) << "a refused region leaves the destination";
    renderer_->texture_unload(texture.get());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Render-target textures and bare textures ----

class TextureAdoptionTest : public gltest::TextureGLTest {};

TEST_F(TextureAdoptionTest, AnAdoptedNameOutlivesTheUnload)
{
    // Two bare textures stand in for the attachments. The test owns these names and deletes them
    // at the end.
    const GLuint color =
        renderer_->gl_texture_2d_create(32, 16, vyk::PIXEL_FORMAT_RGBA_U8, false, false, nullptr);
    const GLuint depth =
        renderer_->gl_texture_2d_create(32, 16, vyk::PIXEL_FORMAT_RGBA_U8, false, false, nullptr);
    vyk::GpuRenderTarget target;
    target.width = 32;
    target.height = 16;
    target.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    // Slot 1 and not 0, so that ignoring the index passed to the adoption would give no name.
    target.api.color_textures[1] = color;
    target.api.depth_texture = depth;

    std::unique_ptr<TextureData> data = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    // The data has a texture of its own before the adoption, with another size and format, so each
    // value checked below has to be replaced.
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
    const GLuint own = data->opengl_texture_id;
    ASSERT_TRUE(renderer_->texture_2d_init_from_color_render_target(nullptr, data.get(), &target, 1));
    EXPECT_FALSE(glIsTexture(own)) << "the data's own texture is not leaked";
    EXPECT_EQ(data->opengl_texture_id, color);
    // This flag tells an unload that the name belongs to someone else and must not be deleted.
    EXPECT_TRUE(data->opengl_texture_id_adopted);
    EXPECT_TRUE(data->is_loaded_in_gpu_memory());
    EXPECT_FALSE(data->gpu_update_needed);
    EXPECT_EQ(data->type, vyk::TEXTURE_TYPE_2D);
    EXPECT_EQ(data->get_width(), 32u);
    EXPECT_EQ(data->get_height(), 16u);
    EXPECT_EQ(data->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    // The old CPU pixels go too, as they would no longer match the size and format just taken
    // over.
    EXPECT_EQ(data->get_pixmap_u8_ptr(), nullptr);

    ASSERT_TRUE(renderer_->texture_unload(data.get()));
    EXPECT_TRUE(glIsTexture(color)) << "the render target still owns it";
    EXPECT_EQ(data->opengl_texture_id, 0u);
    EXPECT_FALSE(data->is_loaded_in_gpu_memory());
    // Cleared along with the name. Left set, it would keep the next texture of the data's own from
    // being deleted on unload.
    EXPECT_FALSE(data->opengl_texture_id_adopted);

    // The same data can adopt again after an unload, this time the depth texture.
    ASSERT_TRUE(renderer_->texture_2d_init_from_depth_render_target(nullptr, data.get(), &target));
    EXPECT_EQ(data->opengl_texture_id, depth);
    EXPECT_FALSE(renderer_->texture_2d_init_from_depth_render_target(nullptr, data.get(), nullptr));
    EXPECT_FALSE(renderer_->texture_2d_init_from_color_render_target(nullptr, nullptr, &target, 0));

    // A texture letting go of its last data record unloads it: the target's name survives.
    vyk::Texture* texture = new vyk::Texture;
    texture->add_ref();
    ASSERT_TRUE(texture->init_color_texture_from_render_target_v2(renderer_, &target, 1));
    texture->release(renderer_, nullptr);
    EXPECT_TRUE(glIsTexture(color));
    // Deletes by name, with no data record involved, so here the owner really ends the textures.
    renderer_->gl_texture_kill(color);
    renderer_->gl_texture_kill(depth);
    EXPECT_FALSE(glIsTexture(color));
}

TEST_F(TextureAdoptionTest, BareTexturesAreMadeOnUnitZeroAndRecordedNowhere)
{
    // Marked as not asked yet, so the creations below have to find out about S3TC themselves.
    state().s3tc_supported = -1;
    // 192 bytes, enough for 8 x 8 RGB texels.
    const std::vector<unsigned char> pixels(8 * 8 * 3, 0x40);
    struct Case {
        const char* what;
        PIXEL_FORMAT code;
        bool compress;
        bool mipmaps;
        GLint internal_format;
        GLint max_level;
    };
    const bool s3tc = renderer_->check_gl_extension("GL_EXT_texture_compression_s3tc");
    // 1000 is the GL's initial maximum level, so with mipmaps the creation leaves the parameter
    // alone. Without them it is set to 0, since a texture whose levels are missing would count as
    // incomplete.
    const Case cases[] = {
        {"plain RGB", vyk::PIXEL_FORMAT_RGB_U8, false, false, GL_RGB, 0},
        {"compressed RGB", vyk::PIXEL_FORMAT_RGB_U8, true, false,
         s3tc ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB, 0},
        {"with mipmaps", vyk::PIXEL_FORMAT_RGB_U8, false, true, GL_RGB, 1000},
        {"R float, never compressed", vyk::PIXEL_FORMAT_R_F32, true, false, GL_R32F, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes a unit other than 0 active, so the move to unit 0 can be seen.
        active_texture(5);
        // The R float case passes no pixels, since its 64 texels need 256 bytes and the buffer has
        // 192.
        const GLuint name = renderer_->gl_texture_2d_create(
            8, 8, c.code, c.compress, c.mipmaps, c.code == vyk::PIXEL_FORMAT_R_F32 ? nullptr : pixels.data());
        ASSERT_NE(name, 0u);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
        EXPECT_EQ(level_parameter(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT), c.internal_format);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), c.max_level);
        // The name is bound on unit 0 without being recorded, so the table does not describe unit
        // 0 after a creation.
        for (unsigned int recorded : state().ctx.texture_units)
            ASSERT_NE(recorded, name);
        renderer_->gl_texture_kill(name);
        EXPECT_FALSE(glIsTexture(name));
    }
    EXPECT_NE(state().s3tc_supported, -1) << "settled before a compressed format is named";

    // Rectangle textures have a target of their own, so their binding and size are read through
    // that one.
    const GLuint rectangle =
        renderer_->gl_texture_2d_rectangle_create(12, 10, vyk::PIXEL_FORMAT_RGBA_U8, false, false, nullptr);
    ASSERT_NE(rectangle, 0u);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_RECTANGLE), static_cast<GLint>(rectangle));
    EXPECT_EQ(level_parameter(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WIDTH), 12);
    renderer_->gl_texture_kill(rectangle);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Contexts without an entry point ----

TEST_F(TextureLoadTest, AMissingEntryPointMakesTheOperationFalse)
{
    // A reference, so that setting a pointer to null here takes the function away from the
    // renderer itself. The copy below is what puts the table back.
    vyk::VYK_Renderer_OpenGL_Func& gl = state().func;
    const vyk::VYK_Renderer_OpenGL_Func saved = gl;
    struct Case {
        const char* what;
        std::function<void()> remove;
        std::function<bool(TextureData*)> operation;
    };
    // Filled in only after the table of cases is built. The lambdas capture it by reference and so
    // see the loaded texture when they run.
    TextureData* other = nullptr;
    const Case cases[] = {
        {"a 2D load without units", [&] { gl.glActiveTexture = nullptr; },
         [&](TextureData* d) { return renderer_->texture_2d_load(nullptr, d, 0); }},
        {"a mipmapped 2D load", [&] { gl.glGenerateMipmap = nullptr; },
         [&](TextureData* d) { return renderer_->texture_2d_load(nullptr, d, 0); }},
        {"a creation with mipmaps", [&] { gl.glGenerateMipmap = nullptr; },
         [&](TextureData*) {
             // The creation returns a name, so 0 is turned into false to fit the other operations.
             return renderer_->gl_texture_2d_create(4, 4, vyk::PIXEL_FORMAT_RGB_U8, false, true, nullptr) !=
                    0;
         }},
        {"a bind", [&] { gl.glActiveTexture = nullptr; },
         [&](TextureData*) { return renderer_->texture_bind(other, 0); }},
        {"a sub-pixmap read", [&] { gl.glGenFramebuffers = nullptr; },
         [&](TextureData*) {
             TextureData destination;
             return renderer_->texture_2d_read_sub_pixmap(other, &destination, 0, 0, 2, 2);
         }},
        {"an image binding", [&] { gl.glBindImageTexture = nullptr; },
         [&](TextureData*) {
             return renderer_->image_texture_bind(other, 0, vyk::DATA_ACCESS_TYPE_READ_ONLY);
         }},
    };
    std::unique_ptr<TextureData> loaded = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    // Loaded while the function table is still complete. The operations that need an existing
    // texture use this one, so they fail for the missing function alone.
    ASSERT_TRUE(renderer_->texture_2d_load(nullptr, loaded.get(), 0));
    other = loaded.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextureData> data = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8);
        c.remove();
        EXPECT_FALSE(c.operation(data.get()));
        // A load that fails for want of a function must not leave a name behind.
        EXPECT_EQ(data->opengl_texture_id, 0u);
        // Put back before the next case, so that each one runs with a single function missing.
        gl = saved;
    }
    std::unique_ptr<TextureData> plain = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8);
    plain->gen_mipmaps = false;
    gl.glGenerateMipmap = nullptr;
    EXPECT_TRUE(renderer_->texture_2d_load(nullptr, plain.get(), 0)) << "without mipmaps it is not needed";
    // The table has to be whole again before the textures are unloaded.
    gl = saved;
    renderer_->texture_unload(plain.get());
    renderer_->texture_unload(loaded.get());
}

// ---- Units and sampler state ----

class TextureUnitTest : public gltest::TextureGLTest {
protected:
    // A loaded texture of the type, 4 texels a side.
    std::unique_ptr<TextureData> loaded(vyk::TEXTURE_TYPE type)
    {
        std::unique_ptr<TextureData> data(new TextureData);
        // The load picks its path by the type and finds the pixels in the member for that type, so
        // both are set up before it.
        data->type = type;
        switch (type) {
        case vyk::TEXTURE_TYPE_CUBEMAP:
            for (vyk::Image& face : data->cubemap_images)
                gltest::fill_image(face, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
            break;
        case vyk::TEXTURE_TYPE_2D_ARRAY:
            data->texture_array.layers = new vyk::Image[2];
            // Has to match the length of the array allocated above.
            data->texture_array.num_layers = 2;
            for (uint64_t i = 0; i < 2; ++i)
                gltest::fill_image(data->texture_array.layers[i], 4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
            break;
        default:
            // 4 x 1 texels for a 1D texture and 4 x 4 otherwise.
            gltest::fill_image(data->image, 4, type == vyk::TEXTURE_TYPE_1D ? 1 : 4,
                               vyk::PIXEL_FORMAT_RGBA_U8);
        }
        // A fatal assertion is not allowed in a function returning a value, so a failed load is
        // reported and the test goes on. Loading uses unit 0, which is why the tests mostly look
        // at other units.
        EXPECT_TRUE(renderer_->texture_load(nullptr, data.get(), 0));
        return data;
    }

    GLuint multisample_texture()
    {
        // Gives a 4 x 4 texture with 4 samples, left bound on the unit that is active at the call.
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
        state().func.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA8, 4, 4, GL_TRUE);
        return name;
    }

    GLint image_binding(GLenum name, size_t unit)
    {
        // Stays 0 if the GL refuses the query, which looks the same as an empty image unit.
        GLint value = 0;
        state().func.glGetIntegeri_v(name, static_cast<GLuint>(unit), &value);
        return value;
    }

    void tear_down_textures(std::vector<GLuint> names)
    {
        // Names that are 0 or already deleted are passed over by the GL.
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
};

TEST_F(TextureUnitTest, ABindRecordsTheNameAndBindsTheTargetOfTheType)
{
    struct Case {
        vyk::TEXTURE_TYPE type;
        // The constant for asking about the binding, not the target used for binding.
        GLenum binding;
    };
    const Case cases[] = {
        {vyk::TEXTURE_TYPE_2D, GL_TEXTURE_BINDING_2D},
        {vyk::TEXTURE_TYPE_1D, GL_TEXTURE_BINDING_1D},
        {vyk::TEXTURE_TYPE_CUBEMAP, GL_TEXTURE_BINDING_CUBE_MAP},
        {vyk::TEXTURE_TYPE_2D_ARRAY, GL_TEXTURE_BINDING_2D_ARRAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        std::unique_ptr<TextureData> data = loaded(c.type);
        // The load used unit 0, so a name in entry 3 and unit 3 being active must both come from
        // the bind.
        ASSERT_TRUE(renderer_->texture_bind(data.get(), 3));
        EXPECT_EQ(state().ctx.texture_units[3], data->opengl_texture_id);
        EXPECT_EQ(state().ctx.active_texture_unit, 3u);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
        // Answers for the active unit, which the check before has shown to be unit 3.
        EXPECT_EQ(gl_int(c.binding), static_cast<GLint>(data->opengl_texture_id));
        // A different unit again, because entry 3 already holds this name.
        EXPECT_TRUE(renderer_->texture_activate(data.get(), 4));
        EXPECT_EQ(state().ctx.texture_units[4], data->opengl_texture_id);
        renderer_->texture_unload(data.get());
    }
}

TEST_F(TextureUnitTest, RefusedBindsChangeNothing)
{
    std::unique_ptr<TextureData> bound = loaded(vyk::TEXTURE_TYPE_2D);
    // The state to be kept: unit 1 active, and this texture bound and recorded there.
    ASSERT_TRUE(renderer_->texture_bind(bound.get(), 1));
    std::unique_ptr<TextureData> unloaded = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
    // The first index past the table, as units count from 0.
    const size_t past_end = units();

    EXPECT_FALSE(renderer_->texture_bind(unloaded.get(), 1)) << "no GL name";
    EXPECT_FALSE(renderer_->texture_bind(bound.get(), past_end));
    // An unbind is held to the same range as a bind.
    EXPECT_FALSE(renderer_->texture_bind(nullptr, past_end));
    EXPECT_FALSE(renderer_->texture_activate_rt(0, 2)) << "name 0";
    EXPECT_FALSE(renderer_->texture_activate_rt(bound->opengl_texture_id, past_end));
    EXPECT_FALSE(renderer_->reset_texture_unit(past_end));
    EXPECT_FALSE(renderer_->image_texture_bind(unloaded.get(), 0, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    // Image units have a limit of their own, kept in ctx.image_units, so past_end would not be the
    // right edge to test here.
    EXPECT_FALSE(renderer_->image_texture_bind(bound.get(), state().ctx.image_units,
                                               vyk::DATA_ACCESS_TYPE_READ_ONLY));

    EXPECT_EQ(state().ctx.active_texture_unit, 1u);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(bound->opengl_texture_id));
    EXPECT_EQ(state().ctx.texture_units[1], bound->opengl_texture_id);
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    // A refusal that came from the GL would have left an error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(bound.get());
}

TEST_F(TextureUnitTest, RenderTargetActivationsBindTheirTargets)
{
    struct Case {
        const char* what;
        // Takes a GL name and then the unit. The common signature is what lets one loop go through
        // the activations.
        bool (vyk::RendererOpenGL::*activate)(unsigned int, size_t);
        GLenum target;
        GLenum binding;
    };
    const Case cases[] = {
        {"cube", &vyk::RendererOpenGL::texture_activate_cube_rt, GL_TEXTURE_CUBE_MAP,
         GL_TEXTURE_BINDING_CUBE_MAP},
        {"2D", &vyk::RendererOpenGL::texture_activate_rt, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
        {"multisample", &vyk::RendererOpenGL::texture_activate_rt_ms, GL_TEXTURE_2D_MULTISAMPLE,
         GL_TEXTURE_BINDING_2D_MULTISAMPLE},
        {"rectangle", &vyk::RendererOpenGL::texture_activate_rect_rt, GL_TEXTURE_RECTANGLE,
         GL_TEXTURE_BINDING_RECTANGLE},
        {"2D array", &vyk::RendererOpenGL::texture_activate_rt_2d_array, GL_TEXTURE_2D_ARRAY,
         GL_TEXTURE_BINDING_2D_ARRAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLuint name = 0;
        // The name gets its target with the first bind, done by the activation itself, so it
        // cannot be shared between cases.
        glGenTextures(1, &name);
        ASSERT_TRUE((renderer_->*c.activate)(name, 6));
        EXPECT_EQ(state().ctx.texture_units[6], name);
        EXPECT_EQ(state().ctx.active_texture_unit, 6u);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE6);
        EXPECT_EQ(gl_int(c.binding), static_cast<GLint>(name));
        glBindTexture(c.target, 0);
        glDeleteTextures(1, &name);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUnitTest, UnbindingClearsSevenTargetsAndAResetSixWithTheImageUnit)
{
    // Kept in the order of targets below, so that each binding asks about the texture of the same
    // index. Multisample is checked on its own, since only the unbind clears it.
    const GLenum bindings[] = {GL_TEXTURE_BINDING_1D,       GL_TEXTURE_BINDING_2D,
                               GL_TEXTURE_BINDING_2D_ARRAY, GL_TEXTURE_BINDING_3D,
                               GL_TEXTURE_BINDING_CUBE_MAP, GL_TEXTURE_BINDING_RECTANGLE};
    const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D,       GL_TEXTURE_2D_ARRAY,
                              GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE};
    std::vector<GLuint> names(6);
    glGenTextures(6, names.data());
    // Binds through the GL and not the renderer, so the table knows nothing of it. The new
    // multisample texture of each call joins names, to be deleted with the rest at the end.
    auto bind_everything = [&] {
        active_texture(2);
        for (size_t i = 0; i < 6; ++i)
            glBindTexture(targets[i], names[i]);
        const GLuint multisample = multisample_texture();
        names.push_back(multisample);
        return multisample;
    };

    bind_everything();
    // Records names[1], the 2D texture, so that entry 2 is not already 0 when the unbind is
    // tested.
    ASSERT_TRUE(renderer_->texture_activate_rt(names[1], 2));
    ASSERT_TRUE(renderer_->texture_bind(nullptr, 2));
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    // The unit stays active after an unbind. A reset, tested next, ends on unit 0.
    EXPECT_EQ(state().ctx.active_texture_unit, 2u);
    for (GLenum binding : bindings)
        EXPECT_EQ(bound_on_unit(binding, 2), 0) << std::hex << binding;
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D_MULTISAMPLE, 2), 0);

    const GLuint multisample = bind_everything();
    // The load works on unit 0 and so does not disturb what was just bound on unit 2.
    std::unique_ptr<TextureData> image = loaded(vyk::TEXTURE_TYPE_2D);
    // Texture unit 2 and image unit 2 are separate, and the reset is expected to clear the two
    // together.
    ASSERT_TRUE(renderer_->image_texture_bind(image.get(), 2, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    ASSERT_TRUE(renderer_->texture_activate_rt(names[1], 2));
    ASSERT_TRUE(renderer_->reset_texture_unit(2));
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    EXPECT_EQ(state().ctx.active_texture_unit, 0u);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    for (GLenum binding : bindings)
        EXPECT_EQ(bound_on_unit(binding, 2), 0) << std::hex << binding;
    // The difference from an unbind: code that uses multisample textures has to unbind them
    // itself, as a reset does not.
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D_MULTISAMPLE, 2), static_cast<GLint>(multisample))
        << "a reset leaves the multisample target";
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 2), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no fixed-function calls on a core context";

    // The image survived the reset, which only takes bindings away. Unit 7 was not touched before,
    // so it stands for the rest of the table.
    ASSERT_TRUE(renderer_->texture_bind(image.get(), 7));
    EXPECT_TRUE(renderer_->reset_all_texture_units());
    for (unsigned int recorded : state().ctx.texture_units)
        ASSERT_EQ(recorded, 0u);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 7), 0);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(image.get());
    tear_down_textures(names);
}

TEST_F(TextureUnitTest, ImageBindingsTakeTheAccessAndTheFormatOfThePixels)
{
    struct Case {
        vyk::PIXEL_FORMAT code;
        vyk::DATA_ACCESS_TYPE access;
        GLint gl_access;
        GLint gl_format;
    };
    // GL_RGBA8 stands for BGRA too, because image formats know no BGRA order. An access value of 9
    // is expected to give read-write.
    const Case cases[] = {
        {vyk::PIXEL_FORMAT_R_F32, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_R32F},
        {vyk::PIXEL_FORMAT_BGRA_U8, vyk::DATA_ACCESS_TYPE_READ_WRITE, GL_READ_WRITE, GL_RGBA8},
        {vyk::PIXEL_FORMAT_RGBA_F32, static_cast<vyk::DATA_ACCESS_TYPE>(9), GL_READ_WRITE, GL_RGBA32F},
        {vyk::PIXEL_FORMAT_R_U8, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_R8},
        {vyk::PIXEL_FORMAT_RG_U8, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_RG8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        std::unique_ptr<TextureData> data = texture_data_2d(4, 4, c.code);
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        // A copy, taken after the load has written its entry, so only the image bind can make a
        // difference.
        const std::vector<unsigned int> table_before = state().ctx.texture_units;
        ASSERT_TRUE(renderer_->image_texture_bind(data.get(), 1, c.access));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 1), static_cast<GLint>(data->opengl_texture_id));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_ACCESS, 1), c.gl_access);
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_FORMAT, 1), c.gl_format);
        // A 2D texture is bound as one plane, not as a stack of layers.
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_LAYERED, 1), GL_FALSE);
        EXPECT_EQ(state().ctx.texture_units, table_before) << "image units are not texture units";
        renderer_->texture_unload(data.get());
    }

    // No image format holds three components, nor the float data of 16-bit float textures:
    // the GL would refuse them.
    const vyk::PIXEL_FORMAT refused[] = {vyk::PIXEL_FORMAT_RGB_U8, vyk::PIXEL_FORMAT_RGB_F32,
                                         vyk::PIXEL_FORMAT_RGBA_F16};
    for (vyk::PIXEL_FORMAT code : refused) {
        SCOPED_TRACE("code " + std::to_string(code));
        std::unique_ptr<TextureData> data = texture_data_2d(4, 4, code);
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        // These textures load without trouble, so the pixel format alone stands in the way of the
        // image bind.
        EXPECT_FALSE(renderer_->image_texture_bind(data.get(), 2, vyk::DATA_ACCESS_TYPE_READ_ONLY));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 2), 0);
        renderer_->texture_unload(data.get());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(renderer_->image_texture_bind(nullptr, 1, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 1), 0);
    // Null data ends with write-only at the GL although read-only was passed, so the access does
    // not count for an unbind.
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_ACCESS, 1), GL_WRITE_ONLY);
}

TEST_F(TextureUnitTest, ImageBindingsStopAtTheImageUnitsNotTheTextureUnits)
{
    // The reset of the render states reads the limit from the GL.
    ASSERT_TRUE(renderer_->reset_render_states());
    const size_t image_units = static_cast<size_t>(gl_int(GL_MAX_IMAGE_UNITS));
    // Image unit 5 is bound directly further down, so the GL must have at least six.
    ASSERT_GT(image_units, 5u);
    EXPECT_EQ(state().ctx.image_units, image_units);
    // Clears errors left from before, so that the checks below answer only for the binds of this
    // test.
    drain_gl_errors();

    // The two counts are apart: the last image unit binds whatever the texture units are.
    std::unique_ptr<TextureData> image = loaded(vyk::TEXTURE_TYPE_2D);
    const GLint name = static_cast<GLint>(image->opengl_texture_id);
    const size_t last = image_units - 1;
    ASSERT_TRUE(renderer_->image_texture_bind(image.get(), last, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, last), name);
    // image_units is one past the last valid index. Null data is refused there too, on the next
    // line.
    EXPECT_FALSE(renderer_->image_texture_bind(image.get(), image_units, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_FALSE(renderer_->image_texture_bind(nullptr, image_units, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "refused before reaching the GL";

    // A GL with fewer image units than texture units: binds past them are refused, and resets
    // leave the image bindings of the units past them alone, as the GL would refuse them.
    state().ctx.init_texture_units(static_cast<size_t>(gl_int(GL_MAX_TEXTURE_SIZE)), units(), 4);
    // Unit 5 also has to exist as a texture unit, or its reset below would be refused outright.
    ASSERT_GT(units(), 6u);
    ASSERT_TRUE(renderer_->image_texture_bind(image.get(), 3, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_FALSE(renderer_->image_texture_bind(image.get(), 4, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_FALSE(renderer_->image_texture_bind(nullptr, 4, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    // Goes straight to the GL, since the renderer would now refuse unit 5. The binding is a marker
    // to see whether resets touch it.
    state().func.glBindImageTexture(5, image->opengl_texture_id, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA8);
    // Unit 5 is still a valid texture unit, so the reset succeeds and passes over the image part
    // only.
    EXPECT_TRUE(renderer_->reset_texture_unit(5));
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 5), name);
    EXPECT_TRUE(renderer_->reset_all_texture_units());
    // Unit 3 is inside the limit and is cleared, while the marker on unit 5 stays even after a
    // reset of the whole table.
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 3), 0);
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 5), name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(image.get());
}

TEST_F(TextureUnitTest, RawBindsLeaveTheRecordAlone)
{
    GLuint names[2] = {};
    glGenTextures(2, names);
    // No call below uses unit 1, so the value changes only if a raw bind writes to the record.
    state().ctx.active_texture_unit = 1;

    // Selects unit 4 in the GL and binds there, past the record. After such a bind the table no
    // longer describes that unit.
    renderer_->gl_texture_2d_bind(names[0], 4);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(names[0]));
    EXPECT_EQ(renderer_->gl_texture_get_current(4), names[0]);
    renderer_->gl_texture_2d_rectangle_bind(names[1], 5);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_RECTANGLE, 5), static_cast<GLint>(names[1]));

    active_texture(3);
    // The bind goes to unit 3, which is active, and not to the 5 passed in. Callers have to select
    // the unit beforehand.
    renderer_->texture_bind_gl(names[0], 5);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 3), static_cast<GLint>(names[0]))
        << "on the unit active before";
    // Unit 5 has names[1] on its rectangle target, but the 2D target is separate and still empty.
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 5), 0);

    EXPECT_EQ(state().ctx.active_texture_unit, 1u);
    for (unsigned int recorded : state().ctx.texture_units)
        ASSERT_EQ(recorded, 0u);
    glDeleteTextures(2, names);
}

// ---- Sampler state ----

TEST_F(TextureUnitTest, FilteringFollowsTheModeAndTheMipmapLevels)
{
    struct Case {
        // Integers instead of the enumeration, to allow the values 0 and 7, which give the same
        // filters as mode 2.
        int mode;
        int max_level;
        GLint mag;
        GLint min;
    };
    const Case cases[] = {
        {1, 0, GL_NEAREST, GL_NEAREST},
        {1, 9, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {2, 0, GL_LINEAR, GL_LINEAR},
        {2, 9, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {3, 0, GL_LINEAR, GL_LINEAR},
        {3, 9, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {0, 9, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {7, 0, GL_LINEAR, GL_LINEAR},
    };
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", last level " + std::to_string(c.max_level));
        // The minifying filter depends on this field as well as on the mode: 0 means no mipmaps.
        // The texture is too small to have a level 9, which does no harm as nothing samples it.
        data->mipmap_max_level = c.max_level;
        renderer_->set_texture_filtering_mode(data.get(), static_cast<vyk::SAMPLER_FILTERING_MODE>(c.mode));
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.min);
    }
    // The filter is linear from the last case, so nearest would show if null data were acted on.
    renderer_->set_texture_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << "nothing without data";

    // A cube map's own target gets them.
    std::unique_ptr<TextureData> cube = loaded(vyk::TEXTURE_TYPE_CUBEMAP);
    ASSERT_TRUE(renderer_->texture_bind(cube.get(), 0));
    // The load left the cube map on nearest, so the linear filter found next was set by this call.
    renderer_->set_texture_filtering_mode(cube.get(), vyk::SAMPLER_FILTERING_MODE_BILINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(cube.get());
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, AddressingSetsBothWrapsAndUnknownModesClamp)
{
    const struct {
        // 0 and 9 are tried for the fallback, which is the same clamping to the edge that mode 2
        // asks for.
        int mode;
        GLint wrap;
    } cases[] = {{1, GL_REPEAT},          {2, GL_CLAMP_TO_EDGE}, {3, GL_MIRRORED_REPEAT},
                 {4, GL_CLAMP_TO_BORDER}, {0, GL_CLAMP_TO_EDGE}, {9, GL_CLAMP_TO_EDGE}};
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        renderer_->set_texture_addressing_mode(data.get(), static_cast<vyk::SAMPLER_ADDRESSING_MODE>(c.mode));
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), c.wrap);
    }
    // Filtering does nothing without data, but addressing falls back to the 2D target and changes
    // the texture bound there. The last case left it clamped, so mirrored repeat comes from here.
    renderer_->set_texture_addressing_mode(nullptr, vyk::SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT) << "2D without data";
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, AnisotropyIsKeptBetweenOneAndTheMaximum)
{
    const float maximum = renderer_->get_max_texture_anisotropy();
    // A maximum below 2 would clamp the middle row, which expects its 2 to pass unchanged.
    ASSERT_GE(maximum, 2.0f);
    const struct {
        float asked;
        // If the maximum is 16, the third row asks for 32 and gets 16. The first asks for 0.5 and
        // is raised to 1.
        float applied;
    } cases[] = {{0.5f, 1.0f}, {2.0f, 2.0f}, {maximum * 2, maximum}};
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const auto& c : cases) {
        SCOPED_TRACE("asked " + std::to_string(c.asked));
        renderer_->set_texture_anisotropy(data.get(), c.asked);
        // 0 is never a legal result, so a failed query cannot look like a match.
        GLfloat applied = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &applied);
        EXPECT_EQ(applied, c.applied);
    }
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, FixedFunctionEnablesAreLeftAloneOnACoreContext)
{
    renderer_->set_texture2d_state(true);
    renderer_->set_texture_cube_state(true);
    renderer_->set_texture_state(nullptr, false);
    // Enabling a texture target is an error on a core context, so the calls must have stopped in
    // the renderer.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- On a GL 2.1 context, where the fixed-function texture state exists ----

class TextureUnitGL21Test : public gltest::TextureGLTest {
protected:
    void SetUp() override
    {
        // Names RendererGLTest and not the direct base, as the context is started by the line
        // below.
        gltest::RendererGLTest::SetUp();
        start(2);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Looks for "2.1" at the very start of the version only. A newer context skips the test,
        // because the fixed-function state it reads may not exist there.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(TextureUnitGL21Test, EnablesFollowTheCallsAndAResetTurnsThemOff)
{
    const struct {
        // The return value is not looked at in the loop. What counts is the enable the GL reports.
        bool (vyk::RendererOpenGL::*set)(bool);
        GLenum target;
    } cases[] = {{&vyk::RendererOpenGL::set_texture1d_state, GL_TEXTURE_1D},
                 {&vyk::RendererOpenGL::set_texture2d_state, GL_TEXTURE_2D},
                 {&vyk::RendererOpenGL::set_texture3d_state, GL_TEXTURE_3D},
                 {&vyk::RendererOpenGL::set_texture_cube_state, GL_TEXTURE_CUBE_MAP}};
    // Enables are kept for each unit, so the setters and the queries have to work on the same one.
    active_texture(1);
    for (const auto& c : cases) {
        (renderer_->*c.set)(true);
        EXPECT_TRUE(glIsEnabled(c.target)) << std::hex << c.target;
        (renderer_->*c.set)(false);
        EXPECT_FALSE(glIsEnabled(c.target)) << std::hex << c.target;
    }
    std::unique_ptr<TextureData> cube(new TextureData);
    // Carries a type and no image, which is enough, as the call only has to know the target.
    cube->type = vyk::TEXTURE_TYPE_CUBEMAP;
    renderer_->set_texture_state(cube.get(), true);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));

    // With the cube map enable still on, the reset now finds two enables to turn off.
    renderer_->set_texture2d_state(true);
    // Client arrays follow a unit selector separate from glActiveTexture. It goes back to 0 after
    // the enable, so the reset must move it to unit 1 to reach the array.
    state().func.glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    state().func.glClientActiveTexture(GL_TEXTURE0);
    ASSERT_TRUE(renderer_->reset_texture_unit(1));
    // Needed because the reset ended on unit 0, whose enables are not the ones in question.
    active_texture(1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(gl_int(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1) << "the client unit stays on the reset one";
    // Answers for the client unit, still 1 as just checked.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // Past the fixed-function units only the bindings are reset.
    EXPECT_TRUE(renderer_->reset_all_texture_units());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUnitGL21Test, TexturesLoadBindAndComeBack)
{
    // 6 RGB texels make 18-byte rows, which the default alignment of 4 would read wrongly, so the
    // pixel store settings are tested on this context too.
    std::unique_ptr<TextureData> data = texture_data_2d(6, 5, vyk::PIXEL_FORMAT_RGB_U8);
    ASSERT_TRUE(renderer_->texture_load(nullptr, data.get(), 2));
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 2));
    EXPECT_EQ(read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, 6 * 5 * 3),
              std::vector<unsigned char>(data->get_pixmap_u8_ptr(), data->get_pixmap_u8_ptr() + 6 * 5 * 3));
    // Empty on purpose, so the read has to create the 2 x 2 image itself.
    TextureData destination;
    ASSERT_TRUE(renderer_->texture_2d_read_sub_pixmap(data.get(), &destination, 1, 1, 2, 2));
    // Column 1 of row 1 is texel 7 of the source, so the first byte to expect is byte 21.
    EXPECT_EQ(destination.get_pixmap_u8_ptr()[0], data->get_pixmap_u8_ptr()[(6 + 1) * 3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(data.get());
}

}  // namespace
