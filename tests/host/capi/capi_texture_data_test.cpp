// The texture data functions against the recording renderer: texels of the CPU copy, what
// uploads and GPU updates hand the renderer, files written through a codec whose writer keeps
// the pixels it is given and writes them as they are, noise, alpha operations and the refusals of them all.
#include "host/capi/capi_texture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/live_blocks.h"
#include "host/scene/scene_node_texture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_texture_data_test {

namespace {

using vyk::PIXEL_FORMAT;
using vyk::RecordingRendererBase;
using vyk::Texture;

// What the codec's writer was last given.
struct Written {
    std::string filename;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};
// This is a global because the codec takes a plain function as its writer, with no place for a
// fixture pointer. It outlives a test, so SetUp clears it, and tests clear it again before a write
// that must not reach the writer.
Written last_written;

// Stands in for the image encoder: it records what it was handed and dumps the raw bytes, so a
// test can compare a file with pixels exactly. One byte per component is assumed.
bool keep_written(const char* filename, const void* pixels, int width, int height, int components,
                  int /*quality*/)
{
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    // The bytes are copied, because the record is looked at after the write has returned, when the
    // caller's buffer may be gone.
    last_written = {filename, width, height,
                    std::vector<unsigned char>(bytes, bytes + width * height * components)};
    // The string is built from a range and not from a C string, so zero bytes among the pixels are
    // kept.
    TempFolder::write(filename, std::string(last_written.pixels.begin(), last_written.pixels.end()));
    return TempFolder::exists(filename);
}

// Runs the C functions on a started core whose renderer only records calls and gives scripted
// answers, so tests can check the exact calls and make the GPU side fail at will. No GL is
// involved here.
class CapiTextureData : public capitest::StartedCore {
protected:
    // Where the files written go.
    TempFolder folder;

    void SetUp() override
    {
        // The manager as a process meets it first, without the codecs of an engine kernel
        // that a suite before left started: this codec is the first "stb".
        vyk::TextureMgr::get()->stop(nullptr);
        StartedCore::SetUp();
        // The window has to exist before the recording renderer can be taken from it.
        win = window();
        ASSERT_NE(win, nullptr);
        recording = hosttest::recording_of(win);
        // Passing keep_written makes this codec hand its pixels to the recorder above instead of
        // encoding them.
        codec = new vyk::ImageCodecStb(keep_written);
        codec->add_ref();
        vyk::TextureMgr::get()->register_image_codec_plugin(codec);
        last_written = Written();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager lets go of the codec first, then the fixture drops its
        // own reference, and the core goes last.
        vyk::TextureMgr::get()->unregister_image_codec_plugin(codec);
        codec->release();
        StartedCore::TearDown();
    }

    // A texture node of the window, given its pixels by `make`.
    Texture* texture(const std::function<bool(Texture&)>& make)
    {
        // The texture belongs to a node in the window's scene, which is what makes its id findable
        // through window 0.
        qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
        win->add_scene_node(node);
        auto* made = static_cast<Texture*>(node->get_VYK_node());
        // An ASSERT can't be used in a function that returns a value, so a failed creation is only
        // noted and the texture is returned all the same.
        EXPECT_TRUE(make(*made));
        return made;
    }

    // Creates through the engine's own method, not through the C functions under test, so a fault
    // in those can't spoil the starting point.
    Texture* texture_2d(unsigned long width, unsigned long height, PIXEL_FORMAT format,
                        bool allocate = true)
    {
        return texture([=](Texture& t) { return t.create_2d(width, height, format, allocate); });
    }

    // Gives every texel of an 8-bit RGBA texture the values (10 i, 1, 2, 255).
    static void number_texels(Texture* t)
    {
        // Red is 10 i and has to fit a byte, so this suits textures of up to 26 texels. A texel
        // can then be recognised by its red alone.
        const unsigned long count = t->get_width() * t->get_height();
        for (unsigned long i = 0; i < count; ++i) {
            float rgba[4] = {10.0f * i, 1, 2, 255};
            // The assertion leaves only this helper; the calling test goes on after a failure.
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, t->getid(), i, rgba), 1);
        }
    }

    // Returns a copy, so a state can be kept and compared after later changes. The size assumes
    // four bytes a texel, so other formats don't fit; a freed CPU copy gives an empty vector.
    static std::vector<unsigned char> pixels_of(Texture* t)
    {
        const unsigned char* pixels = t->get_pixmap_u8_ptr();
        const size_t size = t->get_width() * t->get_height() * 4;
        return pixels ? std::vector<unsigned char>(pixels, pixels + size)
                      : std::vector<unsigned char>();
    }

    // Gives a pointer the same text as the recorder does, so expected call lines can be put
    // together for comparison.
    static std::string arg(const void* pointer) { return RecordingRendererBase::arg_text(pointer); }

    // Tests use its id where they name the window explicitly, and its renderer where a function
    // takes pointers.
    qoz::Window3D* win = nullptr;
    RecordingRendererBase* recording = nullptr;
    vyk::ImageCodecStb* codec = nullptr;
};

// The array references fix the length at four and let a braced list be passed as the expected
// value. The comparison allows for float rounding, which values such as 51 / 255 need.
void expect_texel(const float (&got)[4], const float (&expected)[4])
{
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(got[c], expected[c]) << "channel " << c;
}

// ---- Texels ----

