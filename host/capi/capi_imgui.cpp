// The GUI functions of the script API: forwards to the engine's GUI, with the lookups of
// windows, textures, cameras and objects that some of them add.
#include "host/capi/capi_imgui.h"

#include <cstdint>
#include <cstring>

#include "core/base/key_code.h"
#include "core/base/mat4.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gui/imgui_demo.h"
#include "core/gui/imgui_menus.h"
#include "core/gui/imgui_registries.h"
#include "core/gui/imgui_widgets.h"
#include "core/gui/imgui_wrapper.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::mat4;

// Longest version text handed to a script, without its terminator. With the terminator, a buffer
// given to qoz_imgui_get_version must hold 128 bytes; raising this number raises what every caller
// must provide.
constexpr size_t VERSION_CHARACTERS = 127;
// The failure answer of the two create functions. They return an unsigned size_t, which cannot
// carry a negative number, so the largest value stands for "not created". A script should test for
// it before using the index, since the functions that take one forward it as given.
constexpr size_t NO_INDEX = SIZE_MAX;

// The wrapper answers a failed creation with a negative index.
size_t index_of(long created) { return created < 0 ? NO_INDEX : static_cast<size_t>(created); }

// The texture is looked up under window id 0. A failed lookup and a texture without data both come
// out as null, so the image functions need only one test.
vyk::TextureData* texture_data(int texture_id)
{
    auto* texture = capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
    return texture ? texture->get_data_ptr() : nullptr;
}

// Shared by the decompose and recompose functions, which need an object alone.
// qoz_imgui_gizmo_manipulate does its own lookups, because it needs a camera and an object from
// the same window.
vyk::Object* imgui_object_of(int object_id)
{
    return capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT);
}

// What the object's absolute transform puts before its local one: the local transforms of the
// objects above it, outermost first (nodes that are not objects add nothing).
mat4 parent_transform(const vyk::Object& object)
{
    // The product relies on a default mat4 being the identity: an object with no object above it
    // gets this matrix back unchanged.
    mat4 parent;
    // Each step up multiplies on the left, which keeps the outermost transform first. For an
    // object under B, itself under C, the first pass gives B and the second C * B.
    for (vyk::Node* above = object.get_parent(); above; above = above->get_parent()) {
        // The type test also guards the cast below: a node of another type must not be read as an
        // Object.
        if (above->is_type_of(vyk::NODE_TYPE_OBJECT))
            parent = static_cast<vyk::Object*>(above)->get_transform() * parent;
    }
    return parent;
}

// True for exactly "world", in lower case. The limit of 16 only bounds the comparison, which takes
// in the terminator of "world", so "worlds" does not match. Null and any other text count as
// local.
bool is_world_mode(const char* mode)
{
    constexpr size_t MODE_COMPARED = 16;
    return mode && std::strncmp(mode, "world", MODE_COMPARED) == 0;
}

// Lets the gizmo edit the matrix the mode names and stores an edit as the local transform. An
// untouched matrix leaves the transform alone: in world mode, storing it back would move a child
// by its parents' transform (or by rounding, frame after frame).
void manipulate_object(vyk::Camera& camera, vyk::Object& object, const char* operation,
                       const char* mode)
{
    mat4 view(camera.get_view_matrix_float_ptr());
    mat4 projection(camera.get_projection_matrix_float_ptr());
    // The gizmo is given the same mode string below. This test and the gizmo must agree on which
    // space it names, or a matrix edited in one space would be stored as if it belonged to the
    // other.
    const bool world = is_world_mode(mode);
    const mat4 before = world ? object.get_absolute_transform() : object.get_transform();
    // The gizmo writes into this copy, so `before` keeps the starting values for the comparison
    // that decides whether anything is stored.
    mat4 edited = before;
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), operation, mode, edited.ptr(),
                                 nullptr);
    const bool edited_by_mouse = edited != before.ptr();
    if (!edited_by_mouse)
        return;
    if (!world) {
        // In local mode the edited matrix is already relative to the parent, so it is stored
        // without conversion.
        object.set_transform(edited);
        return;
    }
    // The absolute transform is parent * local, so the new local one is inverse(parent) * edited.
    // With a parent that only shifts x by 10, an object dragged to world x = 13 gets local x = 3.
    // The inverse must stand on the left, and the parent product must be invertible.
    mat4 to_local = parent_transform(object);
    to_local.inverse();
    object.set_transform(to_local * edited);
}

}  // namespace

