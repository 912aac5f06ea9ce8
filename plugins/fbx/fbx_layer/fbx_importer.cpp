/*
 * Reads a file with Assimp and rebuilds the result as the layer's own objects. Initialize leaves
 * the Assimp scene in the manager, where Import picks it up, so Initialize has to succeed first.
 * Import converts the materials into a list in Assimp's order, then TreeBuilder walks the node
 * tree from the root, making nodes, meshes and cameras and turning local transforms into global
 * ones. Meshes are also listed in the scene itself, which is where the triangulation pass finds
 * them.
 */
#include "plugins/fbx/fbx_layer/fbx_importer.h"

#include <assimp/config.h>
#include <assimp/scene.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/common/regular_file_io_system.h"
#include "plugins/fbx/fbx_layer/fbx_assimp_import.h"
#include "plugins/fbx/fbx_layer/fbx_camera.h"
#include "plugins/fbx/fbx_layer/fbx_file_texture.h"
#include "plugins/fbx/fbx_layer/fbx_manager.h"
#include "plugins/fbx/fbx_layer/fbx_matrix.h"
#include "plugins/fbx/fbx_layer/fbx_mesh.h"
#include "plugins/fbx/fbx_layer/fbx_node.h"
#include "plugins/fbx/fbx_layer/fbx_scene.h"
#include "plugins/fbx/fbx_layer/fbx_surface_material.h"

namespace fbx_layer {

namespace {

FbxVector4 to_vector(const aiVector3D& v, double w) { return FbxVector4(v.x, v.y, v.z, w); }

// The key, type and index parameters are the three values that one AI_MATKEY macro expands to, so
// a caller passes just the macro. A material without the property gives the fallback.
FbxDouble3 to_color(const aiMaterial* material, const char* key, unsigned int type,
                    unsigned int index, const FbxDouble3& fallback)
{
    aiColor3D color;
    if (material->Get(key, type, index, color) != AI_SUCCESS)
        return fallback;
    return FbxDouble3(color.r, color.g, color.b);
}

double to_number(const aiMaterial* material, const char* key, unsigned int type,
                 unsigned int index, double fallback)
{
    float value = 0.0f;
    return material->Get(key, type, index, value) == AI_SUCCESS ? value : fallback;
}

// Widens the matrix so that walk multiplies down the tree in double, which keeps rounding small in
// deep hierarchies.
aiMatrix4x4t<double> to_double(const aiMatrix4x4& m)
{
    aiMatrix4x4t<double> out;
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c)
            out[r][c] = m[r][c];
    return out;
}

// Phong and Blinn shaded materials carry the Phong colours; others only their name and texture.
// Assimp's FBX import names no shading model: there a specular colour marks a Phong material,
// which Lambert materials lack.
bool is_phong(const aiMaterial* source)
{
    // A shading model, when there is one, decides alone; the specular colour is asked for only
    // without it.
    int shading = 0;
    if (source->Get(AI_MATKEY_SHADING_MODEL, shading) == AI_SUCCESS)
        return shading == aiShadingMode_Phong || shading == aiShadingMode_Blinn;
    aiColor3D specular;
    return source->Get(AI_MATKEY_COLOR_SPECULAR, specular) == AI_SUCCESS;
}

FbxSurfaceMaterial* make_material(FbxManager* manager, const aiMaterial* source)
{
    FbxSurfaceMaterial* material = nullptr;
    if (is_phong(source)) {
        FbxSurfacePhong* phong = manager->make<FbxSurfacePhong>();
        phong->Ambient.value = to_color(source, AI_MATKEY_COLOR_AMBIENT, FbxDouble3(0, 0, 0));
        phong->Diffuse.value = to_color(source, AI_MATKEY_COLOR_DIFFUSE, FbxDouble3(1, 1, 1));
        phong->Specular.value = to_color(source, AI_MATKEY_COLOR_SPECULAR, FbxDouble3(0, 0, 0));
        phong->Shininess.value = to_number(source, AI_MATKEY_SHININESS, 0.0);
        // Opacity turned round: 0.75 gives a factor of 0.25, and a material without opacity counts
        // as opaque and gives 0.
        phong->TransparencyFactor.value = 1.0 - to_number(source, AI_MATKEY_OPACITY, 1.0);
        material = phong;
    } else {
        material = manager->make<FbxSurfaceMaterial>();
    }
    aiString name;
    source->Get(AI_MATKEY_NAME, name);
    material->set_name(name.C_Str());
    aiString texture;
    if (source->Get(AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0), texture) == AI_SUCCESS) {
        FbxFileTexture* file = manager->make<FbxFileTexture>();
        file->file_ = texture.C_Str();
        material->diffuse_.textures_.push_back(file);
    }
    return material;
}

// Copies the vertices in Assimp's order, so one index from a polygon serves points_, normals_ and
// the UVs alike. Normals are there for every vertex or for none, only the first UV channel is
// taken, and uv_ stays null without it.
FbxMesh* make_mesh(FbxManager* manager, const aiMesh* source)
{
    FbxMesh* mesh = manager->make<FbxMesh>();
    mesh->set_name(source->mName.C_Str());
    for (unsigned int i = 0; i < source->mNumVertices; ++i) {
        mesh->points_.push_back(to_vector(source->mVertices[i], 1.0));
        if (source->mNormals)
            mesh->normals_.push_back(to_vector(source->mNormals[i], 0.0));
    }
    if (source->mTextureCoords[0]) {
        mesh->uv_.reset(new FbxGeometryElementUV);
        for (unsigned int i = 0; i < source->mNumVertices; ++i) {
            FbxVector2 uv;
            uv.data[0] = source->mTextureCoords[0][i].x;
            uv.data[1] = source->mTextureCoords[0][i].y;
            mesh->uv_->uvs_.push_back(uv);
        }
    }
    for (unsigned int f = 0; f < source->mNumFaces; ++f) {
        const aiFace& face = source->mFaces[f];
        mesh->polygons_.emplace_back(face.mIndices, face.mIndices + face.mNumIndices);
    }
    return mesh;
}

