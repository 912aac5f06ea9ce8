// The text vertex buffer on real contexts: what the upload leaves in the GL buffers, and what
// draws reach the pixels, through plain buffer bindings on a GL 2.1 request (Mesa gives its
// newest compatibility context, or 2.1 itself when told to cap it) and through a vertex array
// object on a core 4.5 context.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "plugins/ftgl/vertex_buffer.h"

namespace vertex_buffer_gl_test {

// Opens real GL contexts, pushes rectangles through the vertex buffer, and judges the result by
// reading back buffer sizes, usage hints, contents and single pixels. The base fixture's open()
// builds view, context, GLEW entry points and colour program in that order, and TearDown undoes
// what was reached, in reverse. The version and upload tests call open() themselves with the core
// kind; the draw suite calls it from SetUp, once for each context kind. GL calls go to the context
// current on the thread, so the order of calls matters throughout.
const int VIEW_SIZE = 32;
// Three groups of four floats, 48 bytes a vertex. Neither shader declares qoz3d_TexCoord0, so the
// linked program has no attribute of that name and draws must cope with that.
const char* const TEXT_FORMAT = "qoz3d_Position:4f,qoz3d_TexCoord0:4f,qoz3d_Color:4f";

// Handed to the buffer as raw memory, so the field order and sizes must match TEXT_FORMAT: offsets
// 0, 16 and 32. With floats only there is no padding, which also lets the upload test compare
// vertices with memcmp.
struct Vertex {
    float position[4];
    float tex_coord[4];
    float colour[4];
};

using Rgb = std::array<int, 3>;
const Rgb BLACK = {0, 0, 0};
const Rgb RED = {255, 0, 0};
const Rgb GREEN = {0, 255, 0};

// With w = 1 the clip coordinates equal the normalised device coordinates. Channels of 0 and 255
// become exactly 0.0 and 1.0, so pixels read back can be compared for equality.
Vertex vertex(float x, float y, const Rgb& rgb)
{
    return {{x, y, 0, 1}, {0, 0, 0, 0}, {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1}};
}

// The corners of a rectangle in clip space, counter-clockwise from the bottom left.
std::vector<Vertex> rectangle(float left, float bottom, float right, float top, const Rgb& rgb)
{
    return {vertex(left, bottom, rgb), vertex(right, bottom, rgb), vertex(right, top, rgb),
            vertex(left, top, rgb)};
}

// Two triangles sharing the diagonal from corner 0 to corner 2, in the corner order of
// rectangle(). The first three entries name only vertices 0 to 2, so they also serve a push of
// three vertices.
const GLuint QUAD_INDICES[] = {0, 1, 2, 0, 2, 3};

// The parameter of the draw tests. The name is both the view's title and the suffix of the test
// name, so it must be unique and made of letters, digits or underscores.
struct ContextKind {
    const char* name;
    platform::GLAttributes attributes;
    const char* vertex_shader;
    const char* pixel_shader;
};

platform::GLAttributes attributes(int major, int minor, platform::GL_PROFILE profile)
{
    platform::GLAttributes made;
    made.major_version = major;
    made.minor_version = minor;
    made.profile = profile;
    return made;
}

// GLSL 1.20 with attribute, varying and gl_FragColor is what a 2.1 context accepts; a newer
// compatibility context still compiles it.
const ContextKind LEGACY = {
    "legacy", attributes(2, 1, platform::GL_PROFILE_ANY),
    "#version 120\n"
    "attribute vec4 qoz3d_Position;\n"
    "attribute vec4 qoz3d_Color;\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n",
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n"};

// A core context draws only with a vertex array object bound, so this kind exercises that path.
// Its shaders use in and out with a declared output, since the core language dropped the older
// forms.
const ContextKind CORE = {
    "core", attributes(4, 5, platform::GL_PROFILE_CORE),
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n",
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = colour; }\n"};

// Uses EXPECT because ASSERT needs a function returning void. After a failed compile the shader is
// still returned, and the link check in open() then stops the setup.
GLuint compiled(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[512] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    EXPECT_EQ(ok, GL_TRUE) << log;
    return shader;
}

// GL counts rows from the bottom, so (2, 2) lies near the bottom-left corner. Alpha is dropped
// from the result.
Rgb pixel_at(int x, int y)
{
    glFinish();
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void clear_view()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Index buffers are queried through GL_ARRAY_BUFFER too: a buffer can be bound to any target,
// while the element array binding is part of the vertex array object. The starting -1 is no valid
// size or usage, so a failed query shows up in the comparison. The target is left unbound.
GLint buffer_parameter(GLuint buffer, GLenum name)
{
    GLint value = -1;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, name, &value);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return value;
}

// glGetError hands out one recorded error per call, hence the loop. The limit of 64 ends it even
// if errors keep coming, as they may without a usable context.
void drain_gl_errors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// A view with a context of the kind, GLEW's entry points loaded and a colour program in use.
class VertexBufferGLTest : public ::testing::Test {
protected:
    // Returns void so that ASSERT can leave it early. Each member is stored as soon as its step is
    // done, so TearDown can clean up after a partial setup.
    void open(const ContextKind& kind)
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        view_ = platform::gl_view_create(kind.name, 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view_, nullptr) << platform::last_error();
        context_ = platform::gl_context_create(view_, kind.attributes, nullptr);
        ASSERT_NE(context_, nullptr) << platform::last_error();
        // Makes GLEW load entry points that the driver does not list as extensions, as happens on
        // core contexts. glewInit reads the flag, so it must be set first.
        glewExperimental = GL_TRUE;
        // Debian's GLEW is built for GLX: under the headless EGL context it answers "no GLX
        // display" once it has loaded the GL entry points, which then work.
        const GLenum loaded = glewInit();
        ASSERT_TRUE(loaded == GLEW_OK || loaded == GLEW_ERROR_NO_GLX_DISPLAY) << loaded;
        // GLEW's own probing can raise GL errors on a core context; dropping them here lets the
        // check at the end of open() report only what the setup itself caused.
        drain_gl_errors();

        program_ = glCreateProgram();
        const GLuint shaders[] = {compiled(GL_VERTEX_SHADER, kind.vertex_shader),
                                  compiled(GL_FRAGMENT_SHADER, kind.pixel_shader)};
        for (GLuint shader : shaders) {
            glAttachShader(program_, shader);
            // An attached shader is only marked for deletion and goes away with the program, so
            // TearDown needs to delete nothing but the program.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);
        glUseProgram(program_);
        // Maps clip coordinates to pixels as (x + 1) * 16: -1 is column 0, 0 is column 16, and 1
        // is the right edge at 32. The pixel checks below rest on this.
        glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The program goes first, as deleting it needs the current context. The checks also matter for
    // the call itself: without a successful glewInit, glDeleteProgram may be a null pointer.
    void TearDown() override
    {
        if (program_)
            glDeleteProgram(program_);
        if (context_)
            platform::gl_context_destroy(context_);
        if (view_)
            platform::gl_view_destroy(view_);
    }

    platform::GLView* view_ = nullptr;
    platform::GLContext* context_ = nullptr;
    GLuint program_ = 0;
};

// ---- The context's version ----

TEST_F(VertexBufferGLTest, VersionIsZeroWithoutAContextAndTheContextsMajorWithOne)
{
    EXPECT_EQ(pelloq_get_opengl_version_major(), 0);
    open(CORE);
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    // GL_MAJOR_VERSION exists only from GL 3.0 on; an older context would leave the starting 0,
    // and this line would catch it.
    EXPECT_GE(major, 3);
    EXPECT_EQ(pelloq_get_opengl_version_major(), major);

    ASSERT_TRUE(platform::gl_release_current());
    EXPECT_EQ(pelloq_get_opengl_version_major(), 0);
    // TearDown deletes the program, which needs the context to be current again.
    ASSERT_TRUE(platform::gl_context_bind(context_));
}

// ---- Upload ----

// The buffers' usage tells a replacement in place (which keeps the usage the test set) from a
// new allocation (which the upload makes dynamic).
TEST_F(VertexBufferGLTest, UploadReplacesInPlaceForOneSizeAndReallocatesForAnother)
{
    open(CORE);
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        // Six indices take 12 bytes at width 16 and 24 bytes at width 32.
        const size_t index_bytes = width == 16 ? 2 : 4;
        vertex_buffer_t* buffer = vertex_buffer_new(TEXT_FORMAT, width);
        const std::vector<Vertex> first = rectangle(-1, -1, 0, 1, RED);
        vertex_buffer_push_back(buffer, first.data(), 4, QUAD_INDICES, 6);
        vertex_buffer_upload(buffer);
        const GLuint vertices_id = buffer->vertices_id;
        const GLuint indices_id = buffer->indices_id;
        ASSERT_NE(vertices_id, 0u);
        ASSERT_NE(indices_id, 0u);
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_SIZE), GLint(4 * sizeof(Vertex)));
        EXPECT_EQ(buffer_parameter(indices_id, GL_BUFFER_SIZE), GLint(6 * index_bytes));
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);

