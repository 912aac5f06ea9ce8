// GPU programs on the GL: stage compilation, linking, vertex attribute locations, uniforms sent
// at once or from the program's uniform records, subroutine selection, block queries, compute
// dispatch, live replacement of a stage and release.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/uniform_value.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

static_assert(sizeof(vec2) == 2 * sizeof(GLfloat), "vec2 arrays are sent as floats");
static_assert(sizeof(vec3) == 3 * sizeof(GLfloat), "vec3 arrays are sent as floats");
static_assert(sizeof(vec4) == 4 * sizeof(GLfloat), "vec4 arrays are sent as floats");

namespace {

const GLuint NO_INDEX = GL_INVALID_INDEX;
// Kept: a number is read after this many characters of any name that contains the prefix.
const char GL_GENERIC_ATTRIB_PREFIX[] = "qoz3d_Attrib";
const size_t GL_GENERIC_ATTRIB_PREFIX_LENGTH = sizeof GL_GENERIC_ATTRIB_PREFIX - 1;
const GLsizei ATTRIB_NAME_CAPACITY = 128;
// The records' names hold this many characters: names compare on no more.
const size_t NAME_COMPARE_LENGTH = GpuProgramUniform::NAME_SIZE - 1;

// Stages 0 to 5 in code order; the subroutine arrays and the replaceable stages are these.
const GLenum STAGE_GL_TYPES[] = {GL_VERTEX_SHADER,          GL_FRAGMENT_SHADER,
                                 GL_GEOMETRY_SHADER,        GL_TESS_CONTROL_SHADER,
                                 GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};
const int NUM_GL_STAGES = GpuProgramData::NUM_SUBROUTINE_STAGES;

bool valid_stage(GPU_SHADER_TYPE stage) { return stage >= 0 && stage < GpuProgramData::NUM_STAGES; }

// The GL 2.0 program entry points come all together with the context version, so one stands
// for all; a renderer that is not started has none.
bool programs_offered(const VYK_Renderer_OpenGL_Func& gl) { return gl.glCreateProgram != nullptr; }

// ---- GL calls that a context may lack ----

template <typename Fn, typename... Args>
bool call(Fn fn, Args... args)
{
    if (!fn)
        return false;
    fn(args...);
    return true;
}

// ---- Shaders and logs ----

bool compile(const VYK_Renderer_OpenGL_Func& gl, GLuint shader, const char* source)
{
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status != 0;
}

// Reads an info log into the renderer's buffer of its kind, which only grows; null when the GL
// has none.
template <typename GetLength, typename GetLog>
const char* read_info_log(std::vector<char>& buffer, GLuint object, GetLength get_length,
                          GetLog get_log)
{
    GLint length = 0;
    get_length(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1)
        return nullptr;
    if (buffer.size() < static_cast<size_t>(length))
        buffer.resize(static_cast<size_t>(length));
    std::fill(buffer.begin(), buffer.end(), '\0');
    get_log(object, length, nullptr, buffer.data());
    return buffer.data();
}

const char* shader_log(RendererOpenGLState& state, GLuint shader)
{
    return read_info_log(state.shader_info_log, shader, state.func.glGetShaderiv,
                         state.func.glGetShaderInfoLog);
}

const char* program_log(RendererOpenGLState& state, GLuint program)
{
    return read_info_log(state.program_info_log, program, state.func.glGetProgramiv,
                         state.func.glGetProgramInfoLog);
}

// Stores the compiler's log as the stage's log. A failed compile always replaces the kept log,
// with an empty one when the driver gave none: a script must never read the errors of an earlier
// compile as the reason this one failed. A good compile keeps the old log unless it brings one.
void keep_shader_log(RendererOpenGLState& state, GpuProgramData* program, GPU_SHADER_TYPE stage,
                     GLuint shader, bool compiled)
{
    const char* log = shader_log(state, shader);
    const bool has_text = log && log[0];
    if (has_text)
        program->set_shader_info_log(stage, log, strlen(log));
    else if (!compiled)
        program->set_shader_info_log(stage, "", 1);
}

void release_stage_shader(const VYK_Renderer_OpenGL_Func& gl, GpuProgramData* program, int stage)
{
    GLuint& shader = program->stage_shader_objects[stage];
    if (!shader)
        return;
    if (program->program_object)
        gl.glDetachShader(program->program_object, shader);
    gl.glDeleteShader(shader);
    shader = 0;
}

bool ever_linked(const VYK_Renderer_OpenGL_Func& gl, const GpuProgramData* program)
{
    if (!program->program_object)
        return false;
    GLint status = 0;
    gl.glGetProgramiv(program->program_object, GL_LINK_STATUS, &status);
    return status != 0;
}

// The record's program object linked anew: its uniform storage is new, its locations and values
// reset, so every location is asked for again and every stored value sent again.
void adopt_new_link(GpuProgramData* program)
{
    program->linked = true;
    program->_clear_all_uniform_caches();
    program->need_bind_uniforms();
}

// A new program object holding the program's stages with `shader` in place of the stage's own,
// linked; 0 when it does not link. The linker's log, when it gives one, becomes the program's.
GLuint link_aside(RendererOpenGLState& state, GpuProgramData* program, GPU_SHADER_TYPE stage,
                  GLuint shader)
{
    const VYK_Renderer_OpenGL_Func& gl = state.func;
    const GLuint aside = gl.glCreateProgram();
    if (!aside)
        return 0;
    for (int s = 0; s < NUM_GL_STAGES; ++s) {
        const GLuint attached = s == stage ? shader : program->stage_shader_objects[s];
        if (attached)
            gl.glAttachShader(aside, attached);
    }
    gl.glLinkProgram(aside);
    GLint status = 0;
    gl.glGetProgramiv(aside, GL_LINK_STATUS, &status);
    const char* log = program_log(state, aside);
    if (log && log[0])
        program->set_info_log(log, strlen(log));
    if (status)
        return aside;
    gl.glDeleteProgram(aside);
    return 0;
}

// ---- Vertex attributes ----

// Calls visit(name) for each active attribute until it answers false.
template <typename Visit>
void for_each_active_attribute(const VYK_Renderer_OpenGL_Func& gl, GLuint program, Visit visit)
{
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[ATTRIB_NAME_CAPACITY] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveAttrib(program, static_cast<GLuint>(i), ATTRIB_NAME_CAPACITY - 1, nullptr,
                             &size, &type, name);
        if (!visit(name))
            return;
    }
}

