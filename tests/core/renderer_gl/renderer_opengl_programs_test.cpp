// GPU programs of the OpenGL renderer on a real context: compilation and its logs, linking and
// attribute locations, uniforms at once and from the program's records, subroutines, compute,
// live replacement of a stage and release. Quads are drawn with plain GL calls.
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/uniform_value.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/object.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_programs_test {

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;
using Pixel = std::array<int, 4>;

// Expected pixels are compared exactly. That works because the shaders write 0.0 or 1.0 per
// channel, which an 8-bit buffer stores as exactly 0 or 255, so the comparisons need no tolerance.
const Pixel RED = {255, 0, 0, 255};
const Pixel GREEN = {0, 255, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};
const Pixel MAGENTA = {255, 0, 255, 255};

// ---- Shaders ----

const char* const VERTEX_330 =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = qoz3d_Position; }\n";

// Takes the text between the parentheses of a vec4, not a whole statement: "1, 0, 0, 1" becomes
// "colour = vec4(1, 0, 0, 1);". The source is returned by value, so a caller that passes c_str()
// on must keep the string alive during that call.
std::string pixel_330(const char* colour)
{
    return std::string("#version 330\nout vec4 colour;\nvoid main() { colour = vec4(") + colour +
           "); }\n";
}

// One text with both stages, cut apart at the bracketed markers. Each section carries its own
// #version because each stage is compiled as a separate GLSL source, where that directive has to
// come before any other statement. The value of tint comes from outside, so the drawn colour shows
// whether the uniform arrived.
const char* const TINTED_ONE_FILE =
    "// Text before the first marker belongs to no stage.\n"
    "[Vertex_Shader]\n"
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = qoz3d_Position; }\n"
    "[Pixel_Shader]\n"
    "#version 330\n"
    "uniform vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n";

// The undeclared name makes the compile fail, and the tests search the compiler's log for that
// same name. Renaming it here means changing those searches too.
const char* const BROKEN_PIXEL_330 =
    "#version 330\n"
    "out vec4 colour;\n"
    "void main() { colour = no_such_value; }\n";

// ---- GL calls the renderer's table does not carry ----

template <typename Fn>
Fn gl_proc(const char* name)
{
    // The lookup is repeated on each call and its result goes back unchecked, so a caller must ask
    // for a function the current context offers and name the matching pointer type.
    return reinterpret_cast<Fn>(platform::gl_get_proc_address(name));
}

GLboolean gl_is_shader(GLuint shader) { return gl_proc<PFNGLISSHADERPROC>("glIsShader")(shader); }

// Asks the GL itself rather than the renderer's records, so a shader left attached by mistake
// shows up in the count. A query that raises a GL error writes nothing, and the result is then 0.
GLint attached_shader_count(const vyk::VYK_Renderer_OpenGL_Func& gl, GLuint program)
{
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    return count;
}

// ---- Drawing ----

// A quad over the whole view; its corners feed the attribute at `location`.
void draw_quad(const vyk::VYK_Renderer_OpenGL_Func& gl, GLuint location = 0)
{
    // Corners in strip order: (-1,-1), (1,-1), (-1,1), (1,1). The strip makes two triangles that
    // together cover clip space. Just x and y are supplied; the GL fills in z = 0 and w = 1, so
    // the shader can read the attribute as a complete vec4 position.
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint array = 0, buffer = 0;
    // The table entry is null where the context has no vertex array objects, as GL 2.1 may not. A
    // core profile refuses to draw without one bound, so it is used whenever present. Otherwise
    // array stays 0 and the cleanup at the end is skipped.
    if (gl.glGenVertexArrays) {
        gl.glGenVertexArrays(1, &array);
        gl.glBindVertexArray(array);
    }
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind must
    // come first. With a buffer bound, the null pointer means offset 0 into it rather than an
    // address.
    gl.glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(location);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glDisableVertexAttribArray(location);
    // From here on the state is put back: no array buffer and no vertex array stay bound, so a
    // later draw or a client-memory pointer does not pick up leftovers of this quad.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(1, &buffer);
    if (array) {
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, &array);
    }
}

