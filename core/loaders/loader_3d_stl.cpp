#include "core/loaders/loader_3d_stl.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/base/regular_file.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/loaders/loader_3d_common.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "STL records are read in place: the host must be little-endian like the format");

namespace vyk {

namespace {

constexpr uint64_t HEADER_AND_COUNT_BYTES = 84;
constexpr size_t RECORD_BYTES = 50;

// Closes the file on every way out of a load.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

Loader3D_STL::Loader3D_STL()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_LOADER_3D, "STL",
                             "STL (StereoLithography) 3D loader (core plugin).",
                             VYK_PLUGIN_BUILD_INFO);
}

Loader3D_STL::~Loader3D_STL() = default;

bool Loader3D_STL::load_from_file(Model* model, const char* filename)
{
    if (!model || !loader_3d_has_extension(filename, "stl"))
        return false;
    const std::string path = loader_3d_model_path(get_model_dir(), filename);
    std::unique_ptr<FILE, FileCloser> file(utils::open_regular_file(path.c_str()));
    if (!file) {
        tracef_error("unable to load file: %s", path.c_str());
        return false;
    }

    // The count is checked against the file's size before anything is allocated: a text STL
    // file, whose header text reads as a count of hundreds of millions, or a truncated file
    // would otherwise ask for gigabytes or build triangles from bytes that were never read.
    struct stat info;
    const long long size = fstat(fileno(file.get()), &info) == 0 ? info.st_size : 0;
    num_triangles_ = 0;
    if (!stl_read_header(file.get()) || !stl_read_num_triangles(file.get())) {
        tracef_error("file %s: no STL header and triangle count could be read.", path.c_str());
        return false;
    }
    const uint64_t needed = HEADER_AND_COUNT_BYTES + RECORD_BYTES * uint64_t{num_triangles_};
    if (needed > static_cast<uint64_t>(size)) {
        tracef_error("file %s: %u triangles need %llu bytes, the file has %lld.", path.c_str(),
                     num_triangles_, static_cast<unsigned long long>(needed), size);
        return false;
    }
    const bool read = stl_read_all_triangles(file.get());
    file.reset();
    if (read)
        build_mesh(model);
    else
        tracef_error("file %s: %u triangles could not be read.", path.c_str(), num_triangles_);
    stl_free_all_triangles();
    return read;
}

bool Loader3D_STL::load_from_file_v2(Model* model, const char* filename, const char*)
{
    return load_from_file(model, filename);
}

bool Loader3D_STL::load_scene_from_file(Scene*, const char*, const char*) { return false; }

bool Loader3D_STL::stl_read_header(FILE* file)
{
    return std::fread(header_, sizeof header_, 1, file) == 1;
}

bool Loader3D_STL::stl_read_num_triangles(FILE* file)
{
    return std::fread(&num_triangles_, sizeof num_triangles_, 1, file) == 1;
}

bool Loader3D_STL::stl_read_all_triangles(FILE* file)
{
    try {
        triangles_.resize(num_triangles_);
    } catch (const std::bad_alloc&) {
        tracef_error("no memory for %u triangles.", num_triangles_);
        return false;
    }
    unsigned char bytes[RECORD_BYTES];
    for (stl_triangle_t& t : triangles_) {
        // The file may have shrunk since its size was taken.
        if (std::fread(bytes, RECORD_BYTES, 1, file) != 1) {
            triangles_.clear();
            return false;
        }
        std::memcpy(t.normal, bytes, 12);
        std::memcpy(t.vertices, bytes + 12, 36);
        std::memcpy(&t.attribute_byte_count, bytes + 48, 2);
    }
    return true;
}

bool Loader3D_STL::stl_free_all_triangles()
{
    std::vector<stl_triangle_t>().swap(triangles_);
    return true;
}

// A file of no triangles reaches the vertex allocation, which refuses zero vertices and says
// so in the log; the load itself still succeeds, with no mesh.
bool Loader3D_STL::build_mesh(Model* model)
{
    Mesh* mesh = model->create_mesh();
    mesh->set_vertex_alloc_params_num_vertices(3ul * triangles_.size());
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(0, false)) {
        mesh->release(nullptr, nullptr);
        return false;
    }
    // The file's z is the engine's up: (x, y, z) becomes (x, -z, y).
    MeshData* data = mesh->get_mesh_data();
    unsigned long k = 0;
    for (const stl_triangle_t& t : triangles_) {
        const vec4 normal(t.normal[0], -t.normal[2], t.normal[1], 0.0f);
        for (const float* v : t.vertices) {
            data->set_color(k, 1.0f, 1.0f, 1.0f, 1.0f);
            data->set_normal(k, normal);
            data->set_position(k, v[0], -v[2], v[1], 1.0f);
            ++k;
        }
    }
    model->add_child(mesh);
    return true;
}

}  // namespace vyk