// A program that reads the fixed-function position takes its vertices that way, any other
// through generic attributes.
void detect_builtin_attributes(const VYK_Renderer_OpenGL_Func& gl, GpuProgramData* program)
{
    if (!program->detect_custom_attribs_pending)
        return;
    program->use_generic_vertex_attribs = true;
    for_each_active_attribute(gl, program->program_object, [program](const char* name) {
        if (strncmp(name, "gl_Vertex", NAME_COMPARE_LENGTH) != 0)
            return true;
        program->use_generic_vertex_attribs = false;
        return false;
    });
    program->detect_custom_attribs_pending = false;
}

// Moves the attributes named in the record's slots to the slots' locations (from the next link).
void bind_named_slots(const VYK_Renderer_OpenGL_Func& gl, GpuProgramData* program)
{
    if (!program->vertex_attribs_changed)
        return;
    for (const GpuProgramData::VertexAttrib& slot : program->vertex_attribs) {
        if (!slot.name[0] || slot.location < 0)
            continue;
        const GLint current = gl.glGetAttribLocation(program->program_object, slot.name);
        if (current >= 0 && current != slot.location) {
            gl.glBindAttribLocation(program->program_object, static_cast<GLuint>(slot.location),
                                    slot.name);
            program->linked = false;
        }
    }
    program->vertex_attribs_changed = false;
}

void use_program(RendererOpenGLState& state, GpuProgramData* program)
{
    state.ctx.current_program_name = program ? program->program_object : 0;
    state.ctx.current_program = program;
    state.func.glUseProgram(state.ctx.current_program_name);
}

// ---- Uniform values: the one road to the GL ----

constexpr int kind_of(UNIFORM_SCALAR scalar, UNIFORM_SHAPE shape, int components)
{
    return uniform_kind_key(scalar, shape, components);
}
constexpr UNIFORM_SCALAR I = UNIFORM_SCALAR_INT;
constexpr UNIFORM_SCALAR UI = UNIFORM_SCALAR_UINT;
constexpr UNIFORM_SCALAR F = UNIFORM_SCALAR_FLOAT;
constexpr UNIFORM_SCALAR D = UNIFORM_SCALAR_DOUBLE;
constexpr UNIFORM_SCALAR UI64 = UNIFORM_SCALAR_UINT64;
constexpr UNIFORM_SHAPE VECTOR = UNIFORM_SHAPE_VECTOR;
constexpr UNIFORM_SHAPE ARRAY = UNIFORM_SHAPE_ARRAY;
constexpr UNIFORM_SHAPE MATRIX = UNIFORM_SHAPE_MATRIX;

