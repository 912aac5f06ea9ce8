/*
 * Turns a 3DS file into engine materials, meshes and cameras in two phases. The read phase copies
 * what it needs from the lib3ds structures into materials_, meshes_ and cameras_; the file is then
 * freed, and the build phase makes engine objects from those records alone. Materials are built
 * before meshes, because a face finds its material by index in materials_. The records and the
 * face material lists are members shared by these steps, so a completed load ends in free_memory,
 * which keeps one file's data out of the next.
 */
#include "core/loaders/loader_3d_lib3ds.h"

#include <cmath>
#include <cstring>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/lib3ds_adapter.h"
#include "core/loaders/loader_3d_common.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"

namespace vyk {

namespace ad = lib3ds_adapter;

namespace {

// The scan stops after max_chars even when no terminator turns up, so a longer name is cut instead
// of being read past its buffer.
std::string bounded(const char* text, size_t max_chars)
{
    return std::string(text, strnlen(text, max_chars));
}

// Plain substring search: "material mesh" selects both kinds, and null options select none.
bool has_word(const char* options, const char* word)
{
    return options && std::strstr(options, word);
}

// The file's (x, y, z) in the engine's axes.
vec3 engine_axes(const float* v) { return vec3(v[0], v[2], -v[1]); }

// A zero vector comes back unchanged, which avoids a division by zero for a vertex that no face
// uses.
vec3 normalised(vec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? vec3(v.x / length, v.y / length, v.z / length) : v;
}

}  // namespace

Loader3D_Lib3ds::Loader3D_Lib3ds()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_LOADER_3D, "VYK_plugin_core_lib3ds",
                             "Lib3ds loader (core plugin).", VYK_PLUGIN_BUILD_INFO);
}

Loader3D_Lib3ds::~Loader3D_Lib3ds() = default;

// Besides opening the file, this gathers the material index of every face, per mesh. write_mesh
// looks the lists up by mesh pointer, so they have meaning only while this file is open. The
// caller owns the returned file and must free it.
Lib3dsFile* Loader3D_Lib3ds::open(const char* filename)
{
    if (!loader_3d_has_extension(filename, "3ds"))
        return nullptr;
    const std::string path = loader_3d_model_path(get_model_dir(), filename);
    std::string refusal;
    Lib3dsFile* file = ad::file_open(path.c_str(), &refusal);
    if (file)
        face_material_indices_ = ad::face_material_indices(file);
    else if (!refusal.empty())
        tracef_error("file %s refused: %s.", path.c_str(), refusal.c_str());
    return file;
}

bool Loader3D_Lib3ds::load_from_file(Model* model, const char* filename)
{
    if (!model)
        return false;
    Lib3dsFile* file = open(filename);
    if (!file)
        return false;
    read_materials(file);
    // read_meshes finds meshes by walking nodes, so a file without any would yield no mesh unless
    // nodes are made for it first.
    if (!file->nodes)
        ad::create_nodes_for_meshes(file);
    // Evaluating frame 0 computes the node matrices that write_mesh places the points with, so it
    // has to come after the nodes exist and before the meshes are read.
    lib3ds_file_eval(file, 0.0f);
    read_meshes(file);
    // The records hold copies by now, so nothing below needs the file.
    ad::file_free(file);

    build_materials(model);
    build_model(model);
    free_memory();
    return true;
}

bool Loader3D_Lib3ds::load_from_file_v2(Model* model, const char* filename, const char*)
{
    return load_from_file(model, filename);
}

