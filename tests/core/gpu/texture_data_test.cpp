// The texture data record: which image answers for size and format, mipmap counts, bounded
// text fields, and format changes across faces and layers.
#include <gtest/gtest.h>

#include <string>

#include "core/gpu/image.h"
#include "core/gpu/texture_data.h"

namespace {

using vyk::TextureData;

// The longer side decides the count, because halving goes on after the shorter side has reached
// zero. For 3 x 5 the sizes run (3, 5), (1, 2), (0, 1), then (0, 0), which gives three levels; 256
// x 1 still gives nine.
TEST(TextureDataTest, MipmapCountHalvesBothSidesUntilBothAreZero)
{
    const struct {
        uint64_t width, height;
        int32_t levels;
    } cases[] = {
        {256, 256, 9}, {256, 1, 9}, {1, 1, 1}, {0, 0, 0}, {1024, 512, 11}, {3, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TextureData data;
        data.image.create(c.width, c.height, 1, vyk::PIXEL_FORMAT_RGB_U8, false, false);
        EXPECT_EQ(data.get_max_number_of_mipmaps(), c.levels);
    }
}

TEST(TextureDataTest, LayersAnswerForSizeFormatAndPixelsBeforeTheImage)
{
    TextureData data;
    // The image differs from the layers in width, height and format, so each expectation below
    // shows which of the two answered.
    ASSERT_TRUE(data.image.create(8, 4, 1, vyk::PIXEL_FORMAT_RGBA_U8, true, true));
    data.texture_array.layers = new vyk::Image[2];
    data.texture_array.num_layers = 2;
    ASSERT_TRUE(data.texture_array.layers[0].create(2, 3, 1, vyk::PIXEL_FORMAT_RGBA_F32, true, true));
    ASSERT_TRUE(data.texture_array.layers[1].create(2, 3, 1, vyk::PIXEL_FORMAT_RGBA_F32, true, true));

    EXPECT_EQ(data.get_width(), 2u);
    EXPECT_EQ(data.get_height(), 3u);
    EXPECT_EQ(data.get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_F32);
    // Four floats of 4 bytes each make 16; the image's RGBA_U8 would give 4.
    EXPECT_EQ(data.get_pixel_format_size(), 16u);
    EXPECT_EQ(data.get_pixmap_ptr(), data.texture_array.layers[0].get_f32_ptr());
    EXPECT_EQ(data.get_layer_pixmap_ptr(1), data.texture_array.layers[1].get_f32_ptr());
    // With two layers, index 2 is the first one out of range, and the answer is null.
    EXPECT_EQ(data.get_layer_pixmap_ptr(2), nullptr);
    // Counted from the 2 x 3 layer: (2, 3), (1, 1), then (0, 0) makes two levels, where the 8 x 4
    // image would give four.
    EXPECT_EQ(data.get_max_number_of_mipmaps(), 2);

    EXPECT_TRUE(data.update_pixel_format(vyk::PIXEL_FORMAT_RGB_U8));
    for (uint64_t i = 0; i < 2; ++i)
        EXPECT_EQ(data.texture_array.layers[i].format, vyk::PIXEL_FORMAT_RGB_U8) << "layer " << i;
    EXPECT_EQ(data.image.format, vyk::PIXEL_FORMAT_RGBA_U8) << "only the layers are converted";
    // The pixel pointer follows the current format, so after the conversion it matches the byte
    // pointer instead of the float one.
    EXPECT_EQ(data.get_pixmap_ptr(), data.texture_array.layers[0].get_u8_ptr());
}

TEST(TextureDataTest, CubeMapsAnswerFaceZerosFormatAndConvertEveryFace)
{
    TextureData data;
    data.type = vyk::TEXTURE_TYPE_CUBEMAP;
    for (vyk::Image& face : data.cubemap_images)
        ASSERT_TRUE(face.create(4, 4, 1, vyk::PIXEL_FORMAT_RGB_U8, true, true));
    // Width does not fall back on the faces, even though the pixel format does; a cube's side has
    // to be read through get_cubemap_size().
    EXPECT_EQ(data.get_width(), 0u) << "the cube's own image is empty";
    EXPECT_EQ(data.get_cubemap_size(), 4u);
    EXPECT_EQ(data.get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);

    EXPECT_TRUE(data.update_pixel_format(vyk::PIXEL_FORMAT_RGBA_U8));
    for (const vyk::Image& face : data.cubemap_images)
        EXPECT_EQ(face.format, vyk::PIXEL_FORMAT_RGBA_U8);
}

TEST(TextureDataTest, TextFieldsKeepTheirBoundsAndIgnoreEmptyInput)
{
    TextureData data;
    const std::string long_name(200, 'n');
    data.set_texture_name_and_id(long_name.c_str(), 7);
    EXPECT_EQ(std::string(data.get_texture_name()), long_name.substr(0, 127));
    // A null name leaves the stored text alone, yet the id passed with it still takes effect and
    // goes from 7 to 9.
    data.set_texture_name_and_id(nullptr, 9);
    EXPECT_EQ(std::string(data.get_texture_name()), long_name.substr(0, 127));
    EXPECT_EQ(data.get_texture_id(), 9);

    // The filename reads as null until one is set. After that, neither an empty string nor null
    // replaces it.
    EXPECT_EQ(data.get_texture_filename(), nullptr);
    data.set_texture_filename("a.png");
    data.set_texture_filename("");
    data.set_texture_filename(nullptr);
    EXPECT_STREQ(data.get_texture_filename(), "a.png");
}

TEST(TextureDataTest, CompressionFormatNameSwitchesCompressionOnButAnEmptyOneOnlyClears)
{
    TextureData data;
    EXPECT_FALSE(data.set_compression_format(nullptr));
    EXPECT_FALSE(data.get_gpu_compression_state());

    const std::string long_name(40, 'c');
    EXPECT_TRUE(data.set_compression_format(long_name.c_str()));
    // Only the first 31 of the 40 characters are kept.
    EXPECT_EQ(std::string(data.get_compression_format()), long_name.substr(0, 31));
    EXPECT_TRUE(data.get_gpu_compression_state());

    // Unlike null, an empty string is accepted and returns true. It clears the name but leaves
    // compression on from the call before, so an empty name does not mean that compression is off.
    EXPECT_TRUE(data.set_compression_format(""));
    EXPECT_STREQ(data.get_compression_format(), "");
    EXPECT_TRUE(data.get_gpu_compression_state());
}

TEST(TextureDataTest, CountNeverGoesBelowZeroAndRenderTargetIdMarksTheCopyCurrent)
{
    TextureData data;
    EXPECT_EQ(data.inc_ref(), 1);
    data.dec_ref();
    // The count goes 1, 0 and stays at 0: this second call is the one that would otherwise make it
    // negative.
    data.dec_ref();
    EXPECT_EQ(data.get_ref(), 0);

    // A new record starts out needing an upload, and storing a texture id is what clears the flag.
    EXPECT_TRUE(data.gpu_update_needed);
    EXPECT_TRUE(data.set_opengl_texture_id(42));
    EXPECT_EQ(data.opengl_texture_id, 42u);
    EXPECT_FALSE(data.gpu_update_needed);
}

}  // namespace
