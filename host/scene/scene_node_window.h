// A scene node that holds the settings of one 3D window as the scene declares them. It binds no
// engine object: once the host has made the real window, the node is attached to it, and the
// two then share one id.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/vec4.h"
#include "host/scene/scene_node.h"

namespace qoz {

class Window3D;

class SceneNodeWindow : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_WINDOW;

    SceneNodeWindow();
    ~SceneNodeWindow() override;

    // The defaults of every setting, and the name "node_window_<id>".
    bool init() override;

    // Null texts are ignored; the fields keep 255, 255 and 127 characters.
    void set_caption(const char* text);
    const char* get_caption() const { return caption; }
    void set_shared_win3d_name(const char* text);
    const char* get_shared_win3d_name() const { return shared_window; }
    void set_msaa(const char* text);
    const char* get_msaa() const { return msaa; }

    void set_width(int value) { width = value; }
    int get_width() const { return width; }
    void set_height(int value) { height = value; }
    int get_height() const { return height; }
    void set_color_bits(int value) { color_bits = value; }
    int get_color_bits() const { return color_bits; }
    void set_depth_bits(int value) { depth_bits = value; }
    int get_depth_bits() const { return depth_bits; }
    void set_build_gl_ext_list(bool state) { build_opengl_extensions_list = state; }
    bool get_build_gl_ext_list() const { return build_opengl_extensions_list; }
    void set_init_delay(int value) { init_delay = value; }
    int get_init_delay() const { return init_delay; }
    void set_gl_version_major(int value) { gl_version_major = value; }
    int get_gl_version_major() const { return gl_version_major; }
    void set_gl_version_minor(int value) { gl_version_minor = value; }
    int get_gl_version_minor() const { return gl_version_minor; }
    void set_fullscreen(bool state) { fullscreen = state; }
    bool get_fullscreen() const { return fullscreen; }
    void set_bg_color(float r, float g, float b, float a) { bg_color = vyk::vec4(r, g, b, a); }
    // A null array is ignored.
    void set_bg_color(const float* rgba);
    const vyk::vec4& get_bg_color() const { return bg_color; }
    void set_vsync_state(bool state) { vsync = state; }
    bool get_vsync_state() const { return vsync; }
    // Answers the new state.
    bool set_ref_grid_state(bool state) { return ref_grid = state; }
    bool get_ref_grid_state() const { return ref_grid; }
    void set_alpha(float value) { alpha = value; }
    float get_alpha() const { return alpha; }

    // Points at the live window (not owned) and takes its id, which the caller reads off the
    // window: the two then share one id. The window's name and layer stay as they are, as the
    // first window node stands for a window that already has its own; Window3D::attach_node
    // also gives the window the node's.
    void attach_win3d(Window3D* window, int window_id);
    // Forgets the window, which is going; the node keeps the id it took.
    void detach_win3d() { win3d = nullptr; }
    Window3D* get_win3d() const { return win3d; }

    // ---- Settings without accessors: written by the scene readers, read by the window
    // getters of the application engine ----
    int32_t x_offset = -1;
    int32_t y_offset = -1;
    bool use_desktop_resolution = false;
    bool gl_core_profile = false;
    bool gl_debug_profile = false;
    bool sw_renderer = false;
    bool display_progress_bar = false;
    bool resizable = true;
    int32_t style = 1;
    bool menubar = true;
    int32_t rpi_alpha_flag = 1;
    int32_t render_timer_interval = -1;
    bool separate_render_thread = true;
    bool osx_syphon_enabled = true;
    bool update_title_bar = true;
    uint64_t gpu_index = 0;
    // 31 characters kept: writers copy with a bound.
    char renderer_type[32] = {};
    std::string vulkan_instance_layers;
    std::string vulkan_instance_extensions;
    std::string vulkan_device_layers;
    std::string vulkan_device_extensions;

private:
    int32_t width = 0;
    int32_t height = 0;
    int32_t color_bits = 0;
    int32_t depth_bits = 0;
    vyk::vec4 bg_color;
    bool fullscreen = false;
    bool vsync = false;
    bool ref_grid = false;
    char caption[256] = {};
    Window3D* win3d = nullptr;
    char shared_window[256] = {};
    char msaa[128] = {};
    int32_t gl_version_major = 0;
    int32_t gl_version_minor = 0;
    bool build_opengl_extensions_list = false;
    int32_t init_delay = 0;
    float alpha = 0.0f;
};

}  // namespace qoz
