// Model files for the plug-in loaders: each input written as a model file and loaded by the
// Assimp loader and by the FBX loader, each into a fresh model that is then released with
// whatever it received. The materials an input made are released before the next input.
//
// Input: one byte, whose low bits pick the file's extension (and so the reader Assimp hands
// the bytes to) and whose high bit asks for options ("aiProcess_GenNormals" for Assimp,
// "triangulate_off" for FBX); then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>

#include "core/gpu/material_mgr.h"
#include "core/mesh/model.h"
#include "fuzz/fuzz_support.h"
#include "plugins/assimp/loader_3d_assimp.h"
#include "plugins/fbx/loader_3d_fbx.h"

namespace {

// The FBX loader's three formats first, then readers only Assimp takes.
const char* const EXTENSIONS[] = {".obj", ".stl", ".3ds", ".fbx", ".ply", ".dae"};
constexpr size_t EXTENSION_COUNT = std::size(EXTENSIONS);

struct InputFile {
    std::string path;
    std::string name;
};

InputFile files[EXTENSION_COUNT];
Loader3D_Assimp* assimp = nullptr;
vyk::Loader3D_FBX* fbx = nullptr;

void load_released(vyk::Loader3D* loader, const char* name, const char* options)
{
    vyk::Model* model = new vyk::Model;
    loader->load_from_file_v2(model, name, options);
    model->release(nullptr, nullptr);
}

// Assimp allocates what the counts of a file say and turns a failed allocation into a read
// error (it catches std::bad_alloc), which the loaders report. AddressSanitizer's operator new
// cannot throw: it aborts on a request it cannot meet. The harness's own operator new throws
// for requests beyond this size, as the system's does, so that such files are read as they
// would be in the program; memory still comes from the sanitizer's malloc.
constexpr size_t LARGEST_ALLOCATION = size_t(1) << 30;

void* allocate(size_t size)
{
    if (size > LARGEST_ALLOCATION)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* allocate_or_null(size_t size) noexcept
{
    return size > LARGEST_ALLOCATION ? nullptr : std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    for (size_t i = 0; i < EXTENSION_COUNT; ++i) {
        files[i].path = fuzz::input_file("models", EXTENSIONS[i]);
        files[i].name = files[i].path.substr(files[i].path.rfind('/') + 1);
    }
    const std::string dir = files[0].path.substr(0, files[0].path.rfind('/') + 1);
    assimp = new Loader3D_Assimp;
    fbx = new vyk::Loader3D_FBX;
    assimp->set_model_dir(dir.c_str());
    fbx->set_model_dir(dir.c_str());
    assimp->initialize();
    fbx->initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const InputFile& file = files[(data[0] & 0x7f) % EXTENSION_COUNT];
    const bool options = (data[0] & 0x80) != 0;
    fuzz::write_input_file(file.path, data + 1, size - 1);
    load_released(assimp, file.name.c_str(), options ? "aiProcess_GenNormals" : nullptr);
    load_released(fbx, file.name.c_str(), options ? "triangulate_off" : nullptr);
    vyk::MaterialMgr::get()->stop(nullptr);
    return 0;
}
