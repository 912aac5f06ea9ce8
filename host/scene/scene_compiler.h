// The scene compiler's driver: what one window compiles of the scene, the layer rule that the
// GPU-program and texture steps share, and the binding of window nodes to live windows.
#pragma once

#include <functional>

#include "core/base/thread_lock.h"

namespace qoz {

class GpuProgramCompiler;
class Scene3D;
class SceneHost;
class SceneNode;
class SceneNodeWindow;
class TextureCompiler;
class Window3D;

class SceneCompiler {
public:
    SceneCompiler(SceneHost& host, GpuProgramCompiler& gpu_programs, TextureCompiler& textures)
        : host(host), gpu_programs(gpu_programs), textures(textures)
    {
    }

    // Run on the window's render thread with its GL context current: the GPU-program, texture
    // and script steps, each whatever the one before answered.
    bool compile_scene_graph_window(Scene3D* scene, Window3D* window);
    // Makes a window node when the scene has none and binds the first one to the core's main
    // window.
    bool compile_window_nodes(Scene3D* scene);
    bool compile_window_node(SceneNodeWindow* node);
    bool compile_gpu_program_nodes(Scene3D* scene, Window3D* window);
    bool compile_texture_nodes(Scene3D* scene, Window3D* window);

private:
    using NodeCompiler = std::function<bool(SceneNode* node, Window3D* target)>;
    // The walk shared by the GPU-program and texture steps over the scene's nodes of one
    // kind: the layer rule, the stop-at-first-error flag and the filing in the target window.
    bool compile_layer_nodes(Scene3D* scene, Window3D* window, int kind,
                             const NodeCompiler& compile);
    // The window a node is compiled for, or null when another window takes it.
    Window3D* compile_target_window(SceneNode* node, Window3D* window, Window3D* first_window);

    SceneHost& host;
    GpuProgramCompiler& gpu_programs;
    TextureCompiler& textures;
    // Held by a window's GPU-program and texture steps for their whole walk: windows that
    // compile one scene at the same time take each node of a shared layer only once.
    vyk::ThreadLock scene_compile_lock;
};

}  // namespace qoz
