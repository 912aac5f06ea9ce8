// Frame publishing of the host windows: each window's server, made through the publisher in
// force on the window's engine GL context, fed from the render target that the window's
// scripts chose as its source. Everything runs on the window's render thread.
#include "app/window_frame_publishing.h"

#include <cstdio>

#include "app/frame_publisher.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "core/foundation/renderer.h"
#include "host/core/app_engine.h"

namespace {

// Room for 255 characters: a longer window name is cut.
const size_t SERVER_NAME_SIZE = 256;

struct Source {
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
};

// The window's source, once its server exists and someone listens; false otherwise. Texture
// name and size are read again every frame, so a script may change the source at any time.
bool source_to_publish(QOZAPP_Window* window, Source* source)
{
    if (!QOZ)
        return false;
    const int id = window->window3d_id.load(std::memory_order_acquire);
    source->texture = QOZ->core3d_syphon_get_gl_texture_name(id);
    // A window without a source never gets a server.
    if (source->texture == 0)
        return false;
    // A server that could not be made is tried again on the next frame.
    if (!window->syphon_server && !OSX_SyphonServer_Start(window))
        return false;
    if (!FramePublisher::get()->has_clients(window->syphon_server))
        return false;
    source->width = QOZ->core3d_syphon_get_gl_texture_width(id);
    source->height = QOZ->core3d_syphon_get_gl_texture_height(id);
    return source->width > 0 && source->height > 0;
}

}  // namespace

bool OSX_SyphonServer_Start(QOZAPP_Window* window)
{
    if (!window)
        return false;
    void* context = window->renderer && window->render_window
                        ? window->renderer->render_window_opengl_get_ctx(window->render_window)
                        : nullptr;
    // A server must draw on the window's context: without one there is nothing to make it on.
    if (!context)
        return false;
    char name[SERVER_NAME_SIZE];
    snprintf(name, sizeof name, "%s Syphon SVR", window->get_name());
    window->syphon_server = FramePublisher::get()->create_server(name, context);
    return window->syphon_server != nullptr;
}

bool OSX_SyphonServer_PublishFrame_gl3(QOZAPP_Window* window)
{
    if (!window || !window->syphon_enabled)
        return false;
    Source source;
    if (!source_to_publish(window, &source))
        return false;
    FramePublisher* publisher = FramePublisher::get();
    if (!publisher->bind_to_draw_frame_of_size(window->syphon_server, source.width,
                                               source.height))
        return false;
    const bool copied = QOZ->core3d_syphon_blit_render_target_color_buffer(
        window->window3d_id.load(std::memory_order_acquire));
    // Every bind is closed, even when the copy failed; that frame is not counted as published.
    publisher->unbind_and_publish(window->syphon_server);
    return copied;
}

// Kept as it is: this form does not ask whether the window may publish.
bool OSX_SyphonServer_PublishFrame(QOZAPP_Window* window)
{
    if (!window)
        return false;
    Source source;
    if (!source_to_publish(window, &source))
        return false;
    FramePublisher::get()->publish_frame_texture(window->syphon_server, source.texture,
                                                 FramePublisher::TEXTURE_2D, 0, 0, source.width,
                                                 source.height, source.width, source.height,
                                                 false);
    return true;
}

bool OSX_SyphonServer_Stop(QOZAPP_Window* window)
{
    if (!window || !window->syphon_server)
        return false;
    FramePublisher::get()->stop(window->syphon_server);
    window->syphon_server = nullptr;
    return true;
}
