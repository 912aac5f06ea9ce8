// The GPU-program functions of the script API: enumeration and stage texts, creators, logs,
// binding, activation and compute dispatch.
#include "host/capi/capi_gpu_program.h"

#include <cstring>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {

namespace {

// The stage comes from a script as a plain number, so both ends of the range are tested. Stages
// run from 0 to NUM_GPU_SHADER_TYPES - 1; the count itself is no stage.
bool known_stage(GPU_SHADER_TYPE stage)
{
    return stage >= 0 && stage < NUM_GPU_SHADER_TYPES;
}

}  // namespace

// Copies one stage's text out of the scene store. The copy is made inside with_node, while the
// node is held, so the caller may use the string after the node has changed or gone. A null
// `source` turns the call into a test of whether the program exists.
bool gpu_program_get_source_code(int program_id, GPU_SHADER_TYPE stage, std::string* source)
{
    SceneData* store = scene_data();
    if (!store || !known_stage(stage))
        return false;
    return store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, program_id, [&](SceneNode& node) {
        const SceneNodeGpuProgram& program = static_cast<const SceneNodeGpuProgram&>(node);
        const char* text = program.get_source_code(stage);
        // The length is passed explicitly, so the text is taken by its stored length and not up to
        // its first zero byte. A stage without text gives an empty string and still counts as
        // found.
        if (source)
            source->assign(text ? text : "", text ? program.get_source_code_len(stage) : 0);
    });
}

}  // namespace capi
}  // namespace qoz


