// The texture manager: its codec registry and names, textures from files, memory, raw pixels,
// cube faces, array layers and TrueType fonts, reloads into the GPU copy, release of CPU
// pixels, saving and screenshots.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <tinyexr.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/gpu_render_target.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/plugin_api/image_codec.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/filling_renderer.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace texture_mgr_test {

namespace {

using vyk::GpuRenderTarget;
using vyk::Image;
using vyk::Texture;
using vyk::TextureData;
using vyk::TextureMgr;

// The TrueType tests read this system font. The bake test asserts first that it exists, so a
// machine without it fails with the name of the package to install.
const char* const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Formats a value the way the recording renderer formats the arguments it records, so that an
// expected pointer or number can be compared with a recorded call as text.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// A codec that answers as told and keeps what it was asked. Its loads make 1 × 1 RGB images.
class RecordingCodec : public vyk::ImageCodec {
public:
    // destroyed may be null. Otherwise it must point at a flag that outlives the codec, since the
    // destructor writes to it.
    RecordingCodec(const char* name, bool answer, bool* destroyed = nullptr)
        : answer_(answer), destroyed_(destroyed)
    {
        set_type(vyk::PLUGIN_TYPE_IMAGE_CODEC);
        // The manager finds codecs by this name, and several may carry the same one. The tests use
        // "stb" to stand in for the built-in codec.
        set_name(name);
    }
    ~RecordingCodec() override
    {
        if (destroyed_)
            *destroyed_ = true;
    }

    bool load_image_from_file(Image* image, const char* filename, bool,
                              vyk::PIXEL_FORMAT) override
    {
        // The request is recorded before the answer, so refused loads are counted too. A codec
        // told to refuse never touches the image, because answer_ is tested before create.
        loads.push_back(filename);
        return answer_ && image->create(1, 1, 1, vyk::PIXEL_FORMAT_RGB_U8, true, true);
    }
    bool load_image_from_memory(Image* image, unsigned char*, size_t, bool,
                                vyk::PIXEL_FORMAT) override
    {
        // A memory block has no file name, so a fixed word stands in the list.
        loads.push_back("memory");
        return answer_ && image->create(1, 1, 1, vyk::PIXEL_FORMAT_RGB_U8, true, true);
    }
    // A save that answers true writes the pixels into the file, as a real codec would; one that
    // answers false writes half of them first, as a codec that fails midway.
    bool save_image_to_file(Image* image, const char* filename, const char*, const char*) override
    {
        saves.push_back(filename);
        saved_format = image->format;
        saved_width = image->width;
        saved_height = image->height;
        // The pointer is kept only to compare identities between saves. The pixels are copied into
        // saved_bytes at once, because the buffer belongs to the caller and may be overwritten or
        // replaced by the next screenshot.
        saved_pixels = image->get_u8_ptr();
        const size_t size = image->width * image->height * image->get_pixel_format_size();
        saved_bytes.assign(saved_pixels, saved_pixels + size);
        if (FILE* file = std::fopen(filename, "wb")) {
            // A 2 x 2 BGRA picture has 16 bytes: a codec that answers true writes all of them, one
            // that answers false writes 8.
            std::fwrite(saved_bytes.data(), 1, answer_ ? size : size / 2, file);
            std::fclose(file);
        }
        // The file is closed by now, so its bytes are out of the stream's buffer, but the manager
        // has not yet heard the answer. A test can look here at what the final name holds in the
        // meantime.
        if (while_saving)
            while_saving();
        return answer_;
    }
    // Only counts the call and frees nothing itself, so when a test finds the pixels gone
    // afterwards, this codec was not what removed them.
    bool free_image_resources(Image*) override
    {
        ++frees;
        return true;
    }

    std::vector<std::string> loads;
    std::vector<std::string> saves;
    // Called after the file is written, before the save answers.
    std::function<void()> while_saving;
    int frees = 0;
    // These fields describe the latest save only, while the lists of loads and saves grow over the
    // whole test.
    vyk::PIXEL_FORMAT saved_format = vyk::PIXEL_FORMAT_NONE;
    uint64_t saved_width = 0;
    uint64_t saved_height = 0;
    const unsigned char* saved_pixels = nullptr;
    std::vector<unsigned char> saved_bytes;

private:
    bool answer_;
    bool* destroyed_;
};

// Every test starts with the built-in pair registered under the default names.
class TextureMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is one object shared by every test in the process, so what a test registers,
        // lists or selects has to be undone in TearDown.
        mgr_ = TextureMgr::get();
        stb_ = keep(new vyk::ImageCodecStb);
        exr_ = keep(new vyk::ImageCodecTinyEXR);
        mgr_->register_image_codec_plugin(stb_);
        mgr_->register_image_codec_plugin(exr_);
    }
    void TearDown() override
    {
        // stop comes first: it releases the listed textures and gives back the registry's
        // references while the codecs are still alive through kept_. Only then are the test's own
        // references dropped.
        mgr_->stop(nullptr);
        for (vyk::Plugin* plugin : kept_)
            plugin->release();
    }

    // The test's own reference, so that a codec outlives the registry.
    template <class Codec>
    Codec* keep(Codec* codec)
    {
        // A new codec starts without references, so this one makes the count 1 and each
        // registration adds another. That is the base for every get_ref expectation below.
        codec->add_ref();
        kept_.push_back(codec);
        return codec;
    }

    // Pixels as RGBA bytes, one row after the other.
    std::string png(const std::string& name, int width, int height,
                    const std::vector<unsigned char>& rgba)
    {
        const std::string path = folder_.path(name);
        // The last argument is the length of a row in bytes, four for each pixel. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
        return path;
    }
    // Pixel i is (10 + i, 20, 30, 40). The red value tells the pixels apart, and the alpha of 40
    // is neither 0 nor 255, so a test can see whether the file's alpha was kept, dropped or
    // replaced by an opaque one.
    std::string png(const std::string& name, int width, int height)
    {
        std::vector<unsigned char> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(10 + i), 20, 30, 40});
        return png(name, width, height, rgba);
    }

    // The codec pointers are plain copies of what kept_ holds references to, so they stay valid
    // after a test has emptied the registry.
    TextureMgr* mgr_ = nullptr;
    vyk::ImageCodecStb* stb_ = nullptr;
    vyk::ImageCodecTinyEXR* exr_ = nullptr;
    TempFolder folder_;

private:
    std::vector<vyk::Plugin*> kept_;
};

// A texture the test owns with one reference and that the manager has not listed. The test must
// release it itself; in return it survives loads that fail, and its state can be looked at
// afterwards.
Texture* held_texture()
{
    Texture* texture = new Texture;
    texture->add_ref();
    return texture;
}

