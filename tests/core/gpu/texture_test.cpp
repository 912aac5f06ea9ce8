// Textures: their shared data records, what they ask of the renderer (bind, update, upload,
// sampler state), creation of each kind, CPU edits and the stale mark, textures taken from
// render targets and read-backs into the CPU image.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/filling_renderer.h"
#include "tests/support/recording_renderer.h"

namespace texture_test {

namespace {

using vyk::GpuRenderTarget;
using vyk::Image;
using vyk::RecordingRenderer;
using vyk::Renderer;
using vyk::Texture;
using vyk::TextureData;
using vyk::vec4;

// Prints a value just as the recording renderer prints the arguments of a recorded call. Expected
// calls are put together from these texts and compared as whole strings, so a pointer argument
// needs no fixed address: the test asks for its text at run time.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

const std::string NO_DATA = text(static_cast<TextureData*>(nullptr));

// A texture held the way a material holds one; released through release(renderer).
Texture* held_texture()
{
    Texture* texture = new Texture;
    // This is the one reference that release() gives back, so a test that calls held_texture()
    // ends with a single release of that texture and must not use it afterwards.
    texture->add_ref();
    return texture;
}

// ---- A new texture ----

TEST(TextureTest, NewTextureIsANamedEmpty2DTextureWaitingForItsPixels)
{
    Texture* texture = held_texture();
    TextureData* data = texture->get_data_ptr();
    ASSERT_NE(data, nullptr);
    // The default name is built from the node's id, so an id of 7 gives "texture_7". The texture
    // and its data record both have to carry it.
    const std::string name = "texture_" + std::to_string(texture->getid());
    // The cast picks the node's get_type(). Called on a Texture, get_type() answers with the kind
    // of texture instead, as the array and cube map tests use it.
    EXPECT_EQ(static_cast<vyk::Node*>(texture)->get_type(), vyk::NODE_TYPE_TEXTURE);
    EXPECT_EQ(std::string(texture->get_name()), name);
    EXPECT_EQ(std::string(data->get_texture_name()), name);
    EXPECT_EQ(data->get_texture_id(), texture->getid());
    EXPECT_EQ(data->get_ref(), 1);
    EXPECT_EQ(data->get_type(), vyk::TEXTURE_TYPE_2D);
    EXPECT_EQ(texture->get_filtering_mode(), vyk::SAMPLER_FILTERING_MODE_BILINEAR);
    EXPECT_EQ(texture->get_addressing_mode(), vyk::SAMPLER_ADDRESSING_MODE_REPEAT);
    EXPECT_FLOAT_EQ(texture->get_anisotropy(), 1.0f);
    EXPECT_EQ(texture->get_mipmap_base_level(), 0);
    EXPECT_EQ(texture->get_mipmap_max_level(), -1);
    EXPECT_TRUE(data->gen_mipmaps);
    EXPECT_FALSE(texture->get_gpu_compression_state());
    EXPECT_TRUE(data->get_s3tc_compression_state());
    // The mark is already set before there are any pixels. Tests that want to see an edit set it
    // therefore have to clear it first.
    EXPECT_TRUE(data->gpu_update_needed);
    EXPECT_FALSE(texture->is_loaded_in_gpu_memory());
    EXPECT_EQ(texture->get_renderer_id(), 0);

    texture->set_name("bricks");
    EXPECT_STREQ(data->get_texture_name(), "bricks");
    data->renderer_id = 12;
    EXPECT_EQ(texture->get_renderer_id(), 12) << "the uploading renderer's id, from the data";
    texture->release(nullptr, nullptr);
}

// ---- Sharing data records ----

TEST(TextureSharingTest, FirstReleaseKeepsThePixelsAndTheLastFreesAndUnloadsThem)
{
    RecordingRenderer renderer;
    Texture* first = held_texture();
    ASSERT_TRUE(first->create_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true));
    ASSERT_TRUE(first->set_texel_2d(1, 1, vec4(255.0f, 0.0f, 0.0f, 255.0f)));
    Texture* second = held_texture();
    // The text is taken before sharing, because sharing lets this record go and get_data_ptr()
    // then returns the other texture's record.
    const std::string second_own = text(second->get_data_ptr());

