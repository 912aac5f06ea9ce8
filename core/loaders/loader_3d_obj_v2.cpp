/*
 * Reads an OBJ file whole into memory, lets tinyobjloader parse it from there, and turns the
 * result into engine objects hung on the caller's model. Both file entry points lead to
 * buid_from_file, which parses, logs what was found, then calls build_material for the parsed
 * materials and build_mesh for the shapes. That order matters, because build_mesh finds materials
 * again by name through the material manager. The two helper classes feed the parser: one presents
 * bytes in memory as a stream, the other finds and reads the MTL files that the OBJ text names.
 * The model is first changed after a successful parse.
 */
#include "core/loaders/loader_3d_obj_v2.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <istream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_common.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"

namespace vyk {

namespace {

// Whether element `index` of a flat array of `width` floats per element lies inside it. The
// parser resolves negative indices from the end and passes every other value on as written.
bool in_array(int index, size_t width, const std::vector<tinyobj::real_t>& array)
{
    // The division counts whole elements, so a partial one at the end is out of reach: 9 floats of
    // width 3 accept indices 0 to 2. The parser's -1 for a component the face does not give fails
    // the first test.
    return index >= 0 && static_cast<size_t>(index) < array.size() / width;
}

// The bytes of a file read whole, as the stream the parser reads; no copy is made.
class BytesStreamBuffer : public std::streambuf {
public:
    // The buffer points into the vector, so the bytes must outlive it and must not be resized
    // while a stream reads from it.
    explicit BytesStreamBuffer(std::vector<unsigned char>& bytes)
    {
        char* first = reinterpret_cast<char*>(bytes.data());
        // The whole range is set as readable at once and nothing refills it, so the stream reports
        // its end after the last byte. An empty vector gives an empty range and ends at once.
        setg(first, first, first + bytes.size());
    }
};

// The material files of a model, found as the parser's own reader finds them (the folder list
// split at ':', each candidate tried in turn, the same warning when none is read), but read
// through the engine's reader of regular files: the parser's own opens any name, and waits on a
// named pipe.
class RegularFileMaterialReader : public tinyobj::MaterialReader {
public:
    explicit RegularFileMaterialReader(const char* folders) : folders_(folders ? folders : "") {}

    // Takes the first candidate that can be read and looks no further. The answer tells only
    // whether a file was read: one that defines no material still gives true.
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning,
                    std::string* error) override
    {
        for (const std::string& path : candidates(name)) {
            std::vector<unsigned char> bytes;
            if (!utils::read_regular_file(path.c_str(), &bytes))
                continue;
            // The buffer and the stream are declared after the bytes they read, so they are
            // destroyed before them on leaving the loop body.
            BytesStreamBuffer buffer(bytes);
            std::istream in(&buffer);
            tinyobj::LoadMtl(names, materials, &in, warning, error);
            return true;
        }
        if (warning)
            *warning += "Material file [ " + name + " ] not found in a path : " + folders_ + "\n";
        return false;
    }

private:
    // Builds the paths in list order, adding a '/' only where a folder lacks one: "a:b/" with
    // "m.mtl" gives "a/m.mtl", then "b/m.mtl". An empty entry, as in the middle of "a::b", gives
    // the bare name, and so does an empty list.
    std::vector<std::string> candidates(const std::string& name) const
    {
        if (folders_.empty())
            return {name};
        std::vector<std::string> paths;
        std::istringstream list(folders_);
        std::string folder;
        while (std::getline(list, folder, ':')) {
            if (folder.empty() || folder.back() == '/')
                paths.push_back(folder + name);
            else
                paths.push_back(folder + "/" + name);
        }
        return paths;
    }

    std::string folders_;
};

}  // namespace

Loader3D_OBJ_V2::Loader3D_OBJ_V2()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_LOADER_3D, "ObjLoaderV2",
                             "OBJ loader based on Tiny OBJ Loader (core plugin).",
                             VYK_PLUGIN_BUILD_INFO);
}

Loader3D_OBJ_V2::~Loader3D_OBJ_V2() = default;

bool Loader3D_OBJ_V2::load_from_file(Model* model, const char* filename)
{
    // Null must be ruled out before the extension test sees the name. The model is not checked
    // here; buid_from_file refuses a null one.
    if (!filename || !loader_3d_has_extension(filename, "obj"))
        return false;
    const std::string path = loader_3d_model_path(get_model_dir(), filename);
    return buid_from_file(model, path.c_str());
}

bool Loader3D_OBJ_V2::load_from_file_v2(Model* model, const char* filename, const char*)
{
    return load_from_file(model, filename);
}

bool Loader3D_OBJ_V2::load_scene_from_file(Scene*, const char*, const char*) { return false; }

