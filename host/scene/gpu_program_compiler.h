// The GPU-program step of the scene compiler: a program node becomes a compiled and linked engine
// program, from one whole-program file or from up to six stage texts, with its file errors,
// compile and link errors and compiler logs in the core's GPU-program messages. Each compile
// error reaches the main log once, from the engine program, which names the file the stage came
// from; each link error once, from the renderer, which names the program.
#pragma once

namespace vyk {
class GpuProgram;
class Renderer;
}  // namespace vyk

namespace qoz {

class GpuProgramLiveCoding;
class SceneHost;
class SceneNodeGpuProgram;
class Window3D;

class GpuProgramCompiler {
public:
    // Live coding guards the stage texts and checksums that the compiler writes.
    GpuProgramCompiler(SceneHost& host, GpuProgramLiveCoding& live_coding)
        : host(host), live_coding(live_coding)
    {
    }

    // With the window's renderer; marks the node compiled whatever the result.
    bool compile_gpu_program_node(SceneNodeGpuProgram* node, Window3D* window);

private:
    // Links a program whose stages compiled, with the window's renderer; false, with the
    // linker's log in the core's GPU-program messages, when they do not link.
    bool links(vyk::GpuProgram* program, vyk::Renderer* renderer, const char* name);
    // Into the core's GPU-program messages and the main log.
    void log_message(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Into the core's GPU-program messages only: the engine logged the error already.
    void list_message(const char* format, ...) __attribute__((format(printf, 2, 3)));

    SceneHost& host;
    GpuProgramLiveCoding& live_coding;
};

}  // namespace qoz
