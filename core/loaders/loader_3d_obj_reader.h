// The records that the first OBJ loader reads an OBJ file and its MTL files into, and the
// reader that fills them. The records live only for one load: the loader builds engine meshes
// and materials from them and then drops the whole model record, which owns everything below
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vyk {

class Material;

struct OBJ_VertexPosition {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct OBJ_VertexNormal {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The third component is never read from a file.
struct OBJ_VertexTexCoord {
    float u = 0.0f, v = 0.0f, w = 0.0f;
};

// Indices exactly as the file wrote them: 1-based, 0 where the face form has no such component
// or a number could not be read, negative values kept. The builder resolves them.
struct OBJ_Triangle {
    int32_t position[3] = {0, 0, 0};
    int32_t normal[3] = {0, 0, 0};
    int32_t texcoord[3] = {0, 0, 0};
    int32_t material = 0;
};

struct OBJ_Material {
    Material* engine_material = nullptr;  // not owned; set while the model is built
    std::string name;                     // at most 127 characters
    uint64_t index = 0;                   // position in the model's material list
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float specular_exponent = 0.0f;
    float opacity = 0.0f;
    std::string textures[4];  // at most 255 characters each; empty when unused
    uint32_t face_count = 0;  // face statements read while this material was current
};

struct OBJ_Group {
    std::string name;  // at most 127 characters
    uint32_t index = 0;
    std::vector<OBJ_Triangle> triangles;
    std::vector<OBJ_Material*> materials;  // the materials named for it, owned by the model
};

struct OBJ_Model {
    uint32_t num_positions = 0;
    uint32_t num_texcoords = 0;
    uint32_t num_normals = 0;
    uint32_t num_faces = 0;  // face statements
    uint32_t num_triangles = 0;
    std::vector<OBJ_VertexPosition> positions;
    std::vector<OBJ_VertexNormal> normals;
    std::vector<OBJ_VertexTexCoord> texcoords;
    // Unique pointers: groups and triangles hold the addresses of materials.
    std::vector<std::unique_ptr<OBJ_Material>> materials;
    std::vector<std::unique_ptr<OBJ_Group>> groups;
    // One entry per material in list order, filled by the builder; null when none was built.
    std::vector<Material*> engine_materials;
};

// Reads one OBJ file in a single pass, and every MTL file it names, into a model record.
// Names of files are opened as the model folder followed directly by the name.
class Loader3D_OBJ_Reader {
public:
    explicit Loader3D_OBJ_Reader(const char* model_dir);

    // Null for a null path or a file that cannot be opened; nothing is logged.
    std::unique_ptr<OBJ_Model> read_obj_file(const char* path);
    // Reads OBJ text already in memory.
    void read_obj_text(OBJ_Model* model, const std::string& text);
    // A file that cannot be opened is skipped without a message.
    void read_material_file(OBJ_Model* model, const char* file_name);

    // The group or material whose name equals the given one in its first 127 characters.
    static OBJ_Group* get_group(OBJ_Model* model, const char* name);
    static OBJ_Group* add_group(OBJ_Model* model, const char* name);
    static OBJ_Material* get_material(OBJ_Model* model, const char* name);
    // A new material takes the starting values of a material that no MTL file defined.
    static OBJ_Material* add_material(OBJ_Model* model, const char* name);
    // The first material after the default one; the default when it is alone; null when none.
    static OBJ_Material* get_first_material(OBJ_Model* model);
    static OBJ_Material* get_group_first_material(OBJ_Group* group);

    // The name that follows "newmtl" and one separating character, up to the line's end or
    // 127 characters; empty when the keyword ends the line.
    static std::string read_material_name(const char* line);
    // The same after "map_Kd", up to 255 characters, into texture slot 0 to 3.
    static void read_material_diffuse_map(const char* line, OBJ_Material* material, int slot);
    // "<word> r g b": the values read replace red, green and blue, alpha becomes 1. Each answers
    // the number of fields read, the word included.
    static int read_material_diffuse(const char* line, OBJ_Material* material);
    static int read_material_ambient(const char* line, OBJ_Material* material);
    static int read_material_specular(const char* line, OBJ_Material* material);
    static int read_material_specular_exp(const char* line, OBJ_Material* material);
    static int read_material_opacity(const char* line, OBJ_Material* material);
    // The illumination number, 1 when the line has none.
    static int read_material_illum(const char* line);

private:
    std::string model_dir_;
};

}  // namespace vyk
