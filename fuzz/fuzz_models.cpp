// Model files for the plug-in loaders: each input loaded from memory by the Assimp loader and by
// the FBX loader, as they load a file of its extension, each into a fresh model that is then
// released with whatever it received. The materials an input made are released before the next
// input.
//
// Input: one byte, whose low bits pick the file's extension (and so the reader Assimp hands
// the bytes to) and whose high bit asks for options ("aiProcess_GenNormals" for Assimp,
// "triangulate_off" for FBX); then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>

#include "core/mesh/model.h"
#include "core/scene/material_mgr.h"
#include "fuzz/fuzz_support.h"
#include "plugins/assimp/loader_3d_assimp.h"
#include "plugins/fbx/loader_3d_fbx.h"

namespace {

// The FBX loader's formats first (it refuses the others, as it refuses their file names), then
// readers only Assimp takes.
const char* const EXTENSIONS[] = {"obj", "stl", "3ds", "fbx", "ply", "dae"};
constexpr size_t EXTENSION_COUNT = std::size(EXTENSIONS);

Loader3D_Assimp* assimp = nullptr;
vyk::Loader3D_FBX* fbx = nullptr;

template <typename Loader>
void load_released(Loader* loader, const uint8_t* data, size_t size, const char* extension,
                   const char* options)
{
    vyk::Model* model = new vyk::Model;
    loader->load_from_memory(model, data, size, extension, options);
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
    assimp = new Loader3D_Assimp;
    fbx = new vyk::Loader3D_FBX;
    assimp->initialize();
    fbx->initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* extension = EXTENSIONS[(data[0] & 0x7f) % EXTENSION_COUNT];
    const bool options = (data[0] & 0x80) != 0;
    load_released(assimp, data + 1, size - 1, extension, options ? "aiProcess_GenNormals" : nullptr);
    load_released(fbx, data + 1, size - 1, extension, options ? "triangulate_off" : nullptr);
    vyk::MaterialMgr::get()->stop(nullptr);
    return 0;
}
