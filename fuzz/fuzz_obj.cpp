// OBJ files: each input written as a model file and loaded by both built-in OBJ loaders, each
// into a fresh model, which is then released with whatever it received. The materials an
// input made are released before the next input, so that names from one input are not found
// by the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/loaders/loader_3d_obj.h"
#include "core/loaders/loader_3d_obj_v2.h"
#include "core/mesh/model.h"
#include "core/scene/material_mgr.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::Loader3D* loaders[2] = {nullptr, nullptr};
std::string path;
std::string name;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    path = fuzz::input_file("obj", ".obj");
    const size_t slash = path.rfind('/');
    name = path.substr(slash + 1);
    loaders[0] = new vyk::Loader3D_OBJ;
    loaders[1] = new vyk::Loader3D_OBJ_V2;
    for (vyk::Loader3D* loader : loaders)
        loader->set_model_dir(path.substr(0, slash + 1).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    for (vyk::Loader3D* loader : loaders) {
        vyk::Model* model = new vyk::Model;
        loader->load_from_file(model, name.c_str());
        model->release(nullptr, nullptr);
    }
    vyk::MaterialMgr::get()->stop(nullptr);
    return 0;
}
