/*
 * Creates GPU programs, fills them from files, memory texts, stage sources or an effect text, and
 * keeps them registered in one process-wide instance. Each create operation that loads something
 * first makes and registers a named program, then passes it to the matching init operation and
 * returns it whatever the load gave. The init operations set the name, run the load and end in
 * finish_init, which stores the outcome in the program and registers it. Stage files take one step
 * more: they are read into memory, sent through the stage-source path and freed afterwards.
 */
#include "core/gpu/gpu_program_mgr.h"

#include <cstring>
#include <new>
#include <string>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"

namespace vyk {

namespace {

// The stages of init_gpu_program_from_shaders in load order.
const GPU_SHADER_TYPE STAGE_LOAD_ORDER[] = {
    GPU_SHADER_TYPE_VERTEX,   GPU_SHADER_TYPE_TESS_CONTROL, GPU_SHADER_TYPE_TESS_EVAL,
    GPU_SHADER_TYPE_GEOMETRY, GPU_SHADER_TYPE_PIXEL,        GPU_SHADER_TYPE_COMPUTE,
};

// A program stage that fails logs its own error, once, with its source's file.
bool load_stage(Renderer* renderer, GpuProgram* program, GPU_SHADER_TYPE stage,
                const char* source)
{
    // strlen needs a terminated, non-null source, so both callers test for null before they come
    // here.
    return program->shader_load_from_memory(renderer, stage, source, strlen(source));
}

}  // namespace

// The local static is built on the first call, and the language runs that initialization once even
// if several threads arrive together.
GpuProgramMgr* GpuProgramMgr::get()
{
    // Never destroyed: programs may still be released while the process ends.
    static GpuProgramMgr* instance = new GpuProgramMgr;
    return instance;
}

GpuProgramMgr::GpuProgramMgr() = default;
GpuProgramMgr::~GpuProgramMgr() = default;

bool GpuProgramMgr::start(Renderer* renderer)
{
    ResourceMgr::start(renderer);
    return true;
}

bool GpuProgramMgr::stop(Renderer* renderer)
{
    ResourceMgr::stop(renderer);
    return true;
}

// ---- Creation and registration ----

GpuProgram* GpuProgramMgr::create_gpu_program(const char* name)
{
    // The nothrow form gives null instead of an exception, which the check below relies on.
    GpuProgram* program = new (std::nothrow) GpuProgram;
    if (!program) {
        LogMgr::get()->trace_error("GPU program manager - out of memory creating a GPU program");
        return nullptr;
    }
    program->set_name(name);
    // Registration comes before any loading, so a program whose load fails later is still held by
    // the manager.
    add_resource(program);
    return program;
}

bool GpuProgramMgr::add_gpu_program(GpuProgram* program) { return add_resource(program); }

GpuProgram* GpuProgramMgr::create_gpu_program_from_file(Renderer* renderer, const char* path,
                                                        const char* name)
{
    GpuProgram* program = create_gpu_program(name);
    // The result is dropped because it is also kept as the program's valid state. A null program
    // passes through: the init answers false and null is returned.
    init_gpu_program_from_file(renderer, program, path, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_memory(Renderer* renderer, const char* text,
                                                          unsigned long length, const char* name)
{
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_memory(renderer, program, text, length, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_shaders(
    Renderer* renderer, const char* vertex, const char* pixel, const char* geometry,
    const char* tess_control, const char* tess_eval, const char* compute, const char* name)
{
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_shaders(renderer, program, vertex, pixel, geometry, tess_control,
                                  tess_eval, compute, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_effect(Renderer* renderer, const char* text,
                                                          const char* name)
{
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_effect(renderer, program, text, name);
    return program;
}

// ---- Filling a program ----

bool GpuProgramMgr::finish_init(GpuProgram* program, bool loaded)
{
    // The state is stored on failure as well as on success, and registration follows in both
    // cases. For a program from create_gpu_program the second registration changes nothing; for
    // one the caller made itself, this is where it enters the registry.
    program->set_valid_state(loaded);
    add_gpu_program(program);
    return loaded;
}

bool GpuProgramMgr::init_gpu_program_from_file(Renderer* renderer, GpuProgram* program,
                                               const char* path, const char* name)
{
    if (!program)
        return false;
    program->set_name(name);
    // The load is an argument, so it has run completely before finish_init stores its result.
    return finish_init(program, program->load_from_file(renderer, path));
}

bool GpuProgramMgr::init_gpu_program_from_memory(Renderer* renderer, GpuProgram* program,
                                                 const char* text, unsigned long length,
                                                 const char* name)
{
    if (!program)
        return false;
    program->set_name(name);
    return finish_init(program, program->load_from_memory(renderer, text, length));
}

bool GpuProgramMgr::init_gpu_program_from_shaders(Renderer* renderer, GpuProgram* program,
                                                  const char* vertex, const char* pixel,
                                                  const char* geometry, const char* tess_control,
                                                  const char* tess_eval, const char* compute,
                                                  const char* name)
{
    if (!program)
        return false;
    program->set_name(name);
    // Slots are indexed by the stage's enum value, not by parameter order or load order, and start
    // as null.
    const char* sources[GpuProgramData::NUM_STAGES] = {};
    sources[GPU_SHADER_TYPE_VERTEX] = vertex;
    sources[GPU_SHADER_TYPE_PIXEL] = pixel;
    sources[GPU_SHADER_TYPE_GEOMETRY] = geometry;
    sources[GPU_SHADER_TYPE_TESS_CONTROL] = tess_control;
    sources[GPU_SHADER_TYPE_TESS_EVAL] = tess_eval;
    sources[GPU_SHADER_TYPE_COMPUTE] = compute;

    // Nothing checks that the stages make a whole program: linking comes at the first bind.
    bool loaded = true;
    // This order differs from the enum's: the pixel stage has value 1 but is loaded fifth, after
    // the geometry stage.
    for (GPU_SHADER_TYPE stage : STAGE_LOAD_ORDER) {
        const char* source = sources[stage];
        // The null test must precede the read of the first character. A failure only clears the
        // flag: if the vertex stage loads and the pixel stage fails, compute is still tried and
        // the result is false. With all six sources absent nothing fails and the result is true.
        if (source && source[0] && !load_stage(renderer, program, stage, source))
            loaded = false;
    }
    return finish_init(program, loaded);
}

bool GpuProgramMgr::init_gpu_program_from_effect(Renderer* renderer, GpuProgram* program,
                                                 const char* text, const char* name)
{
    // A null text leaves here before the name, the valid state or the registration is touched.
    if (!text || !program)
        return false;
    program->set_name(name);
    bool loaded = load_stage(renderer, program, GPU_SHADER_TYPE_D3D_EFFECT, text);
    // The log is fetched after the load, since it is the load that compiles the text.
    const char* log = program->get_data_ptr()->get_shader_info_log(GPU_SHADER_TYPE_D3D_EFFECT);
    if (!loaded && log)
        LogMgr::get()->tracef_error("GPU program %s - D3D effect error: %s",
                                    program->copy_name().c_str(), log);
    return finish_init(program, loaded);
}

bool GpuProgramMgr::init_gpu_program_from_shader_files(
    Renderer* renderer, GpuProgram* program, const char* name, const char* vertex_path,
    const char* pixel_path, const char* geometry_path, const char* tess_control_path,
    const char* tess_eval_path, const char* compute_path)
{
    if (!program)
        return false;
    // The order must match the source parameters of init_gpu_program_from_shaders, because the
    // texts are passed on by position.
    const char* paths[] = {vertex_path,       pixel_path,     geometry_path,
                           tess_control_path, tess_eval_path, compute_path};
    // Building a std::string from a null pointer is undefined, so a null name is replaced by the
    // program's current one.
    const std::string what =
        "GPU program " + (name ? std::string(name) : program->copy_name()) + " - shader file";
    char* texts[6];
    for (int i = 0; i < 6; ++i) {
        // A stage without a name is absent; one whose file cannot be read is absent too, but
        // the file it named is logged.
        const char* refusal = nullptr;
        texts[i] = utils::read_file_content(paths[i], &refusal);
        if (!texts[i] && paths[i] && paths[i][0])
            utils::log_unread_file(what.c_str(), paths[i], refusal);
    }
    // An unread file arrives as a null source and so does not by itself make the result false.
    bool loaded = init_gpu_program_from_shaders(renderer, program, texts[0], texts[1], texts[2],
                                                texts[3], texts[4], texts[5], name);
    // The texts are owned here and must outlive the load above; delete[] on the null ones does
    // nothing.
    for (char* text : texts)
        delete[] text;
    return loaded;
}

}  // namespace vyk
