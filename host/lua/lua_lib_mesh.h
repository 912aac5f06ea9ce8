// The script library "mesh": creating generator, empty and data-library meshes in the current
// window and the parameters they are allocated with; resizing, rebuilding and growing them;
// their vertices, faces and attributes, user geometry, vertex particles and tweening;
// instancing, material subsets, mega geometries, shared data and voxels.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozMesh {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
