// Tab bars for the GUI's scripts, over Dear ImGui's own tab bars. A tab bar is begun by name in
// the current window; each tab added to it answers whether it is the selected one, and the
// caller draws that tab's content after it. ImGui keeps the bars and their selection; this
// layer keeps no state and only guards the calls ImGui would assert on. A null or empty name
// names nothing: begin and add answer false.
#pragma once

namespace vyk {
namespace gui_tabs {

// Begins (or resumes by name) a tab bar in the current window and draws its strip. True when
// ImGui opened it: only then must end_tab_bar follow.
bool begin_tab_bar(const char* name);
// Adds a tab to the innermost begun bar; true for the selected tab. Outside a bar: false.
bool add_tab(const char* name);
// Ends the innermost begun bar; outside a bar it does nothing.
void end_tab_bar();
// ImGui draws the strip as the tabs are added: nothing is left to draw here.
void draw_tabs_background();

}  // namespace gui_tabs
}  // namespace vyk
