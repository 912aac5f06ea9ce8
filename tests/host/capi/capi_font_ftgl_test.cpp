// Text through the text plug-in, against the recording text plug-in loaded as the host loads the
// real one: what each function hands the plug-in (the current window's renderer, the text
// object and GPU program its ids name there), what it writes and answers, and that nothing is
// asked or written without the plug-in or a current window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/scene/font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/recording_text_plugin.h"

namespace capi_font_ftgl_test {

namespace {

namespace capi = qoz::capi;
using vyk::RecordingTextPlugin;
using vyk::TextPluginCall;

// Out-values are preset to this so that a written 0 can be told from no write at all. The ids and
// zeros the tests expect never equal it.
constexpr int UNTOUCHED = 77;
const char* const FONT_FILE = "/fonts/sans.ttf";

// One script function with its arguments bound, so that a loop can run them all. `name` goes into
// the failure message. `run` gives the function's answer, and `out` is touched only by those
// entries that take an out-value.
struct Call {
    const char* name;
    std::function<int(int& out)> run;
};

// Every function, on font 1, text object 1 and GPU program 1, with an out-value given.
const std::vector<Call> EVERY_FUNCTION = {
    {"font_load",
     [](int& out) { return qoz_utils_ftgl_font_load(&out, FONT_FILE, 24, 512, 512, 0, 0); }},
    {"font_load of no file",
     [](int& out) { return qoz_utils_ftgl_font_load(&out, nullptr, 24, 512, 512, 0, 0); }},
    {"font_kill", [](int&) { return qoz_utils_ftgl_font_kill(1); }},
    {"font_killall", [](int&) { return qoz_utils_ftgl_font_killall(); }},
    {"text2d_init", [](int& out) { return qoz_utils_ftgl_text2d_init(&out, 1, nullptr); }},
    {"text2d_cleanup", [](int&) { return qoz_utils_ftgl_text2d_cleanup(1); }},
    {"text2d_add", [](int&) { return qoz_utils_ftgl_text2d_add(1, 0, 0, 1, 1, 1, 1, "a"); }},
    {"text3d_add", [](int&) { return qoz_utils_ftgl_text3d_add(1, 0, 0, 0, 1, 1, 1, 1, "a"); }},
    {"text2d_render", [](int&) { return qoz_utils_ftgl_text2d_render(1); }},
    {"text2d_clear", [](int&) { return qoz_utils_ftgl_text2d_clear(1); }},
    {"text2d_render_setup", [](int&) { return qoz_utils_ftgl_text2d_render_setup(1); }},
    {"text2d_render_draw", [](int&) { return qoz_utils_ftgl_text2d_render_draw(1, 1); }},
    {"text2d_render_finish", [](int&) { return qoz_utils_ftgl_text2d_render_finish(); }},
    {"demo_start", [](int&) { return qoz_utils_ftgl_demo_start(FONT_FILE); }},
    {"demo_stop", [](int&) { return qoz_utils_ftgl_demo_stop(); }},
    {"demo_render", [](int&) { return qoz_utils_ftgl_demo_render(); }},
};

// Adds the plug-in side to the started core. `win` and `fake` stay null until a test calls
// load_fake_with_window() or sets them itself, since some tests need the plug-in or the window to
// be absent.
class CapiFontFtgl : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside the base SetUp() returns from that function only. The wrapper
        // ends this one as well, so the search path is not added to a kernel that did not start.
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        kernel()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
    }
    void TearDown() override
    {
        // Must come before the base TearDown(), which cleans up and kills the kernel that holds
        // the plug-ins. `fake` points at nothing usable after this line.
        kernel()->unload_all_plugins();
        StartedCore::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    // Loads a test plug-in by its base name: "plugin_slot_freetypegl" becomes
    // "plugin_slot_freetypegl_x64.so", looked for in the directory that SetUp() added. The tests
    // take an answer above 0 as the id of the loaded plug-in.
    int load(const char* base)
    {
        return kernel()->load_plugin((std::string(base) + "_x64.so").c_str());
    }

    // The recording plug-in and the current window.
    void load_fake_with_window()
    {
        // Made with the default thread record, which is that of the test's own thread. That is
        // what makes it the current window for calls the test makes directly.
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_GT(load("plugin_slot_freetypegl_recording"), 0);
        // The cast gives null when the slot holds a plug-in of another class, and the ASSERT below
        // then stops the helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE so that they stop too.
        fake = dynamic_cast<RecordingTextPlugin*>(kernel()->get_plugin_freetypegl());
        ASSERT_NE(fake, nullptr);
    }

    // Counts the font nodes in the core's scene data, which is where text objects live. Tests
    // compare the count before and after a step instead of expecting a fixed number.
    size_t num_fonts() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // load the test goes on with font 0, which text2d_init refuses.
    int load_font()
    {
        int font = 0;
        EXPECT_EQ(qoz_utils_ftgl_font_load(&font, FONT_FILE, 24, 512, 512, 0, 0), 1);
        return font;
    }

    // A text object of the window for the font; 0 when none was made.
    int new_text(int font, const char* format = nullptr)
    {
        int text = 0;
        // The id counts only when the answer is 1, so a refused call gives 0 whatever was written
        // to `text`.
        return qoz_utils_ftgl_text2d_init(&text, font, format) == 1 ? text : 0;
    }

    // Looks the node up by id on each call, so it also shows when an object is gone: after a
    // cleanup the same id gives null.
    vyk::Font* text_node(int text)
    {
        return capi::node_as<vyk::Font>(0, text, vyk::NODE_TYPE_FONT);
    }

    // The result refers into `fake->calls`, so use it before the next plug-in call or a clear() of
    // that list, either of which can invalidate it.
    const TextPluginCall& last_call() const
    {
        // Stands in when there is no plug-in or nothing was recorded. A comparison then fails with
        // "(no call)" in its message instead of reading back() of an empty vector.
        static const TextPluginCall none = [] {
            TextPluginCall call;
            call.operation = "(no call)";
            return call;
        }();
        return fake && !fake->calls.empty() ? fake->calls.back() : none;
    }

    qoz::Window3D* win = nullptr;
    // Owned by the kernel, not by the fixture; it must not be used once the plug-in is unloaded.
    RecordingTextPlugin* fake = nullptr;
};

}  // namespace

