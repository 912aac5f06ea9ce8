#include "core/scene/skybox.h"

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mesh_quad.h"

namespace vyk {

namespace {

// ---- Built-in programs ----
// Both vertex stages take the quad's corners as clip-space points and send back through the
// inverse projection and the inverse rotation of the model-view matrix (its translation zeroed)
// the world direction that each one looks along. Both pixel stages mirror x, then sample the
// cube map along that direction.

const char* const GL3_PROGRAM_NAME = "VYK_skybox_gl3_prog";

const char* const GL3_VERTEX =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewMatrix;\n"
    "uniform mat4 qoz3d_ProjectionMatrix;\n"
    "out vec4 Vertex_UV;\n"
    "void main()\n"
    "{\n"
    "    mat4 r = qoz3d_ModelViewMatrix;\n"
    "    r[3][0] = 0.0;\n"
    "    r[3][1] = 0.0;\n"
    "    r[3][2] = 0.0;\n"
    "    Vertex_UV = inverse(r) * inverse(qoz3d_ProjectionMatrix) * qoz3d_Position;\n"
    "    gl_Position = qoz3d_Position;\n"
    "}\n";

const char* const GL3_PIXEL =
    "#version 150\n"
    "uniform samplerCube cubemap;\n"
    "in vec4 Vertex_UV;\n"
    "out vec4 Out_Color;\n"
    "void main()\n"
    "{\n"
    "    vec3 d = vec3(-Vertex_UV.x, Vertex_UV.y, Vertex_UV.z);\n"
    "    Out_Color = texture(cubemap, normalize(d));\n"
    "}\n";

const char* const GL2_PROGRAM_NAME = "VYK_skybox_gl2_prog";

// GLSL 1.20 has no inverse(): the general 4 × 4 inverse through the twelve 2 × 2 determinants of
// the upper and lower column pairs (Laplace expansion), a[i][j] being column i, row j.
const char* const GL2_VERTEX =
    "#version 120\n"
    "uniform mat4 qoz3d_ModelViewMatrix;\n"
    "uniform mat4 qoz3d_ProjectionMatrix;\n"
    "mat4 inverse_of(mat4 a)\n"
    "{\n"
    "    float b00 = a[0][0] * a[1][1] - a[0][1] * a[1][0];\n"
    "    float b01 = a[0][0] * a[1][2] - a[0][2] * a[1][0];\n"
    "    float b02 = a[0][0] * a[1][3] - a[0][3] * a[1][0];\n"
    "    float b03 = a[0][1] * a[1][2] - a[0][2] * a[1][1];\n"
    "    float b04 = a[0][1] * a[1][3] - a[0][3] * a[1][1];\n"
    "    float b05 = a[0][2] * a[1][3] - a[0][3] * a[1][2];\n"
    "    float b06 = a[2][0] * a[3][1] - a[2][1] * a[3][0];\n"
    "    float b07 = a[2][0] * a[3][2] - a[2][2] * a[3][0];\n"
    "    float b08 = a[2][0] * a[3][3] - a[2][3] * a[3][0];\n"
    "    float b09 = a[2][1] * a[3][2] - a[2][2] * a[3][1];\n"
    "    float b10 = a[2][1] * a[3][3] - a[2][3] * a[3][1];\n"
    "    float b11 = a[2][2] * a[3][3] - a[2][3] * a[3][2];\n"
    "    float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;\n"
    "    return mat4(\n"
    "        a[1][1] * b11 - a[1][2] * b10 + a[1][3] * b09,\n"
    "        a[0][2] * b10 - a[0][1] * b11 - a[0][3] * b09,\n"
    "        a[3][1] * b05 - a[3][2] * b04 + a[3][3] * b03,\n"
    "        a[2][2] * b04 - a[2][1] * b05 - a[2][3] * b03,\n"
    "        a[1][2] * b08 - a[1][0] * b11 - a[1][3] * b07,\n"
    "        a[0][0] * b11 - a[0][2] * b08 + a[0][3] * b07,\n"
    "        a[3][2] * b02 - a[3][0] * b05 - a[3][3] * b01,\n"
    "        a[2][0] * b05 - a[2][2] * b02 + a[2][3] * b01,\n"
    "        a[1][0] * b10 - a[1][1] * b08 + a[1][3] * b06,\n"
    "        a[0][1] * b08 - a[0][0] * b10 - a[0][3] * b06,\n"
    "        a[3][0] * b04 - a[3][1] * b02 + a[3][3] * b00,\n"
    "        a[2][1] * b02 - a[2][0] * b04 - a[2][3] * b00,\n"
    "        a[1][1] * b07 - a[1][0] * b09 - a[1][2] * b06,\n"
    "        a[0][0] * b09 - a[0][1] * b07 + a[0][2] * b06,\n"
    "        a[3][1] * b01 - a[3][0] * b03 - a[3][2] * b00,\n"
    "        a[2][0] * b03 - a[2][1] * b01 + a[2][2] * b00) / det;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    mat4 r = qoz3d_ModelViewMatrix;\n"
    "    r[3][0] = 0.0;\n"
    "    r[3][1] = 0.0;\n"
    "    r[3][2] = 0.0;\n"
    "    gl_TexCoord[0] = inverse_of(r) * inverse_of(qoz3d_ProjectionMatrix) * gl_Vertex;\n"
    "    gl_Position = gl_Vertex;\n"
    "}\n";

const char* const GL2_PIXEL =
    "#version 120\n"
    "uniform samplerCube cubemap;\n"
    "void main()\n"
    "{\n"
    "    vec3 d = vec3(-gl_TexCoord[0].x, gl_TexCoord[0].y, gl_TexCoord[0].z);\n"
    "    gl_FragColor = textureCube(cubemap, normalize(d));\n"
    "}\n";

// The unit the cube map is uploaded and bound on, which the built-in sampler reads.
const unsigned long CUBEMAP_UNIT = 0;

const float QUAD_WIDTH = 800.0f;
const float QUAD_HEIGHT = 600.0f;

}  // namespace

Skybox::Skybox() : quad_(new MeshQuad)
{
    set_type(NODE_TYPE_SKYBOX);
    quad_->set_build_params(QUAD_WIDTH, QUAD_HEIGHT);
    quad_->build(nullptr);
    quad_->add_ref();
}

Skybox::~Skybox()
{
    release_quad(nullptr);
    release_cubemap(nullptr);
    release_program(nullptr);
}

bool Skybox::_cleanup(Renderer* renderer)
{
    release_quad(renderer);
    release_cubemap(renderer);
    release_program(renderer);
    return Object::_cleanup(renderer);
}

// ---- Giving back ----

void Skybox::release_quad(Renderer* renderer)
{
    if (!quad_)
        return;
    quad_->release(renderer, nullptr);
    quad_ = nullptr;
}

// The texture manager lists the cube map too: when that reference is the one left, the manager
// gives it back and destroys the texture.
void Skybox::release_cubemap(Renderer* renderer)
{
    Texture* cubemap = cubemap_.take();
    if (cubemap && cubemap->release(renderer, nullptr) > 0)
        TextureMgr::get()->release_texture(renderer, cubemap, nullptr);
}

void Skybox::release_program(Renderer* renderer)
{
    if (!cubemap_gpu_program_)
        return;
    if (cubemap_gpu_program_->release(renderer, nullptr) > 0)
        GpuProgramMgr::get()->release_resource(renderer, cubemap_gpu_program_, nullptr);
    cubemap_gpu_program_ = nullptr;
}

// ---- Faces ----

bool Skybox::load_all_faces_from_files(Renderer* renderer, const char** filenames,
                                       PIXEL_FORMAT format)
{
    release_cubemap(renderer);
    Texture* cubemap = TextureMgr::get()->create_texture_cube_from_files(filenames, false);
    if (!cubemap)
        return false;
    cubemap->gen_mipmaps(false);
    cubemap->update_pixel_format(format);
    // Kept: the upload has always been asked twice; a cube map already on the GPU answers the
    // second request at once, and that answer decides.
    cubemap->upload(renderer, CUBEMAP_UNIT, false);
    if (!cubemap->upload(renderer, CUBEMAP_UNIT, false)) {
        // Only the manager holds it: this gives it back and destroys it.
        TextureMgr::get()->release_texture(renderer, cubemap, nullptr);
        return false;
    }
    cubemap->add_ref();
    cubemap_.set(cubemap);
    return true;
}

bool Skybox::load_all_faces_from_files(Renderer* renderer, const char* posx, const char* negx,
                                       const char* posy, const char* negy, const char* posz,
                                       const char* negz, PIXEL_FORMAT format)
{
    const char* filenames[] = {posx, negx, posy, negy, posz, negz};
    return load_all_faces_from_files(renderer, filenames, format);
}

// ---- Program ----

void Skybox::set_cubemap_gpu_program(GpuProgram* program)
{
    if (!program || program == cubemap_gpu_program_)
        return;
    if (cubemap_gpu_program_)
        cubemap_gpu_program_->release(nullptr, nullptr);
    cubemap_gpu_program_ = program;
    cubemap_gpu_program_->add_ref();
}

void Skybox::make_builtin_program(Renderer* renderer)
{
    const bool gl2 = get_use_gl2_vertex_array_state();
    // A program that does not compile is kept and bound all the same: the manager has logged
    // why, and making it again at every frame would only log it again.
    cubemap_gpu_program_ = GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, gl2 ? GL2_VERTEX : GL3_VERTEX, gl2 ? GL2_PIXEL : GL3_PIXEL, nullptr, nullptr,
        nullptr, nullptr, gl2 ? GL2_PROGRAM_NAME : GL3_PROGRAM_NAME);
    if (!cubemap_gpu_program_)
        return;
    cubemap_gpu_program_->add_ref();
    cubemap_gpu_program_->bind(renderer);
    cubemap_gpu_program_->set_uniform_1i(renderer, "cubemap", static_cast<int>(CUBEMAP_UNIT));
}

