/*
 * Gives each window its id and name, and answers the resize and scene-data calls with fixed
 * failures.
 */
#include "host/core/window_3d.h"

#include <cstdio>

#include "host/core/qoz_globals.h"

namespace qoz {

// The id is set before the body formats it: id 7 gives "window3d_7".
Window3D::Window3D() : id(G.gen_id()) { snprintf(name, sizeof name, "window3d_%d", id); }

Window3D::~Window3D() = default;

void Window3D::set_name(const char* text)
{
    if (text)
        snprintf(name, sizeof name, "%s", text);
}

// ---- Stand-ins until the renderer and the scene data land ----

bool Window3D::update_size(int, int) { return false; }

vyk::Texture* Window3D::fetch_VYK_texture(int) { return nullptr; }

vyk::Material* Window3D::fetch_VYK_material(int) { return nullptr; }

bool Window3D::add_VYK_node(vyk::Node*) { return false; }

}  // namespace qoz
