// The GUI's draw back end: the GL objects of the one GUI of the process (a small program in the
// GLSL the context speaks, for GL 3 a vertex-array object and two streamed buffers, the font
// atlas) and the two functions that draw a finished GUI frame with them. They belong to the
// renderer and context that made them; the GUI is ended before that renderer stops.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/foundation/renderer_blend_factor.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

static_assert(sizeof(ImDrawIdx) == 2, "the GUI's indices are drawn as GL_UNSIGNED_SHORT");
static_assert(sizeof(ImDrawVert) == 20, "the GUI's vertex layout is fixed at 20 bytes");

// The process-wide GUI objects (one GUI per process).
struct ImguiGLObjects {
    bool initialized = false;
    // The renderer whose context holds the objects; only it draws with them or deletes them.
    RendererOpenGL* owner = nullptr;
    RendererOpenGL::ImguiDialect dialect = RendererOpenGL::ImguiDialect::GLSL_120;
    GLuint program = 0;
    GLuint vertex_shader = 0;
    GLuint fragment_shader = 0;
    GLint tex_location = -1;
    GLint projection_location = -1;
    GLint position_location = -1;
    GLint uv_location = -1;
    GLint color_location = -1;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
    GLuint vertex_array = 0;
    GLuint font_texture = 0;
};

ImguiGLObjects g_imgui_gl;

// ---- Program sources: a version line, then the dialect's body ----

const char* const LEGACY_VERTEX_BODY =
    "uniform mat4 ProjMtx;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    v_uv = gl_MultiTexCoord0.xy;\n"
    "    v_color = gl_Color;\n"
    "    gl_Position = ProjMtx * vec4(gl_Vertex.xy, 0.0, 1.0);\n"
    "}\n";
const char* const LEGACY_FRAGMENT_BODY =
    "uniform sampler2D tex0;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = v_color * texture2D(tex0, v_uv); }\n";
const char* const MODERN_VERTEX_BODY =
    "uniform mat4 ProjMtx;\n"
    "in vec2 Position;\n"
    "in vec2 UV;\n"
    "in vec4 Color;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    v_uv = UV;\n"
    "    v_color = Color;\n"
    "    gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);\n"
    "}\n";
const char* const MODERN_FRAGMENT_BODY =
    "uniform sampler2D tex0;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "out vec4 FragColor;\n"
    "void main() { FragColor = v_color * texture(tex0, v_uv); }\n";

struct DialectSources {
    const char* version_line;
    const char* vertex_body;
    const char* fragment_body;
};

// Indexed by RendererOpenGL::ImguiDialect.
const DialectSources DIALECT_SOURCES[] = {
    {"#version 120\n", LEGACY_VERTEX_BODY, LEGACY_FRAGMENT_BODY},
    {"#version 130\n", MODERN_VERTEX_BODY, MODERN_FRAGMENT_BODY},
    {"#version 150\n", MODERN_VERTEX_BODY, MODERN_FRAGMENT_BODY},
};

// ---- Entry points ----

// What every dialect calls beyond GL 1.1.
bool has_program_entry_points(const VYK_Renderer_OpenGL_Func& gl)
{
    return gl.glCreateProgram && gl.glCreateShader && gl.glShaderSource && gl.glCompileShader &&
           gl.glAttachShader && gl.glLinkProgram && gl.glGetUniformLocation && gl.glUseProgram &&
           gl.glUniform1i && gl.glUniformMatrix4fv && gl.glDetachShader && gl.glDeleteShader &&
           gl.glDeleteProgram && gl.glActiveTexture;
}

// What the GL 3 draw calls beyond those.
bool has_vertex_array_entry_points(const VYK_Renderer_OpenGL_Func& gl)
{
    return gl.glGenVertexArrays && gl.glBindVertexArray && gl.glDeleteVertexArrays && gl.glGenBuffers &&
           gl.glBindBuffer && gl.glBufferData && gl.glDeleteBuffers && gl.glGetAttribLocation &&
           gl.glEnableVertexAttribArray && gl.glVertexAttribPointer;
}