namespace {

namespace capi = qoz::capi;
using vyk::GpuProgram;
using vyk::Renderer;

// ---- Finding programs ----

GpuProgram* program_of(int window_id, int program_id)
{
    // The one lookup behind the functions that take ids: null when the window does not hold a
    // program with this id. Callers must test the result before using it.
    return capi::node_as<GpuProgram>(window_id, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
}

// ---- Creating ----

// How a creator treats the name and the stage texts once the stages are loaded.
struct CreatorShape {
    // The scene node takes the name too, not only the engine program.
    bool names_node;
    // The node's stage texts take the sources that compiled, for the live-update server.
    bool copies_stage_texts;
    // The joined compile logs of a successful load are logged as a warning.
    bool warns_with_logs;
};

// The fields are in the order names_node, copies_stage_texts, warns_with_logs. Creation from
// shader texts only warns with the logs. The file creators, and the D3D creator from memory, name
// the node and copy the texts. The SPIR-V creator names the node but copies nothing, its input
// being binary modules.
const CreatorShape FROM_SHADERS{false, false, true};
const CreatorShape FROM_FILES{true, true, false};
const CreatorShape FROM_MODULES{true, false, false};

// Copies the compiled sources under the store's lock: the live-update server reads them from
// its own threads.
void copy_stage_texts(qoz::SceneData* store, int id, GpuProgram& program)
{
    if (!store)
        return;
    store->with_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, id, [&program](qoz::SceneNode& node) {
        auto& scene_program = static_cast<qoz::SceneNodeGpuProgram&>(node);
        // The same number indexes the scene node's stages and, after the cast, the engine's stage
        // enumeration, so both enumerations have to keep the same order.
        for (int stage = 0; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage) {
            const char* source =
                program.get_shader_source_code(static_cast<vyk::GPU_SHADER_TYPE>(stage));
            // A stage the program does not use has no source. It is skipped, so the node keeps
            // whatever text it already had there, and assigning a null pointer to a string is
            // avoided.
            if (source)
                scene_program.stages[stage].source_code = source;
        }
    });
}

// Makes the program's scene node in the window, names it, lets `load` fill the stages and
// finishes by the creator's shape. A failed load keeps the node, uncompiled.
template <class Load>
int create_program(int window_id, int* id, const char* name, const CreatorShape& shape,
                   Load load)
{
    // Both are checked before anything is made, so a failure here leaves no half-made node behind.
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = capi::window(window_id);
    if (!core || !window)
        return 0;
    qoz::SceneNodeGpuProgram* node = core->_scene_graph_create_default_node_gpu_program(nullptr);
    if (!node)
        return 0;
    // The node is in the window before the load begins, which is why a failed load leaves it
    // there. `load` gets the engine program that belongs to this node.
    window->add_scene_node(node);
    Renderer* renderer = window->get_renderer();
    GpuProgram* program = static_cast<GpuProgram*>(node->get_VYK_node());
    // The name is set before the load, so a program whose load fails carries it too. A null name
    // leaves the default names of both the node and the program.
    if (name) {
        program->set_name(name);
        if (shape.names_node)
            node->set_name(name);
    }
    // On this return *id has not been written, so the script sees 0 and keeps the old value in its
    // variable.
    if (!load(renderer, program))
        return 0;
    // The id pointer is optional here, unlike in the GPU-buffer creators, where a null one is
    // refused.
    if (id)
        *id = node->getid();
    // Set only after `load` has answered true, so the flag separates usable programs from those a
    // failed load left in the window.
    node->set_compiled(true);
    if (shape.copies_stage_texts)
        copy_stage_texts(capi::scene_data(), node->getid(), *program);
    // Drivers may report remarks for shaders that compiled well, so a log can be present after a
    // success. An empty log is not reported.
    if (shape.warns_with_logs) {
        const char* logs = program->get_shaders_info_log();
        if (logs && *logs)
            qoz::Utils::tracef_warning("GPU program %s info log: %s", node->copy_name().c_str(),
                                       logs);
    }
    return 1;
}

// One stage of the creators that take a text and the renderer's stage argument per stage.
struct StageInput {
    // Depending on the creator this is a file name or the shader source itself. It alone decides
    // whether the stage is used: a pair of a null text and an argument is skipped.
    const char* text;
    // Handed to the loader as it came, without being tested here, so it may be null.
    const char* argument;
};
using StageInputs = StageInput[qoz::NUM_GPU_SHADER_TYPES];

// Tries every stage that `use` accepts, even after a failure; false when any of them failed.
template <class Use, class Loadstage>
bool load_stages(const StageInputs& inputs, Use use, Loadstage load_stage)
{
    // Going on after a failure lets each given stage be tried in one call: with a bad vertex stage
    // and a bad pixel stage both are attempted, and the answer is false once. If `use` accepts no
    // stage at all the result stays true, and create_program goes on as after a successful load.
    bool loaded = true;
    for (int stage = 0; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage) {
        const StageInput& input = inputs[stage];
        if (use(input.text) &&
            !load_stage(static_cast<vyk::GPU_SHADER_TYPE>(stage), input.text, input.argument))
            loaded = false;
    }
    return loaded;
}

// The directory and the name with one separator between them, whether the directory ends in
// one or not (a scene directory set by hand may not) and whether the name starts with one.
std::string in_directory(const char* directory, const char* filename)
{
    // A null directory and an empty one are treated alike: the file name is returned as it is,
    // with no separator put in front that would turn a relative name into one from the root.
    std::string path = directory ? directory : "";
    if (path.empty())
        return filename;
    // Four cases lead to one form. "scenes/" with "/a.xml" drops a separator, "scenes" with
    // "a.xml" gains one, and the two mixed cases are joined as they are; each gives
    // "scenes/a.xml". path.back() is allowed because the empty path has already returned.
    const bool directory_ends = path.back() == '/';
    const bool name_starts = filename[0] == '/';
    if (directory_ends && name_starts)
        path.pop_back();
    else if (!directory_ends && !name_starts)
        path += '/';
    return path + filename;
}

// The two tests a creator can pass as `use`, differing on the empty text. `named` suits file
// names, where "" means no file for that stage; `given` suits source texts, where "" is still
// handed to the loader.
bool named(const char* text) { return text && *text; }
bool given(const char* text) { return text != nullptr; }

// The creators that take a text and the renderer's stage argument per stage:
// load_stage(renderer, program, stage, text, argument) for every stage that `use` accepts.
template <class Use, class LoadStage>
int create_from_stage_pairs(int window_id, int* id, const char* name, const CreatorShape& shape,
                            const StageInputs& inputs, Use use, LoadStage load_stage)
{
    // Two lambdas fit the parts together: the outer one is the `load` that create_program calls
    // with the renderer and the new program, the inner one adds these two to what load_stages
    // passes per stage. Both capture by reference, which holds because everything runs before this
    // function returns.
    return create_program(window_id, id, name, shape, [&](Renderer* renderer, GpuProgram* program) {
        return load_stages(inputs, use,
                           [&](vyk::GPU_SHADER_TYPE stage, const char* text, const char* argument) {
                               return load_stage(renderer, program, stage, text, argument);
                           });
    });
}

// ---- Logs ----

struct StageName {
    const char* name;
    vyk::GPU_SHADER_TYPE stage;
};

// Names a script may use for a stage's log. They are lower case, and the fragment stage is called
// "pixel" here.
const StageName STAGE_NAMES[] = {
    {"vertex", vyk::GPU_SHADER_TYPE_VERTEX},
    {"pixel", vyk::GPU_SHADER_TYPE_PIXEL},
    {"geometry", vyk::GPU_SHADER_TYPE_GEOMETRY},
    {"tess_control", vyk::GPU_SHADER_TYPE_TESS_CONTROL},
    {"tess_eval", vyk::GPU_SHADER_TYPE_TESS_EVAL},
    {"compute", vyk::GPU_SHADER_TYPE_COMPUTE},
};
// Longer than the longest name, "tess_control" with 12 characters, so its terminator is compared
// too and names match only in full. A new name of 16 characters or more would need a larger value.
constexpr size_t STAGE_NAME_COMPARED = 16;

// An unknown name is not an error but means the vertex stage: "fragment" or "Pixel" returns the
// vertex stage, and the caller then gets the vertex log. `name` must not be null.
vyk::GPU_SHADER_TYPE stage_named(const char* name)
{
    for (const StageName& entry : STAGE_NAMES)
        if (strncmp(name, entry.name, STAGE_NAME_COMPARED) == 0)
            return entry.stage;
    return vyk::GPU_SHADER_TYPE_VERTEX;
}

// A null log is an empty one: the buffer stays as it was.
int copy_log(const char* log, char* buffer, unsigned long count)
{
    if (log)
        strncpy(buffer, log, count);
    // The answer is 1 with or without a log, so 1 means that the program was found, not that there
    // was something to copy. A script that wants to tell the two apart can clear its buffer before
    // the call.
    return 1;
}

// ---- Binding ----

// What an id form does with a program it found, and the answer it gives then.
using ProgramAction = int (*)(Renderer* renderer, GpuProgram* program);

// The id forms' shared road: program id 0 makes no program current, a program id the window
// does not hold answers 0, and so does a window without a renderer.
int with_program_or_none(int window_id, int program_id, ProgramAction action,
                         bool (Renderer::*none)(vyk::GpuProgramData*))
{
    // The renderer is fetched before the id is looked at, because id 0 needs it as well: there is
    // no program then, and the renderer itself does the work.
    Renderer* renderer = capi::renderer(window_id);
    if (!renderer)
        return 0;
    // `none` is the renderer's own function for having no program current, called with a null
    // program. What it answers is dropped, so id 0 gives 1 whenever there is a renderer.
    if (program_id == 0) {
        (renderer->*none)(nullptr);
        return 1;
    }
    GpuProgram* program = program_of(window_id, program_id);
    return program ? action(renderer, program) : 0;
}

// The pointer forms: a renderer no live window draws with, or a program pointer that is not a
// live engine program, touches nothing.
template <class Action>
int with_live_pointers(void* renderer_ptr, void* program_ptr, bool program_required,
                       Action action)
{
    // The raw pointers come from a script and may be out of date. live_renderer and live_node_as
    // look them up among the living ones first, and only what they return is used from here on.
    Renderer* renderer = capi::live_renderer(renderer_ptr);
    if (!renderer || (program_required && !program_ptr))
        return 0;
    GpuProgram* program = nullptr;
    // A null program and a dead one are kept apart: null passes on to the action when the program
    // is not required, while a pointer that is no longer a live program ends in 0. An action used
    // with program_required false must therefore handle a null program.
    if (program_ptr) {
        program = capi::live_node_as<GpuProgram>(program_ptr, vyk::NODE_TYPE_GPU_PROGRAM);
        if (!program)
            return 0;
    }
    return action(renderer, program);
}

// The activation forms by pointer: `turn` switches a live program, a null program makes none
// current. Both answer 1 whatever the switch answered.
int turn_live_program(void* renderer_ptr, void* program_ptr, bool (GpuProgram::*turn)(Renderer*))
{
    return with_live_pointers(renderer_ptr, program_ptr, false,
                              [turn](Renderer* live, GpuProgram* found) {
                                  // The null program reaches this lambda because `false` was
                                  // passed for program_required.
                                  if (found)
                                      (found->*turn)(live);
                                  else
                                      live->gpu_program_deactivate(nullptr);
                                  return 1;
                              });
}

// The activation forms by id: the program's own switch, answering 1 whatever it answered.
template <bool (GpuProgram::*Turn)(Renderer*)>
int turn_program(Renderer* renderer, GpuProgram* program)
{
    (program->*Turn)(renderer);
    return 1;
}

}  // namespace

