/*
 * Calls the widget functions inside real ImGui frames and checks the outcome in ImGui's own state:
 * item rectangles, cursor, id stack, style, draw data and drawn text. Most tests hand a lambda to
 * widget_frame, which wraps it in the window "W" through in_window and passes it to gui_frame with
 * a mouse state. The lambda stores what it sees in locals captured by reference, and the
 * expectations follow once the frame is over. ImGui's item queries answer for the last item, so
 * they are read right after the widget they ask about.
 */
#include "core/gui/imgui_widgets.h"

#include "core/base/vec4.h"
#include "core/gpu/texture_data.h"
#include "core/gui/imgui_session.h"
#include "tests/core/gui/gui_drawn_text.h"
#include "tests/core/gui/gui_widgets_fixture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vyk {
namespace test {
namespace imgui_widgets_test {
namespace {

using WidgetsTest = GuiWidgetsFixture;

// The two 1s are the "always" condition that WindowPlacement tests, so position and size are
// imposed in each frame and tests can count on a width of 600. end() runs whatever begin()
// answers, as ImGui wants a begun window closed.
void in_window(const FrameBody& body, bool* open = nullptr)
{
    imgui::begin("W", 100, 100, 600, 500, 0, 1, 1, open);
    body();
    imgui::end();
}

// One call stands for one frame. Anything that takes several frames, such as press and release,
// needs several calls; ImGui keeps its state between them.
void widget_frame(const FrameBody& body, Mouse mouse = {})
{
    gui_frame([&] { in_window(body); }, mouse);
}

// The middle of the close button ImGui puts at the right end of a window's title bar.
ImVec2 close_button_centre(float window_x, float window_y, float window_width)
{
    // Style and font come from the current context, so the GUI must be running. With a frame
    // padding of (4, 3) and a font size of 13, a window at (100, 100) that is 600 wide gives
    // (689.5, 109.5).
    const ImGuiStyle& style = ImGui::GetStyle();
    const float size = ImGui::GetFontSize();
    return ImVec2(window_x + window_width - style.FramePadding.x - size * 0.5f,
                  window_y + style.FramePadding.y + size * 0.5f);
}

// Hovers over the same spot without and with the open flag. Hovering must leave the flag true;
// only the click writes false.
TEST_F(WidgetsTest, CloseButtonOnlyWithAnOpenFlagAndItWritesFalse)
{
    const ImVec2 close = close_button_centre(100, 100, 600);
    // ImGui hashes an item's name with its window's id as the seed, so the button's id can be
    // worked out before the window exists.
    const ImGuiID close_id = ImHashStr("#CLOSE", 0, ImHashStr("W"));

    gui_frame([] { in_window([] {}); }, {close.x, close.y});
    EXPECT_NE(ImGui::GetCurrentContext()->HoveredId, close_id);

    bool open = true;
    const FrameBody with_flag = [&] { in_window([] {}, &open); };
    gui_frame(with_flag, {close.x, close.y});
    EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, close_id);
    EXPECT_TRUE(open);
    gui_click(close.x, close.y, with_flag);
    EXPECT_FALSE(open);
}

// condition goes to begin() for both position and size; follows_later_calls tells whether a
// begin() with a new position still moves a window the user has dragged.
struct PlacementCase {
    int condition;
    bool follows_later_calls;
};

class WindowPlacement : public GuiWidgetsFixture,
                        public ::testing::WithParamInterface<PlacementCase> {};

// A window placed at (10, 20) is dragged by its title bar to (110, 70); a later call asks for
// (300, 300): "always" (1, and 0 for it) moves it there, "first use ever" (4) leaves it where
// the user put it.
TEST_P(WindowPlacement, LaterPositionsFollowTheCondition)
{
    const int cond = GetParam().condition;
    // Captured by reference in the lambda, so the assignment further down changes what the same
    // begin() call asks for.
    ImVec2 asked(10, 20);
    float x = 0, y = 0;
    const FrameBody window = [&] {
        imgui::begin("placed", static_cast<int>(asked.x), static_cast<int>(asked.y), 200, 150, 0,
                     cond, cond, nullptr);
        imgui::get_window_pos_size(&x, &y, nullptr, nullptr);
        imgui::end();
    };
    gui_frame(window);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    // Press, move and release, a frame each. (60, 25) lies in the title bar of the window at (10,
    // 20); the mouse then moves by (100, 50), which takes the window to (110, 70).
    gui_frame(window, {60, 25, true});
    gui_frame(window, {160, 75, true});
    gui_frame(window, {160, 75, false});
    // Under the other conditions begin() keeps asking for (10, 20) while the drag goes on, so the
    // place it ends at is checked for 4 alone.
    if (cond == 4) {
        EXPECT_EQ(x, 110.0f);
        EXPECT_EQ(y, 70.0f);
    }
    asked = ImVec2(300, 300);
    gui_frame(window);
    gui_frame(window);
    EXPECT_EQ(x, GetParam().follows_later_calls ? 300.0f : 110.0f);
    EXPECT_EQ(y, GetParam().follows_later_calls ? 300.0f : 70.0f);
}

// 3 is no single ImGuiCond_ value, as those are separate bits, yet begin() has to accept it and
// move the window as it does for 1.
INSTANTIATE_TEST_SUITE_P(Conditions, WindowPlacement,
                         ::testing::Values(PlacementCase{0, true}, PlacementCase{1, true},
                                           PlacementCase{3, true}, PlacementCase{4, false}));

// Texts are shown as they stand: no format directive is read from them.
TEST_F(WidgetsTest, TextsWithPercentSignsShowUnchanged)
{
    // Read as a format, %d and %s would fetch arguments nobody passed and %% would shrink to one
    // sign, so the text would not come out whole.
    const char* const shown_text = "100%d done %s %%";
    struct TextCall {
        const char* name;
        void (*show)(const char*);
    };
    const TextCall calls[] = {
        {"text", [](const char* t) { imgui::text(t); }},
        {"text_rgba", [](const char* t) { imgui::text_rgba(t, 1, 0, 0, 1); }},
        {"text_wrapped", [](const char* t) { imgui::text_wrapped(t); }},
        {"tree_node", [](const char* t) {
             // The pop depends on the answer because a closed node opens no level. The label is
             // drawn either way.
             if (imgui::tree_node(t))
                 imgui::tree_pop();
         }},
        {"tree_node_leaf", [](const char* t) { imgui::tree_node_leaf(t, 0); }},
    };
    // Each call gets a frame of its own, so the text found cannot come from the call before it.
    for (const TextCall& call : calls) {
        widget_frame([&] { call.show(shown_text); });
        EXPECT_NE(drawn_text("W").find(shown_text), std::string::npos)
            << call.name << ": " << drawn_text("W");
    }
    // A tooltip sizes itself in its first frame and shows from the second.
    gui_frame([&] { imgui::set_tooltip(shown_text); }, {300, 300});
    gui_frame([&] { imgui::set_tooltip(shown_text); }, {300, 300});
    // ImGui puts a tooltip in a window of its own whose name starts with ##Tooltip, so that is
    // where the text is looked for.
    EXPECT_NE(drawn_text("##Tooltip").find(shown_text), std::string::npos) << drawn_text();
}

// Where the second of two buttons lands after add_widget(code), relative to the first.
enum class Placement { SameLine, NextLine, NextLineSpaced, NextLineAfterBullet };

struct LayoutCase {
    int code;
    Placement placement;
};

class AddWidgetLayout : public GuiWidgetsFixture,
                        public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AddWidgetLayout, PlacesTheNextWidget)
{
    ImVec2 first, second;
    widget_frame([&] {
        imgui::button("A", 40, 20);
        // Read before add_widget(), which may submit an item of its own and so replace the last
        // item.
        first = ImGui::GetItemRectMin();
        imgui::add_widget(GetParam().code);
        imgui::button("B", 40, 20);
        second = ImGui::GetItemRectMin();
    });
    // The step from one button's top to the next line's: with an item spacing of 4 it is 20 + 4 =
    // 24.
    const float line = 20.0f + ImGui::GetStyle().ItemSpacing.y;
    switch (GetParam().placement) {
    case Placement::SameLine:
        EXPECT_EQ(second.y, first.y);
        EXPECT_GT(second.x, first.x + 40.0f);
        break;
    case Placement::NextLine:
        EXPECT_EQ(second.y, first.y + line);
        EXPECT_EQ(second.x, first.x);
        break;
    // The size of the extra gap is left open; it only has to exceed a plain line break.
    case Placement::NextLineSpaced:
        EXPECT_GT(second.y, first.y + line);
        EXPECT_EQ(second.x, first.x);
        break;
    // The bullet stays on the line it starts, so B is exactly one line down but shifted to the
    // right.
    case Placement::NextLineAfterBullet:
        EXPECT_EQ(second.y, first.y + line);
        EXPECT_GT(second.x, first.x);
        break;
    }
}

// Codes 0 and 5 expect the place B would take with no call in between, since ImGui starts a new
// line after each item by itself.
INSTANTIATE_TEST_SUITE_P(Codes, AddWidgetLayout,
                         ::testing::Values(LayoutCase{1, Placement::NextLineSpaced},
                                           LayoutCase{2, Placement::SameLine},
                                           LayoutCase{3, Placement::NextLineAfterBullet},
                                           LayoutCase{4, Placement::NextLineSpaced},
                                           LayoutCase{5, Placement::NextLine},
                                           LayoutCase{0, Placement::NextLine}));

// A written of -1 equals no index in the comparison loop, so the whole style must then come out
// unchanged.
struct ColourCase {
    int code;
    int written;  // ImGuiCol_ index, -1: none
};

TEST_F(WidgetsTest, SetColorWritesTheStyleColourOfItsCode)
{
    // The codes are not ImGuiCol_ indices: 1 stands for WindowBg, whose index is 2. Several codes
    // share a target, such as 12, 24, 99 and 0 for Text, and 39 to 41 write nothing.
    const ColourCase cases[] = {
        {12, ImGuiCol_Text},      {24, ImGuiCol_Text},     {99, ImGuiCol_Text},
        {0, ImGuiCol_Text},       {8, ImGuiCol_PopupBg},   {25, ImGuiCol_PopupBg},
        {1, ImGuiCol_WindowBg},   {44, ImGuiCol_ModalWindowDimBg},
        {43, ImGuiCol_TextSelectedBg}, {45, ImGuiCol_DragDropTarget},
        {39, -1},                 {40, -1},                {41, -1},
    };
    for (const ColourCase& c : cases) {
        // A copy, not a reference: GetStyle() returns the live style that set_color() is about to
        // change.
        ImGuiStyle before = ImGui::GetStyle();
        // Stored as given: no clamping.
        imgui::set_color(c.code, vec4(2.0f, -1.0f, 0.5f, 0.25f));
        const ImGuiStyle& after = ImGui::GetStyle();
        for (int i = 0; i < ImGuiCol_COUNT; ++i) {
            const ImVec4& colour = after.Colors[i];
            if (i == c.written) {
                EXPECT_EQ(colour.x, 2.0f) << c.code;
                EXPECT_EQ(colour.y, -1.0f) << c.code;
                EXPECT_EQ(colour.w, 0.25f) << c.code;
            } else {
                EXPECT_EQ(colour.x, before.Colors[i].x) << c.code << " touched " << i;
                EXPECT_EQ(colour.w, before.Colors[i].w) << c.code << " touched " << i;
            }
        }
        // Without this, code 24 would pass on the values code 12 had left in ImGuiCol_Text, even
        // if it wrote nothing.
        ImGui::GetStyle() = before;
    }
}

// Flags of 0 give a leaf that pushes nothing, while an explicit Leaf flag pushes an id and opens a
// Tree scope that the caller must pop. The id stack therefore goes n, n, n + 1, n.
TEST_F(WidgetsTest, LeafWithDefaultFlagsNeedsNoPop)
{
    bool leaf = false, pushed_leaf = false;
    int ids_after_leaf = 0, ids_after_pushed = 0, ids_after_pop = 0, ids_before = 0;
    // The flags start as the opposite of what is expected, so a body that never ran would fail the
    // test.
    bool tree_open_after_leaf = true, tree_open_after_pushed = false;
    widget_frame([&] {
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        ids_before = window->IDStack.Size;
        leaf = imgui::tree_node_leaf("leaf", 0);
        ids_after_leaf = window->IDStack.Size;
        // The session keeps its own record of open scopes; it has to agree with ImGui's id stack
        // after both leaves.
        tree_open_after_leaf = imgui::session::is_open(imgui::session::Scope::Tree);
        pushed_leaf = imgui::tree_node_leaf("pushing leaf", ImGuiTreeNodeFlags_Leaf);
        ids_after_pushed = window->IDStack.Size;
        tree_open_after_pushed = imgui::session::is_open(imgui::session::Scope::Tree);
        imgui::tree_pop();
        ids_after_pop = window->IDStack.Size;
    });
    EXPECT_TRUE(leaf);
    EXPECT_EQ(ids_after_leaf, ids_before);
    EXPECT_FALSE(tree_open_after_leaf);
    EXPECT_TRUE(pushed_leaf);
    EXPECT_EQ(ids_after_pushed, ids_before + 1);
    EXPECT_TRUE(tree_open_after_pushed);
    EXPECT_EQ(ids_after_pop, ids_before);
}

TEST_F(WidgetsTest, WindowQueriesWriteOnlyTheGivenPointers)
{
    float x = -1, y = -1, width = -1, height = -1;
    float window_width = 0, window_height = 0, available = 0;
    widget_frame([&] {
        imgui::get_window_pos_size(nullptr, nullptr, &width, nullptr);
        window_width = imgui::get_window_width();
        window_height = imgui::get_window_height();
        available = imgui::get_content_region_available_width();
    });
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(width, 600.0f);
    EXPECT_EQ(height, -1.0f);
    EXPECT_EQ(window_width, 600.0f);
    EXPECT_EQ(window_height, 500.0f);
    // The content region is the window less its padding on both sides: with a padding of 8, 600 -
    // 16 = 584.
    EXPECT_EQ(available, 600.0f - 2.0f * ImGui::GetStyle().WindowPadding.x);

    restart();
    // With no GUI there is no window to ask: the widths and heights answer 0 and the pointers keep
    // their -1.
    imgui::terminate(&renderer_);
    EXPECT_EQ(imgui::get_window_width(), 0.0f);
    EXPECT_EQ(imgui::get_window_height(), 0.0f);
    EXPECT_EQ(imgui::get_content_region_available_width(), 0.0f);
    imgui::get_window_pos_size(&x, &y, &width, &height);
    EXPECT_EQ(x, -1.0f);
    // Leaves the GUI running, as the test found it.
    ASSERT_TRUE(imgui::init(&renderer_, nullptr));
}

// The font atlas gets an id of its own here, so that a command without texture can only be the
// image of GL id 0.
TEST_F(WidgetsTest, ImagesDrawTheirTextureAtTheirSize)
{
    ImGui::GetIO().Fonts->TexID = reinterpret_cast<ImTextureID>(7);
    TextureData untextured;
    TextureData textured;
    textured.opengl_texture_id = 42;
    ImVec2 size_0, size_42;
    bool button = true;
    ImVec2 cursor_before, cursor_after;
    widget_frame([&] {
        imgui::image(&untextured, 64, 32);
        size_0 = ImGui::GetItemRectSize();
        imgui::image(&textured, 16, 48);
        size_42 = ImGui::GetItemRectSize();
        // From here on the textures are null. Neither call may take up room in the layout, and the
        // button must answer false.
        cursor_before = ImGui::GetCursorPos();
        imgui::image(nullptr, 16, 16);
        button = imgui::image_button(nullptr, 16, 16, -1);
        cursor_after = ImGui::GetCursorPos();
    });
    EXPECT_EQ(size_0.x, 64.0f);
    EXPECT_EQ(size_0.y, 32.0f);
    EXPECT_EQ(size_42.x, 16.0f);
    EXPECT_EQ(size_42.y, 48.0f);
    EXPECT_FALSE(button);
    EXPECT_EQ(cursor_after.y, cursor_before.y);

    // ImGui starts a new draw command when the texture changes, so each image's id shows up in the
    // command list.
    std::vector<uintptr_t> textures;
    ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (const ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer)
            textures.push_back(reinterpret_cast<uintptr_t>(cmd.TextureId));
    EXPECT_NE(std::find(textures.begin(), textures.end(), 0u), textures.end());
    EXPECT_NE(std::find(textures.begin(), textures.end(), 42u), textures.end());
}

TEST_F(WidgetsTest, FloatInputsShowThreeDecimalsAndEditInPlace)
{
    // These values have exact binary forms, so the later comparisons can ask for equality.
    float values[3] = {1.5f, 2.0f, -3.25f};
    const FrameBody inputs = [&] { imgui::input_3f("xyz", values, 0); };
    // The fields must have been drawn once before their text can be located for the click.
    widget_frame(inputs);
    const std::string shown = drawn_text("W");
    EXPECT_NE(shown.find("1.500 2.000 -3.250 xyz"), std::string::npos) << shown;

    float x = 0, y = 0;
    ASSERT_TRUE(drawn_text_position("W", "2.000", &x, &y));
    gui_click(x, y + 4, [&] { in_window(inputs); });
    // A click selects the whole field: typing replaces it, Enter stores it.
    imgui::add_input_char('7');
    widget_frame(inputs);
    // 28 is the code mapped to ImGuiKey_Enter. ImGui reads key states once per frame, so press and
    // release each need a frame to be noticed.
    imgui::set_key(KeyCode(28), 1);
    widget_frame(inputs);
    imgui::set_key(KeyCode(28), 0);
    widget_frame(inputs);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], 7.0f);
    EXPECT_EQ(values[2], -3.25f);
}