        // Reallocates both buffers behind the vertex buffer's back at an unchanged size, so the
        // next upload still sees a match. The static usage shows whether that upload reallocates,
        // and the 0xAB filler shows whether it writes.
        for (GLuint id : {vertices_id, indices_id}) {
            const GLint size = buffer_parameter(id, GL_BUFFER_SIZE);
            std::vector<unsigned char> marked(static_cast<size_t>(size), 0xAB);
            glBindBuffer(GL_ARRAY_BUFFER, id);
            glBufferData(GL_ARRAY_BUFFER, size, marked.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }

        // The same counts again: new contents, same allocations.
        vertex_buffer_clear(buffer);
        const std::vector<Vertex> second = rectangle(0, -1, 1, 1, GREEN);
        vertex_buffer_push_back(buffer, second.data(), 4, QUAD_INDICES, 6);
        vertex_buffer_upload(buffer);
        EXPECT_EQ(buffer->vertices_id, vertices_id);
        EXPECT_EQ(buffer->indices_id, indices_id);
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_USAGE), GL_STATIC_DRAW);
        EXPECT_EQ(buffer_parameter(indices_id, GL_BUFFER_USAGE), GL_STATIC_DRAW);
        std::vector<Vertex> held(4);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_id);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4 * sizeof(Vertex), held.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(memcmp(held.data(), second.data(), 4 * sizeof(Vertex)), 0);

        // Another count: the same names, allocated anew at the new sizes.
        const std::vector<Vertex> third = rectangle(-1, -1, 1, 0, RED);
        // Added without a clear, so the counts grow to 4 + 3 = 7 vertices, 336 bytes, and 6 + 3 =
        // 9 indices, 18 or 36 bytes.
        vertex_buffer_push_back(buffer, third.data(), 3, QUAD_INDICES, 3);
        vertex_buffer_upload(buffer);
        EXPECT_EQ(buffer->vertices_id, vertices_id);
        EXPECT_EQ(buffer->indices_id, indices_id);
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_SIZE), GLint(7 * sizeof(Vertex)));
        EXPECT_EQ(buffer_parameter(indices_id, GL_BUFFER_SIZE), GLint(9 * index_bytes));
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);
        EXPECT_EQ(buffer_parameter(indices_id, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);

        // Frozen, as during a compound change: nothing goes out.
        buffer->state = VERTEX_BUFFER_FROZEN;
        // Memory now holds 8 vertices, 384 bytes, yet the GL buffer must stay at 336. The push
        // must therefore leave the frozen state in force.
        vertex_buffer_push_back_vertices(buffer, third.data(), 1);
        vertex_buffer_upload(buffer);
        EXPECT_EQ(buffer_parameter(vertices_id, GL_BUFFER_SIZE), GLint(7 * sizeof(Vertex)));

        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        vertex_buffer_delete(buffer);
    }
}

