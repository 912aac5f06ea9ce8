/*
 * Implements the layer's objects on top of Assimp: matrices, materials, meshes, nodes, the manager
 * and the import that fills them. Initialize reads a file into the manager's Import, and Import
 * turns that into a scene by converting the materials first and then walking the node tree.
 * Callers then read the result through index-checked getters, which answer a bad index with null,
 * -1 or false. Triangulate rewrites the polygon lists of the scene's meshes in place, so polygon
 * numbers and sizes taken before it no longer hold afterwards.
 */
#include "plugins/fbx/fbx_layer/fbx_layer.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstring>

namespace fbx_layer {

// The Assimp importer owns the scene it read, so the scene pointer is good only while this object
// lives and its importer reads nothing else.
struct FbxManager::Import {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

// The one property name that FindProperty knows; it is compared by content, not by address.
const char* FbxSurfaceMaterial::sDiffuse = "DiffuseColor";

namespace {

// Multiplying by it turns radians into degrees, as for the camera's field of view; dividing turns
// degrees into radians, as for the matrix's Euler angles.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

FbxVector4 to_vector(const aiVector3D& v, double w) { return FbxVector4(v.x, v.y, v.z, w); }

// Takes the key, type and index that an AI_MATKEY macro expands to, and gives the fallback when
// the material lacks that colour.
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

// Goes to double before any multiplication, so the products that walk chains from parent to child
// lose little precision.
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
    // The specular test below is reached only when the material names no shading model; a model
    // that is neither Phong nor Blinn gives false even with a specular colour.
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
        // The layer stores transparency, Assimp opacity: 0.9 becomes about 0.1, and a missing
        // opacity becomes 0, fully opaque.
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
        // Only the first diffuse texture is kept, for Phong and plain materials alike; it is what
        // FindProperty later hands out through diffuse_.
        material->diffuse_.textures_.push_back(file);
    }
    return material;
}

// Points, normals and UVs keep Assimp's vertex numbering, which is why a polygon's vertex index
// can be used directly in each of these lists. Points get w 1 and normals w 0.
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

// Shares the manager, the Assimp scene and the converted materials between the steps of one
// import, so that the recursion passes on only what changes.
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
        const aiMesh* mesh = source->mMeshes[mesh_index];
        FbxMesh* attribute = make_mesh(manager, mesh);
        node->attribute_ = attribute;
        scene->meshes_.push_back(attribute);
        // The index counts in Assimp's material order, which the list follows; one beyond the list
        // leaves the node without a material.
        if (mesh->mMaterialIndex < materials.size())
            node->materials_.push_back(materials[mesh->mMaterialIndex]);
        return node;
    }

    // Looks for a camera named like the node, since Assimp links the two by name only. The first
    // match wins, and null means the node carries no camera.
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
            // The target is the position plus the look direction, moved as a point so that the
            // node's translation applies to it too.
            camera->InterestPosition.value = global.MultT(to_vector(c->mPosition + c->mLookAt, 1.0));
            // Radians to degrees: 0.5 becomes about 28.65.
            camera->FieldOfView.value = c->mHorizontalFOV * DEGREES_PER_RADIAN;
            camera->near_ = c->mClipPlaneNear;
            camera->far_ = c->mClipPlaneFar;
            return camera;
        }
        return nullptr;
    }

    // Returns the converted node with its whole subtree, recursing one level for each level of the
    // source. Each global transform is the parent's global times the node's local one, so the
    // order of the product matters.
    FbxNode* walk(const aiNode* source_node, const aiMatrix4x4t<double>& parent, FbxScene* scene)
    {
        const aiMatrix4x4t<double> global = parent * to_double(source_node->mTransformation);
        const FbxAMatrix global_matrix(global);
        FbxNode* node = nullptr;
        unsigned int first_extra = 0;
        if (source_node->mNumMeshes > 0) {
            node = mesh_node(source_node->mName.C_Str(), source_node->mMeshes[0], global_matrix,
                             scene);
            // The first mesh is now on the node itself, so the loop below starts at the second; a
            // node without meshes never enters it.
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
        for (unsigned int i = 0; i < source_node->mNumChildren; ++i)
            node->children_.push_back(walk(source_node->mChildren[i], global, scene));
        return node;
    }
};

}  // namespace

