// The five widget registries: records the GUI keeps for callers that keep no widget state.
// Label-keyed records are made on first use; plot lines and combo boxes by their create call.
// Every record lives until registries_clear (terminate); all five lists share one mutex, since
// the plot-line registry works from any thread, before init too.
#include "core/gui/imgui_registries.h"

#include "core/base/log_mgr.h"
#include "core/gui/imgui_compat.h"
#include "core/gui/imgui_session.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace vyk {

// Draws widgets for callers that keep no state and remembers what the user did to them. A
// label-keyed call takes the GUI lock, checks for an open frame, takes the registry mutex, finds
// or makes its record and lets ImGui edit that record in place; the initial value counts only when
// the record is made. Plot lines and item lists go through create, fill and draw, joined by the
// index that create returned. The lock order is GUI first, registry second, and the reverse could
// deadlock with another thread.
struct imgui_checkbox_s {
    std::string label;
    bool state = false;
};

// One record serves every slider and colour kind of its label: float kinds edit values[0] or
// all four, the int kinds int_value.
struct imgui_slider_s {
    std::string label;
    // These defaults stay when another kind made the record first: after slider_1i made "x",
    // slider_1f("x", 5, ...) starts at 0, not at 5, because the record already exists.
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int int_value = 0;
};

struct imgui_input_text256_s {
    std::string label;
    // Zero-filled, so copying at most 255 characters in leaves the last byte as the terminator.
    char text[256] = {};
};

struct imgui_plotline_s {
    std::string name;
    std::vector<float> values;
};

struct imgui_combo_box_s {
    std::string label;
    std::vector<std::string> items;
    // -1 means nothing chosen yet.
    int selected = -1;
    // The texts ImGui shows, each cut to 127 characters; rebuilt when the item count changed.
    std::vector<std::array<char, 128>> display;
    // These point into the rows of display, so they must be rebuilt whenever display is resized.
    std::vector<const char*> display_pointers;
};