// A value at a location through the GL call of its kind. Kinds the GL is not given here
// (double matrices, unsigned arrays, handle vectors), null values, negative counts and calls
// this context lacks send nothing and answer false.
bool send_value(const VYK_Renderer_OpenGL_Func& gl, GLint at, const UniformValue& v)
{
    if (!v.data || v.count < 0)
        return false;
    const GLsizei n = v.count;
    const GLint* i = v.scalars<GLint>();
    const GLuint* ui = v.scalars<GLuint>();
    const GLfloat* f = v.scalars<GLfloat>();
    const GLdouble* d = v.scalars<GLdouble>();
    const GLuint64* h = v.scalars<GLuint64>();
    switch (uniform_kind_key(v)) {
    case kind_of(I, VECTOR, 1): return call(gl.glUniform1i, at, i[0]);
    case kind_of(I, VECTOR, 2): return call(gl.glUniform2i, at, i[0], i[1]);
    case kind_of(I, VECTOR, 3): return call(gl.glUniform3i, at, i[0], i[1], i[2]);
    case kind_of(I, VECTOR, 4): return call(gl.glUniform4i, at, i[0], i[1], i[2], i[3]);
    case kind_of(UI, VECTOR, 1): return call(gl.glUniform1ui, at, ui[0]);
    case kind_of(UI, VECTOR, 2): return call(gl.glUniform2ui, at, ui[0], ui[1]);
    case kind_of(UI, VECTOR, 3): return call(gl.glUniform3ui, at, ui[0], ui[1], ui[2]);
    case kind_of(UI, VECTOR, 4): return call(gl.glUniform4ui, at, ui[0], ui[1], ui[2], ui[3]);
    case kind_of(F, VECTOR, 1): return call(gl.glUniform1f, at, f[0]);
    case kind_of(F, VECTOR, 2): return call(gl.glUniform2f, at, f[0], f[1]);
    case kind_of(F, VECTOR, 3): return call(gl.glUniform3f, at, f[0], f[1], f[2]);
    case kind_of(F, VECTOR, 4): return call(gl.glUniform4f, at, f[0], f[1], f[2], f[3]);
    case kind_of(D, VECTOR, 1): return call(gl.glUniform1d, at, d[0]);
    case kind_of(D, VECTOR, 2): return call(gl.glUniform2d, at, d[0], d[1]);
    case kind_of(D, VECTOR, 3): return call(gl.glUniform3d, at, d[0], d[1], d[2]);
    case kind_of(D, VECTOR, 4): return call(gl.glUniform4d, at, d[0], d[1], d[2], d[3]);
    case kind_of(UI64, VECTOR, 1): return call(gl.glUniformHandleui64ARB, at, h[0]);
    case kind_of(I, ARRAY, 1): return call(gl.glUniform1iv, at, n, i);
    case kind_of(I, ARRAY, 2): return call(gl.glUniform2iv, at, n, i);
    case kind_of(I, ARRAY, 3): return call(gl.glUniform3iv, at, n, i);
    case kind_of(I, ARRAY, 4): return call(gl.glUniform4iv, at, n, i);
    case kind_of(F, ARRAY, 1): return call(gl.glUniform1fv, at, n, f);
    case kind_of(F, ARRAY, 2): return call(gl.glUniform2fv, at, n, f);
    case kind_of(F, ARRAY, 3): return call(gl.glUniform3fv, at, n, f);
    case kind_of(F, ARRAY, 4): return call(gl.glUniform4fv, at, n, f);
    case kind_of(D, ARRAY, 1): return call(gl.glUniform1dv, at, n, d);
    case kind_of(D, ARRAY, 2): return call(gl.glUniform2dv, at, n, d);
    case kind_of(D, ARRAY, 3): return call(gl.glUniform3dv, at, n, d);
    case kind_of(D, ARRAY, 4): return call(gl.glUniform4dv, at, n, d);
    case kind_of(UI64, ARRAY, 1): return call(gl.glUniformHandleui64vARB, at, n, h);
    case kind_of(F, MATRIX, 3): return call(gl.glUniformMatrix3fv, at, n, GLboolean(GL_FALSE), f);
    case kind_of(F, MATRIX, 4): return call(gl.glUniformMatrix4fv, at, n, GLboolean(GL_FALSE), f);
    default: return false;
    }
}

// A value by name: nothing for a name the program does not use.
bool send_at_location(const VYK_Renderer_OpenGL_Func& gl, GLint location, const UniformValue& v)
{
    return location >= 0 && send_value(gl, location, v);
}

// The array entry points of the float vectors of 1 to 4 components, by component count - 1.
const PFNGLUNIFORM1FVPROC VYK_Renderer_OpenGL_Func::*const FLOAT_VECTOR_SENDS[] = {
    &VYK_Renderer_OpenGL_Func::glUniform1fv, &VYK_Renderer_OpenGL_Func::glUniform2fv,
    &VYK_Renderer_OpenGL_Func::glUniform3fv, &VYK_Renderer_OpenGL_Func::glUniform4fv};
constexpr int NUM_FLOAT_VECTOR_SENDS = sizeof FLOAT_VECTOR_SENDS / sizeof FLOAT_VECTOR_SENDS[0];
static_assert(GPU_SHADER_UNIFORM_4F - GPU_SHADER_UNIFORM_1F == NUM_FLOAT_VECTOR_SENDS - 1,
              "the float vector codes follow each other");

