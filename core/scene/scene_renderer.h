// Draws a scene from a camera. A subclass may draw it its own way.
#pragma once

namespace vyk {

class Camera;
class Node;
class Renderer;
class Scene;

class SceneRenderer {
public:
    SceneRenderer();
    virtual ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    virtual bool init(Renderer* renderer);
    virtual bool cleanup(Renderer* renderer);
    // Binds the camera when one is given, then draws the plain objects directly below the start
    // node (the scene's root when null) with their subtrees. False, drawing nothing, without a
    // start node or a scene.
    virtual bool render_scene(Renderer* renderer, Scene* scene, Camera* camera, Node* start);
};

}  // namespace vyk
