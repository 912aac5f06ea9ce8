#include "host/core/core_3d_scene_host.h"

#include "host/core/core_3d.h"

namespace qoz {

// ---- Scene files ----

void Core3DSceneHost::note_scene_file(const char* filename)
{
    core.init_script_directory(filename);
    core._set_scenegraph_filename(filename);
}

SceneData* Core3DSceneHost::scene_data(Scene3D* scene) { return core._get_scene_data(scene); }

// ---- Scene texts ----

const char* Core3DSceneHost::xml_scene_root_name() { return core._get_xml_scene_root_name(); }

void Core3DSceneHost::set_required_version(const int version[4])
{
    core.set_engine_version_required(version[0], version[1], version[2], version[3]);
}

void Core3DSceneHost::register_script_libraries() { core.init_scripting_plugins_lib_prefix(); }

bool Core3DSceneHost::load_script_file(SceneNodeScript* node, const char* filename,
                                       bool absolute_path)
{
    return core.load_script_file(node, filename, absolute_path);
}

std::string Core3DSceneHost::default_scene_text(int width, int height)
{
    return core.default_xml_scene_text(width, height);
}

std::string Core3DSceneHost::error_scene_text() { return core.default_error_xml_scene_text(); }

}  // namespace qoz
