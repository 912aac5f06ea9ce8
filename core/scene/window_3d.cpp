/*
 * Collects the settings of one view and passes them on when it is rendered. The setters only
 * store, so their order is free and the camera sees no change before the render call. The pointers
 * are borrowed: those used in drawing must stay valid through the last render, and the destructor
 * frees just the record holding them.
 */
#include "core/scene/window_3d.h"

#include "core/base/viewport.h"
#include "core/scene/camera.h"
#include "core/scene/scene_renderer.h"

namespace vyk {

struct Window_3D::Data {
    int32_t layer = 0;
    Camera* camera = nullptr;
    Viewport viewport;
    Renderer* renderer = nullptr;
    RenderWindow* render_window = nullptr;
    Node* start_node = nullptr;
    Scene* scene = nullptr;
    SceneRenderer* scene_renderer = nullptr;
};

Window_3D::Window_3D() : d(new Data) {}

Window_3D::~Window_3D() { delete d; }

void Window_3D::set_layer(int32_t layer) { d->layer = layer; }

void Window_3D::set_render_window(RenderWindow* window) { d->render_window = window; }

void Window_3D::set_camera(Camera* camera) { d->camera = camera; }

void Window_3D::set_viewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    d->viewport.set(x, y, width, height);
}

void Window_3D::set_renderer(Renderer* renderer) { d->renderer = renderer; }

void Window_3D::set_scene(Scene* scene) { d->scene = scene; }

void Window_3D::set_start_node(Node* node) { d->start_node = node; }

void Window_3D::set_scene_renderer(SceneRenderer* scene_renderer) { d->scene_renderer = scene_renderer; }

bool Window_3D::render()
{
    if (!d->camera || !d->scene_renderer)
        return false;
    // Applied at every render, so a camera shared by two windows gets each one's rectangle just
    // before that window's draw.
    d->camera->set_viewport(d->viewport);
    return d->scene_renderer->render_scene(d->renderer, d->scene, d->camera, d->start_node);
}

}  // namespace vyk
