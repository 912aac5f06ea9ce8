// The ImageMagick library in a script state, with its plug-in slot empty and with the recording
// ImageMagick plug-in in it: what each row pushes, and what it hands the plug-in (offsets and
// sizes truncated to 64 bits, doubles unrounded, absent texts as null, window 0 for textures).
#include "host/lua/lua_lib_imagemagick.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/lua/lua_lib_registry.h"
#include "host/scene/scene_node_texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_imagemagick_test {

namespace {

using luatest::Pushes;
using luatest::PushCase;

// Adds one texture to the plug-in fixture and offers it to scripts as `tex`. Tests run rows
// through `pushes_of`, then compare the pushes and the call texts recorded by the fake.
// `data_text` links the two sides, turning a texture id into the text the fake writes for that
// texture's data pointer.
class LuaLibImageMagick : public luatest::LuaPluginLibTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaPluginLibTest::SetUp());
        // A 4 x 4 texture of the current window, known to scripts as `tex`.
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
        // Stored as a global, so the chunks can name the texture without knowing its number and
        // can form an id that names no texture, such as `tex + 1000`.
        ASSERT_TRUE(lua_runs(state, "tex = " + std::to_string(texture)));
    }

    vyk::RecordingImageMagick* load_images_fake()
    {
        // The slot is read through a lambda because it has nothing useful to give until the module
        // has been loaded.
        return load_fake<vyk::RecordingImageMagick>(
            "plugin_slot_imagemagick", [this] { return core->get_plugin_imagemagick(); });
    }

    // The texture's data record as the fake shows it.
    std::string data_text(int texture_id)
    {
        auto* found = qoz::capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
        // Uses the fake's own formatter, so the result can be compared with recorded arguments as
        // plain text. "none" means the id names no texture of the window.
        return found ? vyk::RecordingRendererBase::arg_text(found->get_data_ptr()) : "none";
    }

    size_t window_textures()
    {
        // Tests take this count before and after a row to see whether a texture node was added or
        // left behind.
        return win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    }

    int texture = 0;
};

