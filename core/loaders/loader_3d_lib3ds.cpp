#include "core/loaders/loader_3d_lib3ds.h"

namespace vyk {

Loader3D_Lib3ds::Loader3D_Lib3ds()
{
    set_type(PLUGIN_TYPE_LOADER_3D);
    set_name("VYK_plugin_core_lib3ds");
    set_description("Lib3ds loader (core plugin).");
    set_author("Zorvane");
    set_version(0, 1, 0);
    set_build_info("BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]");
}

Loader3D_Lib3ds::~Loader3D_Lib3ds() = default;

bool Loader3D_Lib3ds::load_from_file(Model*, const char*) { return false; }

bool Loader3D_Lib3ds::load_from_file_v2(Model*, const char*, const char*) { return false; }

bool Loader3D_Lib3ds::load_scene_from_file(Scene*, const char*, const char*) { return false; }

}  // namespace vyk