// ---- Life cycle and frame ----

int qoz_imgui_init(int window_id)
{
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    // A 0 can therefore mean either an unknown window or a GUI that did not start.
    return vyk::imgui::init(window->get_renderer(), window->get_render_window()) ? 1 : 0;
}

int qoz_imgui_terminate(int window_id)
{
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    vyk::imgui::terminate(window->get_renderer());
    // 1 says that the window was found and the call made; the engine's terminate reports nothing
    // that could be passed on.
    return 1;
}

void qoz_imgui_frame_begin(int width, int height, int mouse_x, int mouse_y, bool left_button_down,
                           bool right_button_down, float elapsed_seconds)
{
    vyk::imgui::frame_begin(width, height, mouse_x, mouse_y, left_button_down, right_button_down,
                            elapsed_seconds);
}

void qoz_imgui_frame_end() { vyk::imgui::frame_end(); }

void qoz_imgui_frame_demo(float elapsed_seconds) { vyk::imgui::frame_demo(elapsed_seconds); }

void qoz_imgui_frame_show_test_window() { vyk::imgui::frame_show_test_window(); }

void qoz_imgui_add_input_char(unsigned int character)
{
    vyk::imgui::add_input_char(character);
}

void qoz_imgui_set_key(unsigned int key_code, int state)
{
    // The number is cast without a range check or translation, so scripts must pass the engine's
    // own KeyCode values.
    vyk::imgui::set_key(static_cast<vyk::KeyCode>(key_code), state);
}

// Answers 0 only for a null buffer. When the engine has no version text, the buffer receives an
// empty string and the answer is still 1.
int qoz_imgui_get_version(char* version)
{
    if (!version)
        return 0;
    const char* text = vyk::imgui::get_version();
    if (!text)
        text = "";
    // The length is capped before copying, so a longer text is cut and not refused: 200 characters
    // become 127, with the terminator at index 127, the last of the 128 bytes.
    const size_t length = strnlen(text, VERSION_CHARACTERS);
    std::memcpy(version, text, length);
    version[length] = '\0';
    return 1;
}

// ---- Style and windows ----

void qoz_imgui_set_next_window_size(int width, int height)
{
    vyk::imgui::set_next_window_size(width, height);
}

void qoz_imgui_set_frame_border_size(float size) { vyk::imgui::set_frame_border_size(size); }

void qoz_imgui_set_frame_rounding(float rounding) { vyk::imgui::set_frame_rounding(rounding); }

void qoz_imgui_set_window_border_size(float size) { vyk::imgui::set_window_border_size(size); }

void qoz_imgui_set_window_rounding(float rounding) { vyk::imgui::set_window_rounding(rounding); }

void qoz_imgui_set_color(int color_code, float r, float g, float b, float a)
{
    vyk::imgui::set_color(color_code, r, g, b, a);
}

// Gives two separate answers: the return value is what the engine's begin reports, while `open`
// carries the window's open state in and out. A null `open` is handed on as null, which in Dear
// ImGui means a window without a close button.
bool qoz_imgui_begin(const char* title, int x, int y, int width, int height, int flags,
                     int pos_condition, int size_condition, int* open)
{
    if (!open)
        return vyk::imgui::begin(title, x, y, width, height, flags, pos_condition, size_condition,
                                 nullptr);
    // The engine works on a bool and the script on an int, so the state goes through a local. Any
    // non-zero value counts as open and comes back as 1 or 0: a 5 returns as 1 if the window stays
    // open.
    bool still_open = *open != 0;
    const bool expanded = vyk::imgui::begin(title, x, y, width, height, flags, pos_condition,
                                            size_condition, &still_open);
    *open = still_open ? 1 : 0;
    return expanded;
}

// Dear ImGui wants this call after each begin, even one that answered false; the menu functions
// follow a different rule.
void qoz_imgui_end() { vyk::imgui::end(); }

bool qoz_imgui_is_window_hovered() { return vyk::imgui::is_window_hovered(); }

bool qoz_imgui_is_any_item_hovered() { return vyk::imgui::is_any_item_hovered(); }

bool qoz_imgui_is_item_hovered() { return vyk::imgui::is_item_hovered(); }

