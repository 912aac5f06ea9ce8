// kq_imagemagick in both languages over a started core, with the image plug-in's slot empty and
// with the recording image plug-in in it: what each function gives without the plug-in, what it
// hands the plug-in (offsets and sizes by each language's integer rules, doubles unrounded, flags,
// texts and pass phrases unchanged, texture functions on window 0), the ping's three values and
// the texture made from a file. The modules differ: only Lua has the file effects (blur, negate,
// posterize, quantize) and the label; only Python has texture_constitute, and its deskew takes no
// threshold (it hands the plug-in 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace imagemagick_test {

using script_languages::Case;
using script_languages::In;
using script_languages::NOTHING;
using script_languages::ONE;
using script_languages::Outcome;
using script_languages::ZERO;

// Answers are floats in Lua, ints in Python.

class ImageMagickTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_imagemagick as im"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesPluginTest::SetUp());
        // A 4 x 4 texture of the current window, known to scripts as `tex`.
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
        ASSERT_TRUE(run("tex = " + std::to_string(texture)));
    }

    vyk::RecordingImageMagick* load_images_fake()
    {
        return load_fake<vyk::RecordingImageMagick>(
            "plugin_slot_imagemagick", [this] { return core->get_plugin_imagemagick(); });
    }

    // The texture's data record as the fake shows it.
    static std::string data_text(int texture_id)
    {
        auto* found = qoz::capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
        return found ? vyk::RecordingRendererBase::arg_text(found->get_data_ptr()) : "none";
    }

    size_t window_textures()
    {
        return win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    }

    // The plug-in's calls since the last clear, joined by "; ".
    static std::string calls_seen(vyk::RecordingImageMagick* fake)
    {
        std::string seen;
        for (const std::string& call : fake->call_texts())
            seen += (seen.empty() ? "" : "; ") + call;
        return seen;
    }

    int texture = 0;
};

// Every function with a typical argument list and what it gives without the plug-in: 0 for the
// functions that answer 1 or 0 and for the creator, zeros and an empty format for the ping,
// nothing for the clean-up.
struct AbsentCase {
    In in;
    const char* function;
    const char* arguments;
    Outcome outcome;
};
const std::vector<AbsentCase> WITHOUT_THE_PLUGIN = {
    {In::LuaOnly, "file_blur", "'a.png', 'b.png', 1.5, 0.5", ZERO},
    {In::Both, "file_chop", "'a.png', 'b.png', 1, 2, 30, 40", ZERO},
    {In::Both, "file_convert", "'a.png', 'b.jpg', 1", ZERO},
    {In::Both, "file_crop", "'a.png', 'b.png', -10, 0, 4, 4", ZERO},
    {In::LuaOnly, "file_negate", "'a.png', 'b.png', 1", ZERO},
    {In::Both, "file_ping", "'a.png'", {"0.0, 0.0, ", "0, 0, "}},
    {In::LuaOnly, "file_posterize", "'a.png', 'b.png', 4, 'None'", ZERO},
    {In::LuaOnly, "file_quantize", "'a.png', 'b.png', 16, 'RGB', 8, 'None'", ZERO},
    {In::Both, "file_resize", "'a.png', 'b.png', 64, 32, 'Lanczos'", ZERO},
    {In::Both, "texture_cleanup", "tex", NOTHING},
    {In::PythonOnly, "texture_constitute", "tex", ZERO},
    {In::Both, "texture_create_from_file", "'a.png', 3, 1, 1, 1", ZERO},
    {In::Both, "texture_read", "tex, 'a.png', 3", ZERO},
    {In::Both, "texture_write", "tex, 'b.png'", ZERO},
    {In::Both, "texture_update", "tex", ZERO},
    {In::Both, "texture_negate", "tex, 1", ZERO},
    {In::Both, "texture_blur", "tex, 1.5, 0.5", ZERO},
    {In::Both, "texture_quantize", "tex, 16, 'RGB', 8, 'None'", ZERO},
    {In::Both, "texture_posterize", "tex, 4, 'None'", ZERO},
    {In::Both, "texture_chop", "tex, 1, 2, 3, 4", ZERO},
    {In::Both, "texture_crop", "tex, 1, 2, 3, 4", ZERO},
    {In::Both, "texture_resize", "tex, 64, 32, 'Lanczos'", ZERO},
    {In::Both, "texture_sepia", "tex, 0.8", ZERO},
    {In::Both, "texture_oil_paint", "tex, 3.0, 1.0", ZERO},
    {In::Both, "texture_encipher", "tex, 'pass'", ZERO},
    {In::Both, "texture_decipher", "tex, 'pass'", ZERO},
    {In::Both, "texture_wave", "tex, 5.0, 20.0, 'Bilinear'", ZERO},
    {In::Both, "texture_transpose", "tex", ZERO},
    {In::Both, "texture_swirl", "tex, 90.0, 'Bilinear'", ZERO},
    {In::Both, "texture_spread", "tex, 2.0, 'Bilinear'", ZERO},
    {In::Both, "texture_solarize", "tex, 0.5", ZERO},
    {In::Both, "texture_sketch", "tex, 2.0, 1.0, 45.0", ZERO},
    {In::Both, "texture_motion_blur", "tex, 2.0, 1.0, 45.0", ZERO},
    {In::Both, "texture_gaussian_blur", "tex, 2.0, 1.0", ZERO},
    {In::Both, "texture_flip", "tex", ZERO},
    {In::Both, "texture_flop", "tex", ZERO},
    {In::Both, "texture_enhance", "tex", ZERO},
    {In::LuaOnly, "texture_deskew", "tex, 0.4", ZERO},
    {In::PythonOnly, "texture_deskew", "tex", ZERO},
    {In::Both, "texture_emboss", "tex, 2.0, 1.0", ZERO},
    {In::Both, "texture_edge", "tex, 1.0", ZERO},
    {In::Both, "texture_despeckle", "tex", ZERO},
    {In::Both, "texture_charcoal", "tex, 2.0, 1.0", ZERO},
    {In::Both, "texture_auto_level", "tex", ZERO},
    {In::Both, "texture_add_noise", "tex, 'Gaussian', 1.0", ZERO},
    {In::Both, "texture_sharpen", "tex, 2.0, 1.0", ZERO},
    {In::LuaOnly, "_stop_dump_", "", NOTHING},
    {In::LuaOnly, "texture_label", "tex, 'label'", ZERO},
};

