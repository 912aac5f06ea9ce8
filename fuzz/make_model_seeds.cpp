// Writes the seeds of the plug-in loaders' harness: the OBJ, STL and 3DS seeds of the built-in
// loaders' harnesses, each behind the byte that picks its extension, and FBX files from the FBX
// loader tests' writers (a quad through Assimp's exporter, a camera as FBX text).
//
// make_model_seeds <model seed folder> <OBJ seed folder> <STL seed folder> <3DS seed folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/plugins/fbx/fbx_files.h"

namespace {

namespace fs = std::filesystem;

// The harness's extension bytes.
enum Extension : char { OBJ = 0, STL = 1, THREE_DS = 2, FBX = 3 };

bool write_seed(const fs::path& path, Extension extension, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << extension << bytes;
    return static_cast<bool>(out);
}

std::string read_whole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool copy_seeds(const fs::path& from, Extension extension, const fs::path& to)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const fs::path seed = to / (std::to_string(int(extension)) + "_" +
                                    entry.path().filename().string());
        if (!write_seed(seed, extension, read_whole(entry.path())))
            return false;
    }
    return !error;
}

bool write_fbx_seeds(const fs::path& to)
{
    const fs::path quad = to / "quad.fbx.tmp";
    std::string error;
    if (!fbx_files::export_quad_scene(quad.string(), {"seed", 1.0f, {5.0f, 0.0f, 0.0f}},
                                      &error)) {
        std::fprintf(stderr, "make_model_seeds: %s\n", error.c_str());
        return false;
    }
    const bool written = write_seed(to / "3_quad", FBX, read_whole(quad)) &&
                         write_seed(to / "3_camera", FBX, fbx_files::CAMERA_FBX);
    fs::remove(quad);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_model_seeds <models> <obj> <stl> <3ds>\n");
        return 2;
    }
    const fs::path to = argv[1];
    fs::create_directories(to);
    const bool made = copy_seeds(argv[2], OBJ, to) && copy_seeds(argv[3], STL, to) &&
                      copy_seeds(argv[4], THREE_DS, to) && write_fbx_seeds(to);
    return made ? 0 : 1;
}
