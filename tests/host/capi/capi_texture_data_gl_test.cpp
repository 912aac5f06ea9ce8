// The texture data functions on a real headless window, called on the thread that renders it:
// when CPU changes reach the GPU copy, GPU updates from buffers and files, read-backs, image
// files written flipped, sub-texture copies and sampler state, checked on the GL's own pixels.
#include "host/capi/capi_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/live_blocks.h"
#include "host/scene/scene_node_texture.h"
#include "tests/host/capi/capi_gl_window.h"

namespace {

using vyk::Texture;
using Bytes = std::vector<unsigned char>;

// The result is empty both for a file that can't be opened and for one without bytes, so a caller
// has to check for emptiness before comparing two results, or two missing files would pass as
// alike.
Bytes file_bytes(const std::string& path)
{
    Bytes bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        // The loop variable is an int because fgetc returns 0 to 255 for a byte and a negative EOF
        // at the end; held in a char, a 0xFF byte could look like the end.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
    }
    return bytes;
}

// Each test gets a real 32 x 32 window, its own codec registered with the texture manager and a
// fresh folder. Setup goes window, codec, folder, and the window goes last in teardown.
class CapiTextureDataGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only leaves that function, so this wrapper is
        // what stops SetUp when the window can't be opened.
        ASSERT_NO_FATAL_FAILURE(open_window("texture data", 32, 32));
        codec = new vyk::ImageCodecStb;
        // This reference belongs to the fixture and is paired with the release in TearDown, so the
        // pointer stays usable there after the manager has been told to forget it.
        codec->add_ref();
        vyk::TextureMgr::get()->register_image_codec_plugin(codec);
        // mkdtemp writes the generated name over the six X in place, which is why this is a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zorvane_texture_data_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The codec is unregistered before it is released, so the manager isn't left holding a
        // codec whose last reference has gone.
        vyk::TextureMgr::get()->unregister_image_codec_plugin(codec);
        codec->release();
        std::system(("rm -rf '" + folder + "'").c_str());
        CapiGLTest::TearDown();
    }

    // A w x h 8-bit RGBA texture of the window whose texel i is (10 i, 100, 200, 255), on the
    // GPU unless `upload` is false.
    Texture* texture_2d(unsigned long w, unsigned long h, bool upload = true)
    {
        // The node has to join the window, because the C functions look a texture up by window and
        // id, and window 0 stands for the one this thread renders.
        qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
        window->add_scene_node(node);
        auto* t = static_cast<Texture*>(node->get_VYK_node());
        EXPECT_TRUE(t->create_2d(w, h, vyk::PIXEL_FORMAT_RGBA_U8, true));
        // Without smaller levels the GPU copy is level 0 alone, which the memory size check relies
        // on: 2 x 2 texels of 4 bytes are exactly 16.
        t->gen_mipmaps(false);
        // Red fits a byte only up to i = 25, so the pattern is meant for small textures; the 16 x
        // 16 one has each texel written again by its test before any is looked at.
        for (unsigned long i = 0; i < w * h; ++i)
            set_texel(t, i, {10.0f * i, 100, 200, 255});
        if (upload) {
            // The last argument leaves the CPU copy in place, so tests can compare it with the GPU
            // copy afterwards.
            EXPECT_EQ(qoz_texture_upload_to_gpu_memory(0, t->getid(), 0, false, false), 1);
        }
        return t;
    }

    // Values are in the format's own units, 0 to 255 here, and four are needed. A refused write is
    // reported but doesn't stop the test.
    static void set_texel(Texture* t, unsigned long i, std::vector<float> rgba)
    {
        EXPECT_EQ(qoz_texture_set_texel_2d_v2(0, t->getid(), i, rgba.data()), 1);
    }

    // Four bytes a texel are assumed, so this is only for 8-bit four-channel textures; with three
    // channels it would read past the pixmap. A freed CPU copy gives an empty result.
    static Bytes cpu_pixels(Texture* t)
    {
        const unsigned char* p = t->get_pixmap_u8_ptr();
        return p ? Bytes(p, p + t->get_width() * t->get_height() * 4) : Bytes();
    }

    // Level 0 of the texture's GL copy as RGBA bytes.
    static Bytes gpu_pixels(Texture* t)
    {
        // GL converts to the RGBA asked for below, so four bytes a texel are the right size even
        // when the texture itself holds only RGB.
        Bytes pixels(t->get_width() * t->get_height() * 4);
        GLint previous = 0;
        // The binding found here is put back at the end, so looking at a texture doesn't change
        // which one the code under test finds bound.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        // Bound with plain GL and not with QOZ_C_Texture_Activate, since that call sends pending
        // CPU changes and would hide the very state being examined.
        glBindTexture(GL_TEXTURE_2D, t->get_data_ptr()->opengl_texture_id);
        // No row padding, so the result can be compared byte for byte with the tightly packed CPU
        // copy.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return pixels;
    }

    // The first and the last texel of an image file, as the codec decodes it.
    bool first_and_last_texels(const std::string& path, float* first, float* last)
    {
        // The two outputs are written only when the answer is true; a file that doesn't load, or
        // that decodes to another format, leaves them as they were.
        vyk::Image image;
        if (!codec->load_image_from_file(&image, path.c_str(), false, vyk::PIXEL_FORMAT_RGBA_U8))
            return false;
        const unsigned char* pixels = image.get_u8_ptr();
        const bool rgba = pixels && image.format == vyk::PIXEL_FORMAT_RGBA_U8;
        // For a 16 x 16 image this is texel 255, whose bytes start at 1020.
        const uint64_t last_index = image.width * image.height - 1;
        // The check of rgba in the condition also keeps a null pixel pointer from being read,
        // while the image is still freed below.
        for (int c = 0; rgba && c < 4; ++c) {
            first[c] = pixels[c] / 255.0f;
            last[c] = pixels[last_index * 4 + c] / 255.0f;
        }
        codec->free_image_resources(&image);
        return rgba;
    }

    // The texture stays bound afterwards, unlike in gpu_pixels.
    static GLint parameter_of(Texture* t, GLenum name)
    {
        glBindTexture(GL_TEXTURE_2D, t->get_data_ptr()->opengl_texture_id);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    vyk::ImageCodecStb* codec = nullptr;
    std::string folder;
};

