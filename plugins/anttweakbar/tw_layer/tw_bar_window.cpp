/*
 * Turns a bar record into one ImGui window inside a frame that the caller has already opened.
 * show() imposes the placement, opens the window, reads the iconified state back into the record,
 * draws the rows and answers the rectangle covered, which TwContext keeps for its input answers.
 * Placement has to come before Begin, because ImGui applies it to the next window begun. Widgets
 * edit the caller's memory directly through each row's pointer, so there is no later step that
 * copies values back. The bar's layout_changed and placed flags carry from one frame to the next
 * what still has to be imposed.
 */
#include "plugins/anttweakbar/tw_layer/tw_bar_window.h"

#include <imgui.h>

#include <string>

#include "plugins/anttweakbar/tw_layer/tw_bar.h"

namespace tw_bar_window {

const float DEFAULT_WIDTH = 200.0f;
const float DEFAULT_HEIGHT = 240.0f;
const float DEFAULT_MARGIN = 16.0f;
// Bars without a position step down and right from the top-left corner.
const float DEFAULT_STEP = 24.0f;
// Drag speeds are the change per pixel of mouse movement: 100 pixels move a float by about 1, and
// 5 pixels move an integer by 1.
const float DEFAULT_DRAG_SPEED = 0.01f;
const float DEFAULT_INT_DRAG_SPEED = 0.2f;

// A precision of 2 gives "%.2f". The result is a string by value, so the caller has to hold it
// while the widget uses its characters.
std::string float_format(const TwRow& row)
{
    if (row.precision < 0)
        return "%.3f";
    return "%." + std::to_string(row.precision) + "f";
}

float drag_speed(const TwRow& row, float fallback)
{
    return row.step > 0.0 ? static_cast<float>(row.step) : fallback;
}

// ImGui clamps a drag only between two ends (0, 0 leaves it free); a single end is applied
// after the widget by clamp_ends.
bool both_ends(const TwRow& row) { return row.has_min && row.has_max && row.min < row.max; }
// With min 5 and no max both ends answer 0, so the drag runs free and clamp_ends lifts a 3 to 5
// afterwards. Equal limits count as no range here and are likewise left to clamp_ends.
float low_end(const TwRow& row) { return both_ends(row) ? static_cast<float>(row.min) : 0.0f; }
float high_end(const TwRow& row) { return both_ends(row) ? static_cast<float>(row.max) : 0.0f; }

// The upper limit is applied last and so wins over a larger lower one: with min 10 and max 5, a 7
// goes up to 10 and then down to 5. For integers the limits lose their fraction before they are
// compared.
template <class T>
void clamp_ends(const TwRow& row, T* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (row.has_min && values[i] < static_cast<T>(row.min))
            values[i] = static_cast<T>(row.min);
        if (row.has_max && values[i] > static_cast<T>(row.max))
            values[i] = static_cast<T>(row.max);
    }
}

void show_variable(TwRow& row)
{
    const char* label = row.shown_label().c_str();
    const std::string format = float_format(row);
    switch (row.type) {
    case TW_TYPE_BOOLCPP:
        ImGui::Checkbox(label, static_cast<bool*>(row.var));
        break;
    case TW_TYPE_INT32:
        // The drag answers true when the user has changed the value, so a value that the program
        // itself set outside the limits stays until it is edited.
        if (ImGui::DragInt(label, static_cast<int*>(row.var),
                           drag_speed(row, DEFAULT_INT_DRAG_SPEED),
                           static_cast<int>(low_end(row)), static_cast<int>(high_end(row))))
            clamp_ends(row, static_cast<int*>(row.var), 1);
        break;
    case TW_TYPE_FLOAT:
        if (ImGui::DragFloat(label, static_cast<float*>(row.var),
                             drag_speed(row, DEFAULT_DRAG_SPEED), low_end(row), high_end(row),
                             format.c_str()))
            clamp_ends(row, static_cast<float*>(row.var), 1);
        break;
    case TW_TYPE_COLOR3F:
        ImGui::ColorEdit3(label, static_cast<float*>(row.var));
        break;
    case TW_TYPE_COLOR4F:
        ImGui::ColorEdit4(label, static_cast<float*>(row.var));
        break;
    case TW_TYPE_DIR3F:
        if (ImGui::DragFloat3(label, static_cast<float*>(row.var),
                              drag_speed(row, DEFAULT_DRAG_SPEED), low_end(row), high_end(row),
                              format.c_str()))
            clamp_ends(row, static_cast<float*>(row.var), 3);
        break;
    case TW_TYPE_QUAT4F:
        // Each component is held to -1..1 whatever min and max the row has.
        ImGui::DragFloat4(label, static_cast<float*>(row.var), drag_speed(row, DEFAULT_DRAG_SPEED),
                          -1.0f, 1.0f, format.c_str());
        break;
    case TW_TYPE_UNDEF:
        break;
    }
}

