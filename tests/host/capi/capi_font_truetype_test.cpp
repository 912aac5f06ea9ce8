// The script API's TrueType fonts on the recording renderer: the built-in font table and its
// keys, creation from files, failed creations leaving no node, string widths, the lookups and
// the text batch.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/gpu/truetype_file.h"
#include "core/scene/font.h"
#include "host/capi/builtin_font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/names_not_files.h"

namespace capi_font_truetype_test {

namespace {

namespace capi = qoz::capi;

// Calls the script font functions on a started core with one window and checks the returned answer
// together with what lies behind it: node counts, the engine font's batch and the values written
// through pointers. A font id comes from new_font or straight from a loader; engine_font turns it
// into the engine object and width_of measures a text with it. Calls pass window id 0 unless a
// test needs a particular window or a missing one. The loads from DEJAVU_SANS that are expected to
// succeed need that font file installed on the machine running the tests.
const char* const DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Ids are preset to this before a call that must be refused. Another value afterwards means the
// function wrote its output although it answered 0.
const int UNTOUCHED = 77;

// The order is part of the check: entry i here is compared with entry i of the built-in table. A
// font added to the table needs its key added here at the same position.
const char* const BUILTIN_KEYS[] = {"roboto_bold",   "roboto_medium", "roboto_medium_italic",
                                    "technott",      "hacked",        "top_secret",
                                    "timeless_bold", "vcr_osd_mono1"};

TEST(BuiltinFonts, TableHoldsEightTrueTypeFontsUnderTheirKeysInMatchingOrder)
{
    // This has to stop the test rather than just record a failure, because the loop indexes
    // BUILTIN_KEYS by the table's count and a ninth table entry would read past the array.
    ASSERT_EQ(capi::NUM_BUILTIN_FONTS, 8u);
    for (unsigned long i = 0; i < capi::NUM_BUILTIN_FONTS; ++i) {
        const capi::BuiltinFont& font = capi::BUILTIN_FONTS[i];
        EXPECT_STREQ(font.key, BUILTIN_KEYS[i]);
        // The header of an sfnt font file alone takes 12 bytes, so a usable font is longer.
        // Stopping here also keeps the four-byte comparison below inside the data.
        ASSERT_GT(font.size, 12u) << font.key;
        // Version 1.0 of the sfnt container, the bytes 00 01 00 00, marks TrueType outlines. A
        // font with CFF outlines starts with the letters OTTO instead and would fail the
        // comparison.
        const unsigned char sfnt_1_0[4] = {0, 1, 0, 0};
        EXPECT_EQ(std::memcmp(font.data, sfnt_1_0, 4), 0) << font.key << ": TrueType outlines";
        EXPECT_TRUE(vyk::truetype_data_opens(font.data, font.size)) << font.key;
    }
}

class CapiFontTrueType : public capitest::StartedCore {
protected:
    // A fatal failure inside the base SetUp only returns from that function, so the macro is
    // needed to stop here as well, before a window is asked of a core that did not start.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        win = window();
        ASSERT_NE(win, nullptr);
    }

    // Counts in the fixture's store, not in the window. The window's scene data keeps a count of
    // its own, which the failed-load test reads separately.
    size_t num_fonts() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT); }

    // Bakes at height 32 into a 512 by 512 bitmap. A refusal is recorded without ending the test,
    // and the id starts at 0 so that callers can test for it.
    int new_font(int window_id = 0, const char* key = "roboto_bold")
    {
        int id = 0;
        EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(window_id, &id, key, 32.0f, 512, 512), 1);
        return id;
    }

    // Looks the id up through window 0 and asks for the font type, which gives tests access to
    // engine state such as the number of queued strings.
    vyk::Font* engine_font(int id) { return capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT); }

    // The odd starting value matters where a test expects a width of 0: a call that answered 1
    // without writing anything would leave 12345 and fail the comparison.
    unsigned long width_of(int font, const char* text)
    {
        unsigned long width = 12345;
        EXPECT_EQ(qoz_utils_stbttf_get_string_width(0, font, text, &width), 1) << text;
        return width;
    }

    qoz::Window3D* win = nullptr;
};

TEST_F(CapiFontTrueType, EveryBuiltInKeyMakesAFontOfTheWindowWithWidths)
{
    for (const char* key : BUILTIN_KEYS) {
        const int id = new_font(0, key);
        ASSERT_NE(id, 0) << key;
        EXPECT_NE(engine_font(id), nullptr) << key;
        EXPECT_GT(width_of(id, "A"), 0u) << key;
    }
    // Nothing in the loop kills a font, so one node for each of the eight keys must still be
    // there.
    EXPECT_EQ(num_fonts(), 8u);
}