TEST_F(CapiTextureData, TexelsAreWrittenInTheFormatsUnitsAndReadBack)
{
    // Values go in as the format stores them, 0 to 255 for 8-bit and unchanged for float, but
    // 8-bit ones come out as 0 to 1. So 51.9 is stored as 51 and read as 51 / 255 = 0.2. Channels
    // the format lacks read as 0 for colour and 1 for alpha, whatever was written to them.
    const struct {
        const char* what;
        PIXEL_FORMAT format;
        float written[4];
        float read[4];
    } cases[] = {
        {"8-bit RGBA", vyk::PIXEL_FORMAT_RGBA_U8, {255, 128, 0, 255}, {1, 128 / 255.0f, 0, 1}},
        {"8-bit RGBA truncates", vyk::PIXEL_FORMAT_RGBA_U8, {51.9f, 0, 0, 0}, {0.2f, 0, 0, 0}},
        {"float RGBA", vyk::PIXEL_FORMAT_RGBA_F32, {0.25f, -3.5f, 7, 0.125f}, {0.25f, -3.5f, 7, 0.125f}},
        {"8-bit RGB reads an opaque alpha", vyk::PIXEL_FORMAT_RGB_U8, {255, 51, 0, 7}, {1, 0.2f, 0, 1}},
        {"float RGB reads an opaque alpha", vyk::PIXEL_FORMAT_RGB_F32, {0.5f, 2, 3, 9}, {0.5f, 2, 3, 1}},
        {"8-bit red lacks green and blue", vyk::PIXEL_FORMAT_R_U8, {51, 9, 9, 9}, {0.2f, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* t = texture_2d(4, 2, c.format);
        // Cleared by hand, so that the check below sees the flag being set by the texel write and
        // not left over from creation.
        t->get_data_ptr()->gpu_update_needed = false;
        float written[4] = {c.written[0], c.written[1], c.written[2], c.written[3]};
        // In a texture 4 wide, x 1, y 1 is offset 1 x 4 + 1 = 5, the offset read further down.
        ASSERT_EQ(qoz_texture_set_texel_2d(0, t->getid(), 1, 1, written), 1);
        EXPECT_TRUE(t->get_data_ptr()->gpu_update_needed) << "the CPU copy is marked changed";
        float read[4] = {};
        ASSERT_EQ(qoz_texture_get_texel_2d(0, t->getid(), 1, 1, read), 1);
        expect_texel(read, c.read);
        float by_offset[4] = {};
        // Here the window is named by its real id where the calls above pass 0; both have to reach
        // the same texture.
        ASSERT_EQ(qoz_texture_get_texel_2d_v2(win->getid(), t->getid(), 5, by_offset), 1);
        expect_texel(by_offset, c.read);
    }
}

TEST_F(CapiTextureData, OnlyTheOffsetIsBounded)
{
    Texture* t = texture_2d(4, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    const int id = t->getid();
    float red[4] = {255, 0, 0, 255};
    float read[4] = {};

    // Only the combined offset y x width + x is checked, so x 4, y 0 gives offset 4, which is the
    // texel at x 0, y 1.
    EXPECT_EQ(qoz_texture_set_texel_2d(0, id, 4, 0, red), 1) << "x = width is the next row";
    ASSERT_EQ(qoz_texture_get_texel_2d(0, id, 0, 1, read), 1);
    expect_texel(read, {1, 0, 0, 1});

    // Taken after the accepted write, so that the comparison below covers just the refused ones.
    const std::vector<unsigned char> before = pixels_of(t);
    EXPECT_EQ(qoz_texture_set_texel_2d_v2(0, id, 8, red), 0) << "offset = width x height";
    // x 0, y 2 gives offset 8, the first one past the 4 x 2 texels.
    EXPECT_EQ(qoz_texture_set_texel_2d(0, id, 0, 2, red), 0);
    // x 5, y 1 gives offset 9.
    EXPECT_EQ(qoz_texture_set_texel_2d(0, id, 5, 1, red), 0);
    EXPECT_EQ(qoz_texture_get_texel_2d_v2(0, id, 8, read), 0);
    EXPECT_EQ(qoz_texture_get_texel_2d(0, id, 4, 1, read), 0);
    EXPECT_EQ(pixels_of(t), before);

    // A 1D texture of 4 texels has offsets 0 to 3, so 3 is accepted and 4 refused.
    Texture* line = texture([](Texture& t) { return t.create_1d(4, vyk::PIXEL_FORMAT_RGBA_U8, true); });
    EXPECT_EQ(qoz_texture_set_texel_1d(0, line->getid(), 3, red), 1);
    ASSERT_EQ(qoz_texture_get_texel_1d(0, line->getid(), 3, read), 1);
    expect_texel(read, {1, 0, 0, 1});
    EXPECT_EQ(qoz_texture_set_texel_1d(0, line->getid(), 4, red), 0) << "the engine's refusal";
    EXPECT_EQ(qoz_texture_get_texel_1d(0, line->getid(), 4, read), 0);
}

TEST_F(CapiTextureData, ArrayTexelsReachOnlyTheirLayer)
{
    Texture* t = texture([](Texture& t) {
        return t.create_2d_array(2, 2, 3, vyk::PIXEL_FORMAT_RGBA_U8, true);
    });
    const int id = t->getid();
    float green[4] = {0, 255, 0, 255};
    float blue[4] = {0, 0, 255, 255};
    // The first form takes x, y, layer, so this is offset 1 of layer 1. The second form takes the
    // offset before the layer, so the next call writes offset 3 of layer 2.
    ASSERT_EQ(qoz_texture_set_texel_2d_array_v1(0, id, 1, 0, 1, green), 1);
    ASSERT_EQ(qoz_texture_set_texel_2d_array_v2(0, id, 3, 2, blue), 1);
    EXPECT_EQ(qoz_texture_set_texel_2d_array_v1(0, id, 0, 0, 3, green), 0) << "layer = count";
    EXPECT_EQ(qoz_texture_set_texel_2d_array_v2(0, id, 4, 0, green), 0) << "offset = w x h";

    // Each written texel is listed along with the same offset in layers that weren't written,
    // which must still be zero. A wrong layer stride would show up there.
    const struct {
        unsigned long layer, offset;
        float expected[4];
    } texels[] = {
        {1, 1, {0, 1, 0, 1}}, {0, 1, {0, 0, 0, 0}}, {2, 1, {0, 0, 0, 0}},
        {2, 3, {0, 0, 1, 1}}, {1, 3, {0, 0, 0, 0}},
    };
    for (const auto& texel : texels) {
        SCOPED_TRACE("layer " + std::to_string(texel.layer) + " offset " +
                     std::to_string(texel.offset));
        float read[4] = {};
        ASSERT_EQ(qoz_texture_get_texel_2d_array_v2(0, id, texel.offset, texel.layer, read), 1);
        expect_texel(read, texel.expected);
        float by_position[4] = {};
        // With a width of 2 the offset splits into x = offset % 2 and y = offset / 2, so offset 3
        // is x 1, y 1.
        ASSERT_EQ(qoz_texture_get_texel_2d_array_v1(0, id, texel.offset % 2, texel.offset / 2,
                                                    texel.layer, by_position),
                  1);
        expect_texel(by_position, texel.expected);
    }
    float read[4] = {};
    // Layers run from 0 to 2, so layer 3 is refused in both forms.
    EXPECT_EQ(qoz_texture_get_texel_2d_array_v1(0, id, 0, 0, 3, read), 0);
    EXPECT_EQ(qoz_texture_get_texel_2d_array_v2(0, id, 0, 3, read), 0);
}

TEST_F(CapiTextureData, TexelCallsWithoutValuesOrTextureAnswer0)
{
    Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    Texture* array = texture([](Texture& t) {
        return t.create_2d_array(2, 2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true);
    });
    const int id = t->getid();
    const int layers = array->getid();
    // The getters overwrite these values as the loop runs; that does no harm, as only the answers
    // are checked.
    float values[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        // The calls are wrapped to take just the value pointer, so one loop can try each with and
        // without it. The 1D pair is run on the 2D texture, where offset 0 exists too.
        std::function<int(float*)> call;
    } calls[] = {
        {"set 1D", [&](float* v) { return qoz_texture_set_texel_1d(0, id, 0, v); }},
        {"get 1D", [&](float* v) { return qoz_texture_get_texel_1d(0, id, 0, v); }},
        {"set 2D", [&](float* v) { return qoz_texture_set_texel_2d(0, id, 0, 0, v); }},
        {"set 2D offset", [&](float* v) { return qoz_texture_set_texel_2d_v2(0, id, 0, v); }},
        {"get 2D", [&](float* v) { return qoz_texture_get_texel_2d(0, id, 0, 0, v); }},
        {"get 2D offset", [&](float* v) { return qoz_texture_get_texel_2d_v2(0, id, 0, v); }},
        {"set layer", [&](float* v) { return qoz_texture_set_texel_2d_array_v1(0, layers, 0, 0, 0, v); }},
        {"set layer offset", [&](float* v) { return qoz_texture_set_texel_2d_array_v2(0, layers, 0, 0, v); }},
        {"get layer", [&](float* v) { return qoz_texture_get_texel_2d_array_v1(0, layers, 0, 0, 0, v); }},
        {"get layer offset", [&](float* v) { return qoz_texture_get_texel_2d_array_v2(0, layers, 0, 0, v); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        // The call has to succeed with values first; otherwise the 0 for null could come from a
        // wrong id or position.
        EXPECT_EQ(c.call(values), 1);
        EXPECT_EQ(c.call(nullptr), 0);
    }
    // An id well past those handed out in this test, so no node answers to it.
    EXPECT_EQ(qoz_texture_set_texel_2d(0, win->getid() + 1000, 0, 0, values), 0);
    EXPECT_EQ(qoz_texture_set_texel_2d(0, 0, 0, 0, values), 0);
    EXPECT_EQ(qoz_texture_get_texel_2d(999, id, 0, 0, values), 0);
    EXPECT_EQ(qoz_texture_set_texel_2d(0, win->getid(), 0, 0, values), 0) << "a window's id";
}

// ---- GPU memory ----

TEST_F(CapiTextureData, TheUploadFreesTheCpuCopyOnlyWhenTheLoadTook)
{
    // The four rows are the combinations of load result and free request. Only a successful load
    // with free may drop the pixels; after a failed one they would exist nowhere else.
    const struct {
        const char* what;
        bool loads;
        bool free_cpu_copy;
        int result;
        bool keeps_pixels;
    } cases[] = {
        {"a failed load with free", false, true, 0, true},
        {"a load with free", true, true, 1, false},
        {"a load without free", true, false, 1, true},
        {"a failed load without free", false, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new texture for each case, since one whose pixels were freed couldn't show whether the
        // next case keeps them.
        Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
        number_texels(t);
        recording->set_answer("texture_load", c.loads);
        // Cleared after the setup, so that the comparison below sees the upload's calls alone.
        recording->clear_calls();
        EXPECT_EQ(qoz_texture_upload_to_gpu_memory(0, t->getid(), 2, false, c.free_cpu_copy),
                  c.result);
        // Exactly one load is expected, with the call's third argument, 2, handed on as the last
        // one.
        EXPECT_EQ(recording->call_texts(),
                  std::vector<std::string>{"texture_load(" + arg(win->get_renderer_gpu()) + ", " +
                                           arg(t->get_data_ptr()) + ", 2)"});
        // Whether the CPU copy still exists is read off this answer: a texel can be read only
        // while the pixels are there.
        float read[4] = {};
        EXPECT_EQ(qoz_texture_get_texel_2d_v2(0, t->getid(), 3, read), c.keeps_pixels ? 1 : 0);
        if (c.keeps_pixels)
            expect_texel(read, {30 / 255.0f, 1 / 255.0f, 2 / 255.0f, 1});
    }
    EXPECT_EQ(qoz_texture_upload_to_gpu_memory(0, 0, 0, false, true), 0);
}

TEST_F(CapiTextureData, TheArrayUploadSetsItsOptionsAndKeepsPixelsOfAFailedLoad)
{
    Texture* t = texture([](Texture& t) {
        return t.create_2d_array(2, 2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true);
    });
    float red[4] = {255, 0, 0, 255};
    ASSERT_EQ(qoz_texture_set_texel_2d_array_v2(0, t->getid(), 0, 1, red), 1);
    // The free request below is the last argument, so this failure checks that the array upload
    // protects its pixels as the 2D one does.
    recording->set_answer("texture_load", false);
    EXPECT_EQ(qoz_texture_upload_texture_2d_array(0, t->getid(), 1, false, false, "GL_RGB_DXT1",
                                                  true),
              1)
        << "kept: answers 1 whatever the load";
    // The fifth argument sets this flag, and it is stored even though the load failed.
    EXPECT_FALSE(t->get_data_ptr()->gen_mipmaps);
    EXPECT_STREQ(t->get_compression_format(), "GL_RGB_DXT1");
    float read[4] = {};
    // The read succeeding shows that the CPU copy outlived the failed load, although the answer
    // was 1. A caller can't learn of the failure from the answer.
    EXPECT_EQ(qoz_texture_get_texel_2d_array_v2(0, t->getid(), 0, 1, read), 1);

    recording->set_answer("texture_load", true);
    // The same call with a load that succeeds: now the free request is carried out.
    EXPECT_EQ(qoz_texture_upload_texture_2d_array(0, t->getid(), 1, false, true, nullptr, true), 1);
    EXPECT_TRUE(t->get_data_ptr()->gen_mipmaps);
    EXPECT_STREQ(t->get_compression_format(), "GL_RGB_DXT1") << "null leaves the format";
    EXPECT_EQ(qoz_texture_get_texel_2d_array_v2(0, t->getid(), 0, 1, read), 0) << "freed";
    EXPECT_EQ(qoz_texture_upload_texture_2d_array(0, t->getid(), 1, false, true, "", false), 1);
    EXPECT_STREQ(t->get_compression_format(), "");
    EXPECT_EQ(qoz_texture_upload_texture_2d_array(0, 0, 1, false, true, "", false), 0);
}

TEST_F(CapiTextureData, ABufferShorterThanTheTextureIsRefusedBeforeItIsRead)
{
    // The last column is width x height x bytes per texel: 6 texels take 18 bytes at 3, 24 at 4, 6
    // at 1, 96 at 16 and 72 at 12.
    const struct {
        const char* what;
        PIXEL_FORMAT format;
        unsigned long width, height;
        unsigned long bytes;
    } cases[] = {
        {"8-bit RGB", vyk::PIXEL_FORMAT_RGB_U8, 3, 2, 18},
        {"8-bit RGBA", vyk::PIXEL_FORMAT_RGBA_U8, 3, 2, 24},
        {"8-bit red", vyk::PIXEL_FORMAT_R_U8, 3, 2, 6},
        {"float RGBA", vyk::PIXEL_FORMAT_RGBA_F32, 3, 2, 96},
        {"float RGB", vyk::PIXEL_FORMAT_RGB_F32, 3, 2, 72},
    };
    // Larger than the biggest need of 96 bytes, so a refusal comes from the size passed in and not
    // from the memory behind it.
    std::vector<unsigned char> buffer(200, 7);
    // As if the script API had handed the buffer out.
    const qoz::capi::LiveBlocks::Lent lent(buffer.data(), buffer.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* t = texture_2d(c.width, c.height, c.format);
        recording->clear_calls();
        // One byte less than needed. The count below shows that the renderer, which would read the
        // pixels, isn't called at all.
        EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), c.bytes - 1), 0);
        EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 0u);
        EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), c.bytes), 1);
        // One call in the whole list: the accepted one, with the caller's own pointer passed
        // through and the texture's full size.
        EXPECT_EQ(recording->call_texts(),
                  std::vector<std::string>{"texture_2d_update_pixmap(" + arg(t->get_data_ptr()) +
                                           ", 0, 0, 3, 2, " + std::to_string(c.format) + ", " +
                                           arg(buffer.data()) + ")"});
    }

    Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    recording->set_answer("texture_2d_update_pixmap", false);
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), 16), 0)
        << "the renderer's answer";
    // The scripted failure is lifted, so that the refusals below come from the arguments and not
    // from the renderer.
    recording->clear_answer("texture_2d_update_pixmap");
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), nullptr, 16), 0);
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, t->getid(), buffer.data(), 0), 0);
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, 0, buffer.data(), 16), 0);
    // Only recorded on the texture's data: no creator makes a texture of that size.
    Texture* huge = texture([](Texture& made) {
        // The texel count is 2^80, which wraps to 0 in 64 bits. A size computed without an
        // overflow check would be 0, and the largest possible buffer size would seem more than
        // enough.
        return made.get_data_ptr()->image.create(1ul << 40, 1ul << 40, 1,
                                                 vyk::PIXEL_FORMAT_RGBA_U8, false, false);
    });
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, huge->getid(), buffer.data(), ULONG_MAX), 0)
        << "a size past 64 bits";
}