float qoz_imgui_get_window_width() { return vyk::imgui::get_window_width(); }

float qoz_imgui_get_window_height() { return vyk::imgui::get_window_height(); }

float qoz_imgui_get_content_region_available_width()
{
    return vyk::imgui::get_content_region_available_width();
}

void qoz_imgui_get_window_pos_size(float* x, float* y, float* width, float* height)
{
    vyk::imgui::get_window_pos_size(x, y, width, height);
}

void qoz_imgui_set_cur_font_display_offset(float x, float y)
{
    vyk::imgui::set_cur_font_display_offset(x, y);
}

void qoz_imgui_get_cur_font_display_offset(float* x, float* y)
{
    vyk::imgui::get_cur_font_display_offset(x, y);
}

// ---- Layout and text ----

void qoz_imgui_text(const char* text) { vyk::imgui::text(text); }

void qoz_imgui_text_rgba(const char* text, float r, float g, float b, float a)
{
    vyk::imgui::text_rgba(text, r, g, b, a);
}

void qoz_imgui_text_wrapped(const char* text) { vyk::imgui::text_wrapped(text); }

void qoz_imgui_add_widget(int kind) { vyk::imgui::add_widget(kind); }

void qoz_imgui_push_item_width(float width) { vyk::imgui::push_item_width(width); }

void qoz_imgui_pop_item_width() { vyk::imgui::pop_item_width(); }

void qoz_imgui_columns(int count, bool border) { vyk::imgui::columns(count, border); }

void qoz_imgui_column_next() { vyk::imgui::column_next(); }

void qoz_imgui_group_begin() { vyk::imgui::group_begin(); }

void qoz_imgui_group_end() { vyk::imgui::group_end(); }

void qoz_imgui_set_tooltip(const char* text) { vyk::imgui::set_tooltip(text); }

void qoz_imgui_progress_bar(float fraction, int width, int height, const char* overlay_text)
{
    vyk::imgui::progress_bar(fraction, width, height, overlay_text);
}

// ---- Widgets ----

bool qoz_imgui_button(const char* label, float width, float height)
{
    return vyk::imgui::button(label, width, height);
}

// The state goes in by value, so the return value is the only way an answer gets back to the
// script. The same holds for the radio button and the one-value sliders.
bool qoz_imgui_checkbox(const char* label, bool initial_state)
{
    return vyk::imgui::checkbox(label, initial_state);
}

bool qoz_imgui_radio_button(const char* label, bool active)
{
    return vyk::imgui::radio_button(label, active);
}

int qoz_imgui_slider_1i(const char* label, int initial, int min, int max)
{
    return vyk::imgui::slider_1i(label, initial, min, max);
}

int qoz_imgui_vslider_1i(const char* label, float width, float height, int initial, int min,
                         int max)
{
    return vyk::imgui::vslider_1i(label, width, height, initial, min, max);
}

float qoz_imgui_slider_1f(const char* label, float initial, float min, float max, float power)
{
    return vyk::imgui::slider_1f(label, initial, min, max, power);
}

float qoz_imgui_vslider_1f(const char* label, float width, float height, float initial,
                           float min, float max, float power)
{
    return vyk::imgui::vslider_1f(label, width, height, initial, min, max, power);
}

// The engine's four-float widgets take their output before their initial values.
void qoz_imgui_slider_4f(const char* label, const float* initial, float* out, float min,
                         float max, float power)
{
    vyk::imgui::slider_4f(label, out, initial, min, max, power);
}

// The swap of `initial` and `out` noted at the four-float slider applies here and in the colour
// picker.
void qoz_imgui_color_edit_4f(const char* label, const float* initial, float* out, int flags)
{
    vyk::imgui::color_edit_4f(label, out, initial, flags);
}

void qoz_imgui_color_picker_4f(const char* label, const float* initial, float* out, int flags)
{
    vyk::imgui::color_picker_4f(label, out, initial, flags);
}

// Unlike the four-float slider, the input functions use one array for both directions: `values`
// supplies the numbers and is what the engine may write to. It needs as many floats as the
// function's name says.
void qoz_imgui_input_1f(const char* label, float* values, int flags)
{
    vyk::imgui::input_1f(label, values, flags);
}