// ImGui counts one column when none are set up, so a count of 1 after columns(0) means the call
// had no effect.
TEST_F(WidgetsTest, ColumnsSplitTheWindowAndBelowOneDoNothing)
{
    int columns_after_zero = 0, columns_after_three = 0;
    float first_x = 0, next_x = 0;
    widget_frame([&] {
        imgui::columns(0, true);
        columns_after_zero = ImGui::GetColumnsCount();
        imgui::columns(3, false);
        columns_after_three = ImGui::GetColumnsCount();
        first_x = ImGui::GetCursorPosX();
        imgui::column_next();
        next_x = ImGui::GetCursorPosX();
        // Going back to one column closes the set of three before the window ends.
        imgui::columns(1, false);
    });
    EXPECT_EQ(columns_after_zero, 1);
    EXPECT_EQ(columns_after_three, 3);
    // 600 / 3 = 200 per column; the margin of 8 allows for padding at the column edges.
    EXPECT_NEAR(next_x - first_x, 200.0f, 8.0f);
}

TEST_F(WidgetsTest, ItemClicksAnswerForButtonsZeroToFour)
{
    const FrameBody probe_body = [] { imgui::button("target", 100, 30); };
    widget_frame(probe_body);
    float x = 0, y = 0;
    ASSERT_TRUE(drawn_text_position("W", "target", &x, &y));
    bool left = false, invalid = true, hovered = false, any_hovered = false, window_hovered = false;
    bool pressed = false;
    widget_frame(
        [&] {
            // Before the button: a pressed item blocks the window's hover answer.
            window_hovered = imgui::is_window_hovered();
            pressed = imgui::button("target", 100, 30);
            left = imgui::is_item_clicked(0);
            // ImGui asserts on a mouse button outside 0 to 4, so these two must be answered before
            // they reach it.
            invalid = imgui::is_item_clicked(7) || imgui::is_item_clicked(-1);
            hovered = imgui::is_item_hovered();
            any_hovered = imgui::is_any_item_hovered();
        },
        {x, y + 4, true});
    EXPECT_TRUE(left);
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(hovered);
    EXPECT_TRUE(any_hovered);
    EXPECT_TRUE(window_hovered);
    // An ImGui button reports its press when the mouse is released over it, hence this second
    // frame with the button up.
    widget_frame([&] { pressed = imgui::button("target", 100, 30); }, {x, y + 4, false});
    EXPECT_TRUE(pressed);
}