TEST_F(CapiTextureData, GpuUpdatesReachTheRendererWithTheirArguments)
{
    Texture* t = texture_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8);
    const std::string data = arg(t->get_data_ptr());
    const int id = t->getid();
    recording->clear_calls();

    // The caller's x 2, y 3 reaches the renderer as 3, 2, row before column, while width and
    // height keep their order. The two pairs differ, so a mix-up shows in the recorded text.
    EXPECT_EQ(qoz_texture_renderer_update2d(0, id, 2, 3, 4, 5), 1);
    recording->set_answer("texture_2d_update", false);
    // The first two arguments are the renderer and the texture themselves instead of ids. The
    // renderer's refusal is not passed on.
    EXPECT_EQ(qoz_texture_renderer_update2d_ptr(win->get_renderer(), t, 1, 6, 2, 2), 1)
        << "1 once the texture is found";
    // This too answers 1 although the renderer refuses; only the flag checked next tells that the
    // change is still waiting.
    EXPECT_EQ(qoz_texture_renderer_update(0, id), 1);
    EXPECT_TRUE(t->get_data_ptr()->gpu_update_needed) << "a refused update leaves it to send";
    recording->clear_answer("texture_2d_update");
    // With the refusal lifted, the same update goes through and the flag drops.
    EXPECT_EQ(qoz_texture_renderer_update(0, id), 1);
    EXPECT_FALSE(t->get_data_ptr()->gpu_update_needed);
    EXPECT_EQ(qoz_texture_unload_from_gpu_memory(0, id), 1);
    // Refused updates are recorded as well, so the full update of 8 x 8 appears twice. The two
    // full updates start at 0, 0.
    EXPECT_EQ(recording->call_texts(),
              (std::vector<std::string>{
                  "texture_2d_update(" + data + ", 3, 2, 4, 5, true)",
                  "texture_2d_update(" + data + ", 6, 1, 2, 2, true)",
                  "texture_2d_update(" + data + ", 0, 0, 8, 8, true)",
                  "texture_2d_update(" + data + ", 0, 0, 8, 8, true)",
                  "texture_unload(" + data + ")",
              }));

    // Its address is a valid pointer to something that is no texture, which the function has to
    // recognise and refuse.
    int not_a_node = 0;
    EXPECT_EQ(qoz_texture_renderer_update2d_ptr(nullptr, t, 0, 0, 1, 1), 0);
    EXPECT_EQ(qoz_texture_renderer_update2d_ptr(win->get_renderer(), nullptr, 0, 0, 1, 1), 0);
    EXPECT_EQ(qoz_texture_renderer_update2d_ptr(win->get_renderer(), &not_a_node, 0, 0, 1, 1), 0);
    EXPECT_EQ(qoz_texture_renderer_update2d(999, id, 0, 0, 1, 1), 0);
    EXPECT_EQ(qoz_texture_renderer_update(0, 0), 0);
    EXPECT_EQ(qoz_texture_unload_from_gpu_memory(0, 0), 0);
}

