// The core's scene work: each operation hands its work to the class of host/scene/ that holds
// it, with what that class needs of the core.
#include "host/core/core_3d.h"
#include "host/core/qoz_globals.h"
#include "host/scene/builtin_scenes.h"
#include "host/scene/scene_file_checks.h"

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

// ---- Scene file checks ----

bool Core3D::is_required_version_supported()
{
    const int actual[4] = {G.get_qoz_version(0), G.get_qoz_version(1), G.get_qoz_version(2),
                           G.get_qoz_version(3)};
    return SceneFileChecks::is_required_version_supported(engine_version_required, actual);
}

bool Core3D::is_xml_valid(const char* filename) { return SceneFileChecks::is_xml_valid(filename); }

bool Core3D::is_xml_valid_from_memory(const char* text)
{
    return SceneFileChecks::is_xml_valid_from_memory(text);
}

bool Core3D::is_xml_scene_graph(const char* filename)
{
    return SceneFileChecks::is_xml_scene_graph(filename, _get_xml_scene_root_name());
}

bool Core3D::is_xml_scene_graph_from_memory(const char* text)
{
    return SceneFileChecks::is_xml_scene_graph_from_memory(text, _get_xml_scene_root_name());
}

// Stored only for a scene text: anything else leaves the stored version as it was.
bool Core3D::read_xml_scene_version_required(const char* filename)
{
    int version[4];
    if (!SceneFileChecks::read_version_required(filename, _get_xml_scene_root_name(), version))
        return false;
    set_engine_version_required(version[0], version[1], version[2], version[3]);
    return true;
}

bool Core3D::read_xml_scene_version_required_from_memory(const char* text)
{
    int version[4];
    if (!SceneFileChecks::read_version_required_from_memory(text, _get_xml_scene_root_name(),
                                                            version))
        return false;
    set_engine_version_required(version[0], version[1], version[2], version[3]);
    return true;
}

}  // namespace qoz