    ASSERT_TRUE(second->share_texture_data(&renderer, first));
    TextureData* shared = first->get_data_ptr();
    EXPECT_EQ(second->get_data_ptr(), shared);
    EXPECT_EQ(shared->get_ref(), 2);
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"texture_unload(" + second_own + ")"})
        << "the record that nothing holds any more goes at once";
    ASSERT_TRUE(second->share_texture_data(&renderer, first));
    EXPECT_EQ(shared->get_ref(), 2) << "sharing again what is already shared counts nothing";
    EXPECT_FALSE(second->share_texture_data(&renderer, nullptr));
    // Sharing has already recorded one texture_unload, for the second texture's own record.
    // Without clearing it, the count of 0 expected after the first release would be 1.
    renderer.clear_calls();

    // The 0 returned here is the texture's own reference count, which is separate from the
    // record's: the texture is gone while its record goes on with one holder.
    EXPECT_EQ(first->release(&renderer, nullptr), 0);
    EXPECT_EQ(renderer.count("texture_unload"), 0u);
    EXPECT_EQ(shared->get_ref(), 1);
    float texel[4] = {};
    // Reading through the second texture after the first is gone shows that the record kept the
    // pixels. The two calls use different scales: red was written as 255 and is read back as 1.0.
    ASSERT_TRUE(second->get_texel_2d_v2(1, 1, texel));
    EXPECT_FLOAT_EQ(texel[0], 1.0f);

    // This too must be read before the release, since the record does not outlive its last holder.
    const std::string shared_text = text(shared);
    EXPECT_EQ(second->release(&renderer, nullptr), 0);
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"texture_unload(" + shared_text + ")"});
}

// With a count of 1, letting the old record go before taking the new one would bring it to 0 and
// free the very record about to be set. Both ways in must notice that the record is the same and
// change nothing.
TEST(TextureSharingTest, SettingTheRecordATextureAlreadyHoldsKeepsPixelsAndGpuCopy)
{
    const struct {
        const char* how;
        std::function<bool(Texture*, Renderer*)> share;
    } cases[] = {
        {"sharing with itself", [](Texture* t, Renderer* r) { return t->share_texture_data(r, t); }},
        {"setting its own record",
         [](Texture* t, Renderer* r) { return t->_set_texture_data(r, t->get_data_ptr()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingRenderer renderer;
        Texture* texture = held_texture();
        ASSERT_TRUE(texture->create_2d(2, 1, vyk::PIXEL_FORMAT_R_U8, true));
        // The index runs along the buffer, so in this 2 by 1 image of one byte a pixel it
        // addresses byte 1, and 9.0 is stored as the byte 9.
        ASSERT_TRUE(texture->set_texel_1d(1, vec4(9.0f, 0.0f, 0.0f, 0.0f)));
        TextureData* data = texture->get_data_ptr();
        // No real upload takes place. The GPU name and the loaded state are written by hand so
        // that a record that was reset or replaced would show by losing them.
        data->set_opengl_texture_id(5);
        data->set_loaded_in_gpu_memory_state(true);
        // Keeping the address lets the test tell an untouched buffer from a new one with the same
        // contents.
        unsigned char* pixels = texture->get_pixmap_u8_ptr();

        EXPECT_TRUE(c.share(texture, &renderer));
        EXPECT_EQ(texture->get_data_ptr(), data);
        EXPECT_EQ(data->get_ref(), 1);
        EXPECT_EQ(texture->get_pixmap_u8_ptr(), pixels);
        EXPECT_EQ(pixels[1], 9);
        EXPECT_EQ(data->opengl_texture_id, 5u);
        EXPECT_TRUE(data->is_loaded_in_gpu_memory());
        EXPECT_TRUE(renderer.calls().empty());
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureSharingTest, ReinitialisingReplacesTheRecordAndLetsTheOldOneGo)
{
    RecordingRenderer renderer;
    Texture* texture = held_texture();
    ASSERT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true));
    const std::string old_text = text(texture->get_data_ptr());

    // Unlike setting the same record again, _init always starts from a fresh one. The old record
    // had a single holder, so it is unloaded through the renderer given here, and the texture is
    // left with no size and no pixels.
    EXPECT_TRUE(texture->_init(&renderer));
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"texture_unload(" + old_text + ")"});
    EXPECT_EQ(texture->get_width(), 0u);
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), nullptr);
    EXPECT_EQ(texture->get_data_ptr()->get_ref(), 1);
    texture->release(nullptr, nullptr);
}