// Every row with a typical argument list and what it pushes without the plug-in: 0 for the
// rows that answer 1 or 0, no texture, an empty ping, nothing at all for the clean-up.
struct AbsentCase {
    // `row` is the bare function name, which the test also compares with the library's own list.
    // `arguments` is put between the brackets as it stands. `pushed` applies to the call with
    // these arguments and to the call with none.
    const char* row;
    const char* arguments;
    Pushes pushed;
};
// Must stay above the table that copies it: objects at this level are initialised in the order
// they are defined within a file.
const Pushes ZERO = {"#0"};
// A row added to the library needs an entry here, or the test that sweeps this table fails.
const std::vector<AbsentCase> WITHOUT_THE_PLUGIN = {
    {"file_blur", "'a.png', 'b.png', 1.5, 0.5", ZERO},
    {"file_chop", "'a.png', 'b.png', 1, 2, 30, 40", ZERO},
    {"file_convert", "'a.png', 'b.jpg', 1", ZERO},
    {"file_crop", "'a.png', 'b.png', 1, 2, 30, 40", ZERO},
    {"file_negate", "'a.png', 'b.png', 1", ZERO},
    {"file_ping", "'a.png'", {"#0", "#0", ""}},
    {"file_posterize", "'a.png', 'b.png', 4, 'None'", ZERO},
    {"file_quantize", "'a.png', 'b.png', 16, 'RGB', 8, 'None'", ZERO},
    {"file_resize", "'a.png', 'b.png', 64, 32, 'Lanczos'", ZERO},
    {"texture_cleanup", "tex", {}},
    {"texture_create_from_file", "'a.png', 3, 1, 1, 1", ZERO},
    {"texture_read", "tex, 'a.png', 3", ZERO},
    {"texture_write", "tex, 'b.png'", ZERO},
    {"texture_update", "tex", ZERO},
    {"texture_negate", "tex, 1", ZERO},
    {"texture_blur", "tex, 1.5, 0.5", ZERO},
    {"texture_quantize", "tex, 16, 'RGB', 8, 'None'", ZERO},
    {"texture_posterize", "tex, 4, 'None'", ZERO},
    {"texture_chop", "tex, 1, 2, 3, 4", ZERO},
    {"texture_crop", "tex, 1, 2, 3, 4", ZERO},
    {"texture_resize", "tex, 64, 32, 'Lanczos'", ZERO},
    {"texture_sepia", "tex, 0.8", ZERO},
    {"texture_oil_paint", "tex, 3, 1", ZERO},
    {"texture_encipher", "tex, 'pass'", ZERO},
    {"texture_decipher", "tex, 'pass'", ZERO},
    {"texture_wave", "tex, 5, 20, 'Bilinear'", ZERO},
    {"texture_transpose", "tex", ZERO},
    {"texture_swirl", "tex, 90, 'Bilinear'", ZERO},
    {"texture_spread", "tex, 2, 'Bilinear'", ZERO},
    {"texture_solarize", "tex, 0.5", ZERO},
    {"texture_sketch", "tex, 2, 1, 45", ZERO},
    {"texture_motion_blur", "tex, 2, 1, 45", ZERO},
    {"texture_gaussian_blur", "tex, 2, 1", ZERO},
    {"texture_flip", "tex", ZERO},
    {"texture_flop", "tex", ZERO},
    {"texture_enhance", "tex", ZERO},
    {"texture_deskew", "tex, 0.4", ZERO},
    {"texture_emboss", "tex, 2, 1", ZERO},
    {"texture_edge", "tex, 1", ZERO},
    {"texture_despeckle", "tex", ZERO},
    {"texture_charcoal", "tex, 2, 1", ZERO},
    {"texture_auto_level", "tex", ZERO},
    {"texture_add_noise", "tex, 'Gaussian', 1", ZERO},
    {"texture_sharpen", "tex, 2, 1", ZERO},
    {"_stop_dump_", "", {}},
    {"texture_label", "tex, 'label'", ZERO},
};

}  // namespace

TEST_F(LuaLibImageMagick, WithoutThePluginEveryRowPushesItsNothingAndLogsNothing)
{
    // The table covers every row of the library.
    std::set<std::string> rows;
    // The names come from the registered library, so the comparison below fails for a row the
    // table lacks and also for an entry whose row is gone.
    for (size_t i = 0; i < qoz::lua_lib_imagemagick.count; ++i)
        rows.insert(qoz::lua_lib_imagemagick.rows[i].name);
    std::set<std::string> swept;
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN)
        swept.insert(c.row);
    EXPECT_EQ(swept, rows);
    // A set hides duplicates. Comparing the sizes as well catches a row that is listed twice in
    // the table.
    EXPECT_EQ(WITHOUT_THE_PLUGIN.size(), qoz::lua_lib_imagemagick.count);

    // Taken before the sweep, because `texture_create_from_file` is among the rows and must not
    // leave a node behind.
    const size_t textures = window_textures();
    LogCapture log;
    // Starts the sweep from an empty log, so any line found afterwards comes from the rows.
    log.clear();
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN) {
        const std::string call = std::string("kq_imagemagick.") + c.row;
        // The call without arguments comes first. Missing arguments must neither raise an error
        // nor change what is pushed.
        EXPECT_EQ(pushes_of(call + "()"), c.pushed) << call << "()";
        EXPECT_EQ(pushes_of(call + "(" + c.arguments + ")"), c.pushed) << c.arguments;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // No texture was made, and the clean-up left the window's texture in place.
    EXPECT_EQ(window_textures(), textures);
    // `texture_cleanup` was called on this texture during the sweep, so finding its data record
    // proves that the row did not remove it.
    EXPECT_NE(data_text(texture), "none");
}