bool Loader3D_OBJ_V2::buid_from_file(Model* model, const char* path)
{
    if (!model || !path)
        return false;
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::string error;
    bool parsed = false;
    std::vector<unsigned char> bytes;
    // A file that cannot be read leaves parsed false, so it takes the same logging and return path
    // below as a parser failure.
    if (utils::read_regular_file(path, &bytes)) {
        // The parser's own reading appends a separator to the model's folder.
        std::string folder = get_model_dir() ? get_model_dir() : "";
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        // MTL names are looked up from the model folder, not from the folder of the path being
        // loaded, so an OBJ file in a subfolder must name its MTL files relative to the model
        // folder.
        RegularFileMaterialReader material_reader(folder.c_str());
        BytesStreamBuffer buffer(bytes);
        std::istream in(&buffer);
        // The final true asks the parser to triangulate, and build_mesh depends on it when it
        // takes three index triples per face.
        parsed = tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in,
                                  &material_reader, true);
    } else {
        // In the parser's words for a file it cannot open.
        error = std::string("Cannot open file [") + path + "]\n";
    }
    // Messages alone do not fail the load; only the parser's result does. An MTL file that is not
    // found therefore adds a warning, and the shapes are still built.
    if (!warning.empty())
        tracef("error: %s", warning.c_str());
    if (!error.empty())
        tracef("error: %s", error.c_str());
    if (!parsed) {
        tracef("failed to load / parse %s", path);
        return false;
    }

    // The parse result is logged before anything is built, so the log shows what the file held
    // even when no mesh or material comes of it.
    tracef("# of vertices: %ld", static_cast<long>(attrib.vertices.size()));
    tracef("# of normals: %ld", static_cast<long>(attrib.normals.size()));
    tracef("# of texcoords: %ld", static_cast<long>(attrib.texcoords.size()));
    tracef("# of meshes: %d", static_cast<int>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const tinyobj::mesh_t& mesh = shapes[i].mesh;
        const long n = static_cast<long>(i);
        tracef("meshes[%ld].name = %s", n, shapes[i].name.c_str());
        tracef("meshes[%ld].num_faces = %ld", n, static_cast<long>(mesh.num_face_vertices.size()));
        tracef("meshes[%ld].indices: %ld", n, static_cast<long>(mesh.indices.size()));
        tracef("meshes[%ld].material_ids: %ld", n, static_cast<long>(mesh.material_ids.size()));
    }
    tracef("# of materials: %d", static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i) {
        const tinyobj::material_t& m = materials[i];
        tracef("material[%ld].name = %s", static_cast<long>(i), m.name.c_str());
        tracef("  material.Ka = (%f, %f ,%f)", m.ambient[0], m.ambient[1], m.ambient[2]);
        tracef("  material.Kd = (%f, %f ,%f)", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        tracef("  material.Ks = (%f, %f ,%f)", m.specular[0], m.specular[1], m.specular[2]);
        tracef("  material.Tr = (%f, %f ,%f)", m.transmittance[0], m.transmittance[1],
               m.transmittance[2]);
        tracef("  material.Ke = (%f, %f ,%f)", m.emission[0], m.emission[1], m.emission[2]);
        tracef("  material.Ns = %f", m.shininess);
        tracef("  material.Ni = %f", m.ior);
        tracef("  material.dissolve = %f", m.dissolve);
        tracef("  material.illum = %d", m.illum);
        tracef("  material.map_Ka = %s", m.ambient_texname.c_str());
        tracef("  material.map_Kd = %s", m.diffuse_texname.c_str());
        tracef("  material.map_Ks = %s", m.specular_texname.c_str());
        tracef("  material.map_Ns = %s", m.specular_highlight_texname.c_str());
        tracef("  material.map_bump = %s", m.bump_texname.c_str());
        tracef("  material.map_d = %s", m.alpha_texname.c_str());
        tracef("  material.disp = %s", m.displacement_texname.c_str());
        for (const auto& parameter : m.unknown_parameter)
            tracef("  material.%s = %s", parameter.first.c_str(), parameter.second.c_str());
    }

    // Materials go first so that the manager knows their names when the faces ask for them. The
    // check by name keeps a material from being added again when the file defines a name twice or
    // the model already has it.
    for (const tinyobj::material_t& material : materials) {
        Material* engine = build_material(material);
        if (engine && !model->get_material_by_name(material.name.c_str()))
            model->add_material(engine, nullptr);
    }
    for (const tinyobj::shape_t& shape : shapes)
        if (Mesh* mesh = build_mesh(attrib, shape, model, materials))
            model->add_child(mesh);
    return true;
}