extern "C" {

// The three enumeration functions take no window id: they ask the scene store by node type. A
// script reads the count here and then uses indexes from 0 to count - 1 for ids and names.
QOZ_API int QOZ_C_GpuProgram_GetNumOf(unsigned long* count)
{
    return qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, count);
}

QOZ_API int QOZ_C_GpuProgram_GetId_ByIndex(unsigned long index, int* id)
{
    return qoz::capi::scene_node_id_at(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, index, id);
}

QOZ_API int QOZ_C_GpuProgram_GetName_ByIndex(unsigned long index, char* name)
{
    return qoz::capi::scene_node_name_at(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, index, name);
}

// Meant for two calls: the first with a null buffer gives the length, the second, with a buffer of
// that size, gives the text. A stage with no text answers 1 with a length of 0; an unknown program
// or a stage out of range answers 0 and writes nothing.
QOZ_API int QOZ_C_GpuProgram_GetSourceCodeByShaderType(int program_id,
                                                       qoz::GPU_SHADER_TYPE stage,
                                                       char* buffer, unsigned long* len)
{
    std::string source;
    if (!qoz::capi::gpu_program_get_source_code(program_id, stage, &source))
        return 0;
    if (len)
        *len = source.size();
    // Copies exactly as many bytes as *len reports, with no terminator added, so the text's end is
    // known from the length.
    if (buffer)
        memcpy(buffer, source.data(), source.size());
    return 1;
}

