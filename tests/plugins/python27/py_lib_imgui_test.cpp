// The GUI module on a headless window: a window placed and sized as the script says (read back
// in pixels), values kept by label across frames and a click that changes them, plot lines and
// combo boxes kept by index with indexes that name nothing, the neutral answers of a GUI that is
// not running, the gizmo's components, and arguments refused before the GUI is reached.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/capi/capi_imgui.h"
#include "host/capi/capi_renderer.h"
#include "plugins/python27/py_lib_imgui.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_imgui_test {

using hosttest::Pixel;
using py_outcome::outcome_of;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int WINDOW_BACKGROUND = 1;
const Pixel BLACK = {0, 0, 0, 255};

struct Case {
    std::string call;
    std::string outcome;
};

void expect_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// in_window(draw): runs draw in a GUI window over the whole view, without a title bar, in a
// frame of its own with the mouse at `mouse` and the left button as given; answers what draw
// returned.
const char* const HELPERS =
    "import kq_imgui as g\n"
    "def in_window(draw, mouse=(-1, -1), left=0):\n"
    "    g.frame_begin(320, 240, mouse[0], mouse[1], left, 0)\n"
    "    g.window_begin('widgets', 320, 240, 0, 0, 1, 0, 0)\n"
    "    shown = draw()\n"
    "    g.window_end()\n"
    "    g.frame_end()\n"
    "    return shown\n";

class PyLibImGuiTest : public capitest::CapiGLTest {
protected:
    // The GUI starts with empty registries: a terminate clears what earlier users left.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("python gui", WIDTH, HEIGHT));
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
        ASSERT_TRUE(python_test::run(HELPERS));
        ASSERT_TRUE(python_test::run("assert g.init() == 1\n"
                                     "g.terminate()\n"
                                     "assert g.init() == 1"));
    }
    // The gizmo's switch belongs to the process: it goes back on for the tests after this one.
    void TearDown() override
    {
        qoz_imgui_gizmo_enable(true);
        qoz_imgui_terminate(0);
        capitest::CapiGLTest::TearDown();
    }

    // The pixel at (x, y) counted from the top-left corner, as the GUI places windows.
    static Pixel pixel_at(int x, int y) { return hosttest::read_pixel(x, HEIGHT - 1 - y); }

    // The view's pixels after a black frame with the GUI window, `draw` run inside it. The
    // window sizes its scroll bar by the previous frame's contents: a frame drawing the same
    // comes first.
    static std::vector<Pixel> frame_pixels(const std::string& draw)
    {
        EXPECT_TRUE(python_test::run("in_window(lambda: " + draw + ")")) << draw;
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_TRUE(python_test::run("in_window(lambda: " + draw + ")")) << draw;
        return hosttest::read_frame(WIDTH, HEIGHT);
    }

    static size_t pixels_changed(const std::vector<Pixel>& before, const std::vector<Pixel>& after)
    {
        size_t changed = 0;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (!(before[i] == after[i]))
                ++changed;
        return changed;
    }

    capitest::GuiWorkingFolder folder;
};

// ---- Windows ----

TEST_F(PyLibImGuiTest, WindowBeginTakesTheSizeBeforeThePosition)
{
    ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    ASSERT_TRUE(python_test::run(
        "g.frame_begin(320, 240, -1, -1, 0, 0)\n"
        "g.set_color(" + std::to_string(WINDOW_BACKGROUND) + ", 1, 0, 0, 1)\n"
        "expanded = g.window_begin('w', 300, 200, 10, 20, 1, 0, 0)\n"
        "placed = g.get_window_pos_size()\n"
        "size = g.get_window_size()\n"
        "g.window_end()\n"
        "g.frame_end()"));
    EXPECT_EQ(python_test::global_repr("expanded"), "1");
    EXPECT_EQ(python_test::global_repr("placed"), "(10.0, 20.0, 300.0, 200.0)");
    EXPECT_EQ(python_test::global_repr("size"), "(300.0, 200.0)");

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Inside, near each corner, the window's background; just outside, the cleared frame.
    EXPECT_EQ(pixel_at(12, 22), hosttest::RED);
    EXPECT_EQ(pixel_at(307, 217), hosttest::RED);
    EXPECT_EQ(pixel_at(8, 100), BLACK) << "left of it";
    EXPECT_EQ(pixel_at(100, 18), BLACK) << "above it";
    EXPECT_EQ(pixel_at(311, 100), BLACK) << "right of it";
    EXPECT_EQ(pixel_at(100, 221), BLACK) << "below it";
}