// Copies the pixels so they can be compared by value and printed on failure. The image must hold
// at least size bytes, as nothing is checked here.
std::vector<unsigned char> bytes_of(const unsigned char* pixels, size_t size)
{
    return std::vector<unsigned char>(pixels, pixels + size);
}

// ---- Codec registry and names ----

TEST_F(TextureMgrTest, RegistryHoldsOneReferencePerEntryAndGivesEachBack)
{
    RecordingCodec* codec = keep(new RecordingCodec("rec", true));
    RecordingCodec* stranger = keep(new RecordingCodec("stranger", true));
    EXPECT_FALSE(mgr_->register_image_codec_plugin(nullptr));
    EXPECT_TRUE(mgr_->register_image_codec_plugin(codec));
    EXPECT_TRUE(mgr_->register_image_codec_plugin(codec));
    // One reference from keep and one for each of the two registrations, as the registry does not
    // merge duplicates.
    EXPECT_EQ(codec->get_ref(), 3);

    EXPECT_FALSE(mgr_->unregister_image_codec_plugin(stranger));
    EXPECT_FALSE(mgr_->unregister_image_codec_plugin(nullptr));
    // Unregistering a codec that was never registered must not release it: the count stays at the
    // test's own 1.
    EXPECT_EQ(stranger->get_ref(), 1);
    // Takes away one of the two entries, not both, and with it one reference, from 3 to 2.
    EXPECT_TRUE(mgr_->unregister_image_codec_plugin(codec));
    EXPECT_EQ(codec->get_ref(), 2);

    mgr_->set_current_image_codec_name("rec");
    Texture* texture = mgr_->create_texture_2d_from_file("anything", false, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_NE(texture, nullptr) << "the second entry still serves";

    EXPECT_TRUE(mgr_->unregister_all_image_codec_plugins());
    // Only the test's own references are left, so the registry gave back exactly what it took,
    // including the second entry of the codec registered twice.
    for (vyk::Plugin* plugin : std::vector<vyk::Plugin*>{codec, stb_, exr_})
        EXPECT_EQ(plugin->get_ref(), 1) << plugin->get_name();
    // With nothing registered neither the current name nor the fallback finds a codec, and the
    // creation gives null.
    EXPECT_EQ(mgr_->create_texture_2d_from_file("anything", false, vyk::PIXEL_FORMAT_RGB_U8), nullptr);
}

TEST_F(TextureMgrTest, StopReleasesTexturesGivesBackEveryCodecAndMakesTheDefaultCurrent)
{
    bool destroyed = false;
    // Not passed through keep: the registry holds the only reference, so destroyed turns true as
    // soon as stop gives it back. The flag is declared before the codec because the destructor
    // writes to it.
    mgr_->register_image_codec_plugin(new RecordingCodec("only registered", true, &destroyed));
    Texture* texture = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(stb_->get_ref(), 2);
    // The current name is moved off the default first, or the check after stop would pass without
    // any reset.
    mgr_->set_current_image_codec_name("only registered");

    // TearDown calls stop once more after this, so a second stop with nothing left to release has
    // to work as well.
    EXPECT_TRUE(mgr_->stop(nullptr));
    EXPECT_STREQ(mgr_->get_current_image_codec_name(), "stb") << "a later start begins afresh";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(stb_->get_ref(), 1);
    EXPECT_EQ(exr_->get_ref(), 1);
    EXPECT_EQ(mgr_->get_num_resources(), 0u);
}

TEST_F(TextureMgrTest, CurrentNameTakesAnyTextAndNamesHandedOutStayValid)
{
    // This pointer is held across all the changes below and compared again at the end. A manager
    // that overwrote or freed the text of the old name would break callers that still hold it.
    const char* first = mgr_->get_current_image_codec_name();
    EXPECT_STREQ(first, "stb");
    mgr_->set_current_image_codec_name(nullptr);
    EXPECT_STREQ(mgr_->get_current_image_codec_name(), "stb");

    mgr_->set_current_image_codec_name("tinyexr");
    EXPECT_STREQ(mgr_->get_current_image_codec_name(), "tinyexr");
    // The name is not checked against the registry. A name without a codec is allowed and loads
    // then go to the fallback, which the threaded test below relies on.
    mgr_->set_current_image_codec_name("registered by nobody");
    EXPECT_STREQ(mgr_->get_current_image_codec_name(), "registered by nobody");
    EXPECT_STREQ(first, "stb");
}

TEST_F(TextureMgrTest, LoadsGoOnWhileAnotherThreadChangesTheRegistryAndTheCurrentName)
{
    const std::string file = png("a.png", 2, 2);
    // This codec refuses, so whether the loading thread finds it registered, unregistered or not
    // current, the image has to come from stb in the end.
    RecordingCodec* extra = keep(new RecordingCodec("extra", false));
    std::atomic<bool> done{false};
    std::thread other([&] {
        // Each turn registers and unregisters once, so the count of references is even again
        // whenever the loop ends. The current name swaps between "stb" and "extra", sometimes
        // naming a codec that is no longer there.
        for (int i = 0; !done.load(); ++i) {
            mgr_->register_image_codec_plugin(extra);
            mgr_->set_current_image_codec_name(i % 2 ? "extra" : "stb");
            mgr_->unregister_image_codec_plugin(extra);
        }
    });
    int loaded = 0;
    for (int i = 0; i < 200; ++i) {
        Texture* texture = mgr_->create_texture();
        // The bool adds 1 for each load that succeeded, so the total must equal the 200 turns.
        loaded += mgr_->load_texture_2d_from_file(texture, file.c_str(), false,
                                                  vyk::PIXEL_FORMAT_RGB_U8);
        EXPECT_NE(mgr_->get_current_image_codec_name(), nullptr);
        mgr_->release_texture(nullptr, texture, nullptr);
    }
    done = true;
    // Joined before the last expectations: until then the other thread may still hold an extra
    // registration, and get_ref could read 2.
    other.join();
    EXPECT_EQ(loaded, 200) << "stb is always there as the fallback";
    EXPECT_EQ(extra->get_ref(), 1);
}

// ---- 2D textures from files ----

TEST_F(TextureMgrTest, WithTinyexrCurrentExrLoadsThroughItAndPngFallsBackToStb)
{
    const std::vector<float> rgba = {0.5f, 1.0f, 0.0f, 1.0f, 0.25f, 0.0f, 1.0f, 0.5f};
    const std::string exr = folder_.path("pixels.exr");
    const char* error = nullptr;
    // Two pixels by one with four channels, and 0 asks for full 32-bit floats instead of halves.
    // The values come back exactly, so the comparison below needs no tolerance.
    ASSERT_EQ(SaveEXR(rgba.data(), 2, 1, 4, 0, exr.c_str(), &error), TINYEXR_SUCCESS);
    const std::string file = png("a.png", 2, 1);
    mgr_->set_current_image_codec_name("tinyexr");

    Texture* kept_float = held_texture();
    ASSERT_TRUE(mgr_->load_texture_2d_from_file(kept_float, exr.c_str(), false,
                                                vyk::PIXEL_FORMAT_RGBA_F32));
    EXPECT_EQ(kept_float->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_F32);
    EXPECT_EQ(std::vector<float>(kept_float->get_pixmap_f32_ptr(), kept_float->get_pixmap_f32_ptr() + 8),
              rgba);
    // The image remembers the codec that decoded it. The id is how these tests tell which codec
    // served, and the freeing test below shows it is the one asked to free.
    EXPECT_EQ(kept_float->get_image_ptr()->get_codec_id(), exr_->getid());

    Texture* converted = held_texture();
    ASSERT_TRUE(mgr_->load_texture_2d_from_file(converted, exr.c_str(), false,
                                                vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_EQ(converted->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    // Floats are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.25 gives 63.75
    // and so 63. The alpha channel is dropped.
    EXPECT_EQ(bytes_of(converted->get_pixmap_u8_ptr(), 6),
              (std::vector<unsigned char>{127, 255, 0, 63, 0, 255}));

    // The capture starts here so that the refusal it looks for can only come from the PNG load,
    // where tinyexr is asked first and fails on a file that is not EXR.
    LogCapture capture;
    Texture* from_png = held_texture();
    ASSERT_TRUE(mgr_->load_texture_2d_from_file(from_png, file.c_str(), false,
                                                vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_TRUE(capture.has_line_starting("[tinyexr] loading " + file + " failed"))
        << "the current codec is tried first";
    EXPECT_EQ(from_png->get_image_ptr()->get_codec_id(), stb_->getid());
    EXPECT_EQ(bytes_of(from_png->get_pixmap_u8_ptr(), 6),
              (std::vector<unsigned char>{10, 20, 30, 11, 20, 30}));
    // Here even textures that the caller made itself are listed once their file has loaded, unlike
    // after the raw and cube loads tested further down.
    EXPECT_EQ(mgr_->get_num_resources(), 3u) << "each load lists its texture";
    for (Texture* texture : {kept_float, converted, from_png})
        texture->release(nullptr, nullptr);
}

// The current codec, then the fallback, unless both names are one codec: asked again, it
// would only refuse (and log its reason) twice.
TEST_F(TextureMgrTest, UndecodableFileIsTriedUnderEachNameOnceAndLeavesTheTexturesImage)
{
    // The built-in pair goes first, so that the fallback name "stb" leads to the refusing codec
    // and nothing can decode the file.
    mgr_->unregister_all_image_codec_plugins();
    RecordingCodec* refusing = keep(new RecordingCodec("stb", false));
    mgr_->register_image_codec_plugin(refusing);
    RecordingCodec* other = keep(new RecordingCodec("other", false));
    mgr_->register_image_codec_plugin(other);
    Texture* texture = held_texture();
    // A rectangle in one channel differs from what the load asks for, RGB in a plain 2D texture,
    // so any part of the load that leaked into the texture would show in its type, format or
    // pixels.
    ASSERT_TRUE(texture->create_2d_rectangle(2, 2, vyk::PIXEL_FORMAT_R_U8, true));
    ASSERT_TRUE(texture->set_texel_1d(3, vyk::vec4(5.0f, 0.0f, 0.0f, 0.0f)));
    const unsigned char* pixels = texture->get_pixmap_u8_ptr();

    EXPECT_FALSE(mgr_->load_texture_2d_from_file(texture, "broken.png", false,
                                                 vyk::PIXEL_FORMAT_RGB_U8));
    // Current name and fallback are both "stb" here, so the codec is asked once and not twice.
    EXPECT_EQ(refusing->loads, (std::vector<std::string>{"broken.png"}));
    mgr_->set_current_image_codec_name("other");
    EXPECT_FALSE(mgr_->load_texture_2d_from_file(texture, "broken.png", false,
                                                 vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_EQ(other->loads, (std::vector<std::string>{"broken.png"}));
    // With "other" current, that codec is asked first and this one as the fallback, which brings
    // its list to two.
    EXPECT_EQ(refusing->loads, (std::vector<std::string>{"broken.png", "broken.png"}));
    mgr_->set_current_image_codec_name("stb");
    // The same address means that the old pixels were never freed and made again, and the value 5
    // at texel 3 shows they were not written to either.
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), pixels);
    EXPECT_EQ(pixels[3], 5);
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D_RECTANGLE);

    EXPECT_EQ(mgr_->create_texture_2d_from_file("broken.png", false, vyk::PIXEL_FORMAT_RGB_U8),
              nullptr);
    // The failed loads into the held texture listed nothing either, so zero covers both forms.
    EXPECT_EQ(mgr_->get_num_resources(), 0u) << "the half-made texture is released";
    texture->release(nullptr, nullptr);
}

TEST_F(TextureMgrTest, PngAskedAsBgraIsConvertedAndMarkedForTheGpu)
{
    const std::string file = png("a.png", 1, 1);
    Texture* texture = held_texture();
    // Cleared first, so that the flag found set after the load was set by the load. Without the
    // flag a texture already on the GPU would keep its old picture.
    texture->get_data_ptr()->gpu_update_needed = false;

    ASSERT_TRUE(mgr_->load_texture_2d_from_file(texture, file.c_str(), false,
                                                vyk::PIXEL_FORMAT_BGRA_U8));
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_BGRA_U8);
    // The other channel order only relabels the bytes; the added alpha is opaque.
    EXPECT_EQ(bytes_of(texture->get_pixmap_u8_ptr(), 4),
              (std::vector<unsigned char>{10, 20, 30, 255}));
    EXPECT_TRUE(texture->get_data_ptr()->gpu_update_needed);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);
    texture->release(nullptr, nullptr);
}

TEST_F(TextureMgrTest, MemoryLoadsDecodeEncodedBlocksAndRefuseEmptyOnes)
{
    const std::string file = png("a.png", 2, 1);
    std::vector<unsigned char> encoded = TempFolder::read(file);
    Texture* texture = mgr_->create_texture_2d_from_memory(encoded.data(), encoded.size(), false,
                                                          vyk::PIXEL_FORMAT_RGBA_U8);
    ASSERT_NE(texture, nullptr);
    // Asked as RGBA, the file's alpha of 40 is kept, unlike in the BGRA case above.
    EXPECT_EQ(bytes_of(texture->get_pixmap_u8_ptr(), 8),
              (std::vector<unsigned char>{10, 20, 30, 40, 11, 20, 30, 40}));

    // A valid pointer with length 0 must be refused as well, so the length counts and not only the
    // pointer.
    EXPECT_EQ(mgr_->create_texture_2d_from_memory(encoded.data(), 0, false, vyk::PIXEL_FORMAT_RGB_U8),
              nullptr);
    unsigned char garbage[16] = {1, 2, 3};
    EXPECT_EQ(mgr_->create_texture_2d_from_memory(garbage, sizeof garbage, false,
                                                  vyk::PIXEL_FORMAT_RGB_U8),
              nullptr);
    // Only the first creation is listed; the two that failed leave no texture behind.
    EXPECT_EQ(mgr_->get_num_resources(), 1u);
}

// ---- Raw pixels ----

TEST_F(TextureMgrTest, RawMemoryIsCopiedAsPixelsOfTheAskedFormat)
{
    // Four by four pixels of four floats, 64 in all. Multiples of 0.125 are exact in binary, so
    // the copied block can be compared for equality.
    std::vector<float> block(4 * 4 * 4);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0.125f * i;
    Texture* texture = held_texture();
    ASSERT_TRUE(mgr_->load_texture_2d_from_raw_memory(
        texture, reinterpret_cast<unsigned char*>(block.data()), 4, 4, vyk::PIXEL_FORMAT_RGBA_F32));
    EXPECT_EQ(std::vector<float>(texture->get_pixmap_f32_ptr(), texture->get_pixmap_f32_ptr() + 64),
              block);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);
    EXPECT_EQ(mgr_->get_num_resources(), 0u) << "a raw load lists nothing";

    // A format without a CPU layout has nothing to copy into: no empty texture passes as loaded.
    EXPECT_FALSE(mgr_->load_texture_2d_from_raw_memory(
        texture, reinterpret_cast<unsigned char*>(block.data()), 4, 4, vyk::PIXEL_FORMAT_RGBA_F16));
    // A width of zero is refused although the pointer and the format are good.
    EXPECT_FALSE(mgr_->load_texture_2d_from_raw_memory(
        texture, reinterpret_cast<unsigned char*>(block.data()), 0, 4, vyk::PIXEL_FORMAT_RGBA_F32));
    EXPECT_EQ(mgr_->create_texture_2d_from_raw_memory(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGB_U8),
              nullptr);
    EXPECT_EQ(mgr_->get_num_resources(), 0u);
    texture->release(nullptr, nullptr);
}

// ---- 2D-array layers ----

TEST_F(TextureMgrTest, LayerFilesMustHaveTheLayersSizeAndTakeItsFormat)
{
    const std::string fitting = png("fits.png", 2, 2);
    const std::string larger = png("larger.png", 3, 3);
    // Two layers, so the valid indexes are 0 and 1. The load with index 2 below is the first one
    // past the end.
    Texture* texture = mgr_->create_texture_2d_array(2, 2, 2, vyk::PIXEL_FORMAT_BGRA_U8, true);
    TextureData* data = texture->get_data_ptr();
    // The 2 * 2 * 4 bytes of a layer as creation left them. Layer 0 is compared with this to prove
    // that a refused file wrote nothing.
    const std::vector<unsigned char> cleared(16, 0);

    EXPECT_TRUE(mgr_->load_texture_2d_array_layer_from_file(texture, 1, fitting.c_str(), false));
    EXPECT_EQ(data->texture_array.layers[1].format, vyk::PIXEL_FORMAT_BGRA_U8);
    // Eight bytes are the first row. The bytes keep the file's order under the BGRA label and get
    // an opaque alpha, just as in a plain 2D load.
    EXPECT_EQ(bytes_of(data->get_layer_pixmap_u8_ptr(1), 8),
              (std::vector<unsigned char>{10, 20, 30, 255, 11, 20, 30, 255}));

    // Every layer is uploaded at the first layer's size.
    EXPECT_FALSE(mgr_->load_texture_2d_array_layer_from_file(texture, 0, larger.c_str(), false));
    EXPECT_EQ(data->texture_array.layers[0].width, 2u);
    EXPECT_EQ(bytes_of(data->get_layer_pixmap_u8_ptr(0), 16), cleared);
    // The file fits this time, so only the index can be the reason for the refusal.
    EXPECT_FALSE(mgr_->load_texture_2d_array_layer_from_file(texture, 2, fitting.c_str(), false));

    std::vector<unsigned char> raw(16);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<unsigned char>(100 + i);
    // No length is passed: the caller must supply a whole layer in the texture's format, here 16
    // bytes, and they are copied as they are.
    EXPECT_TRUE(mgr_->load_texture_2d_array_layer_from_raw_memory(texture, 0, raw.data()));
    EXPECT_EQ(bytes_of(data->get_layer_pixmap_u8_ptr(0), 16), raw);
    EXPECT_FALSE(mgr_->load_texture_2d_array_layer_from_raw_memory(texture, 2, raw.data()));
    EXPECT_FALSE(mgr_->load_texture_2d_array_layer_from_raw_memory(texture, 0, nullptr));
}

// ---- Cube maps ----

TEST_F(TextureMgrTest, CubeMissingItsThirdFileKeepsTheFirstTwoFacesAndCreateGivesNull)
{
    const std::string face = png("face.png", 2, 2);
    const std::string missing = folder_.path("missing.png");
    // The faces load in this order. The files after the missing one are good, which lets the test
    // tell a load that stops at the first failure from one that skips it.
    const char* names[] = {face.c_str(), face.c_str(), missing.c_str(),
                           face.c_str(), face.c_str(), face.c_str()};

    EXPECT_EQ(mgr_->create_texture_cube_from_files(names, false), nullptr);
    EXPECT_EQ(mgr_->get_num_resources(), 0u);

    Texture* cube = held_texture();
    // Loaded into a held texture, because the create form releases its half-made cube and leaves
    // nothing to look at.
    EXPECT_FALSE(mgr_->load_texture_cube_from_files(cube, names, false));
    EXPECT_EQ(cube->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
    // A face that was never loaded has width 0. Faces 0 and 1 keep their 2 pixels, while 3 to 5
    // stay empty although their files exist.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cube->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(i))->width, i < 2 ? 2u : 0u)
            << "face " << i;
    cube->release(nullptr, nullptr);
}

TEST_F(TextureMgrTest, CubeFacesArriveAsRgbWhateverTheFilesHold)
{
    const std::string face = png("face.png", 2, 2);
    const char* f = face.c_str();
    Texture* cube = held_texture();
    // The same file serves all six faces. It holds RGBA, so the RGB format found below shows that
    // the load fixes the format itself.
    ASSERT_TRUE(mgr_->load_texture_cube_from_files(cube, f, f, f, f, f, f, false));
    for (int i = 0; i < 6; ++i) {
        const Image* image = cube->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(i));
        EXPECT_EQ(image->format, vyk::PIXEL_FORMAT_RGB_U8) << "face " << i;
        EXPECT_EQ(image->get_codec_id(), stb_->getid()) << "face " << i;
    }
    EXPECT_EQ(mgr_->get_num_resources(), 0u) << "cube loads list nothing";

    // A change of format has to reach all six faces, not just the first, and this one must convert
    // them since they arrived as RGB.
    EXPECT_TRUE(cube->update_pixel_format(vyk::PIXEL_FORMAT_RGBA_U8));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cube->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(i))->format,
                  vyk::PIXEL_FORMAT_RGBA_U8);

    std::vector<unsigned char> encoded = TempFolder::read(face);
    std::vector<unsigned char*> datas(6, encoded.data());
    std::vector<unsigned long> lengths(6, encoded.size());
    // One empty face refuses the whole cube, even though the four before it decode. Restoring the
    // length makes the same arrays load.
    lengths[4] = 0;
    EXPECT_EQ(mgr_->create_texture_cube_from_memory(datas.data(), lengths.data(), false), nullptr);
    lengths[4] = encoded.size();
    Texture* from_memory = mgr_->create_texture_cube_from_memory(datas.data(), lengths.data(), false);
    ASSERT_NE(from_memory, nullptr);
    EXPECT_EQ(from_memory->get_cubemap_size(), 2u);
    cube->release(nullptr, nullptr);
}

