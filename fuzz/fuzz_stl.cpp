// Binary STL files: each input written as a model file and loaded by the built-in STL loader
// into a fresh model, which is then released with whatever mesh it received.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/loaders/loader_3d_stl.h"
#include "core/mesh/model.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::Loader3D_STL* loader = nullptr;
std::string path;
std::string name;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    path = fuzz::input_file("stl", ".stl");
    const size_t slash = path.rfind('/');
    name = path.substr(slash + 1);
    loader = new vyk::Loader3D_STL;
    loader->set_model_dir(path.substr(0, slash + 1).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    vyk::Model* model = new vyk::Model;
    loader->load_from_file(model, name.c_str());
    model->release(nullptr, nullptr);
    return 0;
}