TEST(TextureSharingTest, TextureDestroyedWithoutItsCleanUpStillLetsGoOfItsRecord)
{
    Texture* first = held_texture();
    // This texture is made without add_ref(), because it is destroyed through kill() below and
    // never released. Its record is still counted: sharing brings the count to 2, and destroying
    // the texture has to bring it back to 1.
    Texture* second = new Texture;
    ASSERT_TRUE(second->share_texture_data(nullptr, first));
    EXPECT_EQ(first->get_data_ptr()->get_ref(), 2);

    second->kill(nullptr, nullptr);
    EXPECT_EQ(first->get_data_ptr()->get_ref(), 1);
    first->release(nullptr, nullptr);
}

// ---- What the renderer is asked ----

TEST(TextureGpuTest, BindSendsStalePixelsOnlyWhenTheBindTook)
{
    // The first two flags are the answers the renderer is told to give and stale is the mark
    // before the bind. The last two are the outcome: whether an update call follows, and the mark
    // afterwards.
    const struct {
        const char* what;
        bool bind_answer;
        bool update_answer;
        bool stale;
        bool update_sent;
        bool stale_after;
    } cases[] = {
        // Not on the GPU: an update now would write into whatever is bound on the unit.
        {"a texture not on the GPU leaves the bound one alone", false, true, true, false, true},
        {"stale pixels follow the bind", true, true, true, true, false},
        {"current pixels are not sent again", true, true, false, false, false},
        {"a refused update stays due for the next bind", true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRenderer renderer;
        renderer.set_answer("texture_bind", c.bind_answer);
        renderer.set_answer("texture_2d_update", c.update_answer);
        Texture* texture = held_texture();
        ASSERT_TRUE(texture->create_2d(4, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
        TextureData* data = texture->get_data_ptr();
        // Set after create_2d so that it overrides whatever mark the creation left.
        data->gpu_update_needed = c.stale;

        // bind() returns true in all four cases, even when the renderer refuses the bind or the
        // update. A caller cannot learn from the result whether the pixels arrived; only the mark
        // tells.
        EXPECT_TRUE(texture->bind(&renderer, 3));
        // The whole list is compared in order, so an update sent ahead of the bind would fail the
        // test as well. The update covers the full image: from 0, 0 with a width of 4 and a height
        // of 2.
        std::vector<std::string> expected = {"texture_bind(" + text(data) + ", 3)"};
        if (c.update_sent)
            expected.push_back("texture_2d_update(" + text(data) + ", 0, 0, 4, 2, true)");
        EXPECT_EQ(renderer.call_texts(), expected);
        // The mark is cleared only by an update that the renderer accepted. Clearing it on a
        // refusal would leave old pixels on the GPU with nothing to cause another try.
        EXPECT_EQ(data->gpu_update_needed, c.stale_after);
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureGpuTest, MemoryUpdateWritesTheWholeImageOfItsKindAndKnowsNoOther)
{
    // Each kind has its own renderer call with its own arguments: offset and size for 2D, offset
    // and length for 1D, the record alone for a cube map. Rectangles and 2D arrays have none, so
    // the update must report failure and not fall back on the 2D call.
    const struct {
        const char* kind;
        std::function<bool(Texture*)> create;
        const char* call;  // % stands for the texture's data; empty: no update for this kind
    } cases[] = {
        {"2D", [](Texture* t) { return t->create_2d(4, 2, vyk::PIXEL_FORMAT_RGB_U8, true); },
         "texture_2d_update(%, 0, 0, 4, 2, true)"},
        {"1D", [](Texture* t) { return t->create_1d(5, vyk::PIXEL_FORMAT_RGB_U8, true); },
         "texture_1d_update(%, 0, 5)"},
        {"cube map", [](Texture* t) { return t->create_cubemap(8, vyk::PIXEL_FORMAT_RGB_U8, true); },
         "texture_cube_update(%)"},
        {"rectangle",
         [](Texture* t) { return t->create_2d_rectangle(4, 2, vyk::PIXEL_FORMAT_RGB_U8, true); },
         ""},
        {"2D array",
         [](Texture* t) { return t->create_2d_array(2, 2, 2, vyk::PIXEL_FORMAT_RGB_U8, true); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordingRenderer renderer;
        Texture* texture = held_texture();
        ASSERT_TRUE(c.create(texture));
        TextureData* data = texture->get_data_ptr();
        EXPECT_FALSE(texture->gpu_memory_update(nullptr));

        std::string expected = c.call;
        // An empty call text marks a kind without an update. This one flag then decides the
        // expected result, the expected call list and, inverted, the mark that is left.
        const bool known = !expected.empty();
        if (known)
            expected.replace(expected.find('%'), 1, text(data));
        EXPECT_EQ(texture->gpu_memory_update(&renderer), known);
        EXPECT_EQ(renderer.call_texts(), known ? std::vector<std::string>{expected}
                                               : std::vector<std::string>{});
        EXPECT_EQ(data->gpu_update_needed, !known) << "current only after a taken update";
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureGpuTest, OperationsHandTheRecordToTheRendererAndNeedOne)
{
    // Several operations share one renderer call. Unbinding is a bind of null on the same unit,
    // and image_unbind likewise passes null, with 1 in the place where image_bind puts the access
    // type. The final true given to upload does not appear in texture_load.
    const struct {
        const char* call;  // % stands for the texture's data
        std::function<bool(Texture*, Renderer*)> run;
    } cases[] = {
        {"texture_bind(null, 2)", [](Texture* t, Renderer* r) { return t->unbind(r, 2); }},
        {"texture_bind(%, 2)", [](Texture* t, Renderer* r) { return t->activate(r, 2); }},
        {"image_texture_bind(%, 1, 2)",
         [](Texture* t, Renderer* r) { return t->image_bind(r, 1, vyk::DATA_ACCESS_TYPE_READ_ONLY); }},
        {"image_texture_bind(null, 1, 1)", [](Texture* t, Renderer* r) { return t->image_unbind(r, 1); }},
        {"texture_load(null, %, 4)", [](Texture* t, Renderer* r) { return t->upload(r, 4, true); }},
        {"texture_unload(%)", [](Texture* t, Renderer* r) { return t->unload(r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        RecordingRenderer renderer;
        Texture* texture = held_texture();
        // A bind sends stale pixels along, as the bind test shows. Clearing the mark keeps each
        // operation at the single call expected here.
        texture->get_data_ptr()->gpu_update_needed = false;
        std::string expected = c.call;
        if (expected.find('%') != std::string::npos)
            expected.replace(expected.find('%'), 1, text(texture->get_data_ptr()));

        // The run without a renderer comes first and must fail; the run after it must then leave
        // exactly one call.
        EXPECT_FALSE(c.run(texture, nullptr));
        EXPECT_TRUE(c.run(texture, &renderer));
        EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{expected});
        texture->release(nullptr, nullptr);
    }

    // The renderer's API type decides which load call upload() makes. For Direct3D 12 it is
    // texture_load_d3d12, which also receives the last argument, the true that the plain
    // texture_load leaves out.
    RecordingRenderer explicit_api;
    explicit_api.set_api_type(vyk::VYK_API3D_DIRECT3D12);
    Texture* texture = held_texture();
    EXPECT_TRUE(texture->upload(&explicit_api, 4, true));
    EXPECT_EQ(explicit_api.call_texts(),
              std::vector<std::string>{"texture_load_d3d12(null, " + text(texture->get_data_ptr()) +
                                       ", 4, true)"});
    texture->release(nullptr, nullptr);
}

TEST(TextureGpuTest, SamplerStateIsStoredAndAppliedAtOnceWhenARendererIsGiven)
{
    RecordingRenderer renderer;
    Texture* texture = held_texture();
    const std::string data = text(texture->get_data_ptr());

    // Without a renderer the setters only store the value. That lets a texture be set up before
    // any renderer exists.
    texture->set_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
    texture->set_addressing_mode(nullptr, vyk::SAMPLER_ADDRESSING_MODE_CLAMP_TO_BORDER);
    texture->set_anisotropy(nullptr, 4.0f);
    EXPECT_EQ(texture->get_filtering_mode(), vyk::SAMPLER_FILTERING_MODE_NEAREST);
    EXPECT_EQ(texture->get_addressing_mode(), vyk::SAMPLER_ADDRESSING_MODE_CLAMP_TO_BORDER);
    EXPECT_FLOAT_EQ(texture->get_anisotropy(), 4.0f);

    // These values differ from the ones stored above, so the getter shows that a call with a
    // renderer stores as well as applies. Both modes are printed as their enumerator's number,
    // which is 3 in each case.
    texture->set_filtering_mode(&renderer, vyk::SAMPLER_FILTERING_MODE_TRILINEAR);
    texture->set_addressing_mode(&renderer, vyk::SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT);
    texture->set_anisotropy(&renderer, 8.0f);
    EXPECT_EQ(texture->get_filtering_mode(), vyk::SAMPLER_FILTERING_MODE_TRILINEAR);
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{"set_texture_filtering_mode(" + data + ", 3)",
                                        "set_texture_addressing_mode(" + data + ", 3)",
                                        "set_texture_anisotropy(" + data + ", " + text(8.0f) + ")"}));
    texture->release(nullptr, nullptr);
}

// ---- Kinds of texture ----

TEST(TextureKindsTest, ArrayLayersAreMadeClearedAndCheckedByIndex)
{
    Texture* texture = held_texture();
    ASSERT_TRUE(texture->create_2d_array(64, 64, 3, vyk::PIXEL_FORMAT_RGBA_U8, true));
    TextureData* data = texture->get_data_ptr();
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D_ARRAY);
    EXPECT_EQ(data->get_num_layers(), 3u);
    // Layers are counted apart from depth: an array of three layers still has a depth of 1.
    EXPECT_EQ(texture->get_depth(), 1u);
    for (uint64_t i = 0; i < 3; ++i) {
        const unsigned char* pixels = data->get_layer_pixmap_u8_ptr(i);
        ASSERT_NE(pixels, nullptr);
        // A layer takes 64 * 64 * 4 = 16384 bytes, and every one of them is compared, so a layer
        // cleared only in part would be caught.
        EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 64 * 64 * 4),
                  std::vector<unsigned char>(64 * 64 * 4, 0))
            << "layer " << i;
    }

    data->gpu_update_needed = false;
    const vec4 red(255.0f, 0.0f, 0.0f, 255.0f);
    // The layer index comes first. With three layers the valid ones are 0 to 2, so 3 is the first
    // that must be refused, for writing here and for reading below.
    EXPECT_FALSE(texture->set_texel_2d_array_v1(3, 0, 0, red));
    EXPECT_FALSE(data->gpu_update_needed) << "a refused edit leaves the mark";
    EXPECT_TRUE(texture->set_texel_2d_array_v1(2, 1, 0, red));
    EXPECT_TRUE(data->gpu_update_needed);
    float texel[4] = {};
    EXPECT_TRUE(texture->get_texel_2d_array_v2(2, 1, 0, texel));
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FALSE(texture->get_texel_2d_array_v1(3, 0, texel));
    texture->release(nullptr, nullptr);
}

TEST(TextureKindsTest, ArrayWhoseLayerCannotBeMadeLogsItAndKeepsNoLayers)
{
    LogCapture capture;
    Texture* texture = held_texture();
    // A good array is made first, so the failing call has two layers and an array type to deal
    // with. Afterwards the old layers must be gone, while the type stays what this call set.
    ASSERT_TRUE(texture->create_2d_array(4, 4, 2, vyk::PIXEL_FORMAT_RGB_U8, true));

    EXPECT_FALSE(texture->create_2d_array(4, 4, 2, vyk::PIXEL_FORMAT_NONE, true));
    EXPECT_EQ(capture.count("texture 2D array: failed to allocate memory for layer 0"), 1u);
    EXPECT_EQ(texture->get_data_ptr()->get_num_layers(), 0u);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D_ARRAY) << "the type is left as it was";
    texture->release(nullptr, nullptr);
}

TEST(TextureKindsTest, CubeMapSizeIsItsFaceSizeNotItsImagesWidth)
{
    Texture* texture = held_texture();
    // The false leaves out the pixel buffers; the size and format are recorded all the same. The
    // texture's own image stays empty, which is why its width is 0 and code that wants the size of
    // a cube map must ask for get_cubemap_size().
    ASSERT_TRUE(texture->create_cubemap(128, vyk::PIXEL_FORMAT_RGB_U8, false));
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
    EXPECT_EQ(texture->get_width(), 0u);
    EXPECT_EQ(texture->get_cubemap_size(), 128u);
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    // The six faces are numbered 0 to 5, so 6 is the first value out of range. The cast is needed
    // to pass a number that names no face.
    EXPECT_EQ(texture->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(6)), nullptr);
    texture->release(nullptr, nullptr);
}

// ---- CPU edits ----

TEST(TextureEditTest, WholeBufferWritesNeedTheImagesOwnLayout)
{
    using Write = bool (Texture::*)(void*);
    // A write copies a fixed number of bytes a pixel, so the image must have that layout. For 2 by
    // 2 pixels, RGB_F32 holds 48 bytes where an RGBA float write brings 64, and RGBA_U8 holds 16.
    // BGRA_U8 accepts the RGBA write because it also has four bytes a pixel.
    const struct {
        vyk::PIXEL_FORMAT format;
        Write write;
        bool accepted;
    } cases[] = {
        {vyk::PIXEL_FORMAT_R_U8, &Texture::update_pixmap_r_u8, true},
        // Four bytes a pixel into a buffer of one would overrun it.
        {vyk::PIXEL_FORMAT_R_U8, &Texture::update_pixmap_rgba_u8, false},
        {vyk::PIXEL_FORMAT_BGRA_U8, &Texture::update_pixmap_rgba_u8, true},
        {vyk::PIXEL_FORMAT_RGB_F32, &Texture::update_pixmap_rgb_f32, true},
        {vyk::PIXEL_FORMAT_RGB_F32, &Texture::update_pixmap_rgba_f32, false},
        {vyk::PIXEL_FORMAT_RGBA_U8, &Texture::update_pixmap_rgba_f32, false},
    };
    // At 256 bytes the source is larger than the biggest write tried here, 2 * 2 * 4 floats or 64
    // bytes, so no accepted write reads past its end.
    std::vector<float> source(64, 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Texture* texture = held_texture();
        ASSERT_TRUE(texture->create_2d(2, 2, c.format, true));
        // Making the image leaves the texture waiting for an upload. With the mark cleared, only
        // an accepted write can set it again, and a refused one must leave it clear.
        texture->get_data_ptr()->gpu_update_needed = false;
        EXPECT_EQ((texture->*c.write)(source.data()), c.accepted);
        EXPECT_EQ(texture->get_data_ptr()->gpu_update_needed, c.accepted);
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureEditTest, FlipsSetTheStaleMarkAsAskedAndRefusalsLeaveIt)
{
    Texture* texture = held_texture();
    TextureData* data = texture->get_data_ptr();
    EXPECT_FALSE(texture->flip_vertical(false)) << "nothing to flip yet";
    EXPECT_TRUE(data->gpu_update_needed);

    ASSERT_TRUE(texture->create_2d(1, 2, vyk::PIXEL_FORMAT_R_U8, true));
    ASSERT_TRUE(texture->set_texel_1d(0, vec4(7.0f, 0.0f, 0.0f, 0.0f)));
    // The argument becomes the mark: false does not merely leave it alone but clears it. A caller
    // who passes false has to get the flipped pixels to the GPU in some other way.
    EXPECT_TRUE(texture->flip_vertical(false));
    EXPECT_FALSE(data->gpu_update_needed) << "the next bind sends nothing";
    // The image is one pixel wide and two high, so the vertical flip swaps its two bytes and the 7
    // moves from index 0 to index 1.
    EXPECT_EQ(texture->get_pixmap_u8_ptr()[1], 7);
    // In an image one pixel wide this flip moves nothing, yet the mark is still set as asked.
    EXPECT_TRUE(texture->flip_horizontal(true));
    EXPECT_TRUE(data->gpu_update_needed);
    texture->release(nullptr, nullptr);
}

// ---- Render-target textures ----

TEST(TextureRenderTargetTest, TakesTheTargetsTextureSizeAndFormatWithoutPixels)
{
    GpuRenderTarget target;
    target.width = 640;
    target.height = 480;
    target.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    // The two names differ so that the result shows which attachment was read. Colour index 8
    // gives the name 0, and the call still succeeds and takes over the size and format.
    target.api.color_textures[1] = 77;
    target.api.depth_texture = 88;
    const struct {
        const char* what;
        std::function<bool(Texture*, GpuRenderTarget*)> init;
        unsigned int gl_name;
    } cases[] = {
        {"colour 1", [](Texture* t, GpuRenderTarget* g) { return t->init_color_texture_from_render_target(g, 1); }, 77},
        {"colour 8", [](Texture* t, GpuRenderTarget* g) { return t->init_color_texture_from_render_target(g, 8); }, 0},
        {"depth", [](Texture* t, GpuRenderTarget* g) { return t->init_depth_texture_from_render_target(g); }, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* texture = held_texture();
        // The texture starts with another size, format and kind and with pixels of its own, so
        // each value checked below has to come from the render target.
        ASSERT_TRUE(texture->create_2d_rectangle(4, 4, vyk::PIXEL_FORMAT_RGB_U8, true));
        EXPECT_FALSE(c.init(texture, nullptr));

        EXPECT_TRUE(c.init(texture, &target));
        TextureData* data = texture->get_data_ptr();
        EXPECT_EQ(data->opengl_texture_id, c.gl_name);
        EXPECT_TRUE(data->opengl_texture_id_adopted) << "the target keeps owning the name";
        EXPECT_EQ(texture->get_width(), 640u);
        EXPECT_EQ(texture->get_height(), 480u);
        EXPECT_EQ(texture->get_depth(), 1u);
        EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
        EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);
        EXPECT_TRUE(texture->is_loaded_in_gpu_memory());
        // The content exists only on the GPU. A mark left set would make the next bind try to send
        // pixels the texture does not have.
        EXPECT_FALSE(data->gpu_update_needed);
        EXPECT_EQ(texture->get_pixmap_u8_ptr(), nullptr) << "the earlier pixels are gone";
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureRenderTargetTest, SecondFormsAskTheRendererWithItsCurrentGpu)
{
    // The address is made up and must never be followed. The recording renderer only hands it back
    // and prints it, which is enough to see that the current GPU is passed on.
    vyk::RendererGpu* const gpu = reinterpret_cast<vyk::RendererGpu*>(0x1000);
    GpuRenderTarget target;
    RecordingRenderer renderer;
    renderer.set_answer("renderer_gpu_get_current", gpu);
    // The depth call is told to fail and the colour call is not, so the differing results below
    // show that the renderer's answer is passed through.
    renderer.set_answer("texture_2d_init_from_depth_render_target", false);
    Texture* texture = held_texture();
    const std::string data = text(texture->get_data_ptr());

    EXPECT_FALSE(texture->init_color_texture_from_render_target_v2(nullptr, &target, 2));
    EXPECT_TRUE(texture->init_color_texture_from_render_target_v2(&renderer, &target, 2));
    EXPECT_FALSE(texture->init_depth_texture_from_render_target_v2(&renderer, &target));
    // The GPU is asked for anew before each call and not remembered. The attempt without a
    // renderer leaves no trace in the list.
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{
                  "renderer_gpu_get_current()",
                  "texture_2d_init_from_color_render_target(" + text(gpu) + ", " + data + ", " +
                      text(&target) + ", 2)",
                  "renderer_gpu_get_current()",
                  "texture_2d_init_from_depth_render_target(" + text(gpu) + ", " + data + ", " +
                      text(&target) + ")"}));
    texture->release(nullptr, nullptr);
}

// ---- Read-backs ----

TEST(TextureReadBackTest, ImageIsMadeAnewWheneverItCannotTakeTheTargetsPixels)
{
    GpuRenderTarget target;
    target.width = 4;
    target.height = 3;
    target.pixel_format = vyk::PIXEL_FORMAT_BGRA_U8;
    // The read needs 4 * 3 * 4 = 48 bytes. An RGB image of the same size has only 36, and one made
    // without a buffer has none, so both are made anew. The kind falls back to 2D only when the
    // size changes; otherwise the rectangle stays a rectangle.
    const struct {
        const char* what;
        uint64_t width, height;
        vyk::PIXEL_FORMAT format;
        bool allocate;
        bool reused;
        vyk::TEXTURE_TYPE type_after;
    } cases[] = {
        {"another size", 2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true, false, vyk::TEXTURE_TYPE_2D},
        {"same size, fewer bytes a pixel", 4, 3, vyk::PIXEL_FORMAT_RGB_U8, true, false,
         vyk::TEXTURE_TYPE_2D_RECTANGLE},
        {"same size, no buffer", 4, 3, vyk::PIXEL_FORMAT_RGBA_U8, false, false,
         vyk::TEXTURE_TYPE_2D_RECTANGLE},
        {"same size and format", 4, 3, vyk::PIXEL_FORMAT_RGBA_U8, true, true,
         vyk::TEXTURE_TYPE_2D_RECTANGLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillingRenderer renderer;
        Texture* texture = held_texture();
        ASSERT_TRUE(texture->create_2d_rectangle(c.width, c.height, c.format, c.allocate));
        const unsigned char* before = texture->get_pixmap_u8_ptr();

        EXPECT_TRUE(texture->update_pixmap_rgba_u8_from_render_target(&renderer, &target));
        const unsigned char* pixels = texture->get_pixmap_u8_ptr();
        ASSERT_NE(pixels, nullptr);
        // The buffer's address shows whether the image was kept. Only one that already matches in
        // size and format and has a buffer may be reused.
        EXPECT_EQ(pixels == before, c.reused);
        EXPECT_EQ(texture->get_width(), 4u);
        EXPECT_EQ(texture->get_height(), 3u);
        EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
        EXPECT_EQ(texture->get_type(), c.type_after);
        // One read is expected, straight into the buffer the texture ends up with. A read made
        // before the image was replaced would show another address.
        EXPECT_EQ(renderer.call_texts(),
                  std::vector<std::string>{"gpu_render_target_read_color_pixmap_rgba_u8(" +
                                           text(&target) + ", " + text(pixels) + ")"});
        EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4 * 4 * 3),
                  std::vector<unsigned char>(4 * 4 * 3, 0x5a));
        texture->release(nullptr, nullptr);
    }
}

TEST(TextureReadBackTest, TargetOfTheWrongFormatIsRefusedAndChangesNothing)
{
    GpuRenderTarget rgb;
    rgb.width = rgb.height = 2;
    rgb.pixel_format = vyk::PIXEL_FORMAT_RGB_U8;
    GpuRenderTarget rgba;
    rgba.width = rgba.height = 2;
    rgba.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    RecordingRenderer renderer;
    Texture* texture = held_texture();
    ASSERT_TRUE(texture->create_2d(1, 1, vyk::PIXEL_FORMAT_R_U8, true));
    const unsigned char* pixels = texture->get_pixmap_u8_ptr();

    // Each read wants a target with its own number of channels, in the first form as in the
    // second. The check has to come before the renderer is asked and before the image is touched,
    // so that a refusal leaves the address, size and format as they were.
    EXPECT_FALSE(texture->update_pixmap_rgb_u8_from_render_target(&renderer, &rgba));
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_render_target(&renderer, &rgb));
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_render_target_v2(&renderer, &rgb));
    EXPECT_FALSE(texture->update_pixmap_rgb_u8_from_render_target(&renderer, nullptr));
    EXPECT_FALSE(texture->update_pixmap_rgb_u8_from_render_target(nullptr, &rgb));
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), pixels);
    EXPECT_EQ(texture->get_width(), 1u);
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    texture->release(nullptr, nullptr);
}