// ---- Reloads into the GPU copy ----

TEST_F(TextureMgrTest, ReloadSendsTheFileInTheTexturesFormatAndRefusesAnotherSize)
{
    const std::string fitting = png("fits.png", 2, 1);
    const std::string larger = png("larger.png", 3, 1);
    FillingRenderer renderer;
    Texture* texture = held_texture();
    ASSERT_TRUE(texture->create_2d(2, 1, vyk::PIXEL_FORMAT_BGRA_U8, true));
    // These values differ from the file's, so the check after the reload can tell the old CPU
    // pixels from the new ones.
    ASSERT_TRUE(texture->set_texel_1d(0, vyk::vec4(1.0f, 2.0f, 3.0f, 4.0f)));
    TextureData* data = texture->get_data_ptr();
    // Creation may have set this flag. It is cleared so that the check below sees only what the
    // reload does to it.
    data->gpu_update_needed = false;

    ASSERT_TRUE(mgr_->update_gpu_memory_from_file(&renderer, texture, fitting.c_str(), false,
                                                  vyk::PIXEL_FORMAT_BGRA_U8));
    std::vector<vyk::RendererCall> updates = renderer.calls_of("texture_2d_update_pixmap");
    ASSERT_EQ(updates.size(), 1u);
    // The last argument is left out of the comparison: it is the address of the decoded pixels,
    // which the test cannot know. Their contents are compared through renderer.sent instead.
    EXPECT_EQ(std::vector<std::string>(updates[0].args.begin(), updates[0].args.end() - 1),
              (std::vector<std::string>{text(data), "0", "0", "2", "1", "4"}));
    EXPECT_EQ(renderer.sent, (std::vector<unsigned char>{10, 20, 30, 255, 11, 20, 30, 255}));
    EXPECT_EQ(bytes_of(texture->get_pixmap_u8_ptr(), 4), (std::vector<unsigned char>{1, 2, 3, 4}))
        << "the CPU image keeps its pixels";
    EXPECT_FALSE(data->gpu_update_needed) << "the next bind must not send the old pixels back";

    renderer.clear_calls();
    // Three pixels do not fit the texture's two, and the refusal must come before the renderer is
    // called, so that the GPU copy is left alone.
    EXPECT_FALSE(mgr_->update_gpu_memory_from_file(&renderer, texture, larger.c_str(), false,
                                                   vyk::PIXEL_FORMAT_BGRA_U8));
    EXPECT_EQ(renderer.count("texture_2d_update_pixmap"), 0u);
    EXPECT_FALSE(mgr_->update_gpu_memory_from_file(nullptr, texture, fitting.c_str(), false,
                                                   vyk::PIXEL_FORMAT_BGRA_U8));
    texture->release(nullptr, nullptr);
}

