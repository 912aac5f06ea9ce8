// 3DS files: each input written as a model file and loaded by the built-in 3DS loader, once
// into a fresh model, which is then released with whatever it received, and once as a whole
// scene (materials, meshes and cameras), which frees what it holds when it ends. The materials
// an input made are released before the next input, so that names from one input are not
// found by the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_lib3ds.h"
#include "core/mesh/model.h"
#include "core/scene/scene.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::Loader3D_Lib3ds* loader = nullptr;
std::string path;
std::string name;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    path = fuzz::input_file("3ds", ".3ds");
    const size_t slash = path.rfind('/');
    name = path.substr(slash + 1);
    loader = new vyk::Loader3D_Lib3ds;
    loader->set_model_dir(path.substr(0, slash + 1).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    vyk::Model* model = new vyk::Model;
    loader->load_from_file(model, name.c_str());
    model->release(nullptr, nullptr);
    {
        vyk::Scene scene;
        loader->load_scene_from_file(&scene, name.c_str(), "material + mesh + camera");
    }
    vyk::MaterialMgr::get()->stop(nullptr);
    return 0;
}
