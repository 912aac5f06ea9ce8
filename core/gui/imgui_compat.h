// How the GUI's older calling conventions map onto the Dear ImGui that Debian ships (1.86),
// and the cleaning of inputs that 1.86 would assert on. One table or rule per value kind.
// Internal to the GUI wrapper; the results are ImGui's own flag and enum values as ints.
#pragma once

namespace vyk {
namespace imgui {
namespace compat {

// Slider power: 0 (no flags) for power 1, else ImGuiSliderFlags_Logarithmic.
int slider_flags(float power);
// Colour-edit flags of the older layout: bits 1-8 stay, bits 9-19 move up 7, other bits drop;
// in each exclusive group (display, data type, picker, input) only the lowest bit set stays.
int color_edit_flags(int flags);
// Input-text flags without the callback bits (6-9, 18, 19) and bits from 20 up.
int input_text_flags(int flags);
// Window flags without bits from 23 up.
int window_flags(int flags);
// A condition ImGui accepts: 0, 1, 2, 4 or 8 as given, anything else 0.
int condition(int cond);
// The style colour (ImGuiCol_) an engine colour code writes; -1 for codes 39-41, which name
// colours 1.86 no longer has; Text for codes outside 1-45.
int style_colour(int code);
// Frame time ImGui accepts: above 0 as given, else 1e-6 seconds.
float frame_time(float seconds);
// Display extent ImGui accepts: negative becomes 0.
float display_extent(int pixels);
// A mouse button ImGui accepts (0-4).
bool valid_mouse_button(int button);
// A window name ImGui accepts: "" becomes null (no window).
const char* window_name(const char* name);

}  // namespace compat
}  // namespace imgui
}  // namespace vyk