// ---- TrueType fonts ----

TEST_F(TextureMgrTest, TrueTypeBakeHoldsTheGlyphsInOneByteChannel)
{
    ASSERT_TRUE(TempFolder::exists(FONT_FILE)) << "fonts-dejavu-core provides it";
    Texture* texture = mgr_->create_texture_from_truetype_file(FONT_FILE, 32.0f, 512, 512);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(texture->get_width(), 512u);
    EXPECT_EQ(texture->get_height(), 512u);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);
    const unsigned char* pixels = texture->get_pixmap_u8_ptr();
    size_t lit = 0;
    size_t full = 0;
    // Each comparison adds 0 or 1: lit counts pixels with some coverage, full those covered
    // completely. An empty bake fails the first bound, and one with nothing but faint pixels fails
    // the second.
    for (size_t i = 0; i < 512 * 512; ++i) {
        lit += pixels[i] != 0;
        full += pixels[i] == 255;
    }
    // About two hundred printable glyphs of 32 pixels: tens of thousands of covered pixels.
    EXPECT_GT(lit, 20000u);
    EXPECT_GT(full, 5000u);
}

TEST_F(TextureMgrTest, TrueTypeRefusesWhatItCannotBakeAndKeepsTheTexturesImage)
{
    const std::string garbage = folder_.path("garbage.ttf");
    // Text where a font's header should be: the file opens and has a fair size, so the refusal has
    // to come from its content.
    TempFolder::write(garbage, std::string(4096, 'x'));
    // The table directory of the real font, whose tables lie past the end of this copy.
    const std::vector<unsigned char> font = TempFolder::read(FONT_FILE);
    // Guards the copy below, which reads 256 bytes, and makes sure that the copy really is shorter
    // than the font.
    ASSERT_GT(font.size(), 256u);
    const std::string truncated = folder_.path("truncated.ttf");
    TempFolder::write(truncated, std::string(font.begin(), font.begin() + 256));
    const std::string missing = folder_.path("missing.ttf");
    // The first three cases fail because of the file, the last three because of the sizes with a
    // good font. Width and height are signed, so a negative height can reach the manager.
    const struct {
        const char* what;
        std::string file;
        float pixel_height;
        int width, height;
    } cases[] = {
        {"not a font", garbage, 32.0f, 64, 64},
        {"a cut font", truncated, 32.0f, 64, 64},
        {"no file", missing, 32.0f, 64, 64},
        {"no width", FONT_FILE, 32.0f, 0, 64},
        {"negative height", FONT_FILE, 32.0f, 64, -1},
        {"no pixel height", FONT_FILE, 0.0f, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* texture = held_texture();
        // The texture starts with an image of its own, so a refusal that had already thrown it
        // away would show in the pointer or the format.
        ASSERT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true));
        const unsigned char* pixels = texture->get_pixmap_u8_ptr();
        EXPECT_FALSE(mgr_->load_texture_2d_from_truetype_file(texture, c.file.c_str(),
                                                              c.pixel_height, c.width, c.height));
        EXPECT_EQ(texture->get_pixmap_u8_ptr(), pixels);
        EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
        // The create form runs the same case and must give null; the count after the loop shows
        // that it lists nothing when it fails.
        EXPECT_EQ(mgr_->create_texture_from_truetype_file(c.file.c_str(), c.pixel_height, c.width,
                                                          c.height),
                  nullptr);
        texture->release(nullptr, nullptr);
    }
    EXPECT_EQ(mgr_->get_num_resources(), 0u);
}

