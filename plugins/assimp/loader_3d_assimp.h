// The Assimp model loader: any file Assimp imports becomes an engine model, its materials in
// the material manager (one engine material per name) and one mesh per imported mesh as the
// model's children. Each load uses an importer of its own, which frees the imported scene.
#pragma once

#include <assimp/scene.h>

#include "core/foundation/plugin_life_cycle.h"
#include "core/plugin_api/loader_3d.h"

namespace vyk {
class Material;
class Mesh;
class Node;
}  // namespace vyk

class Loader3D_Assimp : public vyk::Loader3D {
public:
    static constexpr vyk::PluginIdentity IDENTITY = {vyk::PLUGIN_TYPE_LOADER_3D, "Assimp",
                                                     "ASSIMP 3D object loader plugin."};

    Loader3D_Assimp();
    ~Loader3D_Assimp() override;

    // Logs Assimp's version and the formats it reads.
    bool initialize() override;
    bool terminate() override;
    bool start() override;
    bool stop() override;

    bool load_from_file(vyk::Model* model, const char* filename) override;
    // The options text picks Assimp's post-processing (assimp_flags.h).
    bool load_from_file_v2(vyk::Model* model, const char* filename, const char* options) override;
    // Scenes are not read by this loader.
    bool load_scene_from_file(vyk::Scene* scene, const char* filename,
                              const char* options) override;

    // Every material, then every mesh as a child of the model, in the scene's order.
    bool build_model(vyk::Model* model, const aiScene* scene);
    // A material whose name the manager already holds is reused unchanged.
    bool build_material(const aiMaterial* material, vyk::Model* model);
    // The new mesh, or none for an empty mesh or one whose storage cannot be allocated.
    // `transform`, when given, places the mesh (node walks only).
    vyk::Mesh* build_mesh(const aiMesh* mesh, const aiMatrix4x4* transform, const aiScene* scene,
                          vyk::Model* model);
    // The engine material named like the scene's material `index`, or none.
    vyk::Material* _get_material(unsigned int index, const aiScene* scene, vyk::Model* model);

    // Walks of the node tree, kept beside build_model, which places no node: each node's
    // meshes go under `parent` with the node's transformation, each child node under a new
    // plain object.
    bool processNode(const aiNode* node, const aiScene* scene, vyk::Node* parent,
                     vyk::Model* model);
    bool process_meshes(const aiNode* node, const aiScene* scene, vyk::Node* parent,
                        vyk::Model* model);

private:
    void write_vertices(const aiMesh* mesh, vyk::Mesh* target);
    void write_faces(const aiMesh* mesh, vyk::Mesh* target, const vyk::Material* material);
};
