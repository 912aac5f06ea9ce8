// The mapping of the GUI's older calling conventions onto Dear ImGui 1.86, and the cleaning of
// the inputs 1.86 asserts on (its asserts abort the program).
#include "core/gui/imgui_compat.h"

#include <imgui.h>

#include <iterator>

namespace vyk {
namespace imgui {
namespace compat {

namespace {

// Bits 1-8 of the older colour-edit layout kept their place; 9-19 (alpha bar .. hue wheel)
// sit 7 higher in 1.86, which put the border and drag-and-drop bits between.
constexpr int COLOR_KEPT_BITS = 0x1FE;
constexpr int COLOR_MOVED_FIRST_BIT = 9;
constexpr int COLOR_MOVED_BIT_COUNT = 11;
constexpr int COLOR_MOVED_SHIFT = 7;

// 1.86 asserts when more than one option of these groups is set.
const int COLOR_EXCLUSIVE_GROUPS[] = {
    ImGuiColorEditFlags_DisplayMask_,
    ImGuiColorEditFlags_DataTypeMask_,
    ImGuiColorEditFlags_PickerMask_,
    ImGuiColorEditFlags_InputMask_,
};

// The callback bits want a callback the older calls never pass.
constexpr int INPUT_TEXT_CALLBACK_BITS =
    ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory |
    ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter |
    ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit;
constexpr int INPUT_TEXT_KNOWN_BITS = (1 << 20) - 1;

// From bit 23 up the window flags are ImGui's internal kinds (child, tooltip, popup, ...).
constexpr int WINDOW_PUBLIC_BITS = (1 << 23) - 1;

const int CONDITIONS[] = {ImGuiCond_None, ImGuiCond_Always, ImGuiCond_Once,
                          ImGuiCond_FirstUseEver, ImGuiCond_Appearing};

constexpr int NO_COLOUR = -1;

// Engine colour codes 1-45, in order. 39-41 named the close-button colours, which 1.86 drew
// from the button colours and no longer has.
const int STYLE_COLOURS[] = {
    ImGuiCol_WindowBg,              // 1
    ImGuiCol_TitleBg,               // 2
    ImGuiCol_PlotLines,             // 3
    ImGuiCol_FrameBg,               // 4
    ImGuiCol_TitleBgActive,         // 5
    ImGuiCol_TitleBgCollapsed,      // 6
    ImGuiCol_PlotHistogram,         // 7
    ImGuiCol_PopupBg,               // 8
    ImGuiCol_Button,                // 9
    ImGuiCol_Separator,             // 10
    ImGuiCol_ResizeGrip,            // 11
    ImGuiCol_Text,                  // 12
    ImGuiCol_PlotHistogramHovered,  // 13
    ImGuiCol_ButtonHovered,         // 14
    ImGuiCol_SeparatorHovered,      // 15
    ImGuiCol_ResizeGripHovered,     // 16
    ImGuiCol_Header,                // 17
    ImGuiCol_HeaderHovered,         // 18
    ImGuiCol_SliderGrab,            // 19
    ImGuiCol_CheckMark,             // 20
    ImGuiCol_ScrollbarBg,           // 21
    ImGuiCol_ScrollbarGrab,         // 22
    ImGuiCol_ScrollbarGrabHovered,  // 23
    ImGuiCol_Text,                  // 24
    ImGuiCol_PopupBg,               // 25
    ImGuiCol_TextDisabled,          // 26
    ImGuiCol_ChildBg,               // 27
    ImGuiCol_Border,                // 28
    ImGuiCol_BorderShadow,          // 29
    ImGuiCol_FrameBgHovered,        // 30
    ImGuiCol_FrameBgActive,         // 31
    ImGuiCol_MenuBarBg,             // 32
    ImGuiCol_ScrollbarGrabActive,   // 33
    ImGuiCol_SliderGrabActive,      // 34
    ImGuiCol_ButtonActive,          // 35
    ImGuiCol_HeaderActive,          // 36
    ImGuiCol_SeparatorActive,       // 37
    ImGuiCol_ResizeGripActive,      // 38
    NO_COLOUR,                      // 39
    NO_COLOUR,                      // 40
    NO_COLOUR,                      // 41
    ImGuiCol_PlotLinesHovered,      // 42
    ImGuiCol_TextSelectedBg,        // 43
    ImGuiCol_ModalWindowDimBg,      // 44
    ImGuiCol_DragDropTarget,        // 45
};

constexpr float SMALLEST_FRAME_TIME = 1e-6f;
constexpr int MOUSE_BUTTON_COUNT = 5;

int lowest_bit(int bits)
{
    return bits & -bits;
}

}  // namespace

int slider_flags(float power)
{
    return power == 1.0f ? 0 : ImGuiSliderFlags_Logarithmic;
}

int color_edit_flags(int flags)
{
    unsigned int older = static_cast<unsigned int>(flags);
    unsigned int moved = (older >> COLOR_MOVED_FIRST_BIT) & ((1u << COLOR_MOVED_BIT_COUNT) - 1);
    int mapped = static_cast<int>((older & COLOR_KEPT_BITS) |
                                  (moved << (COLOR_MOVED_FIRST_BIT + COLOR_MOVED_SHIFT)));
    for (int group : COLOR_EXCLUSIVE_GROUPS) {
        int chosen = lowest_bit(mapped & group);
        mapped = (mapped & ~group) | chosen;
    }
    return mapped;
}

int input_text_flags(int flags)
{
    return flags & INPUT_TEXT_KNOWN_BITS & ~INPUT_TEXT_CALLBACK_BITS;
}

int window_flags(int flags)
{
    return flags & WINDOW_PUBLIC_BITS;
}

int condition(int cond)
{
    for (int accepted : CONDITIONS) {
        if (cond == accepted) return cond;
    }
    return ImGuiCond_None;
}

int style_colour(int code)
{
    if (code < 1 || code > static_cast<int>(std::size(STYLE_COLOURS))) return ImGuiCol_Text;
    return STYLE_COLOURS[code - 1];
}

float frame_time(float seconds)
{
    // Written so that NaN, which compares false, is cleaned too.
    return seconds > 0.0f ? seconds : SMALLEST_FRAME_TIME;
}

float display_extent(int pixels)
{
    return pixels < 0 ? 0.0f : static_cast<float>(pixels);
}

bool valid_mouse_button(int button)
{
    return button >= 0 && button < MOUSE_BUTTON_COUNT;
}

const char* window_name(const char* name)
{
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

}  // namespace compat
}  // namespace imgui
}  // namespace vyk
