// The module kq_imagemagick with the ImageMagick slot empty and with the recording ImageMagick
// plug-in in it: what each method gives back without the plug-in, and what it hands the plug-in
// (offsets as 64-bit values, sizes as unsigned ints, doubles unrounded, the deskew threshold it
// adds, pass phrases unchanged and unlogged, texture rows on window 0).
#include "plugins/python27/py_lib_imagemagick.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_imagemagick_test {

using py_outcome::outcome_of;

class PyLibImageMagickTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        // A 4 x 4 texture of the current window, known to scripts as `tex`.
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
        ASSERT_TRUE(python_test::run("import kq_imagemagick as im\ntex = " +
                                     std::to_string(texture)));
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

    int texture = 0;
};

std::vector<std::string> row_names()
{
    std::vector<std::string> names;
    for (const PyMethodDef* row = qoz::PyLibQozImageMagick::ROWS; row->ml_name; ++row)
        names.push_back(row->ml_name);
    return names;
}

// Every method with a typical argument list and what it gives without the plug-in, written
// from the module's absent answers: 0 for the methods that answer 1 or 0 and for the creator,
// zeros and an empty format for the ping, None for the clean-up.
struct AbsentCase {
    const char* method;
    const char* arguments;
    const char* outcome;
};
const AbsentCase WITHOUT_THE_PLUGIN[] = {
    {"file_ping", "'x'", "(0, 0, '')"},
    {"file_convert", "'a.png', 'b.jpg', 1", "0"},
    {"file_resize", "'a.png', 'b.png', 64, 32, 'Lanczos'", "0"},
    {"file_chop", "'a.png', 'b.png', 1, 2, 30, 40", "0"},
    {"file_crop", "'a.png', 'b.png', -10, 0, 4, 4", "0"},
    {"texture_cleanup", "tex", "None"},
    {"texture_create_from_file", "'a.png', 3, 1, 1, 1", "0"},
    {"texture_constitute", "tex", "0"},
    {"texture_read", "tex, 'a.png', 3", "0"},
    {"texture_write", "tex, 'b.png'", "0"},
    {"texture_update", "tex", "0"},
    {"texture_negate", "tex, 1", "0"},
    {"texture_blur", "tex, 1.5, 0.5", "0"},
    {"texture_quantize", "tex, 16, 'RGB', 8, 'None'", "0"},
    {"texture_posterize", "tex, 4, 'None'", "0"},
    {"texture_chop", "tex, 1, 2, 3, 4", "0"},
    {"texture_crop", "tex, 1, 2, 3, 4", "0"},
    {"texture_resize", "tex, 64, 32, 'Lanczos'", "0"},
    {"texture_sepia", "tex, 0.8", "0"},
    {"texture_oil_paint", "tex, 3.0, 1.0", "0"},
    {"texture_encipher", "tex, 'pass'", "0"},
    {"texture_decipher", "tex, 'pass'", "0"},
    {"texture_wave", "tex, 5.0, 20.0, 'Bilinear'", "0"},
    {"texture_transpose", "tex", "0"},
    {"texture_swirl", "tex, 90.0, 'Bilinear'", "0"},
    {"texture_spread", "tex, 2.0, 'Bilinear'", "0"},
    {"texture_solarize", "tex, 0.5", "0"},
    {"texture_sketch", "tex, 2.0, 1.0, 45.0", "0"},
    {"texture_motion_blur", "tex, 2.0, 1.0, 45.0", "0"},
    {"texture_gaussian_blur", "tex, 2.0, 1.0", "0"},
    {"texture_flip", "tex", "0"},
    {"texture_flop", "tex", "0"},
    {"texture_enhance", "tex", "0"},
    {"texture_deskew", "tex", "0"},
    {"texture_emboss", "tex, 2.0, 1.0", "0"},
    {"texture_edge", "tex, 1.0", "0"},
    {"texture_despeckle", "tex", "0"},
    {"texture_charcoal", "tex, 2.0, 1.0", "0"},
    {"texture_auto_level", "tex", "0"},
    {"texture_add_noise", "tex, 'Gaussian', 1.0", "0"},
    {"texture_sharpen", "tex, 2.0, 1.0", "0"},
};

TEST_F(PyLibImageMagickTest, WithoutThePluginEveryMethodGivesItsZerosAndLogsNothing)
{
    std::vector<std::string> swept;
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN)
        swept.push_back(c.method);
    EXPECT_EQ(swept, row_names());

    const size_t textures = window_textures();
    LogCapture log;
    for (const AbsentCase& c : WITHOUT_THE_PLUGIN) {
        const std::string call = std::string("im.") + c.method + "(" + c.arguments + ")";
        EXPECT_EQ(outcome_of(call), c.outcome) << call;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // No texture was made, and the clean-up left the window's texture in place.
    EXPECT_EQ(window_textures(), textures);
    EXPECT_NE(data_text(texture), "none");
}