// ---- Creating ----

QOZ_API int QOZ_C_GpuProgram_Create(int window_id, int* id, const char* name,
                                    const char* vertex, const char* pixel, const char* geometry,
                                    const char* tess_control, const char* tess_eval,
                                    const char* compute)
{
    // The stage texts are passed by position, null for a stage the program does not have.
    // FROM_SHADERS gives the name to the engine program only and logs the compile remarks.
    return create_program(window_id, id, name, FROM_SHADERS,
                          [&](Renderer* renderer, GpuProgram* program) {
                              return vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
                                  renderer, program, vertex, pixel, geometry, tess_control,
                                  tess_eval, compute, nullptr);
                          });
}

QOZ_API int QOZ_C_GpuProgram_Create_From_File(int window_id, int* id, const char* filename,
                                              bool absolute_path, const char* name)
{
    // Must come first, as building a std::string from a null pointer is undefined.
    if (!filename)
        return 0;
    std::string path = filename;
    // A relative name is taken from the scene's directory. Without a core the directory is null,
    // and in_directory then returns the name as it is.
    if (!absolute_path) {
        qoz::Core3D* core = capi::core();
        path = in_directory(core ? core->get_scenegraph_directory() : nullptr, filename);
    }
    // Name and file name change places between the two versions, so the arguments are not in this
    // function's order. `path` lives until the call has returned, which keeps c_str() valid.
    return QOZ_C_GpuProgram_Create_From_File_v2(window_id, id, name, path.c_str());
}

