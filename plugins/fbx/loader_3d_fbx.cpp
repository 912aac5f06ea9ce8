/*
 * Turns the node tree of an FBX, 3DS or OBJ file into engine meshes, materials and cameras. Each
 * load checks the name, lets open() import the file through the FBX layer, has process_scene()
 * walk the result, then destroys the manager. Everything read from the file hangs on that manager,
 * so what the engine keeps is copied during the walk. The manager is a member, so one loader
 * object can run only one load at a time. Materials are shared by name through the global
 * MaterialMgr, which links what build_materials() creates to what build_mesh() looks up.
 */
#include "plugins/fbx/loader_3d_fbx.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_common.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "plugins/common/fbx_hierarchy_check.h"
#include "plugins/fbx/fbx_layer/fbx_camera.h"
#include "plugins/fbx/fbx_layer/fbx_file_texture.h"
#include "plugins/fbx/fbx_layer/fbx_geometry_converter.h"
#include "plugins/fbx/fbx_layer/fbx_importer.h"
#include "plugins/fbx/fbx_layer/fbx_io_settings.h"
#include "plugins/fbx/fbx_layer/fbx_manager.h"
#include "plugins/fbx/fbx_layer/fbx_matrix.h"
#include "plugins/fbx/fbx_layer/fbx_mesh.h"
#include "plugins/fbx/fbx_layer/fbx_node.h"
#include "plugins/fbx/fbx_layer/fbx_scene.h"
#include "plugins/fbx/fbx_layer/fbx_surface_material.h"

