// The GUI's demonstration frame: two fixed windows with one widget of each kind. Its widget
// values live here for the whole process (terminate does not reset them), unlike the
// registries' records.
#include "core/gui/imgui_demo.h"

#include "core/gui/imgui_menus.h"
#include "core/gui/imgui_session.h"
#include "core/gui/imgui_widgets.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vyk {
namespace imgui {

namespace {

// One sample per degree of the wave's sine term. The histogram's 45 samples stand 4 degrees apart,
// so they run from 0 to 176 and show only the first half of the line plot.
constexpr int LINE_VALUE_COUNT = 360;
constexpr int HISTOGRAM_VALUE_COUNT = 45;
constexpr int TEXT_BUFFER_SIZE = 128;
// Kept as the demo has always drawn its wave, a little short of pi.
constexpr float WAVE_PI = 3.14157f;
// ImGui's "first use ever" condition: a user's move or resize of a demo window lasts.
constexpr int FIRST_USE_EVER = 4;
// Leaf (256) that pushes nothing when open (8).
constexpr int LEAF_FLAGS = 264;

const char* const COMBO_ITEMS[] = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF",
                                   "GGGG", "HHHH", "IIII", "JJJJ", "KKKK"};
const char* const LIST_ITEMS[] = {"Apple", "Banana",    "Cherry",     "Kiwi",      "Mango",
                                  "Orange", "Pineapple", "Strawberry", "Watermelon"};
// Derived from the arrays, so an added or removed item needs no other edit; they come to 11 and 9
// here. The sizeof division works only on the arrays themselves, not on pointers to them.
constexpr int COMBO_ITEM_COUNT = sizeof(COMBO_ITEMS) / sizeof(COMBO_ITEMS[0]);
constexpr int LIST_ITEM_COUNT = sizeof(LIST_ITEMS) / sizeof(LIST_ITEMS[0]);

// Values that ImGui's widgets read and write through pointers on each frame. They are reached only
// from frame_demo and its helpers, so its session lock covers them.
struct DemoState {
    bool checkbox = false;
    float slider = 0.0f;
    float slider4[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float phase = 0.0f;
    int combo_selection = 1;
    int list_selection = 1;
    char text[TEXT_BUFFER_SIZE] = "Hello Zorvane! Edit me...";
    float line_values[LINE_VALUE_COUNT] = {};
    float histogram_values[HISTOGRAM_VALUE_COUNT] = {};
    int plot_offset = 0;
    // Not owned: points at the string literal of the leaf last clicked, and at an empty text until
    // then, so that it can always be printed with %s.
    const char* selected_leaf = "";
    int msaa_count = 0;
};

DemoState g_demo;

const ImVec4 HIGHLIGHT(0.5f, 1.0f, 0.0f, 1.0f);

void spacings(int count)
{
    for (int i = 0; i < count; ++i)
        ImGui::Spacing();
}

// Guards the array against an index outside 0 to count - 1 and gives a text that %s can print in
// either case.
const char* item_or_empty(const char* const* items, int count, int index)
{
    return index >= 0 && index < count ? items[index] : "";
}

void version_footer()
{
    spacings(2);
    ImGui::Separator();
    ImGui::Text("dear imgui, %s", ImGui::GetVersion());
}

// A cosine that shifts with the phase inside a slow sine envelope. The product stays within -2 and
// 2, which is why the plots with a fixed scale use that range. With phase 0 and x = 90 the
// envelope is about 1 and the cosine is cos(9), so the result is about -1.82.
float wave(float x)
{
    return 2.0f * std::cos(g_demo.phase + 0.1f * x) * std::sin(WAVE_PI * x / 180.0f);
}

void update_wave(float elapsed)
{
    for (int i = 0; i < LINE_VALUE_COUNT; ++i)
        g_demo.line_values[i] = wave(static_cast<float>(i));
    for (int j = 0; j < HISTOGRAM_VALUE_COUNT; ++j)
        g_demo.histogram_values[j] = wave(4.0f * static_cast<float>(j));
    // Advanced after sampling, so the first frame shows phase 0. One unit of elapsed moves the
    // cosine by one radian.
    g_demo.phase += elapsed;
}

void window1_texts()
{
    ImGui::TextUnformatted("Hello from Window 1!");
    ImGui::TextUnformatted("[Text] line 1");
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "[TextColored] line 2");
    ImGui::TextColored(ImVec4(1.0f, 1.0f, 0.0f, 1.0f), "[TextColored] line 3");
    ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), "[TextColored] line 4");
    ImGui::TextColored(ImVec4(0.0f, 0.7f, 1.0f, 1.0f), "[TextColored] line 5");
    // Bullet keeps the cursor on its line, so the text that follows stands beside it without a
    // SameLine call.
    ImGui::Bullet();
    ImGui::TextColored(ImVec4(0.0f, 0.9f, 0.4f, 1.0f), "[Bullet + TextColored] line 6");
    ImGui::Bullet();
    ImGui::TextColored(ImVec4(0.0f, 0.7f, 0.2f, 1.0f), "[Bullet + TextColored] line 7");
}

