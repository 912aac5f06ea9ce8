// One view: which renderer, scene, camera, viewport, start node and scene renderer draw it, so
// that one call draws it. Holds none of them.
#pragma once

#include <cstdint>

namespace vyk {

class Camera;
class Node;
class RenderWindow;
class Renderer;
class Scene;
class SceneRenderer;

class Window_3D {
public:
    Window_3D();
    virtual ~Window_3D();
    Window_3D(const Window_3D&) = delete;
    Window_3D& operator=(const Window_3D&) = delete;

    // The layer and the render window are kept for the owner; drawing does not read them.
    void set_layer(int32_t layer);
    void set_render_window(RenderWindow* window);
    void set_camera(Camera* camera);
    void set_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void set_renderer(Renderer* renderer);
    void set_scene(Scene* scene);
    void set_start_node(Node* node);
    void set_scene_renderer(SceneRenderer* scene_renderer);

    // Gives the camera the view's viewport, then has the scene renderer draw. False, drawing
    // nothing, without a camera or a scene renderer; else the scene renderer's answer.
    bool render();

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