TEST_F(LuaLibImageMagick, RowsHandThePluginTheirArgumentsConvertedByKind)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    // Taken once and built into the expected texts. The rows after `texture_cleanup` expect the
    // same text, so that row must leave the data record where it is.
    const std::string data = data_text(texture);
    // The fake answers failure unless a test hooks an operation in.
    struct Case {
        const char* code;
        std::vector<std::string> calls;
        Pushes pushed = ZERO;
    };
    // Lua's `^` gives a float, and a double holds 2^40 + 0.5 exactly, so the cut to 1099511627776
    // happens in the row. Values of 2^32 and more show that nothing is narrowed to 32 bits. As a
    // size -1 becomes 2^64 - 1 and -2 one less, while the offset -(2^33) - 0.5 stays negative as
    // -8589934592.
    const Case cases[] = {
        // Offsets truncate toward zero keeping their sign; sizes wrap, -1 the largest.
        {"kq_imagemagick.file_chop('a.png', 'b.png', -2.5, 2^40 + 0.5, -1, 3.9)",
         {"file_chop(\"a.png\", \"b.png\", -2, 1099511627776, 18446744073709551615, 3)"}},
        {"kq_imagemagick.file_chop('a.png', 'b.png', 2^40 + 0.5, -(2^33) - 0.5, 0, 2^32)",
         {"file_chop(\"a.png\", \"b.png\", 1099511627776, -8589934592, 0, 4294967296)"}},
        {"kq_imagemagick.file_crop('a.png', 'b.png', -(2^33) - 0.5, 2^32, 2^40, 0)",
         {"file_crop(\"a.png\", \"b.png\", -8589934592, 4294967296, 1099511627776, 0)"}},
        {"kq_imagemagick.texture_chop(tex, -2.5, 2^40 + 0.5, -1, 3.9)",
         {"texture_chop(" + data + ", -2, 1099511627776, 18446744073709551615, 3)"}},
        {"kq_imagemagick.texture_crop(tex, 0.9, -0.9, 10, 20)",
         {"texture_crop(" + data + ", 0, 0, 10, 20)"}},
        {"kq_imagemagick.texture_crop(tex, -(2^40), 2^33 + 0.9, 2^32, -2)",
         {"texture_crop(" + data + ", -1099511627776, 8589934592, 4294967296, "
                                    "18446744073709551614)"}},
        // A flag is true when its integer is not 0; a missing one is false.
        {"kq_imagemagick.file_convert('a.png', 'b.jpg')",
         {"file_convert(\"a.png\", \"b.jpg\", false)"}},
        {"kq_imagemagick.file_convert('a.png', 'b.jpg', -3)",
         {"file_convert(\"a.png\", \"b.jpg\", true)"}},
        {"kq_imagemagick.file_negate('a.png', 'b.png', 0.5)",
         {"file_negate(\"a.png\", \"b.png\", false)"}},
        {"kq_imagemagick.texture_negate(tex, 1)", {"texture_negate(" + data + ", true)"}},
        // Texts: a number becomes Lua's text of it, anything else null.
        {"kq_imagemagick.file_blur(nil, 5, 1.5, 2)", {"file_blur(null, \"5\", 1.5, 2)"}},
        {"kq_imagemagick.file_quantize('a.png', 'b.png', 16, 'RGB', 8)",
         {"file_quantize(\"a.png\", \"b.png\", 16, \"RGB\", 8, null)"}},
        {"kq_imagemagick.file_posterize('a.png', 'b.png', 4.7, 'None')",
         {"file_posterize(\"a.png\", \"b.png\", 4, \"None\")"}},
        {"kq_imagemagick.file_resize('a.png', 'b.png', 64, 32, 'Lanczos')",
         {"file_resize(\"a.png\", \"b.png\", 64, 32, \"Lanczos\")"}},
        {"kq_imagemagick.texture_resize(tex, 64, 32, {})",
         {"texture_resize(" + data + ", 64, 32, null)"}},
        // The texture functions, their parameters in the operation's order.
        {"kq_imagemagick.texture_read(tex, 'x.png', 3.7)",
         {"texture_read(" + data + ", \"x.png\", 3)"}},
        {"kq_imagemagick.texture_write(tex, 'y.png')", {"texture_write(" + data + ", \"y.png\")"}},
        {"kq_imagemagick.texture_update(tex)", {"texture_update(" + data + ")"}},
        {"kq_imagemagick.texture_cleanup(tex)", {"texture_cleanup(" + data + ")"}, {}},
        {"kq_imagemagick.texture_quantize(tex, 16, 'RGB', 8, 'Riemersma')",
         {"texture_quantize(" + data + ", 16, \"RGB\", 8, \"Riemersma\")"}},
        {"kq_imagemagick.texture_posterize(tex, 4, 'None')",
         {"texture_posterize(" + data + ", 4, \"None\")"}},
        {"kq_imagemagick.texture_wave(tex, 5, 20, 'Bilinear')",
         {"texture_wave(" + data + ", 5, 20, \"Bilinear\")"}},
        {"kq_imagemagick.texture_swirl(tex, 90, 'Bilinear')",
         {"texture_swirl(" + data + ", 90, \"Bilinear\")"}},
        {"kq_imagemagick.texture_spread(tex, 2, 'Bilinear')",
         {"texture_spread(" + data + ", 2, \"Bilinear\")"}},
        {"kq_imagemagick.texture_sketch(tex, 2, 1, 45)",
         {"texture_sketch(" + data + ", 2, 1, 45)"}},
        {"kq_imagemagick.texture_motion_blur(tex, 3, 2, 90)",
         {"texture_motion_blur(" + data + ", 3, 2, 90)"}},
        {"kq_imagemagick.texture_add_noise(tex, 'Gaussian', 0.5)",
         {"texture_add_noise(" + data + ", \"Gaussian\", 0.5)"}},
        {"kq_imagemagick.texture_encipher(tex, 'pass')",
         {"texture_encipher(" + data + ", \"pass\")"}},
        {"kq_imagemagick.texture_decipher(tex, 'pass')",
         {"texture_decipher(" + data + ", \"pass\")"}},
        {"kq_imagemagick.texture_label(tex, 'hello')", {"texture_label(" + data + ", \"hello\")"}},
        {"kq_imagemagick.texture_sepia(tex, 0.8)", {"texture_sepia(" + data + ", 0.8)"}},
        {"kq_imagemagick.texture_deskew(tex, 0.4)", {"texture_deskew(" + data + ", 0.4)"}},
        {"kq_imagemagick.texture_edge(tex, 1)", {"texture_edge(" + data + ", 1)"}},
        {"kq_imagemagick.texture_solarize(tex, 0.5)", {"texture_solarize(" + data + ", 0.5)"}},
        {"kq_imagemagick.texture_oil_paint(tex, 3, 1)",
         {"texture_oil_paint(" + data + ", 3, 1)"}},
        {"kq_imagemagick.texture_emboss(tex, 2, 1)", {"texture_emboss(" + data + ", 2, 1)"}},
        {"kq_imagemagick.texture_charcoal(tex, 2, 1)", {"texture_charcoal(" + data + ", 2, 1)"}},
        {"kq_imagemagick.texture_sharpen(tex, 2, 1)", {"texture_sharpen(" + data + ", 2, 1)"}},
        {"kq_imagemagick.texture_gaussian_blur(tex, 2, 1)",
         {"texture_gaussian_blur(" + data + ", 2, 1)"}},
        {"kq_imagemagick.texture_transpose(tex)", {"texture_transpose(" + data + ")"}},
        {"kq_imagemagick.texture_flip(tex)", {"texture_flip(" + data + ")"}},
        {"kq_imagemagick.texture_flop(tex)", {"texture_flop(" + data + ")"}},
        {"kq_imagemagick.texture_enhance(tex)", {"texture_enhance(" + data + ")"}},
        {"kq_imagemagick.texture_despeckle(tex)", {"texture_despeckle(" + data + ")"}},
        {"kq_imagemagick.texture_auto_level(tex)", {"texture_auto_level(" + data + ")"}},
        // A texture id that names no texture of the window never reaches the plug-in.
        {"kq_imagemagick.texture_blur(tex + 1000, 1, 2)", {}},
        {"kq_imagemagick.texture_flip()", {}},
    };
    for (const Case& c : cases) {
        // The fake keeps its calls from one row to the next, so they are dropped before each row
        // is run.
        fake->clear_calls();
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        // Compares the complete list, so an extra call fails the test as much as a missing or
        // wrong one.
        EXPECT_EQ(fake->call_texts(), c.calls) << c.code;
    }
}