TEST_F(CapiFontFtgl, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // With a current window in place, the missing text plug-in is the reason left for the zeros
    // below.
    ASSERT_NE(window(), nullptr);
    // Neither an empty slot nor a plug-in there without the text interface is one to ask.
    for (const char* loaded : {"", "plugin_slot_freetypegl"}) {
        if (*loaded) {
            ASSERT_GT(load(loaded), 0) << loaded;
            // The core does report this plug-in in the slot, so the zeros that follow come from
            // its lacking the text interface and not from a failed load.
            ASSERT_NE(core->get_plugin_freetypegl(), nullptr);
        }
        const size_t fonts = num_fonts();
        for (const Call& call : EVERY_FUNCTION) {
            // Set anew for each call, so that a write by one function is not blamed on the next.
            int out = UNTOUCHED;
            EXPECT_EQ(call.run(out), 0) << call.name << " with '" << loaded << "' loaded";
            EXPECT_EQ(out, UNTOUCHED) << call.name << " with '" << loaded << "' loaded";
        }
        // Catches a text2d_init that makes its node first and leaves it behind when it finds no
        // plug-in.
        EXPECT_EQ(num_fonts(), fonts) << loaded;
    }
}

TEST_F(CapiFontFtgl, TheLoadedPluginIsTheOneTheKernelHandsOutAndAnUnloadedOneIsGone)
{
    EXPECT_EQ(capi::text_plugin(), nullptr);
    const int id = load("plugin_slot_freetypegl_recording");
    ASSERT_GT(id, 0);
    vyk::FreeTypeGLPluginInterface* handed = kernel()->get_plugin_freetypegl();
    ASSERT_NE(handed, nullptr);
    // The kernel hands out the text interface and the core the general plug-in type. Both must be
    // seen as the same base before their addresses can be compared.
    EXPECT_EQ(static_cast<vyk::Plugin*>(handed), core->get_plugin_freetypegl());
    EXPECT_EQ(capi::text_plugin(), handed);

    // `handed` dangles from here on. The checks below only ask for the pointer again, which also
    // shows that text_plugin() does not keep an old one.
    EXPECT_GE(kernel()->unload_plugin(id), 0);
    EXPECT_EQ(kernel()->get_plugin_freetypegl(), nullptr);
    EXPECT_EQ(capi::text_plugin(), nullptr);
}