// Records of the codes that the GL is not given here, and subroutine choices, send nothing.
// Flattened: it runs for every changed record of every draw. A float vector, what scripts
// store per draw, goes from the record's own values, without the value and its kind made and
// looked up again.
[[gnu::flatten]] void send_record(const VYK_Renderer_OpenGL_Func& gl, const GpuProgramUniform& u)
{
    const int float_vector = u.type - GPU_SHADER_UNIFORM_1F;
    if (float_vector >= 0 && float_vector < NUM_FLOAT_VECTOR_SENDS) {
        call(gl.*FLOAT_VECTOR_SENDS[float_vector], u.location, 1, u.f_values);
        return;
    }
    send_value(gl, u.location, u.value());
}

// A stage's index array is sized by the stage's count of subroutine records when it is made.
// A new subroutine record raises that count and marks the uniforms unresolved, so arrays made
// before are dropped then and made again at the new size.
void drop_stale_subroutine_indices(GpuProgramData* program)
{
    if (program->_are_uniforms_optimized())
        return;
    for (uint32_t*& indices : program->subroutine_indices) {
        delete[] indices;
        indices = nullptr;
    }
}

// The subroutine choice of every stage that has subroutine records. Unfilled entries select
// index 0: the arrays start zeroed.
void select_subroutines(const RendererOpenGLState& state, GpuProgramData* program)
{
    const VYK_Renderer_OpenGL_Func& gl = state.func;
    // Runs for every draw: most programs choose no subroutine.
    if (program->_has_no_subroutine_uniforms() || !state.gl4 || !gl.glUniformSubroutinesuiv ||
        !gl.glGetSubroutineUniformLocation || !gl.glGetSubroutineIndex)
        return;
    drop_stale_subroutine_indices(program);
    for (int stage = 0; stage < NUM_GL_STAGES; ++stage) {
        const uint64_t count = program->num_subroutine_uniforms[stage];
        if (count == 0)
            continue;
        uint32_t*& indices = program->subroutine_indices[stage];
        if (!indices)
            indices = new uint32_t[count]();
        const GLenum gl_stage = STAGE_GL_TYPES[stage];
        for (uint64_t slot = 0; slot < program->num_uniform_slots && program->uniforms[slot];
             ++slot) {
            const GpuProgramUniform& u = *program->uniforms[slot];
            if (u.type != GPU_SHADER_UNIFORM_SUBROUTINE || u.subroutine_stage != stage)
                continue;
            GLint location = program->_get_uniform_subroutine_location_from_cache(u.name);
            if (location < 0) {
                location =
                    gl.glGetSubroutineUniformLocation(program->program_object, gl_stage, u.name);
                if (location >= 0)
                    program->_update_uniform_subroutine_location_cache(u.name, location);
            }
            if (location < 0 || static_cast<uint64_t>(location) >= count)
                continue;
            GLuint index = program->_get_subroutine_index_from_cache(u.subroutine_name);
            if (index == NO_INDEX) {
                index =
                    gl.glGetSubroutineIndex(program->program_object, gl_stage, u.subroutine_name);
                if (index != NO_INDEX)
                    program->_update_subroutine_index_cache(u.subroutine_name, index);
            }
            if (index != NO_INDEX)
                indices[location] = index;
        }
        gl.glUniformSubroutinesuiv(gl_stage, static_cast<GLsizei>(count), indices);
    }
}

}  // namespace

// ---- Stages ----

unsigned int RendererOpenGL::_get_GL_shader_type(GPU_SHADER_TYPE stage) const
{
    return stage >= 0 && stage < NUM_GL_STAGES ? STAGE_GL_TYPES[stage] : GL_FRAGMENT_SHADER;
}

unsigned int RendererOpenGL::_gpu_program_create_gl_shader(GPU_SHADER_TYPE stage)
{
    if (stage < 0 || stage >= NUM_GL_STAGES || !programs_offered(gl_->func))
        return 0;
    return gl_->func.glCreateShader(STAGE_GL_TYPES[stage]);
}

bool RendererOpenGL::gpu_program_load_shader_from_memory_v2(GpuProgramData* program,
                                                            GPU_SHADER_TYPE stage,
                                                            const char* source, size_t length,
                                                            const char* /*entry_point*/)
{
    return gpu_program_load_shader_from_memory(program, stage, source, length);
}