TEST_F(CapiTextureDataGL, TheGpuCopyChangesOnlyAtABindOrAnUpdate)
{
    Texture* t = texture_2d(4, 4);
    const int id = t->getid();
    const Bytes uploaded = gpu_pixels(t);
    ASSERT_EQ(uploaded, cpu_pixels(t));

    const struct {
        const char* what;
        // The functions run once per way of sending, so each has to alter the pixels both times.
        // The order matters too, as each starts from what the one before left.
        std::function<int()> change;
    } changes[] = {
        {"a texel", [&] { set_texel(t, 5, {255, 0, 0, 255}); return 1; }},
        {"a flip", [&] { return qoz_texture_flip_vertical(id); }},
        {"noise", [&] { return qoz_texture_fill_with_noise(0, id, 3, nullptr, nullptr, 9); }},
        {"an alpha key", [&] {
             // The key is white, the background that the noise entry paints when it gets no
             // colours, so this entry has to come after it to find texels to change.
             float key[4] = {255, 255, 255, 0};
             return qoz_texture_update_alpha_channel_binary(0, id, key, 1);
         }},
    };
    const struct {
        const char* what;
        std::function<int()> send;
    } sends[] = {
        {"a bind", [&] { return QOZ_C_Texture_Activate(0, id, 1); }},
        {"an update", [&] { return qoz_texture_renderer_update(0, id); }},
    };
    for (const auto& send : sends) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.what) + " sent by " + send.what);
            // At this point both copies agree, thanks to the upload or to the send that closed the
            // previous round.
            const Bytes before = gpu_pixels(t);
            ASSERT_EQ(change.change(), 1);
            // Without this, a change that did nothing would let the next check pass and prove
            // nothing.
            ASSERT_NE(cpu_pixels(t), before);
            EXPECT_EQ(gpu_pixels(t), before) << "the CPU copy alone changed";
            ASSERT_EQ(send.send(), 1);
            EXPECT_EQ(gpu_pixels(t), cpu_pixels(t));
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiTextureDataGL, ARectangleUpdateSendsOnlyItsTexels)
{
    Texture* t = texture_2d(4, 4);
    const Bytes before = gpu_pixels(t);
    // Texel (x 1, y 2) inside the rectangle, (x 3, y 0) outside it.
    set_texel(t, 9, {1, 2, 3, 4});
    // Texel 3 changes on the CPU only; its old value (30, 100, 200, 255) must survive on the GPU.
    set_texel(t, 3, {5, 6, 7, 8});
    // The rectangle starts at x 1, y 2 and covers texels 9, 10, 13 and 14. With x and y swapped it
    // would cover 6, 7, 10 and 11 and miss texel 9.
    ASSERT_EQ(qoz_texture_renderer_update2d(0, t->getid(), 1, 2, 2, 2), 1);
    Bytes expected = before;
    for (int c = 0; c < 4; ++c)
        expected[9 * 4 + c] = static_cast<unsigned char>(c + 1);
    EXPECT_EQ(gpu_pixels(t), expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiTextureDataGL, AFailedUploadWithFreeKeepsThePixels)
{
    qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
    window->add_scene_node(node);
    auto* t = static_cast<Texture*>(node->get_VYK_node());
    // The renderer loads no rectangle texture.
    ASSERT_TRUE(t->create_2d_rectangle(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
    set_texel(t, 3, {40, 50, 60, 255});
    // The last argument asks for the CPU copy to be freed. As the load fails, that copy is the
    // only one there is, and the read below proves it is still there.
    EXPECT_EQ(qoz_texture_upload_to_gpu_memory(0, t->getid(), 0, false, true), 0);
    float read[4] = {};
    ASSERT_EQ(qoz_texture_get_texel_2d_v2(0, t->getid(), 3, read), 1);
    // Texels are written as 0 to 255 but read back as 0 to 1, so 40 comes back as 40 / 255.
    EXPECT_FLOAT_EQ(read[0], 40 / 255.0f);

    Texture* loaded = texture_2d(2, 2, false);
    EXPECT_EQ(qoz_texture_upload_to_gpu_memory(0, loaded->getid(), 0, false, true), 1);
    EXPECT_EQ(loaded->get_pixmap_u8_ptr(), nullptr) << "freed once on the GPU";
    EXPECT_EQ(qoz_texture_get_texel_2d_v2(0, loaded->getid(), 3, read), 0);
    // Byte 12 is the red of texel 3, which the pattern set to 10 x 3 = 30.
    EXPECT_EQ(gpu_pixels(loaded)[3 * 4], 30);
}

TEST_F(CapiTextureDataGL, ABufferReplacesTheGpuCopyAndAShortOneNothing)
{
    Texture* t = texture_2d(3, 2);
    const Bytes cpu = cpu_pixels(t);
    // The 24 bytes run from 250 down to 227, unlike the texture's own pattern, so each copy can be
    // told from the other.
    Bytes buffer(3 * 2 * 4);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(250 - i);
    // As if the script API had handed the buffer out.
    const qoz::capi::LiveBlocks::Lent lent(buffer.data(), buffer.size());

    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), buffer.size() - 1), 0);
    // The upload made both copies equal, so the GPU still matching the CPU bytes shows that the
    // short buffer, 23 bytes of 24, changed nothing.
    EXPECT_EQ(gpu_pixels(t), cpu);
    ASSERT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), buffer.size()), 1);
    EXPECT_EQ(gpu_pixels(t), buffer);
    EXPECT_EQ(cpu_pixels(t), cpu) << "the CPU copy is not written";

    // The read-back brings the GPU's pixels to the CPU copy.
    ASSERT_EQ(qoz_texture_gpu_mem_to_cpu_mem(0, t->getid()), 1);
    EXPECT_EQ(cpu_pixels(t), buffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiTextureDataGL, AFileReplacesTheGpuCopyWithItsColoursOnly)
{
    Texture* t = texture_2d(2, 2);
    // The alphas differ from texel to texel, so colours multiplied by alpha, or an alpha that was
    // sent, would show up.
    const unsigned char rgba[16] = {10, 20, 30, 0, 40, 50, 60, 64, 70, 80, 90, 128, 100, 110, 120, 255};
    const std::string path = folder + "/faded.png";
    // The 8 is the row stride in bytes, 2 texels of 4. The writer answers 0 on failure.
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, rgba, 8), 0);

    ASSERT_EQ(qoz_texture_update_gpu_memory_from_file(0, t->getid(), path.c_str(), 1), 1);
    // From here on the texture counts as three-channel, so cpu_pixels no longer fits it.
    EXPECT_EQ(t->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    const Bytes gpu = gpu_pixels(t);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("texel " + std::to_string(i));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(gpu[i * 4 + c], rgba[i * 4 + c]);
        // GL gives a texture without alpha the value 1 when read as RGBA, hence 255.
        EXPECT_EQ(gpu[i * 4 + 3], 255) << "the file's alpha is not sent";
    }

    // Without the absolute flag the name is read in the scene's directory.
    ASSERT_TRUE(core->_set_scenegraph_directory((folder + "/").c_str()));
    // With each alpha at 255, the file's bytes equal what GL reads back from an RGB texture, so
    // the whole buffer can be compared at once.
    const unsigned char opaque[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, opaque, 8), 0);
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_file(0, t->getid(), "faded.png", 1), 0)
        << "taken as it is, the name names no file here";
    ASSERT_EQ(qoz_texture_update_gpu_memory_from_file(0, t->getid(), "faded.png", 0), 1);
    EXPECT_EQ(gpu_pixels(t), Bytes(opaque, opaque + 16));

    EXPECT_EQ(qoz_texture_update_gpu_memory_from_file(0, t->getid(), (folder + "/none.png").c_str(), 1), 0);
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_file(0, t->getid(), nullptr, 1), 0);
}

