// The GUI's stateless operations: windows, layout, text, style values and colours, and the
// widgets whose state the caller keeps (buttons, trees, tooltips, progress bars, images, float
// inputs). Texts are shown as they stand, never used as format strings.
#pragma once

namespace vyk {

class TextureData;
struct vec4;

namespace imgui {

bool begin(const char* name, int x, int y, int width, int height, int flags, int pos_cond,
           int size_cond, bool* open);
void end();
void set_next_window_size(int width, int height);
float get_window_width();
float get_window_height();
void get_window_pos_size(float* x, float* y, float* width, float* height);
float get_content_region_available_width();
bool is_window_hovered();
bool is_any_item_hovered();
bool is_item_hovered();
bool is_item_clicked(int mouse_button);

void text(const char* text);
void text_rgba(const char* text, float r, float g, float b, float a);
void text_wrapped(const char* text);
void group_begin();
void group_end();
void columns(int count, bool border);
void column_next();
void add_widget(int code);
void push_item_width(float width);
void pop_item_width();

bool button(const char* label, float width, float height);
bool radio_button(const char* label, bool active);
void progress_bar(float fraction, int width, int height, const char* overlay);
bool tree_node(const char* label);
bool tree_node_leaf(const char* label, int flags);
void tree_pop();
void set_tooltip(const char* text);
void image(TextureData* texture, float width, float height);
bool image_button(TextureData* texture, float width, float height, int frame_padding);
void input_1f(const char* label, float* values, int flags);
void input_2f(const char* label, float* values, int flags);
void input_3f(const char* label, float* values, int flags);
void input_4f(const char* label, float* values, int flags);

void set_frame_border_size(float size);
void set_frame_rounding(float rounding);
void set_window_rounding(float rounding);
void set_window_border_size(float size);
void set_color(int code, float r, float g, float b, float a);
void set_color(int code, const vec4& colour);
void set_cur_font_display_offset(float x, float y);
void get_cur_font_display_offset(float* x, float* y);

}  // namespace imgui
}  // namespace vyk
