// One 3D window of the host library: everything that belongs to one GL context and one
// render thread. For now its identity: id, name and layer.
#pragma once

#include <cstdint>

namespace qoz {

class KmodScript;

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

    // ---- Script hosts ----
    // The hosts that run this window's scripts; shared with the core, never owned here.
    void set_lua_module(KmodScript* module) { lua_module = module; }
    KmodScript* get_lua_module() const { return lua_module; }
    void set_python_module(KmodScript* module) { python_module = module; }
    KmodScript* get_python_module() const { return python_module; }

private:
    KmodScript* lua_module = nullptr;
    KmodScript* python_module = nullptr;
    int32_t layer_id = 0;
    char name[128] = {};
    int32_t id;
};

}  // namespace qoz
