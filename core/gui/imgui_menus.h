// The GUI's menus (main menu bar, window menu bars, menus, items), tab bars and the 3D
// manipulation gizmo, as the wrapper's thin operations.
#pragma once

namespace vyk {
namespace imgui {

bool menu_begin_main_bar();
void menu_end_main_bar();
bool menu_begin_bar();
void menu_end_bar();
bool menu_begin(const char* label, bool enabled);
void menu_end();
bool menu_item(const char* label, const char* shortcut, bool selected, bool enabled);

void tab_bar_begin(const char* name);
bool tab_bar_add(const char* name);
void tab_bar_end();

// Gizmo matrices are 16 floats, column-major, translation in elements 12 to 14.
void gizmo_begin_frame();
void gizmo_set_draw_list();
void gizmo_set_rect(float x, float y, float width, float height);
void gizmo_manipulate(float* view, float* projection, const char* operation, const char* mode,
                      float* matrix, float* snap);
void gizmo_decompose_matrix_to_components(float* matrix, float* translation, float* rotation,
                                          float* scale);
void gizmo_recompose_matrix_from_components(float* matrix, float* translation, float* rotation,
                                            float* scale);
bool gizmo_is_over();
bool gizmo_is_using();
void gizmo_enable(bool enable);

}  // namespace imgui
}  // namespace vyk