// ---- Drawing ----

// Depth and blending are left as they are and nothing is unbound: where the sky lands in the
// picture is decided by when the scene draws it.
void Skybox::_render(Renderer* renderer)
{
    if (renderer && cubemap_ && quad_) {
        if (cubemap_gpu_program_)
            cubemap_gpu_program_->bind(renderer);
        else
            make_builtin_program(renderer);

        GpuProgramData* active = renderer->gpu_program_get_active_program();
        bool fixed = true;
        if (active) {
            fixed = !active->get_use_generic_vertex_attribs_state();
            set_opengl_2_3_rendering_states(fixed, nullptr);
        }
        bind_gpu_program_uniforms(renderer, active, fixed);
        cubemap_->bind(renderer, CUBEMAP_UNIT);
        quad_->render(renderer, nullptr);
    }
    Object::_render(renderer);
}

void Skybox::render_geometry(Renderer* renderer)
{
    if (quad_)
        quad_->render_geometry(renderer);
}

void Skybox::render_geometry_prepare(Renderer* renderer)
{
    if (quad_)
        quad_->render_geometry_prepare(renderer);
}

void Skybox::render_geometry_draw(Renderer* renderer)
{
    if (quad_)
        quad_->render_geometry_draw(renderer);
}

void Skybox::render_geometry_finish(Renderer* renderer)
{
    if (quad_)
        quad_->render_geometry_finish(renderer);
}

// ---- Quad ----

void Skybox::resize(float width, float height)
{
    if (quad_)
        quad_->update_params(width, height);
}

}  // namespace vyk
