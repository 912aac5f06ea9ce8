// The core's scene work: each operation hands its work to the class of host/scene/ that holds
// it, with what that class needs of the core.
#include "host/core/core_3d.h"
#include "host/scene/builtin_scenes.h"

namespace qoz {

// ---- Built-in scenes ----

const char* const Core3D::ERROR_SCENE_TITLE = BuiltinScenes::ERROR_SCENE_TITLE;

std::string Core3D::default_xml_scene_text(int width, int height)
{
    return BuiltinScenes::default_scene_text(get_app_name(false), get_app_name(true),
                                             get_scripting_lib_prefix(), width, height);
}

std::string Core3D::default_error_xml_scene_text()
{
    return BuiltinScenes::error_scene_text(get_scripting_lib_prefix());
}

}  // namespace qoz