GLuint make_shader(const VYK_Renderer_OpenGL_Func& gl, GLenum stage, const char* version_line, const char* body)
{
    const GLuint shader = gl.glCreateShader(stage);
    const GLchar* const parts[2] = {version_line, body};
    gl.glShaderSource(shader, 2, parts, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// ---- Frame geometry ----

// Far beyond any GL's viewport limit, and well inside int.
constexpr float MAX_EXTENT = 1 << 20;

// A display extent times its scale in whole pixels; 0 for nothing drawable (NaN included).
int framebuffer_extent(float size, float scale)
{
    const float pixels = size * scale;
    if (!(pixels >= 1.0f))
        return 0;
    return static_cast<int>(std::min(pixels, MAX_EXTENT));
}

GLint pixel(float value) { return static_cast<GLint>(std::max(-MAX_EXTENT, std::min(value, MAX_EXTENT))); }

// Column-major: (0, 0) to the top left, the display size to the bottom right.
void gui_projection(const ImVec2& display_size, GLfloat out[16])
{
    std::fill(out, out + 16, 0.0f);
    out[0] = 2.0f / display_size.x;
    out[5] = 2.0f / -display_size.y;
    out[10] = -1.0f;
    out[12] = -1.0f;
    out[13] = 1.0f;
    out[15] = 1.0f;
}

const GLvoid* gl_byte_offset(size_t offset) { return reinterpret_cast<const GLvoid*>(offset); }

}  // namespace

// ---- Dialect ----

RendererOpenGL::ImguiDialect RendererOpenGL::imgui_dialect(int major, int minor, bool has_vertex_arrays)
{
    if (major < 3 || !has_vertex_arrays)
        return ImguiDialect::GLSL_120;
    if (major == 3 && minor == 0)
        return ImguiDialect::GLSL_130;
    return ImguiDialect::GLSL_150;
}

// ---- Life cycle ----

bool RendererOpenGL::imgui_initialize(RenderWindow* /*window*/)
{
    ImguiGLObjects& gui = g_imgui_gl;
    if (gui.initialized)
        return true;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    // The font atlas is the GUI context's: without one there is nothing to upload.
    if (!ImGui::GetCurrentContext()) {
        k_log_error("GUI back end - no GUI context to take the font atlas from");
        return true;
    }
    if (!has_program_entry_points(gl)) {
        k_log_error("GUI back end - the context offers no GPU programs: the GUI is not drawn");
        return true;
    }
    _gl_init_func_pointers(this);
    gui.dialect = imgui_dialect(gl_->gl_major, gl_->gl_minor, has_vertex_array_entry_points(gl));
    const bool gl3 = gui.dialect != ImguiDialect::GLSL_120;
    const DialectSources& sources = DIALECT_SOURCES[static_cast<int>(gui.dialect)];

    gui.program = gl.glCreateProgram();
    gui.vertex_shader = make_shader(gl, GL_VERTEX_SHADER, sources.version_line, sources.vertex_body);
    gui.fragment_shader = make_shader(gl, GL_FRAGMENT_SHADER, sources.version_line, sources.fragment_body);
    gl.glAttachShader(gui.program, gui.vertex_shader);
    gl.glAttachShader(gui.program, gui.fragment_shader);
    gl.glLinkProgram(gui.program);
    GLint linked = GL_TRUE;
    if (gl.glGetProgramiv)
        gl.glGetProgramiv(gui.program, GL_LINK_STATUS, &linked);
    if (!linked)
        k_log_error("GUI back end - the GUI program (%s) did not link: the GUI is not drawn",
                    gl3 ? "GLSL 1.30/1.50" : "GLSL 1.20");
    gui.tex_location = gl.glGetUniformLocation(gui.program, "tex0");
    gui.projection_location = gl.glGetUniformLocation(gui.program, "ProjMtx");

    if (gl3) {
        gui.position_location = gl.glGetAttribLocation(gui.program, "Position");
        gui.uv_location = gl.glGetAttribLocation(gui.program, "UV");
        gui.color_location = gl.glGetAttribLocation(gui.program, "Color");
        gl.glGenBuffers(1, &gui.vertex_buffer);
        gl.glGenBuffers(1, &gui.index_buffer);
        gl.glGenVertexArrays(1, &gui.vertex_array);
        bind_vertex_array(gui.vertex_array);
        gl.glBindBuffer(GL_ARRAY_BUFFER, gui.vertex_buffer);
        struct Attribute {
            GLint location;
            GLint size;
            GLenum type;
            GLboolean normalized;
            size_t offset;
        };
        const Attribute attributes[] = {
            {gui.position_location, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos)},
            {gui.uv_location, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv)},
            {gui.color_location, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col)},
        };
        // A location of -1 (an attribute the linker dropped) is no array to set.
        for (const Attribute& a : attributes) {
            if (a.location < 0)
                continue;
            gl.glEnableVertexAttribArray(static_cast<GLuint>(a.location));
            gl.glVertexAttribPointer(static_cast<GLuint>(a.location), a.size, a.type, a.normalized,
                                     sizeof(ImDrawVert), gl_byte_offset(a.offset));
        }
        // The object stays bound, parked: the renderer's own vertex work releases it first.
        park_vertex_array(gui.vertex_array);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    gl.glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &gui.font_texture);
    glBindTexture(GL_TEXTURE_2D, gui.font_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(gui.font_texture)));
    gl_->ctx.active_texture_unit = 0;
    if (!gl_->ctx.texture_units.empty())
        gl_->ctx.texture_units[0] = gui.font_texture;

    if (get_gui_hooks().take_draw_function)
        get_gui_hooks().take_draw_function(gl3 ? &RendererOpenGL::imgui_render_draw_lists_gl3
                                               : &RendererOpenGL::imgui_render_draw_lists_gl2);
    gui.owner = this;
    gui.initialized = true;
    return true;
}

