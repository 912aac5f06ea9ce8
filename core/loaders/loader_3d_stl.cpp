#include "core/loaders/loader_3d_stl.h"

namespace vyk {

Loader3D_STL::Loader3D_STL()
{
    set_type(PLUGIN_TYPE_LOADER_3D);
    set_name("STL");
    set_description("STL (StereoLithography) 3D loader (core plugin).");
}

Loader3D_STL::~Loader3D_STL() = default;

bool Loader3D_STL::load_from_file(Model*, const char*) { return false; }

bool Loader3D_STL::load_from_file_v2(Model*, const char*, const char*) { return false; }

bool Loader3D_STL::load_scene_from_file(Scene*, const char*, const char*) { return false; }

}  // namespace vyk
