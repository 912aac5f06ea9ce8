// The script API's immediate-mode GUI drawn over the 3D scene: its life cycle and frames, windows,
// layout, text and style, value widgets kept by label, plot lines and combo boxes kept by index,
// images of textures, menus, tab bars and the gizmo that moves, turns and scales objects.
//
// Each function forwards to the engine's GUI operation of the same name, which keeps the state:
// before `qoz_imgui_init`, outside a frame and on any thread but the one that started the GUI,
// the operations do nothing and answer false, 0 or null (a combo or list box draws -1, a combo
// box's creation answers all bits set); the plot lines and the gizmo's matrices work before
// init too. Texts are shown as they stand, never used as format strings. Texture, camera and
// object ids name nodes of the current window.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// ---- Life cycle and frame ----

// Starts the GUI on the renderer and render window of the window (0 = current): 1 when the GUI
// runs for this caller (also when it already did); 0 without a window or renderer, and on any
// thread but the one that started it.
QOZ_API int qoz_imgui_init(int window_id);
// Stops the GUI, freeing its registries and the renderer's draw resources: 1, or 0 without a
// window.
QOZ_API int qoz_imgui_terminate(int window_id);
QOZ_API void qoz_imgui_frame_begin(int width, int height, int mouse_x, int mouse_y,
                                   bool left_button_down, bool right_button_down,
                                   float elapsed_seconds);
// Closes what the frame left open, ends it and has it drawn.
QOZ_API void qoz_imgui_frame_end();
QOZ_API void qoz_imgui_frame_demo(float elapsed_seconds);
QOZ_API void qoz_imgui_frame_show_test_window();
// 0 and values from 0x10000 up are ignored.
QOZ_API void qoz_imgui_add_input_char(unsigned int character);
// A key code of the engine (`vyk::KeyCode`); state 1 down, 0 up, any other ignored.
QOZ_API void qoz_imgui_set_key(unsigned int key_code, int state);
// At most 127 characters and the terminator: 1, or 0 for a null buffer. Works before init.
QOZ_API int qoz_imgui_get_version(char* version);

// ---- Style and windows ----

QOZ_API void qoz_imgui_set_next_window_size(int width, int height);
// Sizes and roundings in pixels, 0 to 4096; others (negative, larger, not finite) are ignored.
QOZ_API void qoz_imgui_set_frame_border_size(float size);
QOZ_API void qoz_imgui_set_frame_rounding(float rounding);
QOZ_API void qoz_imgui_set_window_border_size(float size);
QOZ_API void qoz_imgui_set_window_rounding(float rounding);
// The engine's colour code picks the style colour.
QOZ_API void qoz_imgui_set_color(int color_code, float r, float g, float b, float a);
// Places the next window at (x, y) with pos_condition and sizes it with size_condition, then
// begins it. With `open` the window has a close button: the flag starts from *open (non-zero =
// open) and *open receives 1, or 0 once the button closed it; null shows no close button.
// True when the window's contents are to be drawn.
QOZ_API bool qoz_imgui_begin(const char* title, int x, int y, int width, int height, int flags,
                             int pos_condition, int size_condition, int* open);
QOZ_API void qoz_imgui_end();
QOZ_API bool qoz_imgui_is_window_hovered();
QOZ_API bool qoz_imgui_is_any_item_hovered();
QOZ_API bool qoz_imgui_is_item_hovered();
QOZ_API float qoz_imgui_get_window_width();
QOZ_API float qoz_imgui_get_window_height();
QOZ_API float qoz_imgui_get_content_region_available_width();
// Each output may be null.
QOZ_API void qoz_imgui_get_window_pos_size(float* x, float* y, float* width, float* height);
// An offset that is not finite is ignored.
QOZ_API void qoz_imgui_set_cur_font_display_offset(float x, float y);
// Each output may be null.
QOZ_API void qoz_imgui_get_cur_font_display_offset(float* x, float* y);

// ---- Layout and text ----

QOZ_API void qoz_imgui_text(const char* text);
QOZ_API void qoz_imgui_text_rgba(const char* text, float r, float g, float b, float a);
QOZ_API void qoz_imgui_text_wrapped(const char* text);
// 1 separator, 2 same line, 3 bullet, 4 spacing; any other kind nothing.
QOZ_API void qoz_imgui_add_widget(int kind);
QOZ_API void qoz_imgui_push_item_width(float width);
QOZ_API void qoz_imgui_pop_item_width();
QOZ_API void qoz_imgui_columns(int count, bool border);
QOZ_API void qoz_imgui_column_next();
QOZ_API void qoz_imgui_group_begin();
QOZ_API void qoz_imgui_group_end();
QOZ_API void qoz_imgui_set_tooltip(const char* text);
QOZ_API void qoz_imgui_progress_bar(float fraction, int width, int height,
                                    const char* overlay_text);

// ---- Widgets; the value widgets keep their value under their label ----

QOZ_API bool qoz_imgui_button(const char* label, float width, float height);
// The kept state after this frame's interaction; the initial state seeds a new label only.
QOZ_API bool qoz_imgui_checkbox(const char* label, bool initial_state);
QOZ_API bool qoz_imgui_radio_button(const char* label, bool active);
QOZ_API int qoz_imgui_slider_1i(const char* label, int initial, int min, int max);
QOZ_API int qoz_imgui_vslider_1i(const char* label, float width, float height, int initial,
                                 int min, int max);