// Lua also takes each call without arguments and gives the same.
TEST_P(ImageMagickTest, WithoutThePluginEveryFunctionGivesItsZerosAndLogsNothing)
{
    // The table covers each function of the language once.
    std::vector<std::string> swept;
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN) {
        if (runs_here(c.in))
            swept.push_back(c.function);
    }
    std::sort(swept.begin(), swept.end());
    EXPECT_EQ(swept, functions_of("imagemagick"));

    const size_t textures = window_textures();
    LogCapture log;
    log.clear();
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN) {
        if (!runs_here(c.in))
            continue;
        const std::string call = std::string("im.") + c.function;
        EXPECT_EQ(outcome(call + "(" + c.arguments + ")"), expected(c.outcome)) << c.arguments;
        if (lua()) {
            EXPECT_EQ(outcome(call + "()"), expected(c.outcome)) << call << "()";
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // No texture was made, and the clean-up left the window's texture in place.
    EXPECT_EQ(window_textures(), textures);
    EXPECT_NE(data_text(texture), "none");
}

// Lua reads offsets as 64-bit integers (toward zero, keeping their sign) and sizes as 64-bit
// sizes (-1 the largest); Python's file functions read offsets as ints and hand them on as 64-bit
// values, its texture functions read longs, its sizes are unsigned ints. Flags are true when not
// 0. Lua shows a number given for a text as its text and anything else as null.
TEST_P(ImageMagickTest, FunctionsHandThePluginTheirArgumentsByEachLanguagesRules)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    const std::string data = data_text(texture);
    // The fake answers failure unless a hook says otherwise: the plug-in's calls, and what the
    // script gets back.
    struct Case {
        In in;
        std::string call;
        Outcome seen;
        Outcome outcome = ZERO;
    };
    const Case cases[] = {
        {In::LuaOnly, "im.file_chop('a.png', 'b.png', -2.5, 2^40 + 0.5, -1, 3.9)",
         "file_chop(\"a.png\", \"b.png\", -2, 1099511627776, 18446744073709551615, 3)"},
        {In::LuaOnly, "im.file_chop('a.png', 'b.png', 2^40 + 0.5, -(2^33) - 0.5, 0, 2^32)",
         "file_chop(\"a.png\", \"b.png\", 1099511627776, -8589934592, 0, 4294967296)"},
        {In::PythonOnly, "im.file_chop('a', 'b', -2147483648, 7.9, -1, 2**32 - 1)",
         "file_chop(\"a\", \"b\", -2147483648, 7, 4294967295, 4294967295)"},
        {In::PythonOnly, "im.file_chop('a', 'b', 0, 0, -1, 2**32 + 3)", "",
         "OverflowError: kq_imagemagick.file_chop() argument 6: 4294967299 is out of the range "
         "of a 32-bit integer"},
        {In::PythonOnly, "im.file_chop('a', 'b', 2**31, 0, 1, 1)", "",
         "OverflowError: signed integer is greater than maximum"},
        {In::LuaOnly, "im.file_crop('a.png', 'b.png', -(2^33) - 0.5, 2^32, 2^40, 0)",
         "file_crop(\"a.png\", \"b.png\", -8589934592, 4294967296, 1099511627776, 0)"},
        {In::Both, "im.file_crop('a', 'b', -10, 0, 4, 4)", "file_crop(\"a\", \"b\", -10, 0, 4, 4)"},
        {In::LuaOnly, "im.texture_chop(tex, -2.5, 2^40 + 0.5, -1, 3.9)",
         "texture_chop(" + data + ", -2, 1099511627776, 18446744073709551615, 3)"},
        {In::PythonOnly, "im.texture_chop(tex, -1, -2.5, 2**32 - 1, 0)",
         "texture_chop(" + data + ", -1, -2, 4294967295, 0)"},
        {In::Both, "im.texture_crop(tex, 0.9, -0.9, 10, 20)",
         "texture_crop(" + data + ", 0, 0, 10, 20)"},
        {In::LuaOnly, "im.texture_crop(tex, -(2^40), 2^33 + 0.9, 2^32, -2)",
         "texture_crop(" + data + ", -1099511627776, 8589934592, 4294967296, "
                                   "18446744073709551614)"},
        {In::PythonOnly, "im.texture_crop(tex, -2**40, 2**33, 10, 20)",
         "texture_crop(" + data + ", -1099511627776, 8589934592, 10, 20)"},
        {In::Both, "im.file_resize('a', 'b', -1, 64, 'Lanczos')",
         {"file_resize(\"a\", \"b\", 18446744073709551615, 64, \"Lanczos\")",
          "file_resize(\"a\", \"b\", 4294967295, 64, \"Lanczos\")"}},
        {In::Both, "im.file_resize('a.png', 'b.png', 64, 32, 'Lanczos')",
         "file_resize(\"a.png\", \"b.png\", 64, 32, \"Lanczos\")"},
        // Flags; a missing one is false in Lua.
        {In::Both, "im.file_convert('a.png', 'b.jpg')",
         {"file_convert(\"a.png\", \"b.jpg\", false)", ""},
         {"0.0", "TypeError: function takes exactly 3 arguments (2 given)"}},
        {In::Both, "im.file_convert('a', 'b', -3)", "file_convert(\"a\", \"b\", true)"},
        {In::LuaOnly, "im.file_negate('a.png', 'b.png', 0.5)",
         "file_negate(\"a.png\", \"b.png\", false)"},
        {In::Both, "im.texture_negate(tex, 1)", "texture_negate(" + data + ", true)"},
        {In::Both, "im.texture_negate(tex, 0)", "texture_negate(" + data + ", false)"},
        // Texts.
        {In::LuaOnly, "im.file_blur(nil, 5, 1.5, 2)", "file_blur(null, \"5\", 1.5, 2)"},
        {In::LuaOnly, "im.file_quantize('a.png', 'b.png', 16, 'RGB', 8)",
         "file_quantize(\"a.png\", \"b.png\", 16, \"RGB\", 8, null)"},
        {In::LuaOnly, "im.file_posterize('a.png', 'b.png', 4.7, 'None')",
         "file_posterize(\"a.png\", \"b.png\", 4, \"None\")"},
        {In::LuaOnly, "im.texture_resize(tex, 64, 32, {})",
         "texture_resize(" + data + ", 64, 32, null)"},
        {In::Both, "im.texture_resize(tex, 64, 32, 'Box')",
         "texture_resize(" + data + ", 64, 32, \"Box\")"},
        // The texture functions, their parameters in the operation's order.
        {In::Both, "im.texture_read(tex, 'x.png', 3.7)",
         "texture_read(" + data + ", \"x.png\", 3)"},
        {In::Both, "im.texture_write(tex, 'y.png')", "texture_write(" + data + ", \"y.png\")"},
        {In::Both, "im.texture_update(tex)", "texture_update(" + data + ")"},
        {In::Both, "im.texture_cleanup(tex)", "texture_cleanup(" + data + ")", NOTHING},
        {In::PythonOnly, "im.texture_constitute(tex)", "texture_constitute(" + data + ")"},
        {In::Both, "im.texture_quantize(tex, 16, 'RGB', 8, 'Riemersma')",
         "texture_quantize(" + data + ", 16, \"RGB\", 8, \"Riemersma\")"},
        {In::Both, "im.texture_posterize(tex, 4, 'None')",
         "texture_posterize(" + data + ", 4, \"None\")"},
        {In::Both, "im.texture_wave(tex, 5, 20, 'Bilinear')",
         "texture_wave(" + data + ", 5, 20, \"Bilinear\")"},
        {In::Both, "im.texture_wave(tex, 5, 20.25, 'Mesh')",
         "texture_wave(" + data + ", 5, 20.25, \"Mesh\")"},
        {In::Both, "im.texture_swirl(tex, 90, 'Bilinear')",
         "texture_swirl(" + data + ", 90, \"Bilinear\")"},
        {In::Both, "im.texture_swirl(tex, 90.5, 'Bilinear')",
         "texture_swirl(" + data + ", 90.5, \"Bilinear\")"},
        {In::Both, "im.texture_spread(tex, 2, 'Bilinear')",
         "texture_spread(" + data + ", 2, \"Bilinear\")"},
        {In::Both, "im.texture_spread(tex, 2, 'Nearest')",
         "texture_spread(" + data + ", 2, \"Nearest\")"},
        {In::Both, "im.texture_sketch(tex, 2, 1, 45)", "texture_sketch(" + data + ", 2, 1, 45)"},
        {In::Both, "im.texture_motion_blur(tex, 3, 2, 90)",
         "texture_motion_blur(" + data + ", 3, 2, 90)"},
        {In::Both, "im.texture_add_noise(tex, 'Gaussian', 0.5)",
         "texture_add_noise(" + data + ", \"Gaussian\", 0.5)"},
        {In::Both, "im.texture_encipher(tex, 'pass')", "texture_encipher(" + data + ", \"pass\")"},
        {In::Both, "im.texture_decipher(tex, 'pass')", "texture_decipher(" + data + ", \"pass\")"},
        {In::LuaOnly, "im.texture_label(tex, 'hello')", "texture_label(" + data + ", \"hello\")"},
        {In::Both, "im.texture_sepia(tex, 0.8)", "texture_sepia(" + data + ", 0.8)"},
        // Python's deskew takes no threshold and hands the plug-in 0.
        {In::Both, "im.texture_deskew(tex, 0.4)",
         {"texture_deskew(" + data + ", 0.4)", ""},
         {"0.0", "TypeError: function takes exactly 1 argument (2 given)"}},
        {In::PythonOnly, "im.texture_deskew(tex)", "texture_deskew(" + data + ", 0)"},
        {In::Both, "im.texture_edge(tex, 1)", "texture_edge(" + data + ", 1)"},
        {In::Both, "im.texture_edge(tex, 1.5)", "texture_edge(" + data + ", 1.5)"},
        {In::Both, "im.texture_solarize(tex, 0.5)", "texture_solarize(" + data + ", 0.5)"},
        {In::Both, "im.texture_oil_paint(tex, 3, 1)", "texture_oil_paint(" + data + ", 3, 1)"},
        {In::Both, "im.texture_emboss(tex, 2, 1)", "texture_emboss(" + data + ", 2, 1)"},
        {In::Both, "im.texture_charcoal(tex, 2, 1)", "texture_charcoal(" + data + ", 2, 1)"},
        {In::Both, "im.texture_sharpen(tex, 2, 1)", "texture_sharpen(" + data + ", 2, 1)"},
        {In::Both, "im.texture_gaussian_blur(tex, 2, 1)",
         "texture_gaussian_blur(" + data + ", 2, 1)"},
        {In::Both, "im.texture_transpose(tex)", "texture_transpose(" + data + ")"},
        {In::Both, "im.texture_flip(tex)", "texture_flip(" + data + ")"},
        {In::Both, "im.texture_flop(tex)", "texture_flop(" + data + ")"},
        {In::Both, "im.texture_enhance(tex)", "texture_enhance(" + data + ")"},
        {In::Both, "im.texture_despeckle(tex)", "texture_despeckle(" + data + ")"},
        {In::Both, "im.texture_auto_level(tex)", "texture_auto_level(" + data + ")"},
        // A texture id that names no texture of the window, or none, never reaches the plug-in.
        {In::Both, "im.texture_blur(tex + 1000, 1, 2)", ""},
        {In::Both, "im.texture_flip()", "",
         {"0.0", "TypeError: function takes exactly 1 argument (0 given)"}},
        {In::PythonOnly, "im.texture_swirl(tex, 'x', 'Bilinear')", "",
         "TypeError: must be real number, not str"},
    };
    for (const Case& c : cases) {
        if (!runs_here(c.in))
            continue;
        fake->clear_calls();
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;
        EXPECT_EQ(calls_seen(fake), expected(c.seen)) << c.call;
    }
}

