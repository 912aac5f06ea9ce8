/*
 * Turns a model file into engine materials and meshes by way of Assimp. A load first goes through
 * its refusals (arguments, flag set, FBX node loops, node tree), so a refused file leaves the
 * engine model untouched, and only then runs the post-processing. Materials are built before
 * meshes, because a mesh finds its material by name in the material manager, which is what links
 * the two passes. The load path gives meshes no transform: every flag set includes
 * aiProcess_PreTransformVertices, which puts node placement into the vertices. The node walks use
 * the same mesh builder but hand it each node's matrix.
 */
#include "plugins/assimp/loader_3d_assimp.h"

#include <assimp/Importer.hpp>
#include <assimp/version.h>

#include <cstdio>
#include <string>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/foundation/plugin_type.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/loaders/loader_3d_common.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "plugins/assimp/assimp_flags.h"
#include "plugins/common/fbx_hierarchy_check.h"
#include "plugins/common/regular_file_io_system.h"

using vyk::Material;
using vyk::MaterialMgr;
using vyk::Mesh;
using vyk::Model;
using vyk::Node;

namespace {

// Faces of fewer than three indices (points and lines the import keeps) are not triangles:
// they are left out rather than read past their indices.
bool is_triangle_face(const aiFace& face) { return face.mNumIndices >= 3 && face.mIndices; }

// Sizes the face storage in build_mesh, so it must use the same test as write_faces, or the writes
// would not match the allocation. Faces of 3, 2 and 3 indices count as 2.
unsigned int count_triangle_faces(const aiMesh* mesh)
{
    unsigned int count = 0;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
        count += is_triangle_face(mesh->mFaces[f]) ? 1 : 0;
    return count;
}

// The key, type and index come from one AI_MATKEY_ macro, which expands to all three arguments;
// that is why the calls seem to pass fewer than the signature has.
vyk::vec4 color_key(const aiMaterial* material, const char* key, unsigned int type,
                    unsigned int index, const vyk::vec4& fallback)
{
    aiColor4D color;
    if (material->Get(key, type, index, color) != AI_SUCCESS)
        return fallback;
    return vyk::vec4(color.r, color.g, color.b, color.a);
}

float float_key(const aiMaterial* material, const char* key, unsigned int type,
                unsigned int index, float fallback)
{
    float value = 0.0f;
    // A failed Get leads to the fallback, so a missing key and a stored 0 stay distinct: the
    // shininess rule in build_material relies on that.
    return material->Get(key, type, index, value) == AI_SUCCESS ? value : fallback;
}

// False for a null material as well as for one without a name. build_material registers under this
// name and _get_material searches by it, so both must read it the same way.
bool material_name(const aiMaterial* material, aiString* name)
{
    return material && material->Get(AI_MATKEY_NAME, *name) == AI_SUCCESS;
}

std::string invalid_flags_text(unsigned int flags)
{
    // The longest result fits: 24 characters before the number, at most 8 hex digits, 23 after it
    // and the closing zero make 56.
    char text[64];
    std::snprintf(text, sizeof text, "post-processing flags 0x%x are not valid together", flags);
    return text;
}

// The cameras or lights (T) of the scene that a node names; the others are deleted.
template <typename T>
void keep_placed(const aiNode* root, T** items, unsigned int* count)
{
    // Compacts the array in place: kept never passes i, so a write lands on a slot already dealt
    // with. With A, B, C and no node for B, A stays in slot 0, C moves to slot 1 and the count
    // becomes 2. The order of the kept items does not change.
    unsigned int kept = 0;
    for (unsigned int i = 0; i < *count; ++i) {
        if (root->FindNode(items[i]->mName))
            items[kept++] = items[i];
        else
            delete items[i];
    }
    *count = kept;
}

// Debian's Assimp asserts (and aborts) in its pre-transform step on a camera or light that no
// node names, which files hold (a 3DS camera without its keyframe node). The model uses
// neither, so those go before the post-processing; a scene without a node tree is refused.
bool prepare_for_post_processing(aiScene* scene)
{
    // Tested before the two calls below, which search from this root.
    if (!scene->mRootNode)
        return false;
    keep_placed(scene->mRootNode, scene->mCameras, &scene->mNumCameras);
    keep_placed(scene->mRootNode, scene->mLights, &scene->mNumLights);
    return true;
}

}  // namespace

