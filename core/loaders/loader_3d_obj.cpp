/*
 * Turns the records read from an OBJ file into engine materials and meshes. Both public ways of
 * loading run through one private routine, which checks the name, picks a reading path and hands
 * the finished record on for building. Materials are built before meshes, because a mesh looks up
 * the engine material noted on its file material. A small view class hides where each reading path
 * keeps its data, so the mesh code is written once. The record lives only for the duration of the
 * load.
 */
#include "core/loaders/loader_3d_obj.h"

#include <memory>
#include <string>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_common.h"
#include "core/loaders/loader_3d_obj_reader.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"

namespace vyk {

namespace {

// A group's triangles and the vertex records they index, read alike from both reading paths:
// the one-pass lists hold index k at element k - 1, the two-pass arrays at element k (their
// element 0 unused).
class GroupRecords {
public:
    GroupRecords(const OBJ_Model& record, const OBJ_Group& group)
        : record_(record), group_(group), first_(record.read_in_two_passes ? 1 : 0)
    {
    }

    // On the two-pass path the count is reset before the second pass and grows with each stored
    // triangle, so it covers only the entries of triangle_numbers that were filled.
    size_t num_triangles() const
    {
        return record_.read_in_two_passes ? group_.num_triangles : group_.triangles.size();
    }

    // Triangle numbers are below the flat array's size: the second pass stores no other.
    const OBJ_Triangle& triangle(size_t i) const
    {
        return record_.read_in_two_passes ? record_.flat_triangles[group_.triangle_numbers[i]]
                                          : group_.triangles[i];
    }

    bool has_positions() const { return count(positions()) > 0; }
    bool has_texcoords() const { return count(texcoords()) > 0; }
    bool has_normals() const { return count(normals()) > 0; }
    // Call these three only after the matching has_ test: on an empty list even the fallback
    // element does not exist.
    const OBJ_VertexPosition& position(int32_t k) const { return element(positions(), k); }
    const OBJ_VertexTexCoord& texcoord(int32_t k) const { return element(texcoords(), k); }
    const OBJ_VertexNormal& normal(int32_t k) const { return element(normals(), k); }

private:
    // Each reading path fills only its own set of lists; the other set stays empty, so the choice
    // must follow the flag here and in the two methods below.
    const std::vector<OBJ_VertexPosition>& positions() const
    {
        return record_.read_in_two_passes ? record_.flat_positions : record_.positions;
    }
    const std::vector<OBJ_VertexTexCoord>& texcoords() const
    {
        return record_.read_in_two_passes ? record_.flat_texcoords : record_.texcoords;
    }
    const std::vector<OBJ_VertexNormal>& normals() const
    {
        return record_.read_in_two_passes ? record_.flat_normals : record_.normals;
    }

    template <class T>
    size_t count(const std::vector<T>& list) const
    {
        // Five positions read in two passes occupy six elements and count as 5. The comparison
        // comes first because an unsigned 0 - 1 would wrap to a huge count.
        return list.size() > first_ ? list.size() - first_ : 0;
    }

    // Index k of the file's 1-based numbering, or the first element for any index outside
    // the list: files written with relative (negative) indices or with gaps still give a mesh.
    // Only called for a list with elements.
    template <class T>
    const T& element(const std::vector<T>& list, int32_t k) const
    {
        // With 8 positions, k = 8 gives element 7 of a one-pass list and element 8 of a two-pass
        // array, while k = 9 falls back to the first. The lower bound is needed for k = 0, which
        // would pass the second test.
        if (k >= 1 && static_cast<size_t>(k) <= count(list))
            return list[static_cast<size_t>(k) - 1 + first_];
        return list[first_];
    }

    // References, not copies: a view must not outlive the record and group it was made from.
    const OBJ_Model& record_;
    const OBJ_Group& group_;
    const size_t first_;
};

}  // namespace

Loader3D_OBJ::Loader3D_OBJ()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_LOADER_3D, "ObjLoaderV1",
                             "OBJ 3D loader (core plugin).", VYK_PLUGIN_BUILD_INFO);
}

Loader3D_OBJ::~Loader3D_OBJ() = default;

bool Loader3D_OBJ::load_from_file(Model* model, const char* filename)
{
    return load(model, filename, false);
}