TEST_P(ImageMagickTest, DoublesReachThePluginUnroundedAndItsAnswerIsGivenBack)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    std::vector<double> received;
    fake->on_texture_blur = [&received](vyk::TextureData*, double radius, double sigma) {
        received = {radius, sigma};
        return true;
    };
    auto keep_three = [&received](vyk::TextureData*, double radius, double sigma, double angle) {
        received = {radius, sigma, angle};
        return true;
    };
    fake->on_texture_sketch = keep_three;
    fake->on_texture_motion_blur = keep_three;
    fake->on_file_blur = [&received](const char*, const char*, double radius, double sigma) {
        received = {radius, sigma};
        return true;
    };
    fake->on_texture_deskew = [&received](vyk::TextureData*, double threshold) {
        received = {threshold};
        return true;
    };
    struct Step {
        In in;
        Outcome call;
        std::vector<double> received;
    };
    const Step steps[] = {
        {In::Both, "im.texture_blur(tex, 0.1, 1/3)", {0.1, 1.0 / 3.0}},
        {In::Both,
         {"im.texture_sketch(tex, 1e300, -0.1, 2^53 + 2)",
          "im.texture_sketch(tex, 1e300, -0.1, 2**53 + 2)"},
         {1e300, -0.1, 9007199254740994.0}},
        {In::Both,
         {"im.texture_motion_blur(tex, 1e300, -0.1, 2^53 + 2)",
          "im.texture_motion_blur(tex, 1e300, -0.1, 2**53 + 2)"},
         {1e300, -0.1, 9007199254740994.0}},
        {In::LuaOnly, "im.file_blur('a.png', 'b.png', 0.1, 16777217)", {0.1, 16777217.0}},
        {In::LuaOnly, "im.texture_deskew(tex, 0.4)", {0.4}},
        {In::PythonOnly, "im.texture_deskew(tex)", {0.0}},
    };
    for (const Step& step : steps) {
        if (!runs_here(step.in))
            continue;
        received = {-1.0};
        EXPECT_EQ(outcome(expected(step.call)), expected(ONE)) << expected(step.call);
        EXPECT_EQ(received, step.received) << expected(step.call);
    }
    ASSERT_TRUE(run("im.texture_blur(tex, 0.1, 1)"));
    EXPECT_NE(received[0], static_cast<double>(0.1f));
    // The plug-in's failure comes back as 0, whatever the function.
    fake->on_texture_blur = nullptr;
    EXPECT_EQ(outcome("im.texture_blur(tex, 0.1, 1)"), expected(ZERO));
}