bool RendererOpenGL::gpu_program_load_shader_from_memory(GpuProgramData* program,
                                                         GPU_SHADER_TYPE stage, const char* source,
                                                         size_t length)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !source || length == 0 || !valid_stage(stage) || !programs_offered(gl))
        return false;
    if (!gl.glIsProgram(program->program_object)) {
        program->program_object = gl.glCreateProgram();
        program->update_thread();
        program->renderer_id = static_cast<uint32_t>(get_id());
    }
    // A stage loaded again replaces its shader: two shaders of one stage would not link (two
    // mains), and the first would never be deleted.
    release_stage_shader(gl, program, stage);
    const GLuint shader = gl.glCreateShader(_get_GL_shader_type(stage));
    if (!shader)
        return false;
    program->stage_shader_objects[stage] = shader;
    const bool compiled = compile(gl, shader, source);
    if (compiled)
        gl.glAttachShader(program->program_object, shader);
    keep_shader_log(*gl_, program, stage, shader, compiled);
    if (!compiled) {
        gl.glDeleteShader(shader);
        program->stage_shader_objects[stage] = 0;
        return false;
    }
    // The program's code changed: the next bind or activation links it again.
    program->linked = false;
    return true;
}

bool RendererOpenGL::gpu_program_get_shader_compile_status(GPU_SHADER_TYPE stage,
                                                           const char* source, char* log,
                                                           size_t log_size)
{
    if (!source)
        return false;
    const GLuint shader = _gpu_program_create_gl_shader(stage);
    if (!shader)
        return false;
    const bool compiled = compile(gl_->func, shader, source);
    if (!compiled && log && log_size > 0) {
        const char* text = shader_log(*gl_, shader);
        if (text && text[0]) {
            const size_t copied = std::min(strlen(text), log_size - 1);
            memcpy(log, text, copied);
            log[copied] = '\0';
            k_log_warning("GPU shader compilation info log - %s", text);
        }
    }
    gl_->func.glDeleteShader(shader);
    return compiled;
}

bool RendererOpenGL::gpu_program_update_shader(GpuProgramData* program, GPU_SHADER_TYPE stage,
                                               const char* source, size_t length)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !source || length == 0 || !valid_stage(stage) || !program->program_object ||
        !programs_offered(gl))
        return false;
    const GLuint shader = _gpu_program_create_gl_shader(stage);
    if (!shader)
        return false;
    // From here the program's log tells of this update: empty after a failed compile, the
    // linker's reasons after a failed link.
    program->set_info_log("", 1);
    if (!compile(gl, shader, source)) {
        keep_shader_log(*gl_, program, stage, shader, false);
        gl.glDeleteShader(shader);
        return false;
    }
    // The program in use stays as it is until the new stage links with the others in a program
    // of its own: a stage that does not link is dropped whole, and the program draws on.
    const GLuint aside = link_aside(*gl_, program, stage, shader);
    if (!aside) {
        gl.glDeleteShader(shader);
        return false;
    }
    release_stage_shader(gl, program, stage);
    gl.glDeleteProgram(program->program_object);
    program->program_object = aside;
    program->stage_shader_objects[stage] = shader;
    program->renderer_id = static_cast<uint32_t>(get_id());
    adopt_new_link(program);
    // A log beside a link is a warning, as at a bind.
    const char* log = program->get_info_log();
    if (log && log[0])
        k_log_warning("GPU program (%s) linking info log - %s",
                      program->copy_identity().name.c_str(), log);
    // Kept: the built-in detection and the qoz3d_Attrib bindings are not done again.
    program->vertex_attribs_changed = true;
    program->core_attrib_locations_pending = true;
    program->instancing_attrib_locations_pending = true;
    return true;
}

bool RendererOpenGL::gpu_program_recreate_program(GpuProgramData* program)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !program->program_object || !programs_offered(gl))
        return false;
    gl.glDeleteProgram(program->program_object);
    program->program_object = gl.glCreateProgram();
    program->renderer_id = static_cast<uint32_t>(get_id());
    for (int stage = 0; stage < NUM_GL_STAGES; ++stage)
        if (program->stage_shader_objects[stage])
            gl.glAttachShader(program->program_object, program->stage_shader_objects[stage]);
    program->_clear_all_uniform_caches();
    program->linked = false;
    // Kept: the built-in detection and the qoz3d_Attrib bindings are not done again.
    program->vertex_attribs_changed = true;
    program->core_attrib_locations_pending = true;
    program->instancing_attrib_locations_pending = true;
    return true;
}

bool RendererOpenGL::gpu_program_kill(GpuProgramData* program)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !program->program_object || !programs_offered(gl))
        return false;
    // The renderer must not keep pointing at a record whose program is gone.
    if (gl_->ctx.current_program == program)
        gpu_program_unbind(program);
    for (int stage = 0; stage < GpuProgramData::NUM_STAGES; ++stage)
        release_stage_shader(gl, program, stage);
    gl.glDeleteProgram(program->program_object);
    // Any thread may rename the program meanwhile.
    const GpuProgramData::Identity identity = program->copy_identity();
    k_log_debug("GPU program (%s / %d / %d) unloaded from GPU memory", identity.name.c_str(),
                identity.id, static_cast<int>(program->program_object));
    program->program_object = 0;
    program->linked = false;
    return true;
}

