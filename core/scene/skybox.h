// The sky of a scene: a cube map seen from the camera's orientation, painted on a quad that
// covers the view. Its program turns each pixel of the quad back into a view direction with the
// camera's translation taken out, so moving the camera leaves the sky as it is. Without a
// program of its own the skybox makes a built-in one at its first draw, in the GL 2 or the GL 3
// way of feeding vertices.
//
// It holds one reference on each of the quad, the cube map and the program; a clean-up gives
// them back, with the renderer, through the managers that list them. Nothing here logs: the
// texture and program managers and the renderer say what failed.
#pragma once

#include "core/foundation/held_node.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/object.h"

namespace vyk {

class GpuProgram;
class MeshQuad;
class Renderer;
class Texture;

class Skybox : public Object {
public:
    // With an 800 × 600 quad centred on the origin.
    Skybox();
    // Gives back, without a renderer, what no clean-up has (a skybox killed without one).
    ~Skybox() override;

    // ---- Node hooks ----
    // Gives back the quad, the cube map and the program, then the object's clean-up.
    bool _cleanup(Renderer* renderer) override;
    // Draws the sky when there is a cube map, then the object's own render.
    void _render(Renderer* renderer) override;

    // ---- Geometry steps: those of the quad ----
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;

    // ---- Faces ----
    // Six files in CUBEMAP_FACE order (+X, −X, +Y, −Y, +Z, −Z), read as RGB 8-bit, converted to
    // `format` and uploaded on unit 0 without mipmaps. The cube map held before goes first,
    // whatever happens to the new one: a failed load leaves no cube map.
    bool load_all_faces_from_files(Renderer* renderer, const char** filenames, PIXEL_FORMAT format);
    bool load_all_faces_from_files(Renderer* renderer, const char* posx, const char* negx,
                                   const char* posy, const char* negy, const char* posz,
                                   const char* negz, PIXEL_FORMAT format);
    Texture* get_cubemap() const { return cubemap_.get(); }

    // ---- Program ----
    // The skybox draws with it as it is (its "cubemap" sampler is left to the caller). Null, or
    // the program already held, changes nothing.
    void set_cubemap_gpu_program(GpuProgram* program);
    GpuProgram* get_cubemap_gpu_program() const { return cubemap_gpu_program_; }

    // ---- Quad ----
    // Corners at ±width/2, ±height/2: 2 × 2 spans exactly the clip-space square.
    void resize(float width, float height);

private:
    // Made, held, bound and given its sampler unit once; later draws only bind it.
    void make_builtin_program(Renderer* renderer);
    void release_quad(Renderer* renderer);
    void release_cubemap(Renderer* renderer);
    void release_program(Renderer* renderer);

    MeshQuad* quad_ = nullptr;
    // Scripts reach the texture manager's textures by id (and may kill them): held.
    HeldNode<Texture> cubemap_;
    GpuProgram* cubemap_gpu_program_ = nullptr;
};

}  // namespace vyk