TEST_P(ImageMagickTest, PassPhrasesReachThePluginUnchangedAndAreNeverLogged)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    std::vector<std::string> phrases;
    auto keep = [&phrases](vyk::TextureData*, const char* phrase) {
        phrases.push_back(phrase ? phrase : "(null)");
        return true;
    };
    fake->on_texture_encipher = keep;
    fake->on_texture_decipher = keep;
    // Quotes, a percent sign, a backslash and two-byte characters.
    const std::string phrase = "s3cr\xc3\xa9t 'x' \"y\" %s \\n \xc3\xbc";
    set_text("phrase", phrase.c_str());

    LogCapture log;
    EXPECT_EQ(outcome("im.texture_encipher(tex, phrase)"), expected(ONE));
    EXPECT_EQ(outcome("im.texture_decipher(tex, phrase)"), expected(ONE));
    EXPECT_EQ(phrases, (std::vector<std::string>{phrase, phrase}));
    // Python refuses a phrase with a NUL in it before the plug-in sees any part of it.
    if (!lua()) {
        EXPECT_EQ(outcome("im.texture_encipher(tex, 'ab\\0cd')"),
                  "ValueError: embedded null character");
        EXPECT_EQ(phrases.size(), 2u);
    }
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST_P(ImageMagickTest, PingGivesTheSizesAndTheFormatThePluginWrote)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    std::string format = "PNG";
    fake->on_file_ping = [&format](const char* file, size_t* width, size_t* height, char* text) {
        if (!file || std::string(file) != "a.png")
            return false;
        *width = 640;
        *height = 4000000000u;
        std::strcpy(text, format.c_str());
        return true;
    };
    expect_outcomes({
        {In::Both, "im.file_ping('a.png')", {"640.0, 4000000000.0, PNG", "640, 4000000000, PNG"}},
        // A file the plug-in does not read, or none: the cleared values.
        {In::Both, "im.file_ping('b.png')", {"0.0, 0.0, ", "0, 0, "}},
        {In::LuaOnly, "im.file_ping()", "0.0, 0.0, "},
    });
    // The plug-in's longest format: 63 characters and the terminator.
    format = std::string(63, 'f');
    EXPECT_EQ(outcome("im.file_ping('a.png')"),
              expected({"640.0, 4000000000.0, " + format, "640, 4000000000, " + format}));
    EXPECT_EQ(fake->call_texts().back().substr(0, 18), "file_ping(\"a.png\",");
}