// ---- Release of CPU pixels ----

TEST_F(TextureMgrTest, FreeingImageResourcesGoesThroughTheDecodingCodecAndKeepsTheRest)
{
    RecordingCodec* codec = keep(new RecordingCodec("rec", true));
    mgr_->register_image_codec_plugin(codec);
    mgr_->set_current_image_codec_name("rec");
    Texture* texture = held_texture();
    ASSERT_TRUE(mgr_->load_texture_2d_from_file(texture, "any", false, vyk::PIXEL_FORMAT_RGB_U8));
    // Set by hand, since no renderer takes part. Freeing the CPU pixels must not make the texture
    // forget that it has a GPU copy.
    texture->get_data_ptr()->set_loaded_in_gpu_memory_state(true);

    EXPECT_TRUE(mgr_->free_image_resource(texture));
    // The codec is reached through the id stored in the image when it was decoded.
    EXPECT_EQ(codec->frees, 1);
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), nullptr);
    // The sizes and the type outlive the pixels: width is still the 1 of the codec's image.
    EXPECT_EQ(texture->get_width(), 1u);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);
    EXPECT_TRUE(texture->is_loaded_in_gpu_memory());
    EXPECT_FALSE(mgr_->free_image_resource(nullptr));

    // No codec decoded these layers, as they were created directly, so freeing has to work without
    // one and cover each layer.
    Texture* layered = mgr_->create_texture_2d_array(2, 2, 3, vyk::PIXEL_FORMAT_RGB_U8, true);
    EXPECT_TRUE(mgr_->free_image_resource(layered));
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(layered->get_data_ptr()->get_layer_pixmap_u8_ptr(i), nullptr) << "layer " << i;
    EXPECT_EQ(layered->get_data_ptr()->get_num_layers(), 3u);
    texture->release(nullptr, nullptr);
}