// ---- Drawing on both kinds of context ----

class VertexBufferDrawTest : public VertexBufferGLTest,
                             public ::testing::WithParamInterface<ContextKind> {
protected:
    void SetUp() override
    {
        open(GetParam());
        major_ = pelloq_get_opengl_version_major();
        ASSERT_GE(major_, 2);
        // The capped entry must reach the path without a vertex array object.
        const char* cap = getenv("MESA_GL_VERSION_OVERRIDE");
        // Mesa reads this variable to override the GL version it reports. With it unset or set to
        // anything else, the version is not checked here.
        if (cap && std::string(cap) == "2.1") {
            EXPECT_EQ(major_, 2);
        }
    }

    // A vertex array object exactly where the context is 3 or later.
    void expect_path(const vertex_buffer_t* buffer) const
    {
        EXPECT_EQ(buffer->gl_major_version, major_);
        // Compares two truths, so it fails both when a 3.x context has no vertex array object and
        // when a 2.x context has one.
        EXPECT_EQ(buffer->vao_id != 0, major_ >= 3);
    }

    int major_ = 0;
};

TEST_P(VertexBufferDrawTest, ABufferDrawnWithoutThenWithIndicesDrawsItsTriangles)
{
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        vertex_buffer_t* buffer = vertex_buffer_new(TEXT_FORMAT, width);

        // Empty: a draw of nothing.
        clear_view();
        vertex_buffer_render(buffer, GL_TRIANGLES);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel_at(4, 4), BLACK);

        // One triangle over the bottom-left corner, no indices.
        const Vertex corner[] = {vertex(-1, -1, RED), vertex(0, -1, RED), vertex(-1, 0, RED)};
        vertex_buffer_push_back_vertices(buffer, corner, 3);
        clear_view();
        vertex_buffer_render(buffer, GL_TRIANGLES);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The corners fall on pixels (0, 0), (16, 0) and (0, 16). Pixel (14, 14) is inside their
        // bounding square but beyond the slanted edge, so it tells a triangle from a filled
        // square.
        EXPECT_EQ(pixel_at(2, 2), RED);
        EXPECT_EQ(pixel_at(14, 14), BLACK);
        EXPECT_EQ(pixel_at(24, 24), BLACK);
        expect_path(buffer);

        // Then the right half as two indexed triangles.
        vertex_buffer_clear(buffer);
        const std::vector<Vertex> right = rectangle(0, -1, 1, 1, GREEN);
        // On a 3.x context the vertex array object already exists from the draw without indices,
        // so this draw also shows that the index buffer reaches it.
        vertex_buffer_push_back(buffer, right.data(), 4, QUAD_INDICES, 6);
        clear_view();
        vertex_buffer_render(buffer, GL_TRIANGLES);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The half starts at column 16. Pixel (30, 2) lies below the diagonal, in the first
        // triangle, and (17, 30) above it, in the second, so each triangle has its own check.
        EXPECT_EQ(pixel_at(30, 2), GREEN);
        EXPECT_EQ(pixel_at(17, 30), GREEN);
        EXPECT_EQ(pixel_at(2, 2), BLACK);
        expect_path(buffer);
        EXPECT_EQ(buffer->state, VERTEX_BUFFER_CLEAN);
        EXPECT_EQ(buffer->mode, static_cast<GLenum>(GL_TRIANGLES));

        vertex_buffer_delete(buffer);
    }
}