bool Loader3D_Lib3ds::load_scene_from_file(Scene* scene, const char* filename,
                                           const char* options)
{
    if (!scene || !loader_3d_has_extension(filename, "3ds"))
        return false;
    // The three kinds are independent: without "material", materials_ stays empty and the meshes
    // get the fallback material of build_mesh.
    const bool materials = has_word(options, "material");
    const bool meshes = has_word(options, "mesh");
    const bool cameras = has_word(options, "camera");
    Lib3dsFile* file = open(filename);
    if (!file)
        return false;
    if (materials)
        read_materials(file);
    if (meshes) {
        if (!file->nodes)
            ad::create_nodes_for_meshes(file);
        lib3ds_file_eval(file, 0.0f);
        read_meshes(file);
    }
    if (cameras)
        read_cameras(file);
    ad::file_free(file);

    // The model stays null when no meshes are asked for; build_material accepts that and creates
    // the materials without attaching them.
    Model* model = meshes ? scene->model_create() : nullptr;
    if (materials)
        build_materials(model);
    if (meshes)
        build_model(model);
    if (cameras)
        build_cameras(scene);
    free_memory();
    return true;
}

// Records are kept in the order of ad::materials, which has to stay so because build_mesh uses the
// face indices to subscript materials_.
bool Loader3D_Lib3ds::read_materials(Lib3dsFile* file)
{
    const std::vector<Lib3dsMaterial*> all = ad::materials(file);
    if (all.empty())
        return false;
    // build_material looks materials up by name, so two with one name would share a single engine
    // material. One clash renames the whole list by position: "a", "b", "a" become VYK_mat_0,
    // VYK_mat_1 and VYK_mat_2. Face indices are numbers gathered in open, so the renaming does not
    // disturb them.
    bool duplicate = false;
    for (size_t i = 1; i < all.size() && !duplicate; ++i)
        for (size_t j = 0; j < i && !duplicate; ++j)
            duplicate = std::strncmp(all[i]->name, all[j]->name, sizeof all[i]->name) == 0;
    if (duplicate)
        for (size_t i = 0; i < all.size(); ++i)
            std::snprintf(all[i]->name, sizeof all[i]->name, "VYK_mat_%d", static_cast<int>(i));

    for (Lib3dsMaterial* m : all) {
        VYKLib3dsMaterial record;
        record.name = bounded(m->name, 127);
        for (int c = 0; c < 3; ++c) {
            record.ambient[c] = m->ambient[c];
            record.diffuse[c] = m->diffuse[c];
            record.specular[c] = m->specular[c];
        }
        // Maps the file's fraction to an exponent on a doubling scale: 0 gives 2, 0.5 gives 2^6 =
        // 64 and 1 gives 2^11 = 2048.
        record.shininess = std::pow(2.0f, 10.0f * m->shininess + 1.0f);
        record.opacity = 1.0f - m->transparency;
        record.texture = bounded(m->texture1_map.name, 255);
        materials_.push_back(std::move(record));
    }
    return true;
}

bool Loader3D_Lib3ds::read_meshes(Lib3dsFile* file)
{
    write_nodes(file, ad::nodes(file));
    return true;
}

// Depth first, parent before children. A node of another type is skipped together with everything
// below it.
void Loader3D_Lib3ds::write_nodes(Lib3dsFile* file, const std::vector<Lib3dsNode*>& siblings)
{
    for (Lib3dsNode* node : siblings) {
        if (node->type != LIB3DS_OBJECT_NODE)
            continue;
        write_mesh(file, node);
        write_nodes(file, ad::children(node));
    }
}