TEST_F(CapiTextureData, ReadBacksPickTheReadOfTheFormat)
{
    // The read depends on the number of 8-bit channels, and the BGR orders share the reads of the
    // RGB ones. A null name means that the format has no read and the renderer must not be called.
    const struct {
        PIXEL_FORMAT format;
        const char* read;
    } cases[] = {
        {vyk::PIXEL_FORMAT_RGBA_U8, "texture_2d_read_pixmap_rgba_u8"},
        {vyk::PIXEL_FORMAT_BGRA_U8, "texture_2d_read_pixmap_rgba_u8"},
        {vyk::PIXEL_FORMAT_RGB_U8, "texture_2d_read_pixmap_rgb_u8"},
        {vyk::PIXEL_FORMAT_BGR_U8, "texture_2d_read_pixmap_rgb_u8"},
        {vyk::PIXEL_FORMAT_RGBA_F32, nullptr},
        {vyk::PIXEL_FORMAT_R_U8, nullptr},
    };
    // Both reads answer true, so the result below depends on whether one was made.
    recording->set_answer("texture_2d_read_pixmap_rgba_u8", true);
    recording->set_answer("texture_2d_read_pixmap_rgb_u8", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Texture* t = texture_2d(2, 2, c.format);
        recording->clear_calls();
        // Formats without a read answer 0, and the empty list below shows that no other read was
        // tried in their place.
        EXPECT_EQ(qoz_texture_gpu_mem_to_cpu_mem(0, t->getid()), c.read ? 1 : 0);
        EXPECT_EQ(recording->call_texts(),
                  c.read ? std::vector<std::string>{std::string(c.read) + "(" + arg(t->get_data_ptr()) + ")"}
                         : std::vector<std::string>{});
    }
}

