// The text plug-in's own GPU program: one GLSL dialect per renderer version, the same two
// stages in each (glyph quads placed in window pixels, the atlas's red channel as coverage).
#pragma once

namespace vyk {
class GpuProgram;
class Plugin;
class Renderer;
}  // namespace vyk

namespace ftgl_plugin {

struct FontProgramSources {
    int glsl_version;  // 120, 130 or 150
    const char* vertex;
    const char* pixel;
};

// GLSL 1.20 for OpenGL 2, 1.30 for 3.0 and 3.1, 1.50 for 3.2 and every other version.
FontProgramSources font_program_sources(int api_major, int api_minor);

// Makes the program for the renderer's version through the GPU program manager and sets its
// atlas sampler to unit 0. Faults are logged through `log`. Null when no program was made or
// when a valid one could not be bound (it is released then); a program that did not compile is
// answered as it is, so that it is not made again at every font load.
vyk::GpuProgram* make_font_gpu_program(vyk::Renderer* renderer, vyk::Plugin& log);

}  // namespace ftgl_plugin
