// The script library "imgui": the GUI drawn over the 3D scene, its frames, windows, layout,
// style, texts, menus, tabs and trees, its value widgets, plot lines, combo boxes, images and
// the gizmo that edits an object's transform. init and terminate work on the current window.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozImGui {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