// The same quad through the fixed-function position (gl_Vertex).
void draw_fixed_function_quad()
{
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer refers to client memory, which is true just while no buffer is bound to
    // GL_ARRAY_BUFFER; otherwise the GL would take the address as an offset into that buffer. The
    // data is read at glDrawArrays, so corners has to live until then.
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Reads one pixel at the centre of the view, which the full-view quad is sure to cover. The bytes
// are widened to int so that a failed comparison prints numbers: an output of (1, 0, 1, 1) comes
// back as {255, 0, 255, 255}.
Pixel read_middle()
{
    platform::gl_finish();
    unsigned char pixel[4] = {};
    glReadPixels(gltest::VIEW_SIZE / 2, gltest::VIEW_SIZE / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Draws with whatever program is current, so the caller binds the program and sends its uniforms
// first. Nothing here checks that the draw succeeded; the returned pixel is the evidence.
Pixel clear_draw_and_read(const vyk::VYK_Renderer_OpenGL_Func& gl)
{
    // Cleared to zero alpha as well as black. A quad that was not drawn therefore reads {0, 0, 0,
    // 0}, which differs from each expected colour, since those all have alpha 255.
    glClearColor(0, 0, 0, 0);
    // The renderer starts with depth testing on: clear depth too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Feeds attribute 0, so the bound program must have its position there. Binding through the
    // renderer arranges this by moving qoz3d_Position to its core slot.
    draw_quad(gl);
    return read_middle();
}

// ---- Fixtures ----

class GpuProgramGLTest : public gltest::RendererGLTest {
protected:
    // The viewport is set after the renderer has started because the call needs a current context.
    // It spans VIEW_SIZE in both directions, which read_middle relies on when it samples at half
    // that size.
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        glViewport(0, 0, gltest::VIEW_SIZE, gltest::VIEW_SIZE);
    }

    // A read-only view of the renderer's function table. The test that swaps an entry goes through
    // renderer_->state().func instead.
    const vyk::VYK_Renderer_OpenGL_Func& gl() const { return renderer_->gl_functions(); }

    // A program made by the manager from separate stage sources; null pieces are left out.
    vyk::GpuProgram* program_from_stages(const char* name, const char* vertex, const char* pixel,
                                         const char* compute = nullptr)
    {
        // The three nulls are stages these tests do not build this way. A stage that fails to
        // compile is reported through the returned program's is_valid() and logs rather than by a
        // null pointer; the tests use the pointer without deleting it.
        return vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, vertex, pixel, nullptr, nullptr, nullptr, compute, name);
    }

    // Valid means that the stages compiled, not that the program links: an unlinkable pair passes
    // here too, which the attribute tests make use of. A fatal assertion cannot be used in a
    // function that returns a value, so a failure is recorded under the program's name and the
    // pointer is returned regardless.
    vyk::GpuProgram* valid_program(const char* name, const char* vertex, const std::string& pixel)
    {
        vyk::GpuProgram* program = program_from_stages(name, vertex, pixel.c_str());
        EXPECT_TRUE(program && program->is_valid()) << name;
        return program;
    }

    InspectableRenderer* renderer_ = nullptr;
};

// GL 2.1 with GLSL 1.20: runs only in the test entry whose context Mesa caps there.
class GpuProgramGL21Test : public GpuProgramGLTest {
protected:
    void SetUp() override
    {
        GpuProgramGLTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, and control comes back
        // here. Without this check the version query would run with no renderer started.
        if (HasFatalFailure())
            return;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test: "2.1 Mesa" gives 0 and the test runs, while "4.5 Mesa" gives npos and it is
        // skipped.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

// ---- Loading, logs and binding ----

TEST_F(GpuProgramGLTest, OneFileProgramDrawsTheColourCachedBeforeItsFirstBind)
{
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_memory(
        renderer_, TINTED_ONE_FILE, strlen(TINTED_ONE_FILE), "tinted");
    ASSERT_TRUE(program->is_valid());
    vyk::GpuProgramData* data = program->get_data_ptr();
    EXPECT_NE(data->program_object, 0u);
    EXPECT_EQ(data->renderer_id, static_cast<uint32_t>(renderer_->get_id()));
    EXPECT_TRUE(data->check_thread());

    // The setter gets no renderer and the program has not been linked yet, so the value has to
    // wait in the program's record. It reaches the GL in bind_uniforms below.
    program->set_uniform_4f(nullptr, "tint", 1.0f, 0.0f, 1.0f, 1.0f);
    // The order matters: bind links the program and makes it current, and bind_uniforms then needs
    // both, because locations exist after a link and glUniform calls write to the current program.
    ASSERT_TRUE(program->bind(renderer_));
    EXPECT_EQ(renderer_->gpu_program_get_active_program(), data);
    // Compares two separate sources: the line above asks the renderer for its active record, this
    // one asks for the program the GL holds as current. Both must name the same object.
    EXPECT_EQ(renderer_->gl_gpu_program_get_current(), static_cast<int>(data->program_object));
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), MAGENTA);

    const vyk::GpuProgramUniform* tint = data->find_uniform("tint");
    // One bind_uniforms sent the value once and cleared its changed flag. The flag is what keeps
    // the next bind_uniforms from sending the same value again.
    EXPECT_EQ(tint->send_count, 1);
    EXPECT_FALSE(tint->changed);
    // Activation leaves the bound flag to gpu_program_bind.
    EXPECT_FALSE(data->bound);
}

TEST_F(GpuProgramGLTest, CompilerLogReachesTheManagersErrorLine)
{
    // The capture has to exist before the program is created, since the error line is written
    // during creation.
    LogCapture log;
    vyk::GpuProgram* program = program_from_stages("broken", VERTEX_330, BROKEN_PIXEL_330);
    EXPECT_FALSE(program->is_valid());
    vyk::GpuProgramData* data = program->get_data_ptr();
    const char* compiler_log = data->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
    ASSERT_NE(compiler_log, nullptr);
    EXPECT_NE(std::string(compiler_log).find("no_such_value"), std::string::npos) << compiler_log;
    // The manager's line is the program name, the stage and the compiler's text unaltered. The
    // count of exactly one also rules out a second report of the same failure.
    EXPECT_EQ(log.count(std::string("GPU program broken - Pixel shader error: ") + compiler_log),
              1u);
    // The failed stage leaves no shader behind, yet its log stays readable through the
    // renderer; the vertex stage stays compiled.
    EXPECT_EQ(data->stage_shader_objects[vyk::GPU_SHADER_TYPE_PIXEL], 0u);
    EXPECT_STREQ(renderer_->gpu_program_get_shader_info_log(data, vyk::GPU_SHADER_TYPE_PIXEL),
                 compiler_log);
    EXPECT_NE(data->stage_shader_objects[vyk::GPU_SHADER_TYPE_VERTEX], 0u);
    // The GL program exists although the load failed: the compiled vertex shader is attached to it
    // and nothing stands in for the pixel stage.
    EXPECT_EQ(attached_shader_count(gl(), data->program_object), 1);
}

// A driver that compiles without saying why it failed: the log length it reports is 0.
PFNGLGETSHADERIVPROC real_get_shader_iv = nullptr;

// Stands in for the table's glGetShaderiv. The real call runs first, so the compile status and
// every other answer stay true; the log length alone is changed to 0. The real pointer is kept in
// a global because a plain GL function pointer cannot carry state, and it must be set before this
// function is installed.
void APIENTRY get_shader_iv_without_log(GLuint shader, GLenum name, GLint* value)
{
    real_get_shader_iv(shader, name, value);
    if (name == GL_INFO_LOG_LENGTH)
        *value = 0;
}

// Fails on a different name from BROKEN_PIXEL_330, so a log that mentions no_such_value after
// compiling this source could just be the one left from the earlier failure.
const char* const OTHER_BROKEN_PIXEL_330 =
    "#version 330\n"
    "out vec4 colour;\n"
    "void main() { colour = other_missing_value; }\n";

// Each case first fails with a log, then fails silently, then fails with a log again. The middle
// step must wipe the first log, or a reader would take the reasons of an older source for those of
// the current one.
TEST_F(GpuProgramGLTest, FailedCompileWithoutALogLeavesNoEarlierLogReadable)
{
    struct Case {
        const char* what;
        // Compiles the pixel stage of the program again; false when it failed.
        bool (*recompile)(vyk::Renderer* renderer, vyk::GpuProgramData* data, const char* text);
    };
    // The two ways to compile a stage again go through the same steps. The lambdas capture
    // nothing, which is what lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        {"loaded stage",
         [](vyk::Renderer* renderer, vyk::GpuProgramData* data, const char* text) {
             return renderer->gpu_program_load_shader_from_memory_v2(
                 data, vyk::GPU_SHADER_TYPE_PIXEL, text, strlen(text), nullptr);
         }},
        {"live replacement",
         [](vyk::Renderer* renderer, vyk::GpuProgramData* data, const char* text) {
             return renderer->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_PIXEL, text,
                                                        strlen(text));
         }},
    };
    for (const Case& c : cases) {
        vyk::GpuProgram* program = program_from_stages(c.what, VERTEX_330, BROKEN_PIXEL_330);
        vyk::GpuProgramData* data = program->get_data_ptr();
        const char* first = data->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
        ASSERT_NE(first, nullptr) << c.what;
        ASSERT_NE(std::string(first).find("no_such_value"), std::string::npos) << c.what;

        // The stub sits in the table that the renderer calls through, so it is installed for one
        // recompile and removed straight after. No assertion stands between the two assignments,
        // so the test cannot end with the stub still in place.
        vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
        real_get_shader_iv = gl.glGetShaderiv;
        gl.glGetShaderiv = get_shader_iv_without_log;
        const bool compiled = c.recompile(renderer_, data, OTHER_BROKEN_PIXEL_330);
        gl.glGetShaderiv = real_get_shader_iv;

        EXPECT_FALSE(compiled) << c.what;
        const char* kept = data->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
        // The record may hold either no log or an empty one. The renderer's own query, checked
        // next, is stricter and has to answer null in both situations.
        EXPECT_TRUE(kept == nullptr || std::string(kept).empty()) << c.what << ": " << kept;
        EXPECT_EQ(renderer_->gpu_program_get_shader_info_log(data, vyk::GPU_SHADER_TYPE_PIXEL),
                  nullptr)
            << c.what;

        // A failed compile that brings its own log replaces the kept one as before.
        EXPECT_FALSE(c.recompile(renderer_, data, BROKEN_PIXEL_330)) << c.what;
        kept = data->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
        ASSERT_NE(kept, nullptr) << c.what;
        EXPECT_NE(std::string(kept).find("no_such_value"), std::string::npos) << c.what;
    }
}

// The renderer's entry point and the program's wrapper are both tried, and both refuse. The
// refusal leaves no trace: the stage is not marked as loaded and no GL program has been created
// for the record.
TEST_F(GpuProgramGLTest, SpirvModulesAreNotLoadedOnOpenGL)
{
    vyk::GpuProgram program;
    const unsigned char module[] = {0x03, 0x02, 0x23, 0x07};
    EXPECT_FALSE(renderer_->gpu_program_spirv_shader_module_load_from_memory(
        nullptr, program.get_data_ptr(), vyk::GPU_SHADER_TYPE_VERTEX, module, sizeof module,
        "main"));
    EXPECT_FALSE(program.spirv_shader_module_load_from_memory(
        renderer_, vyk::GPU_SHADER_TYPE_VERTEX, module, sizeof module, "main"));
    EXPECT_FALSE(program.get_data_ptr()->stage_loaded[vyk::GPU_SHADER_TYPE_VERTEX]);
    EXPECT_EQ(program.get_data_ptr()->program_object, 0u);
}