TEST_F(CapiTextureDataGL, FlippedWritesComeOutAlikeAndUpsideDown)
{
    // Top half red, bottom half blue, large enough for the JPEG file to keep them apart.
    Texture* t = texture_2d(16, 16, false);
    // Texels 0 to 127 are the first 8 rows of 16, texels 128 to 255 the last 8.
    for (unsigned long i = 0; i < 256; ++i)
        set_texel(t, i, i < 128 ? std::vector<float>{255, 0, 0, 255} : std::vector<float>{0, 0, 255, 255});
    ASSERT_EQ(qoz_texture_upload_to_gpu_memory(0, t->getid(), 0, false, false), 1);
    const Bytes pixels = cpu_pixels(t);
    const std::string first = folder + "/first.jpg";
    const std::string second = folder + "/second.jpg";

    for (bool read_back : {false, true}) {
        SCOPED_TRACE(read_back ? "read back first" : "from the CPU copy");
        ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), first.c_str(), read_back, true, nullptr, nullptr), 1);
        // Writing twice shows whether the flip stayed in the texture: if it did, the second file
        // would come out upright.
        ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), second.c_str(), read_back, true, nullptr, nullptr), 1);
        const Bytes written = file_bytes(first);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(file_bytes(second), written);
        EXPECT_EQ(cpu_pixels(t), pixels);
    }

    float start[4] = {}, end[4] = {};
    ASSERT_TRUE(first_and_last_texels(first, start, end));
    // JPEG is lossy, so the colours are held to bounds and not to exact values.
    EXPECT_GT(start[2], 0.9f) << "the first texel written is the last row's blue";
    EXPECT_LT(start[0], 0.1f);
    EXPECT_GT(end[0], 0.9f);
    EXPECT_LT(end[2], 0.1f);

    // This overwrites the flipped file, which the decoded texels above were taken from.
    ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), first.c_str(), false, false, nullptr, "quality_100"), 1);
    ASSERT_TRUE(first_and_last_texels(first, start, end));
    EXPECT_GT(start[0], 0.9f) << "unflipped, the first row is red";
    EXPECT_GT(end[2], 0.9f);
}

