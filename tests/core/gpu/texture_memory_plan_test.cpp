// The bytes a texture or render target is planned at, and the texture creators that refuse
// what passes the limit before anything is made: one line naming the texture, its texels,
// their bytes and the limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_memory_plan.h"
#include "core/gpu/texture_type.h"
#include "tests/core/base/log_capture.h"

namespace texture_memory_plan_test {

namespace {

using vyk::PIXEL_FORMAT;
using vyk::TEXTURE_TYPE;
using vyk::TextureMemoryPlan;
using Lines = std::vector<std::string>;

// EXPECT_EQ takes its arguments by reference, and a static constant of a class may then need a
// definition at link time; a copy in this file does not. The refusal lines below print the same
// value as 536870912.
const uint64_t LIMIT = TextureMemoryPlan::LIMIT;

// The error lines logged while it lives.
class ErrorLines {
public:
    // capture_ is a member, so it is constructed before this body runs: the threshold is set on
    // the default log with the capture already in place. Declare an ErrorLines just before the
    // calls under test, or earlier lines count too.
    ErrorLines()
    {
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    }
    Lines lines() { return capture_.lines(); }

private:
    LogCapture capture_;
};

TEST(TextureMemoryPlan, TexturesArePlannedWithTheirLayersFacesTexelsAndMipmaps)
{
    struct Case {
        const char* what;
        TEXTURE_TYPE type;
        // images is the number of array layers or cube faces, 1 for a plain texture and 6 for a
        // cube. The description puts it in front only when there are several.
        uint64_t width, height, images;
        PIXEL_FORMAT format;
        // bytes is the sum over images and mipmap levels. It is written out by hand and not
        // computed from the plan, so an error in the plan's arithmetic cannot hide in the
        // expectation.
        uint64_t bytes;
        std::string description;
    };
    // A full chain of a square with side 2^n holds (4^(n+1) - 1) / 3 texels. For 4096 that is
    // 22369621, times 16 bytes 357913936, and times 2048 layers 733007740928. The 7 x 3 RGB case
    // sums 21 + 3 + 1 = 25 texels of 4 bytes.
    const Case cases[] = {
        // A level halves both sides, never below 1: 3 + 1, and 5 + 2 + 1 texels.
        {"3 x 1 with its level", vyk::TEXTURE_TYPE_2D, 3, 1, 1, vyk::PIXEL_FORMAT_R_U8, 4,
         "3 x 1 texels of 1 bytes with their mipmaps"},
        {"1 x 5 with its levels", vyk::TEXTURE_TYPE_2D, 1, 5, 1, vyk::PIXEL_FORMAT_RGBA_F32,
         8 * 16, "1 x 5 texels of 16 bytes with their mipmaps"},
        {"a rectangle has no mipmaps", vyk::TEXTURE_TYPE_2D_RECTANGLE, 7, 3, 1,
         vyk::PIXEL_FORMAT_RGBA_U8, 21 * 4, "7 x 3 texels of 4 bytes"},
        // Three 8-bit channels take four on the GL.
        {"RGB", vyk::TEXTURE_TYPE_2D, 7, 3, 1, vyk::PIXEL_FORMAT_RGB_U8, 25 * 4,
         "7 x 3 texels of 4 bytes with their mipmaps"},
        // The 16-bit float codes keep float data in the CPU image.
        {"RGBA half", vyk::TEXTURE_TYPE_2D, 1, 1, 1, vyk::PIXEL_FORMAT_RGBA_F16, 16,
         "1 x 1 texels of 16 bytes with their mipmaps"},
        // 1D and cube textures keep R and RG as RGBA on the GL.
        {"R cube", vyk::TEXTURE_TYPE_CUBEMAP, 1, 1, 6, vyk::PIXEL_FORMAT_R_U8, 6 * 4,
         "6 x 1 x 1 texels of 4 bytes with their mipmaps"},
        {"R 1D", vyk::TEXTURE_TYPE_1D, 1, 1, 1, vyk::PIXEL_FORMAT_RG_U8, 4,
         "1 x 1 texels of 4 bytes with their mipmaps"},
        {"no layout", vyk::TEXTURE_TYPE_2D, 1, 1, 1, static_cast<PIXEL_FORMAT>(100), 16,
         "1 x 1 texels of 16 bytes with their mipmaps"},
        {"4096 x 4096 float", vyk::TEXTURE_TYPE_2D, 4096, 4096, 1, vyk::PIXEL_FORMAT_RGBA_F32,
         357913936, "4096 x 4096 texels of 16 bytes with their mipmaps"},
        {"16384 x 16384 float", vyk::TEXTURE_TYPE_2D, 16384, 16384, 1,
         vyk::PIXEL_FORMAT_RGBA_F32, 5726623056, "16384 x 16384 texels of 16 bytes with their mipmaps"},
        {"2048 layers of 4096 x 4096 float", vyk::TEXTURE_TYPE_2D_ARRAY, 4096, 4096, 2048,
         vyk::PIXEL_FORMAT_RGBA_F32, 733007740928,
         "2048 x 4096 x 4096 texels of 16 bytes with their mipmaps"},
        {"cube of 16384", vyk::TEXTURE_TYPE_CUBEMAP, 16384, 16384, 6, vyk::PIXEL_FORMAT_RGBA_U8,
         8589934584, "6 x 16384 x 16384 texels of 4 bytes with their mipmaps"},
        // Past 64 bits the bytes stay at the largest value.
        {"2^40 x 2^40", vyk::TEXTURE_TYPE_2D, uint64_t{1} << 40, uint64_t{1} << 40, 1,
         vyk::PIXEL_FORMAT_R_U8, UINT64_MAX,
         "1099511627776 x 1099511627776 texels of 1 bytes with their mipmaps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextureMemoryPlan plan =
            TextureMemoryPlan::texture(c.type, c.width, c.height, c.images, c.format);
        EXPECT_EQ(plan.bytes(), c.bytes);
        // The limit itself still fits. In this table 4096 x 4096 float lies below it and 16384 x
        // 16384 float above; the exact edge is tested with the attachments below.
        EXPECT_EQ(plan.fits(), c.bytes <= LIMIT);
        EXPECT_EQ(plan.description(), c.description);
    }
}

// An 8192 x 8192 target of RGBA8 colour with its depth is the limit itself.
TEST(TextureMemoryPlan, AttachmentsAddUpWithTheirSamples)
{
    // Each add is one attachment of 8192 * 8192 * 4 = 268435456 bytes, and two of them make
    // 536870912. Sample counts 0 and 1 both count the texels once and leave the samples out of the
    // description. With false as the last argument the bytes hold the base level alone.
    TextureMemoryPlan target;
    target.add(1, 8192, 8192, 4, 0, false);
    target.add(1, 8192, 8192, 4, 1, false);
    EXPECT_EQ(target.bytes(), LIMIT);
    EXPECT_TRUE(target.fits());
    EXPECT_EQ(target.description(), "8192 x 8192 texels of 4 bytes and 8192 x 8192 texels of 4 bytes");

    TextureMemoryPlan multisampled;
    multisampled.add(2, 1024, 512, 8, 4, false);
    // The leading uint64_t keeps the whole product in 64 bits: 2 * 1024 * 512 * 8 * 4 = 33554432.
    EXPECT_EQ(multisampled.bytes(), uint64_t{2} * 1024 * 512 * 8 * 4);
    EXPECT_EQ(multisampled.description(), "2 x 1024 x 512 texels of 8 bytes at 4 samples");

    TextureMemoryPlan past;
    past.add(1, 8192, 8192, 4, 1, false);
    past.add(1, 8192, 8192, 4, 1, false);
    // The first two attachments reach the limit exactly, so this single byte makes 536870913 and
    // is what tips the plan over.
    past.add(1, 1, 1, 1, 1, false);
    EXPECT_FALSE(past.fits());
}

TEST(TextureMemoryPlan, ARefusalIsOneLineNamingTheBytesAndTheLimit)
{
    TextureMemoryPlan plan;
    plan.add(1, 16384, 16384, 8, 1, false);
    ErrorLines log;
    // The first argument opens the line, the second names the kind of memory refused, and the
    // third ends the sentence after the limit. The plan supplies the texels and 16384 * 16384 * 8
    // = 2147483648 bytes.
    EXPECT_FALSE(plan.allowed("GPU render target 7", "render target", "a render target"));
    EXPECT_EQ(log.lines(),
              Lines{"GPU render target 7 - render target memory allocation refused - 16384 x "
                    "16384 texels of 8 bytes take 2147483648 bytes, more than the 536870912 "
                    "bytes a render target takes."});

    TextureMemoryPlan small;
    small.add(1, 4, 4, 4, 1, false);
    // A second capture, opened after the refusal above, so the line logged there is not among its
    // own. A plan that fits must answer true without logging an error.
    ErrorLines quiet;
    EXPECT_TRUE(small.allowed("anything", "texture", "a texture"));
    EXPECT_EQ(quiet.lines(), Lines{});
}

// The engine's creators plan before they allocate, whether or not they make CPU pixels: a
// 16384 x 16384 float texture was 4 GiB made and cleared.
TEST(TextureMemoryPlan, TextureCreatorsPastTheLimitMakeNothingAndSayItOnce)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured would not convert.
        bool (*create)(vyk::Texture&);
        std::string texels;
        uint64_t bytes;
    };
    // The rectangle has no mipmaps, so its bytes are 16384 * 16384 * 16 = 4294967296, while the 2D
    // texture of the same size and format takes 5726623056 with its chain.
    const Case cases[] = {
        {"2D", [](vyk::Texture& t) { return t.create_2d(16384, 16384, vyk::PIXEL_FORMAT_RGBA_F32, true); },
         "16384 x 16384 texels of 16 bytes with their mipmaps", 5726623056},
        {"2D array",
         [](vyk::Texture& t) {
             return t.create_2d_array(4096, 4096, 2048, vyk::PIXEL_FORMAT_RGBA_F32, true);
         },
         "2048 x 4096 x 4096 texels of 16 bytes with their mipmaps", 733007740928},
        {"cube map without CPU pixels",
         [](vyk::Texture& t) { return t.create_cubemap(16384, vyk::PIXEL_FORMAT_RGBA_U8, false); },
         "6 x 16384 x 16384 texels of 4 bytes with their mipmaps", 8589934584},
        {"rectangle",
         [](vyk::Texture& t) {
             return t.create_2d_rectangle(16384, 16384, vyk::PIXEL_FORMAT_RGBA_F32, false);
         },
         "16384 x 16384 texels of 16 bytes", 4294967296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new texture for each case, so that no pixels or layers of an earlier case can be
        // mistaken for ones made here.
        vyk::Texture texture;
        texture.set_name("big");
        ErrorLines log;
        EXPECT_FALSE(c.create(texture));
        // The id is read from the texture because it differs from object to object. Comparing the
        // whole list also proves that the refusal is logged once and not again by an inner step.
        EXPECT_EQ(log.lines(),
                  Lines{"Texture big::" + std::to_string(texture.getid()) +
                        " - texture memory allocation refused - " + c.texels + " take " +
                        std::to_string(c.bytes) +
                        " bytes, more than the 536870912 bytes a texture takes."});
        // The pixel pointers tell most for the cases created with true, where pixels would
        // otherwise have been made; with false they are null either way.
        EXPECT_EQ(texture.get_pixmap_u8_ptr(), nullptr);
        EXPECT_EQ(texture.get_pixmap_f32_ptr(), nullptr);
        EXPECT_EQ(texture.get_data_ptr()->get_num_layers(), 0u);
    }
    vyk::Texture within;
    ErrorLines log;
    // With its mipmaps this one is planned at 357913936 bytes, below the limit. Passing false
    // spares the test the 268435456 bytes of CPU pixels for the base level.
    EXPECT_TRUE(within.create_2d(4096, 4096, vyk::PIXEL_FORMAT_RGBA_F32, false));
    EXPECT_TRUE(within.create_2d_array(64, 64, 4, vyk::PIXEL_FORMAT_RGBA_U8, true));
    EXPECT_EQ(log.lines(), Lines{});
}

// A layout of larger texels is a creation too: 8192 x 8192 bytes would become 1.4 GB of floats.
TEST(TextureMemoryPlan, ALayoutPastTheLimitIsRefusedAndTheTextureKeepsItsOwn)
{
    vyk::Texture texture;
    texture.set_name("grey");
    // One byte a texel plans at 89478485 bytes with mipmaps, so the creation fits. Sixteen bytes a
    // texel multiply that to 1431655760, which is the figure in the refusal.
    ASSERT_TRUE(texture.create_2d(8192, 8192, vyk::PIXEL_FORMAT_R_U8, false));
    ErrorLines log;
    // Both the question and the change log a refusal, hence the same line twice below. A caller
    // that asks first and then changes anyway gets two lines.
    EXPECT_FALSE(texture.pixel_format_fits(vyk::PIXEL_FORMAT_RGBA_F32));
    EXPECT_FALSE(texture.update_pixel_format(vyk::PIXEL_FORMAT_RGBA_F32));
    const std::string line = "Texture grey::" + std::to_string(texture.getid()) +
                             " - texture memory allocation refused - 8192 x 8192 texels of 16 "
                             "bytes with their mipmaps take 1431655760 bytes, more than the "
                             "536870912 bytes a texture takes.";
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(log.lines(), (Lines{line, line}));
    EXPECT_EQ(texture.get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    // Four bytes a texel take 357913940 bytes with mipmaps and fit. The format 100 would plan at
    // 16 bytes a texel, as the table in the first test shows, yet it is not refused here.
    EXPECT_TRUE(texture.pixel_format_fits(vyk::PIXEL_FORMAT_RGBA_U8));
    EXPECT_TRUE(texture.pixel_format_fits(static_cast<PIXEL_FORMAT>(100)))
        << "a layout no image takes changes nothing";
}

}  // namespace

}  // namespace texture_memory_plan_test
