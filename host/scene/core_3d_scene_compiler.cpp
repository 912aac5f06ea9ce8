// The scene compiler's driver: what one window compiles of the scene, and the binding of
// window nodes to live windows.
#include "host/core/core_3d.h"

namespace qoz {

// Built next.
bool Core3D::compile_scene_graph_window(Scene3D*, Window3D*) { return false; }
bool Core3D::compile_window_nodes(Scene3D*) { return true; }
bool Core3D::compile_window_node(SceneNodeWindow* node) { return node != nullptr; }

}  // namespace qoz