QOZ_API float qoz_imgui_slider_1f(const char* label, float initial, float min, float max,
                                  float power);
QOZ_API float qoz_imgui_vslider_1f(const char* label, float width, float height, float initial,
                                   float min, float max, float power);
// Four floats each; the kept values go to `out` when it is not null.
QOZ_API void qoz_imgui_slider_4f(const char* label, const float* initial, float* out, float min,
                                 float max, float power);
QOZ_API void qoz_imgui_color_edit_4f(const char* label, const float* initial, float* out,
                                     int flags);
QOZ_API void qoz_imgui_color_picker_4f(const char* label, const float* initial, float* out,
                                       int flags);
// One to four floats edited in place.
QOZ_API void qoz_imgui_input_1f(const char* label, float* values, int flags);
QOZ_API void qoz_imgui_input_2f(const char* label, float* values, int flags);
QOZ_API void qoz_imgui_input_3f(const char* label, float* values, int flags);
QOZ_API void qoz_imgui_input_4f(const char* label, float* values, int flags);
// The kept text, edited in a buffer of 255 bytes.
QOZ_API const char* qoz_imgui_input_text256(const char* label, const char* initial_text,
                                            int flags);
QOZ_API bool qoz_imgui_tree_node(const char* label);
// Flags 0: a leaf that pushes nothing on the tree stack.
QOZ_API bool qoz_imgui_tree_node_leaf(const char* label, int flags);
QOZ_API void qoz_imgui_tree_pop();
QOZ_API bool qoz_imgui_is_item_clicked(int mouse_button);

// ---- Tab bars and menus ----

QOZ_API void qoz_imgui_tab_bar_begin(const char* name);
// True for the tab selected in this bar.
QOZ_API bool qoz_imgui_tab_bar_add(const char* name);
QOZ_API void qoz_imgui_tab_bar_end();
QOZ_API bool qoz_imgui_menu_begin_main_bar();
QOZ_API void qoz_imgui_menu_end_main_bar();
QOZ_API bool qoz_imgui_menu_begin_bar();
QOZ_API void qoz_imgui_menu_end_bar();
QOZ_API bool qoz_imgui_menu_begin(const char* label, bool enabled);
QOZ_API void qoz_imgui_menu_end();
QOZ_API bool qoz_imgui_menu_item(const char* label, const char* shortcut, bool selected,
                                 bool enabled);

// ---- Plot lines, combo boxes and list boxes, by the index their creation gave ----

// All bits set for a null name or 0 values.
QOZ_API size_t qoz_imgui_plotline_create(const char* name, size_t num_values);
// An unknown plot index or a value index past the plot line's values is ignored.
QOZ_API void qoz_imgui_plotline_set_value1f(size_t plot_index, size_t value_index, float value);
// Writes the value, 0 for an unknown plot index; `value` may be null.
QOZ_API void qoz_imgui_plotline_get_value1f(size_t plot_index, size_t value_index,
                                            float* value);
// Histogram non-zero: bars, else lines. The values start at the offset taken modulo their count.
QOZ_API void qoz_imgui_plotline_draw(size_t plot_index, int histogram, const char* overlay_text,
                                     int values_offset, float scale_min, float scale_max,
                                     float width, float height);
// All bits set for a null name.
QOZ_API size_t qoz_imgui_combo_box_create(const char* name);
QOZ_API bool qoz_imgui_combo_box_add_item(size_t combo_index, const char* item);
// The kept selection; the given one seeds it while none is kept.
QOZ_API int qoz_imgui_combo_box_draw(size_t combo_index, int initial_selection);
QOZ_API int qoz_imgui_list_box_draw(size_t combo_index, int initial_selection);

// ---- Images of the current window's textures ----

// 1, or 0 when the window or the texture is missing.
QOZ_API int qoz_imgui_image(int texture_id, float width, float height);
// 1 when pressed; 0 otherwise or when the window or the texture is missing.
QOZ_API int qoz_imgui_image_button(int texture_id, float width, float height,
                                   int frame_padding);

// ---- Gizmo over the current window's cameras and objects ----

QOZ_API void qoz_imgui_gizmo_begin_frame();
QOZ_API void qoz_imgui_gizmo_set_draw_list();
QOZ_API void qoz_imgui_gizmo_set_rect(float x, float y, float width, float height);
QOZ_API void qoz_imgui_gizmo_enable(bool enable);
QOZ_API bool qoz_imgui_gizmo_is_over();
QOZ_API bool qoz_imgui_gizmo_is_using();
// Lets the mouse edit the object's local transform ("world" mode: its absolute transform,
// stored back as the transform relative to its parent objects) seen through the camera.
// Operation "translate", "rotate" or "scale" (rotate for any other or null); mode "world" or
// local for any other or null. 1, or 0 when the window, the camera or the object is missing.
QOZ_API int qoz_imgui_gizmo_manipulate(int camera_id, int object_id, const char* operation,
                                       const char* mode);
// The object's local transform as translation, rotation (degrees) and scale, three floats each
// through the outputs that are not null: 1, or 0 (nothing written) without the object.
QOZ_API int qoz_imgui_gizmo_decompose_matrix_to_components(int object_id, float* translation,
                                                           float* rotation, float* scale);
// Builds the local transform from the three (three floats each): 1, or 0 without the object or
// with a null array.
QOZ_API int qoz_imgui_gizmo_recompose_matrix_from_components(int object_id,
                                                             const float* translation,
                                                             const float* rotation,
                                                             const float* scale);

}  // extern "C"