Loader3D_Assimp::Loader3D_Assimp()
{
    // The same identity that the module's deferred loader is created with, so both objects present
    // themselves alike.
    vyk::set_plugin_identity(*this, IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

Loader3D_Assimp::~Loader3D_Assimp() = default;

// ---- Life cycle ----

bool Loader3D_Assimp::initialize()
{
    return vyk::initialize_plugin_with(*this, [this] {
        tracef("version: %u.%u.%u", aiGetVersionMajor(), aiGetVersionMinor(),
               aiGetVersionRevision());
        // Made just to ask for the format list and gone when the lambda ends; each load makes its
        // own.
        Assimp::Importer importer;
        std::string extensions;
        importer.GetExtensionList(extensions);
        tracef("supported 3D formats: %s", extensions.c_str());
    });
}

bool Loader3D_Assimp::terminate() { return vyk::terminate_plugin(*this); }

// The class keeps no data of its own between loads, so there is nothing to start or stop.
bool Loader3D_Assimp::start() { return true; }

bool Loader3D_Assimp::stop() { return true; }

// ---- Loading ----

bool Loader3D_Assimp::load_from_file(Model* model, const char* filename)
{
    // Null options select the default flags.
    return load_from_file_v2(model, filename, nullptr);
}

bool Loader3D_Assimp::load_from_file_v2(Model* model, const char* filename, const char* options)
{
    if (!model || !filename)
        return false;
    const std::string path = vyk::loader_3d_model_path(get_model_dir(), filename);
    const unsigned int flags = assimp_flags_for_options(options);
    Assimp::Importer importer;
    // The importer takes ownership of the handler and deletes it, so it must come from new and
    // must not be deleted here.
    importer.SetIOHandler(new plugin_common::RegularFileIOSystem);
    // The library asserts (and aborts) on flags it refuses together, without an error text:
    // they are checked here first.
    if (!importer.ValidateFlags(flags)) {
        const std::string refusal = invalid_flags_text(flags);
        tracef_error("loading %s failed: %s", filename, refusal.c_str());
        return false;
    }
    // Assimp's FBX reader recurses down a node loop until the stack runs out.
    if (plugin_common::FbxHierarchyCheck::hierarchy_loops(path)) {
        tracef_error("loading %s failed: %s", filename, plugin_common::FbxHierarchyCheck::REFUSAL);
        return false;
    }
    // Read first, post-processed once checked; the importer owns the scene it reads.
    aiScene* read = const_cast<aiScene*>(importer.ReadFile(path, 0));
    // A failed read passes this test on purpose: Assimp has an error text for it, which the null
    // scene test below logs.
    if (read && !prepare_for_post_processing(read)) {
        tracef_error("loading %s failed: %s", filename, "the file has no node tree");
        return false;
    }
    // Works on the scene the importer holds, the very one just pruned. It gives null when a step
    // fails, so the next test covers both a failed read and a failed step.
    const aiScene* scene = read ? importer.ApplyPostProcessing(flags) : nullptr;
    if (!scene) {
        tracef_error("loading %s failed: %s", filename, importer.GetErrorString());
        return false;
    }
    const bool built = build_model(model, scene);
    if (!built)
        tracef_error("loading %s failed: %s", filename, importer.GetErrorString());
    importer.FreeScene();
    return built;
}

bool Loader3D_Assimp::load_scene_from_file(vyk::Scene*, const char*, const char*)
{
    tracef_error("load_scene_from_file - not implemented");
    return false;
}

// ---- Building the model ----

bool Loader3D_Assimp::build_model(Model* model, const aiScene* scene)
{
    // These two nulls are the only failures: a material or mesh that cannot be built is passed
    // over, and the model may end up with fewer children than the scene has meshes.
    if (!model || !scene)
        return false;
    for (unsigned int i = 0; i < scene->mNumMaterials; ++i)
        build_material(scene->mMaterials[i], model);
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i)
        if (Mesh* mesh = build_mesh(scene->mMeshes[i], nullptr, scene, model))
            model->add_child(mesh);
    return true;
}

bool Loader3D_Assimp::build_material(const aiMaterial* source, Model*)
{
    if (!source)
        return false;
    MaterialMgr* manager = MaterialMgr::get();
    aiString name;
    Material* material = nullptr;
    if (!material_name(source, &name)) {
        material = manager->create_material(nullptr);
    } else {
        // Leaves before any property is set: if two materials are both called "wood", the second
        // one's colours and texture are ignored and its meshes use the first.
        if (manager->get_resource(name.C_Str()))
            return true;
        material = manager->create_material(name.C_Str());
    }
    if (!material)
        return false;
    tracef("build_material - %s[%d] - ref counter: %d", material->get_name(), material->getid(),
           material->get_ref());

    material->set_diffuse(color_key(source, AI_MATKEY_COLOR_DIFFUSE, vyk::vec4(0.9f, 0.9f, 0.9f, 1)));
    material->set_specular(
        color_key(source, AI_MATKEY_COLOR_SPECULAR, vyk::vec4(0.6f, 0.6f, 0.6f, 1)));
    material->set_ambient(color_key(source, AI_MATKEY_COLOR_AMBIENT, vyk::vec4(0.7f, 0.7f, 0.7f, 1)));
    material->set_opacity(float_key(source, AI_MATKEY_OPACITY, 1.0f));
    const float shininess = float_key(source, AI_MATKEY_SHININESS, 16.0f);
    // Keeps zero out of the engine material: a missing key gives 16, a stored 0 gives 1, a stored
    // 32 stays 32.
    material->set_shininess(shininess == 0.0f ? 1.0f : shininess);

    aiString texture;
    // Takes the first diffuse texture alone; a material without one is still a success.
    if (source->Get(AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0), texture) == AI_SUCCESS) {
        tracef("build_material - %s[%d] - texture: %s", material->get_name(), material->getid(),
               texture.C_Str());
        material->async_loading_add_texture_filename(texture.C_Str());
    }
    return true;
}