TEST_F(CapiFontTrueType, KeysThatNameNoBuiltInFontCreateNothing)
{
    // The key's 20 letters followed by 20 more make 40 characters. A lookup that compared only as
    // many characters as the key has would wrongly accept it.
    const std::string forty = "roboto_medium_italic" + std::string(20, 'x');
    // Near misses of real keys: other letter case, a bare prefix, a trailing space and a missing
    // last letter. Together they require an exact, case-sensitive match, with null and empty texts
    // refused too.
    const char* const keys[] = {nullptr,        "",           "ROBOTO_BOLD", "Roboto_Bold",
                                "roboto",       "roboto_bold ", "roboto_bol", forty.c_str()};
    for (const char* key : keys) {
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(0, &id, key, 32.0f, 512, 512), 0)
            << (key ? key : "(null)");
        EXPECT_EQ(id, UNTOUCHED);
    }
    EXPECT_EQ(num_fonts(), 0u);
}

TEST_F(CapiFontTrueType, CreatorsNeedTheWindowAndSkipANullIdPointer)
{
    int id = UNTOUCHED;
    EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(9999, &id, "roboto_bold", 32.0f, 512, 512), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_load(9999, &id, DEJAVU_SANS, 32.0f, 512, 512, 32, 96), 0);
    EXPECT_EQ(id, UNTOUCHED);
    EXPECT_EQ(num_fonts(), 0u);

    // Without an id pointer the caller learns nothing about the new node, so only the count of 2
    // shows that both loaders really created a font.
    EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(0, nullptr, "roboto_bold", 32.0f, 512, 512), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_load(0, nullptr, DEJAVU_SANS, 32.0f, 512, 512, 32, 96), 1);
    EXPECT_EQ(num_fonts(), 2u);
}

// The node is made before the bake; a failed bake must take it away again, from the scene and
// from the window.
TEST_F(CapiFontTrueType, FailedLoadsLeaveNoNodeBehind)
{
    TempFolder folder;
    const std::string text_file = folder.path("not_a_font.ttf");
    TempFolder::write(text_file, "these bytes are no font at all");
    const std::string missing = folder.path("missing.ttf");
    struct Case {
        const char* what;
        const char* file;
        float height;
        unsigned long width, rows, first, count;
    };
    // Each row differs in one value from a load that works (32.0f, 512, 512, 32, 96), so a wrong
    // answer points to one check. The oversized value 1ul << 32 | 512 is 4294967808, whose low 32
    // bits are 512: cut down to a 32-bit int it would look like a valid bitmap size, so the range
    // must be checked before the conversion.
    const Case cases[] = {
        {"null file name", nullptr, 32.0f, 512, 512, 32, 96},
        {"missing file", missing.c_str(), 32.0f, 512, 512, 32, 96},
        {"not a font", text_file.c_str(), 32.0f, 512, 512, 32, 96},
        {"empty bitmap", DEJAVU_SANS, 32.0f, 0, 512, 32, 96},
        {"bitmap width past int", DEJAVU_SANS, 32.0f, 1ul << 32 | 512, 512, 32, 96},
        {"bitmap height past int", DEJAVU_SANS, 32.0f, 512, 1ul << 32 | 512, 32, 96},
        {"no characters", DEJAVU_SANS, 32.0f, 512, 512, 32, 0},
        {"zero height", DEJAVU_SANS, 0.0f, 512, 512, 32, 96},
    };
    // Taken before the loop, so the window is compared with its own earlier state instead of an
    // assumed 0.
    const size_t window_nodes = win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    for (const Case& c : cases) {
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_utils_stbtt_font_load(0, &id, c.file, c.height, c.width, c.rows, c.first,
                                            c.count),
                  0)
            << c.what;
        EXPECT_EQ(id, UNTOUCHED) << c.what;
        EXPECT_EQ(num_fonts(), 0u) << c.what;
        EXPECT_EQ(win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT), window_nodes)
            << c.what;
    }
    // The built-in loader must check the bitmap size too. The low 32 bits of this width are 0.
    EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(0, nullptr, "roboto_bold", 32.0f, 1ul << 32, 512),
              0);
    EXPECT_EQ(num_fonts(), 0u);
}