bool RendererOpenGL::imgui_terminate()
{
    ImguiGLObjects& gui = g_imgui_gl;
    // Another renderer's names may be this context's own objects: only the owner deletes.
    if (!gui.initialized || gui.owner != this)
        return true;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    // A stopped renderer has no entry points left: its context and names are gone already.
    const bool live = gl.initialized;
    if (live && gui.vertex_array && gl.glDeleteVertexArrays) {
        gl.glDeleteVertexArrays(1, &gui.vertex_array);
        vertex_array_deleted(gui.vertex_array);
    }
    for (GLuint* buffer : {&gui.vertex_buffer, &gui.index_buffer})
        if (live && *buffer && gl.glDeleteBuffers)
            gl.glDeleteBuffers(1, buffer);
    for (GLuint* shader : {&gui.vertex_shader, &gui.fragment_shader}) {
        if (live && *shader && gui.program)
            gl.glDetachShader(gui.program, *shader);
        if (live && *shader)
            gl.glDeleteShader(*shader);
        *shader = 0;
    }
    if (live && gui.program) {
        // A program in use lives on until it is left: leave it, so that it goes now.
        GLint in_use = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &in_use);
        if (static_cast<GLuint>(in_use) == gui.program) {
            gl.glUseProgram(0);
            in_use = 0;
        }
        gl.glDeleteProgram(gui.program);
        if (gl_->ctx.current_program_name == gui.program) {
            gl_->ctx.current_program_name = static_cast<unsigned int>(in_use);
            gl_->ctx.current_program = nullptr;
        }
    }
    if (live && gui.font_texture) {
        glDeleteTextures(1, &gui.font_texture);
        // A deleted bound texture leaves its unit with none.
        std::replace(gl_->ctx.texture_units.begin(), gl_->ctx.texture_units.end(),
                     static_cast<unsigned int>(gui.font_texture), 0u);
    }
    if (gui.font_texture && ImGui::GetCurrentContext())
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    gui.vertex_array = gui.vertex_buffer = gui.index_buffer = 0;
    gui.program = gui.font_texture = 0;
    gui.owner = nullptr;
    gui.initialized = false;
    return true;
}

// ---- Drawing ----

void RendererOpenGL::imgui_render_draw_lists_gl2(ImDrawData* data)
{
    if (g_imgui_gl.initialized && data)
        g_imgui_gl.owner->imgui_render_draw_lists(data, false);
}

void RendererOpenGL::imgui_render_draw_lists_gl3(ImDrawData* data)
{
    // Only a GL 3 set-up has the vertex-array object this draw needs.
    if (g_imgui_gl.initialized && data && g_imgui_gl.vertex_array)
        g_imgui_gl.owner->imgui_render_draw_lists(data, true);
}