TEST_P(ImageMagickTest, ATextureFromAFileIsMadeOnlyWhenThePluginReadsIt)
{
    const size_t before = window_textures();
    // Without the plug-in no texture is made.
    EXPECT_EQ(outcome("im.texture_create_from_file('good.png', 3, 1, 1, 1)"), expected(ZERO));
    EXPECT_EQ(window_textures(), before);

    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_texture_read = [](vyk::TextureData*, const char* file, int) {
        return file && std::string(file) == "good.png";
    };
    // A file the plug-in cannot read leaves no node behind.
    EXPECT_EQ(outcome("im.texture_create_from_file('bad.png', 3, 1, 1, 1)"), expected(ZERO));
    EXPECT_EQ(window_textures(), before);
    EXPECT_EQ(fake->count("texture_read"), 1u);

    ASSERT_TRUE(run("made = im.texture_create_from_file('good.png', 2.9, 1, 0, 0)"));
    const int made = whole_number("made");
    EXPECT_GT(made, 0);
    EXPECT_NE(made, texture);
    EXPECT_EQ(window_textures(), before + 1);
    auto* node = dynamic_cast<qoz::SceneNodeTexture*>(store->get_node(made));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->filename, "good.png");
    // k is truncated like any integer; the read went to the new texture's data record.
    ASSERT_EQ(fake->count("texture_read"), 2u);
    EXPECT_EQ(fake->calls_of("texture_read")[1].args,
              (std::vector<std::string>{data_text(made), "\"good.png\"", "2"}));
    // The new texture is the current window's, so the texture functions find it.
    fake->clear_calls();
    EXPECT_EQ(outcome("im.texture_update(made)"), expected(ZERO));
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"texture_update(" + data_text(made) + ")"}));
}