bool Loader3D_OBJ::load_from_file_two_pass(Model* model, const char* filename)
{
    return load(model, filename, true);
}

bool Loader3D_OBJ::load(Model* model, const char* filename, bool two_pass)
{
    if (!model || !filename || !loader_3d_has_extension(filename, "obj"))
        return false;
    // The reader needs the directory as well, to find the material files that the OBJ text names.
    Loader3D_OBJ_Reader reader(get_model_dir());
    const std::string path = loader_3d_model_path(get_model_dir(), filename);
    std::unique_ptr<OBJ_Model> record =
        two_pass ? reader.read_obj_file_two_pass(path.c_str()) : reader.read_obj_file(path.c_str());
    // Null means the text could not be read or, on the two-pass path, that the arrays could not be
    // allocated.
    if (!record)
        return false;

    tracef("# of positions: %ld", static_cast<long>(record->num_positions));
    tracef("# of texccords: %ld", static_cast<long>(record->num_texcoords));
    tracef("# of normals: %ld", static_cast<long>(record->num_normals));
    tracef("# of faces: %ld", static_cast<long>(record->num_faces));
    tracef("# of meshes: %ld", static_cast<long>(record->groups.size()));
    tracef("# of materials: %ld", static_cast<long>(record->materials.size()));

    build_model(record.get(), model);
    return true;
}

bool Loader3D_OBJ::load_from_file_v2(Model* model, const char* filename, const char*)
{
    return load_from_file(model, filename);
}

bool Loader3D_OBJ::load_scene_from_file(Scene*, const char*, const char*) { return false; }

// ---- Building ----

void Loader3D_OBJ::build_model(OBJ_Model* record, Model* model)
{
    if (!record || !model)
        return;
    // Runs parallel to the record's materials; an entry stays null when its material is skipped or
    // could not be created.
    record->engine_materials.assign(record->materials.size(), nullptr);
    for (size_t i = 0; i < record->materials.size(); ++i) {
        OBJ_Material* material = record->materials[i].get();
        // The reader puts a default material in every record, so without this test it would be
        // built even when no face uses it.
        if (material->face_count == 0)
            continue;
        Material* engine = build_material(material);
        record->engine_materials[i] = engine;
        if (engine && !model->get_material_by_name(material->name.c_str()))
            model->add_material(engine, nullptr);
    }
    // Empty groups are normal: on the one-pass path "g wall" followed by "usemtl red" leaves
    // "wall" without triangles, since the faces go to "obj_group_red_1".
    for (const auto& group : record->groups)
        if (GroupRecords(*record, *group).num_triangles() > 0)
            model->add_child(build_mesh(record, group.get(), model));
}

Material* Loader3D_OBJ::build_material(OBJ_Material* material)
{
    if (!material)
        return nullptr;
    MaterialMgr* materials = MaterialMgr::get();
    if (Resource* known = materials->get_resource(material->name.c_str())) {
        // The cast is unchecked, so it relies on the manager holding nothing but materials under
        // these names.
        material->engine_material = static_cast<Material*>(known);
        return material->engine_material;
    }
    Material* engine = materials->create_material(material->name.c_str());
    material->engine_material = engine;
    if (!engine)
        return nullptr;
    const float* a = material->ambient;
    const float* d = material->diffuse;
    const float* s = material->specular;
    engine->set_ambient(a[0], a[1], a[2], a[3]);
    engine->set_diffuse(d[0], d[1], d[2], d[3]);
    engine->set_specular(s[0], s[1], s[2], s[3]);
    // Maps exponents 0 to 1000 onto 0 to 128: the reader's default of 24 becomes 3.072. An
    // exponent of 0 ends up as 1.
    float shininess = material->specular_exponent / 1000.0f * 128.0f;
    if (shininess == 0.0f)
        shininess = 1.0f;
    engine->set_shininess(shininess);
    engine->set_opacity(material->opacity);
    for (const std::string& texture : material->textures)
        if (!texture.empty())
            engine->async_loading_add_texture_filename(texture.c_str());
    return engine;
}