// ---- Files ----

TEST_F(CapiTextureData, AFlippedWriteFlipsACopyAndLeavesTheTexture)
{
    // Three rows, so that a flip leaves the middle one in place and moves the outer two.
    Texture* t = texture_2d(2, 3, vyk::PIXEL_FORMAT_RGBA_U8);
    number_texels(t);
    // Cleared so that the check below can show that writing a file doesn't mark the CPU copy as
    // changed.
    t->get_data_ptr()->gpu_update_needed = false;
    const std::vector<unsigned char> pixels = pixels_of(t);
    std::vector<unsigned char> flipped;
    // A row is 2 texels of 4 bytes, so the rows are appended as bytes 16 to 23, 8 to 15 and 0 to
    // 7.
    for (int row = 2; row >= 0; --row)
        flipped.insert(flipped.end(), pixels.begin() + row * 8, pixels.begin() + row * 8 + 8);

    const std::string first = folder.path("first.jpg");
    ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), first.c_str(), false, true, nullptr, nullptr), 1);
    EXPECT_EQ(last_written.pixels, flipped);
    // Under the name as given, written beside it first and renamed over it.
    EXPECT_EQ(TempFolder::read(first), flipped);
    // The writer was given another name than the caller's, and that name no longer exists once the
    // call has returned.
    EXPECT_NE(last_written.filename, first);
    EXPECT_FALSE(TempFolder::exists(last_written.filename));
    EXPECT_EQ(pixels_of(t), pixels);
    EXPECT_FALSE(t->get_data_ptr()->gpu_update_needed);

    // The record is cleared, so that the check below can't be met by what the first write left
    // there.
    last_written = Written();
    ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), folder.path("second.jpg").c_str(), false, true, nullptr, nullptr), 1);
    EXPECT_EQ(last_written.pixels, flipped) << "the second file is alike";
    EXPECT_EQ(pixels_of(t), pixels);

    // Also covers a codec name and options being passed, where the writes above gave null for
    // both.
    ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), folder.path("plain.jpg").c_str(), false, false, "jpg", "quality_50"), 1);
    EXPECT_EQ(last_written.pixels, pixels);
    EXPECT_EQ(last_written.width, 2);
    EXPECT_EQ(last_written.height, 3);
}