// A callback runs inside TwDraw, which holds the context's mutex, so it must not make Tw calls
// that lock it again. It must not change the bar's rows either, as show_rows is walking them.
void show_row(TwRow& row)
{
    switch (row.kind) {
    case TwRow::SEPARATOR:
        ImGui::Separator();
        return;
    case TwRow::BUTTON:
        // A button without a callback is a caption: text as written, no "##" parsing.
        if (row.callback == nullptr)
            ImGui::TextUnformatted(row.shown_label().c_str());
        else if (ImGui::Button(row.shown_label().c_str()))
            row.callback(row.client_data);
        break;
    case TwRow::VARIABLE:
        ImGui::BeginDisabled(row.readonly);
        show_variable(row);
        ImGui::EndDisabled();
        break;
    }
    // IsItemHovered asks about the last widget, so this has to follow the row directly. Disabled
    // items count too, which gives read-only rows their help, and "%s" keeps percent signs in the
    // text literal.
    if (!row.help.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", row.help.c_str());
}

void place(TwBar& bar, int index)
{
    const ImGuiCond first = bar.placed ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
    const ImGuiCond when = bar.layout_changed ? ImGuiCond_Always : first;
    // The third bar, index 2, starts at 16 + 2 * 24 = 64 pixels from the left and from the top.
    const float offset = DEFAULT_MARGIN + DEFAULT_STEP * static_cast<float>(index);
    const ImVec2 position = bar.has_position
                                ? ImVec2(static_cast<float>(bar.x), static_cast<float>(bar.y))
                                : ImVec2(offset, offset);
    const ImVec2 size = bar.has_size ? ImVec2(static_cast<float>(bar.width),
                                              static_cast<float>(bar.height))
                                     : ImVec2(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    // Without a setting of their own, position and size only start the window off.
    ImGui::SetNextWindowPos(position, bar.has_position ? when : first);
    ImGui::SetNextWindowSize(size, bar.has_size ? when : first);
    // The iconified state has no "has" flag, because show() reads it back from the window each
    // time and the record is up to date when it is imposed.
    ImGui::SetNextWindowCollapsed(bar.iconified, when);
    bar.layout_changed = false;
    bar.placed = true;
}

}  // namespace tw_bar_window

namespace twbw = tw_bar_window;

void TwBarWindow::show_rows(TwBar& bar)
{
    for (TwRow& row : bar.rows) {
        // The row's name scopes the widget's ID, so rows with equal labels but different names do
        // not react as one widget.
        ImGui::PushID(row.name.c_str());
        twbw::show_row(row);
        ImGui::PopID();
    }
}

TwRect TwBarWindow::show(TwBar& bar, int index)
{
    twbw::place(bar, index);
    if (bar.has_color) {
        const ImVec4 color(bar.color[0] / 255.0f, bar.color[1] / 255.0f, bar.color[2] / 255.0f,
                           1.0f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, color);
    }
    // The shown title may change; the window stays the bar's through its serial.
    const std::string title = bar.shown_label() + "###tw" + std::to_string(bar.serial);
    // End must be called whatever Begin answers; a false answer just spares the work on the rows.
    const bool open = ImGui::Begin(title.c_str());
    bar.iconified = ImGui::IsWindowCollapsed();
    // Straight after Begin the last item is the title bar, so the bar's help belongs to it and not
    // to the window's contents.
    if (!bar.help.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", bar.help.c_str());
    if (open)
        show_rows(bar);
    // Both calls refer to the current window, so they have to come before End.
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    if (bar.has_color)
        ImGui::PopStyleColor();
    return TwRect{position.x, position.y, position.x + size.x, position.y + size.y};
}