TEST_F(CapiFontFtgl, WithoutACurrentWindowEveryFunctionAnswersZeroAndThePluginIsNotAsked)
{
    // load_fake_with_window() is not used here because it would make a window current for the
    // test's thread.
    ASSERT_GT(load("plugin_slot_freetypegl_recording"), 0);
    fake = dynamic_cast<RecordingTextPlugin*>(kernel()->get_plugin_freetypegl());
    ASSERT_NE(fake, nullptr);

    // No window at all, then two windows both rendered by other threads: neither is current.
    capitest::IdleThread first, second;
    // The stages build on each other on the same core: the first leaves it without windows, the
    // second adds two whose records belong to the idle threads. Those threads live until the test
    // ends, so the test's thread cannot share a handle with them.
    const std::vector<std::function<void()>> stages = {
        [] {},
        [&] {
            ASSERT_NE(window(first.record()), nullptr);
            ASSERT_NE(window(second.record()), nullptr);
        },
    };
    for (size_t stage = 0; stage < stages.size(); ++stage) {
        stages[stage]();
        const size_t fonts = num_fonts();
        for (const Call& call : EVERY_FUNCTION) {
            int out = UNTOUCHED;
            EXPECT_EQ(call.run(out), 0) << call.name << " at stage " << stage;
            EXPECT_EQ(out, UNTOUCHED) << call.name << " at stage " << stage;
        }
        EXPECT_EQ(num_fonts(), fonts) << stage;
        // The list is not cleared between stages, so empty here means that nothing has reached the
        // plug-in since it was loaded.
        EXPECT_TRUE(fake->calls.empty()) << last_call().operation << " at stage " << stage;
    }
}

TEST_F(CapiFontFtgl, FontLoadWritesThePluginsIdEvenWhenItIsZero)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    // Names the file the recording plug-in is to fail on, which gives a load that is asked for but
    // refused.
    fake->unreadable_files = {"/fonts/broken.ttf"};

    // `answer` is the function's result, `id` what must be in the out-value afterwards, and
    // `asked` whether the call reaches the plug-in at all.
    struct Case {
        const char* file;
        int answer, id;
        bool asked;
    };
    // The two good files get ids 1 and 2. Both failures must replace UNTOUCHED with 0, including
    // the null name that never reaches the plug-in. This differs from a call without a plug-in or
    // current window, which leaves the out-value alone.
    const Case cases[] = {
        {FONT_FILE, 1, 1, true},
        {"/fonts/other.ttf", 1, 2, true},
        {"/fonts/broken.ttf", 0, 0, true},
        // No plug-in is asked to open a file without a name.
        {nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        const std::string file = c.file ? c.file : "(null)";
        const size_t asked = fake->calls.size();
        int id = UNTOUCHED;
        // 18.5 and 0.75 are exact in binary, so they compare equal after going from float to the
        // recorded double.
        EXPECT_EQ(qoz_utils_ftgl_font_load(&id, c.file, 18.5f, 1024, 256, 2, 0.75f), c.answer)
            << file;
        EXPECT_EQ(id, c.id) << file;
        // Fatal, because last_call() below would otherwise describe the call of an earlier case.
        ASSERT_EQ(fake->calls.size(), asked + (c.asked ? 1 : 0)) << file;
        if (c.asked) {
            EXPECT_EQ(last_call().renderer, win->get_renderer()) << file;
            EXPECT_EQ(last_call().text, c.file);
            EXPECT_EQ(last_call().numbers, (std::vector<double>{18.5, 1024, 256, 2, 0.75}));
        }
    }
    // The id may be left out.
    EXPECT_EQ(qoz_utils_ftgl_font_load(nullptr, FONT_FILE, 12, 64, 64, 0, 0), 1);
    // Two fonts from the table and the one loaded without an out-value; the unreadable file left
    // none behind.
    EXPECT_EQ(fake->fonts().size(), 3u);
}