TEST_F(CapiTextureData, AWriteReadsBackFirstWhenAskedAndNeedsA2DTexture)
{
    Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    number_texels(t);
    // Drops whatever the setup recorded, so that the list below holds just the read-back.
    recording->clear_calls();
    ASSERT_EQ(qoz_texture_write_to_file(0, t->getid(), folder.path("back.jpg").c_str(), true, false, nullptr, nullptr), 1);
    // The read-back is the only renderer call that the write makes.
    EXPECT_EQ(recording->call_texts(),
              std::vector<std::string>{"texture_2d_read_pixmap_rgba_u8(" + arg(t->get_data_ptr()) + ")"});

    // Neither the flipped nor the plain write accepts a 1D texture, so both are tried below.
    Texture* line = texture([](Texture& t) { return t.create_1d(4, vyk::PIXEL_FORMAT_RGBA_U8, true); });
    last_written = Written();
    EXPECT_EQ(qoz_texture_write_to_file(0, line->getid(), "line.jpg", false, true, nullptr, nullptr), 0);
    EXPECT_EQ(qoz_texture_write_to_file(0, line->getid(), "line.jpg", false, false, nullptr, nullptr), 0);
    // The record is still empty, so both writes were refused before the codec's writer was
    // reached.
    EXPECT_TRUE(last_written.filename.empty());
    EXPECT_EQ(qoz_texture_write_to_file(0, t->getid(), nullptr, false, true, nullptr, nullptr), 0);
    EXPECT_EQ(qoz_texture_write_to_file(0, 0, "none.jpg", false, true, nullptr, nullptr), 0);
}

// ---- Flips, sizes, sharing ----

