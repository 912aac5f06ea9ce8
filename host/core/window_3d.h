// One 3D window of the host library: everything that belongs to one GL context and one
// render thread. For now its identity (id, name, layer) and the input state the host feeds it.
#pragma once

#include <atomic>
#include <cstdint>

namespace vyk {
class Material;
class Node;
class Renderer;
class Texture;
}  // namespace vyk

namespace qoz {

class Window3D {
public:
    // A new id from the process-wide counter and the name "window3d_<id>".
    Window3D();
    ~Window3D();
    Window3D(const Window3D&) = delete;
    Window3D& operator=(const Window3D&) = delete;

    int getid() const { return id; }
    // Null keeps the name; at most 127 characters are kept.
    void set_name(const char* text);
    const char* get_name() const { return name; }
    // The window runs the scripts of its own layer.
    void set_layer_id(int layer) { layer_id = layer; }
    int get_layer_id() const { return layer_id; }

    // ---- Input ----
    // Written by the host's event handling through the core, read by the render thread
    // during its frame without a lock.
    std::atomic<bool> mouse_left_button{false};
    std::atomic<bool> mouse_right_button{false};
    std::atomic<int32_t> mouse_x{0};
    std::atomic<int32_t> mouse_y{0};
    std::atomic<int32_t> mouse_wheel_delta{0};
    std::atomic<uint32_t> mouse_flags{0};
    // SIZE scripts are due at the next frame.
    std::atomic<bool> scripts_size_pending{false};

    // ---- Stand-ins until the renderer and the scene data land ----
    // A window without a render window: no resize, no renderer, no scene data.
    bool update_size(int width, int height);
    vyk::Renderer* get_renderer() { return nullptr; }
    vyk::Texture* fetch_VYK_texture(int node_id);
    vyk::Material* fetch_VYK_material(int node_id);
    bool add_VYK_node(vyk::Node* node);

private:
    int32_t layer_id = 0;
    char name[128] = {};
    int32_t id;
};

}  // namespace qoz