TEST_F(PyLibImageMagickTest, MethodsHandThePluginTheirValuesByLetter)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    const std::string data = data_text(texture);
    // The fake answers failure unless a hook says otherwise; what a call gives back and the
    // calls the plug-in saw ("" outcome: 0).
    struct Case {
        std::string call;
        std::vector<std::string> seen;
        std::string outcome = "0";
    };
    const Case cases[] = {
        // The file rows read their offsets as ints and hand them on as 64-bit values.
        {"im.file_crop('a', 'b', -10, 0, 4, 4)", {"file_crop(\"a\", \"b\", -10, 0, 4, 4)"}},
        {"im.file_chop('a', 'b', -2147483648, 7.9, -1, 2**32 + 3)",
         {"file_chop(\"a\", \"b\", -2147483648, 7, 4294967295, 3)"}},
        {"im.file_chop('a', 'b', 2**31, 0, 1, 1)",
         {},
         "OverflowError: signed integer is greater than maximum"},
        // The texture rows read theirs as longs: past 32 bits, with their sign.
        {"im.texture_crop(tex, -2**40, 2**33, 10, 20)",
         {"texture_crop(" + data + ", -1099511627776, 8589934592, 10, 20)"}},
        {"im.texture_chop(tex, -1, -2.5, 2**32 - 1, 0)",
         {"texture_chop(" + data + ", -1, -2, 4294967295, 0)"}},
        {"im.file_resize('a', 'b', -1, 64, 'Lanczos')",
         {"file_resize(\"a\", \"b\", 4294967295, 64, \"Lanczos\")"}},
        {"im.texture_resize(tex, 64, 32, 'Box')",
         {"texture_resize(" + data + ", 64, 32, \"Box\")"}},
        // Flags are true when not 0.
        {"im.file_convert('a', 'b', -3)", {"file_convert(\"a\", \"b\", true)"}},
        {"im.texture_negate(tex, 0)", {"texture_negate(" + data + ", false)"}},
        // Names and the values around them, in order.
        {"im.texture_swirl(tex, 90.5, 'Bilinear')",
         {"texture_swirl(" + data + ", 90.5, \"Bilinear\")"}},
        {"im.texture_spread(tex, 2, 'Nearest')",
         {"texture_spread(" + data + ", 2, \"Nearest\")"}},
        {"im.texture_wave(tex, 5, 20.25, 'Mesh')",
         {"texture_wave(" + data + ", 5, 20.25, \"Mesh\")"}},
        {"im.texture_quantize(tex, 16, 'RGB', 8, 'Riemersma')",
         {"texture_quantize(" + data + ", 16, \"RGB\", 8, \"Riemersma\")"}},
        {"im.texture_posterize(tex, 4, 'None')",
         {"texture_posterize(" + data + ", 4, \"None\")"}},
        {"im.texture_add_noise(tex, 'Gaussian', 0.5)",
         {"texture_add_noise(" + data + ", \"Gaussian\", 0.5)"}},
        {"im.texture_read(tex, 'x.png', 3)", {"texture_read(" + data + ", \"x.png\", 3)"}},
        {"im.texture_write(tex, 'y.png')", {"texture_write(" + data + ", \"y.png\")"}},
        {"im.texture_sketch(tex, 2, 1, 45)", {"texture_sketch(" + data + ", 2, 1, 45)"}},
        {"im.texture_edge(tex, 1.5)", {"texture_edge(" + data + ", 1.5)"}},
        {"im.texture_constitute(tex)", {"texture_constitute(" + data + ")"}},
        {"im.texture_cleanup(tex)", {"texture_cleanup(" + data + ")"}, "None"},
        // The deskew threshold is always 0.0, and the script gives none.
        {"im.texture_deskew(tex)", {"texture_deskew(" + data + ", 0)"}},
        {"im.texture_deskew(tex, 0.4)",
         {},
         "TypeError: function takes exactly 1 argument (2 given)"},
        // A texture the window does not hold never reaches the plug-in.
        {"im.texture_blur(tex + 1000, 1, 2)", {}},
        {"im.texture_swirl(tex, 'x', 'Bilinear')",
         {},
         "TypeError: must be real number, not str"},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
        EXPECT_EQ(fake->call_texts(), c.seen) << c.call;
    }
}

