// The few lib3ds calls the 3DS loader makes, over the lib3ds 1.3 that Debian ships: files are
// opened and freed, the library's linked lists come back as arrays, and the steps 1.3 leaves
// to its callers (nodes for files without a hierarchy, per-corner normals, face materials by
// index) are done here.
#pragma once

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>

#include <map>
#include <string>
#include <vector>

namespace vyk {
namespace lib3ds_adapter {

// The file at path, or null when it cannot be read or lib3ds could not read it safely; then
// refusal, when given, says why (left as it is when the file could not be read at all). Free
// the file with file_free.
Lib3dsFile* file_open(const char* path, std::string* refusal = nullptr);
void file_free(Lib3dsFile* file);

std::vector<Lib3dsMaterial*> materials(Lib3dsFile* file);
std::vector<Lib3dsMesh*> meshes(Lib3dsFile* file);
std::vector<Lib3dsCamera*> cameras(Lib3dsFile* file);
// The top-level nodes, then a node's children, in the file's order.
std::vector<Lib3dsNode*> nodes(Lib3dsFile* file);
std::vector<Lib3dsNode*> children(Lib3dsNode* node);

// For each mesh, each face's material as its position in the file's material list; -1 for a
// face without material or naming none of the file's materials. Taken before any renaming.
std::map<const Lib3dsMesh*, std::vector<int>> face_material_indices(Lib3dsFile* file);

// A mesh-instance node standing still at position, with no rotation and unit scale: it
// evaluates to a plain translation. name names its mesh; instance may be null.
Lib3dsNode* add_object_node(Lib3dsFile* file, const char* name, const char* instance,
                            const float position[3], Lib3dsNode* parent);
// One such node at the origin for each mesh, for files that hold meshes but no hierarchy.
void create_nodes_for_meshes(Lib3dsFile* file);

// The mesh a mesh-instance node places (by the node's name), or null.
Lib3dsMesh* mesh_for_node(Lib3dsFile* file, Lib3dsNode* node);

// Three normals per face, in face and corner order, smoothed by the mesh's smoothing groups;
// normals must hold 3 × faces entries. The face indices must be inside the point list.
void mesh_calculate_vertex_normals(Lib3dsMesh* mesh, Lib3dsVector* normals);

// result = a × b.
void matrix_mult(Lib3dsMatrix result, Lib3dsMatrix a, Lib3dsMatrix b);

}  // namespace lib3ds_adapter
}  // namespace vyk
