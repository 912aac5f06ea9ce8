/*
 * Turns ImGui draw data into GL draw calls. init() builds the program, uploads the font atlas as a
 * texture and creates the buffers; draw() then sets its state once, refills the same two buffers
 * for each draw list and issues one indexed draw per visible command. Both hold a TwGlState while
 * they work, so the caller's state returns on every path out. A non-zero program name is what
 * marks the renderer as ready, and without it draw() does nothing.
 */
#include <GL/glew.h>

#include "plugins/anttweakbar/tw_layer/tw_gl_renderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "plugins/anttweakbar/tw_layer/tw_gl_state.h"

namespace tw_gl_renderer {

// The attribute locations both programs are linked with.
constexpr GLuint POSITION = 0;
// On a compatibility context TwGlState saves only the attribute arrays below SAVED_ATTRIBUTES,
// which is 3. A location of 3 or more would leave the caller's array changed.
constexpr GLuint UV = 1;
constexpr GLuint COLOR = 2;

// Both pairs have to keep the same attribute and uniform names, since build_program() looks them
// up by name for either one.
struct ProgramSources {
    const char* vertex;
    const char* fragment;
};

// The fragment output is a named variable here, which build_program() ties to colour output 0.
const ProgramSources CORE_SOURCES = {
    "#version 150\n"
    "uniform mat4 projection;\n"
    "in vec2 position;\n"
    "in vec2 uv;\n"
    "in vec4 color;\n"
    "out vec2 frag_uv;\n"
    "out vec4 frag_color;\n"
    "void main() {\n"
    "    frag_uv = uv;\n"
    "    frag_color = color;\n"
    "    gl_Position = projection * vec4(position, 0.0, 1.0);\n"
    "}\n",
    "#version 150\n"
    "uniform sampler2D glyphs;\n"
    "in vec2 frag_uv;\n"
    "in vec4 frag_color;\n"
    "out vec4 out_color;\n"
    "void main() { out_color = frag_color * texture(glyphs, frag_uv); }\n",
};

// This GLSL version writes to the built-in gl_FragColor, so no output has to be bound before
// linking.
const ProgramSources COMPATIBILITY_SOURCES = {
    "#version 120\n"
    "uniform mat4 projection;\n"
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "attribute vec4 color;\n"
    "varying vec2 frag_uv;\n"
    "varying vec4 frag_color;\n"
    "void main() {\n"
    "    frag_uv = uv;\n"
    "    frag_color = color;\n"
    "    gl_Position = projection * vec4(position, 0.0, 1.0);\n"
    "}\n",
    "#version 120\n"
    "uniform sampler2D glyphs;\n"
    "varying vec2 frag_uv;\n"
    "varying vec4 frag_color;\n"
    "void main() { gl_FragColor = frag_color * texture2D(glyphs, frag_uv); }\n",
};

// GL's initial unpack state for one upload, whatever the caller set: the font atlas is made at
// the first draw, in the middle of a frame of the scene's own GL work. The caller's comes back
// after.
class InitialUnpackState {
public:
    InitialUnpackState()
    {
        // Each value is read before it is overwritten; NAMES, INITIAL and saved_ are matched by
        // index.
        for (size_t i = 0; i < PARAMETERS; ++i) {
            glGetIntegerv(NAMES[i], &saved_[i]);
            glPixelStorei(NAMES[i], INITIAL[i]);
        }
        // While an unpack buffer is bound, glTexImage2D takes its pixel pointer as an offset into
        // that buffer, so the atlas in client memory needs binding 0.
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer_);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    ~InitialUnpackState()
    {
        for (size_t i = 0; i < PARAMETERS; ++i)
            glPixelStorei(NAMES[i], saved_[i]);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(buffer_));
    }
    InitialUnpackState(const InitialUnpackState&) = delete;
    InitialUnpackState& operator=(const InitialUnpackState&) = delete;

private:
    static constexpr size_t PARAMETERS = 4;
    static constexpr GLenum NAMES[PARAMETERS] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                                 GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};
    // The atlas rows are packed: one byte alignment, not GL's initial 4.
    static constexpr GLint INITIAL[PARAMETERS] = {1, 0, 0, 0};
    GLint saved_[PARAMETERS] = {};
    GLint buffer_ = 0;
};

std::string info_log(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log. One
    // character is kept even then, so that &log[0] points to real storage; returning through
    // c_str() cuts the text at the first zero.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    else
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    return log.c_str();
}

// Returns 0 on failure, with the compiler's log in `error` and the shader object already deleted.
GLuint compile(GLenum kind, const char* source, std::string& error)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    error = "shader: " + info_log(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace tw_gl_renderer

namespace twr = tw_gl_renderer;

bool TwGlRenderer::build_program(std::string& error)
{
    const twr::ProgramSources& sources =
        core_ ? twr::CORE_SOURCES : twr::COMPATIBILITY_SOURCES;
    const GLuint vertex = twr::compile(GL_VERTEX_SHADER, sources.vertex, error);
    // A failed vertex shader leaves `fragment` at 0 as well, so one test covers both failures.
    // glDeleteShader ignores the name 0.
    const GLuint fragment = vertex ? twr::compile(GL_FRAGMENT_SHADER, sources.fragment, error) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Attribute and output locations take effect at the next link, so they are bound before
    // glLinkProgram.
    glBindAttribLocation(program_, twr::POSITION, "position");
    glBindAttribLocation(program_, twr::UV, "uv");
    glBindAttribLocation(program_, twr::COLOR, "color");
    if (core_)
        glBindFragDataLocation(program_, 0, "out_color");
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them for deletion and frees them together
    // with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "program: " + twr::info_log(program_, true);
        glDeleteProgram(program_);
        // Back to 0, so that ready() stays false and release() does not delete the name again.
        program_ = 0;
        return false;
    }
    // Uniform locations exist only once the program is linked.
    projection_location_ = glGetUniformLocation(program_, "projection");
    texture_location_ = glGetUniformLocation(program_, "glyphs");
    return true;
}