TEST_F(PyLibImageMagickTest, DoublesAndTheAddedThresholdReachThePluginExactly)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    std::vector<double> received;
    fake->on_texture_blur = [&received](vyk::TextureData*, double radius, double sigma) {
        received = {radius, sigma};
        return true;
    };
    fake->on_texture_deskew = [&received](vyk::TextureData*, double threshold) {
        received = {threshold};
        return true;
    };
    fake->on_texture_motion_blur = [&received](vyk::TextureData*, double radius, double sigma,
                                               double angle) {
        received = {radius, sigma, angle};
        return true;
    };
    EXPECT_EQ(outcome_of("im.texture_blur(tex, 0.1, 1/3)"), "1");
    EXPECT_EQ(received, (std::vector<double>{0.1, 1.0 / 3.0}));
    EXPECT_EQ(outcome_of("im.texture_motion_blur(tex, 1e300, -0.1, 2**53 + 2)"), "1");
    EXPECT_EQ(received, (std::vector<double>{1e300, -0.1, 9007199254740994.0}));
    received = {1.0};
    EXPECT_EQ(outcome_of("im.texture_deskew(tex)"), "1");
    EXPECT_EQ(received, std::vector<double>{0.0});
}

TEST_F(PyLibImageMagickTest, PassPhrasesReachThePluginUnchangedAndAreNeverLogged)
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
    char hex[3];
    std::string hex_text;
    for (unsigned char byte : phrase) {
        snprintf(hex, sizeof hex, "%02x", byte);
        hex_text += hex;
    }
    ASSERT_TRUE(python_test::run("phrase = bytes.fromhex('" + hex_text + "').decode()"));

    LogCapture log;
    EXPECT_EQ(outcome_of("im.texture_encipher(tex, phrase)"), "1");
    EXPECT_EQ(outcome_of("im.texture_decipher(tex, phrase)"), "1");
    EXPECT_EQ(phrases, (std::vector<std::string>{phrase, phrase}));
    // A phrase with a NUL in it is refused before the plug-in sees any part of it.
    EXPECT_EQ(outcome_of("im.texture_encipher(tex, 'ab\\0cd')"),
              "ValueError: embedded null character");
    EXPECT_EQ(phrases.size(), 2u);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST_F(PyLibImageMagickTest, PingGivesTheSizesAndTheFormatThePluginWrote)
{
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    std::string format = "PNG";
    fake->on_file_ping = [&format](const char* file, size_t* width, size_t* height, char* text) {
        if (std::string(file) != "a.png")
            return false;
        *width = 640;
        *height = 4000000000u;
        std::strcpy(text, format.c_str());
        return true;
    };
    EXPECT_EQ(outcome_of("im.file_ping('a.png')"), "(640, 4000000000, 'PNG')");
    EXPECT_EQ(outcome_of("im.file_ping('b.png')"), "(0, 0, '')");
    // The longest format the 64 bytes hold.
    format = std::string(63, 'f');
    EXPECT_EQ(outcome_of("im.file_ping('a.png')[2] == 'f' * 63"), "True");
}

TEST_F(PyLibImageMagickTest, ATextureFromAFileIsMadeOnlyWhenThePluginReadsIt)
{
    const size_t before = window_textures();
    vyk::RecordingImageMagick* fake = load_images_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_texture_read = [](vyk::TextureData*, const char* file, int) {
        return std::string(file) == "good.png";
    };
    // A file the plug-in cannot read leaves no node behind.
    EXPECT_EQ(outcome_of("im.texture_create_from_file('bad.png', 3, 1, 1, 1)"), "0");
    EXPECT_EQ(window_textures(), before);
    EXPECT_EQ(fake->count("texture_read"), 1u);

    ASSERT_TRUE(python_test::run("made = im.texture_create_from_file('good.png', 2, 1, 0, 0)"));
    const int made = std::stoi(python_test::global_repr("made"));
    EXPECT_GT(made, 0);
    EXPECT_NE(made, texture);
    EXPECT_EQ(window_textures(), before + 1);
    auto* node = dynamic_cast<qoz::SceneNodeTexture*>(store->get_node(made));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->filename, "good.png");
    // The read went to the new texture's record, and the texture rows find it in window 0.
    EXPECT_EQ(fake->calls_of("texture_read").back().args,
              (std::vector<std::string>{data_text(made), "\"good.png\"", "2"}));
    fake->clear_calls();
    EXPECT_EQ(outcome_of("im.texture_update(made)"), "0");
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"texture_update(" + data_text(made) + ")"}));
}

// Each result shape and each failing parse, 10,000 times, without the plug-in: nothing is kept.
TEST_F(PyLibImageMagickTest, NoReferenceIsLeftBehind)
{
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (im.file_ping, 'x'), (im.texture_cleanup, tex), (im.texture_swirl, tex, 1.0, 'm'),\n"
        "    (im.texture_create_from_file, 'a.png', 0, 0, 0, 0), (im.file_ping, b'x'),\n"
        "    (im.texture_crop, tex, 2**70, 0, 1, 1), (im.texture_deskew, tex, 0.5),\n")));
    const int block_growth = std::stoi(python_test::global_repr("block_growth"));
    const int none_growth = std::stoi(python_test::global_repr("none_growth"));
    EXPECT_LE(std::abs(block_growth), 8);
    EXPECT_LE(std::abs(none_growth), 2);
}

}  // namespace py_lib_imagemagick_test