// A font file's name taken by a folder, a named pipe, a device or nothing: no font, no node, one
// line naming the file, and no wait on the pipe; the bitmap font's description file likewise.
TEST_F(CapiFontTrueType, FontFileNamesThatAreNoRegularFileAreRefusedWithOneLineNamingThem)
{
    TempFolder folder;
    const NamesNotFiles names(folder.path(""), "font.ttf");
    const NamesNotFiles charsets(folder.path(""), "charset.fnt");
    // Entry k of both sets is used as a pair of the same kind, as the trace prints the kind of the
    // font name only.
    for (size_t k = 0; k < names.all().size(); ++k) {
        const NameInPlace& font = names.all()[k];
        const NameInPlace& charset = charsets.all()[k];
        SCOPED_TRACE(font.kind);
        // A fresh capture for each kind keeps the counts below apart. The total of 2 then means
        // one line from each loader and no further message.
        LogCapture log;
        int id = UNTOUCHED;
        // Starts at neither 0 nor 1, so a font load that never ran cannot pass for a refusal.
        int answer = -1;
        // Opening a named pipe for reading normally blocks until a writer appears. The load
        // therefore runs inside a helper that reports whether it came back, and the file kind has
        // to be found out without such an open.
        EXPECT_TRUE(returns_without_waiting(font, [&] {
            answer = qoz_utils_stbtt_font_load(0, &id, font.path.c_str(), 32.0f, 512, 512, 32, 96);
        }));
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(returns_without_waiting(charset, [&] {
            answer = qoz_utils_bm_font_create(0, &id, charset.path.c_str(), nullptr, true);
        }));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(id, UNTOUCHED);
        EXPECT_EQ(num_fonts(), 0u);
        EXPECT_EQ(log.count_containing("TrueType font file " + font.path + " could not be read: "),
                  1u);
        EXPECT_EQ(log.count_containing("Bitmap font charset file " + charset.path +
                                       " could not be read: "),
                  1u);
        EXPECT_EQ(log.lines().size(), 2u) << ::testing::PrintToString(log.lines());
    }
}

TEST_F(CapiFontTrueType, FileFontBakesOnlyTheAskedCharacters)
{
    int id = 0;
    // First character 'A' (65) and a count of 26 cover the codes 65 to 90, which is 'A' to 'Z'.
    // The lower-case 'a' (97) and the space (32) fall outside, and characters that were not baked
    // add nothing to a width.
    ASSERT_EQ(qoz_utils_stbtt_font_load(0, &id, DEJAVU_SANS, 24.0f, 256, 256, 'A', 26), 1);
    ASSERT_NE(engine_font(id), nullptr);
    EXPECT_GT(width_of(id, "A"), 0u);
    EXPECT_GT(width_of(id, "Z"), 0u);
    EXPECT_EQ(width_of(id, "a"), 0u);
    EXPECT_EQ(width_of(id, " "), 0u);
}

TEST_F(CapiFontTrueType, StringWidthIsTheSumOfTheAdvances)
{
    const int id = new_font();
    EXPECT_EQ(width_of(id, ""), 0u);
    const unsigned long h = width_of(id, "H");
    EXPECT_GT(h, 0u);
    // Exact equality holds only while each character adds its own advance: kerning between pairs,
    // or rounding that depends on the whole string, would break this line or the next one.
    EXPECT_EQ(width_of(id, "HH"), 2 * h);
    EXPECT_EQ(width_of(id, "Hi"), h + width_of(id, "i"));
    EXPECT_LT(width_of(id, "Hello"), width_of(id, "Hello, world"));

    unsigned long width = 12345;
    // The two pointers are treated differently: a null text is refused and leaves the width as it
    // was, while a null width pointer is skipped and the call still answers 1.
    EXPECT_EQ(qoz_utils_stbttf_get_string_width(0, id, nullptr, &width), 0);
    EXPECT_EQ(width, 12345u);
    EXPECT_EQ(qoz_utils_stbttf_get_string_width(0, id, "H", nullptr), 1);
}

TEST_F(CapiFontTrueType, TextsQueueAndResetEmptiesTheBatch)
{
    const int id = new_font();
    vyk::Font* font = engine_font(id);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, id, 1, 2, 1, 1, 1, 1, "ab"), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d(0, id, 1, 2, 1, 1, 1, 1, L"cd"), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d_v2(0, id, 1, 1, 1, 1, "e"), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d_v2(0, id, 1, 1, 1, 1, L"f"), 1);
    // Narrow and wide texts, with and without a position, share one batch: four strings of 2 + 2 +
    // 1 + 1 = 6 characters.
    EXPECT_EQ(font->bm_get_num_strings(), 4u);
    EXPECT_EQ(font->bm_get_num_chars(), 6u);

    EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, id, 1, 2, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d(0, id, 1, 2, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d_v2(0, id, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d_v2(0, id, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(font->bm_get_num_strings(), 4u);

    EXPECT_EQ(qoz_utils_stbtt_font_draw_reset(0, id), 1);
    EXPECT_EQ(font->bm_get_num_strings(), 0u);
}

TEST_F(CapiFontTrueType, The513thTextIsDroppedAndStillAnswersOne)
{
    const int id = new_font();
    for (unsigned long i = 0; i < vyk::Font::MAX_STRINGS; ++i)
        ASSERT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, id, 0, 0, 1, 1, 1, 1, "x"), 1);
    // The batch is full at this point. The extra text is dropped, yet the answer is 1 as before,
    // so a script cannot tell from the answer that its text was lost.
    EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, id, 0, 0, 1, 1, 1, 1, "x"), 1);
    EXPECT_EQ(engine_font(id)->bm_get_num_strings(), vyk::Font::MAX_STRINGS);
}