TEST_F(TextureMgrTest, ReleaseFreesPixelsOnlyWhenNothingElseUsesThem)
{
    Texture* listed = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    ASSERT_TRUE(listed->set_texel_1d(0, vyk::vec4(9.0f, 0.0f, 0.0f, 0.0f)));
    Texture* sharing = held_texture();
    // From here on both textures use one set of pixels, and the 9 written above is how the test
    // recognises it.
    ASSERT_TRUE(sharing->share_texture_data(nullptr, listed));

    EXPECT_EQ(mgr_->release_texture(nullptr, listed, nullptr), 0);
    EXPECT_EQ(mgr_->get_num_resources(), 0u);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(sharing->get_pixmap_u8_ptr(), nullptr) << "the sharing texture keeps its pixels";
    EXPECT_EQ(sharing->get_pixmap_u8_ptr()[0], 9);

    Texture* held_twice = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    held_twice->add_ref();
    // With two references the call answers 2 and the pixels stay, whereas the listed texture above
    // had one reference and answered 0.
    EXPECT_EQ(mgr_->release_texture(nullptr, held_twice, nullptr), 2);
    EXPECT_NE(held_twice->get_pixmap_u8_ptr(), nullptr);
    EXPECT_EQ(mgr_->release_texture(nullptr, nullptr, nullptr), 0);
    sharing->release(nullptr, nullptr);
    held_twice->release(nullptr, nullptr);
}

TEST_F(TextureMgrTest, ReleasingARenderersTexturesDropsThePixelsOfThoseStillHeld)
{
    vyk::RecordingRenderer renderer;
    // This texture keeps the renderer id it was created with, as it was never uploaded. It has to
    // be treated like the renderer's own.
    Texture* not_uploaded = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    not_uploaded->add_ref();
    Texture* ours = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    ours->get_data_ptr()->renderer_id = renderer.getid();
    // The extra references keep these two alive through the release, so that their missing pixels
    // can be seen afterwards. The third needs none because it is not released.
    ours->add_ref();
    Texture* theirs = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    // An id that differs from this renderer's marks the texture as belonging to another one.
    theirs->get_data_ptr()->renderer_id = renderer.getid() + 1000;

    EXPECT_TRUE(mgr_->release_all_textures(&renderer, nullptr));
    EXPECT_EQ(not_uploaded->get_pixmap_u8_ptr(), nullptr);
    EXPECT_EQ(ours->get_pixmap_u8_ptr(), nullptr);
    EXPECT_NE(theirs->get_pixmap_u8_ptr(), nullptr);
    EXPECT_EQ(mgr_->get_num_resources(), 3u) << "the held ones stay listed, theirs is not ours";
    not_uploaded->release(nullptr, nullptr);
    ours->release(nullptr, nullptr);
}

// ---- Creation ----