// ---- Matrices ----

FbxAMatrix::FbxAMatrix(const FbxVector4& t, const FbxVector4& r, const FbxVector4& s)
{
    aiMatrix4x4t<double> rotation;
    // The angles come in degrees and Assimp takes radians.
    rotation.FromEulerAnglesXYZ(r[0] / DEGREES_PER_RADIAN, r[1] / DEGREES_PER_RADIAN,
                                r[2] / DEGREES_PER_RADIAN);
    aiMatrix4x4t<double> translation, scaling;
    aiMatrix4x4t<double>::Translation(aiVector3t<double>(t[0], t[1], t[2]), translation);
    aiMatrix4x4t<double>::Scaling(aiVector3t<double>(s[0], s[1], s[2]), scaling);
    // Read from the right: a point is scaled, then rotated, then moved. With scale 2, no rotation
    // and translation (10,0,0), the point (1,0,0) becomes (12,0,0).
    m_ = translation * rotation * scaling;
}

// Applies the full transform, translation included, and ignores the w of its argument, so it suits
// points and not directions.
FbxVector4 FbxAMatrix::MultT(const FbxVector4& point) const
{
    const aiVector3t<double> p = m_ * aiVector3t<double>(point[0], point[1], point[2]);
    return FbxVector4(p.x, p.y, p.z, 1.0);
}

// Assimp's matrices keep the translation in the fourth column, hence a4, b4 and c4.
FbxVector4 FbxAMatrix::GetT() const { return FbxVector4(m_.a4, m_.b4, m_.c4, 1.0); }

// Decomposes the matrix and keeps only the rotation; the parts are passed on by name, in x, y, z,
// w order.
FbxQuaternion FbxAMatrix::GetQ() const
{
    aiVector3t<double> scaling, position;
    aiQuaterniont<double> rotation;
    m_.Decompose(scaling, rotation, position);
    return FbxQuaternion(rotation.x, rotation.y, rotation.z, rotation.w);
}

FbxVector4 FbxAMatrix::GetS() const
{
    aiVector3t<double> scaling, position;
    aiQuaterniont<double> rotation;
    m_.Decompose(scaling, rotation, position);
    return FbxVector4(scaling.x, scaling.y, scaling.z, 0.0);
}

// ---- Materials and meshes ----

FbxFileTexture* FbxProperty::GetSrcObject(int index) const
{
    return index >= 0 && index < GetSrcObjectCount() ? textures_[index] : nullptr;
}

// Returns a copy of the property, and a default one for any name but sDiffuse. The name must not
// be null, as strcmp reads it.
FbxProperty FbxSurfaceMaterial::FindProperty(const char* name) const
{
    return std::strcmp(name, sDiffuse) == 0 ? diffuse_ : FbxProperty();
}

// Counts corners, not distinct points: two triangles that share an edge give 6, though they use 4
// points.
int FbxMesh::GetPolygonVertexCount() const
{
    int count = 0;
    for (const std::vector<int>& polygon : polygons_)
        count += static_cast<int>(polygon.size());
    return count;
}

int FbxMesh::GetPolygonSize(int polygon) const
{
    return polygon >= 0 && polygon < GetPolygonCount()
               ? static_cast<int>(polygons_[polygon].size())
               : -1;
}

int FbxMesh::GetPolygonVertex(int polygon, int corner) const
{
    // This also catches a bad polygon number: GetPolygonSize then gives -1, and no corner from 0
    // up is below that.
    if (corner < 0 || corner >= GetPolygonSize(polygon))
        return -1;
    return polygons_[polygon][corner];
}

bool FbxMesh::GetPolygonVertexNormal(int polygon, int corner, FbxVector4& normal) const
{
    const int index = GetPolygonVertex(polygon, corner);
    // A mesh without normals has an empty list, so every index fails here. On false the caller's
    // normal is left as it was.
    if (index < 0 || static_cast<size_t>(index) >= normals_.size())
        return false;
    normal = normals_[index];
    return true;
}

// There is at most one UV set, so only index 0 can give one, and even that is null when the source
// had no UVs.
FbxGeometryElementUV* FbxMesh::GetElementUV(int index) { return index == 0 ? uv_.get() : nullptr; }