TEST_F(LuaLibImageMagick, DoublesReachThePluginUnroundedAndItsAnswerIsPushed)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    // The hooks all write to this one vector, so it has to be checked after each row before the
    // next call replaces its contents.
    std::vector<double> received;
    fake->on_texture_blur = [&received](vyk::TextureData*, double radius, double sigma) {
        received = {radius, sigma};
        return true;
    };
    fake->on_texture_sketch = [&received](vyk::TextureData*, double radius, double sigma,
                                          double angle) {
        received = {radius, sigma, angle};
        return true;
    };
    fake->on_file_blur = [&received](const char*, const char*, double radius, double sigma) {
        received = {radius, sigma};
        return true;
    };

    // In Lua `/` always divides as floats, so 1/3 gives the same double as the C++ expression 1.0
    // / 3.0.
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_blur(tex, 0.1, 1/3)"), Pushes{"#1"});
    EXPECT_EQ(received, (std::vector<double>{0.1, 1.0 / 3.0}));
    // Confirms that the chosen number can tell the two types apart: 0.1 rounded to a float is a
    // different value, so the equality above would fail if the row narrowed it.
    EXPECT_NE(received[0], static_cast<double>(0.1f));
    // 1e300 is far beyond the range of a float, and 2^53 + 2 = 9007199254740994 needs more digits
    // than a float has. Both are exact matches only if doubles are kept all the way.
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_sketch(tex, 1e300, -0.1, 2^53 + 2)"),
              Pushes{"#1"});
    EXPECT_EQ(received, (std::vector<double>{1e300, -0.1, 9007199254740994.0}));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It would arrive as
    // 16777216 if it had been narrowed.
    EXPECT_EQ(pushes_of("kq_imagemagick.file_blur('a.png', 'b.png', 0.1, 16777217)"),
              Pushes{"#1"});
    EXPECT_EQ(received, (std::vector<double>{0.1, 16777217.0}));
    // The plug-in's failure comes back as 0, whatever the row.
    fake->on_texture_blur = nullptr;
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_blur(tex, 0.1, 1)"), ZERO);
}

