// A textured quad drawn into a screen rectangle over the scene, with a camera and a program of
// its own. Not a node: the camera, program and quad are made on the first render that needs
// them and given back by cleanup.
#pragma once

#include "core/foundation/held_node.h"
#include "core/foundation/renderer_blend_factor.h"

namespace vyk {

class Camera;
class GpuProgram;
class MeshQuad;
class Renderer;
class Texture;

namespace aux {

class Hud {
public:
    Hud();
    // Gives nothing back: cleanup does.
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // Loads the picture the texture-less render draws, replacing the one loaded before (which is
    // given back even when the new one fails).
    bool init_texture(Renderer* renderer, const char* file);

    // Draws the loaded picture; nothing when none is loaded.
    void render(Renderer* renderer, int x, int y, int width, int height, bool blend,
                RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst);
    void render(Renderer* renderer, Texture* texture, int x, int y, int width, int height,
                bool blend, RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst);

    // Program, loaded picture, quad and camera go; the next render makes them again.
    bool cleanup(Renderer* renderer);

    Camera* get_camera() const { return camera_; }
    GpuProgram* get_gpu_program() const { return program_; }
    MeshQuad* get_quad() const { return quad_; }
    Texture* get_texture() const { return texture_.get(); }

private:
    void create_camera(int x, int y, int width, int height);
    bool create_program(Renderer* renderer);
    void create_quad(Renderer* renderer);
    void release_texture(Renderer* renderer);
    void set_render_state(Renderer* renderer, bool blend, RENDERER_BLEND_FACTOR src,
                          RENDERER_BLEND_FACTOR dst);
    void draw(Renderer* renderer, Texture* texture, int x, int y, int width, int height);

    Camera* camera_ = nullptr;
    GpuProgram* program_ = nullptr;
    MeshQuad* quad_ = nullptr;
    // Only the texture manager's reference keeps it; scripts reach it by id (held_node.h).
    HeldNode<Texture> texture_;
};

}  // namespace aux
}  // namespace vyk
