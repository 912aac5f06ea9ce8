// The built-in binary STL model loader: one white mesh of unindexed triangles, three vertices
// per record of the file, turned into the engine's axes. The text form of STL is not read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/plugin_api/loader_3d.h"

namespace vyk {

class Loader3D_STL : public Loader3D {
public:
    Loader3D_STL();
    ~Loader3D_STL() override;

    bool load_from_file(Model* model, const char* filename) override;
    // The options are not used.
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    // An STL file holds no scene.
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;

private:
    // One record of the file: 50 bytes there, read field by field (the file packs them with
    // no regard for alignment).
    struct stl_triangle_t {
        float normal[3];
        float vertices[3][3];
        uint16_t attribute_byte_count;
    };

    bool stl_read_header(FILE* file);
    bool stl_read_num_triangles(FILE* file);
    bool stl_read_all_triangles(FILE* file);
    bool stl_free_all_triangles();
    bool build_mesh(Model* model);

    // Of the file read last; the records only while one load runs. The kernel's load lock
    // keeps two loads from sharing them.
    char header_[80] = {};
    uint32_t num_triangles_ = 0;
    std::vector<stl_triangle_t> triangles_;
};

}  // namespace vyk