TEST_F(TextureMgrTest, CreateFormsListTheirTextureWhateverTheCreationAnswers)
{
    GpuRenderTarget target;
    target.width = 8;
    target.height = 4;
    target.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    // Made-up GL names, 21 and 22. The texture only takes the name over from the target, so no GL
    // context is needed to check it.
    target.api.color_textures[0] = 21;
    target.api.depth_texture = 22;
    // Two of these creations fail inside, the one with no pixel format and the one with no target.
    // The caller still gets a listed texture with its type set, so a non-null result does not
    // prove that the creation worked.
    const struct {
        const char* what;
        std::function<Texture*()> create;
        vyk::TEXTURE_TYPE type;
        unsigned int gl_name;
    } cases[] = {
        {"1D", [this] { return mgr_->create_texture_1d(8, vyk::PIXEL_FORMAT_RGB_U8, true); }, vyk::TEXTURE_TYPE_1D, 0},
        {"2D refused", [this] { return mgr_->create_texture_2d(8, 8, vyk::PIXEL_FORMAT_NONE, true); }, vyk::TEXTURE_TYPE_2D, 0},
        {"array", [this] { return mgr_->create_texture_2d_array(8, 8, 2, vyk::PIXEL_FORMAT_RGB_U8, true); }, vyk::TEXTURE_TYPE_2D_ARRAY, 0},
        {"rectangle", [this] { return mgr_->create_texture_2d_rectangle(8, 8, vyk::PIXEL_FORMAT_RGB_U8, true); }, vyk::TEXTURE_TYPE_2D_RECTANGLE, 0},
        {"cube", [this] { return mgr_->create_texture_cube(8, vyk::PIXEL_FORMAT_RGB_U8, true); }, vyk::TEXTURE_TYPE_CUBEMAP, 0},
        {"colour target", [&] { return mgr_->create_color_texture_from_render_target(&target, 0); }, vyk::TEXTURE_TYPE_2D, 21},
        {"depth target", [&] { return mgr_->create_depth_texture_from_render_target(&target); }, vyk::TEXTURE_TYPE_2D, 22},
        {"no target", [this] { return mgr_->create_depth_texture_from_render_target(nullptr); }, vyk::TEXTURE_TYPE_2D, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* texture = c.create();
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(mgr_->has_resource(texture));
        // Listing does not add a reference: the single one is the caller's, to be given back
        // through release_texture or by stop.
        EXPECT_EQ(texture->get_ref(), 1);
        EXPECT_EQ(texture->get_type(), c.type);
        EXPECT_EQ(texture->get_data_ptr()->opengl_texture_id, c.gl_name);
    }
    EXPECT_FALSE(mgr_->add_texture(nullptr));
}

// ---- Saving and screenshots ----

TEST_F(TextureMgrTest, OnlyA2DTextureIsSaved)
{
    const std::string jpeg = folder_.path("saved.jpg");
    Texture* cube = mgr_->create_texture_cube(2, vyk::PIXEL_FORMAT_RGB_U8, true);
    // Even an array with a single layer counts as an array and is refused.
    Texture* array = mgr_->create_texture_2d_array(2, 2, 1, vyk::PIXEL_FORMAT_RGB_U8, true);
    EXPECT_FALSE(mgr_->write_texture_2d_to_file(cube, jpeg.c_str(), "jpg", nullptr));
    EXPECT_FALSE(mgr_->write_texture_2d_to_file(array, jpeg.c_str(), "jpg", nullptr));
    // Checked after both refusals: they must not leave so much as an empty file behind.
    EXPECT_FALSE(TempFolder::exists(jpeg));

    Texture* flat = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    EXPECT_TRUE(mgr_->write_texture_2d_to_file(flat, jpeg.c_str(), "jpg", "quality_50"));
    const std::vector<unsigned char> saved = TempFolder::read(jpeg);
    ASSERT_GE(saved.size(), 2u);
    // A JPEG file begins with the bytes FF D8, so the type argument really chose the format.
    EXPECT_EQ(saved[0], 0xFF);
    EXPECT_EQ(saved[1], 0xD8);
}

// A saved texture's name held by a folder, a named pipe or a device keeps what it holds, with one
// line naming it and why, for the codecs' turns together and for one codec's.
TEST_F(TextureMgrTest, ASavedTextureNeverReplacesWhatIsNoRegularFile)
{
    Texture* flat = mgr_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
    const NamesNotFiles names(folder_.path(""), "saved.jpg");
    for (const NameInPlace& name : names.all()) {
        // A name that holds nothing is free to be written, so it is no case for a refusal.
        if (std::string(name.kind) == "missing")
            continue;
        for (const bool one_codec : {false, true}) {
            SCOPED_TRACE(std::string(name.kind) + (one_codec ? ", one codec" : ", every codec"));
            struct stat before;
            // lstat looks at the name itself, where stat would follow a symbolic link and describe
            // its target.
            ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
            LogCapture log;
            // Starts as true, so that finding false below proves the call ran to its end and
            // refused.
            bool saved = true;
            // Opening a named pipe for writing can wait until somebody reads from it. The helper
            // makes such a wait a failure of the test.
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                saved = one_codec ? mgr_->_write_texture_2d_to_file("stb", flat,
                                                                    name.path.c_str(), "jpg",
                                                                    nullptr)
                                  : mgr_->write_texture_2d_to_file(flat, name.path.c_str(),
                                                                   "jpg", nullptr);
            }));
            EXPECT_FALSE(saved);
            struct stat after;
            ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
            // The same mode and inode number as before mean that the name still holds the very
            // same object and not a new file put in its place.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(log.count_containing("Texture file " + name.path +
                                           " could not be written: " + name.reason + "."),
                      1u)
                << ::testing::PrintToString(log.lines());
        }
    }
}

class ScreenshotTest : public TextureMgrTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as it sets mgr_. The built-in codecs it registers are then
        // taken out, but stay alive through kept_.
        TextureMgrTest::SetUp();
        mgr_->unregister_all_image_codec_plugins();
        // Named "stb", which is both the default current name and the fallback, so each screenshot
        // reaches this codec unless a test selects another name.
        codec_ = keep(new RecordingCodec("stb", true));
        mgr_->register_image_codec_plugin(codec_);
    }

    // The picture's path in the test's folder.
    std::string shot(const std::string& name) const { return folder_.path(name); }
    // Whether a codec was handed a new file beside the picture's name: the name, a few letters
    // and ".tmp".
    ::testing::AssertionResult written_beside(const std::vector<std::string>& saves,
                                              const std::vector<std::string>& names) const
    {
        if (saves.size() != names.size())
            return ::testing::AssertionFailure() << saves.size() << " saves";
        for (size_t i = 0; i < saves.size(); ++i) {
            const std::string start = shot(names[i]) + ".";
            // rfind with position 0 asks whether the path starts with the picture's name and a
            // dot. The size check wants at least one letter before ".tmp" and runs before the
            // compare, which counts back from the end. For one.jpg, "one.jpg.ab.tmp" passes and
            // "one.jpg.tmp" does not.
            if (saves[i].rfind(start, 0) != 0 || saves[i].size() <= start.size() + 4 ||
                saves[i].compare(saves[i].size() - 4, 4, ".tmp") != 0)
                return ::testing::AssertionFailure() << saves[i] << " is not beside " << names[i];
        }
        return ::testing::AssertionSuccess();
    }

    RecordingCodec* codec_ = nullptr;
    FillingRenderer renderer_;
};