// ---- Linking, binding, activation ----

bool RendererOpenGL::gpu_program_link(GpuProgramData* program)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !program->program_object || !programs_offered(gl))
        return false;
    if (program->linked)
        return true;
    gl.glLinkProgram(program->program_object);
    GLint status = 0;
    gl.glGetProgramiv(program->program_object, GL_LINK_STATUS, &status);
    if (status)
        adopt_new_link(program);
    const char* log = program_log(*gl_, program->program_object);
    if (log && log[0]) {
        // A program that does not link is tried again at every bind: its log is written once,
        // until the log changes. A failure is an error, a log beside a link a warning.
        const char* kept = program->get_info_log();
        const bool repeated = !program->linked && kept && strcmp(kept, log) == 0;
        program->set_info_log(log, strlen(log));
        const std::string name = program->copy_identity().name;
        if (!program->linked && !repeated)
            k_log_error("GPU program (%s) linking info log - %s", name.c_str(), log);
        else if (program->linked)
            k_log_warning("GPU program (%s) linking info log - %s", name.c_str(), log);
    }
    return program->linked;
}

bool RendererOpenGL::gpu_program_bind(GpuProgramData* program)
{
    if (!program)
        return gpu_program_unbind(nullptr);
    if (!gpu_program_link(program))
        return false;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    detect_builtin_attributes(gl, program);
    if (program->bind_user_attrib_locations_pending) {
        for_each_active_attribute(gl, program->program_object, [this, program](const char* name) {
            int location = 0;
            if (strstr(name, GL_GENERIC_ATTRIB_PREFIX) &&
                sscanf(name + GL_GENERIC_ATTRIB_PREFIX_LENGTH, "%d", &location) == 1) {
                gpu_program_bind_vertex_attrib_location(program, name, location);
                program->linked = false;
            }
            return true;
        });
        program->bind_user_attrib_locations_pending = false;
    }
    use_program(*gl_, program);
    program->bound = true;
    return true;
}

bool RendererOpenGL::gpu_program_activate(GpuProgramData* program)
{
    if (!program)
        return gpu_program_deactivate(nullptr);
    if (!gpu_program_link(program))
        return false;
    detect_builtin_attributes(gl_->func, program);
    bind_named_slots(gl_->func, program);
    if (!gpu_program_link(program))
        return false;
    use_program(*gl_, program);
    return true;
}

bool RendererOpenGL::gpu_program_unbind(GpuProgramData* program)
{
    if (program)
        program->bound = false;
    gl_->ctx.current_program_name = 0;
    gl_->ctx.current_program = nullptr;
    call(gl_->func.glUseProgram, 0u);
    return true;
}

bool RendererOpenGL::gpu_program_deactivate(GpuProgramData* program)
{
    return gpu_program_unbind(program);
}

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
GpuProgramData* RendererOpenGL::gpu_program_get_active_program()
{
    return gl_->ctx.current_program;
}

bool RendererOpenGL::gl_gpu_program_bind(unsigned int gl_name)
{
    return call(gl_->func.glUseProgram, gl_name);
}

int RendererOpenGL::gl_gpu_program_get_current() { return get_active_gpu_program(); }

// ---- Vertex attribute locations ----

namespace {

// The GL answers attribute queries only about a program it linked once; a program is first
// linked at its first bind, and a script may ask before that. A program linked once keeps its
// locations until the next bind relinks it.
bool linked_for_queries(RendererOpenGL& renderer, const VYK_Renderer_OpenGL_Func& gl,
                        GpuProgramData* program)
{
    return ever_linked(gl, program) || renderer.gpu_program_link(program);
}

// Binds each slot's name, where the program has it, to the slot's number.
bool bind_slots_to_numbers(RendererOpenGL& renderer, GpuProgramData* program, int first, int last,
                           bool& pending)
{
    if (!pending)
        return true;
    for (int slot = first; slot <= last; ++slot) {
        const char* name = program->vertex_attribs[slot].name;
        if (name[0])
            renderer.gpu_program_bind_vertex_attrib_location(program, name, slot);
    }
    pending = false;
    return true;
}

}  // namespace

bool RendererOpenGL::gpu_program_update_core_vertex_attrib_locations(GpuProgramData* program)
{
    return program &&
           bind_slots_to_numbers(*this, program, 0, 5, program->core_attrib_locations_pending);
}

bool RendererOpenGL::gpu_program_update_instancing_vertex_attrib_locations(GpuProgramData* program)
{
    return program && bind_slots_to_numbers(*this, program, 4, 8,
                                            program->instancing_attrib_locations_pending);
}

