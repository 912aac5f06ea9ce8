#define GL_GLEXT_PROTOTYPES 1
#include "bench/raw_twin.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdio>

namespace bench {

namespace {

// The engine's attribute names and the locations its programs bind them to.
const char* const ATTRIBUTES[] = {"qoz3d_Position", "qoz3d_TexCoord0"};
constexpr GLsizei VERTEX_BYTES = 64;
// Position fills bytes 0 to 15 as four floats, so uv0 starts at 16; the stride of 64 then skips
// the rest of each 16-float vertex.
constexpr size_t UV0_OFFSET = 16;

bool compiled(GLuint shader)
{
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return true;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "raw twin: shader compile error: %s\n", log);
    return false;
}

GLuint shader(GLenum type, const std::string& source)
{
    const GLuint name = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    return name;
}

}  // namespace

RawTwin::~RawTwin()
{
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (window_ || context_)
        SDL_Quit();
}

bool RawTwin::open(int width, int height)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "raw twin: SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("raw twin", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!window_) {
        std::fprintf(stderr, "raw twin: SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "raw twin: SDL_GL_CreateContext: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    width_ = width;
    height_ = height;
    return true;
}

unsigned int RawTwin::compile_program(const std::string& vertex, const std::string& pixel)
{
    const GLuint vs = shader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = shader(GL_FRAGMENT_SHADER, pixel);
    const bool ok = compiled(vs) && compiled(fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect only at the next link, so they are bound before
    // glLinkProgram.
    for (GLuint location = 0; location < 2; ++location)
        glBindAttribLocation(program, location, ATTRIBUTES[location]);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (ok && linked)
        return program;
    std::fprintf(stderr, "raw twin: program link error\n");
    glDeleteProgram(program);
    return 0;
}

unsigned int RawTwin::make_quad(const std::vector<float>& vertices,
                                const std::vector<unsigned short>& indices)
{
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    // The vertex array must be bound first: it records the index buffer binding and, through
    // glVertexAttribPointer, the vertex buffer behind each attribute.
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, VERTEX_BYTES, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, VERTEX_BYTES,
                          reinterpret_cast<const void*>(UV0_OFFSET));
    return vao;
}

bool RawTwin::bind() { return SDL_GL_MakeCurrent(window_, context_) == 0; }

void RawTwin::release() { SDL_GL_MakeCurrent(window_, nullptr); }

void RawTwin::swap() { SDL_GL_SwapWindow(window_); }

std::vector<unsigned char> RawTwin::read_picture() const
{
    // The cast widens the product before it can overflow int; 800x600 gives 1,920,000 bytes.
    std::vector<unsigned char> rgba(static_cast<size_t>(width_) * height_ * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // In a double-buffered context this reads the back buffer by default, whose contents are
    // undefined after swap().
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace bench