void window1_controls()
{
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::Button("Button");
    ImGui::SmallButton("SmallButton");
    ImGui::Spacing();

    ImGui::Checkbox("Checkbox", &g_demo.checkbox);
    if (g_demo.checkbox)
        ImGui::TextColored(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), "Checkbox: CHECKED");
    else
        ImGui::TextColored(ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "Checkbox: UNCHECKED");
    ImGui::Spacing();

    const float progress = 0.75f;
    ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.0f, 1.0f), "ProgressBar: %.2f", progress);
    // A negative width counts from the right edge, so the bar ends one pixel short of it; height 0
    // takes ImGui's default.
    ImGui::ProgressBar(progress, ImVec2(-1.0f, 0.0f), "Overlay");
    spacings(2);

    // Printed before the slider runs, so during a drag this text shows the value of the frame
    // before.
    ImGui::TextColored(HIGHLIGHT, "SliderFloat value: %.2f", g_demo.slider);
    ImGui::SliderFloat("SliderFloat", &g_demo.slider, 0.0f, 1.0f, "<%.3f>");
    spacings(2);
    ImGui::SliderFloat4("SliderFloat4", g_demo.slider4, 0.0f, 1.0f, "%.3f");
    spacings(2);
}

void window1_choices()
{
    ImGui::LabelText("label", "%s", "Value");
    ImGui::Combo("combo scroll", &g_demo.combo_selection, COMBO_ITEMS, COMBO_ITEM_COUNT);
    ImGui::TextColored(HIGHLIGHT, "Combobox: [%s]",
                       item_or_empty(COMBO_ITEMS, COMBO_ITEM_COUNT, g_demo.combo_selection));
    spacings(2);
    const int list_height_in_items = 4;
    ImGui::ListBox("listbox\n(single select)", &g_demo.list_selection, LIST_ITEMS,
                   LIST_ITEM_COUNT, list_height_in_items);
    ImGui::TextColored(HIGHLIGHT, "Listbox: [%s]",
                       item_or_empty(LIST_ITEMS, LIST_ITEM_COUNT, g_demo.list_selection));
    spacings(2);
    // ImGui edits the buffer in place. The size includes the terminating zero, so at most 127
    // bytes of text fit.
    ImGui::InputText("input text", g_demo.text, TEXT_BUFFER_SIZE);
    spacings(2);
}

void window1_plots(float elapsed)
{
    update_wave(elapsed);
    // Without scale limits ImGui fits this plot to the smallest and largest sample; the next one
    // draws the same samples on a fixed scale, so its height does not jump as the wave moves.
    ImGui::PlotLines("Sin plot", g_demo.line_values, LINE_VALUE_COUNT);
    ImGui::PlotLines("Sin plot", g_demo.line_values, LINE_VALUE_COUNT, g_demo.plot_offset,
                     "avg 0.0", -2.0f, 2.0f, ImVec2(0.0f, 60.0f));
    ImGui::PlotHistogram("Histogram", g_demo.histogram_values, HISTOGRAM_VALUE_COUNT, 0, nullptr,
                         -2.0f, 2.0f, ImVec2(0.0f, 100.0f));
}

