/*
 * Checks what the GUI remembers between calls: when an initial value counts, which indexes
 * creation answers, what input out of range does and what terminate clears. A table case runs as a
 * test of its own; widget_frame draws its body inside the window "W", widget_click clicks a label
 * from the last drawn frame, and the results are read from answers, out arrays or drawn text.
 * Cases expect indexes to start at 0, so they rely on registries that are empty when the fixture
 * starts. A case that calls terminate itself calls init again before it ends.
 */
#include "core/gui/imgui_registries.h"
#include "core/gui/imgui_widgets.h"
#include "tests/core/gui/gui_drawn_text.h"
#include "tests/core/gui/gui_widgets_fixture.h"

#include <imgui.h>

#include <climits>
#include <cstring>
#include <string>

namespace vyk {
namespace test {
namespace {

// Every widget in one large window, so that nothing is clipped away.
void in_window(const FrameBody& body)
{
    imgui::begin("W", 0, 0, 1250, 1000, 0, 1, 1, nullptr);
    body();
    imgui::end();
}

void widget_frame(const FrameBody& body, Mouse mouse = {})
{
    gui_frame([&] { in_window(body); }, mouse);
}

void widget_click(const std::string& label, const FrameBody& body)
{
    float x = 0.0f, y = 0.0f;
    // The label is looked up in the last drawn frame, so the body has to have been drawn once
    // before it can be clicked.
    ASSERT_TRUE(drawn_text_position("W", label, &x, &y)) << drawn_text("W");
    // ImGui applies a click to the widgets submitted while the mouse is pressed and released, so
    // the same body is drawn throughout.
    const FrameBody windowed = [&] { in_window(body); };
    gui_click(x + 2.0f, y + 4.0f, windowed);
}

struct RegistryCase {
    const char* name;
    // The fixture is passed in because a table entry is no member of it, and some cases need its
    // renderer_ or restart.
    std::function<void(GuiWidgetsFixture&)> run;
};

class RegistryEdgeCase : public GuiWidgetsFixture,
                         public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(RegistryEdgeCase, Holds)
{
    GetParam().run(*this);
}

// 200 characters with the change of letter exactly at the limit: a correct cut leaves only a's,
// and a single b shows a cut that came too late.
const std::string LONG_ITEM = std::string(127, 'a') + std::string(73, 'b');

const RegistryCase REGISTRY_CASES[] = {
    {"CheckboxReadsItsInitialOnlyAtCreation",
     [](GuiWidgetsFixture&) {
         bool state = false;
         // The initial true is passed in every frame. It counts in the first, which creates the
         // record; after the click has made the state false, the later trues do not bring it back.
         const FrameBody box = [&] { state = imgui::checkbox("tick me", true); };
         widget_frame(box);
         EXPECT_TRUE(state);
         widget_click("tick me", box);
         widget_frame(box);
         EXPECT_FALSE(state);
         widget_frame(box);
         EXPECT_FALSE(state);
     }},
    {"FloatSliderAndColourEditorOfOneLabelShareTheRecord",
     [](GuiWidgetsFixture&) {
         float slider = 0.0f;
         // The 9s are values no widget here would produce, so they show whether the array was
         // written.
         float colour[4] = {9, 9, 9, 9};
         const float initial[4] = {0.1f, 0.2f, 0.3f, 0.4f};
         widget_frame([&] {
             // The slider comes first and creates the record of "L" as 0.5, 0, 0, 1. The colour
             // editor finds that record and copies it out, so its own initial of 0.1 to 0.4 is
             // ignored.
             slider = imgui::slider_1f("L", 0.5f, 0.0f, 1.0f, 1.0f);
             imgui::color_edit_4f("L", colour, initial, 0);
         });
         EXPECT_FLOAT_EQ(slider, 0.5f);
         EXPECT_FLOAT_EQ(colour[0], 0.5f);
         EXPECT_FLOAT_EQ(colour[1], 0.0f);
         EXPECT_FLOAT_EQ(colour[2], 0.0f);
         EXPECT_FLOAT_EQ(colour[3], 1.0f);
     }},
    {"FourFloatsStartAtZeroWithoutInitialAndDrawWithoutOut",
     [](GuiWidgetsFixture&) {
         float out[4] = {9, 9, 9, 9};
         widget_frame([&] {
             // The first call has neither an initial nor an out array and creates the record with
             // zeros; the second, with the same label, copies them over the 9s.
             imgui::slider_4f("four", nullptr, nullptr, 0.0f, 1.0f, 1.0f);
             imgui::slider_4f("four", out, nullptr, 0.0f, 1.0f, 1.0f);
         });
         for (float v : out)
             EXPECT_EQ(v, 0.0f);
         EXPECT_NE(drawn_text("W").find("0.000 0.000 0.000 0.000"), std::string::npos)
             << drawn_text("W");
     }},
    {"TextInputKeeps255CharactersAndTypingStopsAt254",
     [](GuiWidgetsFixture&) {
         const std::string long_text(300, 'x');
         const char* text = nullptr;
         widget_frame([&] { text = imgui::input_text256("long", long_text.c_str(), 0); });
         ASSERT_NE(text, nullptr);
         // A text of 255 characters and its closing zero fill 256 bytes, so 45 of the 300 are
         // dropped.
         EXPECT_EQ(std::strlen(text), 255u);

         const FrameBody typed = [&] { text = imgui::input_text256("typed", "", 0); };
         widget_frame(typed);
         float x = 0.0f, y = 0.0f;
         ASSERT_TRUE(drawn_text_position("W", "typed", &x, &y));
         // The field lies left of its label.
         gui_click(x - 20.0f, y + 4.0f, [&] { in_window(typed); });
         // The characters wait in ImGui's input queue until the next frame hands them to the
         // focused field; 300 are more than it accepts.
         for (int i = 0; i < 300; ++i)
             imgui::add_input_char('k');
         widget_frame(typed);
         EXPECT_EQ(std::strlen(text), 254u);
     }},
    {"PlotLineCreationAnswersIndexesInOrder",
     [](GuiWidgetsFixture&) {
         EXPECT_EQ(imgui::plotline_create("p", 0), -1);
         EXPECT_EQ(imgui::plotline_create(nullptr, 10), -1);
         // The cast comes before the addition, as INT_MAX + 1 would overflow an int.
         EXPECT_EQ(imgui::plotline_create("p", static_cast<unsigned long>(INT_MAX) + 1), -1);
         // The three refusals took no index, so the first line that is created gets 0.
         EXPECT_EQ(imgui::plotline_create("p", 100), 0);
         EXPECT_EQ(imgui::plotline_create("q", 100), 1);
         EXPECT_EQ(imgui::plotline_get_value1f(0, 5), 0.0f);
     }},
    {"PlotLinesOfMoreValuesThanAnyWindowShowsAreRefusedWithoutTheirMemory",
     [](GuiWidgetsFixture&) {
         guitest::LogLines log;
         // One above the limit, the largest int and the largest unsigned long. The number is part
         // of the message, so each refusal is counted separately.
         for (unsigned long refused : {65537ul, static_cast<unsigned long>(INT_MAX), ULONG_MAX}) {
             EXPECT_EQ(imgui::plotline_create("wide", refused), -1) << refused;
             EXPECT_EQ(log.count_containing("plotline_create(\"wide\", " + std::to_string(refused) +
                                            "): more values than the 65536 a plot line can show"),
                       1u)
                 << refused;
         }
         EXPECT_EQ(imgui::plotline_create("widest", 65536), 0) << "refusals took no index";
         // The last value of a line of exactly the permitted length can be written and read.
         imgui::plotline_set_value1f(0, 65535, 4.0f);
         EXPECT_EQ(imgui::plotline_get_value1f(0, 65535), 4.0f);
     }},
    {"PlotLineIndexesAndRangesOutsideAreIgnored",
     [](GuiWidgetsFixture&) {
         imgui::plotline_create("a", 10);
         imgui::plotline_create("b", 10);
         imgui::plotline_set_value1f(7, 0, 1.0f);
         EXPECT_EQ(imgui::plotline_get_value1f(7, 0), 0.0f);
         // Ten values have the indexes 0 to 9, so 10 is the first one outside.
         imgui::plotline_set_value1f(1, 10, 1.0f);
         EXPECT_EQ(imgui::plotline_get_value1f(1, 10), 0.0f);

         const float values[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
         struct Range {
             unsigned long count, start;
             bool copied;
         };
         // A range is copied whole or not at all. 3 from 7 ends at 10 and just fits; 3 from 8
         // would end at 11, and not even its first value is written. 2 from ULONG_MAX wraps round
         // to 1 when added, so a check of the plain sum would let it through.
         const Range ranges[] = {{3, 7, true},  {10, 0, true}, {3, 8, false},
                                 {11, 0, false}, {2, ULONG_MAX, false}};
         for (const Range& r : ranges) {
             // Sets the line back to zeros, so that a value copied for an earlier range cannot
             // pass for this one's.
             imgui::plotline_set_value1fv(0, 10, 0, std::vector<float>(10, 0.0f).data());
             imgui::plotline_set_value1fv(0, r.count, r.start, values);
             // A start outside the line cannot be read back, so value 0 is looked at instead. A
             // copied range puts values[0], which is 1, at its start.
             const unsigned long probe = r.start < 10 ? r.start : 0;
             EXPECT_EQ(imgui::plotline_get_value1f(0, probe), r.copied ? 1.0f : 0.0f)
                 << r.count << " from " << r.start;
         }
     }},
    {"PlotLinesLiveBeforeInitUntilTerminate",
     [](GuiWidgetsFixture& fixture) {
         imgui::terminate(&fixture.renderer_);
         // Plot lines need no running GUI: this one is made while it is shut down, keeps its value
         // through init, and is dropped by the next terminate.
         EXPECT_EQ(imgui::plotline_create("early", 4), 0);
         imgui::plotline_set_value1f(0, 3, 2.5f);
         ASSERT_TRUE(imgui::init(&fixture.renderer_, nullptr));
         EXPECT_EQ(imgui::plotline_get_value1f(0, 3), 2.5f);
         imgui::terminate(&fixture.renderer_);
         EXPECT_EQ(imgui::plotline_get_value1f(0, 3), 0.0f);
         ASSERT_TRUE(imgui::init(&fixture.renderer_, nullptr));
     }},
    {"ComboBoxNeedsTheGui",
     [](GuiWidgetsFixture& fixture) {
         imgui::terminate(&fixture.renderer_);
         // Unlike a plot line, a combo box is refused without the GUI, and the refusal takes no
         // index: the first box after init is 0.
         EXPECT_EQ(imgui::combo_box_create("c"), -1);
         EXPECT_FALSE(imgui::combo_box_add_item(0, "x"));
         ASSERT_TRUE(imgui::init(&fixture.renderer_, nullptr));
         EXPECT_EQ(imgui::combo_box_create("c"), 0);
         EXPECT_FALSE(imgui::combo_box_add_item(0, nullptr));
         EXPECT_FALSE(imgui::combo_box_add_item(3, "x"));
         // Starts at 0, so the -1 below can only come from the draw call.
         int drawn = 0;
         widget_frame([&] { drawn = imgui::combo_box_draw(3, 0); });
         EXPECT_EQ(drawn, -1);
     }},
    {"DefaultSelectionCountsAtTheFirstDrawOnly",
     [](GuiWidgetsFixture&) {
         const long box = imgui::combo_box_create("fruit");
         imgui::combo_box_add_item(box, "first");
         imgui::combo_box_add_item(box, "second");
         // -2 is neither an index nor the -1 of a refusal, so a frame that did not draw the box
         // would be noticed.
         int selected = -2;
         widget_frame([&] { selected = imgui::combo_box_draw(box, 1); });
         EXPECT_EQ(selected, 1);
         EXPECT_NE(drawn_text("W").find("second fruit"), std::string::npos) << drawn_text("W");
         // The default of 0 is ignored now, as the first draw settled the selection at 1. The list
         // box draws the same record and so answers 1 as well.
         widget_frame([&] { selected = imgui::combo_box_draw(box, 0); });
         EXPECT_EQ(selected, 1);
         widget_frame([&] { selected = imgui::list_box_draw(box, 0); });
         EXPECT_EQ(selected, 1);
     }},
    {"ItemsAddedAfterADrawShowAtTheNext",
     [](GuiWidgetsFixture&) {
         const long box = imgui::combo_box_create("list");
         imgui::combo_box_add_item(box, "one");
         imgui::combo_box_add_item(box, "two");
         widget_frame([&] { imgui::list_box_draw(box, 0); });
         EXPECT_EQ(drawn_text("W").find("three"), std::string::npos);
         imgui::combo_box_add_item(box, "three");
         widget_frame([&] { imgui::list_box_draw(box, 0); });
         const std::string shown = drawn_text("W");
         // The new item comes last: items are drawn in the order they were added.
         EXPECT_NE(shown.find("one\ntwo\nthree"), std::string::npos) << shown;
     }},
    {"ItemTextsAreCutTo127Characters",
     [](GuiWidgetsFixture&) {
         const long box = imgui::combo_box_create("long");
         imgui::combo_box_add_item(box, LONG_ITEM.c_str());
         widget_frame([&] {
             // ImGui makes no vertices for characters outside the clipping rectangle, so the list
             // is widened until all 127 have room; in a narrow one a late cut would go unseen.
             imgui::push_item_width(1150.0f);
             imgui::list_box_draw(box, 0);
             imgui::pop_item_width();
         });
         const std::string shown = drawn_text("W");
         EXPECT_NE(shown.find(std::string(127, 'a')), std::string::npos) << shown;
         EXPECT_EQ(shown.find('b'), std::string::npos) << shown;
     }},
    {"RecordsStartAgainAfterTerminate",
     [](GuiWidgetsFixture& fixture) {
         bool state = true;
         widget_frame([&] { state = imgui::checkbox("again", false); });
         EXPECT_FALSE(state);
         const long plot = imgui::plotline_create("gone", 3);
         // After the restart the label has no record, so the initial true counts again, and plot
         // line indexes start from 0 once more.
         fixture.restart();
         widget_frame([&] { state = imgui::checkbox("again", true); });
         EXPECT_TRUE(state);
         EXPECT_EQ(imgui::plotline_get_value1f(plot, 0), 0.0f);
         EXPECT_EQ(imgui::plotline_create("new", 3), 0);
     }},
    {"WidgetsOutsideAFrameAnswerNeutrally",
     [](GuiWidgetsFixture&) {
         float out[4] = {9, 9, 9, 9};
         EXPECT_FALSE(imgui::checkbox("c", true));
         // The answer is 0 and not the initial 5: outside a frame the initial is not used as a
         // fallback.
         EXPECT_EQ(imgui::slider_1i("s", 5, 0, 10), 0);
         EXPECT_EQ(imgui::slider_1f("s", 0.5f, 0, 1, 1), 0.0f);
         EXPECT_EQ(imgui::vslider_1i("s", 10, 50, 5, 0, 10), 0);
         EXPECT_EQ(imgui::vslider_1f("s", 10, 50, 0.5f, 0, 1, 1), 0.0f);
         imgui::color_edit_4f("s", out, nullptr, 0);
         // The out array keeps its 9s, so a caller's values survive a call outside a frame.
         EXPECT_EQ(out[0], 9.0f);
         EXPECT_EQ(imgui::input_text256("t", "x", 0), nullptr);
         EXPECT_EQ(imgui::list_box_draw(0, 0), -1);
         // None of them made a record: the first call in a frame still creates with its initial.
         bool state = false;
         widget_frame([&] { state = imgui::checkbox("c", true); });
         EXPECT_TRUE(state);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RegistryEdgeCase, ::testing::ValuesIn(REGISTRY_CASES),
                         [](const ::testing::TestParamInfo<RegistryCase>& info) {
                             return std::string(info.param.name);
                         });

// Int sliders draw their value as a whole number; the four-float and colour widgets copy all
// four floats of their record.
TEST_F(GuiWidgetsFixture, SlidersShowTheirRecordsValues)
{
    int whole = 0;
    float four[4] = {};
    const float initial[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    widget_frame([&] {
        whole = imgui::slider_1i("whole", 7, 0, 10);
        imgui::slider_4f("quad", four, initial, 0.0f, 1.0f, 3.0f);
    });
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(four[2], 0.75f);
    const std::string shown = drawn_text("W");
    // The value is drawn ahead of the label, without decimals.
    EXPECT_NE(shown.find("7 whole"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0.250 0.500 0.750 1.000"), std::string::npos) << shown;
}

// ImGui reads values from offset % count with C's signed modulo: a negative offset must draw
// what its positive remainder draws, not read before the values.
TEST_F(GuiWidgetsFixture, NegativePlotOffsetDrawsAsItsRemainder)
{
    const long plot = imgui::plotline_create("wave", 10);
    for (unsigned long i = 0; i < 10; ++i)
        imgui::plotline_set_value1f(plot, i, static_cast<float>(i * i));
    // Draws the plot in a frame of its own and returns the positions of every vertex in it, so
    // equal vectors mean equal pictures.
    auto plot_vertices = [&](int type, int offset) {
        widget_frame([&] { imgui::plotline_draw(plot, type, nullptr, offset, 0, 100, 200, 80); });
        std::vector<float> positions;
        ImDrawData* data = ImGui::GetDrawData();
        for (int n = 0; n < data->CmdListsCount; ++n)
            for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer)
                positions.insert(positions.end(), {v.pos.x, v.pos.y});
        return positions;
    };
    for (int type : {0, 1}) {
        // In C, -7 % 10 is -7; adding the count of 10 gives 3. -17 % 10 is -7 as well, so it has
        // to draw the same.
        EXPECT_EQ(plot_vertices(type, -7), plot_vertices(type, 3)) << "type " << type;
        EXPECT_EQ(plot_vertices(type, -17), plot_vertices(type, 3)) << "type " << type;
        // Shows that the offset matters at all; otherwise the two equalities would hold for a plot
        // that ignores it.
        EXPECT_NE(plot_vertices(type, 0), plot_vertices(type, 3)) << "type " << type;
    }
}

}  // namespace
}  // namespace test
}  // namespace vyk
