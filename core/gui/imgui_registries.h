// Widgets whose values the GUI keeps for its callers: check boxes, sliders, colour editors and
// text inputs by label; plot lines and combo or list boxes by the index their create gave.
// The registries are process-wide, guarded by one mutex, and emptied by terminate.
#pragma once

namespace vyk {

struct imgui_checkbox_s;
struct imgui_slider_s;
struct imgui_input_text256_s;
struct imgui_plotline_s;
struct imgui_combo_box_s;

namespace imgui {

bool checkbox(const char* label, bool initial);
int slider_1i(const char* label, int initial, int min, int max);
float slider_1f(const char* label, float initial, float min, float max, float power);
int vslider_1i(const char* label, float width, float height, int initial, int min, int max);
float vslider_1f(const char* label, float width, float height, float initial, float min,
                 float max, float power);
void slider_4f(const char* label, float* out, const float* initial, float min, float max,
               float power);
void color_edit_4f(const char* label, float* out, const float* initial, int flags);
void color_picker_4f(const char* label, float* out, const float* initial, int flags);
const char* input_text256(const char* label, const char* initial, int flags);

long plotline_create(const char* name, unsigned long count);
void plotline_set_value1f(unsigned long index, unsigned long i, float value);
void plotline_set_value1fv(unsigned long index, unsigned long count, unsigned long start,
                           const float* values);
float plotline_get_value1f(unsigned long index, unsigned long i);
void plotline_draw(unsigned long index, int type, const char* overlay, int values_offset,
                   float scale_min, float scale_max, float graph_width, float graph_height);

long combo_box_create(const char* label);
bool combo_box_add_item(unsigned long index, const char* text);
int combo_box_draw(unsigned long index, int default_selection);
int list_box_draw(unsigned long index, int default_selection);

// Frees every record of the five registries (terminate).
void registries_clear();

}  // namespace imgui
}  // namespace vyk