TEST_F(CapiTextureData, FlipsTurnTheCpuCopyAndMarkIt)
{
    Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    number_texels(t);
    const std::vector<unsigned char> pixels = pixels_of(t);
    // order[i] is the old index of the texel that ends up at i. In a 2 x 2 texture a vertical flip
    // swaps the rows, so place 0 gets texel 2, and a horizontal one swaps the columns, so it gets
    // texel 1.
    const struct {
        const char* what;
        std::function<int()> flip;
        int order[4];
    } flips[] = {
        {"vertical", [&] { return qoz_texture_flip_vertical(t->getid()); }, {2, 3, 0, 1}},
        {"horizontal", [&] { return qoz_texture_flip_horizontal(t->getid()); }, {1, 0, 3, 2}},
        {"horizontal by pointer", [&] { return qoz_texture_flip_horizontal_ptr(t); }, {1, 0, 3, 2}},
    };
    for (const auto& f : flips) {
        SCOPED_TRACE(f.what);
        t->get_data_ptr()->gpu_update_needed = false;
        ASSERT_EQ(f.flip(), 1);
        EXPECT_TRUE(t->get_data_ptr()->gpu_update_needed);
        const std::vector<unsigned char> now = pixels_of(t);
        // Red alone identifies a texel, as the four have 0, 10, 20 and 30.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(now[i * 4], pixels[f.order[i] * 4]) << "texel " << i;
        // Flipping twice has to restore the pixels, which also gives the next entry the starting
        // point that its order is based on.
        ASSERT_EQ(f.flip(), 1);
        EXPECT_EQ(pixels_of(t), pixels);
    }
    EXPECT_EQ(qoz_texture_flip_vertical(0), 0);
    EXPECT_EQ(qoz_texture_flip_horizontal_ptr(nullptr), 0);
    // A format that can't be flipped: the failure has to come back as 0.
    Texture* float_red = texture_2d(2, 2, vyk::PIXEL_FORMAT_R_F32);
    EXPECT_EQ(qoz_texture_flip_vertical(float_red->getid()), 0) << "the engine's refusal";

    // Window 0 is the window the caller renders: another window's texture is not found.
    capitest::IdleThread other;
    // This window is made for another thread's record, so it isn't the one window 0 means for the
    // test's thread.
    qoz::Window3D* second = window(other.record());
    ASSERT_NE(second, nullptr);
    qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
    second->add_scene_node(node);
    auto* elsewhere = static_cast<Texture*>(node->get_VYK_node());
    ASSERT_TRUE(elsewhere->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
    EXPECT_EQ(qoz_texture_flip_vertical(elsewhere->getid()), 0);
    // The first window's texture is still found, so the refusal above isn't due to the second
    // window having taken over window 0.
    EXPECT_EQ(qoz_texture_flip_vertical(t->getid()), 1);
}

TEST_F(CapiTextureData, SizesAreWrittenToTheGivenPointers)
{
    Texture* t = texture([](Texture& t) {
        // 5 wide, 3 high and 4 layers. The depth expected below is 1, so layers are not reported
        // as depth.
        return t.create_2d_array(5, 3, 4, vyk::PIXEL_FORMAT_RGBA_U8, true);
    });
    // The values start at -1, which no size can be, so an output that was written can be told from
    // one left alone.
    int width = -1, height = -1, depth = -1;
    // A null output is skipped and the others are still written.
    EXPECT_EQ(qoz_texture_get_size(t->getid(), nullptr, nullptr, &depth), 1);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(qoz_texture_get_size_ptr(t, &width, &height, nullptr), 1);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(qoz_texture_get_size(0, &width, &height, &depth), 0);
    EXPECT_EQ(qoz_texture_get_size_ptr(nullptr, &width, &height, &depth), 0);

    // Set by hand, since no real GPU memory is taken here; two different numbers show that the
    // outputs aren't swapped.
    t->get_data_ptr()->gpu_memory_size = 1234;
    t->get_data_ptr()->gpu_memory_size_compressed = 56;
    unsigned long size = 0, compressed = 0;
    EXPECT_EQ(qoz_texture_get_gpu_memory_size(0, t->getid(), &size, &compressed), 1);
    EXPECT_EQ(size, 1234u);
    EXPECT_EQ(compressed, 56u);
    EXPECT_EQ(qoz_texture_get_gpu_memory_size(0, t->getid(), nullptr, nullptr), 1);
    EXPECT_EQ(qoz_texture_get_gpu_memory_size(999, t->getid(), &size, &compressed), 0);
}

TEST_F(CapiTextureData, SharedDataShowsTheOthersChanges)
{
    Texture* first = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    Texture* second = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    // From here both ids stand for the same data, so the write through the second texture has to
    // be visible through the first.
    ASSERT_EQ(qoz_texture_share_texture_data(0, first->getid(), second->getid()), 1);
    float blue[4] = {0, 0, 255, 255};
    ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, second->getid(), 2, blue), 1);
    float read[4] = {};
    ASSERT_EQ(qoz_texture_get_texel_2d_v2(0, first->getid(), 2, read), 1);
    expect_texel(read, {0, 0, 1, 1});
    EXPECT_EQ(qoz_texture_share_texture_data(0, first->getid(), 0), 0);
    EXPECT_EQ(qoz_texture_share_texture_data(0, 0, second->getid()), 0);
}

// ---- Sampler, noise, alpha ----

TEST_F(CapiTextureData, SamplerParametersAreStoredAndSentInOrder)
{
    Texture* t = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    const std::string data = arg(t->get_data_ptr());
    recording->clear_calls();
    // The codes 1 and 3 stand for nearest filtering and mirrored repeat. They are stored on the
    // texture and also sent to the renderer.
    EXPECT_EQ(qoz_texture_set_sampler_params(0, t->getid(), 1, 3, 4.0f), 1);
    EXPECT_EQ(t->get_filtering_mode(), vyk::SAMPLER_FILTERING_MODE_NEAREST);
    EXPECT_EQ(t->get_addressing_mode(), vyk::SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT);
    EXPECT_FLOAT_EQ(t->get_anisotropy(), 4.0f);
    // Filtering, addressing, then anisotropy: comparing the whole list fixes the order as well as
    // the values.
    EXPECT_EQ(recording->call_texts(), (std::vector<std::string>{
                                           "set_texture_filtering_mode(" + data + ", 1)",
                                           "set_texture_addressing_mode(" + data + ", 3)",
                                           "set_texture_anisotropy(" + data + ", 4)",
                                       }));
    EXPECT_EQ(qoz_texture_set_sampler_params(0, 0, 1, 3, 4.0f), 0);
}