TEST_F(LuaLibImageMagick, PingPushesTheTwoValuesAndTheTextThePluginWrote)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    // The hook holds this string by reference, so assigning a new text later changes what the next
    // ping writes without setting the hook again.
    std::string format = "PNG";
    fake->on_file_ping = [&format](const char* file, size_t* width, size_t* height,
                                   char* text) {
        // Returns before writing to any output, so the zeros and the empty text expected for the
        // second ping come from the row, which has to clear its values before it calls the
        // plug-in.
        if (!file)
            return false;
        *width = 640;
        *height = 480;
        // Copies without a length check, so the row's buffer must have room for the text and its
        // terminator. With the 63 characters used below that is 64 bytes.
        std::strcpy(text, format.c_str());
        return true;
    };
    expect_pushes({
        {"kq_imagemagick.file_ping('a.png')", {"#640", "#480", "PNG"}},
        // A file the plug-in does not ask for: the cleared values are pushed.
        {"kq_imagemagick.file_ping()", {"#0", "#0", ""}},
    });
    // The plug-in's longest text: 63 characters and the terminator.
    format = std::string(63, 'f');
    EXPECT_EQ(pushes_of("kq_imagemagick.file_ping('a.png')"), (Pushes{"#640", "#480", format}));
    // Only the first 18 characters are compared, which is the text up to the comma after the file
    // name. The arguments behind it are pointers, whose values are not known in advance.
    EXPECT_EQ(fake->call_texts().back().substr(0, 18), "file_ping(\"a.png\",");
}