TEST_F(GpuProgramGLTest, ReloadingAStageReplacesItsShader)
{
    vyk::GpuProgram* program = valid_program("reloaded", VERTEX_330, pixel_330("1, 0, 0, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(program->bind(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), RED);

    // The shader's name is taken before the reload because the record's slot is overwritten by the
    // new shader.
    const GLuint first = data->stage_shader_objects[vyk::GPU_SHADER_TYPE_PIXEL];
    const std::string green = pixel_330("0, 1, 0, 1");
    ASSERT_TRUE(program->shader_load_from_memory(renderer_, vyk::GPU_SHADER_TYPE_PIXEL,
                                                 green.c_str(), green.size()));
    // The GL keeps a deleted shader alive while a program still has it attached. A name that is no
    // longer a shader therefore shows that the old stage was both detached and deleted.
    EXPECT_FALSE(gl_is_shader(first));
    EXPECT_EQ(attached_shader_count(gl(), data->program_object), 2);
    // Attaching a new shader does not change what a linked program runs. Clearing linked makes the
    // next bind link again; without that the quad would stay red.
    EXPECT_FALSE(data->linked);
    ASSERT_TRUE(program->bind(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), GREEN);
}

TEST_F(GpuProgramGLTest, StagesOutsideTheRecordAreRefused)
{
    vyk::GpuProgramData data;
    const std::string pixel = pixel_330("1, 1, 1, 1");
    // One below the range, the first value past its end and one far beyond. The stage indexes
    // arrays in the record, so the range has to be checked before anything is read or written.
    for (int stage : {-1, vyk::GpuProgramData::NUM_STAGES, 1000}) {
        const vyk::GPU_SHADER_TYPE code = static_cast<vyk::GPU_SHADER_TYPE>(stage);
        EXPECT_FALSE(renderer_->gpu_program_load_shader_from_memory(&data, code, pixel.c_str(),
                                                                    pixel.size()))
            << stage;
        EXPECT_FALSE(renderer_->gpu_program_update_shader(&data, code, pixel.c_str(), pixel.size()))
            << stage;
        EXPECT_EQ(renderer_->gpu_program_get_shader_info_log(&data, code), nullptr) << stage;
    }
    // The refusals come before any GL object is made: even after all the attempts, the record
    // still has no program.
    EXPECT_EQ(data.program_object, 0u);
}

TEST_F(GpuProgramGLTest, CompileProbeCopiesWhatTheLogBufferHolds)
{
    LogCapture log;
    // Filled with 'x' so that text and terminator must both come from the probe; an untouched
    // buffer would not look like an empty log.
    std::vector<char> roomy(4096, 'x');
    EXPECT_FALSE(renderer_->gpu_program_get_shader_compile_status(
        vyk::GPU_SHADER_TYPE_PIXEL, BROKEN_PIXEL_330, roomy.data(), roomy.size()));
    const std::string full_log(roomy.data());
    ASSERT_GT(full_log.size(), 8u);
    // Makes sure the reference text was not cut itself: a log filling the buffer would have 4095
    // characters. The check above it requires more than 8, so that a buffer of 8 is certain to
    // truncate.
    ASSERT_LT(full_log.size(), roomy.size() - 1);
    // The terminator counts towards the size. A buffer of 8 takes the first 7 characters and the
    // final zero, and a buffer of 1 takes the zero alone, which reads as an empty string.
    for (size_t size : {size_t(1), size_t(8)}) {
        std::vector<char> buffer(size, 'x');
        EXPECT_FALSE(renderer_->gpu_program_get_shader_compile_status(
            vyk::GPU_SHADER_TYPE_PIXEL, BROKEN_PIXEL_330, buffer.data(), size));
        EXPECT_EQ(std::string(buffer.data()), full_log.substr(0, size - 1)) << size;
    }
    // Every failure logs the whole text, however little of it the buffer took.
    EXPECT_EQ(log.count("OpenGL renderer - GPU shader compilation info log - " + full_log), 3u);

    // A source that compiles leaves the buffer alone; the effect stage has no GL shader.
    char untouched[4] = {'a', 'b', 'c', '\0'};
    EXPECT_TRUE(renderer_->gpu_program_get_shader_compile_status(
        vyk::GPU_SHADER_TYPE_VERTEX, VERTEX_330, untouched, sizeof untouched));
    EXPECT_STREQ(untouched, "abc");
    EXPECT_FALSE(renderer_->gpu_program_get_shader_compile_status(
        vyk::GPU_SHADER_TYPE_D3D_EFFECT, VERTEX_330, untouched, sizeof untouched));
    EXPECT_FALSE(renderer_->gpu_program_get_shader_compile_status(vyk::GPU_SHADER_TYPE_VERTEX,
                                                                  nullptr, nullptr, 0));
}

// The program is linked again at every bind: its failure is logged once, as an error.
TEST_F(GpuProgramGLTest, LinkFailureKeepsTheLinkLogAndIsLoggedOnceAsAnError)
{
    LogCapture log;
    // Both stages compile; the pixel stage calls a function that no stage defines.
    const char* const pixel =
        "#version 330\nvec4 paint();\nout vec4 colour;\nvoid main() { colour = paint(); }\n";
    vyk::GpuProgram* program = program_from_stages("unlinkable", VERTEX_330, pixel);
    // Calling a function that is declared but not defined is legal within one stage, so both
    // stages compile and the program counts as valid. The missing body is noticed at the link.
    ASSERT_TRUE(program->is_valid());
    vyk::GpuProgramData* data = program->get_data_ptr();
    // Three binds stand for three frames. Each one attempts the link and fails, while the count
    // below allows a single log line for all of them.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(program->bind(renderer_));
    EXPECT_FALSE(data->linked);
    ASSERT_NE(data->get_info_log(), nullptr);
    const std::string line =
        std::string("OpenGL renderer - GPU program (unlinkable) linking info log - ") +
        data->get_info_log();
    EXPECT_EQ(log.count(line), 1u);
    const std::vector<std::string> errors = vyk::LogMgr::get()->recent_errors();
    ASSERT_FALSE(errors.empty());
    // The capture shows that the line was written; finding it as the latest of the recent errors
    // shows that it was written at error level.
    EXPECT_EQ(errors.back(), line);
    EXPECT_STREQ(renderer_->gpu_program_get_info_log(data), data->get_info_log());
    // A failed bind must not leave this program recorded as active, or later calls would treat an
    // unlinked program as the one in use.
    EXPECT_EQ(renderer_->gpu_program_get_active_program(), nullptr);
}

// ---- Vertex attributes ----

TEST_F(GpuProgramGLTest, BuiltInPositionDecidesGenericAttributes)
{
    // One vertex shader reads the built-in gl_Vertex, the other a named attribute. GLSL 1.20 is
    // used because it offers both.
    const struct {
        const char* vertex;
        bool use_generic;
    } cases[] = {
        {"#version 120\nvoid main() { gl_Position = gl_Vertex; }\n", false},
        {"#version 120\nattribute vec4 qoz3d_Position;\n"
         "void main() { gl_Position = qoz3d_Position; }\n",
         true},
    };
    const char* const pixel = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    for (const auto& c : cases) {
        // Bind and activate are separate ways into the same detection. A new program is made for
        // each, since detection runs once and a reused record would have it behind it.
        for (bool through_bind : {false, true}) {
            vyk::GpuProgram* program = program_from_stages("attributes", c.vertex, pixel);
            ASSERT_TRUE(program->is_valid()) << c.vertex;
            vyk::GpuProgramData* data = program->get_data_ptr();
            // The flag starts at the opposite of the right answer, so it can be correct afterwards
            // just if the detection wrote it. For the gl_Vertex shader it starts true and must end
            // false.
            data->use_generic_vertex_attribs = !c.use_generic;
            ASSERT_TRUE(through_bind ? renderer_->gpu_program_bind(data)
                                     : renderer_->gpu_program_activate(data));
            EXPECT_EQ(data->use_generic_vertex_attribs, c.use_generic) << c.vertex;
            EXPECT_FALSE(data->detect_custom_attribs_pending);
        }
    }
}

TEST_F(GpuProgramGLTest, QozAttribNamesTakeTheirNumberFromTheSecondBind)
{
    const char* const vertex =
        "#version 330\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Attrib7;\nout vec4 v;\n"
        "void main() { v = qoz3d_Attrib7; gl_Position = qoz3d_Position; }\n";
    const char* const pixel = "#version 330\nin vec4 v;\nout vec4 c;\nvoid main() { c = v; }\n";
    vyk::GpuProgramData* bound = program_from_stages("bound", vertex, pixel)->get_data_ptr();
    // The first bind links, finds qoz3d_Attrib7 and asks the GL for location 7. Such a request
    // counts from the next link, so linked is cleared again although the bind succeeded, and the
    // second bind makes the number take effect.
    ASSERT_TRUE(renderer_->gpu_program_bind(bound));
    EXPECT_TRUE(bound->bound);
    EXPECT_FALSE(bound->bind_user_attrib_locations_pending);
    EXPECT_FALSE(bound->linked);
    ASSERT_TRUE(renderer_->gpu_program_bind(bound));
    EXPECT_TRUE(bound->linked);
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(bound, "qoz3d_Attrib7"), 7);

    // Activation applies the named slots (slot 7 is the instance colour), never this rule.
    vyk::GpuProgramData* active = program_from_stages("active", vertex, pixel)->get_data_ptr();
    ASSERT_TRUE(renderer_->gpu_program_activate(active));
    ASSERT_TRUE(renderer_->gpu_program_activate(active));
    // Two activations are made to match the two binds above, and the rule for numbered names is
    // still pending. The position has meanwhile moved to slot 0, so the named slots are handled
    // apart from that rule.
    EXPECT_TRUE(active->bind_user_attrib_locations_pending);
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(active, "qoz3d_Position"), 0);
    EXPECT_NE(renderer_->gpu_program_get_vertex_attrib_location(active, "qoz3d_Attrib7"), 7);
}