TEST_P(VertexBufferDrawTest, AnItemDrawsOnlyItsOwnIndices)
{
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        vertex_buffer_t* buffer = vertex_buffer_new(TEXT_FORMAT, width);
        const std::vector<Vertex> left = rectangle(-1, -1, 0, 1, RED);
        const std::vector<Vertex> right = rectangle(0, -1, 1, 1, GREEN);
        vertex_buffer_push_back(buffer, left.data(), 4, QUAD_INDICES, 6);
        vertex_buffer_push_back(buffer, right.data(), 4, QUAD_INDICES, 6);

        clear_view();
        vertex_buffer_render_setup(buffer, GL_TRIANGLES);
        // Item 1 is the right half. Its indices were pushed as 0 to 3 but must reach its own
        // vertices, 4 to 7; otherwise the left half would be drawn.
        vertex_buffer_render_item(buffer, 1);
        vertex_buffer_render_finish(buffer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel_at(2, 2), BLACK);
        EXPECT_EQ(pixel_at(14, 30), BLACK);
        EXPECT_EQ(pixel_at(30, 2), GREEN);
        EXPECT_EQ(pixel_at(17, 30), GREEN);

        // Both, after the first item went: the second's indices moved down with its vertices.
        vertex_buffer_erase(buffer, 0);
        // The right half is now item 0 over vertices 0 to 3, and the left half joins behind it as
        // item 1 over vertices 4 to 7.
        vertex_buffer_push_back(buffer, left.data(), 4, QUAD_INDICES, 6);
        clear_view();
        vertex_buffer_render(buffer, GL_TRIANGLES);
        EXPECT_EQ(pixel_at(2, 2), RED);
        EXPECT_EQ(pixel_at(14, 30), RED);
        EXPECT_EQ(pixel_at(30, 2), GREEN);
        expect_path(buffer);

        // The finish leaves no buffer of the draw bound.
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        // GL 2.1 does not know this query and would record an error, failing the last check.
        if (major_ >= 3) {
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
            EXPECT_EQ(bound, 0);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        vertex_buffer_delete(buffer);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, VertexBufferDrawTest, ::testing::Values(LEGACY, CORE),
                         [](const ::testing::TestParamInfo<ContextKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace vertex_buffer_gl_test
