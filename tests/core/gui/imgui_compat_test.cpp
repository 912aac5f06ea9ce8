// The mapping of the GUI's older flag, condition and colour values onto Dear ImGui 1.86, and
// the cleaning of the inputs 1.86 asserts on.
#include "core/gui/imgui_compat.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

namespace compat = vyk::imgui::compat;

// One row of a flag table. The input is unsigned so that patterns using bit 31 can be written
// plainly; the name is printed when the row fails.
struct FlagCase {
    const char* name;
    uint32_t given;
    int expected;
};

constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;

// Carries the bit pattern over to the signed type the mapping takes: ALL_BITS becomes -1.
int as_int(uint32_t bits)
{
    return static_cast<int>(bits);
}

// Display mode, data type and picker are groups in which ImGui accepts a single option, so the
// lowest given bit of a group wins: bits 13 and 14 together give DisplayRGB alone. The last row
// sets everything at once and shows that the groups are settled independently and that no
// input-format bit appears.
TEST(GuiCompatTest, ColourEditFlagsMoveToTheirNewBitsWithOneOptionPerGroup)
{
    const FlagCase cases[] = {
        {"none", 0, 0},
        {"alpha bar", 0x200, ImGuiColorEditFlags_AlphaBar},
        {"the first eight bits stay", 0x1FE, 0x1FE},
        {"bit 0 drops", 0x1, 0},
        {"HDR", 1u << 12, ImGuiColorEditFlags_HDR},
        {"two display bits: the lowest", (1u << 13) | (1u << 14), ImGuiColorEditFlags_DisplayRGB},
        {"HSV and hex: HSV", (1u << 14) | (1u << 15), ImGuiColorEditFlags_DisplayHSV},
        {"both data types: 8 bits", (1u << 16) | (1u << 17), ImGuiColorEditFlags_Uint8},
        {"float", 1u << 17, ImGuiColorEditFlags_Float},
        {"both pickers: hue bar", (1u << 18) | (1u << 19), ImGuiColorEditFlags_PickerHueBar},
        {"hue wheel", 1u << 19, ImGuiColorEditFlags_PickerHueWheel},
        {"bits from 20 drop", 0xFFF00000u, 0},
        {"all bits",
         ALL_BITS,
         0x1FE | ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreview |
             ImGuiColorEditFlags_AlphaPreviewHalf | ImGuiColorEditFlags_HDR |
             ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_Uint8 |
             ImGuiColorEditFlags_PickerHueBar},
    };
    for (const FlagCase& c : cases) {
        EXPECT_EQ(compat::color_edit_flags(as_int(c.given)), c.expected) << c.name;
    }
}

TEST(GuiCompatTest, ColourEditFlagsNeverSetTwoOptionsOfOneGroup)
{
    const int groups[] = {ImGuiColorEditFlags_DisplayMask_, ImGuiColorEditFlags_DataTypeMask_,
                          ImGuiColorEditFlags_PickerMask_, ImGuiColorEditFlags_InputMask_};
    // Starting second at first covers single bits as well as pairs, 528 inputs in all, so a clash
    // between any two old bits shows up even if the table above has no row for it.
    for (int first = 0; first < 32; ++first) {
        for (int second = first; second < 32; ++second) {
            uint32_t given = (1u << first) | (1u << second);
            int mapped = compat::color_edit_flags(as_int(given));
            for (int group : groups) {
                int bits = mapped & group;
                // Clearing the lowest set bit leaves zero when the group holds one option or none.
                // Two options leave a rest: 0x300000 & 0x2FFFFF is 0x200000.
                EXPECT_EQ(bits & (bits - 1), 0) << std::hex << given;
            }
        }
    }
}

TEST(GuiCompatTest, TextAndWindowFlagsKeepOnlyWhatTheOlderCallsCouldMean)
{
    // Bits 0-5 and 10-17 pass unchanged, which is the 0x3F | 0x3FC00 of the last row. The bits
    // between and above them that drop include ImGui's callback flags, which require a callback
    // function to be passed along.
    const FlagCase text_cases[] = {
        {"none", 0, 0},
        {"enter returns true", 1u << 5, ImGuiInputTextFlags_EnterReturnsTrue},
        {"callback bits 6-9 drop", 0x3C0, 0},
        {"callback bits 18-19 drop", (1u << 18) | (1u << 19), 0},
        {"read only", 1u << 14, ImGuiInputTextFlags_ReadOnly},
        {"bits from 20 drop", 0xFFF00000u, 0},
        {"all bits", ALL_BITS, 0x3F | 0x3FC00},
    };
    for (const FlagCase& c : text_cases) {
        EXPECT_EQ(compat::input_text_flags(as_int(c.given)), c.expected) << c.name;
    }
    // Bits 0-22 pass unchanged, hence (1 << 23) - 1 for all bits. The child, popup and modal flags
    // lie higher and are ImGui's internal ones, set by its own Begin variants.
    const FlagCase window_cases[] = {
        {"none", 0, 0},
        {"no title bar and menu bar", 0x401, 0x401},
        {"bit 22", 1u << 22, 1 << 22},
        {"child window drops", ImGuiWindowFlags_ChildWindow, 0},
        {"popup and modal drop", ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal, 0},
        {"all bits", ALL_BITS, (1 << 23) - 1},
    };
    for (const FlagCase& c : window_cases) {
        EXPECT_EQ(compat::window_flags(as_int(c.given)), c.expected) << c.name;
    }
}