TEST_F(LuaLibImageMagick, ATextureFromAFileIsPushedOnlyWhenThePluginReadIt)
{
    // Serves as the reference for all three stages: no plug-in, a failed read and a successful
    // one.
    const size_t before = window_textures();
    // Without the plug-in no texture is made.
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_create_from_file('good.png', 3, 1, 1, 1)"), ZERO);
    EXPECT_EQ(window_textures(), before);

    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    // Accepts a single file name, so the test can choose between success and failure from the
    // script.
    fake->on_texture_read = [](vyk::TextureData*, const char* file, int) {
        return file && std::string(file) == "good.png";
    };
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_create_from_file('bad.png', 3, 1, 1, 1)"), ZERO);
    // The read did reach the plug-in, as the call count further down shows. An unchanged count
    // therefore means that no texture node remains after a failed read.
    EXPECT_EQ(window_textures(), before);

    // Keeps the id in a global for the C++ checks and for the later update call. The script also
    // checks that it is a new id and not that of the fixture's texture.
    ASSERT_TRUE(lua_runs(state, "made = kq_imagemagick.texture_create_from_file('good.png', 2.9, "
                                "1, 0, 0)\n"
                                "assert(made > 0 and made ~= tex)"));
    EXPECT_EQ(window_textures(), before + 1);
    lua_getglobal(state, "made");
    const int made = static_cast<int>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    // The cast gives null if the id names no node or a node of another kind, and the fatal check
    // stops before the file name is read.
    auto* node = dynamic_cast<qoz::SceneNodeTexture*>(store->get_node(made));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->filename, "good.png");
    // k is truncated like any integer; the read went to the new texture's data record.
    ASSERT_EQ(fake->count("texture_read"), 2u);
    // Two reads were recorded, first the failed 'bad.png' and then this one, so index 1 is the
    // successful read. Its last argument is 2, cut from the 2.9 in the script.
    EXPECT_EQ(fake->calls_of("texture_read")[1].args,
              (std::vector<std::string>{data_text(made), "\"good.png\"", "2"}));
    // The new texture is the current window's, so the texture rows find it.
    fake->clear_calls();
    // No hook is set for this operation, so the fake answers failure and 0 is pushed. What matters
    // is the recorded call, which shows that the new id was found.
    EXPECT_EQ(pushes_of("kq_imagemagick.texture_update(made)"), ZERO);
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"texture_update(" + data_text(made) + ")"}));
}

TEST_F(LuaLibImageMagick, TheLabelRowBehindTheListingIsCallable)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    // The null check comes first because making a `std::string` from a null pointer is undefined,
    // and the row without a text passes null.
    fake->on_texture_label = [](vyk::TextureData*, const char* text) {
        return text && std::string(text) == "caption";
    };
    expect_pushes({
        {"kq_imagemagick.texture_label(tex, 'caption')", {"#1"}},
        {"kq_imagemagick.texture_label(tex, 'other')", {"#0"}},
        {"kq_imagemagick.texture_label(tex)", {"#0"}},
    });
    // All three calls arrived, so the two zeros above are the plug-in's answers and not the row
    // giving up on its arguments.
    EXPECT_EQ(fake->count("texture_label"), 3u);
}

}  // namespace lua_lib_imagemagick_test