Material* Loader3D_OBJ_V2::build_material(const tinyobj::material_t& material)
{
    MaterialMgr* manager = MaterialMgr::get();
    if (Resource* known = manager->get_resource(material.name.c_str()))
        return static_cast<Material*>(known);
    Material* engine = manager->create_material(material.name.c_str());
    if (!engine)
        return nullptr;
    const tinyobj::real_t* a = material.ambient;
    const tinyobj::real_t* d = material.diffuse;
    const tinyobj::real_t* s = material.specular;
    engine->set_ambient(a[0], a[1], a[2], 1.0f);
    engine->set_diffuse(d[0], d[1], d[2], 1.0f);
    engine->set_specular(s[0], s[1], s[2], 1.0f);
    // Scales an exponent range of 0 to 1000 down to 0 to 128: 500 becomes 64 and 1 becomes 0.128.
    // Only an exact zero is replaced, by 1.
    float shininess = material.shininess / 1000.0f * 128.0f;
    if (shininess == 0.0f)
        shininess = 1.0f;
    engine->set_shininess(shininess);
    // Opacity is the transmittance's red ("Tf"; black, so 0, when the file has none); "d" is
    // not used.
    engine->set_opacity(material.transmittance[0]);
    // Only these three maps are handed on, by the name the parser gives and without the model
    // folder; the bump, alpha and other maps are just logged.
    for (const std::string* texture :
         {&material.ambient_texname, &material.diffuse_texname, &material.specular_texname})
        if (!texture->empty())
            engine->async_loading_add_texture_filename(texture->c_str());
    return engine;
}

// OBJ faces index positions, texture coordinates and normals separately, while a mesh vertex holds
// one of each. Every face corner therefore becomes a vertex of its own, and corners are not shared
// between triangles. The caller adds the returned mesh to the model.
Mesh* Loader3D_OBJ_V2::build_mesh(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& shape,
                                  Model* model, const std::vector<tinyobj::material_t>& materials)
{
    const tinyobj::mesh_t& parsed = shape.mesh;
    // After triangulation every face has three index triples; a face without its triples is
    // not built.
    const unsigned long num_faces =
        static_cast<unsigned long>(std::min(parsed.num_face_vertices.size(), parsed.indices.size() / 3));
    // The vertex array is flat, so fewer than 3 floats means not even one whole position.
    if (!model || attrib.vertices.size() < 3 || num_faces == 0)
        return nullptr;
    Mesh* mesh = model->create_mesh();
    if (!mesh)
        return nullptr;
    mesh->set_name(shape.name.c_str());
    // The count must be set before the vertex allocation that uses it; 12 triangles ask for 36
    // vertices.
    mesh->set_vertex_alloc_params_num_vertices(3 * num_faces);
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(num_faces, false)) {
        // The mesh is not yet a child of the model, so it is disposed of here when either
        // allocation fails.
        mesh->kill(nullptr, nullptr);
        return nullptr;
    }

    GeometryCore* data = mesh->get_mesh_data();
    int32_t* face_materials = data->get_face_material_ids();
    MaterialMgr* manager = MaterialMgr::get();
    const std::vector<tinyobj::real_t>& v = attrib.vertices;
    const std::vector<tinyobj::real_t>& vn = attrib.normals;
    const std::vector<tinyobj::real_t>& vt = attrib.texcoords;
    for (unsigned long f = 0; f < num_faces; ++f) {
        // Corner k of face f has the same number in the parser's index list and in the mesh: face
        // 2 reads triples 6 to 8 and fills vertices 6 to 8.
        const unsigned long b = 3 * f;
        for (unsigned long k = 0; k < 3; ++k) {
            const tinyobj::index_t& index = parsed.indices[b + k];
            if (in_array(index.vertex_index, 3, v)) {
                // Turns an element index into a float offset: position 4 starts at float 12.
                // Texture coordinates have two floats each, so number 4 starts at float 8.
                const size_t i = 3 * static_cast<size_t>(index.vertex_index);
                data->set_position(b + k, vec4(v[i], v[i + 1], v[i + 2], 1.0f));
            }
            if (in_array(index.texcoord_index, 2, vt)) {
                const size_t i = 2 * static_cast<size_t>(index.texcoord_index);
                data->set_uv0(b + k, vec4(vt[i], vt[i + 1], 1.0f, 1.0f));
            }
            if (in_array(index.normal_index, 3, vn)) {
                const size_t i = 3 * static_cast<size_t>(index.normal_index);
                data->set_normal(b + k, vec3(vn[i], vn[i + 1], vn[i + 2]));
            }
        }
        data->set_face_indices(f, b, b + 1, b + 2);

        int32_t material_id = -1;
        // The parser gives one id per face, an index into its own material list, with -1 for a
        // face without a material. A list shorter than the faces is treated as -1 too.
        const int id = f < parsed.material_ids.size() ? parsed.material_ids[f] : -1;
        if (id >= 0 && static_cast<size_t>(id) < materials.size()) {
            // The parser's index means nothing to the engine, so the name links the two: the face
            // stores the id of the engine material found under it. If the manager has none by that
            // name, the face keeps -1.
            Resource* found = manager->get_resource(materials[static_cast<size_t>(id)].name.c_str());
            if (Material* material = static_cast<Material*>(found)) {
                material_id = static_cast<int32_t>(material->getid());
                // This runs for each face that has a material, so the same material is passed
                // again for every further face using it.
                mesh->add_material(material, nullptr);
            }
        }
        if (face_materials)
            face_materials[f] = material_id;
    }
    // All vertices become opaque white, whatever vertex colours the file may carry.
    mesh->set_vertices_color(1.0f, 1.0f, 1.0f, 1.0f, nullptr);
    return mesh;
}

}  // namespace vyk