int RendererOpenGL::gpu_program_get_vertex_attrib_location(GpuProgramData* program,
                                                           const char* name)
{
    if (!program || !name || !program->program_object || !programs_offered(gl_->func) ||
        !linked_for_queries(*this, gl_->func, program))
        return -1;
    return gl_->func.glGetAttribLocation(program->program_object, name);
}

bool RendererOpenGL::gpu_program_bind_vertex_attrib_location(GpuProgramData* program,
                                                             const char* name, int location)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !name || !program->program_object || !programs_offered(gl) ||
        !linked_for_queries(*this, gl, program))
        return false;
    if (gl.glGetAttribLocation(program->program_object, name) < 0)
        return false;
    // Numbers come from shader names and scripts: one the GL has no attribute for is refused.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit);
    if (location < 0 || location >= limit)
        return false;
    gl.glBindAttribLocation(program->program_object, static_cast<GLuint>(location), name);
    program->linked = false;
    return true;
}

// ---- Uniforms at once ----

int RendererOpenGL::gpu_program_get_uniform_location(GpuProgramData* program, const char* name)
{
    if (!program || !name || !program->program_object || !programs_offered(gl_->func))
        return -1;
    const int cached = program->_get_uniform_location_from_cache(name);
    if (cached >= 0)
        return cached;
    const GLint location = gl_->func.glGetUniformLocation(program->program_object, name);
    program->_update_uniform_location_cache(name, location);
    return location;
}

bool RendererOpenGL::gpu_program_send_uniform(const UniformPlace& place, const UniformValue& value)
{
    if (place.form == UNIFORM_PLACE_AT_LOCATION)
        return send_value(gl_->func, place.location, value);
    return send_at_location(gl_->func, gpu_program_get_uniform_location(place.program, place.name),
                            value);
}

// ---- Uniform records ----

namespace {

// The elements of the program's uniform of that name (1 for one that is no array); 0 where the
// GL cannot tell, for a name it does not list (an element such as "weights[2]") among others.
int32_t active_elements(const VYK_Renderer_OpenGL_Func& gl, GLuint program, const char* name)
{
    if (!gl.glGetUniformIndices || !gl.glGetActiveUniformsiv)
        return 0;
    GLuint index = NO_INDEX;
    gl.glGetUniformIndices(program, 1, &name, &index);
    if (index == NO_INDEX)
        return 0;
    GLint size = 0;
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &size);
    return size > 0 ? size : 0;
}

}  // namespace

bool RendererOpenGL::gpu_program_optimize(GpuProgramData* program)
{
    if (!program)
        return false;
    if (program->_are_uniforms_optimized())
        return true;
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    // Before a first successful link the GL knows no location: resolving then would drop every
    // record as absent for good.
    if (!programs_offered(gl) || !ever_linked(gl, program))
        return false;
    drop_stale_subroutine_indices(program);
    for (uint64_t slot = 0; slot < program->num_uniform_slots && program->uniforms[slot]; ++slot) {
        GpuProgramUniform& u = *program->uniforms[slot];
        GLint location = program->_get_uniform_location_from_cache(u.name);
        if (location < 0) {
            location = gl.glGetUniformLocation(program->program_object, u.name);
            if (location < 0) {
                u.changed = false;
            } else {
                program->_update_uniform_location_cache(u.name, location);
                u.changed = true;
            }
        }
        u.location = location;
        u.active_elements = location < 0 ? 0 : active_elements(gl, program->program_object, u.name);
    }
    program->_uniforms_optimization_ok();
    return true;
}

[[gnu::hot]]
bool RendererOpenGL::gpu_program_bind_uniforms(GpuProgramData* program)
{
    if (!program)
        return false;
    if (!program->uniforms || program->num_uniform_slots == 0)
        return true;
    select_subroutines(*gl_, program);
    // Resolved once per link: the renderer's own resolution is asked only when it is not.
    if (!program->_are_uniforms_optimized() && !gpu_program_optimize(program))
        return false;
    // Runs for every draw: only the records found in the program at the last resolution.
    for (GpuProgramUniform* u : program->located_uniforms) {
        if (!u->changed)
            continue;
        send_record(gl_->func, *u);
        ++u->send_count;
        u->changed = false;
    }
    return true;
}

// ---- Blocks ----

size_t RendererOpenGL::gpu_program_get_uniform_block_size(GpuProgramData* program, const char* name,
                                                          unsigned int index)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !program->program_object || !gl.glGetActiveUniformBlockiv)
        return 0;
    if (index == NO_INDEX) {
        if (!name || !gl.glGetUniformBlockIndex)
            return 0;
        index = gl.glGetUniformBlockIndex(program->program_object, name);
        if (index == NO_INDEX)
            return 0;
    }
    GLint size = 0;
    gl.glGetActiveUniformBlockiv(program->program_object, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    return size > 0 ? static_cast<size_t>(size) : 0;
}

