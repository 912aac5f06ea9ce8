// The FBX model loader: FBX, 3DS and OBJ files opened through the FBX layer, optionally
// triangulated and split per material, their node tree turned into engine meshes (each under
// the mesh of its nearest mesh ancestor), materials and, for whole scenes, cameras. Every
// refusal answers false without a message.
#pragma once

#include "core/foundation/plugin_life_cycle.h"
#include "core/plugin_api/loader_3d.h"

namespace fbx_layer {
class FbxManager;
class FbxNode;
class FbxScene;
}  // namespace fbx_layer

namespace vyk {

class Mesh;
class Object;

class Loader3D_FBX : public Loader3D {
public:
    static constexpr PluginIdentity IDENTITY = {
        PLUGIN_TYPE_LOADER_3D, "FBX",
        "Autodesk FBX 3D object loader plugin. Supported formats: *.fbx, *.3ds, *.obj"};

    Loader3D_FBX();
    ~Loader3D_FBX() override;

    bool initialize() override;
    bool terminate() override;

    bool load_from_file(Model* model, const char* filename) override;
    // "triangulate_off", the whole text, keeps polygons as they are and meshes unsplit.
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    // The file becomes a new model of the scene, and its cameras cameras of the scene.
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;

    // A name longer than four characters ending in fbx, 3ds or obj, letters in either case.
    static bool accepts_file_name(const char* filename);

private:
    // The imported scene, or none (the manager is then destroyed).
    fbx_layer::FbxScene* open(const char* filename, bool triangulate);
    bool process_scene(Model* model, Scene* scene, fbx_layer::FbxScene* source);
    void walk(fbx_layer::FbxNode* node, Mesh* parent, Model* model, Scene* scene);
    Mesh* build_mesh(fbx_layer::FbxNode* node, Model* model);
    void build_materials(fbx_layer::FbxNode* node, Model* model);
    void build_camera(fbx_layer::FbxNode* node, Scene* scene);
    static void apply_transform(fbx_layer::FbxNode* node, Object* object);

    // Of the model load in progress; none outside a load.
    fbx_layer::FbxManager* manager_ = nullptr;
};

}  // namespace vyk