TEST_F(CapiFontFtgl, KillingAFontTwiceGivesOneThenZeroAndKillAllReleasesEverything)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const int font = load_font();
    // A second font, so that one is still loaded when killall is called after the first has been
    // killed.
    load_font();
    EXPECT_EQ(qoz_utils_ftgl_font_kill(font), 1);
    EXPECT_EQ(qoz_utils_ftgl_font_kill(font), 0);
    EXPECT_EQ(last_call().operation, "font_kill");
    EXPECT_EQ(last_call().font, font);
    EXPECT_EQ(last_call().renderer, win->get_renderer());

    EXPECT_EQ(qoz_utils_ftgl_font_killall(), 1);
    EXPECT_EQ(last_call().operation, "killall_resources");
    EXPECT_EQ(last_call().renderer, win->get_renderer());
    EXPECT_TRUE(fake->fonts().empty());
}

TEST_F(CapiFontFtgl, TextObjectOfFontZeroIsRefusedBeforeAnythingElse)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const size_t fonts = num_fonts();
    int text = UNTOUCHED;
    EXPECT_EQ(qoz_utils_ftgl_text2d_init(&text, 0, nullptr), 0);
    // Font 0 is a refusal that does write: the out-value goes from UNTOUCHED to 0, while no node
    // is made and the plug-in hears nothing.
    EXPECT_EQ(text, 0);
    EXPECT_EQ(num_fonts(), fonts);
    EXPECT_TRUE(fake->calls.empty()) << last_call().operation;

    // Written and refused even without the plug-in.
    kernel()->unload_all_plugins();
    // Font 1 without a plug-in leaves the out-value as it was, so the 0 expected here shows that
    // the font is checked before the plug-in is looked up. `fake` is gone by now and cannot be
    // consulted.
    text = UNTOUCHED;
    EXPECT_EQ(qoz_utils_ftgl_text2d_init(&text, 0, nullptr), 0);
    EXPECT_EQ(text, 0);
}

TEST_F(CapiFontFtgl, ATextObjectIsAFontNodeOfTheWindowCarryingThePluginsData)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const int font = load_font();

    // `format` is what the script passes and `kept` the vertex format the plug-in's data must end
    // up with; a null format leads to the plug-in's default.
    struct Case {
        const char* format;
        const char* kept;
    };
    const Case cases[] = {
        {nullptr, RecordingTextPlugin::DEFAULT_VERTEX_FORMAT},
        {"qoz3d_Position:3f,qoz3d_Color:4f", "qoz3d_Position:3f,qoz3d_Color:4f"},
    };
    for (const Case& c : cases) {
        const size_t fonts = num_fonts();
        const int text = new_text(font, c.format);
        ASSERT_GT(text, 0) << c.kept;
        EXPECT_EQ(num_fonts(), fonts + 1) << c.kept;
        vyk::Font* node = text_node(text);
        ASSERT_NE(node, nullptr) << c.kept;
        EXPECT_EQ(node->getid(), text);
        EXPECT_EQ(last_call().operation, "text2d_init");
        EXPECT_EQ(last_call().node, node);
        EXPECT_EQ(last_call().font, font);
        // Shows that a null format is handed on as null. The kept format alone could not tell
        // whether the host or the plug-in filled in the default.
        EXPECT_EQ(last_call().text_given, c.format != nullptr);
        const vyk::RecordingTextData* data = RecordingTextPlugin::data_of(node);
        ASSERT_NE(data, nullptr) << c.kept;
        EXPECT_EQ(data->font, font);
        EXPECT_EQ(data->vertex_format, c.kept);
    }
}

