/*
 * Gives a window node its default settings and bounds the texts copied into its fixed-size fields.
 * The constructor applies the defaults through init, after which setters or direct writes replace
 * single values.
 */
#include "host/scene/scene_node_window.h"

#include <cstdio>

namespace qoz {

SceneNodeWindow::SceneNodeWindow()
{
    set_type(TYPE);
    init();
}

SceneNodeWindow::~SceneNodeWindow() { cleanup(); }

void SceneNodeWindow::attach_win3d(Window3D* window, int window_id)
{
    // Only the pointer and the id change here; the declared settings are kept.
    win3d = window;
    setid(window_id);
}

// Replaces the zeros of the member initialisers, such as width 0 by 800. A later call resets the
// settings again but leaves win3d alone.
bool SceneNodeWindow::init()
{
    width = 800;
    height = 600;
    x_offset = -1;
    y_offset = -1;
    color_bits = 32;
    depth_bits = 24;
    bg_color = vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    fullscreen = false;
    use_desktop_resolution = false;
    vsync = true;
    ref_grid = true;
    snprintf(caption, sizeof caption, "%s", "Zorvane demo");
    shared_window[0] = '\0';
    snprintf(msaa, sizeof msaa, "%s", "Off");
    gl_version_major = 2;
    gl_version_minor = 1;
    gl_core_profile = false;
    gl_debug_profile = false;
    sw_renderer = false;
    build_opengl_extensions_list = true;
    init_delay = 0;
    display_progress_bar = false;
    resizable = true;
    style = 1;
    menubar = true;
    alpha = 1.0f;
    rpi_alpha_flag = 1;
    // -1 means no render timer; the scene reader stores the same for any interval below 1.
    render_timer_interval = -1;
    separate_render_thread = true;
    osx_syphon_enabled = true;
    update_title_bar = true;
    gpu_index = 0;
    snprintf(renderer_type, sizeof renderer_type, "%s", "OpenGL");
    vulkan_instance_layers.clear();
    vulkan_instance_extensions.clear();
    vulkan_device_layers.clear();
    vulkan_device_extensions.clear();
    make_default_name("node_window");
    return SceneNode::init();
}

void SceneNodeWindow::set_caption(const char* text)
{
    if (text)
        snprintf(caption, sizeof caption, "%s", text);
}

void SceneNodeWindow::set_shared_win3d_name(const char* text)
{
    if (text)
        snprintf(shared_window, sizeof shared_window, "%s", text);
}

void SceneNodeWindow::set_msaa(const char* text)
{
    if (text)
        snprintf(msaa, sizeof msaa, "%s", text);
}

void SceneNodeWindow::set_bg_color(const float* rgba)
{
    // A non-null array must hold four floats, in the order red, green, blue, alpha.
    if (rgba)
        bg_color = vyk::vec4(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace qoz