FbxLayer* FbxMesh::GetLayer(int index, FbxLayerElement::EType type)
{
    return index == 0 && type == FbxLayerElement::eMaterial ? &layer_ : nullptr;
}

// Splits each polygon into a fan around its first corner: 4,5,6,7 becomes 4,5,6 and 4,6,7.
// Triangles come out unchanged, so a second run alters nothing, and polygons of fewer than three
// corners disappear. Points, normals and UVs need no change, because only indices are regrouped.
void FbxMesh::triangulate()
{
    std::vector<std::vector<int>> triangles;
    for (const std::vector<int>& polygon : polygons_)
        for (size_t k = 2; k < polygon.size(); ++k)
            triangles.push_back({polygon[0], polygon[k - 1], polygon[k]});
    polygons_.swap(triangles);
}

FbxNode* FbxNode::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? children_[index] : nullptr;
}

// The import gives a node a single attribute, a mesh, a camera or null; the cast here and in
// GetCamera tells them apart.
FbxMesh* FbxNode::GetMesh() const { return FbxCast<FbxMesh>(attribute_); }

FbxCamera* FbxNode::GetCamera() const { return FbxCast<FbxCamera>(attribute_); }

FbxSurfaceMaterial* FbxNode::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? materials_[index] : nullptr;
}

// ---- Manager, importer, scene ----

FbxManager::FbxManager() = default;
// Defined here, after Import, because destroying the held import needs its complete type.
FbxManager::~FbxManager() = default;

FbxManager* FbxManager::Create() { return new FbxManager; }

// Fits only a manager made by Create, with new; the pointer must not be used after this call.
void FbxManager::Destroy() { delete this; }

FbxScene* FbxScene::Create(FbxManager* manager, const char* name)
{
    FbxScene* scene = manager->make<FbxScene>();
    scene->set_name(name);
    return scene;
}

FbxIOSettings* FbxIOSettings::Create(FbxManager* manager, const char* name)
{
    FbxIOSettings* settings = manager->make<FbxIOSettings>();
    settings->set_name(name);
    return settings;
}

FbxImporter* FbxImporter::Create(FbxManager* manager, const char* name)
{
    FbxImporter* importer = manager->make<FbxImporter>();
    importer->set_name(name);
    // Initialize and Import both work through this pointer, so an importer has to be made here.
    importer->manager_ = manager;
    return importer;
}

bool FbxImporter::Initialize(const char* path, int, FbxIOSettings*)
{
    // A new read drops the previous import, and the Assimp scene it owned goes with it.
    manager_->import_.reset(new FbxManager::Import);
    Assimp::Importer& importer = manager_->import_->importer;
    // Pivots collapsed: the node transforms then hold the geometric ones.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    // The zero asks for no post-processing, so faces keep the corner counts Assimp read. A failed
    // read gives null, which Import then refuses.
    manager_->import_->scene = importer.ReadFile(path, 0);
    return manager_->import_->scene != nullptr;
}

bool FbxImporter::Import(FbxScene* scene)
{
    const aiScene* source = manager_->import_ ? manager_->import_->scene : nullptr;
    if (!scene || !source || !source->mRootNode)
        return false;
    TreeBuilder builder{manager_, source, {}};
    // Materials come before the walk, since mesh_node looks them up by index as it makes each
    // node.
    for (unsigned int i = 0; i < source->mNumMaterials; ++i)
        builder.materials.push_back(make_material(manager_, source->mMaterials[i]));
    scene->root_ = builder.walk(source->mRootNode, aiMatrix4x4t<double>(), scene);
    return true;
}

bool FbxGeometryConverter::Triangulate(FbxScene* scene, bool, bool)
{
    if (!scene)
        return false;
    // Goes through the scene's flat mesh list, so meshes on nested nodes are reached without
    // walking the tree.
    for (FbxMesh* mesh : scene->meshes_)
        mesh->triangulate();
    return true;
}

bool FbxGeometryConverter::SplitMeshesPerMaterial(FbxScene* scene, bool)
{
    return scene != nullptr;
}

}  // namespace fbx_layer
