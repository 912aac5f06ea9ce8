// OBJ files: each input written as a model file and loaded by both built-in OBJ loaders, the
// first one through both of its reading paths, each time into a fresh model, which is then
// released with whatever it received. The materials an input made are released before the next
// input, so that names from one input are not found by the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_obj.h"
#include "core/loaders/loader_3d_obj_v2.h"
#include "core/mesh/model.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::Loader3D_OBJ* own_loader = nullptr;
vyk::Loader3D_OBJ_V2* tinyobj_loader = nullptr;
std::string path;
std::string name;

// One way of loading the input into a model.
using Load = bool (*)(vyk::Model* model);
const Load loads[] = {
    [](vyk::Model* model) { return own_loader->load_from_file(model, name.c_str()); },
    [](vyk::Model* model) { return own_loader->load_from_file_two_pass(model, name.c_str()); },
    [](vyk::Model* model) { return tinyobj_loader->load_from_file(model, name.c_str()); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    path = fuzz::input_file("obj", ".obj");
    const size_t slash = path.rfind('/');
    name = path.substr(slash + 1);
    own_loader = new vyk::Loader3D_OBJ;
    tinyobj_loader = new vyk::Loader3D_OBJ_V2;
    own_loader->set_model_dir(path.substr(0, slash + 1).c_str());
    tinyobj_loader->set_model_dir(path.substr(0, slash + 1).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    for (Load load : loads) {
        vyk::Model* model = new vyk::Model;
        load(model);
        model->release(nullptr, nullptr);
    }
    vyk::MaterialMgr::get()->stop(nullptr);
    return 0;
}