TEST(TextureReadBackTest, SecondFormBorrowsTheRenderersCopyOfTheTarget)
{
    GpuRenderTarget target;
    target.width = 3;
    target.height = 2;
    target.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    // The buffer holds 3 * 2 * 4 = 24 bytes and stays the property of this vector. The texture
    // must not free it, and it has to live for as long as the texture points at it.
    std::vector<unsigned char> renderer_copy(3 * 2 * 4, 0x33);
    RecordingRenderer renderer;
    renderer.set_answer("gpu_render_target_get_color_pixmap_rgba_u8", renderer_copy.data());
    Texture* texture = held_texture();
    ASSERT_TRUE(texture->create_2d_rectangle(3, 2, vyk::PIXEL_FORMAT_RGB_U8, true));

    EXPECT_TRUE(texture->update_pixmap_rgba_u8_from_render_target_v2(&renderer, &target));
    // The same address means that nothing was copied: the texture looks straight into the
    // renderer's buffer, unlike the first form, which has the pixels read into the texture's own.
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), renderer_copy.data());
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_2D);

    // When the renderer has no copy to give, the call fails and the pointer borrowed earlier is
    // dropped as well, so the texture does not go on pointing at a buffer it does not own.
    renderer.set_answer("gpu_render_target_get_color_pixmap_rgba_u8", nullptr);
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_render_target_v2(&renderer, &target));
    EXPECT_EQ(texture->get_pixmap_u8_ptr(), nullptr);
    texture->release(nullptr, nullptr);
}

TEST(TextureReadBackTest, FramebufferReadMakesAnRgbaImageOfTheBuffersSize)
{
    FillingRenderer renderer;
    renderer.set_frame(3, 2);
    Texture* texture = held_texture();
    // The image already has the frame's size but only three bytes a pixel, 18 in all, while the
    // frame needs 24. It must therefore be made anew.
    ASSERT_TRUE(texture->create_2d(3, 2, vyk::PIXEL_FORMAT_RGB_U8, true));

    EXPECT_TRUE(texture->update_pixmap_rgba_u8_from_framebuffer(&renderer));
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    const unsigned char* pixels = texture->get_pixmap_u8_ptr();
    // Each row is filled with its own number, so the first 3 * 4 = 12 bytes are 0 and the next 12
    // are 1. This shows that both rows arrive whole and in order.
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 24),
              (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // A frame without size is refused before any pixels are asked for. The calls are cleared first
    // so that the successful read above does not count.
    renderer.set_frame(0, 0);
    renderer.clear_calls();
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_framebuffer(&renderer));
    EXPECT_EQ(renderer.count("get_color_buffer"), 0u);
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_framebuffer(nullptr));
    texture->release(nullptr, nullptr);
}

}  // namespace

}  // namespace texture_test