// Makes one record per node, not per mesh: a mesh placed by two nodes gives two records with their
// own positions. A node without a mesh, or whose mesh has no points, adds nothing, but write_nodes
// still visits its children.
void Loader3D_Lib3ds::write_mesh(Lib3dsFile* file, Lib3dsNode* node)
{
    Lib3dsMesh* mesh = ad::mesh_for_node(file, node);
    if (!mesh || mesh->points == 0 || !mesh->pointL)
        return;
    sLib3dsMesh record;
    const char* instance = node->data.object.instance;
    // The instance name wins when there is one, since nodes placing the same mesh may share the
    // node name.
    record.name = bounded(instance[0] ? instance : node->name, 127);

    // World transform: node matrix × translation(−pivot) × inverse(mesh matrix). Each instance
    // transforms its own copy: the file's points stay as read for the next instance.
    Lib3dsMatrix inverse_mesh;
    lib3ds_matrix_copy(inverse_mesh, mesh->matrix);
    lib3ds_matrix_inv(inverse_mesh);
    Lib3dsMatrix placed;
    lib3ds_matrix_copy(placed, node->matrix);
    const float* pivot = node->data.object.pivot;
    lib3ds_matrix_translate_xyz(placed, -pivot[0], -pivot[1], -pivot[2]);
    Lib3dsMatrix world;
    ad::matrix_mult(world, placed, inverse_mesh);

    std::vector<Lib3dsPoint> points(mesh->points);
    record.positions.resize(3ul * mesh->points);
    for (Lib3dsDword i = 0; i < mesh->points; ++i) {
        lib3ds_vector_transform(points[i].pos, world, mesh->pointL[i].pos);
        std::memcpy(&record.positions[3ul * i], points[i].pos, sizeof(Lib3dsVector));
    }
    // Texture coordinates only when every point has one.
    if (mesh->texelL && mesh->texels == mesh->points) {
        record.texcoords.resize(2ul * mesh->texels);
        for (Lib3dsDword i = 0; i < mesh->texels; ++i) {
            record.texcoords[2ul * i] = mesh->texelL[i][0];
            record.texcoords[2ul * i + 1] = mesh->texelL[i][1];
        }
    }

    // Faces naming a point past the list are dropped.
    const std::vector<int>& indices = face_material_indices_[mesh];
    std::vector<Lib3dsFace> kept;
    for (Lib3dsDword f = 0; f < mesh->faces && mesh->faceL; ++f) {
        const Lib3dsFace& face = mesh->faceL[f];
        if (face.points[0] >= mesh->points || face.points[1] >= mesh->points ||
            face.points[2] >= mesh->points)
            continue;
        // Counts kept faces, while the material list below is read by f, the face's number in the
        // file. If face 1 of three is dropped, face 2 becomes number 1 but still takes indices[2].
        const int32_t number = static_cast<int32_t>(kept.size());
        const int material = f < indices.size() ? indices[f] : -1;
        // Two entries are stored per face, face number then material index, and build_mesh reads
        // the second at 2 * f + 1. A face without a material stores 0 for both.
        record.face_materials.push_back(material != -1 ? number : 0);
        record.face_materials.push_back(material != -1 ? material : 0);
        for (Lib3dsWord p : face.points)
            record.faces.push_back(p);
        kept.push_back(face);
    }
    if (!kept.empty()) {
        // Normals of the placed points and the kept faces; the file's lists are put back.
        std::vector<Lib3dsVector> normals(3 * kept.size());
        // The normal calculation reads its input from the mesh, so the mesh borrows the local
        // lists for that one call. They must be swapped back before this method returns: the
        // vectors die here, and both the next instance and ad::file_free still use the mesh. The
        // point count needs no change, as points has one entry for each file point.
        Lib3dsPoint* file_points = mesh->pointL;
        Lib3dsFace* file_faces = mesh->faceL;
        const Lib3dsDword file_face_count = mesh->faces;
        mesh->pointL = points.data();
        mesh->faceL = kept.data();
        mesh->faces = static_cast<Lib3dsDword>(kept.size());
        ad::mesh_calculate_vertex_normals(mesh, normals.data());
        mesh->pointL = file_points;
        mesh->faceL = file_faces;
        mesh->faces = file_face_count;
        // Three corners of three floats make nine per face, so two kept faces give 18 floats.
        record.normals.resize(9 * kept.size());
        std::memcpy(record.normals.data(), normals.data(), record.normals.size() * sizeof(float));
    }
    meshes_.push_back(std::move(record));
}

