#include "host/core/window_3d.h"

#include <cstdio>

#include "host/core/qoz_globals.h"

namespace qoz {

Window3D::Window3D() : id(G.gen_id()) { snprintf(name, sizeof name, "window3d_%d", id); }

Window3D::~Window3D() = default;

void Window3D::set_name(const char* text)
{
    if (text)
        snprintf(name, sizeof name, "%s", text);
}

}  // namespace qoz
