// The GPU-program step of the scene compiler: a program node becomes a compiled engine program,
// from one whole-program file or from up to six stage texts, with its file errors, compile
// errors and compiler logs in the core's GPU-program messages. Each compile error reaches the
// main log once, from the engine program, which names the file the stage came from.
#pragma once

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
    // Into the core's GPU-program messages and the main log.
    void log_message(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Into the core's GPU-program messages only: the engine logged the error already.
    void list_message(const char* format, ...) __attribute__((format(printf, 2, 3)));

    SceneHost& host;
    GpuProgramLiveCoding& live_coding;
};

}  // namespace qoz
