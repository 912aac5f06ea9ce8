// Makes the recording renderer answer stage loads as the GL renderer would: every stage handed
// over is kept with its exact text and length, and a stage told to fail stores its compile log
// (when it has one) in the program's record and answers false.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_shader_type.h"
#include "tests/support/recording_renderer.h"

struct HandedStage {
    int stage;
    std::string source;
    size_t length;

    bool operator==(const HandedStage& other) const
    {
        return stage == other.stage && source == other.source && length == other.length;
    }
};

inline std::ostream& operator<<(std::ostream& out, const HandedStage& s)
{
    return out << "{" << s.stage << ", \"" << s.source << "\", " << s.length << "}";
}

class ShaderCompilerStub {
public:
    explicit ShaderCompilerStub(vyk::RecordingRenderer& renderer)
    {
        renderer.set_hook("gpu_program_load_shader_from_memory",
                          [this](vyk::GpuProgramData* program, vyk::GPU_SHADER_TYPE stage,
                                 const char* source, size_t length) {
                              return compile(program, stage, source, length);
                          });
        renderer.set_hook("gpu_program_load_shader_from_memory_v2",
                          [this](vyk::GpuProgramData* program, vyk::GPU_SHADER_TYPE stage,
                                 const char* source, size_t length, const char*) {
                              return compile(program, stage, source, length);
                          });
    }

    // An empty log makes the stage fail without a log.
    void fail(vyk::GPU_SHADER_TYPE stage, const std::string& log) { failing_[stage] = log; }
    void succeed(vyk::GPU_SHADER_TYPE stage) { failing_.erase(stage); }

    std::vector<int> stages() const
    {
        std::vector<int> order;
        for (const HandedStage& s : handed)
            order.push_back(s.stage);
        return order;
    }

    std::vector<HandedStage> handed;

private:
    bool compile(vyk::GpuProgramData* program, vyk::GPU_SHADER_TYPE stage, const char* source,
                 size_t length)
    {
        handed.push_back({stage, source ? source : "(null)", length});
        auto failing = failing_.find(stage);
        if (failing == failing_.end())
            return true;
        if (!failing->second.empty())
            program->set_shader_info_log(stage, failing->second.c_str(), failing->second.size());
        return false;
    }

    std::map<int, std::string> failing_;
};
