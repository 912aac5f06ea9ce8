// FBX files for the model loaders' tests and fuzz seeds: a quad written through Assimp's
// exporter in the FBX text form (which this Assimp reads back; its binary FBX it does not),
// and a camera written by hand, whose placement the exporter cannot express.
#pragma once

#include <string>

namespace fbx_files {

// A square of `size` units in the z = 0 plane from its corner at the origin, one material of
// that name (diffuse (0.25, 0.5, 0.75), specular 0.5 grey), in a mesh node named "quad" moved
// by `offset`, below a null node below the root.
struct QuadScene {
    std::string material_name;
    float size = 1.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    // A second node "inner" under the quad's, holding the same square, moved one more unit
    // along x.
    bool inner = false;
};

// Writes the scene to `path`; false with the exporter's error in `error`.
bool export_quad_scene(const std::string& path, const QuadScene& quad, std::string* error);

// A camera node "eye" at (1, 2, 3) turned to face the origin (Assimp places a camera by its
// node and looks along the node's x axis), 60 degrees field of view, near 0.5, far 500.
extern const char* const CAMERA_FBX;

}  // namespace fbx_files