// Gives every triangle three vertices of its own, as OBJ corners index position, texcoord and
// normal separately while a mesh vertex has one index for all three.
Mesh* Loader3D_OBJ::build_mesh(OBJ_Model* record, OBJ_Group* group, Model* model)
{
    if (!record || !group || !model)
        return nullptr;
    const GroupRecords records(*record, *group);
    // Faces without any position have nothing to place their vertices at.
    if (!records.has_positions())
        return nullptr;
    const unsigned long num_triangles = records.num_triangles();
    Mesh* mesh = model->create_mesh();
    if (!mesh)
        return nullptr;
    mesh->set_name(group->name.c_str());
    // Must precede the allocation, which takes no count itself: 12 triangles ask for 36 vertices.
    mesh->set_vertex_alloc_params_num_vertices(3 * num_triangles);
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(num_triangles, false)) {
        mesh->kill(nullptr, nullptr);
        return nullptr;
    }

    // One material serves the whole mesh; material numbers stored on single triangles are not
    // consulted. A group without any takes the record's second material if there is one, as the
    // first is the reader's default.
    OBJ_Material* material = Loader3D_OBJ_Reader::get_group_first_material(group);
    if (!material)
        material = Loader3D_OBJ_Reader::get_first_material(record);
    Material* engine = nullptr;
    if (material) {
        // The fallback material may have no faces counted for it, in which case build_model
        // skipped it and it is built here.
        engine = material->engine_material ? material->engine_material : build_material(material);
        mesh->add_material(engine, nullptr);
    }
    // -1 marks faces without an engine material.
    const int32_t material_id = engine ? static_cast<int32_t>(engine->getid()) : -1;

    GeometryCore* data = mesh->get_mesh_data();
    vec4* face_normals = data->get_face_normals();
    int32_t* face_materials = data->get_face_material_ids();
    const bool has_texcoords = records.has_texcoords();
    const bool has_normals = records.has_normals();
    unsigned long n = 0;
    for (unsigned long f = 0; f < num_triangles; ++f) {
        const OBJ_Triangle& triangle = records.triangle(f);
        if (face_materials)
            face_materials[f] = material_id;
        vec3 corner_positions[3];
        vec3 normal_sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 3; ++k) {
            const OBJ_VertexPosition& p = records.position(triangle.position[k]);
            corner_positions[k] = vec3(p.x, p.y, p.z);
            data->set_position(n + k, vec4(p.x, p.y, p.z, 1.0f));
            if (has_texcoords) {
                const OBJ_VertexTexCoord& t = records.texcoord(triangle.texcoord[k]);
                data->set_uv0(n + k, vec4(t.u, t.v, 0.0f, 1.0f));
            }
            if (has_normals) {
                const OBJ_VertexNormal& v = records.normal(triangle.normal[k]);
                data->set_normal(n + k, vec3(v.x, v.y, v.z));
                normal_sum = normal_sum + vec3(v.x, v.y, v.z);
            }
        }
        // n is 3 * f here, so triangle 2 uses vertices 6, 7 and 8.
        data->set_face_indices(f, n, n + 1, n + 2);

        vec3 face_normal;
        if (has_normals) {
            // The plain mean of the corner normals, not rescaled: three unit normals along x, y
            // and z give a length of about 0.58.
            face_normal = vec3(normal_sum.x / 3.0f, normal_sum.y / 3.0f, normal_sum.z / 3.0f);
        } else {
            // Flat shading: the face normal is every corner's normal too.
            const vec3 e1 = corner_positions[2] - corner_positions[1];
            const vec3 e2 = corner_positions[0] - corner_positions[1];
            // Cross product of the two edges leaving corner 1, so the winding decides the side:
            // corners (0,0,0), (1,0,0), (0,1,0) give e1 = (-1,1,0), e2 = (-1,0,0) and the normal
            // (0,0,1). It needs all three corners, hence its place after the corner loop.
            face_normal = vec3(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                               e1.x * e2.y - e1.y * e2.x);
            face_normal.normalize();
            for (int k = 0; k < 3; ++k)
                data->set_normal(n + k, face_normal);
        }
        // Only x, y and z are written; w keeps whatever the allocation left there.
        if (face_normals) {
            face_normals[f].x = face_normal.x;
            face_normals[f].y = face_normal.y;
            face_normals[f].z = face_normal.z;
        }
        n += 3;
    }
    mesh->set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
    return mesh;
}

}  // namespace vyk
