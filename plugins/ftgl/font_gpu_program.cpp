/*
 * Chooses GLSL sources by the renderer's version and builds the program that draws text with them.
 * The vertex body is written once and joined to a header per dialect by string literal
 * concatenation, so a change to the body reaches all three versions. Building goes through the
 * program manager: an invalid program is logged and returned without any sampler setup, while a
 * valid one is bound once as a test and then given its sampler unit. The caller gets the manager's
 * program without an extra reference, and must add one to keep it.
 */
#include "plugins/ftgl/font_gpu_program.h"

#include "core/foundation/plugin.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"

namespace ftgl_plugin {

// File-local names, kept apart from the library's other files in its unity batches.
namespace font_gpu_program {

// The vertex stage shifts the pen by half the view so that (0, 0) is the view's top-left
// corner under a projection centred on the view.
#define FTGL_VERTEX_BODY                                     \
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"        \
    "uniform vec4 qoz3d_Viewport;\n"                         \
    "void main()\n"                                          \
    "{\n"                                                    \
    "    vec4 V = vec4(qoz3d_Position.xyz, 1.0);\n"          \
    "    V.x = V.x - qoz3d_Viewport.z / 2.0;\n"              \
    "    V.y = V.y + qoz3d_Viewport.w / 2.0;\n"              \
    "    gl_Position = qoz3d_ModelViewProjectionMatrix * V;\n" \
    "    Vertex_UV = qoz3d_TexCoord0;\n"                     \
    "    Vertex_Color = qoz3d_Color;\n"                      \
    "}\n"

// The version must be a string literal, since it is pasted between the neighbouring literals. The
// #version line has to stay first, as GLSL allows only comments and white space before it. The
// names of the outputs must match the inputs of the pixel stage.
#define FTGL_VERTEX_MODERN(version)       \
    "#version " version "\n"              \
    "in vec4 qoz3d_Position;\n"           \
    "in vec4 qoz3d_TexCoord0;\n"          \
    "in vec4 qoz3d_Color;\n"              \
    "out vec4 Vertex_UV;\n"               \
    "out vec4 Vertex_Color;\n" FTGL_VERTEX_BODY

#define FTGL_PIXEL_MODERN(version)                                           \
    "#version " version "\n"                                                 \
    "uniform sampler2D tex0;\n"                                              \
    "in vec4 Vertex_UV;\n"                                                   \
    "in vec4 Vertex_Color;\n"                                                \
    "out vec4 FragColor;\n"                                                  \
    "void main()\n"                                                          \
    "{\n"                                                                    \
    "    float t = texture(tex0, Vertex_UV.xy).r;\n"                         \
    "    FragColor = vec4(Vertex_Color.rgb * t, Vertex_Color.a * t);\n"      \
    "}\n"

// GLSL 1.20 has attribute and varying where the later dialects use in and out; the body works with
// both.
const char* const VERTEX_120 =
    "#version 120\n"
    "attribute vec4 qoz3d_Position;\n"
    "attribute vec4 qoz3d_TexCoord0;\n"
    "attribute vec4 qoz3d_Color;\n"
    "varying vec4 Vertex_UV;\n"
    "varying vec4 Vertex_Color;\n" FTGL_VERTEX_BODY;

const char* const PIXEL_120 =
    "#version 120\n"
    "uniform sampler2D tex0;\n"
    "varying vec4 Vertex_UV;\n"
    "varying vec4 Vertex_Color;\n"
    "void main()\n"
    "{\n"
    "    float t = texture2D(tex0, Vertex_UV.xy).r;\n"
    "    gl_FragColor = vec4(Vertex_Color.rgb * t, Vertex_Color.a * t);\n"
    "}\n";

// These hold pointers to string literals, which last for the whole run, so copies of the struct
// can be handed out freely.
const FontProgramSources GLSL_120 = {120, VERTEX_120, PIXEL_120};
const FontProgramSources GLSL_130 = {130, FTGL_VERTEX_MODERN("130"), FTGL_PIXEL_MODERN("130")};
const FontProgramSources GLSL_150 = {150, FTGL_VERTEX_MODERN("150"), FTGL_PIXEL_MODERN("150")};

void log_program_faults(vyk::GpuProgram* program, vyk::Plugin& log)
{
    // The log may be null or empty even though the program failed, so there is a plain message for
    // that case.
    const char* info = program->get_shaders_info_log();
    if (info && *info)
        log.tracef_error("font GPU program error: %s", info);
    else
        log.tracef_error("font GPU program has errors.");
}

}  // namespace font_gpu_program

#undef FTGL_VERTEX_BODY
#undef FTGL_VERTEX_MODERN
#undef FTGL_PIXEL_MODERN

FontProgramSources font_program_sources(int api_major, int api_minor)
{
    if (api_major == 2)
        return font_gpu_program::GLSL_120;
    // The minor version counts only for major 3: 3.1 takes 1.30, but 4.1 falls through to 1.50.
    if (api_major == 3 && api_minor < 2)
        return font_gpu_program::GLSL_130;
    return font_gpu_program::GLSL_150;
}

vyk::GpuProgram* make_font_gpu_program(vyk::Renderer* renderer, vyk::Plugin& log)
{
    if (!renderer)
        return nullptr;
    const FontProgramSources sources = font_program_sources(renderer->get_api_version_major(),
                                                            renderer->get_api_version_minor());
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, sources.vertex, sources.pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!program)
        return nullptr;
    // Checked before the bind, so a program with faults never reaches the uniform call below.
    if (!program->is_valid()) {
        font_gpu_program::log_program_faults(program, log);
        return program;
    }
    if (!program->bind(renderer)) {
        log.tracef_error("unable to bind font GPU program.");
        font_gpu_program::log_program_faults(program, log);
        // Released through the manager that made it, and only after its log has been read.
        vyk::GpuProgramMgr::get()->release_resource(renderer, program, nullptr);
        return nullptr;
    }
    program->unbind(renderer);
    program->bind(renderer);
    // A uniform is set on the program in use, so this must stay between bind and unbind. Unit 0 is
    // the one the text draws bind their atlas to.
    program->set_uniform_1i(renderer, "tex0", 0);
    program->unbind(renderer);
    log.tracef_debug("default font GPU program OK.");
    return program;
}

}  // namespace ftgl_plugin
