// The vector-graphics back end on OpenGL 3 (GLSL 1.50): records a frame's fills, strokes and
// text triangles, then at flush streams their vertices into one buffer and their per-call data
// into one uniform buffer and draws them in order with one program, premultiplied alpha and the
// stencil for nonzero fills and single-blend strokes. It does not set the viewport: the frame's
// window pixels map onto whatever viewport the caller set. Every GL state it changes is put back.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <map>
#include <vector>

#include "core/gui/vg/vg_gl3_functions.h"
#include "core/gui/vg/vg_gl3_program.h"
#include "core/gui/vg/vg_render.h"

namespace vyk {

struct VgGL3Uniforms;

class VgGL3Renderer : public VgRenderer {
public:
    // flags: NVG_ANTIALIAS, NVG_STENCIL_STROKES.
    explicit VgGL3Renderer(int flags);
    // Frees the GL objects: the context that was current at init must be current.
    ~VgGL3Renderer() override;

    VgGL3Renderer(const VgGL3Renderer&) = delete;
    VgGL3Renderer& operator=(const VgGL3Renderer&) = delete;

    // Makes the program and buffers in the current context. False, logging why, when the entry
    // points handed over by _gl_init_func_pointers are missing, another entry point or GLSL 1.50
    // is not there, or the program or buffers cannot be made.
    bool init();

    int create_alpha_texture(int width, int height, const unsigned char* data) override;
    // A texture deleted while calls are recorded lives until they are drawn (or dropped).
    void delete_texture(int texture) override;
    bool update_texture(int texture, int x, int y, int width, int height,
                        const unsigned char* data) override;

    void viewport(float width, float height, float ratio) override;
    void cancel() override;
    void flush() override;

    void fill(const NVGpaint& paint, const VgScissor& scissor, float fringe, const float* bounds,
              const VgPathDraw* paths, int npaths) override;
    void stroke(const NVGpaint& paint, const VgScissor& scissor, float fringe, float stroke_width,
                const VgPathDraw* paths, int npaths) override;
    void triangles(const NVGpaint& paint, const VgScissor& scissor, int texture,
                   const VgVertex* verts, int nverts, float fringe) override;

private:
    struct Texture {
        GLuint name;
        int width;
        int height;
    };

    enum class CallKind { CONVEX_FILL, FILL, STROKE, STENCIL_STROKE, TRIANGLES };

    // One path's ranges in the frame's vertex buffer.
    struct PathRange {
        GLint fill_first;
        GLsizei fill_count;
        GLint stroke_first;
        GLsizei stroke_count;
    };

    struct Call {
        CallKind kind;
        int first_path;
        int path_count;
        // The fill's covering quad, or the text's triangles.
        GLint first_vertex;
        GLsizei vertex_count;
        GLuint texture;
        // The call's block; a stencil stroke's second block (index + 1) drops partly covered
        // fragments.
        int uniform_index;
    };

    // ---- Set-up ----
    static bool glsl_150_available();
    bool make_buffers();

    // ---- Recording ----
    GLint add_vertices(const VgVertex* verts, int count);
    int add_paths(const VgPathDraw* paths, int npaths);
    int add_uniforms(const VgGL3Uniforms& uniforms);
    const Texture* find_texture(int texture, const char* operation) const;

    // ---- Drawing ----
    void upload_frame();
    void set_draw_state();
    void bind_uniforms(int index);
    void draw_fans(const Call& call);
    void draw_strips(const Call& call);
    void draw_convex_fill(const Call& call);
    void draw_fill(const Call& call);
    void draw_stroke(const Call& call);
    void draw_stencil_stroke(const Call& call);
    void draw_triangles(const Call& call);
    // Drops the recorded calls and frees the textures whose deletion waited for them.
    void forget_frame();

    const int flags_;
    VgGL3Functions gl_;
    bool functions_loaded_ = false;
    VgGL3Program program_;
    GLuint vertex_array_ = 0;
    GLuint vertex_buffer_ = 0;
    GLuint uniform_buffer_ = 0;
    size_t uniform_stride_ = 0;
    GLint max_texture_size_ = 0;

    float view_width_ = 1.0f;
    float view_height_ = 1.0f;

    std::vector<Call> calls_;
    std::vector<PathRange> paths_;
    std::vector<VgVertex> vertices_;
    std::vector<unsigned char> uniforms_;

    std::map<int, Texture> textures_;
    int next_texture_id_ = 1;
    std::vector<GLuint> textures_to_delete_;
};

}  // namespace vyk