bool Loader3D_Lib3ds::read_cameras(Lib3dsFile* file)
{
    const std::vector<Lib3dsCamera*> all = ad::cameras(file);
    for (Lib3dsCamera* c : all) {
        sLib3dsCamera record;
        record.name = bounded(c->name, 63);
        // The conversion turns (1, 2, 3) into (1, 3, -2): the file's z becomes the engine's y. It
        // is a pure rotation, so it does not mirror anything.
        const vec3 position = engine_axes(c->position);
        const vec3 target = engine_axes(c->target);
        record.position[0] = position.x;
        record.position[1] = position.y;
        record.position[2] = position.z;
        record.target[0] = target.x;
        record.target[1] = target.y;
        record.target[2] = target.z;
        record.fov = c->fov;
        record.near_range = c->near_range;
        record.far_range = c->far_range;
        cameras_.push_back(std::move(record));
    }
    return !all.empty();
}

bool Loader3D_Lib3ds::build_materials(Model* model)
{
    for (VYKLib3dsMaterial& record : materials_)
        build_material(&record, model);
    return true;
}

// With a model, a material the manager already knows by name is reused as it stands: its colours
// and texture are not overwritten by the record. Otherwise a new one is created and filled in.
bool Loader3D_Lib3ds::build_material(VYKLib3dsMaterial* record, Model* model)
{
    if (!record)
        return false;
    MaterialMgr* manager = MaterialMgr::get();
    Resource* known = manager->get_resource(record->name.c_str());
    if (known && model) {
        record->engine_material = static_cast<Material*>(known);
        // Guards against adding the same material to the model twice.
        if (!model->get_material_by_name(record->name.c_str()))
            model->add_material(record->engine_material, nullptr);
        return true;
    }
    Material* material = manager->create_material(record->name.c_str());
    if (!material)
        return false;
    if (model)
        model->add_material(material, nullptr);
    record->engine_material = material;
    material->set_ambient(record->ambient[0], record->ambient[1], record->ambient[2], 1.0f);
    material->set_diffuse(record->diffuse[0], record->diffuse[1], record->diffuse[2], 1.0f);
    material->set_specular(record->specular[0], record->specular[1], record->specular[2], 1.0f);
    material->set_shininess(record->shininess == 0.0f ? 1.0f : record->shininess);
    material->set_opacity(record->opacity);
    if (!record->texture.empty())
        material->async_loading_add_texture_filename(record->texture.c_str());
    return true;
}

// Records that build_mesh turns down are left out, and the remaining ones still become children of
// the model.
bool Loader3D_Lib3ds::build_model(Model* model)
{
    if (!model)
        return false;
    for (sLib3dsMesh& record : meshes_)
        if (build_mesh(&record, model))
            model->add_child(record.engine_mesh);
    return true;
}