TEST_F(PyLibImGuiTest, WindowBeginV2GivesTheOpenFlagBack)
{
    expect_cases({
        {"in_window(lambda: g.window_begin_v2('v', 100, 80, 5, 5, 0, 0, 0, 1))", "(1, 1)"},
        {"in_window(lambda: g.window_begin_v2('v', 100, 80, 5, 5, 0, 0, 0, 7))", "(1, 1)"},
        {"g.window_begin_v2('v', 100, 80, 5, 5, 0, 0, 0, 1)", "(0, 1)"},
    });
}

// ---- Kept by label ----

TEST_F(PyLibImGuiTest, ValuesKeptByLabelIgnoreLaterInitialValues)
{
    struct KeptCase {
        const char* first;
        const char* later;
        const char* shown_first;
        const char* shown_later;
    };
    const KeptCase cases[] = {
        {"g.checkbox('A', 1)", "g.checkbox('A', 0)", "1", "1"},
        {"g.checkbox('B', 0)", "g.checkbox('B', 1)", "0", "0"},
        {"g.slider_1i('n', 5, 0, 10)", "g.slider_1i('n', 7, 0, 10)", "5", "5"},
        {"g.slider_1f('f', 0.25, 0, 1, 1)", "g.slider_1f('f', 0.75, 0, 1, 1)", "0.25", "0.25"},
        {"g.vslider_1i('vn', 8, 30, 3, 0, 10)", "g.vslider_1i('vn', 8, 30, 9, 0, 10)", "3", "3"},
        {"g.vslider_1f('vf', 8, 30, 0.5, 0, 1, 1)", "g.vslider_1f('vf', 8, 30, 0.125, 0, 1, 1)",
         "0.5", "0.5"},
        // The four initial values go in as one array, the kept ones come back as a tuple.
        {"g.slider_4f('s4', 0.125, 0.25, 0.5, 0.75, 0, 1, 1)",
         "g.slider_4f('s4', 1, 1, 1, 1, 0, 1, 1)", "(0.125, 0.25, 0.5, 0.75)",
         "(0.125, 0.25, 0.5, 0.75)"},
        {"g.color_edit_rgba('c', 1, 0, 0, 1)", "g.color_edit_rgba('c', 0, 1, 0, 1)",
         "(1.0, 0.0, 0.0, 1.0)", "(1.0, 0.0, 0.0, 1.0)"},
        {"g.color_edit_rgba_v2('c2', 0, 0, 1, 0.5, 0)", "g.color_edit_rgba_v2('c2', 1, 1, 1, 1, 0)",
         "(0.0, 0.0, 1.0, 0.5)", "(0.0, 0.0, 1.0, 0.5)"},
        {"g.color_picker_rgba('p', 0, 1, 0, 1)", "g.color_picker_rgba('p', 1, 0, 0, 0)",
         "(0.0, 1.0, 0.0, 1.0)", "(0.0, 1.0, 0.0, 1.0)"},
        {"g.color_picker_rgba_v2('p2', 0.25, 0.5, 0.75, 1, 0)",
         "g.color_picker_rgba_v2('p2', 0, 0, 0, 0, 0)", "(0.25, 0.5, 0.75, 1.0)",
         "(0.25, 0.5, 0.75, 1.0)"},
        {"g.input_text256('t', 'hello')", "g.input_text256('t', 'bye')", "'hello'", "'hello'"},
        {"g.input_text256_v2('t2', 'first')", "g.input_text256_v2('t2', 'second')", "'first'",
         "'first'"},
        // A longer text is cut to the field, which is not overrun.
        {"len(g.input_text256('long', 'x' * 1000))", "len(g.input_text256('long', ''))", "255",
         "255"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(outcome_of(std::string("in_window(lambda: ") + c.first + ")"), c.shown_first);
        EXPECT_EQ(outcome_of(std::string("in_window(lambda: ") + c.later + ")"), c.shown_later);
    }
}

// The user clears a box that started ticked: the same call, still passing 1, answers 0 from
// then on.
TEST_F(PyLibImGuiTest, ACheckboxKeepsTheStateTheUserClickedAfterTheFirstFrame)
{
    const std::string box = "lambda: g.checkbox('tick', 1)";
    const std::string over_the_box = ", mouse=(14, 14)";
    EXPECT_EQ(outcome_of("in_window(" + box + ")"), "1");
    EXPECT_EQ(outcome_of("in_window(" + box + over_the_box + ")"), "1") << "hovered";
    EXPECT_EQ(outcome_of("in_window(" + box + over_the_box + ", left=1)"), "1") << "pressed";
    EXPECT_EQ(outcome_of("in_window(" + box + over_the_box + ")"), "0") << "released";
    EXPECT_EQ(outcome_of("in_window(" + box + ")"), "0") << "kept";
    EXPECT_EQ(outcome_of("in_window(" + box + ")"), "0") << "still kept";
}

// ---- Kept by index ----

TEST_F(PyLibImGuiTest, PlotLinesAreNamedByTheIndexTheirCreationGave)
{
    expect_cases({
        {"g.plotline_create('p', 0)", "4294967295"},
        {"g.plotline_create('p', 4)", "0"},
        {"g.plotline_create('q', 3)", "1"},
        // -1 values wraps to 2^32 - 1, more than a plot line holds.
        {"g.plotline_create('r', -1)", "4294967295"},
        {"g.plotline_create('s', 2)", "2"},
        {"g.plotline_set_value1f(0, 2, 1.5)", "None"},
        {"g.plotline_set_value1f(1, 2, -3)", "None"},
        // No plot line or no value there: nothing changes.
        {"g.plotline_set_value1f(0, 4, 9)", "None"},
        {"g.plotline_set_value1f(4294967295, 0, 9)", "None"},
    });
    struct Value {
        size_t plot;
        size_t index;
        float value;
    };
    for (const Value& v : {Value{0, 2, 1.5f}, Value{1, 2, -3.0f}, Value{0, 3, 0.0f},
                           Value{0, 1, 0.0f}, Value{0, 0, 0.0f}}) {
        float value = 99.0f;
        qoz_imgui_plotline_get_value1f(v.plot, v.index, &value);
        EXPECT_EQ(value, v.value) << "plot " << v.plot << " value " << v.index;
    }
}

TEST_F(PyLibImGuiTest, ComboAndListBoxesKeepTheirSelectionAndRefuseIndexesNoCreationGave)
{
    ASSERT_TRUE(python_test::run("combo = g.combo_box_create('combo')\n"
                                 "other = g.combo_box_create('other')\n"
                                 "added = [g.combo_box_add_item(combo, item)\n"
                                 "         for item in ('zero', 'one', 'two')]"));
    expect_cases({
        {"(combo, other, added)", "(0, 1, [None, None, None])"},
        {"in_window(lambda: g.combo_box_draw(combo, 2))", "2"},
        {"in_window(lambda: g.combo_box_draw(combo, 0))", "2"},
        {"in_window(lambda: g.list_box_draw(combo, 1))", "2"},
        {"in_window(lambda: g.list_box_draw(other, 1))", "1"},
        {"g.combo_box_add_item(999, 'item')", "None"},
        {"in_window(lambda: g.combo_box_draw(999, 0))", "-1"},
        {"in_window(lambda: g.list_box_draw(999, 0))", "-1"},
        {"in_window(lambda: g.combo_box_draw(4294967295, 1))", "-1"},
        {"in_window(lambda: g.combo_box_draw(-1, 1))", "-1"},
        {"in_window(lambda: g.list_box_draw(2, 1))", "-1"},
        // Outside a frame nothing is drawn.
        {"g.combo_box_draw(combo, 0)", "-1"},
    });
}

// ---- A GUI that is not running ----

TEST_F(PyLibImGuiTest, BeforeInitTheRowsGiveTheirNeutralValues)
{
    ASSERT_TRUE(python_test::run("g.terminate()"));
    const std::string zeros4 = "(0.0, 0.0, 0.0, 0.0)";
    const std::vector<Case> cases = {
        {"g.checkbox('A', 1)", "0"},
        {"g.button('b', 10, 10)", "0"},
        {"g.radio_button('r', 1)", "0"},
        {"g.slider_1i('n', 5, 0, 10)", "0"},
        {"g.slider_1f('f', 0.5, 0, 1, 1)", "0.0"},
        {"g.slider_4f('s', 1, 2, 3, 4, 0, 5, 1)", zeros4},
        {"g.color_edit_rgba('c', 1, 0, 0, 1)", zeros4},
        {"g.color_picker_rgba_v2('c', 1, 0, 0, 1, 0)", zeros4},
        {"g.input_text256('t', 'hello')", "None"},
        {"g.combo_box_create('c')", "4294967295"},
        {"g.combo_box_draw(0, 2)", "-1"},
        {"g.list_box_draw(0, 2)", "-1"},
        {"g.window_begin('w', 300, 200, 10, 20, 0, 0, 0)", "0"},
        {"g.window_begin_v2('w', 300, 200, 10, 20, 0, 0, 0, 1)", "(0, 1)"},
        {"g.get_window_pos_size()", zeros4},
        {"g.get_window_size()", "(0.0, 0.0)"},
        {"g.get_cur_font_display_offset()", "(0.0, 0.0)"},
        {"g.tree_node('n')", "0"},
        {"g.menu_item('i', 'Ctrl+I', 1, 1)", "0"},
        {"g.image_button(1, 8, 8, 0)", "0"},
        {"g.image(1, 8, 8)", "None"},
        {"g.gizmo_is_using()", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome_of("in_window(lambda: " + c.call + ")"), c.outcome) << c.call;
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call << " outside a frame";
    }
    // The version text needs no running GUI.
    EXPECT_EQ(outcome_of("(type(g.get_version()).__name__, len(g.get_version()) > 0)"),
              "('str', True)");
    // Nothing was kept: the first call after init seeds its label.
    EXPECT_EQ(outcome_of("g.init()"), "1");
    EXPECT_EQ(outcome_of("in_window(lambda: g.checkbox('A', 0))"), "0");
}

// ---- Answers inside a frame ----

TEST_F(PyLibImGuiTest, YesOrNoRowsAnswerTheirQuestionAsInts)
{
    // Over the button, then past it: the last item is the text, but an item is hovered.
    const std::string hovering =
        "in_window(lambda: (g.button('b', 60, 30), g.is_item_hovered(), g.text('x'),\n"
        "                   g.is_item_hovered(), g.is_any_item_hovered(),\n"
        "                   g.is_window_hovered()), mouse=(20, 15))";
    ASSERT_TRUE(python_test::run("hovered = " + hovering + "\nhovered = " + hovering));
    EXPECT_EQ(python_test::global_repr("hovered"), "(0, 1, None, 0, 1, 1)");
    expect_cases({
        {"in_window(lambda: (g.tree_node('closed'), g.tree_node_leaf('leaf'),\n"
         "                   g.tree_node_leaf_v2('leaf2', 0)))",
         "(0, 1, 1)"},
        {"in_window(lambda: (g.tab_bar_begin('bar'), g.tab_bar_add('first'),\n"
         "                   g.tab_bar_add('second'), g.tab_bar_end()))",
         "(None, 1, 0, None)"},
        {"in_window(lambda: (g.menu_begin_bar(), g.menu_begin('m', 1), g.menu_end_bar()))",
         "(0, 0, None)"},
        {"in_window(lambda: (g.widget(1), g.columns(2, 1), g.column_next(), g.group_begin(),\n"
         "                   g.group_end(), g.push_item_width(40), g.pop_item_width()))",
         "(None, None, None, None, None, None, None)"},
    });
}

TEST_F(PyLibImGuiTest, TextsAreShownAsWrittenNeverAsAFormat)
{
    struct Shown {
        const char* call;
        const char* text;
    };
    const Shown cases[] = {
        {"g.text('100%d %s')", "100%d %s"},
        {"g.text_wrapped('wrapped %n')", "wrapped %n"},
        {"g.text_rgba('red %x', 1, 0, 0, 1)", "red %x"},
    };
    for (const Shown& c : cases) {
        ASSERT_TRUE(python_test::run("g.frame_begin(320, 240, -1, -1, 0, 0)\n"
                                     "g.window_begin('w', 300, 200, 0, 0, 0, 0, 0)"));
        const std::string shown =
            capitest::shown_text([&] { EXPECT_TRUE(python_test::run(c.call)) << c.call; });
        EXPECT_EQ(shown, c.text);
        ASSERT_TRUE(python_test::run("g.window_end()\ng.frame_end()"));
    }
}

TEST_F(PyLibImGuiTest, AMenuItemShowsItsShortcutAsWrittenAndItsTickWhenSelected)
{
    ASSERT_TRUE(python_test::run("g.frame_begin(320, 240, -1, -1, 0, 0)\n"
                                 "g.window_begin('w', 300, 200, 0, 0, 0, 0, 0)"));
    const std::string shown = capitest::shown_text([] {
        EXPECT_TRUE(python_test::run("activated = g.menu_item('Open', 'Ctrl+%s', 1, 1)"));
    });
    ASSERT_TRUE(python_test::run("g.window_end()\ng.frame_end()"));
    EXPECT_NE(shown.find("Ctrl+%s"), std::string::npos) << shown;
    EXPECT_EQ(python_test::global_repr("activated"), "0") << "no click";

    // Selected 1 ticks the item, and any non-zero value is true; disabled dims it.
    const std::vector<Pixel> plain = frame_pixels("g.menu_item('Open', 'Ctrl+O', 0, 1)");
    const std::vector<Pixel> ticked = frame_pixels("g.menu_item('Open', 'Ctrl+O', 1, 1)");
    EXPECT_GT(pixels_changed(plain, ticked), 10u);
    EXPECT_EQ(frame_pixels("g.menu_item('Open', 'Ctrl+O', 5, -1)"), ticked);
    EXPECT_GT(pixels_changed(plain, frame_pixels("g.menu_item('Open', 'Ctrl+O', 0, 0)")), 10u);
}

// ---- Pixels ----

TEST_F(PyLibImGuiTest, WidgetsLightPixelsAndIndexesThatNameNothingDrawNothing)
{
    ASSERT_TRUE(python_test::run("plot = g.plotline_create('plot', 4)\n"
                                 "for i in range(4): g.plotline_set_value1f(plot, i, i % 2)\n"
                                 "combo = g.combo_box_create('combo')\n"
                                 "g.combo_box_add_item(combo, 'item')"));
    // The window's first frame may differ from the settled ones.
    frame_pixels("None");
    const std::vector<Pixel> window_only = frame_pixels("None");
    ASSERT_EQ(frame_pixels("None"), window_only) << "a frame draws the same twice";

    const char* const drawing[] = {
        "g.plotline_draw(plot, 0, 'lines', 0, 0, 1, 40, 20)",
        "g.plotline_draw(plot, 1, 'bars', 0, 0, 1, 40, 20)",
        "g.combo_box_draw(combo, 0)",
        "g.list_box_draw(combo, 0)",
        "g.progress_bar(0.5, 40, 10, 'half')",
        "g.slider_4f('s4', 0.5, 0.5, 0.5, 0.5, 0, 1, 1)",
        "g.color_picker_rgba('pick', 0, 1, 1, 1)",
    };
    for (const char* draw : drawing)
        EXPECT_GT(pixels_changed(window_only, frame_pixels(draw)), 20u) << draw;

    const char* const drawing_nothing[] = {
        "g.plotline_draw(99, 0, 'none', 0, 0, 1, 40, 20)",
        "g.combo_box_draw(999, 0)",
        "g.list_box_draw(999, 0)",
        "g.image(999999999, 16, 16)",
    };
    for (const char* draw : drawing_nothing)
        EXPECT_EQ(pixels_changed(window_only, frame_pixels(draw)), 0u) << draw;
}

// ---- Gizmo ----

TEST_F(PyLibImGuiTest, TheGizmoReadsAndWritesAnObjectsComponents)
{
    ASSERT_TRUE(python_test::run("import kq_object, kq_camera\n"
                                 "obj = kq_object.create()\n"
                                 "cam = kq_camera.create_persp(60, 1, 1, 100)"));
    const std::string nine_zeros = "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)";
    expect_cases({
        {"g.gizmo_recompose_matrix_from_components(obj, 5, 6, 7, 0, 0, 0, 1, 3, 1)", "None"},
        // Adding 0.0 shows a rotation of -0.0 as 0.0.
        {"tuple(v + 0.0 for v in g.gizmo_decompose_matrix_to_components(obj))",
         "(5.0, 6.0, 7.0, 0.0, 0.0, 0.0, 1.0, 3.0, 1.0)"},
        {"g.gizmo_decompose_matrix_to_components(999999999)", nine_zeros},
        {"g.gizmo_recompose_matrix_from_components(999999999, 1, 1, 1, 0, 0, 0, 1, 1, 1)", "None"},
        {"in_window(lambda: (g.gizmo_begin_frame(), g.gizmo_set_draw_list(), g.gizmo_enable(1),\n"
         "    g.gizmo_set_rect(0, 0, 320, 240),\n"
         "    g.gizmo_manipulate(cam, obj, 'translate', 'local'),\n"
         "    g.gizmo_manipulate(999999999, obj, 'rotate', 'world'),\n"
         "    g.gizmo_manipulate(cam, 999999999, 'scale', 'local'),\n"
         "    g.gizmo_is_using(), g.gizmo_is_over()))",
         "(None, None, None, None, 1, 0, 0, 0, 0)"},
        // The mouse stayed away: the object is where it was put.
        {"g.gizmo_decompose_matrix_to_components(obj)[:3]", "(5.0, 6.0, 7.0)"},
    });
}

// ---- Arguments ----

TEST_F(PyLibImGuiTest, ArgumentsOfTheWrongNumberOrTypeRaiseBeforeTheGuiIsReached)
{
    expect_cases({
        {"g.frame_begin(320, 240, -1, -1, 0, 0, 0.02)",
         "TypeError: function takes exactly 6 arguments (7 given)"},
        {"g.input_text256_v2('t', 'x', 0)",
         "TypeError: function takes exactly 2 arguments (3 given)"},
        {"g.init(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"g.checkbox(5, 1)", "TypeError: argument 1 must be str, not int"},
        {"g.slider_4f('s', 1, 2, 3, 'w', 0, 1, 1)",
         "TypeError: must be real number, not str"},
        {"g.combo_box_draw('0', 0)",
         "TypeError: 'str' object cannot be interpreted as an integer"},
    });
    // None of them created a record: a fresh label still seeds its value.
    EXPECT_EQ(outcome_of("in_window(lambda: g.slider_4f('s', 1, 2, 3, 4, 0, 5, 1))"),
              "(1.0, 2.0, 3.0, 4.0)");
}

// Both names run the same function, so they cannot drift apart.
TEST(PyLibImGuiRows, InputText256AndItsSecondNameAreOneFunction)
{
    std::vector<PyCFunction> functions;
    for (const PyMethodDef* row = qoz::PyLibQozImGui::ROWS; row->ml_name; ++row)
        if (std::string(row->ml_name).rfind("input_text256", 0) == 0)
            functions.push_back(row->ml_meth);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0], functions[1]);
}

}  // namespace py_lib_imgui_test