unsigned int RendererOpenGL::gpu_program_get_uniform_block_index(GpuProgramData* program,
                                                                 const char* name)
{
    if (!program || !name || !program->program_object || !gl_->func.glGetUniformBlockIndex)
        return NO_INDEX;
    return gl_->func.glGetUniformBlockIndex(program->program_object, name);
}

bool RendererOpenGL::gpu_program_set_uniform_block_binding(GpuProgramData* program,
                                                           unsigned int index, unsigned int binding)
{
    if (!program || index == NO_INDEX)
        return false;
    return call(gl_->func.glUniformBlockBinding, program->program_object, index, binding);
}

namespace {

// Asks one property of each named uniform; nothing is written for a list with an unknown name.
bool query_uniforms(const VYK_Renderer_OpenGL_Func& gl, GpuProgramData* program, char** names,
                    size_t count, GLenum property, int* values)
{
    if (!program || !names || !gl.glGetUniformIndices || !gl.glGetActiveUniformsiv)
        return false;
    if (!values || count == 0)
        return true;
    std::vector<GLuint> indices(count, NO_INDEX);
    const GLsizei n = static_cast<GLsizei>(count);
    gl.glGetUniformIndices(program->program_object, n, names, indices.data());
    gl.glGetActiveUniformsiv(program->program_object, n, indices.data(), property, values);
    return true;
}

}  // namespace

bool RendererOpenGL::gpu_program_get_uniform_sizes_and_offsets(GpuProgramData* program,
                                                               char** names, size_t count,
                                                               int* sizes, int* offsets)
{
    return query_uniforms(gl_->func, program, names, count, GL_UNIFORM_OFFSET, offsets) &&
           query_uniforms(gl_->func, program, names, count, GL_UNIFORM_SIZE, sizes);
}

bool RendererOpenGL::gpu_program_get_uniform_array_strides(GpuProgramData* program, char** names,
                                                           size_t count, int* strides)
{
    return query_uniforms(gl_->func, program, names, count, GL_UNIFORM_ARRAY_STRIDE, strides);
}

bool RendererOpenGL::gpu_program_set_shader_storage_block_binding(GpuProgramData* program,
                                                                  unsigned int index,
                                                                  unsigned int binding)
{
    if (!program || index == NO_INDEX)
        return false;
    return call(gl_->func.glShaderStorageBlockBinding, program->program_object, index, binding);
}

unsigned int RendererOpenGL::gpu_program_get_shader_storage_block_index(GpuProgramData* program,
                                                                        const char* name)
{
    if (!program || !name || !program->program_object || !gl_->func.glGetProgramResourceIndex)
        return NO_INDEX;
    return gl_->func.glGetProgramResourceIndex(program->program_object, GL_SHADER_STORAGE_BLOCK,
                                               name);
}

// ---- Logs, validation, compute, compiler threads ----

const char* RendererOpenGL::gpu_program_get_shader_info_log(GpuProgramData* program,
                                                            GPU_SHADER_TYPE stage)
{
    if (!program || !valid_stage(stage) || !programs_offered(gl_->func))
        return nullptr;
    // A stage that failed to compile leaves no shader to ask: its log is the one the record
    // kept when the compile failed, which is the log a script most needs to read.
    if (!program->stage_shader_objects[stage]) {
        const char* kept = program->get_shader_info_log(stage);
        return kept && kept[0] ? kept : nullptr;
    }
    return shader_log(*gl_, program->stage_shader_objects[stage]);
}

const char* RendererOpenGL::gpu_program_get_info_log(GpuProgramData* program)
{
    if (!program || !program->program_object || !programs_offered(gl_->func))
        return nullptr;
    return program_log(*gl_, program->program_object);
}

bool RendererOpenGL::gpu_program_get_validate_status(GpuProgramData* program)
{
    const VYK_Renderer_OpenGL_Func& gl = gl_->func;
    if (!program || !program->program_object || !programs_offered(gl))
        return false;
    gl.glValidateProgram(program->program_object);
    GLint status = 0;
    gl.glGetProgramiv(program->program_object, GL_VALIDATE_STATUS, &status);
    return status == 1;
}

bool RendererOpenGL::gpu_program_run_compute(GpuProgramData* program, unsigned int x,
                                             unsigned int y, unsigned int z)
{
    if (!program || !gl_->func.glDispatchCompute)
        return false;
    gpu_program_bind_uniforms(program);
    gl_->func.glDispatchCompute(x, y, z);
    return true;
}

bool RendererOpenGL::gpu_program_set_max_compiler_threads(unsigned int count)
{
    return call(gl_->func.glMaxShaderCompilerThreadsARB, count);
}

}  // namespace vyk