void qoz_imgui_input_2f(const char* label, float* values, int flags)
{
    vyk::imgui::input_2f(label, values, flags);
}

void qoz_imgui_input_3f(const char* label, float* values, int flags)
{
    vyk::imgui::input_3f(label, values, flags);
}

void qoz_imgui_input_4f(const char* label, float* values, int flags)
{
    vyk::imgui::input_4f(label, values, flags);
}

const char* qoz_imgui_input_text256(const char* label, const char* initial_text, int flags)
{
    // The engine's pointer is passed on directly; no copy is made here for the script to keep.
    return vyk::imgui::input_text256(label, initial_text, flags);
}

bool qoz_imgui_tree_node(const char* label) { return vyk::imgui::tree_node(label); }

bool qoz_imgui_tree_node_leaf(const char* label, int flags)
{
    return vyk::imgui::tree_node_leaf(label, flags);
}

// In Dear ImGui this pairs with a tree node that answered true; a closed node has pushed nothing
// and must not be popped.
void qoz_imgui_tree_pop() { vyk::imgui::tree_pop(); }

bool qoz_imgui_is_item_clicked(int mouse_button)
{
    return vyk::imgui::is_item_clicked(mouse_button);
}

// ---- Tab bars and menus ----

void qoz_imgui_tab_bar_begin(const char* name) { vyk::imgui::tab_bar_begin(name); }

// The only tab function that answers anything, since beginning and ending the bar return nothing.
bool qoz_imgui_tab_bar_add(const char* name) { return vyk::imgui::tab_bar_add(name); }

void qoz_imgui_tab_bar_end() { vyk::imgui::tab_bar_end(); }

bool qoz_imgui_menu_begin_main_bar() { return vyk::imgui::menu_begin_main_bar(); }

// Dear ImGui expects the end of a main bar, window menu bar or menu only when its begin answered
// true, unlike qoz_imgui_end.
void qoz_imgui_menu_end_main_bar() { vyk::imgui::menu_end_main_bar(); }

bool qoz_imgui_menu_begin_bar() { return vyk::imgui::menu_begin_bar(); }

void qoz_imgui_menu_end_bar() { vyk::imgui::menu_end_bar(); }

bool qoz_imgui_menu_begin(const char* label, bool enabled)
{
    return vyk::imgui::menu_begin(label, enabled);
}

void qoz_imgui_menu_end() { vyk::imgui::menu_end(); }

bool qoz_imgui_menu_item(const char* label, const char* shortcut, bool selected, bool enabled)
{
    return vyk::imgui::menu_item(label, shortcut, selected, enabled);
}

// ---- Plot lines, combo boxes and list boxes ----

size_t qoz_imgui_plotline_create(const char* name, size_t num_values)
{
    // index_of turns every negative answer into the one failure value. A plain cast would make -2
    // into SIZE_MAX - 1, which a script testing for NO_INDEX would take for a real index.
    return index_of(vyk::imgui::plotline_create(name, num_values));
}

void qoz_imgui_plotline_set_value1f(size_t plot_index, size_t value_index, float value)
{
    vyk::imgui::plotline_set_value1f(plot_index, value_index, value);
}

// The engine is asked even when `value` is null; the result is then dropped.
void qoz_imgui_plotline_get_value1f(size_t plot_index, size_t value_index, float* value)
{
    const float kept = vyk::imgui::plotline_get_value1f(plot_index, value_index);
    if (value)
        *value = kept;
}

void qoz_imgui_plotline_draw(size_t plot_index, int histogram, const char* overlay_text,
                             int values_offset, float scale_min, float scale_max, float width,
                             float height)
{
    vyk::imgui::plotline_draw(plot_index, histogram, overlay_text, values_offset, scale_min,
                              scale_max, width, height);
}

size_t qoz_imgui_combo_box_create(const char* name)
{
    return index_of(vyk::imgui::combo_box_create(name));
}

bool qoz_imgui_combo_box_add_item(size_t combo_index, const char* item)
{
    return vyk::imgui::combo_box_add_item(combo_index, item);
}

int qoz_imgui_combo_box_draw(size_t combo_index, int initial_selection)
{
    return vyk::imgui::combo_box_draw(combo_index, initial_selection);
}