TEST_F(ScreenshotTest, SameSizeScreenshotsReuseTheBufferAndAResizeReplacesIt)
{
    renderer_.set_frame(4, 2);
    ASSERT_TRUE(mgr_->do_screenshot(&renderer_, shot("one.jpg").c_str(), false, "jpg", nullptr));
    // The address the codec was given, kept to see whether the next screenshot uses the same
    // memory.
    const unsigned char* buffer = codec_->saved_pixels;
    EXPECT_EQ(codec_->saved_format, vyk::PIXEL_FORMAT_BGRA_U8) << "kept: tagged BGRA";
    EXPECT_EQ(codec_->saved_width, 4u);
    EXPECT_EQ(codec_->saved_height, 2u);
    // The renderer wrote into the very buffer the codec then read, with no copy in between.
    EXPECT_EQ(renderer_.calls_of("get_color_buffer").at(0).args,
              std::vector<std::string>{text(buffer)});

    // Same frame size, so the buffer is used again. Pixels that must outlast the next screenshot
    // therefore have to be copied, as the codec does.
    ASSERT_TRUE(mgr_->do_screenshot(&renderer_, shot("two.jpg").c_str(), false, "jpg", nullptr));
    EXPECT_EQ(codec_->saved_pixels, buffer);

    // 8 x 3 needs 96 bytes where 4 x 2 needed 32, so the old buffer cannot serve.
    renderer_.set_frame(8, 3);
    ASSERT_TRUE(
        mgr_->do_screenshot(&renderer_, shot("three.jpg").c_str(), false, "jpg", nullptr));
    EXPECT_NE(codec_->saved_pixels, buffer);
    EXPECT_EQ(codec_->saved_width, 8u);
    EXPECT_EQ(codec_->saved_height, 3u);
    EXPECT_TRUE(written_beside(codec_->saves, {"one.jpg", "two.jpg", "three.jpg"}));
}

TEST_F(ScreenshotTest, RectangleScreenshotFlipsRowsAndRefusesAnEmptyRectangle)
{
    const std::string path = shot("shot.jpg");
    // Position 1, 1 and size 2 x 3, with the rows to be flipped. The position and size reach the
    // renderer unchanged.
    ASSERT_TRUE(mgr_->do_screenshot_v2(&renderer_, path.c_str(), 1, 1, 2, 3, true, "jpg", nullptr));
    EXPECT_EQ(renderer_.calls_of("get_color_buffer_v2").at(0).args,
              (std::vector<std::string>{text(codec_->saved_pixels), "1", "1", "2", "3"}));
    std::vector<unsigned char> expected;
    // A row is 2 pixels of 4 bytes, all holding the number of the row as it was read. Flipped, the
    // last row comes first: eight 2s, eight 1s, eight 0s.
    for (unsigned char row : {2, 1, 0})
        expected.insert(expected.end(), 8, row);
    EXPECT_EQ(codec_->saved_bytes, expected);

    renderer_.clear_calls();
    const char* name = path.c_str();
    EXPECT_FALSE(mgr_->do_screenshot_v2(&renderer_, name, 0, 0, 0, 3, false, "jpg", nullptr));
    EXPECT_FALSE(mgr_->do_screenshot_v2(&renderer_, name, 0, 0, 2, -1, false, "jpg", nullptr));
    // An empty or negative size is refused before the renderer is asked for anything.
    EXPECT_TRUE(renderer_.calls().empty());
    EXPECT_FALSE(mgr_->do_screenshot(&renderer_, path.c_str(), false, "jpg", nullptr))
        << "the renderer reports no frame";
    EXPECT_FALSE(mgr_->do_screenshot(nullptr, "shot.jpg", false, "jpg", nullptr));
    // Only the first screenshot reached the codec; none of the four refusals did.
    EXPECT_EQ(codec_->saves.size(), 1u);
}

TEST_F(ScreenshotTest, EveryCodecOfTheCurrentNameIsAskedBeforeTheFallback)
{
    // Two codecs share one name, and the one that refuses is registered first, so the second is
    // reached only if the search goes on after a refusal.
    RecordingCodec* refusing = keep(new RecordingCodec("shot", false));
    RecordingCodec* accepting = keep(new RecordingCodec("shot", true));
    mgr_->register_image_codec_plugin(refusing);
    mgr_->register_image_codec_plugin(accepting);
    mgr_->set_current_image_codec_name("shot");
    renderer_.set_frame(1, 1);

    ASSERT_TRUE(mgr_->do_screenshot(&renderer_, shot("a.jpg").c_str(), false, "jpg", nullptr));
    EXPECT_EQ(refusing->saves.size(), 1u);
    EXPECT_EQ(accepting->saves.size(), 1u);
    // The fallback stays unasked as long as some codec of the current name accepts.
    EXPECT_TRUE(codec_->saves.empty());

    // Now each codec named "shot" refuses, and only then does "stb" get its turn. The refusing
    // codec is asked again, which makes two saves.
    mgr_->unregister_image_codec_plugin(accepting);
    ASSERT_TRUE(mgr_->do_screenshot(&renderer_, shot("b.jpg").c_str(), false, "jpg", nullptr));
    EXPECT_EQ(refusing->saves.size(), 2u);
    EXPECT_TRUE(written_beside(codec_->saves, {"b.jpg"})) << "the fallback \"stb\"";
}

// The codec writes beside the name: while it writes, the name holds the last whole picture, and
// it holds it still when the codec fails midway. Only a whole new picture replaces it.
TEST_F(ScreenshotTest, APictureReplacesTheLastOneWholeOrNotAtAll)
{
    const std::string path = shot("frame.jpg");
    TempFolder::write(path, "the last whole picture");
    std::vector<std::string> seen_while_saving;
    // Runs inside the save and reads the final name, not the file the codec was given. It captures
    // locals by reference, so the codec must not save again once this test has returned.
    codec_->while_saving = [&] {
        const std::vector<unsigned char> bytes = TempFolder::read(path);
        seen_while_saving.emplace_back(bytes.begin(), bytes.end());
    };
    renderer_.set_frame(2, 2);
    ASSERT_TRUE(mgr_->do_screenshot(&renderer_, path.c_str(), false, "jpg", nullptr));
    // A single entry also shows that the codec was called just once.
    EXPECT_EQ(seen_while_saving, std::vector<std::string>{"the last whole picture"});
    EXPECT_EQ(TempFolder::read(path), codec_->saved_bytes);
    ASSERT_TRUE(written_beside(codec_->saves, {"frame.jpg"}));
    // The file beside the name is gone after success as well, so finished screenshots leave no
    // extra files in the folder.
    EXPECT_FALSE(TempFolder::exists(codec_->saves.back()));

    mgr_->unregister_all_image_codec_plugins();
    // This codec writes 8 of the 16 bytes of the 2 x 2 frame and then answers false, so an
    // unfinished file really exists when the manager hears of the failure.
    RecordingCodec* failing = keep(new RecordingCodec("stb", false));
    mgr_->register_image_codec_plugin(failing);
    const std::vector<unsigned char> before = TempFolder::read(path);
    EXPECT_FALSE(mgr_->do_screenshot(&renderer_, path.c_str(), false, "jpg", nullptr));
    ASSERT_TRUE(written_beside(failing->saves, {"frame.jpg"}));
    // Holds the picture of the first screenshot, whole. A manager that handed the final name to
    // the codec would leave 8 bytes here.
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_FALSE(TempFolder::exists(failing->saves.back())) << "the half-written file is removed";
}

}  // namespace

}  // namespace texture_mgr_test
