// The second built-in OBJ model loader ("ObjLoaderV2"): tinyobjloader parses the OBJ file and
// its MTL files; this loader turns the parsed shapes into meshes (three vertices of their own
// per triangle) and the parsed materials into engine materials.
#pragma once

#include <vector>

#include "core/plugin_api/loader_3d.h"

namespace tinyobj {
struct attrib_t;
struct material_t;
struct shape_t;
}  // namespace tinyobj

namespace vyk {

class Material;
class Mesh;

class Loader3D_OBJ_V2 : public Loader3D {
public:
    Loader3D_OBJ_V2();
    ~Loader3D_OBJ_V2() override;

    // Refuses other names at once, model untouched and nothing logged.
    bool load_from_file(Model* model, const char* filename) override;
    // The options are not used.
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    // This loader makes no scenes: always false.
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;

    // Parses the file at this full path and builds the model. False, model untouched, when
    // the parser fails; true otherwise, even when nothing could be built.
    bool buid_from_file(Model* model, const char* path);
    // A material the material manager already holds by that name is used as it is.
    Material* build_material(const tinyobj::material_t& material);
    // Null for a shape without faces or a file without positions. Indices outside their
    // arrays leave that attribute at its default; a face material id outside the material
    // list gives the face no material (id -1).
    Mesh* build_mesh(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& shape, Model* model,
                     const std::vector<tinyobj::material_t>& materials);
};

}  // namespace vyk