QOZ_API int QOZ_C_GpuProgram_Create_From_File_v2(int window_id, int* id, const char* name,
                                                 const char* filename)
{
    if (!filename)
        return 0;
    return create_program(window_id, id, name, FROM_FILES,
                          [&](Renderer* renderer, GpuProgram* program) {
                              return vyk::GpuProgramMgr::get()->init_gpu_program_from_file(
                                  renderer, program, filename, nullptr);
                          });
}

QOZ_API int qoz_gpu_program_create_from_shader_files(int window_id, int* id, const char* name,
                                                     const char* vertex, const char* pixel,
                                                     const char* geometry,
                                                     const char* tess_control,
                                                     const char* tess_eval, const char* compute)
{
    // The file names are not tested here: each goes to the program manager as it came, null
    // included. The extra null argument stands before the stages in this call, not at the end as
    // in the two other manager calls.
    return create_program(window_id, id, name, FROM_FILES,
                          [&](Renderer* renderer, GpuProgram* program) {
                              return vyk::GpuProgramMgr::get()->init_gpu_program_from_shader_files(
                                  renderer, program, nullptr, vertex, pixel, geometry,
                                  tess_control, tess_eval, compute);
                          });
}

QOZ_API int qoz_gpu_program_d3d_create_from_file(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg)
{
    // A pair's position in this list becomes its stage number in load_stages, so the pairs must
    // follow the order of vyk::GPU_SHADER_TYPE. The list is the same in the three creators that
    // take pairs.
    const StageInputs inputs = {{vertex, vertex_arg},         {pixel, pixel_arg},
                                {geometry, geometry_arg},     {tess_control, tess_control_arg},
                                {tess_eval, tess_eval_arg},   {compute, compute_arg}};
    return create_from_stage_pairs(
        window_id, id, name, FROM_FILES, inputs, named,
        [](Renderer* renderer, GpuProgram* program, vyk::GPU_SHADER_TYPE stage, const char* text,
           const char* argument) {
            return program->d3d_load_from_file(renderer, stage, text, argument);
        });
}

QOZ_API int qoz_gpu_program_d3d_create_from_memory(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg)
{
    const StageInputs inputs = {{vertex, vertex_arg},         {pixel, pixel_arg},
                                {geometry, geometry_arg},     {tess_control, tess_control_arg},
                                {tess_eval, tess_eval_arg},   {compute, compute_arg}};
    return create_from_stage_pairs(
        window_id, id, name, FROM_FILES, inputs, given,
        [](Renderer* renderer, GpuProgram* program, vyk::GPU_SHADER_TYPE stage, const char* text,
           const char* argument) {
            // strlen is allowed because `given` lets no null text through to this lambda. An empty
            // text does get through, and is handed over with a length of 0.
            return program->d3d_shader_load_from_memory(renderer, stage, text, strlen(text),
                                                        argument);
        });
}

QOZ_API int qoz_gpu_program_create_from_spirv_module_file(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg)
{
    const StageInputs inputs = {{vertex, vertex_arg},         {pixel, pixel_arg},
                                {geometry, geometry_arg},     {tess_control, tess_control_arg},
                                {tess_eval, tess_eval_arg},   {compute, compute_arg}};
    // FROM_MODULES gives the name to the scene node as well but leaves its stage texts alone. An
    // empty file name skips the stage, as `named` is the test.
    return create_from_stage_pairs(
        window_id, id, name, FROM_MODULES, inputs, named,
        [](Renderer* renderer, GpuProgram* program, vyk::GPU_SHADER_TYPE stage, const char* text,
           const char* argument) {
            return program->spirv_shader_module_load_from_file(renderer, stage, text, argument);
        });
}

// ---- Logs and compiler settings ----

QOZ_API int qoz_gpu_program_get_shader_info_log(int window_id, int program_id,
                                                const char* stage_name, char* buffer,
                                                unsigned long count)
{
    // An empty stage name is refused here, since stage_named would otherwise turn it into the
    // vertex stage. Any other unknown name does fall back to vertex.
    if (!buffer || !stage_name || !*stage_name)
        return 0;
    Renderer* renderer = capi::renderer(window_id);
    GpuProgram* program = program_of(window_id, program_id);
    if (!renderer || !program)
        return 0;
    return copy_log(renderer->gpu_program_get_shader_info_log(program->get_data_ptr(),
                                                              stage_named(stage_name)),
                    buffer, count);
}

