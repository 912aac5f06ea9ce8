#include "core/loaders/loader_3d_obj.h"

namespace vyk {

Loader3D_OBJ::Loader3D_OBJ()
{
    set_type(PLUGIN_TYPE_LOADER_3D);
    set_name("ObjLoaderV1");
    set_description("OBJ 3D loader (core plugin).");
    set_author("Zorvane");
    set_version(0, 1, 0);
    set_build_info("BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]");
}

Loader3D_OBJ::~Loader3D_OBJ() = default;

bool Loader3D_OBJ::load_from_file(Model*, const char*) { return false; }

bool Loader3D_OBJ::load_from_file_v2(Model*, const char*, const char*) { return false; }

bool Loader3D_OBJ::load_scene_from_file(Scene*, const char*, const char*) { return false; }

}  // namespace vyk