// Every function answers 0, unlogged, for a font id that names nothing or another kind of node,
// and for a window that does not exist.
TEST_F(CapiFontTrueType, FunctionsRefuseMissingWindowsFontsAndOtherKinds)
{
    const int font = new_font();
    qoz::SceneNodeCamera* camera_node = core->_scene_graph_create_default_node_camera(nullptr);
    ASSERT_NE(camera_node, nullptr);
    // The camera has to belong to the window, so that its id is found there and the refusal can
    // come only from its type.
    ASSERT_TRUE(win->add_scene_node(camera_node));
    const int camera = camera_node->getid();

    unsigned long width = 0;
    int texture = 0;
    // Wrapping the calls as functions of window and node id lets one loop give the same three bad
    // pairs to 13 functions, 39 refusals in total. The outputs texture and width are captured by
    // reference and checked once after the loop.
    const std::vector<std::pair<const char*, std::function<int(int, int)>>> calls = {
        {"build_texture", [](int w, int f) { return qoz_utils_stbtt_font_build_texture(w, f, 0); }},
        {"update_layer",
         [](int w, int f) { return qoz_utils_stbtt_font_update_texture_2d_array_layer(w, f, 0, 0); }},
        {"kill", [](int w, int f) { return qoz_utils_stbtt_font_kill(w, f); }},
        {"get_texture",
         [&](int w, int f) { return qoz_utils_stbtt_font_get_texture(w, f, &texture); }},
        {"width", [&](int w, int f) { return qoz_utils_stbttf_get_string_width(w, f, "a", &width); }},
        {"map", [](int w, int f) { return qoz_utils_font_map_gpu_memory_for_update(w, f, 1); }},
        {"text_2d",
         [](int w, int f) { return qoz_utils_stbtt_font_draw_text_2d(w, f, 0, 0, 1, 1, 1, 1, "a"); }},
        {"wtext_2d",
         [](int w, int f) { return qoz_utils_stbtt_font_draw_wtext_2d(w, f, 0, 0, 1, 1, 1, 1, L"a"); }},
        {"text_2d_v2",
         [](int w, int f) { return qoz_utils_stbtt_font_draw_text_2d_v2(w, f, 1, 1, 1, 1, "a"); }},
        {"wtext_2d_v2",
         [](int w, int f) { return qoz_utils_stbtt_font_draw_wtext_2d_v2(w, f, 1, 1, 1, 1, L"a"); }},
        {"reset", [](int w, int f) { return qoz_utils_stbtt_font_draw_reset(w, f); }},
        {"update", [](int w, int f) { return qoz_utils_stbtt_font_update(w, f, 0); }},
        {"render", [](int w, int f) { return qoz_utils_stbtt_font_render(w, f); }},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call.second(0, 999999), 0) << call.first << ": no such node";
        EXPECT_EQ(call.second(0, camera), 0) << call.first << ": a camera";
        EXPECT_EQ(call.second(9999, font), 0) << call.first << ": no such window";
    }
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(qoz_utils_stbtt_font_get_texture(0, font, nullptr), 0);
    // A call that succeeds on the same font shows that the refusals above came from the bad ids
    // and that the font outlived them, the refused kill included.
    EXPECT_EQ(qoz_utils_font_map_gpu_memory_for_update(0, font, 2), 1);
}

// Kill (like the texture-making functions) takes the font from anywhere in the scene and the
// window only for its renderer; the text functions look in the window.
TEST_F(CapiFontTrueType, KillFindsTheFontInTheSceneTheTextFunctionsInTheWindow)
{
    capitest::IdleThread other_thread;
    qoz::Window3D* other = window(other_thread.record());
    ASSERT_NE(other, nullptr);
    const int font = new_font(win->getid());
    ASSERT_NE(font, 0);
    // The font was created in the first window only, so the reset finds nothing through the second
    // one. The kill on the next line succeeds with the very same pair of ids, because it searches
    // the scene.
    EXPECT_EQ(qoz_utils_stbtt_font_draw_reset(other->getid(), font), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_kill(other->getid(), font), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_draw_reset(win->getid(), font), 1) << "the id stays valid";
}

}  // namespace

}  // namespace capi_font_truetype_test