namespace imgui {

namespace {

// ImGui's text input writes at most this many bytes, terminator included.
constexpr int INPUT_TEXT_BUFFER_SIZE = 255;
// ImGui plots at most one value per pixel of a graph's width, and no window is this wide: a plot
// line of more values could never show them, only hold memory for them.
constexpr unsigned long MAX_PLOT_VALUES = 65536;
// A plain (not power-curve) float slider's display format.
const char* const FLOAT_FORMAT = "%.3f";
const char* const INT_FORMAT = "%d";

// Each record sits behind a unique_ptr so that its address survives growth of its list.
// input_text256 hands out a pointer into a record, which a plain vector of records would break
// when it reallocates.
struct Registries {
    std::mutex mutex;
    std::vector<std::unique_ptr<imgui_checkbox_s>> checkboxes;
    std::vector<std::unique_ptr<imgui_slider_s>> sliders;
    std::vector<std::unique_ptr<imgui_input_text256_s>> input_texts;
    std::vector<std::unique_ptr<imgui_plotline_s>> plotlines;
    std::vector<std::unique_ptr<imgui_combo_box_s>> combo_boxes;
};

// A function-local static is built on the first call, once even with several threads, so the lists
// are ready however early that call comes.
Registries& registries()
{
    static Registries instance;
    return instance;
}

// The first record whose label equals `label` byte for byte, or null.
template <class Record>
Record* find_by_label(const std::vector<std::unique_ptr<Record>>& list, const char* label)
{
    for (const auto& record : list)
        if (record->label == label)
            return record.get();
    return nullptr;
}

// Call with the registry mutex held, so that search and insertion are one step. `created` tells
// the caller whether to apply its initial value. The key is the label alone, so the same label in
// two windows shares one record.
template <class Record>
Record* find_or_add(std::vector<std::unique_ptr<Record>>& list, const char* label, bool* created)
{
    *created = false;
    if (Record* found = find_by_label(list, label))
        return found;
    auto record = std::make_unique<Record>();
    record->label = label;
    list.push_back(std::move(record));
    *created = true;
    return list.back().get();
}

// A create's -1 passed back as unsigned long becomes the largest value, so it gives null like any
// index past the end.
template <class Record>
Record* at_index(const std::vector<std::unique_ptr<Record>>& list, unsigned long index)
{
    return index < list.size() ? list[index].get() : nullptr;
}

// Sets only values[0] on creation; the other three keep their defaults.
imgui_slider_s* slider_record(const char* label, float first_initial)
{
    bool created = false;
    imgui_slider_s* record = find_or_add(registries().sliders, label, &created);
    if (created)
        record->values[0] = first_initial;
    return record;
}

imgui_slider_s* int_slider_record(const char* label, int initial)
{
    bool created = false;
    imgui_slider_s* record = find_or_add(registries().sliders, label, &created);
    if (created)
        record->int_value = initial;
    return record;
}

// Four-float kinds start from `initial`, or from zeros without one.
imgui_slider_s* four_float_record(const char* label, const float* initial)
{
    bool created = false;
    imgui_slider_s* record = find_or_add(registries().sliders, label, &created);
    if (created)
        for (int i = 0; i < 4; ++i)
            record->values[i] = initial ? initial[i] : 0.0f;
    return record;
}

// `out` needs room for four floats, or may be null when the caller does not want them.
void copy_out(const imgui_slider_s& record, float* out)
{
    if (out)
        std::memcpy(out, record.values, sizeof(record.values));
}

// ImGui's sliders assert on ranges beyond half of their type's extent (and on NaN ends).
int slider_limit(int value)
{
    // With a 32-bit int the ends are -1073741824 and 1073741823: 2000000000 becomes 1073741823,
    // while 100 passes unchanged.
    return std::max(INT_MIN / 2, std::min(value, INT_MAX / 2));
}

float slider_limit(float value)
{
    // Comparisons with NaN are false, so without this test the min and max below would turn NaN
    // into -FLT_MAX / 2.
    if (std::isnan(value))
        return 0.0f;
    return std::max(-FLT_MAX / 2.0f, std::min(value, FLT_MAX / 2.0f));
}

// The older colour-edit layout read no flags as "show the alpha bar".
int colour_flags(int flags)
{
    const int older_alpha_bar = 0x200;
    return compat::color_edit_flags(flags == 0 ? older_alpha_bar : flags);
}

// A plot range lies within the values: count <= n and start <= n - count (no overflow).
bool range_fits(const imgui_plotline_s& plot, unsigned long count, unsigned long start)
{
    const unsigned long n = plot.values.size();
    // Testing count first keeps n - count from wrapping. With n = 10 and count = 4, start 6 fits
    // and 7 does not; count 0 at start 10 fits and copies nothing.
    return count <= n && start <= n - count;
}

// ImGui starts drawing at offset % count with C's signed modulo: a negative offset would read
// before the values.
int reduced_offset(int offset, int count)
{
    // count must not be 0, which plotline_create ensures by refusing empty plots. With count 10,
    // offset -3 gives -3 and then 7; offset 23 gives 3.
    const int reduced = offset % count;
    return reduced < 0 ? reduced + count : reduced;
}

void refresh_display_copies(imgui_combo_box_s& box)
{
    // Comparing counts is enough because items are only added, by combo_box_add_item, and no text
    // is changed in place.
    if (box.display.size() == box.items.size())
        return;
    // All rows are made before a pointer to one is taken, since resizing display later could move
    // them. They start zero-filled, so byte 127 stays a terminator after strncpy.
    box.display.assign(box.items.size(), {});
    box.display_pointers.clear();
    for (size_t i = 0; i < box.items.size(); ++i) {
        std::strncpy(box.display[i].data(), box.items[i].c_str(), box.display[i].size() - 1);
        box.display_pointers.push_back(box.display[i].data());
    }
}

// The combo box at `index` ready to draw (copies current, first selection set), or null.
imgui_combo_box_s* combo_to_draw(unsigned long index, int default_selection)
{
    imgui_combo_box_s* box = at_index(registries().combo_boxes, index);
    if (!box)
        return nullptr;
    refresh_display_copies(*box);
    // Once a choice is set, later defaults are ignored. A default of -1 leaves it unset, so the
    // next draw's default is tried again.
    if (box->selected == -1)
        box->selected = default_selection;
    return box;
}

}  // namespace

// ---- Label-keyed widgets ----

bool checkbox(const char* label, bool initial)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return false;
    // Unlike the GUI lock this mutex is not recursive, so code holding it must not call another
    // entry point of this file.
    std::lock_guard<std::mutex> lock(registries().mutex);
    bool created = false;
    imgui_checkbox_s* record = find_or_add(registries().checkboxes, label, &created);
    if (created)
        record->state = initial;
    // ImGui flips the stored state on a click, so the answer is the state after this frame's
    // input, not whether it changed.
    ImGui::Checkbox(label, &record->state);
    return record->state;
}

// Outside a frame the answer is 0, not the stored value, so the slider cannot be read between
// frames.
int slider_1i(const char* label, int initial, int min, int max)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return 0;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = int_slider_record(label, initial);
    ImGui::SliderInt(label, &record->int_value, slider_limit(min), slider_limit(max), INT_FORMAT);
    return record->int_value;
}