TEST_F(CapiFontFtgl, ATextObjectOfAFontThePluginDoesNotKnowStaysAPlainFontNode)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const size_t fonts = num_fonts();
    // No font is loaded, so the plug-in cannot know 4242, but it is not 0 and passes the host's
    // own check. The init still answers 1 and makes a node; only the plug-in's data is missing
    // from it.
    const int text = new_text(4242);
    ASSERT_GT(text, 0);
    EXPECT_EQ(num_fonts(), fonts + 1);
    vyk::Font* node = text_node(text);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(RecordingTextPlugin::data_of(node), nullptr);

    EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 0, 0, 1, 1, 1, 1, "a"), 0);
    EXPECT_EQ(qoz_utils_ftgl_text3d_add(text, 0, 0, 0, 1, 1, 1, 1, "a"), 0);
    EXPECT_EQ(qoz_utils_ftgl_text2d_clear(text), 0);
    EXPECT_EQ(qoz_utils_ftgl_text2d_render_draw(text, 0), 0);
    // The node did reach the plug-in, so the zero of the draw is the plug-in's answer and not a
    // failed lookup by the host.
    EXPECT_EQ(last_call().node, node);
}

TEST_F(CapiFontFtgl, TextsArePlacedWhereTheScriptSaysWithA2DYGrowingDownwards)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const int text = new_text(load_font());
    vyk::Font* node = text_node(text);
    ASSERT_NE(node, nullptr);

    struct Case {
        const char* name;
        std::function<int()> add;
        vyk::PlacedText placed;
    };
    // Only the 2D function turns y round: 100 is stored as -100 and -30 as 30, with z set to 0.
    // The 3D function keeps its y of 2.
    const Case cases[] = {
        {"2D at y 100",
         [=] { return qoz_utils_ftgl_text2d_add(text, 10, 100, 1, 0.5f, 0.25f, 1, "hi"); },
         {10, -100, 0, 1, 0.5f, 0.25f, 1, "hi"}},
        {"2D at y -30",
         [=] { return qoz_utils_ftgl_text2d_add(text, -5, -30, 0, 0, 0, 0.5f, "lo"); },
         {-5, 30, 0, 0, 0, 0, 0.5f, "lo"}},
        {"3D as given",
         [=] { return qoz_utils_ftgl_text3d_add(text, 1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, "3d"); },
         {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, "3d"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.add(), 1) << c.name;
        EXPECT_EQ(last_call().node, node) << c.name;
        const vyk::RecordingTextData* data = RecordingTextPlugin::data_of(node);
        ASSERT_NE(data, nullptr);
        ASSERT_FALSE(data->texts.empty());
        const vyk::PlacedText& placed = data->texts.back();
        const vyk::PlacedText& want = c.placed;
        EXPECT_EQ(placed.text, want.text) << c.name;
        // Exact comparison is fine because the values are at most negated on the way, which loses
        // nothing. Comparing vectors makes a failure print all the coordinates together.
        EXPECT_EQ(std::vector<float>({placed.x, placed.y, placed.z}),
                  std::vector<float>({want.x, want.y, want.z})) << c.name;
        EXPECT_EQ(std::vector<float>({placed.r, placed.g, placed.b, placed.a}),
                  std::vector<float>({want.r, want.g, want.b, want.a})) << c.name;
    }

    // A null text adds nothing and asks nothing.
    const size_t asked = fake->calls.size();
    EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 0, 0, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(qoz_utils_ftgl_text3d_add(text, 0, 0, 0, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(fake->calls.size(), asked);
    // Still the three texts of the table, so the two null texts left no entry.
    EXPECT_EQ(RecordingTextPlugin::data_of(node)->texts.size(), 3u);

    // Clear empties the object, which stays usable.
    EXPECT_EQ(qoz_utils_ftgl_text2d_clear(text), 1);
    EXPECT_EQ(last_call().renderer, win->get_renderer());
    EXPECT_TRUE(RecordingTextPlugin::data_of(node)->texts.empty());
    // Clear removes the texts but keeps the node and the plug-in's data, so the same id takes a
    // new text.
    EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 0, 0, 1, 1, 1, 1, "again"), 1);
}