TEST_P(ImageMagickTest, TheLabelBehindTheListingIsCallableInLua)
{
    if (!lua())
        GTEST_SKIP() << "Python's module has no label";
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_texture_label = [](vyk::TextureData*, const char* text) {
        return text && std::string(text) == "caption";
    };
    EXPECT_EQ(outcome("im.texture_label(tex, 'caption')"), "1.0");
    EXPECT_EQ(outcome("im.texture_label(tex, 'other')"), "0.0");
    EXPECT_EQ(outcome("im.texture_label(tex)"), "0.0");
    EXPECT_EQ(fake->count("texture_label"), 3u);
}

// Each result shape and each failing parse, 10,000 times, without the plug-in: nothing is kept.
TEST_P(ImageMagickTest, RepeatedCallsKeepNoReferenceInPython)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    ASSERT_TRUE(run(python_test::growth_over_calls(
        "    (im.file_ping, 'x'), (im.texture_cleanup, tex), (im.texture_swirl, tex, 1.0, 'm'),\n"
        "    (im.texture_create_from_file, 'a.png', 0, 0, 0, 0), (im.file_ping, b'x'),\n"
        "    (im.texture_crop, tex, 2**70, 0, 1, 1), (im.texture_deskew, tex, 0.5),\n")));
    EXPECT_LE(whole_number("abs(block_growth)"), 8);
    EXPECT_LE(whole_number("abs(none_growth)"), 2);
}

INSTANTIATE_IN_BOTH_LANGUAGES(ImageMagickTest);

}  // namespace imagemagick_test