namespace vyk {

using namespace fbx_layer;

namespace {

// Boolean import options that open() switches on by path, after the importer is initialized and
// before it imports. The loop there runs over the whole table, so a further option needs only an
// entry here.
const char* const IMPORT_SETTINGS[] = {
    "Import|AdvOptGrp|FileFormat|Fbx|Material",  "Import|AdvOptGrp|FileFormat|Fbx|Texture",
    "Import|AdvOptGrp|FileFormat|Fbx|Link",      "Import|AdvOptGrp|FileFormat|Fbx|Shape",
    "Import|AdvOptGrp|FileFormat|Fbx|Gobo",      "Import|AdvOptGrp|FileFormat|Fbx|Animation",
    "Import|AdvOptGrp|FileFormat|Fbx|Global_Settings", "Import|AdvOptGrp|FileFormat|Fbx|Pivot",
};

// The fourth value of an FbxDouble3 defaults to 0, so alpha is set to 1 here instead of being
// copied.
vec4 rgba(const FbxDouble3& c) { return vec4(float(c[0]), float(c[1]), float(c[2]), 1.0f); }

// The file's (x, y, z) in the engine's axes.
vec4 engine_point(const FbxDouble3& p) { return vec4(float(p[0]), float(-p[2]), float(p[1]), 1.0f); }

// A material is identified by its name alone: whatever the manager already holds under that name
// is reused, even if an earlier load put it there. The cast relies on the manager holding nothing
// but materials.
Material* known_material(const char* name)
{
    return static_cast<Material*>(MaterialMgr::get()->get_resource(name));
}

}  // namespace

Loader3D_FBX::Loader3D_FBX()
{
    vyk::set_plugin_identity(*this, IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

Loader3D_FBX::~Loader3D_FBX() = default;

bool Loader3D_FBX::initialize() { return vyk::initialize_plugin(*this); }
bool Loader3D_FBX::terminate() { return vyk::terminate_plugin(*this); }

bool Loader3D_FBX::accepts_file_name(const char* filename)
{
    return loader_3d_has_extension(filename, "fbx") || loader_3d_has_extension(filename, "3ds") ||
           loader_3d_has_extension(filename, "obj");
}

// ---- Loads ----

bool Loader3D_FBX::load_from_file(Model* model, const char* filename)
{
    // Null options mean the default, which is to triangulate and split.
    return load_from_file_v2(model, filename, nullptr);
}

bool Loader3D_FBX::load_from_file_v2(Model* model, const char* filename, const char* options)
{
    if (!model || !accepts_file_name(filename))
        return false;
    // The comparison is exact: null, an empty text or "triangulate_off" with a trailing space all
    // leave triangulation on.
    const bool triangulate = !(options && std::strcmp(options, "triangulate_off") == 0);
    FbxScene* source = open(filename, triangulate);
    if (!source)
        return false;
    // The null scene makes walk() pass over the cameras, which have nowhere to go in a model-only
    // load.
    const bool processed = process_scene(model, nullptr, source);
    // The source scene was created on this manager, so nothing may read it past this point. The
    // result is kept in a local for that reason.
    manager_->Destroy();
    manager_ = nullptr;
    return processed;
}

bool Loader3D_FBX::load_scene_from_file(Scene* scene, const char* filename, const char*)
{
    if (!scene || !accepts_file_name(filename))
        return false;
    FbxScene* source = open(filename, true);
    if (!source)
        return false;
    // Created only once the file is open, so a refused name or an unreadable file adds no empty
    // model to the scene.
    Model* model = scene->model_create();
    const bool processed = model && process_scene(model, scene, source);
    manager_->Destroy();
    manager_ = nullptr;
    return processed;
}

// On success manager_ stays set and the caller must destroy it after reading the scene. On failure
// manager_ is null again and the caller has nothing to release.
FbxScene* Loader3D_FBX::open(const char* filename, bool triangulate)
{
    const std::string path = loader_3d_model_path(get_model_dir(), filename);
    // Assimp, which reads the file, recurses down a node loop until the stack runs out.
    if (plugin_common::FbxHierarchyCheck::hierarchy_loops(path)) {
        tracef_error("loading %s failed: %s", filename, plugin_common::FbxHierarchyCheck::REFUSAL);
        return nullptr;
    }
    manager_ = FbxManager::Create();
    FbxIOSettings* settings = FbxIOSettings::Create(manager_, "IOSRoot");
    manager_->SetIOSettings(settings);
    FbxImporter* importer = FbxImporter::Create(manager_, "");
    if (!importer->Initialize(path.c_str(), -1, manager_->GetIOSettings())) {
        manager_->Destroy();
        manager_ = nullptr;
        return nullptr;
    }
    FbxScene* scene = FbxScene::Create(manager_, "VYK_fbx_scene");
    for (const char* setting : IMPORT_SETTINGS)
        settings->SetBoolProp(setting, true);
    importer->Import(scene);
    importer->Destroy();
    if (triangulate) {
        // Triangulation comes first because build_mesh() fills in only polygons of three corners.
        // The split then serves its material step, which gives a whole mesh a single material.
        FbxGeometryConverter converter(manager_);
        converter.Triangulate(scene, true, false);
        converter.SplitMeshesPerMaterial(scene, true);
    }
    return scene;
}

// ---- The node tree ----

bool Loader3D_FBX::process_scene(Model* model, Scene* scene, FbxScene* source)
{
    FbxNode* root = source->GetRootNode();
    if (!root)
        return false;
    // The model takes the root's transform itself; walk() then starts at the same root with no
    // parent mesh, so top-level meshes are added to the model directly.
    apply_transform(root, model);
    walk(root, nullptr, model, scene);
    return true;
}

// The global transform becomes the object's own, even below another mesh.
void Loader3D_FBX::apply_transform(FbxNode* node, Object* object)
{
    // The geometric transform is an offset of the node's own attribute that FBX does not pass on
    // to child nodes, so it is read here for each node. Standing on the right of the product, it
    // acts on the points before the global transform does.
    const FbxAMatrix geometric(node->GetGeometricTranslation(FbxNode::eSourcePivot),
                               node->GetGeometricRotation(FbxNode::eSourcePivot),
                               node->GetGeometricScaling(FbxNode::eSourcePivot));
    // The infinite time asks for the node's default pose instead of a moment of an animation.
    const FbxAMatrix global =
        node->EvaluateGlobalTransform(FBXSDK_TIME_INFINITE, FbxNode::eSourcePivot) * geometric;
    const FbxVector4 t = global.GetT();
    const FbxQuaternion q = global.GetQ();
    const FbxVector4 s = global.GetS();
    object->set_position(float(t[0]), float(t[1]), float(t[2]));
    object->set_orientation(quat(float(q[0]), float(q[1]), float(q[2]), float(q[3])));
    object->set_scale(float(s[0]), float(s[1]), float(s[2]));
}

// Visits a node before its children, so a mesh is built, placed and attached before anything below
// it. The recursion has no loop check of its own and relies on open() having refused files whose
// nodes loop.
void Loader3D_FBX::walk(FbxNode* node, Mesh* parent, Model* model, Scene* scene)
{
    FbxNodeAttribute* attribute = node->GetNodeAttribute();
    // A node without an attribute, such as a plain group, builds nothing itself, but its children
    // are still visited.
    const int type = attribute ? attribute->GetAttributeType() : 0;
    Mesh* made = nullptr;
    if (type == FbxNodeAttribute::eMesh) {
        made = build_mesh(node, model);
        if (made) {
            apply_transform(node, made);
            if (parent)
                parent->add_child(made);
            else
                model->add_child(made);
        }
    } else if (type == FbxNodeAttribute::eCamera && scene) {
        build_camera(node, scene);
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
        walk(node->GetChild(i), made, model, scene);
}

void Loader3D_FBX::build_camera(FbxNode* node, Scene* scene)
{
    FbxCamera* source = node->GetCamera();
    Camera* camera = scene->camera_create();
    if (!source || !camera)
        return;
    // An unnamed camera keeps the name the engine gave it.
    if (source->GetName()[0])
        camera->set_name(source->GetName());
    // Position and target go through the same change of axes, so the viewing direction stays
    // consistent: (1, 2, 3) in the file becomes (1, -3, 2).
    camera->set_position(engine_point(source->Position.Get()));
    camera->set_lookat(engine_point(source->InterestPosition.Get()));
    // The aspect ratio is a fixed 4:3, while the field of view and the clipping planes come from
    // the file.
    camera->build_projection_persp(float(source->FieldOfView.Get()), 1.333f,
                                   float(source->GetNearPlane()), float(source->GetFarPlane()),
                                   true);
}

// ---- Meshes and materials ----

Mesh* Loader3D_FBX::build_mesh(FbxNode* node, Model* model)
{
    FbxMesh* source = node->GetMesh();
    // Tested before create_mesh(), so an empty source leaves no mesh behind in the engine.
    if (!source || source->GetPolygonVertexCount() == 0 || source->GetPolygonCount() == 0)
        return nullptr;
    Mesh* mesh = model->create_mesh();
    if (!mesh)
        return nullptr;
    const char* name = source->GetNameOnly();
    if (name && name[0]) {
        mesh->set_name(name);
        tracef("Processing mesh (id=%d): %s", mesh->getid(), name);
    } else {
        tracef("Processing mesh (id=%d): _noname_", mesh->getid());
    }
    tracef("- polygon vertex count: %d", source->GetPolygonVertexCount());
    tracef("- polygon count: %d", source->GetPolygonCount());

    const int polygons = source->GetPolygonCount();
    // Every polygon gets three vertices of its own, with none shared, because normals and texture
    // coordinates may differ from corner to corner at the same point. A cube of 12 triangles thus
    // takes 36 vertices.
    mesh->set_vertex_alloc_params_num_vertices(3ul * polygons);
    if (!mesh->alloc_vertex_data()) {
        // The mesh has no parent yet, since walk() attaches it only after this method returns, so
        // it is disposed of here.
        mesh->kill(nullptr, nullptr);
        return nullptr;
    }
    mesh->alloc_face_data(polygons, false);

    const FbxVector4* points = source->GetControlPoints();
    FbxGeometryElementUV* uv = source->GetElementUV(0);
    GeometryCore* data = mesh->get_mesh_data();
    // Starts at zero so that a polygon that is not a triangle, possible with "triangulate_off",
    // becomes the face (0, 0, 0), which covers no area. Face numbers still match polygon numbers:
    // if polygon 2 is a quad, face 3 keeps vertices 9, 10 and 11.
    std::vector<uint32_t> corners(3ul * polygons, 0);
    for (int i = 0; i < polygons; ++i) {
        if (source->GetPolygonSize(i) != 3)
            continue;
        for (int k = 0; k < 3; ++k) {
            // Corner 1 of polygon 4 is vertex 13, whatever control point it refers to.
            const unsigned long v = 3ul * i + k;
            const FbxVector4& p = points[source->GetPolygonVertex(i, k)];
            data->set_position(v, vec4(float(p[0]), float(p[1]), float(p[2]), 1.0f));
            FbxVector4 normal;
            source->GetPolygonVertexNormal(i, k, normal);
            data->set_normal(v, vec3(float(normal[0]), float(normal[1]), float(normal[2])));
            // Only the first UV set is read; without one, uv0 is not written.
            if (uv) {
                const FbxVector2& t = uv->GetDirectArray()[source->GetTextureUVIndex(i, k)];
                data->set_uv0(v, vec4(float(t[0]), float(t[1]), 1.0f, 1.0f));
            }
            corners[v] = static_cast<uint32_t>(v);
        }
    }

    // Must run before the lookup below, which finds this mesh's material by name only once it has
    // been created.
    build_materials(node, model);
    FbxLayer* layer = source->GetLayer(0, FbxLayerElement::eMaterial);
    FbxLayerElementMaterial* element = layer ? layer->GetMaterials() : nullptr;
    // Only a material that covers the whole mesh is assigned here. The first entry of the index
    // array is then the node's material slot for all polygons.
    if (element && element->GetMappingMode() == FbxLayerElement::eAllSame &&
        !element->GetIndexArray().empty()) {
        FbxSurfaceMaterial* first = node->GetMaterial(element->GetIndexArray()[0]);
        Material* material = first ? known_material(first->GetName()) : nullptr;
        int32_t* ids = data->get_face_material_ids();
        if (material) {
            mesh->add_material(material, nullptr);
            // The faces store the engine's material id, not the file's slot number. Without an id
            // array the material is still added to the mesh.
            for (int i = 0; ids && i < polygons; ++i)
                ids[i] = material->getid();
        }
    }
    for (int i = 0; i < polygons; ++i)
        data->set_face_indices(i, corners[3ul * i], corners[3ul * i + 1], corners[3ul * i + 2]);
    mesh->set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
    return mesh;
}

// Runs once for each mesh built, so a material used by ten meshes is met ten times but created
// only at the first.
void Loader3D_FBX::build_materials(FbxNode* node, Model* model)
{
    tracef("Processing materials...");
    tracef("Num materials: %d", node->GetMaterialCount());
    for (int i = 0; i < node->GetMaterialCount(); ++i) {
        FbxSurfaceMaterial* source = node->GetMaterial(i);
        // A known material is left exactly as it is: the file's colours and textures do not
        // overwrite it, and it is not added to this model here.
        if (!source || known_material(source->GetName()))
            continue;
        Material* material = MaterialMgr::get()->create_material(source->GetName());
        if (!material)
            continue;
        model->add_material(material, nullptr);
        tracef("- material %d (id=%d): %s", i, material->getid(), material->get_name());
        const FbxProperty diffuse = source->FindProperty(FbxSurfaceMaterial::sDiffuse);
        if (diffuse.GetSrcObjectCount() > 0) {
            // Only the first texture connected to the diffuse property is used.
            if (FbxFileTexture* texture = diffuse.GetSrcObject(0)) {
                tracef("  - texture filename: %s", texture->GetFileName());
                tracef("  - texture relative filename: %s", texture->GetRelativeFileName());
                // Only the relative name is queued for loading; the absolute one appears in the
                // log alone. An empty relative name queues nothing.
                if (texture->GetRelativeFileName()[0])
                    material->async_loading_add_texture_filename(texture->GetRelativeFileName());
            }
        }
        // The cast gives null for a material that is not Phong, which then keeps the values
        // create_material() gave it.
        if (FbxSurfacePhong* phong = FbxCast<FbxSurfacePhong>(source)) {
            material->set_ambient(rgba(phong->Ambient.Get()));
            material->set_diffuse(rgba(phong->Diffuse.Get()));
            material->set_specular(rgba(phong->Specular.Get()));
            material->set_shininess(float(phong->Shininess.Get()));
            material->set_opacity(float(phong->TransparencyFactor.Get()));
        }
    }
}

}  // namespace vyk