// ImGui asserts that a condition is a single bit, so combinations such as 3 (Always and Once) and
// unknown values such as 16 become 0, which it treats as Always.
TEST(GuiCompatTest, ConditionsImGuiKnowsPassAndOthersMeanAlways)
{
    const struct {
        int given;
        int expected;
    } cases[] = {{0, 0},  {1, ImGuiCond_Always},  {2, ImGuiCond_Once}, {4, ImGuiCond_FirstUseEver},
                 {8, ImGuiCond_Appearing}, {3, 0}, {6, 0}, {16, 0}, {-1, 0},
                 {std::numeric_limits<int>::min(), 0}};
    for (const auto& c : cases) EXPECT_EQ(compat::condition(c.given), c.expected) << c.given;
}

// Codes are not one-to-one: 8 and 25 share the popup background, 12 and 24 the text colour. Codes
// 39 to 41 have no style colour and give -1, whereas codes outside 1 to 45 fall back to the text
// colour.
TEST(GuiCompatTest, ColourCodesNameTheirStyleColours)
{
    const struct {
        int code;
        int colour;
    } cases[] = {
        {1, ImGuiCol_WindowBg},
        {2, ImGuiCol_TitleBg},
        {3, ImGuiCol_PlotLines},
        {8, ImGuiCol_PopupBg},
        {25, ImGuiCol_PopupBg},
        {12, ImGuiCol_Text},
        {24, ImGuiCol_Text},
        {13, ImGuiCol_PlotHistogramHovered},
        {26, ImGuiCol_TextDisabled},
        {27, ImGuiCol_ChildBg},
        {38, ImGuiCol_ResizeGripActive},
        {39, -1},
        {40, -1},
        {41, -1},
        {42, ImGuiCol_PlotLinesHovered},
        {43, ImGuiCol_TextSelectedBg},
        {44, ImGuiCol_ModalWindowDimBg},
        {45, ImGuiCol_DragDropTarget},
        {0, ImGuiCol_Text},
        {46, ImGuiCol_Text},
        {99, ImGuiCol_Text},
        {-3, ImGuiCol_Text},
    };
    for (const auto& c : cases) EXPECT_EQ(compat::style_colour(c.code), c.colour) << c.code;
    // The sweep runs past both ends of the code range and over codes without a row, since a result
    // other than -1 has to be a valid index into ImGui's colour array.
    for (int code = -50; code < 100; ++code) {
        int colour = compat::style_colour(code);
        EXPECT_TRUE(colour == -1 || (colour >= 0 && colour < ImGuiCol_COUNT)) << code;
    }
}

// The flag carries no exponent, so powers above and below one, and zero, all give the same
// logarithmic slider.
TEST(GuiCompatTest, SliderPowerOneIsLinearAnyOtherLogarithmic)
{
    EXPECT_EQ(compat::slider_flags(1.0f), 0);
    EXPECT_EQ(compat::slider_flags(3.0f), ImGuiSliderFlags_Logarithmic);
    EXPECT_EQ(compat::slider_flags(0.5f), ImGuiSliderFlags_Logarithmic);
    EXPECT_EQ(compat::slider_flags(0.0f), ImGuiSliderFlags_Logarithmic);
}

TEST(GuiCompatTest, FrameInputsAreCleanedIntoWhatImGuiAccepts)
{
    // ImGui asserts on a time step that is not positive. The 1e-7 row shows that 1e-6 is a
    // replacement for unusable values and not a lower limit. NaN needs its own row because it
    // fails every ordered comparison, so a plain "<= 0" test would let it through.
    const struct {
        float given;
        float expected;
    } times[] = {{0.016f, 0.016f}, {0.0f, 1e-6f}, {-1.0f, 1e-6f}, {-0.0f, 1e-6f},
                 {std::nanf(""), 1e-6f}, {1e-7f, 1e-7f}};
    for (const auto& c : times) EXPECT_EQ(compat::frame_time(c.given), c.expected) << c.given;

    // A display size below zero trips an ImGui assertion, while zero is accepted; the smallest int
    // is included because it has no positive counterpart.
    const struct {
        int given;
        float expected;
    } extents[] = {{640, 640.0f}, {0, 0.0f}, {-5, 0.0f}, {std::numeric_limits<int>::min(), 0.0f}};
    for (const auto& c : extents) EXPECT_EQ(compat::display_extent(c.given), c.expected) << c.given;

    // ImGui keeps five mouse buttons, so 4 is the last valid index and 5 the first beyond its
    // array.
    const struct {
        int button;
        bool valid;
    } buttons[] = {{-1, false}, {0, true}, {1, true}, {4, true}, {5, false}, {7, false}};
    for (const auto& c : buttons) EXPECT_EQ(compat::valid_mouse_button(c.button), c.valid) << c.button;

    const char* name = "window";
    // EXPECT_EQ on char pointers compares addresses, so a usable name must come back as the very
    // same pointer. Empty and null names both become null, leaving one case to test before Begin,
    // which asserts on either.
    EXPECT_EQ(compat::window_name(name), name);
    EXPECT_EQ(compat::window_name(""), nullptr);
    EXPECT_EQ(compat::window_name(nullptr), nullptr);
}

}  // namespace