void RendererOpenGL::imgui_render_draw_lists(ImDrawData* data, bool gl3)
{
    const int fb_width = framebuffer_extent(data->DisplaySize.x, data->FramebufferScale.x);
    const int fb_height = framebuffer_extent(data->DisplaySize.y, data->FramebufferScale.y);
    if (fb_width == 0 || fb_height == 0)
        return;
    data->ScaleClipRects(data->FramebufferScale);
    imgui_apply_render_state(data, fb_width, fb_height, gl3);

    const ImguiGLObjects& gui = g_imgui_gl;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    // What this frame bound last on unit 0 (0: nothing yet, the texture bound before stays in
    // use), and what it leaves bound there for the state cache.
    GLuint last_texture = 0;
    GLuint left_texture = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        imgui_set_list_vertices(list, gl3);
        size_t index_offset = 0;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                // A marker, not a function: the GUI's state again after a callback changed it.
                imgui_apply_render_state(data, fb_width, fb_height, gl3);
                imgui_set_list_vertices(list, gl3);
                last_texture = 0;
            } else if (cmd.UserCallback) {
                // The renderer's own vertex work in a callback would otherwise write into the
                // GUI's vertex-array object.
                if (gl3)
                    park_vertex_array(gui.vertex_array);
                cmd.UserCallback(list, &cmd);
                imgui_set_list_vertices(list, gl3);
                last_texture = left_texture = 0;
            } else {
                const GLuint texture = static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.TextureId));
                if (texture != last_texture) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    last_texture = left_texture = texture;
                }
                const ImVec4& clip = cmd.ClipRect;
                const GLint width = pixel(clip.z) - pixel(clip.x);
                const GLint height = pixel(clip.w) - pixel(clip.y);
                // An empty clip rectangle shows nothing (and a negative scissor is a GL error).
                if (cmd.ElemCount > 0 && width > 0 && height > 0) {
                    glScissor(pixel(clip.x), fb_height - pixel(clip.w), width, height);
                    const GLsizei count = static_cast<GLsizei>(cmd.ElemCount);
                    if (gl3)
                        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                                       gl_byte_offset(index_offset * sizeof(ImDrawIdx)));
                    else
                        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, list->IdxBuffer.Data + index_offset);
                }
            }
            index_offset += cmd.ElemCount;
        }
    }

    if (gl3) {
        park_vertex_array(gui.vertex_array);
        // Client-array draws elsewhere would read their pointers as offsets into a bound buffer.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        if (gl.glClientActiveTexture)
            gl.glClientActiveTexture(GL_TEXTURE0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    imgui_record_left_state(left_texture);
}

void RendererOpenGL::imgui_apply_render_state(ImDrawData* data, int fb_width, int fb_height, bool gl3)
{
    const ImguiGLObjects& gui = g_imgui_gl;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    glEnable(GL_BLEND);
    if (gl.glBlendEquation)
        gl.glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb_width, fb_height);

    GLfloat projection[16];
    gui_projection(data->DisplaySize, projection);
    gl.glUseProgram(gui.program);
    gl.glUniform1i(gui.tex_location, 0);
    gl.glUniformMatrix4fv(gui.projection_location, 1, GL_FALSE, projection);
    gl.glActiveTexture(GL_TEXTURE0);
    if (gl3) {
        bind_vertex_array(gui.vertex_array);
        return;
    }
    // Client arrays go into whatever object is bound and read from bound buffers: none of either.
    _release_parked_vertex_array();
    if (gl.glBindBuffer) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (gl.glClientActiveTexture)
        gl.glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RendererOpenGL::imgui_set_list_vertices(const ImDrawList* list, bool gl3)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (gl3) {
        const ImguiGLObjects& gui = g_imgui_gl;
        bind_vertex_array(gui.vertex_array);
        gl.glBindBuffer(GL_ARRAY_BUFFER, gui.vertex_buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                        list->VtxBuffer.Data, GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gui.index_buffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                        list->IdxBuffer.Data, GL_STREAM_DRAW);
        return;
    }
    _release_parked_vertex_array();
    const unsigned char* vertices = reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data);
    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, pos));
    if (gl.glClientActiveTexture)
        gl.glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, uv));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, col));
}

void RendererOpenGL::imgui_record_left_state(unsigned int left_texture)
{
    RendererOpenGLCtx& ctx = gl_->ctx;
    ctx.blending = false;
    ctx.depth_test = true;
    ctx.scissor_test = false;
    ctx.blend_source_factor = BLEND_FACTOR_SRC_ALPHA;
    ctx.blend_destination_factor = BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    ctx.current_program_name = g_imgui_gl.program;
    ctx.current_program = nullptr;
    ctx.active_texture_unit = 0;
    if (left_texture && !ctx.texture_units.empty())
        ctx.texture_units[0] = left_texture;
    gl_->applied_rasterizer.cull_state = false;
}

}  // namespace vyk
