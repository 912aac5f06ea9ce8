#include "core/scene/scene_renderer.h"

#include <cstdint>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"

namespace vyk {

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(Renderer*) { return true; }

bool SceneRenderer::cleanup(Renderer*) { return true; }

bool SceneRenderer::render_scene(Renderer* renderer, Scene* scene, Camera* camera, Node* start)
{
    if (!start && scene)
        start = scene->get_root();
    if (!start)
        return false;
    if (camera)
        camera->bind(renderer, true, true, true, true, true);
    // Deliberately narrow, and kept so: only children of exactly the plain object type are
    // drawn; every derived kind (meshes, models, cameras, lights) is left to its own caller.
    const uint64_t count = start->get_num_children();
    for (uint64_t i = 0; i < count; ++i) {
        Node* child = start->get_child(i);
        if (child && child->get_type() == NODE_TYPE_OBJECT)
            child->render(renderer, child);
    }
    return true;
}

}  // namespace vyk