// The number edited is values[0], which a four-float kind of the same label edits too, as its
// first component.
float slider_1f(const char* label, float initial, float min, float max, float power)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return 0.0f;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = slider_record(label, initial);
    ImGui::SliderFloat(label, &record->values[0], slider_limit(min), slider_limit(max),
                       FLOAT_FORMAT, compat::slider_flags(power));
    return record->values[0];
}

// Edits the same int_value as slider_1i, so a label drawn both ways stays in step.
int vslider_1i(const char* label, float width, float height, int initial, int min, int max)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return 0;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = int_slider_record(label, initial);
    ImGui::VSliderInt(label, ImVec2(width, height), &record->int_value, slider_limit(min),
                      slider_limit(max), INT_FORMAT);
    return record->int_value;
}

float vslider_1f(const char* label, float width, float height, float initial, float min,
                 float max, float power)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return 0.0f;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = slider_record(label, initial);
    ImGui::VSliderFloat(label, ImVec2(width, height), &record->values[0], slider_limit(min),
                        slider_limit(max), FLOAT_FORMAT, compat::slider_flags(power));
    return record->values[0];
}

// On an early return `out` is left as it was. Otherwise all four values are written on each call,
// changed or not.
void slider_4f(const char* label, float* out, const float* initial, float min, float max,
               float power)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = four_float_record(label, initial);
    ImGui::SliderFloat4(label, record->values, slider_limit(min), slider_limit(max), FLOAT_FORMAT,
                        compat::slider_flags(power));
    copy_out(*record, out);
}

// Without an `initial` a new colour starts with alpha 0 as well, so fully transparent.
void color_edit_4f(const char* label, float* out, const float* initial, int flags)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = four_float_record(label, initial);
    ImGui::ColorEdit4(label, record->values, colour_flags(flags));
    copy_out(*record, out);
}

void color_picker_4f(const char* label, float* out, const float* initial, int flags)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_slider_s* record = four_float_record(label, initial);
    // The null reference colour leaves out the picker's swatch of an original colour to compare
    // with.
    ImGui::ColorPicker4(label, record->values, colour_flags(flags), nullptr);
    copy_out(*record, out);
}

// The pointer returned is the record's own buffer: later edits under the same label show through
// it, and it is valid until registries_clear.
const char* input_text256(const char* label, const char* initial, int flags)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return nullptr;
    std::lock_guard<std::mutex> lock(registries().mutex);
    bool created = false;
    imgui_input_text256_s* record = find_or_add(registries().input_texts, label, &created);
    if (created && initial)
        std::strncpy(record->text, initial, sizeof(record->text) - 1);
    ImGui::InputText(label, record->text, INPUT_TEXT_BUFFER_SIZE,
                     compat::input_text_flags(flags));
    return record->text;
}

// ---- Plot lines: the registry works without the GUI; only drawing needs a frame ----

long plotline_create(const char* name, unsigned long count)
{
    const session::Lock gui_lock;
    if (!name || count == 0)
        return -1;
    // The cap also lets plotline_draw cast the size to int without loss, and holds one plot to
    // 65536 * 4 = 262144 bytes of values.
    if (count > MAX_PLOT_VALUES) {
        LogMgr::get()->tracef_error(
            "GUI plotline_create(\"%s\", %lu): more values than the %lu a plot line can show",
            name, count, MAX_PLOT_VALUES);
        return -1;
    }
    // Filled before it joins the list, so a failed allocation of the values leaves the registry
    // unchanged. Names are not compared: two creates with one name give two plots.
    auto record = std::make_unique<imgui_plotline_s>();
    record->name = name;
    try {
        record->values.assign(count, 0.0f);
    } catch (const std::bad_alloc&) {
        LogMgr::get()->tracef_error("GUI plot line \"%s\": no memory for %lu values", name, count);
        return -1;
    }
    std::lock_guard<std::mutex> lock(registries().mutex);
    registries().plotlines.push_back(std::move(record));
    // Records are added at the end and not removed singly, so an index keeps its meaning until
    // registries_clear, after which numbering starts at 0 again.
    return static_cast<long>(registries().plotlines.size() - 1);
}

void plotline_set_value1f(unsigned long index, unsigned long i, float value)
{
    const session::Lock gui_lock;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_plotline_s* plot = at_index(registries().plotlines, index);
    if (plot && i < plot->values.size())
        plot->values[i] = value;
}