Mesh* Loader3D_Assimp::build_mesh(const aiMesh* source, const aiMatrix4x4* transform,
                                  const aiScene* scene, Model* model)
{
    // Stands before create_mesh, so a mesh of points or lines alone leaves no engine mesh to undo.
    if (!source || !model || source->mNumVertices == 0 || count_triangle_faces(source) == 0)
        return nullptr;
    Mesh* mesh = model->create_mesh();
    if (!mesh)
        return nullptr;
    mesh->set_name(source->mName.C_Str());
    if (transform) {
        // Assimp's rows become the engine's columns.
        aiMatrix4x4 columns = *transform;
        // Done on a copy, as the node's matrix is const. A translation held in a4, b4, c4 moves to
        // d1, d2, d3, which are elements 12 to 14 counted from a1.
        columns.Transpose();
        mesh->set_transform(&columns.a1);
    }
    // Must precede alloc_vertex_data, which is given no count itself.
    mesh->set_vertex_alloc_params_num_vertices(source->mNumVertices);
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(count_triangle_faces(source), false)) {
        // The mesh has no parent yet, so the caller has nothing to detach.
        mesh->kill(nullptr, nullptr);
        return nullptr;
    }
    write_vertices(source, mesh);

    Material* material = _get_material(source->mMaterialIndex, scene, model);
    // Reached for an index out of range, a nameless material or a name the manager does not hold:
    // the mesh then gets a new unnamed material.
    if (!material)
        material = MaterialMgr::get()->create_material(nullptr);
    if (material) {
        mesh->add_material(material, nullptr);
        tracef("mesh: %s[%d] - material: %s[%d] added (ref counter: %d)", mesh->get_name(),
               mesh->getid(), material->get_name(), material->getid(), material->get_ref());
    }
    write_faces(source, mesh, material);
    return mesh;
}

