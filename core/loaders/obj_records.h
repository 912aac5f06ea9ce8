// The records that the first OBJ loader reads an OBJ file and its MTL files into. They live
// only for one load: the loader builds engine meshes and materials from them and then drops
// the whole model record, which owns everything below it.
//
// Two reading paths fill them. The one-pass path appends every record to growing lists. The
// two-pass path counts first, makes flat arrays of the counted sizes, then reads the text
// again into them; it groups differently: one default group from the start, a new group only
// for a "g" with a name, "usemtl" only switching the material, and negative indices taken as
// their absolute values.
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
// or a number could not be read, negative values kept (made positive by the two-pass path).
// The builder resolves them.
struct OBJ_Triangle {
    int32_t position[3] = {0, 0, 0};
    int32_t normal[3] = {0, 0, 0};
    int32_t texcoord[3] = {0, 0, 0};
    // The index of the material current when it was read; two-pass path only.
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
    // Its triangles: in the two-pass path the first pass's count, then the number of triangle
    // numbers the second pass filled in.
    uint32_t num_triangles = 0;
    std::vector<OBJ_Triangle> triangles;     // one-pass path
    std::vector<uint32_t> triangle_numbers;  // two-pass path: indices into the flat triangles
    std::vector<OBJ_Material*> materials;    // the materials named for it, owned by the model
};

struct OBJ_Model {
    uint32_t num_positions = 0;
    uint32_t num_texcoords = 0;
    uint32_t num_normals = 0;
    uint32_t num_faces = 0;  // face statements
    uint32_t num_triangles = 0;
    // One-pass path: the records in file order.
    std::vector<OBJ_VertexPosition> positions;
    std::vector<OBJ_VertexNormal> normals;
    std::vector<OBJ_VertexTexCoord> texcoords;
    // Two-pass path: arrays of the counted sizes. The three vertex arrays hold one element more
    // than counted, so that the file's 1-based indices address them directly (element 0 stays
    // unused).
    bool read_in_two_passes = false;
    std::vector<OBJ_VertexPosition> flat_positions;
    std::vector<OBJ_VertexTexCoord> flat_texcoords;
    std::vector<OBJ_VertexNormal> flat_normals;
    std::vector<OBJ_Triangle> flat_triangles;
    // Unique pointers: groups and triangles hold the addresses of materials.
    std::vector<std::unique_ptr<OBJ_Material>> materials;
    std::vector<std::unique_ptr<OBJ_Group>> groups;
    // One entry per material in list order, filled by the builder; null when none was built.
    std::vector<Material*> engine_materials;
};

}  // namespace vyk
