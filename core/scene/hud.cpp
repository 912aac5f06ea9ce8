/*
 * Draws a texture into a screen rectangle by pointing a camera's viewport at it and rendering one
 * quad that fills the view. The first render makes the camera, program and quad, and later ones
 * reuse them until cleanup. Each render saves the viewport, sets its own raster, depth and blend
 * state, draws under a scissor, then puts the viewport back. The picture comes either from
 * init_texture or from the caller, and both ways end in the same render. The OpenGL major version
 * picks the shader pair and the matching vertex setup of the quad.
 */
#include "core/scene/hud.h"

#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_quad.h"
#include "core/scene/camera.h"
#include "core/scene/overlay_program.h"

namespace vyk {
namespace aux {

namespace {

// The pixel stage flips v: the quad's texture coordinates run up, pictures are stored from their
// top row.
const char* const HUD_VERTEX_120 =
    "#version 120\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = "
    "qoz3d_ModelViewProjectionMatrix * gl_Vertex;\n  gl_TexCoord[0] = gl_MultiTexCoord0; \n}";
// A v of 0.25 becomes −0.25, which under repeat wrapping samples the row at 0.75.
const char* const HUD_PIXEL_120 =
    "#version 120\nuniform sampler2D tex0;\nvoid main()\n{\n  vec2 uv = gl_TexCoord[0].xy; \n  uv.y *= "
    "-1.0; \n  gl_FragColor = texture2D(tex0, uv); \n}";
// The same two stages for newer contexts, with declared inputs and outputs in place of gl_Vertex,
// gl_TexCoord and gl_FragColor.
const char* const HUD_VERTEX_150 =
    "#version 150\nin vec4 qoz3d_Position;\nin vec4 qoz3d_TexCoord0;\nout vec4 Vertex_UV;\nuniform mat4 "
    "qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * "
    "qoz3d_Position;\n  Vertex_UV = qoz3d_TexCoord0;\n}";
const char* const HUD_PIXEL_150 =
    "#version 150\nuniform sampler2D tex0;\nin vec4 Vertex_UV;\nout vec4 Out_Color;\nvoid main()\n{\n  vec2 "
    "uv = Vertex_UV.xy; \n  uv.y *= -1.0; \n  Out_Color = texture(tex0, uv); \n}";

// Kept: the texts as the engine has always logged them.
const OverlayProgramTexts HUD_PROGRAM_TEXTS = {
    "- VYK_hud_tex_ortho_proj_XXXX GPU program error: ",
    "- VYK_hud_tex_ortho_proj_XXXX GPU program has erros",
    "- unable to create the GPU program VYK_hud_tex_ortho_proj_XXXX.",
};

bool is_modern_gl(Renderer* renderer)
{
    // Both start at 0, so a version that is not filled in counts as old. 2.1 gives false, 3.2 and
    // 4.6 give true.
    int major = 0, minor = 0;
    renderer->get_opengl_version(&major, &minor);
    return major >= 3;
}

}  // namespace

Hud::Hud() = default;

Hud::~Hud() = default;

// ---- Picture ----

bool Hud::init_texture(Renderer* renderer, const char* file)
{
    if (!renderer || !file)
        return false;
    // The old picture goes before the new one is tried, so after a failed load the render without
    // a texture argument draws nothing.
    release_texture(renderer);
    texture_.set(TextureMgr::get()->create_texture_2d_from_file(file, false, PIXEL_FORMAT_RGB_U8));
    if (!texture_) {
        LogMgr::get()->tracef_error("- Unable to load texture (%s).", file);
        return false;
    }
    if (!texture_->upload(renderer, 0, false)) {
        LogMgr::get()->tracef_error("- Unable to upload texture (%s) to renderer.", file);
        // A texture that did not reach the renderer is given back at once, so render never finds a
        // picture whose upload failed.
        release_texture(renderer);
        return false;
    }
    return true;
}

void Hud::release_texture(Renderer* renderer)
{
    // Goes back through the texture manager, which created it.
    if (Texture* texture = texture_.take())
        TextureMgr::get()->release_texture(renderer, texture, nullptr);
}

// ---- Drawing ----

void Hud::render(Renderer* renderer, int x, int y, int width, int height, bool blend,
                 RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst)
{
    if (texture_)
        render(renderer, texture_.get(), x, y, width, height, blend, src, dst);
}

void Hud::render(Renderer* renderer, Texture* texture, int x, int y, int width, int height,
                 bool blend, RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst)
{
    // These checks and the creation steps come before any state is changed, so an early return
    // leaves the renderer's viewport, depth and blend state alone.
    if (!renderer || !texture)
        return;
    if (!camera_)
        create_camera(x, y, width, height);
    // After a failure program_ stays null, so each later render tries again. The camera made above
    // is kept for that.
    if (!program_ && !create_program(renderer))
        return;
    if (!quad_)
        create_quad(renderer);

    // Read before draw, whose camera brings its own viewport.
    int saved[4] = {};
    renderer->get_viewport(nullptr, &saved[0], &saved[1], &saved[2], &saved[3]);
    set_render_state(renderer, blend, src, dst);
    draw(renderer, texture, x, y, width, height);
    // Culling, polygon mode, program and texture stay as the quad left them.
    renderer->set_blend_state(false);
    // Depth testing ends up on and blending off whatever they were before the call. A caller that
    // needs other settings must set them again.
    renderer->set_depth_test_state(true);
    renderer->set_viewport(nullptr, saved[0], saved[1], saved[2], saved[3]);
}

void Hud::set_render_state(Renderer* renderer, bool blend, RENDERER_BLEND_FACTOR src,
                           RENDERER_BLEND_FACTOR dst)
{
    // The camera's projection mirrors y, which reverses the quad's winding. With culling on, the
    // quad could be dropped as a back face.
    renderer->rasterizer_set_cull_state(false);
    renderer->rasterizer_set_cull_face(RENDERER_POLYGON_FACE_BACK);
    renderer->rasterizer_set_polygon_mode(RENDERER_POLYGON_FACE_FRONT_AND_BACK, RENDERER_POLYGON_MODE_FILL);
    renderer->rasterizer_apply_state();
    renderer->set_depth_test_state(false);
    renderer->set_blend_state(blend);
    // Without blending, src and dst are ignored and the renderer's factors stay unchanged.
    if (blend)
        renderer->set_blend_factors(src, dst);
}

void Hud::draw(Renderer* renderer, Texture* texture, int x, int y, int width, int height)
{
    if (!camera_ || !program_ || !quad_)
        return;
    renderer->set_scissor_state(true);
    // Set on each draw, since the camera keeps the rectangle of the render that made it. This is
    // what lets one HUD draw several rectangles.
    camera_->set_viewport(x, y, width, height);
    camera_->bind(renderer, true, true, true, true, false);
    program_->bind(renderer);
    // Unit 0 matches the value given to tex0 in create_program.
    texture->bind(renderer, 0);
    quad_->render(renderer, nullptr);
    renderer->set_scissor_state(false);
}

// ---- What the first render makes ----

// The projection diag(1, −1, 1, 1) flips y and puts the quad's z of 0 at depth −1; the view only
// moves z by −1. Neither depends on the rectangle, so later renders only move the viewport.
void Hud::create_camera(int x, int y, int width, int height)
{
    camera_ = new Camera;
    // This reference is the HUD's own, and cleanup releases it. The quad is held the same way.
    camera_->add_ref();
    camera_->set_viewport(x, y, width, height);
    camera_->build_projection_ortho(-1, 1, 1, -1, 1, -1, true);
    camera_->set_view_params(vec4(0, 0, 1, 0), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0), true);
}

bool Hud::create_program(Renderer* renderer)
{
    const bool modern = is_modern_gl(renderer);
    GpuProgram* program = create_active_overlay_program(renderer, modern ? HUD_VERTEX_150 : HUD_VERTEX_120,
                                                        modern ? HUD_PIXEL_150 : HUD_PIXEL_120,
                                                        HUD_PROGRAM_TEXTS);
    if (!program)
        return false;
    // Set while the program is still active, hence before deactivate. It is needed just once, as
    // the sampler's unit does not change between draws.
    program->set_uniform_1i(renderer, "tex0", 0);
    program->deactivate(renderer);
    program_ = program;
    return true;
}

void Hud::create_quad(Renderer* renderer)
{
    const bool modern = is_modern_gl(renderer);
    quad_ = new MeshQuad;
    quad_->add_ref();
    // One field is changed in a copy of the current parameters, which must be written back before
    // build to affect the mesh.
    MeshDataVertexAttribsAllocParams params = quad_->get_vertex_alloc_params();
    params.use_separate_arrays = false;
    quad_->set_vertex_alloc_params(params);
    // A 2 × 2 size matches the projection's range of −1 to 1 both ways, so the quad fills whatever
    // rectangle the viewport gives.
    quad_->set_build_params(2, 2);
    quad_->build(nullptr);
    // The version 120 vertex shader reads gl_Vertex and gl_MultiTexCoord0, the 150 one its own
    // named inputs, so this must follow the same version test as the choice of shaders.
    quad_->set_use_gl2_vertex_array_state(!modern, nullptr);
    quad_->set_use_fixed_mvp_matrices_state(!modern, nullptr);
}

// ---- Clean-up ----

bool Hud::cleanup(Renderer* renderer)
{
    release_overlay_program(renderer, program_);
    // The pointers are nulled because render takes a null one as the sign to make the object
    // again.
    program_ = nullptr;
    release_texture(renderer);
    if (quad_)
        quad_->release(renderer, nullptr);
    quad_ = nullptr;
    if (camera_)
        camera_->release(renderer, nullptr);
    camera_ = nullptr;
    return true;
}

}  // namespace aux
}  // namespace vyk