// The kill of a text object ends all of it: the plug-in's texts, then its node, so that its id
// names nothing from then on.
TEST_F(CapiFontFtgl, ACleanupEndsTheTextObjectNodeIncluded)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const int text = new_text(load_font());
    // Fetched before the cleanup, because afterwards the id no longer leads to it. It then serves
    // only as an address to compare and must not be dereferenced.
    vyk::Font* node = text_node(text);
    ASSERT_NE(node, nullptr);

    EXPECT_EQ(qoz_utils_ftgl_text2d_cleanup(text), 1);
    EXPECT_EQ(last_call().node, node);
    EXPECT_EQ(last_call().renderer, win->get_renderer());
    EXPECT_EQ(text_node(text), nullptr);

    // The single-object render is left out of these checks, since it answers 1 even for an id that
    // names no text object.
    EXPECT_EQ(qoz_utils_ftgl_text2d_clear(text), 0);
    EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 0, 0, 1, 1, 1, 1, "a"), 0);
    EXPECT_EQ(qoz_utils_ftgl_text2d_render_draw(text, 0), 0);
    EXPECT_EQ(qoz_utils_ftgl_text2d_cleanup(text), 0) << "nothing left to end";
}

TEST_F(CapiFontFtgl, AnIdThatNamesNoTextObjectReachesThePluginAsNoFont)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    // A real node of the window that is not a font, used below to show that the lookup checks the
    // kind of node and not just that the id exists.
    int program = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "text", nullptr, "", nullptr, nullptr,
                                      nullptr, nullptr), 1);

    struct Case {
        const char* name;
        std::function<int(int)> run;
        int answer;
    };
    // Only the single-object render answers 1: it sets up, draws nothing and finishes.
    const Case cases[] = {
        {"cleanup", [](int id) { return qoz_utils_ftgl_text2d_cleanup(id); }, 0},
        {"add 2D", [](int id) { return qoz_utils_ftgl_text2d_add(id, 0, 0, 1, 1, 1, 1, "a"); }, 0},
        {"add 3D",
         [](int id) { return qoz_utils_ftgl_text3d_add(id, 0, 0, 0, 1, 1, 1, 1, "a"); }, 0},
        {"clear", [](int id) { return qoz_utils_ftgl_text2d_clear(id); }, 0},
        {"draw", [](int id) { return qoz_utils_ftgl_text2d_render_draw(id, 0); }, 0},
        {"render", [](int id) { return qoz_utils_ftgl_text2d_render(id); }, 1},
    };
    // No node at all, and a node of another kind.
    for (int id : {987654, program}) {
        for (const Case& c : cases) {
            const size_t asked = fake->calls.size();
            EXPECT_EQ(c.run(id), c.answer) << c.name << " of " << id;
            // Exactly one call per function: the host does not stop at the unknown id but passes a
            // null node on, and the answer is the plug-in's.
            ASSERT_EQ(fake->calls.size(), asked + 1) << c.name << " of " << id;
            EXPECT_EQ(last_call().node, nullptr) << c.name << " of " << id;
        }
    }
}

