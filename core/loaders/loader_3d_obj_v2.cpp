#include "core/loaders/loader_3d_obj_v2.h"

namespace vyk {

Loader3D_OBJ_V2::Loader3D_OBJ_V2()
{
    set_type(PLUGIN_TYPE_LOADER_3D);
    set_name("ObjLoaderV2");
    set_description("OBJ loader based on Tiny OBJ Loader (core plugin).");
    set_author("Zorvane");
    set_version(0, 1, 0);
    set_build_info("BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]");
}

Loader3D_OBJ_V2::~Loader3D_OBJ_V2() = default;

bool Loader3D_OBJ_V2::load_from_file(Model*, const char*) { return false; }

bool Loader3D_OBJ_V2::load_from_file_v2(Model*, const char*, const char*) { return false; }

bool Loader3D_OBJ_V2::load_scene_from_file(Scene*, const char*, const char*) { return false; }

}  // namespace vyk