QOZ_API int qoz_gpu_program_get_info_log(int window_id, int program_id, char* buffer,
                                         unsigned long count)
{
    if (!buffer)
        return 0;
    Renderer* renderer = capi::renderer(window_id);
    GpuProgram* program = program_of(window_id, program_id);
    if (!renderer || !program)
        return 0;
    // The log of the program as a whole, where the function above gives that of one stage.
    // copy_log treats both alike.
    return copy_log(renderer->gpu_program_get_info_log(program->get_data_ptr()), buffer, count);
}

QOZ_API int qoz_gpu_program_set_max_compiler_threads(int window_id, unsigned int count)
{
    Renderer* renderer = capi::renderer(window_id);
    // A missing renderer and a renderer that refuses the setting both give 0, so the answer does
    // not tell them apart.
    return renderer && renderer->gpu_program_set_max_compiler_threads(count) ? 1 : 0;
}

// ---- Binding, activation and compute ----

QOZ_API int qoz_gpu_program_bind(int window_id, int program_id)
{
    // The only one of the id forms here that reports what the switch answered: a failed bind of a
    // program that was found gives 0. Id 0 goes to the renderer's unbind, not to its deactivate as
    // in the two functions below.
    return with_program_or_none(
        window_id, program_id,
        [](Renderer* renderer, GpuProgram* program) {
            return renderer->gpu_program_bind(program->get_data_ptr()) ? 1 : 0;
        },
        &Renderer::gpu_program_unbind);
}

QOZ_API int QOZ_C_GpuProgram_Activate(int window_id, int program_id)
{
    // turn_program takes the switch as a template argument, so each instance is a plain function
    // that fits ProgramAction. A lambda capturing the switch would not convert to that pointer
    // type.
    return with_program_or_none(window_id, program_id, turn_program<&GpuProgram::bind>,
                                &Renderer::gpu_program_deactivate);
}

QOZ_API int QOZ_C_GpuProgram_Deactivate(int window_id, int program_id)
{
    // With id 0 this does the same as the activate form: both lead to gpu_program_deactivate. With
    // a real id it calls that program's own unbind.
    return with_program_or_none(window_id, program_id, turn_program<&GpuProgram::unbind>,
                                &Renderer::gpu_program_deactivate);
}

QOZ_API int QOZ_C_GpuProgram_Activate_ptr(void* renderer, void* program)
{
    // The pointer forms use the program's activate and deactivate, where the id forms use its bind
    // and unbind. A change to one pair does not reach the other.
    return turn_live_program(renderer, program, &GpuProgram::activate);
}

QOZ_API int QOZ_C_GpuProgram_Deactivate_ptr(void* renderer, void* program)
{
    return turn_live_program(renderer, program, &GpuProgram::deactivate);
}

QOZ_API int QOZ_C_GpuProgram_RunCompute(int window_id, int program_id, unsigned int x,
                                        unsigned int y, unsigned int z)
{
    qoz::Window3D* window = capi::window(window_id);
    GpuProgram* program = program_of(window_id, program_id);
    if (!window || !program)
        return 0;
    // Unlike the activation forms this reports the program's own answer, and id 0 is no special
    // case: it goes through the lookup like any other id.
    return program->run_compute(window->get_renderer(), x, y, z) ? 1 : 0;
}

QOZ_API int QOZ_C_GpuProgram_RunCompute_ptr(void* renderer, void* program, unsigned int x,
                                            unsigned int y, unsigned int z)
{
    // `true` makes the program required, so a null pointer answers 0 before the lambda runs and
    // `found` can be used without a test.
    return with_live_pointers(renderer, program, true, [=](Renderer* live, GpuProgram* found) {
        return found->run_compute(live, x, y, z) ? 1 : 0;
    });
}

}  // extern "C"
