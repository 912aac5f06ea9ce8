// Script calls in any order and with any values must not reach one of ImGui's asserts (they
// abort): after each case a normal frame must still draw.
#include "core/gui/imgui_demo.h"
#include "core/gui/imgui_registries.h"
#include "core/gui/imgui_widgets.h"
#include "tests/core/gui/gui_drawn_text.h"
#include "tests/core/gui/gui_widgets_fixture.h"

#include <climits>
#include <limits>
#include <string>

namespace vyk {
namespace test {
namespace {

struct RobustnessCase {
    const char* name;
    // A plain function pointer, so a case cannot capture anything. It opens its own frames, which
    // lets it make calls outside a frame too.
    void (*run)();
};

// The window is ended after the body, so a body that calls end itself makes the end here the
// surplus one.
void in_frame_and_window(void (*body)())
{
    gui_frame([&] {
        imgui::begin("case", 10, 10, 300, 200, 0, 0, 0, nullptr);
        body();
        imgui::end();
    });
}

// Every flag at once, -1 as an int, including combinations that ImGui does not accept together.
const int ALL_BITS = static_cast<int>(0xFFFFFFFFu);

const RobustnessCase ROBUSTNESS_CASES[] = {
    {"EndWithoutBegin", [] { gui_frame([] { imgui::end(); }); }},
    {"EndTwice", [] { in_frame_and_window([] { imgui::end(); }); }},
    {"GroupEndWithoutBegin", [] { in_frame_and_window([] { imgui::group_end(); }); }},
    {"TreePopWithoutNode", [] { in_frame_and_window([] { imgui::tree_pop(); }); }},
    {"PopItemWidthWithoutPush", [] { in_frame_and_window([] { imgui::pop_item_width(); }); }},
    {"EndsOutsideAFrame",
     [] {
         // Nothing is open and no frame is running, so all four have to return without reaching
         // ImGui.
         imgui::end();
         imgui::group_end();
         imgui::tree_pop();
         imgui::pop_item_width();
     }},
    {"WindowLeftOpen",
     [] { gui_frame([] { imgui::begin("left open", 0, 0, 100, 100, 0, 0, 0, nullptr); }); }},
    {"TreeGroupAndWidthLeftOpen",
     [] {
         gui_frame([] {
             // The window, the width and the group are all still open when the body returns, so
             // the end of the frame has to close them, innermost first.
             imgui::begin("left open", 0, 0, 100, 100, 0, 0, 0, nullptr);
             imgui::push_item_width(50);
             imgui::group_begin();
             imgui::tree_node_leaf("node", 256);
         });
     }},
    {"WindowEndedInsideAGroup",
     [] {
         in_frame_and_window([] {
             // The group and the width are still open when in_frame_and_window ends the window
             // around them.
             imgui::group_begin();
             imgui::push_item_width(40);
         });
     }},
    {"GroupEndedAcrossAWindow",
     [] {
         gui_frame([] {
             // This group belongs to the window that was current before "inner". ImGui asserts
             // when a group ends in another window than it began in, so the group_end below has to
             // be refused, and the group is then left to the end of the frame.
             imgui::group_begin();
             imgui::begin("inner", 0, 0, 100, 100, 0, 0, 0, nullptr);
             imgui::group_end();
             imgui::end();
         });
     }},
    {"ButtonOutsideAFrame", [] { EXPECT_FALSE(imgui::button("b", 10, 10)); }},
    {"WidgetsOutsideAFrame",
     [] {
         // These answer nothing, so for them the case passes by not aborting.
         imgui::text("t");
         imgui::columns(2, true);
         imgui::set_cur_font_display_offset(1, 1);
         EXPECT_FALSE(imgui::tree_node("n"));
         EXPECT_FALSE(imgui::begin("w", 0, 0, 10, 10, 0, 0, 0, nullptr));
         imgui::plotline_draw(0, 0, nullptr, 0, 0, 1, 0, 0);
         imgui::frame_demo(1.0f);
     }},
    {"ConditionThree",
     [] {
         gui_frame([] {
             // ImGui takes one condition at a time and asserts on a value with two bits set, as 3
             // has. The window must open all the same.
             EXPECT_TRUE(imgui::begin("cond", 0, 0, 100, 100, 0, 3, 3, nullptr));
             imgui::end();
         });
     }},
    {"ConditionsOutOfRange",
     [] {
         gui_frame([] {
             // ImGui's conditions are 1, 2, 4 and 8; -1 and 16 lie outside them on either side.
             imgui::begin("cond", 0, 0, 100, 100, 0, -1, 16, nullptr);
             imgui::end();
         });
     }},
    {"EmptyWindowName",
     [] {
         gui_frame([] {
             bool open = true;
             // ImGui asserts on a window without a name, so both begins are refused, and the
             // single end after them has no window to close.
             EXPECT_FALSE(imgui::begin("", 0, 0, 100, 100, 0, 0, 0, &open));
             EXPECT_FALSE(imgui::begin(nullptr, 0, 0, 100, 100, 0, 0, 0, &open));
             imgui::end();
         });
     }},
    {"ColumnsZeroNegativeAndTooMany",
     [] {
         in_frame_and_window([] {
             // ImGui needs at least one column, so 0 and -3 cannot be passed on as they are.
             // column_next then has to work with whatever layout the three calls left.
             imgui::columns(0, true);
             imgui::columns(-3, true);
             imgui::columns(1000, true);
             imgui::column_next();
         });
     }},
    {"ItemClickedWithButtonSeven",
     [] {
         in_frame_and_window([] {
             imgui::button("b", 10, 10);
             // ImGui knows the mouse buttons 0 to 4 and uses the number as an array index, so 7
             // and -1 must be turned away first.
             EXPECT_FALSE(imgui::is_item_clicked(7));
             EXPECT_FALSE(imgui::is_item_clicked(-1));
         });
     }},
    {"AllFlagBitsSet",
     [] {
         gui_frame([] {
             imgui::begin("flags", 0, 0, 300, 300, ALL_BITS, 0, 0, nullptr);
             float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
             float values[4] = {};
             imgui::input_text256("text", "x", ALL_BITS);
             // The same array is both the out and the initial argument, so the call may read and
             // write one place.
             imgui::color_edit_4f("edit", colour, colour, ALL_BITS);
             imgui::color_picker_4f("pick", colour, colour, ALL_BITS);
             imgui::input_1f("one", values, ALL_BITS);
             imgui::input_4f("four", values, ALL_BITS);
             imgui::tree_node_leaf("leaf", ALL_BITS);
             imgui::slider_1f("power", 0.5f, 0.0f, 1.0f, 3.0f);
             imgui::end();
         });
     }},
    {"PlotOffsetMinusSeven",
     [] {
         const long plot = imgui::plotline_create("plot", 5);
         in_frame_and_window([] {
             // The line is named by the literal 0 because this body cannot capture plot; the check
             // after the frame confirms that 0 was its index. With 5 values, an offset of -7 comes
             // down to 3.
             imgui::plotline_draw(0, 0, "o", -7, 0, 1, 100, 40);
             imgui::plotline_draw(0, 1, nullptr, -7, 0, 1, 100, 40);
         });
         EXPECT_EQ(plot, 0);
     }},
    {"SliderRangesBeyondWhatSlidersHold",
     [] {
         in_frame_and_window([] {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             const float huge = std::numeric_limits<float>::max();
             // ImGui's sliders accept only half of a type's range at either end and assert beyond
             // it, so the full int and float ranges have to be narrowed.
             imgui::slider_1i("int", 5, INT_MIN, INT_MAX);
             imgui::vslider_1i("vint", 10, 40, 5, INT_MIN, INT_MAX);
             imgui::slider_1f("float", 0.5f, -huge, huge, 1.0f);
             // Every comparison with NaN is false, so a check written as "too small or too large"
             // would let it through.
             imgui::slider_1f("nan", 0.5f, nan, nan, nan);
             imgui::vslider_1f("vfloat", 10, 40, 0.5f, -huge, huge, 2.0f);
             imgui::slider_4f("four", nullptr, nullptr, nan, huge, 1.0f);
         });
     }},
    {"ReversedAndEmptyRanges",
     [] {
         in_frame_and_window([] {
             imgui::slider_1i("int", 5, 10, 0);
             imgui::slider_1f("float", 0.5f, 1.0f, 0.0f, 2.0f);
             // A size of 0 by 0 and a range from 3 to 3: ImGui asserts on a button without size,
             // and a range without length leaves nothing to divide by.
             imgui::vslider_1i("vint", 0, 0, 5, 3, 3);
             imgui::progress_bar(-2.0f, -5, -5, nullptr);
             imgui::set_next_window_size(-10, -10);
         });
     }},
};

class GuiWidgetRobustness : public GuiWidgetsFixture,
                            public ::testing::WithParamInterface<RobustnessCase> {};

TEST_P(GuiWidgetRobustness, LeavesTheGuiWorking)
{
    // An assert would abort the whole test program here, so getting past this line is already part
    // of the result.
    GetParam().run();
    gui_frame([] {
        imgui::begin("after", 400, 400, 300, 100, 0, 1, 1, nullptr);
        imgui::text("still drawing");
        imgui::end();
    });
    // The text is in the draw data only if the new window began at the top level and was rendered,
    // so a window or group left over from the case would show up here.
    EXPECT_NE(drawn_text("after").find("still drawing"), std::string::npos) << drawn_text();
}

INSTANTIATE_TEST_SUITE_P(Calls, GuiWidgetRobustness, ::testing::ValuesIn(ROBUSTNESS_CASES),
                         [](const ::testing::TestParamInfo<RobustnessCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace test
}  // namespace vyk