// Takes a combo box index: there is no separate create function for list boxes here, so the items
// come from qoz_imgui_combo_box_create and qoz_imgui_combo_box_add_item.
int qoz_imgui_list_box_draw(size_t combo_index, int initial_selection)
{
    return vyk::imgui::list_box_draw(combo_index, initial_selection);
}

// ---- Images ----

int qoz_imgui_image(int texture_id, float width, float height)
{
    vyk::TextureData* data = texture_data(texture_id);
    if (!data)
        return 0;
    vyk::imgui::image(data, width, height);
    return 1;
}

// 0 covers two cases, a texture without data and a button that answered false, so a script cannot
// tell them apart from the result.
int qoz_imgui_image_button(int texture_id, float width, float height, int frame_padding)
{
    vyk::TextureData* data = texture_data(texture_id);
    if (!data)
        return 0;
    return vyk::imgui::image_button(data, width, height, frame_padding) ? 1 : 0;
}

// ---- Gizmo ----

void qoz_imgui_gizmo_begin_frame() { vyk::imgui::gizmo_begin_frame(); }

void qoz_imgui_gizmo_set_draw_list() { vyk::imgui::gizmo_set_draw_list(); }

// The manipulate function sets neither the rectangle nor the draw list, so the script has to set
// them itself beforehand.
void qoz_imgui_gizmo_set_rect(float x, float y, float width, float height)
{
    vyk::imgui::gizmo_set_rect(x, y, width, height);
}

void qoz_imgui_gizmo_enable(bool enable) { vyk::imgui::gizmo_enable(enable); }

bool qoz_imgui_gizmo_is_over() { return vyk::imgui::gizmo_is_over(); }

bool qoz_imgui_gizmo_is_using() { return vyk::imgui::gizmo_is_using(); }

int qoz_imgui_gizmo_manipulate(int camera_id, int object_id, const char* operation,
                               const char* mode)
{
    // The window is resolved once and used for both lookups, so the camera and the object come
    // from the same window.
    qoz::Window3D* window = capi::window(0);
    auto* camera = capi::node_in_as<vyk::Camera>(window, camera_id, vyk::NODE_TYPE_CAMERA);
    auto* object = capi::node_in_as<vyk::Object>(window, object_id, vyk::NODE_TYPE_OBJECT);
    if (!camera || !object)
        return 0;
    manipulate_object(*camera, *object, operation, mode);
    // 1 means that both nodes were found and the gizmo ran, not that the object moved.
    return 1;
}

// Splits the object's local transform, not its absolute one. Each output takes three floats and
// may be null when the script does not want that part.
int qoz_imgui_gizmo_decompose_matrix_to_components(int object_id, float* translation,
                                                   float* rotation, float* scale)
{
    vyk::Object* object = imgui_object_of(object_id);
    if (!object)
        return 0;
    mat4 local = object->get_transform();
    // The gizmo is given three real arrays whatever the caller passed; the loop below then copies
    // out only the parts asked for.
    float parts[3][3] = {};
    vyk::imgui::gizmo_decompose_matrix_to_components(local.ptr(), parts[0], parts[1], parts[2]);
    float* outputs[3] = {translation, rotation, scale};
    for (int i = 0; i < 3; ++i) {
        if (outputs[i])
            std::memcpy(outputs[i], parts[i], sizeof parts[i]);
    }
    return 1;
}

// The reverse of the decompose function, but here all three parts are required, because the whole
// local transform is replaced. To change only the scale, decompose first and pass the other two
// parts back.
int qoz_imgui_gizmo_recompose_matrix_from_components(int object_id, const float* translation,
                                                     const float* rotation, const float* scale)
{
    vyk::Object* object = imgui_object_of(object_id);
    if (!object || !translation || !rotation || !scale)
        return 0;
    // The engine's gizmo takes writable arrays; the caller's stay untouched.
    float parts[3][3];
    const float* given[3] = {translation, rotation, scale};
    for (int i = 0; i < 3; ++i)
        std::memcpy(parts[i], given[i], sizeof parts[i]);
    mat4 local;
    // Clears the default contents, so that nothing but zeros lies under what the gizmo writes.
    local.zero();
    vyk::imgui::gizmo_recompose_matrix_from_components(local.ptr(), parts[0], parts[1],
                                                       parts[2]);
    // Stored as the local transform, matching what decompose reads, so the parents' transforms
    // still apply on top.
    object->set_transform(local);
    return 1;
}
