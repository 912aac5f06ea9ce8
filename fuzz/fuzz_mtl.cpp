// MTL material libraries: each input written as the material file of a fixed OBJ model, which
// the built-in OBJ loader reads into a fresh model. The model is released with its meshes, and
// the materials the input named leave the material manager, so every input starts from none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_obj.h"
#include "core/mesh/model.h"
#include "fuzz/fuzz_support.h"

namespace {

vyk::Loader3D_OBJ* loader = nullptr;
std::string mtl_path;
std::string obj_name;

// Two groups over one quad, each using a material the seeds define, and a third name that
// only an input may happen to define.
std::string obj_text(const std::string& mtl_name)
{
    return "mtllib " + mtl_name +
           "\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "vn 0 0 1\n"
           "g first\nusemtl red\nf 1/1/1 2/2/1 3/3/1\n"
           "g second\nusemtl textured\nf 1/1/1 3/3/1 4/4/1\n"
           "g third\nusemtl other\nf 4/4/1 1/1/1 2/2/1\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    mtl_path = fuzz::input_file("mtl", ".mtl");
    const std::string obj_path = fuzz::input_file("mtl_model", ".obj");
    const size_t slash = mtl_path.rfind('/');
    const std::string text = obj_text(mtl_path.substr(slash + 1));
    fuzz::write_input_file(obj_path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    obj_name = obj_path.substr(obj_path.rfind('/') + 1);
    loader = new vyk::Loader3D_OBJ;
    loader->set_model_dir(mtl_path.substr(0, slash + 1).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(mtl_path, data, size);
    vyk::Model* model = new vyk::Model;
    loader->load_from_file(model, obj_name.c_str());
    model->release(nullptr, nullptr);
    vyk::MaterialMgr::get()->release_all_resources(nullptr, nullptr);
    return 0;
}
