// The built-in 3DS model loader, over lib3ds. A load reads the file into the loader's own
// records, frees the lib3ds data, then builds engine materials, meshes and cameras from the
// records, which are released at the end of every load.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/plugin_api/loader_3d.h"

struct Lib3dsFile;
struct Lib3dsNode;
struct Lib3dsMesh;

namespace vyk {

class Material;
class Mesh;

struct VYKLib3dsMaterial {
    Material* engine_material = nullptr;  // not owned
    std::string name;                     // at most 127 characters
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float shininess = 0.0f;
    float opacity = 1.0f;
    std::string texture;  // at most 255 characters
};

struct sLib3dsMesh {
    Mesh* engine_mesh = nullptr;  // not owned
    std::string name;
    std::vector<float> positions;  // three per vertex, in world space, file axes
    std::vector<float> normals;    // three per face corner, file axes
    std::vector<float> texcoords;  // two per vertex, or none
    std::vector<uint16_t> faces;   // three per face
    std::vector<int32_t> face_materials;  // (face, material index) pairs
    unsigned long num_vertices() const { return positions.size() / 3; }
    unsigned long num_faces() const { return faces.size() / 3; }
};

struct sLib3dsCamera {
    std::string name;  // at most 63 characters
    float position[4] = {0, 0, 0, 1};  // engine axes
    float target[4] = {0, 0, 0, 1};    // engine axes
    float fov = 0.0f;
    float near_range = 0.0f;
    float far_range = 0.0f;
};

class Loader3D_Lib3ds : public Loader3D {
public:
    Loader3D_Lib3ds();
    ~Loader3D_Lib3ds() override;

    bool load_from_file(Model* model, const char* filename) override;
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;

private:
    Lib3dsFile* open(const char* filename);
    bool read_materials(Lib3dsFile* file);
    bool read_meshes(Lib3dsFile* file);
    void write_nodes(Lib3dsFile* file, const std::vector<Lib3dsNode*>& siblings);
    void write_mesh(Lib3dsFile* file, Lib3dsNode* node);
    bool read_cameras(Lib3dsFile* file);
    bool build_materials(Model* model);
    bool build_material(VYKLib3dsMaterial* record, Model* model);
    bool build_model(Model* model);
    bool build_mesh(sLib3dsMesh* record, Model* model);
    bool build_cameras(Scene* scene);
    void free_memory();

    std::vector<VYKLib3dsMaterial> materials_;
    std::vector<sLib3dsMesh> meshes_;
    std::vector<sLib3dsCamera> cameras_;
    // Each mesh's face materials as indices in the file's list, taken when the file opens.
    std::map<const Lib3dsMesh*, std::vector<int>> face_material_indices_;
};

}  // namespace vyk