TEST_F(GpuProgramGLTest, AttributeBindingsNeedAnActiveNameAndALocationTheGLHas)
{
    vyk::GpuProgram* program = valid_program("bindings", VERTEX_330, pixel_330("1, 1, 1, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(renderer_->gpu_program_link(data));
    // Valid locations run from 0 to limit - 1. With a limit of 16, location 15 is accepted and 16
    // is refused; the table below tries both sides of that edge.
    const GLint limit = gl_int(GL_MAX_VERTEX_ATTRIBS);
    const struct {
        const char* name;
        int location;
        bool bound;
    } cases[] = {
        {"qoz3d_Position", 3, true},      {"qoz3d_Position", limit - 1, true},
        {"qoz3d_Position", limit, false}, {"qoz3d_Position", -1, false},
        {"qoz3d_Normal", 2, false},       {nullptr, 2, false},
    };
    for (const auto& c : cases) {
        // Set by hand before each case, so the flag afterwards tells what the call did: an
        // accepted binding clears it because a relink is needed, and a refused one must leave it
        // alone.
        data->linked = true;
        EXPECT_EQ(renderer_->gpu_program_bind_vertex_attrib_location(data, c.name, c.location),
                  c.bound)
            << (c.name ? c.name : "null") << " at " << c.location;
        EXPECT_EQ(data->linked, !c.bound);
    }

    // The core slots move the attributes the program has to the slot numbers, once.
    data->vertex_attribs[0].location = 9;
    ASSERT_TRUE(renderer_->gpu_program_update_core_vertex_attrib_locations(data));
    EXPECT_FALSE(data->core_attrib_locations_pending);
    ASSERT_TRUE(renderer_->gpu_program_link(data));
    // The last accepted binding was limit - 1, and the slot's own location field was set to 9. The
    // position still ends at 0 after the relink, so the index of the slot decides.
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(data, "qoz3d_Position"), 0);
    // Having none of the instancing attributes is no failure: this program has just a position,
    // and the call still reports success.
    EXPECT_TRUE(renderer_->gpu_program_update_instancing_vertex_attrib_locations(data));
    EXPECT_FALSE(renderer_->gpu_program_update_core_vertex_attrib_locations(nullptr));
    // Locations outside the GL's range raise an error in glBindAttribLocation. A clean error state
    // shows that the refused cases were turned away before the GL was called.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A script may ask about attributes before the program's first bind, when it was never linked:
// the answer is that of the linked program, and no GL error is left behind. A program linked
// once keeps answering its current locations until the next bind relinks it.
TEST_F(GpuProgramGLTest, AttributeQueriesBeforeTheFirstBindLinkTheProgram)
{
    vyk::GpuProgramData* asked =
        valid_program("asked", VERTEX_330, pixel_330("1, 1, 1, 1"))->get_data_ptr();
    ASSERT_FALSE(asked->linked);
    // The GL raises an error when asked for an attribute of a program that was never linked. The
    // query therefore links first, and linked is true afterwards without any bind.
    EXPECT_GE(renderer_->gpu_program_get_vertex_attrib_location(asked, "qoz3d_Position"), 0);
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(asked, "qoz3d_Normal"), -1);
    EXPECT_TRUE(asked->linked);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    vyk::GpuProgramData* placed =
        valid_program("placed", VERTEX_330, pixel_330("1, 1, 1, 1"))->get_data_ptr();
    // Accepting the name requires knowing the active attributes, which takes a link; the new
    // location then makes that link out of date. The program ends up with linked false and needs
    // the next bind.
    ASSERT_TRUE(renderer_->gpu_program_bind_vertex_attrib_location(placed, "qoz3d_Position", 3));
    EXPECT_FALSE(placed->linked);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(renderer_->gpu_program_bind(placed));
    // The location asked for by hand survives the bind that relinks the program; it is not moved
    // to the core slot 0.
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(placed, "qoz3d_Position"), 3);

    // A program that does not link has no attributes to tell of.
    const char* const unlinkable_pixel =
        "#version 330\nvec4 paint();\nout vec4 colour;\nvoid main() { colour = paint(); }\n";
    // The helper accepts this program because its stages compile. The link that the queries
    // attempt fails, and they answer -1 and false without leaving a GL error.
    vyk::GpuProgramData* unlinkable =
        valid_program("unlinkable", VERTEX_330, unlinkable_pixel)->get_data_ptr();
    EXPECT_EQ(renderer_->gpu_program_get_vertex_attrib_location(unlinkable, "qoz3d_Position"), -1);
    EXPECT_FALSE(
        renderer_->gpu_program_bind_vertex_attrib_location(unlinkable, "qoz3d_Position", 3));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Uniforms ----

TEST_F(GpuProgramGLTest, ImmediateSettersReachTheProgramInUse)
{
    // Each uniform feeds the output, since the linker may drop one that does not and its location
    // would then be -1. GLSL 4.00 is needed for the double.
    const char* const pixel =
        "#version 400\n"
        "uniform int i1; uniform ivec2 i2; uniform float f1; uniform vec3 f3; uniform vec4 f4;\n"
        "uniform float fa[3]; uniform mat4 m4; uniform uint u1; uniform double d1;\n"
        "out vec4 c;\n"
        "void main() { c = vec4(i1 + i2.y) + vec4(f1) + f3.xyzx + f4 + vec4(fa[2]) + m4[3]\n"
        "    + vec4(float(u1)) + vec4(float(d1)); }\n";
    vyk::GpuProgram* program = valid_program("setters", VERTEX_330, pixel);
    vyk::GpuProgramData* data = program->get_data_ptr();
    // The setters act on the program that is current in the GL, so it has to be activated before
    // the first of them.
    ASSERT_TRUE(renderer_->gpu_program_activate(data));
    const GLuint po = data->program_object;
    auto location = [&](const char* name) { return gl().glGetUniformLocation(po, name); };
    // Reads the value back from the GL program, not from the renderer's records. The array holds
    // 16 floats because the GL writes a whole matrix even when one component is wanted.
    auto float_at = [&](const char* name, int component) {
        GLfloat values[16] = {};
        gl_proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv")(po, location(name), values);
        return values[component];
    };
    auto int_at = [&](const char* name, int component) {
        GLint values[4] = {};
        gl_proc<PFNGLGETUNIFORMIVPROC>("glGetUniformiv")(po, location(name), values);
        return values[component];
    };
    const float array[] = {1.0f, 2.0f, 3.5f};
    float matrix[16] = {};
    // Index 13 is column 3, row 1 in the GL's column order (3 * 4 + 1). Reading 6.5 back at the
    // same index shows that the matrix is sent without being transposed.
    matrix[13] = 6.5f;
    vyk::GpuProgramData* p = data;
    vyk::RendererOpenGL* r = renderer_;

    EXPECT_TRUE(r->gpu_program_set_uniform_1i(p, "i1", 7));
    EXPECT_EQ(int_at("i1", 0), 7);
    EXPECT_TRUE(r->gpu_program_set_uniform_2i(p, "i2", 3, -4));
    EXPECT_EQ(int_at("i2", 1), -4);
    EXPECT_TRUE(r->gpu_program_set_uniform_1f(p, "f1", 0.5f));
    EXPECT_EQ(float_at("f1", 0), 0.5f);
    EXPECT_TRUE(r->gpu_program_set_uniform_3f(p, "f3", 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(float_at("f3", 2), 3.0f);
    EXPECT_TRUE(r->gpu_program_set_uniform_4f(p, "f4", 1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(float_at("f4", 3), 4.0f);
    EXPECT_TRUE(r->gpu_program_set_uniform_1fv(p, "fa", array, 3));
    EXPECT_EQ(float_at("fa[2]", 0), 3.5f);
    EXPECT_TRUE(r->gpu_program_set_uniform_4x4fv(p, "m4", matrix, 1));
    EXPECT_EQ(float_at("m4", 13), 6.5f);
    EXPECT_TRUE(r->gpu_program_set_uniform_1ui(p, "u1", 9u));
    EXPECT_EQ(int_at("u1", 0), 9);
    EXPECT_TRUE(r->gpu_program_set_uniform_1d(p, "d1", 2.25));
    GLdouble d1 = 0.0;
    gl_proc<PFNGLGETUNIFORMDVPROC>("glGetUniformdv")(po, location("d1"), &d1);
    EXPECT_EQ(d1, 2.25);
    // The setters that take a location have no program argument and write to whichever program is
    // current. New values are used here so that the earlier sends by name cannot satisfy the
    // checks.
    EXPECT_TRUE(r->gpu_program_set_uniform_4f_loc(location("f4"), 5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(float_at("f4", 0), 5.0f);
    EXPECT_TRUE(r->gpu_program_set_uniform_3f(location("f3"), 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(float_at("f3", 0), 4.0f);
    EXPECT_TRUE(r->gpu_program_set_uniform_4x4fv_loc(location("m4"), matrix, 1));
    EXPECT_EQ(float_at("m4", 13), 6.5f);
    // The one send takes a value tagged as a script's is, by name or at a location.
    EXPECT_TRUE(r->gpu_program_send_uniform(vyk::UniformPlace::by_name(p, "i2"),
                                            vyk::uniform_vector<int>(5, 6)));
    EXPECT_EQ(int_at("i2", 0), 5);
    EXPECT_TRUE(r->gpu_program_send_uniform(vyk::UniformPlace::at(location("fa")),
                                            vyk::UniformValue::array(array + 1, 2, 1)));
    // The array passed starts at the second element and holds two floats, 2.0 and 3.5. Written
    // from the location of fa[0], they land in fa[0] and fa[1], so fa[1] reads 3.5.
    EXPECT_EQ(float_at("fa[1]", 0), 3.5f);

    // Names the program lacks, null arrays and missing GL calls send nothing.
    EXPECT_FALSE(r->gpu_program_set_uniform_1f(p, "absent", 1.0f));
    EXPECT_FALSE(r->gpu_program_set_uniform_1fv(p, "fa", nullptr, 3));
    EXPECT_FALSE(r->gpu_program_set_uniform_1fv(p, "fa", array, -1));
    EXPECT_FALSE(r->gpu_program_set_uniform_1ui64(p, "u1", 1ull));
    EXPECT_FALSE(r->gpu_program_set_uniform_1f(nullptr, "f1", 1.0f));
    EXPECT_FALSE(r->gpu_program_set_uniform_1i(p, nullptr, 9)) << "a name, not location 0";
    EXPECT_EQ(float_at("fa[2]", 0), 3.5f);
    EXPECT_EQ(r->gpu_program_get_uniform_location(p, "absent"), -1);
    EXPECT_EQ(r->gpu_program_get_uniform_location(p, "f1"), location("f1"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The GL dispatch of the one send covers the kinds table: a kind added there without its GL call
// would be refused here. Location -1 makes the GL ignore the value, whatever its type.
TEST_F(GpuProgramGLTest, EveryKindOfTheKindsTableHasItsGLCall)
{
    vyk::GpuProgram* program = valid_program("kinds", VERTEX_330, pixel_330("1, 0, 0, 1"));
    ASSERT_TRUE(renderer_->gpu_program_activate(program->get_data_ptr()));
    // Handles are sent only where the context offers bindless textures.
    const bool handles = gl().glUniformHandleui64ARB != nullptr;
    // Zeros for the largest kind: 16 elements of 8 bytes are enough for a 4x4 matrix of doubles.
    // One buffer can then serve each type in the table.
    const unsigned long long zeros[16] = {};
    std::vector<std::string> refused;
    // Collects the kinds that answer wrongly instead of stopping at the first, so one run names
    // all the entries without a working GL call.
    auto send = [&](const char* kind, vyk::UNIFORM_SCALAR scalar, vyk::UNIFORM_SHAPE shape,
                    int n) {
        const vyk::UniformValue value{scalar, shape, static_cast<uint8_t>(n), 1, zeros};
        const bool expected = scalar != vyk::UNIFORM_SCALAR_UINT64 || handles;
        // A mismatch in either direction is recorded: a kind that is refused though the context
        // has its call, and a 64-bit kind that is accepted where handles are not available.
        if (renderer_->gpu_program_send_uniform(vyk::UniformPlace::at(-1), value) != expected)
            refused.push_back(kind);
    };
// The three macros turn each entry of the included table into one send, so a new entry is tested
// without touching this code. They must be defined before the include, and the suffix becomes the
// name shown on failure.
#define VYK_UNIFORM_VECTOR(suffix, T, n) \
    send(#suffix, vyk::UniformScalarOf<T>::value, vyk::UNIFORM_SHAPE_VECTOR, n);
#define VYK_UNIFORM_ARRAY(suffix, Element, T, n) \
    send(#suffix, vyk::UniformScalarOf<T>::value, vyk::UNIFORM_SHAPE_ARRAY, n);
#define VYK_UNIFORM_MATRICES(suffix, T, n) \
    send(#suffix, vyk::UniformScalarOf<T>::value, vyk::UNIFORM_SHAPE_MATRIX, n);
#include "core/foundation/uniform_kinds.def"
    EXPECT_EQ(refused, std::vector<std::string>{});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuProgramGLTest, RecordsAreSentOnlyWhenChangedAndLocated)
{
    const char* const pixel =
        "#version 400\nuniform float level;\nuniform dmat4 dm;\nout vec4 c;\n"
        "void main() { c = vec4(level) + vec4(float(dm[0][0])); }\n";
    vyk::GpuProgram* program = valid_program("records", VERTEX_330, pixel);
    vyk::GpuProgramData* data = program->get_data_ptr();
    double matrix[16] = {};
    matrix[0] = 7.0;
    program->set_uniform_1f(nullptr, "level", 0.25f);
    ASSERT_TRUE(data->set_uniform_4x4d("dm", matrix));
    program->set_uniform_1f(nullptr, "absent", 1.0f);
    ASSERT_TRUE(program->bind(renderer_));
    ASSERT_TRUE(program->bind_uniforms(renderer_));

    const GLuint po = data->program_object;
    // Asked from the GL directly, so the location stored in the record can be compared with an
    // independent answer.
    const GLint level_at = gl().glGetUniformLocation(po, "level");
    auto level = [&] {
        GLfloat value = -1.0f;
        gl_proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv")(po, level_at, &value);
        return value;
    };
    const vyk::GpuProgramUniform* level_record = data->find_uniform("level");
    const vyk::GpuProgramUniform* dm_record = data->find_uniform("dm");
    const vyk::GpuProgramUniform* absent_record = data->find_uniform("absent");
    EXPECT_EQ(level(), 0.25f);
    EXPECT_EQ(level_record->location, level_at);
    EXPECT_EQ(level_record->send_count, 1);
    EXPECT_FALSE(level_record->changed);
    // The double matrix is located and counted as sent, but the GL never receives it.
    EXPECT_GE(dm_record->location, 0);
    EXPECT_EQ(dm_record->send_count, 1);
    EXPECT_FALSE(dm_record->changed);
    GLdouble dm[16] = {};
    gl_proc<PFNGLGETUNIFORMDVPROC>("glGetUniformdv")(po, dm_record->location, dm);
    EXPECT_EQ(dm[0], 0.0);
    // The record for a name the program lacks is kept with location -1. Its changed flag is
    // cleared although nothing was sent, so it does not come up as unsent work at each later call.
    EXPECT_EQ(absent_record->location, -1);
    EXPECT_EQ(absent_record->send_count, 0);
    EXPECT_FALSE(absent_record->changed);

    // A record that did not change is not sent again.
    renderer_->gpu_program_set_uniform_1f_loc(level_at, 0.75f);
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    // The 0.75 was written past the records, which still hold 0.25. Had the unchanged record been
    // sent again, the GL would read 0.25 here.
    EXPECT_EQ(level(), 0.75f);
    EXPECT_EQ(level_record->send_count, 1);
    program->set_uniform_1f(nullptr, "level", 0.5f);
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    EXPECT_EQ(level(), 0.5f);
    // A new value marks the record as changed again, and that single change accounts for the step
    // from 1 to 2.
    EXPECT_EQ(level_record->send_count, 2);
}

// The program has compiled stages but no link, so the GL cannot give locations yet. Treating that
// as "the uniform does not exist" would settle tint at -1, and its stored value would be lost to
// the first draw.
TEST_F(GpuProgramGLTest, RecordsWaitForTheFirstLinkBeforeTheyResolve)
{
    vyk::GpuProgram* program = valid_program("early", VERTEX_330, pixel_330("1, 1, 1, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    const char* const tinted =
        "#version 330\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = tint; }\n";
    ASSERT_TRUE(program->shader_load_from_memory(renderer_, vyk::GPU_SHADER_TYPE_PIXEL, tinted,
                                                 strlen(tinted)));
    program->set_uniform_4f(nullptr, "tint", 0.0f, 0.0f, 1.0f, 1.0f);
    // A refusal has to leave the work undone in a way that can be taken up later: the record stays
    // changed and the uniforms are not marked as resolved. The bind below then makes the same call
    // succeed.
    EXPECT_FALSE(program->bind_uniforms(renderer_));
    EXPECT_TRUE(data->find_uniform("tint")->changed);
    EXPECT_FALSE(data->_are_uniforms_optimized());

    ASSERT_TRUE(program->bind(renderer_));
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), BLUE);
}

// A link gives the program new uniform storage, and a live edit a new program whose uniforms may
// sit elsewhere: values stored before reach it again, values stored after reach it too.
TEST_F(GpuProgramGLTest, StoredUniformsReachTheProgramAcrossRelinksAndLiveEdits)
{
    const char* const tinted =
        "#version 330\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = tint; }\n";
    vyk::GpuProgram* program = valid_program("relinked", VERTEX_330, tinted);
    vyk::GpuProgramData* data = program->get_data_ptr();
    // Bind comes first because a pending relink happens there and discards the values in the
    // program. Sending the uniforms before it would fill storage that the link then clears.
    auto draw = [&] {
        EXPECT_TRUE(program->bind(renderer_));
        EXPECT_TRUE(program->bind_uniforms(renderer_));
        return clear_draw_and_read(gl());
    };
    program->set_uniform_4f(nullptr, "tint", 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(draw(), BLUE);
    ASSERT_EQ(draw(), BLUE) << "a value sent once stays in the program";

    // Binding an attribute location relinks the program at its next bind.
    ASSERT_TRUE(renderer_->gpu_program_bind_vertex_attrib_location(data, "qoz3d_Position", 0));
    EXPECT_EQ(draw(), BLUE) << "the stored value is sent again after the relink";
    program->set_uniform_4f(nullptr, "tint", 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(draw(), RED);

    // The edited stage declares another uniform first: the tint moves.
    const char* const shaded =
        "#version 330\nuniform vec4 shade;\nuniform vec4 tint;\nout vec4 colour;\n"
        "void main() { colour = tint + shade; }\n";
    ASSERT_TRUE(renderer_->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_PIXEL, shaded,
                                                     strlen(shaded)));
    EXPECT_EQ(draw(), RED) << "the stored value reaches the new program";
    // The location in the record must be the one the new program gives. The old number could now
    // belong to shade, and the tint would be written to the wrong uniform.
    EXPECT_EQ(data->find_uniform("tint")->location,
              gl().glGetUniformLocation(data->program_object, "tint"));
    program->set_uniform_4f(nullptr, "shade", 0.0f, 1.0f, 0.0f, 0.0f);
    // The stored red tint (1, 0, 0, 1) plus the shade (0, 1, 0, 0) gives (1, 1, 0, 1). With the
    // blue tint set next, the sum is (0, 1, 1, 1).
    EXPECT_EQ(draw(), Pixel({255, 255, 0, 255})) << "a uniform stored after the edit is found and sent";
    program->set_uniform_4f(nullptr, "tint", 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(draw(), Pixel({0, 255, 255, 255}));
}

// The automatic matrices are stored for every draw, so a program found to lack one is spared
// the work; a live edit that declares it gets the object's current matrix on its first draw.
TEST_F(GpuProgramGLTest, AutomaticMatricesFollowWhatTheLinkedProgramDeclares)
{
    vyk::GpuProgram* program = valid_program("automatic", VERTEX_330, pixel_330("1, 0, 0, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    object_test::Owned<vyk::Object> object = object_test::make<vyk::Object>();
    ASSERT_TRUE(program->bind(renderer_));
    // Places the object and keeps a copy of its transform at that point. The copy is needed
    // because the object moves on below while the record is expected to stay behind.
    const vyk::mat4 first_place = [&] {
        object->set_position(1.0f, 2.0f, 3.0f);
        return object->get_absolute_transform();
    }();
    object->bind_gpu_program_uniforms(renderer_, data, false);
    // The first call still creates the record, looks the name up and finds no location. That
    // result is what marks the built-in as absent.
    const vyk::GpuProgramUniform* model = data->find_uniform("qoz3d_ModelMatrix");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->location, -1);
    EXPECT_TRUE(data->is_builtin_uniform_absent(vyk::GpuProgramData::BUILTIN_MODEL_MATRIX));
    object->set_position(4.0f, 5.0f, 6.0f);
    object->bind_gpu_program_uniforms(renderer_, data, false);
    // The object is now at (4, 5, 6), yet the record still holds the matrix for (1, 2, 3). The
    // stale value proves that storing was skipped, and it does no harm while the program has no
    // such uniform.
    EXPECT_TRUE(object_test::matrices_near(vyk::mat4(model->m4x4f), first_place));

    const char* const placed =
        "#version 330\nuniform mat4 qoz3d_ModelMatrix;\nin vec4 qoz3d_Position;\n"
        "void main() { gl_Position = qoz3d_ModelMatrix * qoz3d_Position; }\n";
    ASSERT_TRUE(renderer_->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_VERTEX, placed,
                                                     strlen(placed)));
    // The mark belonged to the previous program. It has to be dropped by the edit itself;
    // otherwise the matrix would stay unsent even though the new vertex stage reads it.
    EXPECT_FALSE(data->is_builtin_uniform_absent(vyk::GpuProgramData::BUILTIN_MODEL_MATRIX));
    ASSERT_TRUE(program->bind(renderer_));
    object->set_position(7.0f, 8.0f, 9.0f);
    object->bind_gpu_program_uniforms(renderer_, data, false);
    const GLint at = gl().glGetUniformLocation(data->program_object, "qoz3d_ModelMatrix");
    ASSERT_GE(at, 0);
    GLfloat sent[16] = {};
    gl_proc<PFNGLGETUNIFORMFVPROC>("glGetUniformfv")(data->program_object, at, sent);
    // Compared with the object's place at (7, 8, 9), set after the edit. Neither the matrix left
    // in the record nor the one skipped earlier would pass.
    EXPECT_TRUE(object_test::matrices_near(vyk::mat4(sent), object->get_absolute_transform()));

    // A renamed built-in is looked for again before its absence is trusted.
    data->set_model_matrix_uniform_name("qoz3d_Placement");
    EXPECT_FALSE(data->is_builtin_uniform_absent(vyk::GpuProgramData::BUILTIN_MODEL_MATRIX));
}

TEST_F(GpuProgramGLTest, SubroutineChoiceSwitchesTheColour)
{
    const char* const pixel =
        "#version 400\n"
        "subroutine vec4 Paint();\n"
        "subroutine(Paint) vec4 red() { return vec4(1, 0, 0, 1); }\n"
        "subroutine(Paint) vec4 green() { return vec4(0, 1, 0, 1); }\n"
        "subroutine uniform Paint paint;\n"
        "out vec4 colour;\n"
        "void main() { colour = paint(); }\n";
    vyk::GpuProgram* program = valid_program("painted", VERTEX_330, pixel);
    vyk::GpuProgramData* data = program->get_data_ptr();
    const struct {
        const char* subroutine;
        Pixel expected;
    } choices[] = {{"green", GREEN}, {"red", RED}, {"green", GREEN}};
    // Green, red and green again: going back to an earlier choice shows that each new choice
    // replaces the last one. The record count checked after the loop stays at 1 for the same
    // reason.
    for (const auto& choice : choices) {
        program->set_uniform_subroutine(nullptr, vyk::GPU_SHADER_TYPE_PIXEL, "paint",
                                        choice.subroutine);
        ASSERT_TRUE(program->bind(renderer_));
        // The GL forgets the selected subroutines whenever a program is made current, so the
        // choice has to be sent after the bind and not before it.
        ASSERT_TRUE(program->bind_uniforms(renderer_));
        EXPECT_EQ(clear_draw_and_read(gl()), choice.expected) << choice.subroutine;
    }
    EXPECT_EQ(data->num_subroutine_uniforms[vyk::GPU_SHADER_TYPE_PIXEL], 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The GL takes the subroutine indices of a stage as one array covering all its subroutine
// uniforms. A record added later therefore means building and sending the whole array again, not
// just the new entry.
TEST_F(GpuProgramGLTest, SubroutineAddedAfterTheFirstSendIsSentWithTheOthers)
{
    const char* const pixel =
        "#version 400\n"
        "subroutine vec4 Paint();\n"
        "subroutine(Paint) vec4 black() { return vec4(0, 0, 0, 1); }\n"
        "subroutine(Paint) vec4 red() { return vec4(1, 0, 0, 1); }\n"
        "subroutine(Paint) vec4 blue() { return vec4(0, 0, 1, 1); }\n"
        "subroutine uniform Paint first;\n"
        "subroutine uniform Paint second;\n"
        "out vec4 colour;\n"
        "void main() { colour = first() + second(); }\n";
    vyk::GpuProgram* program = valid_program("two choices", VERTEX_330, pixel);
    vyk::GpuProgramData* data = program->get_data_ptr();
    // With one record of two the GL refuses the selection; the second record makes it whole.
    program->set_uniform_subroutine(nullptr, vyk::GPU_SHADER_TYPE_PIXEL, "first", "red");
    ASSERT_TRUE(program->bind(renderer_));
    program->bind_uniforms(renderer_);
    // The incomplete selection may leave a GL error, and the result of that call is not checked.
    // Emptying the queue makes the later error check speak for the complete selection alone.
    drain_gl_errors();
    program->set_uniform_subroutine(nullptr, vyk::GPU_SHADER_TYPE_PIXEL, "second", "blue");
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Red plus blue gives (1, 0, 1, 2); the stored alpha is clamped to 1, which makes the pixel
    // magenta. One choice alone could not produce it.
    EXPECT_EQ(clear_draw_and_read(gl()), MAGENTA);
    EXPECT_EQ(data->num_subroutine_uniforms[vyk::GPU_SHADER_TYPE_PIXEL], 2u);
}

// ---- Compute ----

TEST_F(GpuProgramGLTest, ComputeFillsAStorageBuffer)
{
    const char* const text =
        "[Compute_Shader]\n"
        "#version 430\n"
        "layout(local_size_x = 4) in;\n"
        "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
        "uniform uint base;\n"
        "void main() { values[gl_GlobalInvocationID.x] = base + gl_GlobalInvocationID.x; }\n";
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_memory(
        renderer_, text, strlen(text), "fill");
    ASSERT_TRUE(program->is_valid());
    vyk::GpuBuffer storage;
    // Room for 8 unsigned ints of 4 bytes. The shader runs 4 invocations per group and 2 groups
    // are started below, so the invocation ids 0 to 7 fill the buffer exactly.
    ASSERT_TRUE(renderer_->shader_storage_buffer_alloc(
        storage.get_data(), vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY, 32, nullptr));
    // Index 0 matches "binding = 0" in the shader; with another index the compute stage would not
    // write to this buffer.
    storage.bind_base(renderer_, 0);
    program->set_uniform_1ui(nullptr, "base", 100u);
    ASSERT_TRUE(program->bind(renderer_));
    // There is no bind_uniforms call in this test, so run_compute itself has to bring the stored
    // base to the program. Without it the values would start at 0 instead of 100.
    ASSERT_TRUE(program->run_compute(renderer_, 2, 1, 1));
    // Writes from a shader are not ordered with later buffer reads by themselves. This barrier
    // makes them visible to the read-back below, which could otherwise return old contents.
    gl().glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);

    unsigned int values[8] = {};
    storage.bind(renderer_);
    storage.sub_data_read(renderer_, 0, sizeof values, values);
    for (unsigned int i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], 100u + i) << i;
    EXPECT_FALSE(renderer_->gpu_program_run_compute(nullptr, 1, 1, 1));
}

// ---- Blocks ----

TEST_F(GpuProgramGLTest, BlockQueriesAnswerTheLayoutOfTheProgram)
{
    // Both blocks are used in main so that they stay active and can be queried. The unused
    // elements still count towards the std140 layout checked below.
    const char* const pixel =
        "#version 430\n"
        "layout(std140) uniform Params { vec4 tint; float weights[3]; };\n"
        "layout(std430, binding = 1) buffer Results { float sums[]; };\n"
        "out vec4 colour;\n"
        "void main() { sums[0] = weights[2]; colour = tint; }\n";
    vyk::GpuProgram* program = valid_program("blocks", VERTEX_330, pixel);
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(renderer_->gpu_program_link(data));

    const unsigned int params = renderer_->gpu_program_get_uniform_block_index(data, "Params");
    ASSERT_NE(params, 0xFFFFFFFFu);
    // The std140 size is 16 bytes for tint plus 3 elements of 16 for weights, 64 in all. The block
    // can be given by index with a null name, or by name when the index is the not-found value; an
    // unknown name has size 0.
    EXPECT_EQ(renderer_->gpu_program_get_uniform_block_size(data, nullptr, params), 64u);
    EXPECT_EQ(renderer_->gpu_program_get_uniform_block_size(data, "Params", 0xFFFFFFFFu), 64u);
    EXPECT_EQ(renderer_->gpu_program_get_uniform_block_size(data, "Nothing", 0xFFFFFFFFu), 0u);
    EXPECT_EQ(renderer_->gpu_program_get_uniform_block_index(data, "Nothing"), 0xFFFFFFFFu);
    EXPECT_TRUE(renderer_->gpu_program_set_uniform_block_binding(data, params, 3));
    GLint binding = -1;
    // Read back from the GL, because the setter's return value alone would not show that the
    // binding point was changed.
    gl().glGetActiveUniformBlockiv(data->program_object, params, GL_UNIFORM_BLOCK_BINDING,
                                   &binding);
    EXPECT_EQ(binding, 3);
    EXPECT_FALSE(renderer_->gpu_program_set_uniform_block_binding(data, 0xFFFFFFFFu, 3));

    // The query takes an array of non-const char pointers, so the names are held in writable
    // arrays instead of string literals.
    char tint[] = "tint";
    char weights[] = "weights";
    char* names[] = {tint, weights};
    int sizes[2] = {}, offsets[2] = {}, strides[2] = {};
    ASSERT_TRUE(
        renderer_->gpu_program_get_uniform_sizes_and_offsets(data, names, 2, sizes, offsets));
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 16);
    EXPECT_EQ(sizes[0], 1);
    // Sizes are counted in array elements, not bytes: 1 for the single vec4 and 3 for weights. The
    // offset of 16 for weights follows from the 16 bytes of tint before it.
    EXPECT_EQ(sizes[1], 3);
    ASSERT_TRUE(renderer_->gpu_program_get_uniform_array_strides(data, names, 2, strides));
    // std140 rounds the step between array elements up to that of a vec4, so consecutive floats
    // lie 16 bytes apart and not 4. Code that fills this block has to leave those gaps.
    EXPECT_EQ(strides[1], 16);
    EXPECT_FALSE(renderer_->gpu_program_get_uniform_array_strides(data, nullptr, 2, strides));

    const unsigned int results =
        renderer_->gpu_program_get_shader_storage_block_index(data, "Results");
    ASSERT_NE(results, 0xFFFFFFFFu);
    EXPECT_TRUE(renderer_->gpu_program_set_shader_storage_block_binding(data, results, 5));
    EXPECT_EQ(renderer_->gpu_program_get_shader_storage_block_index(data, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Live replacement and release ----

TEST_F(GpuProgramGLTest, FailedLiveReplacementKeepsTheOldPixels)
{
    vyk::GpuProgram* program = valid_program("live", VERTEX_330, pixel_330("1, 0, 0, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(program->bind(renderer_));
    ASSERT_EQ(clear_draw_and_read(gl()), RED);
    // Both names are kept so the failed edit can be shown to change neither, and the successful
    // one later to replace both.
    const GLuint program_before = data->program_object;
    const GLuint shader_before = data->stage_shader_objects[vyk::GPU_SHADER_TYPE_PIXEL];

    EXPECT_FALSE(renderer_->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_PIXEL,
                                                      BROKEN_PIXEL_330, strlen(BROKEN_PIXEL_330)));
    EXPECT_NE(
        std::string(data->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL)).find("no_such_value"),
        std::string::npos);
    // The new source must be compiled before anything of the running program is given up. Program,
    // shader and linked flag are then untouched by the failure, and just the log tells of it.
    EXPECT_EQ(data->program_object, program_before);
    EXPECT_EQ(data->stage_shader_objects[vyk::GPU_SHADER_TYPE_PIXEL], shader_before);
    EXPECT_TRUE(data->linked);
    ASSERT_TRUE(program->bind(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), RED);

    // A replacement that compiles runs from the next activation on a new GL program.
    const std::string green = pixel_330("0, 1, 0, 1");
    ASSERT_TRUE(renderer_->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_PIXEL,
                                                     green.c_str(), green.size()));
    EXPECT_NE(data->program_object, program_before);
    EXPECT_FALSE(gl_is_shader(shader_before));
    EXPECT_TRUE(data->linked) << "linked before it took the old program's place";
    // The new program may place its attributes elsewhere, so the flag tells that locations known
    // from the old one can no longer be relied on.
    EXPECT_TRUE(data->vertex_attribs_changed);
    ASSERT_TRUE(program->bind(renderer_));
    EXPECT_EQ(clear_draw_and_read(gl()), GREEN);
}

// A stage that compiles but does not link with the program's others is not kept: the program
// stays linked, binds and draws as before, its log holds the linker's reasons, and the next
// replacement that links takes its place.
TEST_F(GpuProgramGLTest, AReplacementThatDoesNotLinkKeepsTheRunningProgram)
{
    struct Case {
        const char* what;
        vyk::GPU_SHADER_TYPE stage;
        const char* source;
    };
    // All three sources compile alone and fail at the link. The first and third call functions
    // without a body; the second fails because the GL does not link a compute stage together with
    // other stages.
    const Case cases[] = {
        {"a function declared and never defined", vyk::GPU_SHADER_TYPE_PIXEL,
         "#version 330\nout vec4 colour;\nvec4 tint();\nvoid main() { colour = tint(); }\n"},
        {"a compute stage added beside the vertex and pixel stages", vyk::GPU_SHADER_TYPE_COMPUTE,
         "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n"},
        {"a geometry stage added that does not link", vyk::GPU_SHADER_TYPE_GEOMETRY,
         "#version 330\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
         "void emit_all();\nvoid main() { emit_all(); }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::GpuProgram* program = valid_program(c.what, VERTEX_330, pixel_330("1, 0, 0, 1"));
        vyk::GpuProgramData* data = program->get_data_ptr();
        ASSERT_TRUE(program->bind(renderer_));
        ASSERT_EQ(clear_draw_and_read(gl()), RED);
        const GLuint program_before = data->program_object;
        // The whole array is copied, not just the edited slot. In the last two cases the stage had
        // no shader before, and its slot must be 0 again afterwards.
        std::vector<GLuint> shaders_before(std::begin(data->stage_shader_objects),
                                           std::end(data->stage_shader_objects));

        EXPECT_FALSE(renderer_->gpu_program_update_shader(data, c.stage, c.source,
                                                          strlen(c.source)));
        EXPECT_EQ(data->program_object, program_before);
        EXPECT_EQ(std::vector<GLuint>(std::begin(data->stage_shader_objects),
                                      std::end(data->stage_shader_objects)),
                  shaders_before);
        EXPECT_TRUE(data->linked);
        ASSERT_NE(data->get_info_log(), nullptr);
        EXPECT_NE(std::string(data->get_info_log()), "") << "the linker's reasons";
        ASSERT_TRUE(program->bind(renderer_));
        EXPECT_EQ(clear_draw_and_read(gl()), RED);

        const std::string green = pixel_330("0, 1, 0, 1");
        // If the rejected shader were still attached, this correct replacement would fail to link
        // as well. Its success shows that nothing of the failed attempt was carried over.
        ASSERT_TRUE(renderer_->gpu_program_update_shader(data, vyk::GPU_SHADER_TYPE_PIXEL,
                                                         green.c_str(), green.size()));
        // In the pixel case that slot now holds the new green shader, so it cannot be expected to
        // be 0, and the geometry slot, which was empty from the start, is checked in its place.
        // The other cases check the stage that was rejected.
        EXPECT_EQ(data->stage_shader_objects[c.stage == vyk::GPU_SHADER_TYPE_PIXEL
                                                 ? vyk::GPU_SHADER_TYPE_GEOMETRY
                                                 : c.stage],
                  0u)
            << "the stage that did not link was dropped";
        ASSERT_TRUE(program->bind(renderer_));
        EXPECT_EQ(clear_draw_and_read(gl()), GREEN);
    }
}

TEST_F(GpuProgramGLTest, KillReleasesTheProgramAndStopsUsingIt)
{
    LogCapture log;
    vyk::GpuProgram* program = valid_program("doomed", VERTEX_330, pixel_330("1, 0, 0, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(renderer_->gpu_program_bind(data));
    // The names are taken first because the kill sets them to 0 in the record, and they are needed
    // afterwards to ask the GL whether the objects are gone.
    const GLuint po = data->program_object;
    const GLuint vertex = data->stage_shader_objects[vyk::GPU_SHADER_TYPE_VERTEX];

    ASSERT_TRUE(renderer_->gpu_program_kill(data));
    EXPECT_EQ(data->program_object, 0u);
    EXPECT_FALSE(data->linked);
    EXPECT_FALSE(data->bound);
    EXPECT_EQ(data->stage_shader_objects[vyk::GPU_SHADER_TYPE_VERTEX], 0u);
    EXPECT_EQ(renderer_->gpu_program_get_active_program(), nullptr);
    EXPECT_EQ(gl_int(GL_CURRENT_PROGRAM), 0);
    // The GL puts off deleting a program while it is current. That the name is gone shows that the
    // program was taken out of use as well as deleted.
    EXPECT_FALSE(gl().glIsProgram(po));
    EXPECT_FALSE(gl_is_shader(vertex));
    EXPECT_EQ(log.count("OpenGL renderer - GPU program (doomed / " +
                        std::to_string(data->get_gpu_program_id()) + " / " + std::to_string(po) +
                        ") unloaded from GPU memory"),
              1u);
    // A second kill finds no program in the record and reports false, and the check below shows
    // that it raises no GL error.
    EXPECT_FALSE(renderer_->gpu_program_kill(data));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuProgramGLTest, ValidationAndUnbindFollowTheGL)
{
    vyk::GpuProgram* program = valid_program("checked", VERTEX_330, pixel_330("1, 0, 0, 1"));
    vyk::GpuProgramData* data = program->get_data_ptr();
    ASSERT_TRUE(renderer_->gpu_program_bind(data));
    // The GL validates a program against its current state, which is why the program is bound
    // beforehand.
    EXPECT_TRUE(renderer_->gpu_program_get_validate_status(data));
    EXPECT_FALSE(renderer_->gpu_program_get_validate_status(nullptr));

    EXPECT_TRUE(renderer_->gpu_program_unbind(data));
    EXPECT_FALSE(data->bound);
    // Unbinding clears the renderer's record and, as the next line checks, the GL's current
    // program too. If one stayed behind, a later bind could wrongly take the program as already in
    // use.
    EXPECT_EQ(renderer_->gpu_program_get_active_program(), nullptr);
    EXPECT_EQ(gl_int(GL_CURRENT_PROGRAM), 0);
    EXPECT_TRUE(renderer_->gl_gpu_program_bind(data->program_object));
    EXPECT_EQ(renderer_->gl_gpu_program_get_current(), static_cast<int>(data->program_object));
    // The raw bind leaves the renderer's own record of the current program alone.
    EXPECT_EQ(renderer_->gpu_program_get_active_program(), nullptr);
}

// ---- GL 2.1 ----

TEST_F(GpuProgramGL21Test, FixedFunctionPositionProgramDrawsItsCachedColour)
{
    const char* const text =
        "[Vertex_Shader]\n"
        "#version 120\n"
        "void main() { gl_Position = gl_Vertex; }\n"
        "[Pixel_Shader]\n"
        "#version 120\n"
        "uniform vec4 tint;\n"
        "void main() { gl_FragColor = tint; }\n";
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_memory(
        renderer_, text, strlen(text), "legacy");
    ASSERT_TRUE(program->is_valid());
    vyk::GpuProgramData* data = program->get_data_ptr();
    program->set_uniform_4f(nullptr, "tint", 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(program->bind(renderer_));
    // The bind saw that the shader reads gl_Vertex and turned generic attributes off. The quad
    // below is drawn to match, through the fixed-function vertex pointer.
    EXPECT_FALSE(data->use_generic_vertex_attribs);
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    // The shared clear-and-draw helper is not used because it feeds a generic attribute; here the
    // clear is written out and the fixed-function quad follows.
    glClearColor(0, 0, 0, 0);
    // The renderer starts with depth testing on: clear depth too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_fixed_function_quad();
    EXPECT_EQ(read_middle(), GREEN);
}

TEST_F(GpuProgramGL21Test, WhatTheContextLacksIsSkippedWithoutAGLCall)
{
    const char* const pixel =
        "#version 120\nuniform vec4 tint;\nvoid main() { gl_FragColor = tint; }\n";
    vyk::GpuProgram* program = program_from_stages(
        "lacking", "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n", pixel);
    ASSERT_TRUE(program->is_valid());
    vyk::GpuProgramData* data = program->get_data_ptr();
    // An unsigned record on a vec4, and a subroutine choice: GL 2.1 has neither call.
    ASSERT_TRUE(data->set_uniform_1ui("tint", 3u));
    program->set_uniform_subroutine(nullptr, vyk::GPU_SHADER_TYPE_PIXEL, "paint", "red");
    // A compute stage is no shader type of this context.
    EXPECT_FALSE(renderer_->gpu_program_get_shader_compile_status(
        vyk::GPU_SHADER_TYPE_COMPUTE, "#version 430\nvoid main() {}\n", nullptr, 0));
    ASSERT_TRUE(program->bind(renderer_));
    // Errors from the creation and the bind are dropped, so the final check concerns bind_uniforms
    // and the setter after it.
    drain_gl_errors();
    ASSERT_TRUE(program->bind_uniforms(renderer_));
    // The record counts as sent although the context has no call for its type, so it is not tried
    // again at every draw. The immediate setter further down is different: it reports false for
    // the same kind of value.
    EXPECT_EQ(data->find_uniform("tint")->send_count, 1);
    // No index array was prepared for the stage: the stored subroutine choice is passed over
    // before any memory is set up for it.
    EXPECT_EQ(data->subroutine_indices[vyk::GPU_SHADER_TYPE_PIXEL], nullptr);
    EXPECT_FALSE(renderer_->gpu_program_set_uniform_1ui(data, "tint", 3u));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

}  // namespace renderer_opengl_programs_test
