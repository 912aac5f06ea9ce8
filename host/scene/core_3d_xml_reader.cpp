// The scene reader: turns a scene text's window, GPU-program, texture and script elements into
// nodes of the scene.
#include <string>

#include "host/core/core_3d.h"

namespace qoz {

// Built next.
bool Core3D::load_xml_scene_graph(const char*, Scene3D*, int, int) { return false; }
bool Core3D::load_xml_scene_graph_from_memory(const char* text, Scene3D* scene, int width,
                                              int height)
{
    return load_xml_scene_graph_from_memory_v2(text, 0, scene, width, height);
}
bool Core3D::load_xml_scene_graph_from_memory_v2(const char*, uint64_t, Scene3D*, int, int)
{
    return false;
}
bool Core3D::load_default_xml_scene_graph(Scene3D* scene, int width, int height)
{
    return load_xml_scene_graph_from_memory(default_xml_scene_text(width, height).c_str(), scene,
                                            width, height);
}
bool Core3D::load_default_error_xml_scene_graph(Scene3D* scene)
{
    return load_xml_scene_graph_from_memory(default_error_xml_scene_text().c_str(), scene, 0, 0);
}

}  // namespace qoz