TEST_F(CapiTextureData, NoiseIsRepeatablePerSeedAndAnswersTheEngine)
{
    // Each call fills a new texture of the same size, so two results can differ only through the
    // seed and the colours.
    auto noise = [&](unsigned int seed, float* background, float* dot) {
        Texture* t = texture_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8);
        t->get_data_ptr()->gpu_update_needed = false;
        EXPECT_EQ(qoz_texture_fill_with_noise(0, t->getid(), 10, background, dot, seed), 1);
        EXPECT_TRUE(t->get_data_ptr()->gpu_update_needed);
        return pixels_of(t);
    };
    const std::vector<unsigned char> first = noise(7, nullptr, nullptr);
    EXPECT_EQ(noise(7, nullptr, nullptr), first);
    // Without this, a fill that ignored its seed would pass the check above.
    EXPECT_NE(noise(8, nullptr, nullptr), first);

    // Without colours: white with transparent black dots, at most one per asked dot.
    int dots = 0;
    for (size_t i = 0; i < first.size(); i += 4) {
        // White with full alpha is the background; the dot test below wants all four channels at
        // 0.
        const bool white = first[i] == 255 && first[i + 1] == 255 && first[i + 2] == 255 && first[i + 3] == 255;
        const bool dot = first[i] == 0 && first[i + 1] == 0 && first[i + 2] == 0 && first[i + 3] == 0;
        ASSERT_TRUE(white || dot) << "pixel " << i / 4;
        dots += dot ? 1 : 0;
    }
    EXPECT_GT(dots, 0);
    // Two dots may fall on the same pixel, so 10 asked for may show as fewer but not as more.
    EXPECT_LE(dots, 10);

    // These colours are given as 0 to 1, unlike texel values: the background's red of 0.2 is
    // stored as 0.2 x 255 = 51.
    float background[4] = {0.2f, 0.4f, 0.6f, 1};
    float dot[4] = {1, 0, 0, 1};
    // The same seed as the first picture, so the dots have to land on the same pixels and only the
    // colours change.
    const std::vector<unsigned char> coloured = noise(7, background, dot);
    for (size_t i = 0; i < coloured.size(); i += 4) {
        // Red tells the two apart in the first picture: 255 is background, 0 is a dot.
        if (first[i] == 255)
            EXPECT_EQ(coloured[i], 51) << "background where the first had it, pixel " << i / 4;
        else
            EXPECT_EQ(coloured[i], 255) << "a dot where the first had one, pixel " << i / 4;
    }

    Texture* red_only = texture_2d(2, 2, vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(qoz_texture_fill_with_noise(0, red_only->getid(), 1, nullptr, nullptr, 1), 0)
        << "a format the engine cannot fill";
    EXPECT_EQ(qoz_texture_fill_with_noise(0, 0, 1, nullptr, nullptr, 1), 0);
}

TEST_F(CapiTextureData, AlphaOperationsAnswerTheEngine)
{
    Texture* t = texture_2d(2, 1, vyk::PIXEL_FORMAT_RGBA_U8);
    float dark[4] = {30, 30, 30, 255};
    float bright[4] = {200, 200, 200, 255};
    ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, t->getid(), 0, dark), 1);
    ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, t->getid(), 1, bright), 1);

    // With 100 passed, the grey of 30 becomes its texel's alpha, while the grey of 200 gets full
    // alpha. Bytes 3 and 7 are the alphas of the two texels.
    EXPECT_EQ(qoz_texture_update_alpha_channel_smooth(0, t->getid(), 100), 1);
    EXPECT_EQ(pixels_of(t)[3], 30);
    EXPECT_EQ(pixels_of(t)[7], 255);

    // The key is the bright texel's colour, in units of 0 to 255. The texel that matches turns
    // transparent and the other one opaque, which reverses the result of the smooth call.
    float key[4] = {200, 200, 200, 255};
    EXPECT_EQ(qoz_texture_update_alpha_channel_binary(0, t->getid(), key, 5), 1);
    EXPECT_EQ(pixels_of(t)[3], 255);
    EXPECT_EQ(pixels_of(t)[7], 0);
    EXPECT_EQ(qoz_texture_update_alpha_channel_binary(0, t->getid(), nullptr, 5), 0);

    // The map has no alpha channel, so opacity has to come from its colour. Texel 0 is left
    // unwritten and gives 0; texel 1, pure red, gives 255.
    Texture* opacity = texture_2d(2, 1, vyk::PIXEL_FORMAT_RGB_U8);
    float opaque[4] = {255, 0, 0, 0};
    ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, opacity->getid(), 1, opaque), 1);
    EXPECT_EQ(qoz_texture_inject_opacity_map(0, t->getid(), opacity->getid()), 1);
    EXPECT_EQ(pixels_of(t)[3], 0);
    EXPECT_EQ(pixels_of(t)[7], 255);
    EXPECT_EQ(qoz_texture_inject_opacity_map(0, t->getid(), 0), 0);

    Texture* float_red = texture_2d(2, 1, vyk::PIXEL_FORMAT_R_F32);
    EXPECT_EQ(qoz_texture_update_alpha_channel_smooth(0, float_red->getid(), 0.5f), 0);
    EXPECT_EQ(qoz_texture_update_alpha_channel_binary(0, float_red->getid(), key, 5), 0);
    // The map has 4 texels against 2, so they can't be paired and the call is refused.
    Texture* wider = texture_2d(4, 1, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_EQ(qoz_texture_inject_opacity_map(0, t->getid(), wider->getid()), 0) << "sizes differ";
}

TEST_F(CapiTextureData, ASubTextureCopyHandsBothTexturesAndTheRectangle)
{
    Texture* source = texture_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8);
    Texture* destination = texture_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8);
    // Scripted to succeed, so that the answer 1 below comes from the renderer's read; the same
    // call is repeated further down with a failure.
    recording->set_answer("texture_2d_read_sub_pixmap", true);
    recording->clear_calls();
    EXPECT_EQ(qoz_texture_copy_sub_texture(0, source->getid(), destination->getid(), 1, 2, 3, 4), 1);
    // The source comes before the destination, and the rectangle's four different numbers pass
    // through in the order given.
    EXPECT_EQ(recording->call_texts(),
              std::vector<std::string>{"texture_2d_read_sub_pixmap(" + arg(source->get_data_ptr()) +
                                       ", " + arg(destination->get_data_ptr()) + ", 1, 2, 3, 4)"});
    recording->set_answer("texture_2d_read_sub_pixmap", false);
    EXPECT_EQ(qoz_texture_copy_sub_texture(0, source->getid(), destination->getid(), 1, 2, 3, 4), 0);
    EXPECT_EQ(qoz_texture_copy_sub_texture(0, source->getid(), 0, 1, 2, 3, 4), 0);
}

}  // namespace

}  // namespace capi_texture_data_test