TEST_F(CapiTextureDataGL, ASubTextureCopyTakesTheSourcesRectangle)
{
    Texture* source = texture_2d(4, 4);
    const Bytes source_pixels = gpu_pixels(source);
    Texture* destination = texture_2d(1, 1, false);
    ASSERT_EQ(qoz_texture_copy_sub_texture(0, source->getid(), destination->getid(), 1, 2, 2, 2), 1);
    ASSERT_EQ(destination->get_width(), 2u);
    ASSERT_EQ(destination->get_height(), 2u);
    // The rectangle at x 1, y 2 starts at 2 x 4 + 1 = 9, and its second row is 4 further on.
    const unsigned long taken[4] = {9, 10, 13, 14};
    for (unsigned long i = 0; i < 4; ++i) {
        float read[4] = {};
        ASSERT_EQ(qoz_texture_get_texel_2d_v2(0, destination->getid(), i, read), 1);
        EXPECT_FLOAT_EQ(read[0], 10.0f * taken[i] / 255.0f) << "texel " << i;
    }
    EXPECT_EQ(gpu_pixels(source), source_pixels) << "the source is not written";
    // 3 + 2 = 5 goes past the width and height of 4.
    EXPECT_EQ(qoz_texture_copy_sub_texture(0, source->getid(), destination->getid(), 3, 3, 2, 2), 0)
        << "a rectangle past the source";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiTextureDataGL, SamplerParametersReachTheBoundTexture)
{
    Texture* t = texture_2d(2, 2);
    // GL's texture parameter calls act on the bound texture, so it is bound before they are made.
    ASSERT_EQ(QOZ_C_Texture_Activate(0, t->getid(), 0), 1);
    ASSERT_EQ(qoz_texture_set_sampler_params(0, t->getid(), 1, 3, 1.0f), 1);
    EXPECT_EQ(parameter_of(t, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter_of(t, GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    // The earlier call left nearest and mirrored repeat, so the values below show that unknown
    // codes are replaced by defaults and not ignored.
    ASSERT_EQ(qoz_texture_set_sampler_params(0, t->getid(), 77, 77, 1.0f), 1);
    EXPECT_EQ(parameter_of(t, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << "unknown: bilinear";
    EXPECT_EQ(parameter_of(t, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << "unknown: clamp to edge";

    unsigned long size = 0;
    EXPECT_EQ(qoz_texture_get_gpu_memory_size(0, t->getid(), &size, nullptr), 1);
    EXPECT_EQ(size, 2u * 2u * 4u);
}

}  // namespace
