// The first built-in OBJ model loader ("ObjLoaderV1"): reads an OBJ file and the MTL files it
// names with its own reader, then makes one mesh per group that has triangles and one engine
// material per material that faces use.
#pragma once

#include "core/plugin_api/loader_3d.h"

namespace vyk {

class Material;
class Mesh;
struct OBJ_Group;
struct OBJ_Material;
struct OBJ_Model;

class Loader3D_OBJ : public Loader3D {
public:
    Loader3D_OBJ();
    ~Loader3D_OBJ() override;

    // Refuses other names at once, model untouched and nothing logged. True once the file was
    // read, whether or not it held anything to build.
    bool load_from_file(Model* model, const char* filename) override;
    // The options are not used.
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    // This loader makes no scenes: always false.
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;
    // As load_from_file, through the reader's two-pass path (which groups faces its own way);
    // the loads above never take it.
    bool load_from_file_two_pass(Model* model, const char* filename);

    // The engine materials of the used materials, added to the model, then a mesh per group
    // with triangles, added as the model's children.
    void build_model(OBJ_Model* record, Model* model);
    // Null for a group the model cannot hold: no positions were read, or the vertices could
    // not be allocated.
    Mesh* build_mesh(OBJ_Model* record, OBJ_Group* group, Model* model);
    // A material the material manager already holds by that name is used as it is.
    Material* build_material(OBJ_Material* material);

private:
    bool load(Model* model, const char* filename, bool two_pass);
};

}  // namespace vyk