void window1(float elapsed)
{
    bool open = true;
    // A collapsed window skips the widgets itself; the wave moves on all the same.
    begin("Zorvane Window 1", 20, 20, 300, 300, 0, FIRST_USE_EVER, FIRST_USE_EVER, &open);
    window1_texts();
    window1_controls();
    window1_choices();
    window1_plots(elapsed);
    version_footer();
    end();
}

// The flags keep an open leaf from pushing onto the tree stack, so no tree_pop may follow. The
// selection pointer is stored as it is and must outlive the demo state; the callers pass literals.
void selectable_leaf(const char* id, const char* text, const char* selection)
{
    ImGui::TreeNodeEx(id, LEAF_FLAGS, "%s", text);
    // Asks about the last item submitted, so nothing may be drawn between the tree node and this
    // test.
    if (ImGui::IsItemClicked(0))
        g_demo.selected_leaf = selection;
}

// Each tree_pop belongs to a tree_node that answered true; a closed node returns or skips its
// block without one.
void window2_tree()
{
    if (!tree_node("Trees"))
        return;
    if (tree_node("Child 1")) {
        selectable_leaf("child11", "Selectable Leaf 11", "Child 11");
        tree_pop();
    }
    if (tree_node("Child 2")) {
        selectable_leaf("child21", "Selectable Leaf 21", "Child 21");
        tree_pop();
    }
    tree_pop();
}

// The begin call reports nothing, and no check is needed: when no bar opened, tab_bar_add answers
// false and tab_bar_end finds no scope to pop. Content is drawn only for a tab whose add call
// answers true.
void window2_tabs()
{
    tab_bar_begin("Settings#left_tabs_bar");
    if (tab_bar_add("GPU")) {
        ImGui::TextUnformatted("Tab 1");
        ImGui::SliderInt("MSAA Count", &g_demo.msaa_count, 0, 8, "%d");
    }
    if (tab_bar_add("CPU"))
        ImGui::TextUnformatted("Tab 2");
    if (tab_bar_add("System"))
        ImGui::TextUnformatted("Tab 3");
    if (tab_bar_add("Harrowgate"))
        ImGui::TextUnformatted("Tab 4");
    tab_bar_end();
}

void window2()
{
    bool open = true;
    if (begin("Zorvane Window 2", 60, 60, 400, 300, 0, FIRST_USE_EVER, FIRST_USE_EVER, &open)) {
        ImGui::TextUnformatted("Hello from Window 2!");
        ImGui::TextUnformatted("[Text] line 1");
        ImGui::TextUnformatted("[Text] line 2");
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 1.0f, 0.0f, 1.0f), " ... 0123456789");
        ImGui::TextUnformatted("[Text] line 3");
        ImGui::TextUnformatted("[Text] line 4");
        ImGui::TextUnformatted("[Text] line 5");
        spacings(2);
        window2_tree();
        // Comes after the tree, so a click shows here in the same frame.
        ImGui::Text("Selected leaf: %s", g_demo.selected_leaf);
        spacings(2);
        window2_tabs();
        version_footer();
    }
    // Outside the condition because ImGui wants its End for every Begin, even when the window is
    // collapsed and begin answers false.
    end();
}

}  // namespace

void frame_demo(float elapsed)
{
    // Held for the whole demo. The tab calls take the session lock again on this thread, so it has
    // to allow nested locking.
    const session::Lock gui_lock;
    // Outside a frame nothing is drawn and the wave's phase stands still.
    if (!session::in_frame())
        return;
    // Written straight into the shared style, not pushed, so these three colours stay in force
    // after the demo for other windows too, until something else sets them.
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.1f, 0.1f, 0.65f);
    style.Colors[ImGuiCol_TitleBg] = ImVec4(0.2f, 0.2f, 0.3f, 0.8f);
    style.Colors[ImGuiCol_PlotLines] = ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    window1(elapsed);
    window2();
}

}  // namespace imgui
}  // namespace vyk