TEST_F(CapiFontFtgl, BatchedDrawingGetsTheWindowsRendererAndTheProgramItsIdNames)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    const int font = load_font();
    const int first = new_text(font), second = new_text(font);
    int program_id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program_id, "text", nullptr, "", nullptr, nullptr,
                                      nullptr, nullptr), 1);
    // Held as a plain address, which is all that is needed to compare it with the program the
    // plug-in recorded.
    const void* program = capi::node(0, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    ASSERT_NE(program, nullptr);

    struct Case {
        const char* name;
        int program_id;
        const void* program;
    };
    // An id of the wrong kind of node ends up like id 0: the plug-in gets a null program, and the
    // drawing still answers 1.
    const Case cases[] = {
        {"a program of the window", program_id, program},
        // The plug-in's own program, or the renderer's active one.
        {"no program", 0, nullptr},
        {"a text object's id", first, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that positions 1 and 2 below are this round's two draws, after
        // the setup at 0.
        fake->calls.clear();
        EXPECT_EQ(qoz_utils_ftgl_text2d_render_setup(c.program_id), 1) << c.name;
        EXPECT_EQ(qoz_utils_ftgl_text2d_render_draw(first, c.program_id), 1) << c.name;
        EXPECT_EQ(qoz_utils_ftgl_text2d_render_draw(second, c.program_id), 1) << c.name;
        EXPECT_EQ(qoz_utils_ftgl_text2d_render_finish(), 1) << c.name;
        EXPECT_EQ(fake->operations(),
                  (std::vector<std::string>{"text2d_render_setup", "text2d_render_draw",
                                            "text2d_render_draw", "text2d_render_finish"}))
            << c.name;
        for (const TextPluginCall& call : fake->calls) {
            EXPECT_EQ(call.renderer, win->get_renderer()) << c.name << " " << call.operation;
            // Finish takes no program id, so there is none to compare; its renderer is checked
            // like the others.
            if (call.operation != "text2d_render_finish") {
                EXPECT_EQ(call.program, c.program) << c.name << " " << call.operation;
            }
        }
        EXPECT_EQ(fake->calls[1].node, text_node(first)) << c.name;
        EXPECT_EQ(fake->calls[2].node, text_node(second)) << c.name;
    }
    // One draw in each of the three cases. The second object has the same three, and the single
    // render below brings it to 4.
    EXPECT_EQ(RecordingTextPlugin::data_of(text_node(first))->draws, 3);

    fake->calls.clear();
    EXPECT_EQ(qoz_utils_ftgl_text2d_render(second), 1);
    EXPECT_EQ(last_call().node, text_node(second));
    EXPECT_EQ(last_call().renderer, win->get_renderer());
    EXPECT_EQ(RecordingTextPlugin::data_of(text_node(second))->draws, 4);
}

TEST_F(CapiFontFtgl, TheDemoIsStartedRenderedAndStoppedWithTheWindowsRenderer)
{
    ASSERT_NO_FATAL_FAILURE(load_fake_with_window());
    fake->unreadable_files = {"/fonts/broken.ttf"};
    EXPECT_EQ(qoz_utils_ftgl_demo_start(FONT_FILE), 1);
    EXPECT_EQ(last_call().text, FONT_FILE);
    EXPECT_EQ(qoz_utils_ftgl_demo_render(), 1);
    EXPECT_EQ(qoz_utils_ftgl_demo_stop(), 1);
    // The plug-in's answer is the function's.
    EXPECT_EQ(qoz_utils_ftgl_demo_start("/fonts/broken.ttf"), 0);
    // The refused start is in the list too: the plug-in was asked and its 0 was passed back, which
    // makes four calls.
    EXPECT_EQ(fake->operations(),
              (std::vector<std::string>{"demo_start", "demo_render", "demo_stop", "demo_start"}));
    for (const TextPluginCall& call : fake->calls)
        EXPECT_EQ(call.renderer, win->get_renderer()) << call.operation;

    EXPECT_EQ(qoz_utils_ftgl_demo_start(nullptr), 0);
    // Still four, so a null file name is answered with 0 by the host without asking the plug-in.
    EXPECT_EQ(fake->calls.size(), 4u);
}

}  // namespace capi_font_ftgl_test