TEST_F(WidgetsTest, ItemWidthsApplyUntilPopped)
{
    float pushed = 0, popped = 0, initial = 0;
    widget_frame([&] {
        initial = ImGui::CalcItemWidth();
        imgui::push_item_width(123.0f);
        pushed = ImGui::CalcItemWidth();
        imgui::pop_item_width();
        popped = ImGui::CalcItemWidth();
        // No push is left for this pop to undo; it must do nothing and leave the window usable.
        imgui::pop_item_width();
    });
    EXPECT_EQ(pushed, 123.0f);
    EXPECT_EQ(popped, initial);
}

TEST_F(WidgetsTest, GroupsLayOutAsOneItem)
{
    ImVec2 group_size;
    widget_frame([&] {
        imgui::group_begin();
        imgui::button("g1", 50, 20);
        imgui::button("g2", 80, 20);
        imgui::group_end();
        group_size = ImGui::GetItemRectSize();
    });
    // The wider button sets the width, so 80 rather than 50; the height is two buttons of 20 and
    // the spacing between them.
    EXPECT_EQ(group_size.x, 80.0f);
    EXPECT_EQ(group_size.y, 40.0f + ImGui::GetStyle().ItemSpacing.y);
}

// An overlay replaces the percentage, and its own percent sign must not be taken for a format
// directive.
TEST_F(WidgetsTest, ProgressBarShowsItsOverlayOrThePercentage)
{
    widget_frame([] {
        imgui::progress_bar(0.75f, 200, 20, nullptr);
        imgui::progress_bar(0.25f, 200, 20, "loading 50% here");
        imgui::radio_button("radio", true);
    });
    const std::string shown = drawn_text("W");
    EXPECT_NE(shown.find("75%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("loading 50% here"), std::string::npos) << shown;
    EXPECT_NE(shown.find("radio"), std::string::npos) << shown;
}

// The offset moves every glyph of the current font by the change, not by the sum of all the
// offsets set so far.
TEST_F(WidgetsTest, FontDisplayOffsetShiftsTheGlyphs)
{
    float x = -1, y = -1;
    // No window is being built here, so the query has nothing to report and must leave x at -1.
    imgui::get_cur_font_display_offset(&x, &y);
    EXPECT_EQ(x, -1.0f);
    // Draws "marker" in one frame and returns where it landed. The offset is set before the text
    // is submitted, so it already counts in that frame.
    auto text_place = [&](float dx, float dy, bool set) {
        widget_frame([&] {
            if (set)
                imgui::set_cur_font_display_offset(dx, dy);
            imgui::text("marker");
            imgui::get_cur_font_display_offset(&x, &y);
        });
        ImVec2 place;
        EXPECT_TRUE(drawn_text_position("W", "marker", &place.x, &place.y));
        return place;
    };
    const ImVec2 plain = text_place(0, 0, false);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    const ImVec2 moved = text_place(3, 5, true);
    EXPECT_EQ(moved.x, plain.x + 3);
    EXPECT_EQ(moved.y, plain.y + 5);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 5.0f);
    // Measured from plain, not from moved: going from (3, 5) to (1, -1) shifts the glyphs by (-2,
    // -6). Adding the offsets up would land at plain + (4, 4).
    const ImVec2 back = text_place(1, -1, true);
    EXPECT_EQ(back.x, plain.x + 1);
    EXPECT_EQ(back.y, plain.y - 1);

    // A new GUI builds its font afresh: the offset starts at zero again.
    restart();
    const ImVec2 fresh = text_place(0, 0, false);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(fresh.x, plain.x);
    EXPECT_EQ(fresh.y, plain.y);
}

TEST_F(WidgetsTest, StyleValuesAreWrittenOnlyWhileTheGuiRuns)
{
    imgui::set_frame_rounding(5.0f);
    imgui::set_window_rounding(6.0f);
    imgui::set_frame_border_size(1.0f);
    imgui::set_window_border_size(0.0f);
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, 5.0f);
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, 6.0f);
    EXPECT_EQ(ImGui::GetStyle().FrameBorderSize, 1.0f);
    EXPECT_EQ(ImGui::GetStyle().WindowBorderSize, 0.0f);
    // A new GUI starts from the library's style.
    restart();
    EXPECT_NE(ImGui::GetStyle().FrameRounding, 5.0f);
    // Without a context ImGui's style cannot be reached, so both setters must return early, and
    // the next init must not pick up their values.
    imgui::terminate(&renderer_);
    imgui::set_frame_rounding(5.0f);
    imgui::set_color(24, 1, 1, 1, 1);
    ASSERT_TRUE(imgui::init(&renderer_, nullptr));
    EXPECT_NE(ImGui::GetStyle().FrameRounding, 5.0f);
}

}  // namespace
}  // namespace imgui_widgets_test
}  // namespace test
}  // namespace vyk