// Needs build_materials to have run, since it reads engine_material from the records. Positions
// and normals are converted to the engine's axes here; up to this point they are in the file's
// axes.
bool Loader3D_Lib3ds::build_mesh(sLib3dsMesh* record, Model* model)
{
    if (!record || !model || record->num_vertices() < 3 || record->num_faces() == 0)
        return false;
    Mesh* mesh = model->create_mesh();
    if (!mesh)
        return false;
    const unsigned long num_vertices = record->num_vertices();
    const unsigned long num_faces = record->num_faces();
    mesh->set_name(record->name.c_str());
    mesh->set_vertex_alloc_params_num_vertices(num_vertices);
    // Both allocations must succeed before any data is written; on failure the half-made mesh is
    // killed and engine_mesh is left unset by this call.
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(num_faces, false)) {
        mesh->kill(nullptr, nullptr);
        return false;
    }
    record->engine_mesh = mesh;

    // A vertex normal is the normalised sum of its corners' normals; a face normal the
    // normalised mean of its three corners'.
    std::vector<vec3> vertex_normals(num_vertices, vec3(0.0f, 0.0f, 0.0f));
    std::vector<vec3> face_normals(num_faces, vec3(0.0f, 0.0f, 0.0f));
    // Without a full set of nine floats per face the sums stay zero, and so do the normals written
    // below.
    if (record->normals.size() == 9 * num_faces)
        for (unsigned long f = 0; f < num_faces; ++f)
            for (int k = 0; k < 3; ++k) {
                const vec3 n = engine_axes(&record->normals[9 * f + 3 * k]);
                vertex_normals[record->faces[3 * f + k]] += n;
                face_normals[f] += n;
            }

    GeometryCore* data = mesh->get_mesh_data();
    const bool has_texcoords = record->texcoords.size() == 2 * num_vertices;
    for (unsigned long i = 0; i < num_vertices; ++i) {
        data->set_position(i, vec4(engine_axes(&record->positions[3 * i])));
        if (has_texcoords)
            data->set_uv0(i, vec4(record->texcoords[2 * i], record->texcoords[2 * i + 1], 0, 1));
        // Corners facing (0, 0, 1) and (0, 1, 0) sum to (0, 1, 1), which is stored as about (0,
        // 0.707, 0.707).
        data->set_normal(i, normalised(vertex_normals[i]));
    }
    mesh->set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);

    Material* fallback = MaterialMgr::get()->create_material(nullptr);
    vec4* normals_out = data->get_face_normals();
    int32_t* materials_out = data->get_face_material_ids();
    std::vector<Material*> added;
    auto use = [&](Material* material) {
        // Many faces share a material, so it is attached to the mesh only at its first use.
        for (Material* m : added)
            if (m == material)
                return;
        added.push_back(material);
        mesh->add_material(material, nullptr);
    };
    for (unsigned long f = 0; f < num_faces; ++f) {
        data->set_face_indices(f, record->faces[3 * f], record->faces[3 * f + 1],
                               record->faces[3 * f + 2]);
        if (normals_out) {
            // The sum serves as well as the mean, because normalising removes the factor of three.
            const vec3 n = normalised(face_normals[f]);
            normals_out[f].x = n.x;
            normals_out[f].y = n.y;
            normals_out[f].z = n.z;
        }
        Material* material = nullptr;
        const int32_t index = record->face_materials[2 * f + 1];
        // The range check also covers a load without materials, where index 0 lies past the end of
        // the empty list and the fallback is used.
        if (index >= 0 && static_cast<size_t>(index) < materials_.size())
            material = materials_[index].engine_material;
        if (!material)
            material = fallback;
        if (!material)
            continue;
        use(material);
        if (materials_out)
            materials_out[f] = material->getid();
    }
    return true;
}

bool Loader3D_Lib3ds::build_cameras(Scene* scene)
{
    if (!scene)
        return false;
    // A camera the scene cannot create is skipped, and the others are still built.
    for (const sLib3dsCamera& record : cameras_) {
        Camera* camera = scene->camera_create();
        if (!camera)
            continue;
        // The aspect ratio is fixed at about 4:3; field of view and clip ranges come from the
        // file.
        camera->build_projection_persp(record.fov, 1.333f, record.near_range, record.far_range,
                                       true);
        camera->set_position(vec4(record.position[0], record.position[1], record.position[2], 1));
        camera->set_lookat(vec4(record.target[0], record.target[1], record.target[2], 1));
    }
    return true;
}

void Loader3D_Lib3ds::free_memory()
{
    // Swapping with an empty vector releases the storage too, which clear() need not do.
    std::vector<VYKLib3dsMaterial>().swap(materials_);
    std::vector<sLib3dsMesh>().swap(meshes_);
    std::vector<sLib3dsCamera>().swap(cameras_);
    // The keys are mesh pointers into a file already freed, so a later file's mesh at the same
    // address could otherwise match a stale entry.
    face_material_indices_.clear();
}

}  // namespace vyk