// Holds what stays the same during the walk. The materials must be filled before it starts and
// keep Assimp's order, because meshes refer to them by index.
struct TreeBuilder {
    FbxManager* manager;
    const aiScene* source;
    std::vector<FbxSurfaceMaterial*> materials;

    FbxNode* mesh_node(const std::string& name, unsigned int mesh_index, const FbxAMatrix& global,
                       FbxScene* scene)
    {
        FbxNode* node = manager->make<FbxNode>();
        node->set_name(name);
        node->global_ = global;
        // A source mesh used by two nodes is copied for each, so every FbxMesh is listed once in
        // the scene and triangulated once.
        const aiMesh* mesh = source->mMeshes[mesh_index];
        FbxMesh* attribute = make_mesh(manager, mesh);
        node->attribute_ = attribute;
        scene->meshes_.push_back(attribute);
        if (mesh->mMaterialIndex < materials.size())
            node->materials_.push_back(materials[mesh->mMaterialIndex]);
        return node;
    }

    // Assimp ties a camera to its node by name alone; the first camera of that name is taken, and
    // a node without one gets a null attribute.
    FbxCamera* camera_for(const aiNode* node, const FbxAMatrix& global)
    {
        for (unsigned int i = 0; i < source->mNumCameras; ++i) {
            const aiCamera* c = source->mCameras[i];
            if (std::strcmp(c->mName.C_Str(), node->mName.C_Str()) != 0)
                continue;
            FbxCamera* camera = manager->make<FbxCamera>();
            camera->set_name(c->mName.C_Str());
            // Assimp keeps the camera in its node's space: the scene's points come from the
            // node's global transform.
            camera->Position.value = global.MultT(to_vector(c->mPosition, 1.0));
            // The look direction is added to the position before the transform, so the result is a
            // point: position (0,0,5) looking along (0,0,-1) gives (0,0,4) in node space.
            camera->InterestPosition.value = global.MultT(to_vector(c->mPosition + c->mLookAt, 1.0));
            camera->FieldOfView.value = c->mHorizontalFOV * DEGREES_PER_RADIAN;
            camera->near_ = c->mClipPlaneNear;
            camera->far_ = c->mClipPlaneFar;
            return camera;
        }
        return nullptr;
    }

    // Converts a node and, by recursion, all below it. The first mesh sits on the node itself; a
    // camera is looked up only for a node without meshes.
    FbxNode* walk(const aiNode* source_node, const aiMatrix4x4t<double>& parent, FbxScene* scene)
    {
        const aiMatrix4x4t<double> global = parent * to_double(source_node->mTransformation);
        const FbxAMatrix global_matrix(global);
        FbxNode* node = nullptr;
        unsigned int first_extra = 0;
        if (source_node->mNumMeshes > 0) {
            node = mesh_node(source_node->mName.C_Str(), source_node->mMeshes[0], global_matrix,
                             scene);
            first_extra = 1;
        } else {
            node = manager->make<FbxNode>();
            node->set_name(source_node->mName.C_Str());
            node->global_ = global_matrix;
            node->attribute_ = camera_for(source_node, global_matrix);
        }
        // A node of several materials holds one mesh per material: the others hang below it.
        for (unsigned int i = first_extra; i < source_node->mNumMeshes; ++i)
            node->children_.push_back(
                mesh_node(source_node->mName.C_Str(), source_node->mMeshes[i], global_matrix, scene));
        // Real children follow the extra mesh nodes: with three meshes and two children, children_
        // holds two mesh nodes and then the two children.
        for (unsigned int i = 0; i < source_node->mNumChildren; ++i)
            node->children_.push_back(walk(source_node->mChildren[i], global, scene));
        return node;
    }
};

}  // namespace

FbxImporter* FbxImporter::Create(FbxManager* manager, const char* name)
{
    FbxImporter* importer = manager->make<FbxImporter>();
    importer->set_name(name);
    importer->manager_ = manager;
    return importer;
}

bool FbxImporter::Initialize(const char* path, int, FbxIOSettings*)
{
    // Replacing the import destroys the earlier Assimp importer together with the scene it owned.
    manager_->import_.reset(new FbxAssimpImport);
    Assimp::Importer& importer = manager_->import_->importer;
    // The Assimp importer takes ownership of the handler, and it must be set before ReadFile to
    // serve that read.
    importer.SetIOHandler(new plugin_common::RegularFileIOSystem);
    // Pivots collapsed: the node transforms then hold the geometric ones.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    manager_->import_->scene = importer.ReadFile(path, 0);
    return manager_->import_->scene != nullptr;
}

bool FbxImporter::Import(FbxScene* scene)
{
    // Without a successful Initialize there is no source scene, and the call fails before it
    // touches the target.
    const aiScene* source = manager_->import_ ? manager_->import_->scene : nullptr;
    if (!scene || !source || !source->mRootNode)
        return false;
    TreeBuilder builder{manager_, source, {}};
    for (unsigned int i = 0; i < source->mNumMaterials; ++i)
        builder.materials.push_back(make_material(manager_, source->mMaterials[i]));
    // A default Assimp matrix is the identity, so the root's global transform is its own local
    // one.
    scene->root_ = builder.walk(source->mRootNode, aiMatrix4x4t<double>(), scene);
    return true;
}

}  // namespace fbx_layer