bool TwGlRenderer::init(bool core, std::string& error)
{
    // A repeated init() deletes the earlier objects first, so the GL context they were made in
    // must be current. On a fresh renderer all names are 0 and nothing is deleted.
    release();
    core_ = core;
    // Made on unit 0; the caller's state comes back after.
    TwGlState saved(core_);
    if (!build_program(error))
        return false;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels belong to the atlas, so they are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    {
        twr::InitialUnpackState unpack;
        glGenTextures(1, &font_texture_);
        glBindTexture(GL_TEXTURE_2D, font_texture_);
        // Only level 0 is uploaded. GL's initial minifying filter expects mipmaps, and with it the
        // texture would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    }
    // ImGui hands this value back as the TextureId of the commands that use the font, and draw()
    // turns it into a GL name again.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(font_texture_)));
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    // A core profile cannot draw without a vertex array object bound; a compatibility context can.
    if (core_)
        glGenVertexArrays(1, &vertex_array_);
    return true;
}

void TwGlRenderer::release()
{
    if (vertex_array_)
        glDeleteVertexArrays(1, &vertex_array_);
    if (vertex_buffer_)
        glDeleteBuffers(1, &vertex_buffer_);
    if (index_buffer_)
        glDeleteBuffers(1, &index_buffer_);
    if (font_texture_)
        glDeleteTextures(1, &font_texture_);
    if (program_)
        glDeleteProgram(program_);
    // Zeroing the names makes a second release() harmless.
    abandon();
}

void TwGlRenderer::abandon()
{
    program_ = font_texture_ = vertex_buffer_ = index_buffer_ = vertex_array_ = 0;
    projection_location_ = texture_location_ = -1;
}

void TwGlRenderer::set_up_state(const ImDrawData& data, int fb_width, int fb_height)
{
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Colour is blended by source alpha. Alpha itself uses a source factor of 1, so coverage adds
    // up in the target instead of being multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // The rectangle itself is set for each command in draw().
    glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, fb_width, fb_height);
    // Display pixels, y down, onto clip space.
    const float left = data.DisplayPos.x;
    const float right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y;
    const float bottom = data.DisplayPos.y + data.DisplaySize.y;
    // Stored by columns, as GL reads it. For a display of 800 by 600 at origin 0, x = 0 gives -1
    // and x = 800 gives 2 - 1 = 1; y = 0 gives 1 and y = 600 gives -2 + 1 = -1, so the top row
    // lands at the top.
    const float projection[16] = {
        2.0f / (right - left), 0.0f, 0.0f, 0.0f,
        0.0f, 2.0f / (top - bottom), 0.0f, 0.0f,
        0.0f, 0.0f, -1.0f, 0.0f,
        (right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f,
    };
    glUseProgram(program_);
    glUniformMatrix4fv(projection_location_, 1, GL_FALSE, projection);
    // TwGlState has made unit 0 the active one, so the textures bound in draw() are those the
    // sampler reads.
    glUniform1i(texture_location_, 0);
    if (core_)
        glBindVertexArray(vertex_array_);
    // The vertex array is bound before this because it records the element buffer and the
    // attribute setup. The vertex buffer must be bound before the pointers are set, since each
    // pointer keeps the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(twr::POSITION);
    glEnableVertexAttribArray(twr::UV);
    glEnableVertexAttribArray(twr::COLOR);
    glVertexAttribPointer(twr::POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(twr::UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Four colour bytes, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(twr::COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
}

void TwGlRenderer::draw(const ImDrawData& data)
{
    // Framebuffer pixels, which differ from display units on a scaled display: 800 units at scale
    // 2 are 1600 pixels.
    const int fb_width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fb_height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // Leaves before any GL state is read or changed; a minimised window with a size of 0 ends here
    // too.
    if (!ready() || fb_width <= 0 || fb_height <= 0 || data.CmdListsCount == 0)
        return;
    TwGlState saved(core_);
    set_up_state(data, fb_width, fb_height);
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // New contents for the same buffer names, so the attribute pointers from set_up_state()
        // hold for every list.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& command : list->CmdBuffer) {
            // The bars add no callbacks of their own.
            if (command.UserCallback != nullptr)
                continue;
            const float x0 = (command.ClipRect.x - origin.x) * scale.x;
            const float y0 = (command.ClipRect.y - origin.y) * scale.y;
            const float x1 = (command.ClipRect.z - origin.x) * scale.x;
            const float y1 = (command.ClipRect.w - origin.y) * scale.y;
            // Skips what is clipped away entirely; a negative width or height would be a GL error
            // in glScissor.
            if (x1 <= x0 || y1 <= y0)
                continue;
            // GL counts scissor rows from the bottom, ImGui from the top. With a height of 600, a
            // clip from y = 100 to 250 starts at row 350 and is 150 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fb_height - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<uintptr_t>(command.TextureId)));
            // The last argument is a byte offset into the bound index buffer: index 30 with 2-byte
            // indices is 60.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), index_type,
                           reinterpret_cast<void*>(command.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
}
