// Tab bars over ImGui's BeginTabBar / BeginTabItem.
#include "core/gui/tabs.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace vyk {
namespace gui_tabs {

namespace {

// ImGui's own record of the innermost begun bar: asking it, rather than keeping a stack here,
// stays right whoever ends a bar (this layer or the GUI's closing of what a script left open).
bool in_tab_bar() { return GImGui != nullptr && GImGui->CurrentTabBar != nullptr; }

// A null name, or an empty one, whose ID would be the window's own (ImGui asserts on that).
bool names_something(const char* name) { return name && *name; }

}  // namespace

bool begin_tab_bar(const char* name)
{
    if (!names_something(name) || !ImGui::BeginTabBar(name))
        return false;
    draw_tabs_background();
    return true;
}

bool add_tab(const char* name)
{
    if (!names_something(name) || !in_tab_bar() || !ImGui::BeginTabItem(name))
        return false;
    // The tab's content is the caller's to draw after this call, outside ImGui's item scope:
    // ending the item at once leaves nothing open that the caller would have to close.
    ImGui::EndTabItem();
    return true;
}

void end_tab_bar()
{
    if (in_tab_bar())
        ImGui::EndTabBar();
}

void draw_tabs_background() {}

}  // namespace gui_tabs
}  // namespace vyk
