// Menus and tab bars, clicked through the mouse of the GUI's frames; and the calls a script may
// make in any order, none of which may reach one of ImGui's asserts.
#include <imgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/gui/imgui_menus.h"
#include "core/gui/imgui_wrapper.h"
#include "tests/core/gui/gui_fixture.h"

namespace imgui_menus_test {

namespace {

using namespace vyk::imgui;

using guitest::Mouse;
using guitest::run_frame;

// Coordinates are cut to whole pixels: a centre at 17.5 becomes 17.
Mouse mouse_at(const ImVec2& p, bool left) { return Mouse{int(p.x), int(p.y), left}; }

// ImGui remembers only the latest item, so this has to be called straight after the item it is
// meant for. A rectangle from (10, 0) to (50, 20) gives (30, 10).
ImVec2 last_item_centre()
{
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
}

// A plain TEST without a fixture, so no GUI is started; the first ASSERT stops it if a context is
// alive all the same.
TEST(MenusBeforeInitTest, EveryOperationAnswersFalseAndTouchesNothing)
{
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_FALSE(menu_begin_main_bar());
    EXPECT_FALSE(menu_begin_bar());
    EXPECT_FALSE(menu_begin("menu", true));
    EXPECT_FALSE(menu_item("item", nullptr, false, true));
    tab_bar_begin("bar");
    EXPECT_FALSE(tab_bar_add("tab"));
    tab_bar_end();
    menu_end();
    menu_end_bar();
    menu_end_main_bar();
    gizmo_begin_frame();
    gizmo_set_draw_list();
    gizmo_set_rect(0, 0, 10, 10);
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gizmo_manipulate(matrix, matrix, "translate", "world", matrix, nullptr);
    // None of the calls created a context on its way.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

class MenusTest : public guitest::GuiFixture {};

TEST_F(MenusTest, OutsideAFrameEveryOperationAnswersFalse)
{
    EXPECT_FALSE(menu_begin_main_bar());
    EXPECT_FALSE(menu_begin("menu", true));
    EXPECT_FALSE(menu_item("item", nullptr, false, true));
    tab_bar_begin("bar");
    EXPECT_FALSE(tab_bar_add("tab"));
    // The next frame works as usual.
    bool opened = false;
    // The tab_bar_begin above has no matching end. Being refused, it must leave no open bar behind
    // for this frame. The flag is checked after the frame, so the test also fails if the body
    // never runs.
    run_frame([&] {
        opened = menu_begin_main_bar();
        menu_end_main_bar();
    });
    EXPECT_TRUE(opened);
}

TEST_F(MenusTest, NullAndEmptyLabelsAndNamesAnswerFalse)
{
    run_frame([] {
        ASSERT_TRUE(menu_begin_main_bar());
        // The cast gives both list elements the type const char*; a bare nullptr beside "" would
        // leave the loop's list without a common type.
        for (const char* label : {static_cast<const char*>(nullptr), ""}) {
            EXPECT_FALSE(menu_begin(label, true));
            EXPECT_FALSE(menu_item(label, "x", false, true));
        }
        menu_end_main_bar();
        for (const char* name : {static_cast<const char*>(nullptr), ""}) {
            // A refused begin is still followed by its end, as a script would write it, and that
            // end has to be harmless.
            tab_bar_begin(name);
            EXPECT_FALSE(tab_bar_add("tab"));
            tab_bar_end();
        }
        tab_bar_begin("bar");
        EXPECT_FALSE(tab_bar_add(nullptr));
        EXPECT_FALSE(tab_bar_add(""));
        // The two refused labels leave the bar open and usable, and as the bar's first real tab
        // this one is selected.
        EXPECT_TRUE(tab_bar_add("tab"));
        tab_bar_end();
    });
}

// Frames of a main menu bar with one menu holding one item, under a mouse.
struct MenuFrame {
    bool open = false;
    bool activated = false;
    // menu_centre is filled only while the menu is closed and item_centre only while it is open;
    // otherwise they stay at (0, 0).
    ImVec2 menu_centre, item_centre;
};

MenuFrame menu_frame(const Mouse& mouse)
{
    MenuFrame seen;
    run_frame(
        [&] {
            if (!menu_begin_main_bar())
                return;
            seen.open = menu_begin("File", true);
            // Once the menu is open its popup has been begun, and the last item is no longer the
            // menu's entry in the bar.
            if (!seen.open)
                seen.menu_centre = last_item_centre();
            // The item and menu_end belong to an open menu only; ImGui pairs EndMenu with a
            // BeginMenu that answered true.
            if (seen.open) {
                seen.activated = menu_item("Open", "Ctrl+O", false, true);
                seen.item_centre = last_item_centre();
                menu_end();
            }
            menu_end_main_bar();
        },
        mouse);
    return seen;
}

TEST_F(MenusTest, AClickedMenuOpensAndAClickedItemIsActivatedOnce)
{
    const MenuFrame closed = menu_frame(Mouse{});
    ASSERT_FALSE(closed.open);
    const ImVec2 menu = closed.menu_centre;
    std::vector<MenuFrame> frames;
    frames.push_back(menu_frame(mouse_at(menu, true)));
    frames.push_back(menu_frame(mouse_at(menu, false)));
    // ImGui measures a popup in the first frame it appears, so the item's place is taken from the
    // second frame with the menu open.
    const ImVec2 item = frames.back().item_centre;
    // Hover, press, release and one frame of rest, all over the item.
    for (bool left : {false, true, false, false})
        frames.push_back(menu_frame(mouse_at(item, left)));
    std::vector<bool> open, activated;
    for (const MenuFrame& f : frames) {
        open.push_back(f.open);
        activated.push_back(f.activated);
    }
    // Frames 0 and 1 press and release on the menu, 2 to 5 are the four over the item. The press
    // opens the menu at once. The release in frame 4 activates the item while the menu still
    // answers open, and in frame 5 the menu is gone.
    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(activated, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(MenusTest, AWindowMenuBarOpensOnlyInAWindowThatHasOne)
{
    run_frame([] {
        ImGui::Begin("with bar", nullptr, ImGuiWindowFlags_MenuBar);
        EXPECT_TRUE(menu_begin_bar());
        // A second bar in the same window would make ImGui assert.
        EXPECT_FALSE(menu_begin_bar());
        EXPECT_FALSE(menu_begin("closed", true));
        EXPECT_FALSE(menu_item("item", nullptr, true, false));
        menu_end_bar();
        // Once ended, the bar may be begun again in the same window and frame, so the refusal
        // above depends on the open bar, not on the window having had one.
        EXPECT_TRUE(menu_begin_bar());
        menu_end_bar();
        ImGui::End();
        ImGui::Begin("without bar");
        EXPECT_FALSE(menu_begin_bar());
        // There is no bar to close, since the begin before it was refused.
        menu_end_bar();
        ImGui::End();
    });
}

// Frames of one tab bar with two tabs, under a mouse.
struct TabFrame {
    // What tab_bar_add answered for each tab, true for the selected one.
    bool first = false, second = false;
    ImVec2 second_centre;
};

TabFrame tab_frame(const Mouse& mouse)
{
    TabFrame seen;
    run_frame(
        [&] {
            tab_bar_begin("tabs");
            seen.first = tab_bar_add("First");
            seen.second = tab_bar_add("Second");
            seen.second_centre = last_item_centre();
            tab_bar_end();
        },
        mouse);
    return seen;
}

TEST_F(MenusTest, ExactlyOneTabIsTrueAndAClickedTabIsItFromTheNextFrame)
{
    const TabFrame appearing = tab_frame(Mouse{});
    EXPECT_TRUE(appearing.first);
    EXPECT_FALSE(appearing.second);
    // ImGui lays the strip out from its second frame on.
    const TabFrame start = tab_frame(Mouse{});
    EXPECT_TRUE(start.first);
    const ImVec2 second = start.second_centre;
    std::vector<TabFrame> frames;
    // Press, release and rest over the second tab, then a frame with the mouse in its default
    // state, which must not undo the selection.
    for (const Mouse& mouse : {mouse_at(second, true), mouse_at(second, false), mouse_at(second, false), Mouse{}})
        frames.push_back(tab_frame(mouse));
    // Two bools differ just when one of them is true, so this rules out both no tab and two tabs.
    for (const TabFrame& f : frames)
        EXPECT_NE(f.first, f.second) << "exactly one tab is the selected one";
    // Starts at 1 because frame 0 holds the press itself, in which the first tab may still be the
    // selected one.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].second) << "frame " << i << " after the click";
}

// ---- Calls in any order, each case followed by a normal frame ----

struct RobustnessCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void()> calls;  // inside a frame
};

class MenuRobustnessTest : public guitest::GuiFixture, public ::testing::WithParamInterface<RobustnessCase> {};

TEST_P(MenuRobustnessTest, NeitherAbortsNorSpoilsTheNextFrame)
{
    // Whatever the case leaves open has to be closed by the end of this frame, or the next one
    // would start inside it.
    run_frame(GetParam().calls);
    EXPECT_FALSE(vyk::imgui::session::in_frame());
    // Clears the counts of the case's own frame, so that exactly one drawn frame is expected
    // below.
    guitest::DrawLog::reset();
    guitest::run_frame_with_window();
    EXPECT_EQ(guitest::DrawLog::frames_drawn, 1);
    EXPECT_GT(guitest::DrawLog::last_vertex_count, 0);
    // Menus and tabs work as before.
    run_frame([] {
        ASSERT_TRUE(menu_begin_main_bar());
        EXPECT_FALSE(menu_begin("File", true));
        EXPECT_FALSE(menu_item("Quit", nullptr, false, true));
        menu_end_main_bar();
        tab_bar_begin("after");
        // The answers differ only if a new bar really began: outside a bar both would be false.
        const bool first = tab_bar_add("a"), second = tab_bar_add("b");
        EXPECT_NE(first, second);
        tab_bar_end();
    });
}

const RobustnessCase ROBUSTNESS_CASES[] = {
    {"MenuEndWithoutBegin", [] { menu_end(); }},
    {"MenuEndBarWithoutBegin", [] { menu_end_bar(); }},
    {"MenuEndMainBarWithoutBegin", [] { menu_end_main_bar(); }},
    {"TabBarEndWithoutBegin", [] { tab_bar_end(); }},
    {"TabBarEndTwice",
     [] {
         tab_bar_begin("t");
         tab_bar_end();
         // The first end closed the bar, so this one finds none.
         tab_bar_end();
     }},
    {"TabBarLeftOpen",
     [] {
         tab_bar_begin("t");
         // No tab_bar_end follows; the end of the frame has to close the bar.
         EXPECT_TRUE(tab_bar_add("x"));
     }},
    {"TabBarAddOutsideABar", [] { EXPECT_FALSE(tab_bar_add("x")); }},
    {"TabBarAddAfterItsBarEnded",
     [] {
         tab_bar_begin("t");
         tab_bar_end();
         EXPECT_FALSE(tab_bar_add("x"));
     }},
    {"MenuEndAfterAMenuThatStayedClosed",
     [] {
         ASSERT_TRUE(menu_begin_main_bar());
         EXPECT_FALSE(menu_begin("m", true));
         // The menu answered false, so there is nothing to end, and the main bar around it must
         // stay open for its own end.
         menu_end();
         menu_end_main_bar();
     }},
    {"MainMenuBarLeftOpen", [] { EXPECT_TRUE(menu_begin_main_bar()); }},
    {"MainMenuBarBegunInsideItself",
     [] {
         ASSERT_TRUE(menu_begin_main_bar());
         // Both kinds of bar are refused while the main bar is open. The first end then closes
         // that bar and the second has nothing left to close.
         EXPECT_FALSE(menu_begin_main_bar());
         EXPECT_FALSE(menu_begin_bar());
         menu_end_main_bar();
         menu_end_main_bar();
     }},
    {"TabBarInsideTheMainMenuBarLeftOpen",
     [] {
         ASSERT_TRUE(menu_begin_main_bar());
         tab_bar_begin("t");
         // Ending the main bar also ends the tab bar begun inside it, so the add that follows
         // finds no bar.
         menu_end_main_bar();
         EXPECT_FALSE(tab_bar_add("x"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MenuRobustnessTest, ::testing::ValuesIn(ROBUSTNESS_CASES),
                         [](const ::testing::TestParamInfo<RobustnessCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

}  // namespace imgui_menus_test
