/*
 * Draws the demo's two windows in test frames and checks the text, vertices and window state that
 * each frame leaves. demo_frame hands demo to the fixture's gui_frame, click_text finds a drawn
 * label and clicks it, and the tests then read ImGui's draw data, style or windows. Positions and
 * texts come from the last drawn frame, so a frame has to be drawn before anything is looked up or
 * clicked.
 */
#include "core/gui/imgui_demo.h"

#include "tests/core/gui/gui_drawn_text.h"
#include "tests/core/gui/gui_widgets_fixture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

namespace vyk {
namespace test {
namespace {

const char* const WINDOW_1 = "Zorvane Window 1";
const char* const WINDOW_2 = "Zorvane Window 2";

class DemoFrameTest : public GuiWidgetsFixture {
public:
    // The demo windows are small: they are made large enough here, away from each other, for
    // every widget to be drawn.
    static void demo(float elapsed)
    {
        // The windows exist only once frame_demo has run, so the first frame keeps the demo's own
        // layout and the enlargement begins with the second. WINDOW_2 keeps its x of 60 and is 500
        // wide, so it ends at 560, clear of WINDOW_1 at 600.
        if (ImGui::FindWindowByName(WINDOW_1)) {
            ImGui::SetWindowPos(WINDOW_1, ImVec2(600, 0));
            ImGui::SetWindowSize(WINDOW_1, ImVec2(600, 1000));
            ImGui::SetWindowSize(WINDOW_2, ImVec2(500, 600));
        }
        imgui::frame_demo(elapsed);
    }

    static void demo_frame(float elapsed = 0.0f, Mouse mouse = {})
    {
        gui_frame([=] { demo(elapsed); }, mouse);
    }

    static void click_text(const char* window, const char* text)
    {
        float x = 0, y = 0;
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(drawn_text_position(window, text, &x, &y)) << drawn_text(window);
        gui_click(x + 2, y + 4, [] { demo(0.0f); });
        // One more frame, so that the draw data read next shows the state after the click.
        demo_frame();
    }

    // Flattens the positions to x, y, x, y, so that comparing two vectors compares the drawn
    // shapes; colours and texture coordinates are left out. Child windows have names of their own
    // and are not included.
    static std::vector<float> window_vertices(const char* window)
    {
        std::vector<float> positions;
        ImDrawData* data = ImGui::GetDrawData();
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            if (std::string(list->_OwnerName ? list->_OwnerName : "") != window)
                continue;
            for (const ImDrawVert& v : list->VtxBuffer)
                positions.insert(positions.end(), {v.pos.x, v.pos.y});
        }
        return positions;
    }
};

TEST_F(DemoFrameTest, ShowsBothWindowsWithTheirStartingChoices)
{
    demo_frame();
    demo_frame();
    const std::string first = drawn_text(WINDOW_1);
    for (const char* expected :
         {"Hello from Window 1!", "[TextColored] line 5", "Checkbox: UNCHECKED", "ProgressBar: 0.75",
          "Overlay", "<0.000>", "Value label", "BBBB combo scroll", "Combobox: [BBBB]",
          "Listbox: [Banana]", "Hello Zorvane! Edit me...", "avg 0.0", "Histogram",
          "dear imgui, 1.86"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << " in\n" << first;
    const std::string second = drawn_text(WINDOW_2);
    for (const char* expected : {"Hello from Window 2!", "[Text] line 2 ... 0123456789", "Trees",
                                 "Selected leaf:", "GPU", "Harrowgate", "dear imgui, 1.86"})
        EXPECT_NE(second.find(expected), std::string::npos) << expected << " in\n" << second;
}

TEST_F(DemoFrameTest, WindowsStartWhereAndAsLargeAsTheDemoSays)
{
    // frame_demo is called without demo's resizing, so the values below are the ones the demo
    // itself sets.
    gui_frame([] { imgui::frame_demo(0.0f); });
    const ImGuiWindow* first = ImGui::FindWindowByName(WINDOW_1);
    const ImGuiWindow* second = ImGui::FindWindowByName(WINDOW_2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Pos.x, 20.0f);
    EXPECT_EQ(first->Pos.y, 20.0f);
    EXPECT_EQ(first->Size.x, 300.0f);
    EXPECT_EQ(second->Pos.x, 60.0f);
    EXPECT_EQ(second->Size.x, 400.0f);
    EXPECT_EQ(second->Size.y, 300.0f);
    // Read outside the frame body, so the colours are in the style itself and not just pushed
    // while the windows are drawn.
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_PlotLines].y, 1.0f);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 0.65f);
}

TEST_F(DemoFrameTest, ClickingLeaf21SelectsChild21FromTheNextFrame)
{
    demo_frame();
    demo_frame();
    // The tree is opened from the outside in: a nested label is drawn, and can be found, only once
    // its parent is open.
    click_text(WINDOW_2, "Trees");
    click_text(WINDOW_2, "Child 2");
    // The leaf's own label is "Selectable Leaf 21", so "Child 21" appears only through the line
    // that names the selection.
    EXPECT_EQ(drawn_text(WINDOW_2).find("Child 21"), std::string::npos);
    click_text(WINDOW_2, "Selectable Leaf 21");
    const std::string shown = drawn_text(WINDOW_2);
    EXPECT_NE(shown.find("Selected leaf: Child 21"), std::string::npos) << shown;
}

// The wave is computed before the phase moves on: a frame shows the phase the previous call
// left.
TEST_F(DemoFrameTest, PlotsStandStillWithoutElapsedTime)
{
    // The scroll bar settles over the first frames of the enlarged window.
    for (int i = 0; i < 3; ++i)
        demo_frame(0.0f);
    const std::vector<float> still = window_vertices(WINDOW_1);
    // Without this, a window that was never drawn would pass the equalities below.
    ASSERT_FALSE(still.empty());
    demo_frame(0.0f);
    EXPECT_EQ(window_vertices(WINDOW_1), still);
    demo_frame(0.1f);
    EXPECT_EQ(window_vertices(WINDOW_1), still);
    demo_frame(0.0f);
    EXPECT_NE(window_vertices(WINDOW_1), still);
}

TEST_F(DemoFrameTest, ClosingAWindowLastsOneFrame)
{
    demo_frame();
    const ImGuiWindow* second = ImGui::FindWindowByName(WINDOW_2);
    ASSERT_NE(second, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float x = second->Pos.x + second->Size.x - style.FramePadding.x - ImGui::GetFontSize() / 2;
    const float y = second->Pos.y + style.FramePadding.y + ImGui::GetFontSize() / 2;
    gui_click(x, y, [] { demo(0.0f); });
    demo_frame();
    EXPECT_TRUE(ImGui::FindWindowByName(WINDOW_2)->Active);
    EXPECT_NE(drawn_text(WINDOW_2).find("Hello from Window 2!"), std::string::npos);
}

TEST_F(DemoFrameTest, DrawsNothingOutsideAFrameOrBeforeInit)
{
    // The context exists here but no frame is open; after terminate the same call is made with the
    // GUI shut down.
    imgui::frame_demo(1.0f);
    EXPECT_EQ(ImGui::FindWindowByName(WINDOW_1), nullptr);
    imgui::terminate(&renderer_);
    imgui::frame_demo(1.0f);
    // FindWindowByName needs a current ImGui context, so the GUI is started again before it is
    // asked.
    ASSERT_TRUE(imgui::init(&renderer_, nullptr));
    EXPECT_EQ(ImGui::FindWindowByName(WINDOW_1), nullptr);
}

}  // namespace
}  // namespace test
}  // namespace vyk
