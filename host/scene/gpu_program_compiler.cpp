// The GPU-program step of the scene compiler: each program node of the window's layer becomes
// a compiled and linked engine program, from one whole-program file or from up to six stage
// texts, with its file errors, compile and link errors and compiler logs in the core's
// GPU-program messages.
#include <cstdarg>
#include <string>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/base/utils.h"
#include "host/scene/gpu_program_compiler.h"
#include "host/scene/gpu_program_live_coding.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// How each stage is named in its two messages, in stage order. The tessellation evaluation
// stage has two spellings; scripts and tools match both texts as they are.
struct StageTitles {
    const char* compile_error;
    const char* file_error;
};
const StageTitles STAGE_TITLES[NUM_GPU_SHADER_TYPES] = {
    {"Vertex", "Vertex"},
    {"Pixel", "Pixel"},
    {"Geometry", "Geometry"},
    {"Tessellation control", "Tessellation control"},
    {"Tessellation eval", "Tessellation evaluation"},
    {"Compute", "Compute"},
};

GPU_SHADER_TYPE stage_at(int index) { return static_cast<GPU_SHADER_TYPE>(index); }

vyk::GPU_SHADER_TYPE engine_stage_at(int index) { return static_cast<vyk::GPU_SHADER_TYPE>(index); }

// Scene file names are relative to the scene directory, which ends with its "/".
std::string scene_path(const char* scene_directory, const std::string& filename, bool absolute)
{
    if (absolute)
        return filename;
    return std::string(scene_directory) + filename;
}

}  // namespace

bool GpuProgramCompiler::compile_gpu_program_node(SceneNodeGpuProgram* node, Window3D* window)
{
    if (!node)
        return false;
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    vyk::GpuProgram* program = static_cast<vyk::GpuProgram*>(node->get_VYK_node());
    vyk::GpuProgramMgr* manager = vyk::GpuProgramMgr::get();
    const char* name = node->get_name();
    bool result = false;

    if (!node->filename.empty()) {
        // The whole-program form: the stage fields of the node are not consulted.
        const std::string path =
            scene_path(host.scene_directory(), node->filename, node->absolute_path);
        result = manager->init_gpu_program_from_file(renderer, program, path.c_str(), name);
        live_coding.with_gpu_program_watch_state(node, [&] {
            node->update_program_frame_update_from_file_state();
            for (int i = 0; result && program && i < NUM_GPU_SHADER_TYPES; ++i)
                if (const char* text = program->get_shader_source_code(engine_stage_at(i)))
                    node->stages[i].source_code = text;
        });
        for (int i = 0; !result && program && i < NUM_GPU_SHADER_TYPES; ++i) {
            if (const char* log = program->get_data_ptr()->get_shader_info_log(engine_stage_at(i)))
                list_message("GPU program %s - %s shader error: %s", name,
                             STAGE_TITLES[i].compile_error, log);
        }
    } else {
        bool file_read[NUM_GPU_SHADER_TYPES] = {};
        std::string file_texts[NUM_GPU_SHADER_TYPES];
        std::string file_paths[NUM_GPU_SHADER_TYPES];
        for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i) {
            const SceneNodeGpuProgram::Stage& stage = node->stages[i];
            if (stage.filename.empty())
                continue;
            const std::string path =
                scene_path(host.scene_directory(), stage.filename, stage.absolute_path);
            if (unsigned char* content = Utils::read_file_content(path.c_str())) {
                file_texts[i] = reinterpret_cast<const char*>(content);
                file_read[i] = true;
                delete[] content;
                file_paths[i] = path;
            } else {
                // The stage falls back to the text the scene gave inline, if any.
                log_message("GPU program %s - %s shader error - unable to open %s", name,
                            STAGE_TITLES[i].file_error, path.c_str());
            }
        }
        // The compile works on copies: the watch may replace a stage's text meanwhile.
        std::string sources[NUM_GPU_SHADER_TYPES];
        live_coding.with_gpu_program_watch_state(node, [&] {
            node->update_program_frame_update_from_file_state();
            for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i) {
                std::string& text = node->stages[i].source_code;
                if (file_read[i])
                    text = std::move(file_texts[i]);
                sources[i] = text;
                // Live coding compares a watched file against the text compiled here.
                node->update_source_code_checksum(text.data(), static_cast<uint32_t>(text.size()),
                                                  stage_at(i));
            }
        });
        const char* texts[NUM_GPU_SHADER_TYPES] = {};
        for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i) {
            if (!sources[i].empty())
                texts[i] = sources[i].c_str();
            // A stage's compile error then names its file; an inline stage has none.
            if (program)
                program->set_shader_source_filename(engine_stage_at(i), file_paths[i].c_str());
        }
        result = manager->init_gpu_program_from_shaders(
            renderer, program, texts[GPU_SHADER_TYPE_VERTEX], texts[GPU_SHADER_TYPE_PIXEL],
            texts[GPU_SHADER_TYPE_GEOMETRY], texts[GPU_SHADER_TYPE_TESS_CONTROL],
            texts[GPU_SHADER_TYPE_TESS_EVAL], texts[GPU_SHADER_TYPE_COMPUTE], name);
    }

    if (result && program)
        result = links(program, renderer, name);
    if (program) {
        // Logged after successes too: the logs then hold the compiler's warnings. After a
        // failure the engine has logged each error: the messages keep the whole log for the
        // scene's compile-messages file. The log is an argument, never a format.
        const char* info_log = program->get_shaders_info_log();
        if (info_log && info_log[0] && result)
            log_message("GPU program %s info log: %s", name, info_log);
        else if (info_log && info_log[0])
            list_message("GPU program %s info log: %s", name, info_log);
        manager->add_gpu_program(program);
    }
    // A failed program is not tried again: live coding or the scripts change it from here.
    node->set_compiled(true);
    return result;
}

bool GpuProgramCompiler::links(vyk::GpuProgram* program, vyk::Renderer* renderer,
                               const char* name)
{
    // A program without a stage has nothing to link; it compiled as an empty program.
    bool has_stage = false;
    for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i) {
        const char* text = program->get_shader_source_code(engine_stage_at(i));
        has_stage = has_stage || (text && text[0]);
    }
    if (!renderer || !has_stage)
        return true;
    // Linked here, not at the first draw: stages that compile but do not fit together fail the
    // scene's start as a compile error does, rather than leave an object undrawn in a run that
    // reports success. The renderer has logged the linker's error once.
    vyk::GpuProgramData* data = program->get_data_ptr();
    if (renderer->gpu_program_link(data))
        return true;
    const char* log = data->get_info_log();
    if (log && log[0])
        list_message("GPU program %s - the stages do not link: %s", name, log);
    else
        list_message("GPU program %s - the stages do not link.", name);
    return false;
}

void GpuProgramCompiler::log_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    host.log_gpu_program_message(true, format, args);
    va_end(args);
}

void GpuProgramCompiler::list_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    host.log_gpu_program_message(false, format, args);
    va_end(args);
}

}  // namespace qoz
