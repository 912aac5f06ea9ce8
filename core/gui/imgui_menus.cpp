// Menus over ImGui, tab bars over the tab layer and the gizmo over the gizmo layer, each call
// guarded by the session: outside a frame the menu and tab operations answer false, and what
// ImGui opens goes on the session's scope stack so that ends match and frame_end closes the rest.
#include "core/gui/imgui_menus.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

#include "core/gui/gizmo.h"
#include "core/gui/imgui_session.h"
#include "core/gui/tabs.h"

namespace vyk {
namespace imgui {

using session::Scope;

namespace {

// Records the scope when ImGui opened it; passes the answer on.
bool opened(bool open, Scope scope)
{
    if (open)
        session::push(scope);
    return open;
}

// An empty label has the ID of the window it stands in, which ImGui asserts on: it names
// nothing, like a null one.
bool names_something(const char* label) { return label && *label; }

// ImGui asserts on a second menu bar begun in a window whose bar is still open.
bool window_menu_bar_open() { return ImGui::GetCurrentWindowRead()->DC.MenuBarAppending; }

// Texts are compared over at most this many characters: only the exact words match, and a
// script's text is read no further.
constexpr size_t kOperationTextLimit = 16;

gizmo::Operation gizmo_operation(const char* text)
{
    if (text && std::strncmp(text, "translate", kOperationTextLimit) == 0)
        return gizmo::Operation::Translate;
    if (text && std::strncmp(text, "scale", kOperationTextLimit) == 0)
        return gizmo::Operation::Scale;
    return gizmo::Operation::Rotate;
}

gizmo::Mode gizmo_mode(const char* text)
{
    if (text && std::strncmp(text, "world", kOperationTextLimit) == 0)
        return gizmo::Mode::World;
    return gizmo::Mode::Local;
}

}  // namespace

// ---- Menus ----

bool menu_begin_main_bar()
{
    const session::Lock gui_lock;
    // The main bar is one window: beginning it again inside itself would begin its bar twice.
    if (!session::in_frame() || session::is_open(Scope::MainMenuBar))
        return false;
    return opened(ImGui::BeginMainMenuBar(), Scope::MainMenuBar);
}

void menu_end_main_bar()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::MainMenuBar))
        ImGui::EndMainMenuBar();
}

bool menu_begin_bar()
{
    const session::Lock gui_lock;
    if (!session::in_frame() || window_menu_bar_open())
        return false;
    return opened(ImGui::BeginMenuBar(), Scope::MenuBar);
}

void menu_end_bar()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::MenuBar))
        ImGui::EndMenuBar();
}

bool menu_begin(const char* label, bool enabled)
{
    const session::Lock gui_lock;
    if (!session::in_frame() || !names_something(label))
        return false;
    return opened(ImGui::BeginMenu(label, enabled), Scope::Menu);
}

void menu_end()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::Menu))
        ImGui::EndMenu();
}

bool menu_item(const char* label, const char* shortcut, bool selected, bool enabled)
{
    const session::Lock gui_lock;
    if (!session::in_frame() || !names_something(label))
        return false;
    return ImGui::MenuItem(label, shortcut, selected, enabled);
}

// ---- Tab bars ----

void tab_bar_begin(const char* name)
{
    const session::Lock gui_lock;
    if (session::in_frame())
        opened(gui_tabs::begin_tab_bar(name), Scope::TabBar);
}

bool tab_bar_add(const char* name)
{
    const session::Lock gui_lock;
    if (!session::in_frame() || !session::is_open(Scope::TabBar))
        return false;
    return gui_tabs::add_tab(name);
}

void tab_bar_end()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::TabBar))
        gui_tabs::end_tab_bar();
}

// ---- Gizmo ----

void gizmo_begin_frame()
{
    const session::Lock gui_lock;
    if (session::in_frame())
        gizmo::begin_frame();
}

void gizmo_set_draw_list()
{
    const session::Lock gui_lock;
    if (session::in_frame())
        gizmo::set_draw_list();
}

// A rectangle is no GUI state: it may be set between frames too.
void gizmo_set_rect(float x, float y, float width, float height)
{
    const session::Lock gui_lock;
    if (session::owned())
        gizmo::set_rect(x, y, width, height);
}

void gizmo_manipulate(float* view, float* projection, const char* operation, const char* mode, float* matrix,
                      float* snap)
{
    const session::Lock gui_lock;
    if (session::in_frame())
        gizmo::manipulate(view, projection, gizmo_operation(operation), gizmo_mode(mode), matrix, snap);
}

void gizmo_decompose_matrix_to_components(float* matrix, float* translation, float* rotation, float* scale)
{
    const session::Lock gui_lock;
    gizmo::decompose_matrix_to_components(matrix, translation, rotation, scale);
}

void gizmo_recompose_matrix_from_components(float* matrix, float* translation, float* rotation, float* scale)
{
    const session::Lock gui_lock;
    gizmo::recompose_matrix_from_components(matrix, translation, rotation, scale);
}

bool gizmo_is_over() { return gizmo::is_over(); }

bool gizmo_is_using() { return gizmo::is_using(); }

void gizmo_enable(bool enable) { gizmo::enable(enable); }

}  // namespace imgui
}  // namespace vyk