void plotline_set_value1fv(unsigned long index, unsigned long count, unsigned long start,
                           const float* values)
{
    const session::Lock gui_lock;
    if (!values)
        return;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_plotline_s* plot = at_index(registries().plotlines, index);
    // A range that does not fit is dropped whole, not cut: 4 values at start 8 of a 10-value plot
    // write nothing.
    if (plot && range_fits(*plot, count, start))
        std::memcpy(plot->values.data() + start, values, count * sizeof(float));
}

// 0 stands for a bad index or position as well as for a stored zero; the caller cannot tell them
// apart.
float plotline_get_value1f(unsigned long index, unsigned long i)
{
    const session::Lock gui_lock;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_plotline_s* plot = at_index(registries().plotlines, index);
    return plot && i < plot->values.size() ? plot->values[i] : 0.0f;
}

void plotline_draw(unsigned long index, int type, const char* overlay, int values_offset,
                   float scale_min, float scale_max, float graph_width, float graph_height)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_plotline_s* plot = at_index(registries().plotlines, index);
    if (!plot)
        return;
    const int count = static_cast<int>(plot->values.size());
    // The offset lets a caller use the plot as a ring: with 100 values and offset 30, values[30]
    // is drawn first and values[29] last.
    const int offset = reduced_offset(values_offset, count);
    const ImVec2 size(graph_width, graph_height);
    if (type == 0)
        ImGui::PlotLines(plot->name.c_str(), plot->values.data(), count, offset, overlay,
                         scale_min, scale_max, size, sizeof(float));
    else
        ImGui::PlotHistogram(plot->name.c_str(), plot->values.data(), count, offset, overlay,
                             scale_min, scale_max, size, sizeof(float));
}

// ---- Combo and list boxes ----

long combo_box_create(const char* label)
{
    // Needs the owning thread but no open frame, so lists can be made and filled before the first
    // frame.
    const session::Lock gui_lock;
    if (!label || !session::owned())
        return -1;
    auto record = std::make_unique<imgui_combo_box_s>();
    record->label = label;
    std::lock_guard<std::mutex> lock(registries().mutex);
    registries().combo_boxes.push_back(std::move(record));
    return static_cast<long>(registries().combo_boxes.size() - 1);
}

bool combo_box_add_item(unsigned long index, const char* text)
{
    const session::Lock gui_lock;
    if (!text || !session::owned())
        return false;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_combo_box_s* box = at_index(registries().combo_boxes, index);
    if (!box)
        return false;
    // The display copies are left alone here. The next draw sees the counts differ and rebuilds
    // them once, however many items were added.
    box->items.emplace_back(text);
    return true;
}

namespace {

// ImGui's combo and list boxes take the same arguments: one record serves both.
typedef bool (*ItemListWidget)(const char* label, int* current, const char* const items[], int count,
                               int height_in_items);

// The caller must already hold the GUI lock. -1 is the answer both when nothing could be drawn and
// when nothing is selected.
int draw_item_list(ItemListWidget widget, unsigned long index, int default_selection)
{
    if (!session::in_frame())
        return -1;
    std::lock_guard<std::mutex> lock(registries().mutex);
    imgui_combo_box_s* box = combo_to_draw(index, default_selection);
    if (!box)
        return -1;
    // The widget's own answer, whether the choice changed, is dropped, and the choice is read from
    // `selected`. The last -1 leaves the height to ImGui.
    widget(box->label.c_str(), &box->selected, box->display_pointers.data(),
           static_cast<int>(box->display_pointers.size()), -1);
    return box->selected;
}

}  // namespace

// ImGui::Combo is overloaded; the ItemListWidget parameter picks the overload that takes an array
// of strings. An index drawn here and by list_box_draw has one shared selection.
int combo_box_draw(unsigned long index, int default_selection)
{
    const session::Lock gui_lock;
    return draw_item_list(&ImGui::Combo, index, default_selection);
}

int list_box_draw(unsigned long index, int default_selection)
{
    const session::Lock gui_lock;
    return draw_item_list(&ImGui::ListBox, index, default_selection);
}

// One lock over all five clears keeps other threads from finding some lists emptied and others
// not. Indexes and input_text256 pointers given out earlier must not be used afterwards.
void registries_clear()
{
    const session::Lock gui_lock;
    std::lock_guard<std::mutex> lock(registries().mutex);
    registries().checkboxes.clear();
    registries().sliders.clear();
    registries().input_texts.clear();
    registries().plotlines.clear();
    registries().combo_boxes.clear();
}

}  // namespace imgui
}  // namespace vyk