// Needs the vertex storage already allocated. Vertex i of the source stays vertex i of the mesh,
// which lets write_faces copy indices unchanged.
void Loader3D_Assimp::write_vertices(const aiMesh* source, Mesh* mesh)
{
    vyk::GeometryCore* data = mesh->get_mesh_data();
    const aiColor4D* colors = source->mColors[0];
    const aiVector3D* uv0 = source->mTextureCoords[0];
    const aiVector3D* uv1 = source->mTextureCoords[1];
    for (unsigned int i = 0; i < source->mNumVertices; ++i) {
        const aiVector3D& p = source->mVertices[i];
        data->set_position(i, vyk::vec4(p.x, p.y, p.z, 1.0f));
        // Colours, both texture coordinate sets and normals are optional in Assimp, a null array
        // meaning absent; each is tested on its own.
        if (colors)
            data->set_color(i, colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        if (uv0)
            data->set_uv0(i, vyk::vec4(uv0[i].x, uv0[i].y, 1.0f, 1.0f));
        if (uv1)
            data->set_uv1(i, vyk::vec4(uv1[i].x, uv1[i].y, 1.0f, 1.0f));
        if (source->mNormals) {
            const aiVector3D& n = source->mNormals[i];
            data->set_normal(i, vyk::vec3(n.x, n.y, n.z));
        }
    }
    // Without source colours, every vertex is made opaque white.
    if (!colors)
        mesh->set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
}

void Loader3D_Assimp::write_faces(const aiMesh* source, Mesh* mesh, const Material* material)
{
    vyk::GeometryCore* data = mesh->get_mesh_data();
    int32_t* material_ids = data->get_face_material_ids();
    // Counts written triangles apart from f, so skipped faces leave no gap: a triangle, a line and
    // a triangle fill slots 0 and 1, as many as count_triangle_faces allowed.
    unsigned long triangle = 0;
    for (unsigned int f = 0; f < source->mNumFaces; ++f) {
        const aiFace& face = source->mFaces[f];
        if (!is_triangle_face(face))
            continue;
        data->set_face_indices(triangle, face.mIndices[0], face.mIndices[1], face.mIndices[2]);
        if (material_ids && material)
            material_ids[triangle] = material->getid();
        ++triangle;
    }
}

Material* Loader3D_Assimp::_get_material(unsigned int index, const aiScene* scene, Model*)
{
    // The index comes from the imported mesh, so it is checked before it reaches the material
    // array.
    if (!scene || index >= scene->mNumMaterials)
        return nullptr;
    aiString name;
    if (!material_name(scene->mMaterials[index], &name))
        return nullptr;
    return static_cast<Material*>(MaterialMgr::get()->get_resource(name.C_Str()));
}

// ---- Node walks ----

bool Loader3D_Assimp::processNode(const aiNode* node, const aiScene* scene, Node* parent,
                                  Model* model)
{
    if (!node || !scene || !parent || !model)
        return false;
    // Nodes refer to meshes by index into the scene, so a mesh named by two nodes is built twice,
    // once with each node's matrix.
    for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        const unsigned int index = node->mMeshes[i];
        if (index >= scene->mNumMeshes)
            continue;
        if (Mesh* mesh = build_mesh(scene->mMeshes[index], &node->mTransformation, scene, model))
            parent->add_child(mesh);
    }
    // Recurses depth first; a child's result is ignored, so a branch that stops early does not
    // keep its siblings from being walked.
    for (unsigned int i = 0; i < node->mNumChildren; ++i) {
        vyk::Object* object = model->create_object();
        parent->add_child(object);
        processNode(node->mChildren[i], scene, object, model);
    }
    return true;
}

bool Loader3D_Assimp::process_meshes(const aiNode* node, const aiScene* scene, Node* parent,
                                     Model* model)
{
    if (!node || !parent)
        return false;
    // The walk's own result is not passed on: true means only that node and parent were given.
    processNode(node, scene, parent, model);
    return true;
}
