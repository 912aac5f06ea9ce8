#include "core/gpu/gpu_program_data.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <string>

#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/uniform_name_index.h"

namespace vyk {

struct GpuProgramData::NameCaches {
    std::map<std::string, int32_t> uniform_locations;
    std::map<std::string, int32_t> subroutine_uniform_locations;
    std::map<std::string, uint32_t> subroutine_indices;
};

namespace {

const char* const DEFAULT_BUILTIN_NAMES[GpuProgramData::NUM_BUILTIN_UNIFORMS] = {
    "qoz3d_ModelMatrix",          "qoz3d_ViewMatrix",
    "qoz3d_ProjectionMatrix",     "qoz3d_ModelViewMatrix",
    "qoz3d_ViewProjectionMatrix", "qoz3d_ModelViewProjectionMatrix",
    "qoz3d_Viewport",
};

const char* const DEFAULT_ATTRIB_NAMES[] = {
    "qoz3d_Position",          "qoz3d_TexCoord0",      "qoz3d_Normal",
    "qoz3d_Color",             "qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
    "qoz3d_Instance_Scale",    "qoz3d_Instance_Color", "qoz3d_Instance_Misc",
};

const char* const GENERIC_ATTRIB_PREFIX = "qoz3d_Attrib";

// Names of uniforms and subroutines are compared and kept on this many characters.
constexpr size_t UNIFORM_NAME_CHARS = GpuProgramUniform::NAME_SIZE - 1;

bool is_stage(int stage) { return stage >= 0 && stage < GpuProgramData::NUM_STAGES; }
bool is_subroutine_stage(int stage)
{
    return stage >= 0 && stage < GpuProgramData::NUM_SUBROUTINE_STAGES;
}

// Cleared, then at most size - 1 characters: always terminated.
void copy_bounded(char* target, size_t size, const char* text)
{
    memset(target, 0, size);
    strncpy(target, text, size - 1);
}

char* copy_text(const char* text)
{
    size_t length = strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

void free_text(char*& text)
{
    delete[] text;
    text = nullptr;
}

// A log keeps the text up to its length or its first NUL, whichever comes first.
bool replace_log(char*& log, uint64_t& size, const char* text, unsigned long length)
{
    if (!text || length == 0)
        return false;
    size_t kept = strnlen(text, length);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return false;
    memcpy(copy, text, kept);
    memset(copy + kept, 0, length + 1 - kept);
    delete[] log;
    log = copy;
    size = length + 1;
    return true;
}

// ---- Where each kind of value lives in a record ----

template <class T>
T* scalars_of(GpuProgramUniform& u);
template <>
int32_t* scalars_of<int32_t>(GpuProgramUniform& u) { return u.i_values; }
template <>
uint32_t* scalars_of<uint32_t>(GpuProgramUniform& u) { return u.ui_values; }
template <>
float* scalars_of<float>(GpuProgramUniform& u) { return u.f_values; }
template <>
double* scalars_of<double>(GpuProgramUniform& u) { return u.d_values; }
template <>
unsigned long long* scalars_of<unsigned long long>(GpuProgramUniform& u) { return &u.ui64_value; }

template <class T>
struct ArrayRef {
    T*& data;
    size_t& size;
};
template <class T>
ArrayRef<T> array_of(GpuProgramUniform& u);
template <>
ArrayRef<int32_t> array_of<int32_t>(GpuProgramUniform& u) { return {u.i_array, u.i_array_size}; }
template <>
ArrayRef<float> array_of<float>(GpuProgramUniform& u) { return {u.f_array, u.f_array_size}; }
template <>
ArrayRef<double> array_of<double>(GpuProgramUniform& u) { return {u.d_array, u.d_array_size}; }
template <>
ArrayRef<unsigned long long> array_of<unsigned long long>(GpuProgramUniform& u)
{
    return {u.ui64_array, u.ui64_array_size};
}

template <class T>
bool all_equal(const T* stored, const T* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!(stored[i] == values[i]))  // NaN never compares equal: it is always stored
            return false;
    return true;
}

// Writes `count` values into `target`. A record that has been sent and would not change is
// left alone when `skip_unchanged` is set, so that the renderer does not send it again.
template <class T>
void write_values(GpuProgramUniform* u, bool made, T* target, const T* values, size_t count,
                  bool skip_unchanged)
{
    if (skip_unchanged && !made && u->send_count > 0 && all_equal(target, values, count))
        return;
    memcpy(target, values, count * sizeof(T));
    u->changed = true;
}

// Array types by component count 1 to 4.
GPU_SHADER_UNIFORM array_type(GPU_SHADER_UNIFORM one_component, int components)
{
    return static_cast<GPU_SHADER_UNIFORM>(one_component + components - 1);
}

}  // namespace

// ---- Life cycle ----

GpuProgramData::GpuProgramData() : name_index_(std::make_unique<UniformNameIndex>())
{
    thread.update();
    for (VertexAttrib& attrib : vertex_attribs)
        attrib = VertexAttrib();
    init_uniforms();
    init_data();
}

GpuProgramData::~GpuProgramData()
{
    free_data();
    kill_uniforms();
}

bool GpuProgramData::init_data()
{
    free_data();
    memset(name, 0, sizeof name);
    bound = false;
    program_object = 0;
    use_generic_vertex_attribs = false;
    detect_custom_attribs_pending = true;
    bind_user_attrib_locations_pending = true;
    linked = false;
    vertex_attribs_changed = true;
    core_attrib_locations_pending = true;
    instancing_attrib_locations_pending = true;
    valid = false;
    for (int stage = 0; stage < NUM_STAGES; ++stage) {
        stage_loaded[stage] = false;
        stage_shader_objects[stage] = 0;
    }
    for (void*& shader : d3d11_shaders)
        shader = nullptr;
    renderer_id = 0;
    uniforms_optimized = false;
    program_id = -1;
    thread.update();
    for (int which = 0; which < NUM_BUILTIN_UNIFORMS; ++which)
        set_builtin_uniform_name(static_cast<BUILTIN_UNIFORM>(which), DEFAULT_BUILTIN_NAMES[which]);
    return init_default_vertex_attribs(true);
}

void GpuProgramData::free_data()
{
    named_builtins_ = 0;
    for (int stage = 0; stage < NUM_STAGES; ++stage) {
        free_text(stage_sources[stage]);
        free_text(stage_info_logs[stage]);
        stage_info_log_sizes[stage] = 0;
        free_text(entry_point_names[stage]);
    }
    free_text(info_log);
    info_log_size = 0;
    for (char*& builtin : builtin_uniform_names)
        free_text(builtin);
}

void GpuProgramData::init_uniforms()
{
    if (uniforms || name_caches)
        kill_uniforms();
    name_caches = new NameCaches;
    num_uniform_slots = 4;
    uniforms = new GpuProgramUniform*[num_uniform_slots]();
    for (int stage = 0; stage < NUM_SUBROUTINE_STAGES; ++stage) {
        num_subroutine_uniforms[stage] = 0;
        subroutine_indices[stage] = nullptr;
    }
}

void GpuProgramData::forget_records()
{
    name_index_->clear();
    name_index_stale_ = true;
    located_uniforms.clear();
    for (GpuProgramUniform*& record : builtin_records_)
        record = nullptr;
    // Records made from now on need locations again.
    uniforms_optimized = false;
}

void GpuProgramData::kill_uniforms()
{
    forget_records();
    for (uint64_t slot = 0; slot < num_uniform_slots; ++slot)
        delete uniforms[slot];
    delete[] uniforms;
    uniforms = nullptr;
    num_uniform_slots = 0;
    for (int stage = 0; stage < NUM_SUBROUTINE_STAGES; ++stage) {
        num_subroutine_uniforms[stage] = 0;
        delete[] subroutine_indices[stage];
        subroutine_indices[stage] = nullptr;
    }
    delete name_caches;
    name_caches = nullptr;
}

// ---- Identity and thread ----

void GpuProgramData::set_gpu_program_name(const char* program_name)
{
    if (program_name && program_name[0])
        copy_bounded(name, sizeof name, program_name);
}

bool GpuProgramData::check_thread() const { return Thread() == thread; }

// ---- Logs, sources and entry points ----

bool GpuProgramData::set_shader_info_log(GPU_SHADER_TYPE stage, const char* text,
                                         unsigned long length)
{
    if (!is_stage(stage))
        return false;
    return replace_log(stage_info_logs[stage], stage_info_log_sizes[stage], text, length);
}

char* GpuProgramData::get_shader_info_log(GPU_SHADER_TYPE stage)
{
    return is_stage(stage) ? stage_info_logs[stage] : nullptr;
}

bool GpuProgramData::set_info_log(const char* text, unsigned long length)
{
    return replace_log(info_log, info_log_size, text, length);
}

const char* GpuProgramData::get_shader_source_code(GPU_SHADER_TYPE stage) const
{
    return is_stage(stage) ? stage_sources[stage] : nullptr;
}

void GpuProgramData::set_entry_point_name(GPU_SHADER_TYPE stage, const char* entry_point)
{
    if (!is_stage(stage))
        return;
    free_text(entry_point_names[stage]);
    if (entry_point && entry_point[0])
        entry_point_names[stage] = copy_text(entry_point);
}

const char* GpuProgramData::get_entry_point_name(GPU_SHADER_TYPE stage) const
{
    return is_stage(stage) ? entry_point_names[stage] : nullptr;
}

void GpuProgramData::d3d11_set_entry_point_name(GPU_SHADER_TYPE stage, const char* entry_point)
{
    set_entry_point_name(stage, entry_point);
}

const char* GpuProgramData::d3d11_get_entry_point_name(GPU_SHADER_TYPE stage) const
{
    if (const char* named = get_entry_point_name(stage))
        return named;
    static const char* const DEFAULTS[] = {"VS", "PS", "GS", "HS", "DS"};
    return stage >= 0 && stage < 5 ? DEFAULTS[stage] : "main";
}

void* GpuProgramData::d3d11_get_shader_ptr(GPU_SHADER_TYPE stage) const
{
    // The objects are kept as vertex, pixel, hull, domain, geometry.
    static const int SLOT_OF_STAGE[] = {0, 1, 4, 2, 3};
    return stage >= 0 && stage < 5 ? d3d11_shaders[SLOT_OF_STAGE[stage]] : nullptr;
}

const char* GpuProgramData::shader_type_to_string(GPU_SHADER_TYPE stage)
{
    static const char* const TEXTS[] = {
        "Vertex",
        "Pixel",
        "Geometry",
        "Tessellation control/domain",
        "Tessellation evaluation/hull",
        "Tessellation compute",
    };
    return stage >= 0 && stage < 6 ? TEXTS[stage] : "";
}

// ---- Built-in uniform names ----

void GpuProgramData::set_builtin_uniform_name(BUILTIN_UNIFORM which, const char* uniform)
{
    free_text(builtin_uniform_names[which]);
    const unsigned int bit = 1u << which;
    named_builtins_ &= ~bit;
    if (uniform) {
        builtin_uniform_names[which] = copy_text(uniform);
        if (builtin_uniform_names[which])
            named_builtins_ |= bit;
    }
    builtin_records_[which] = nullptr;
    // Whether the program has the new name is known only after the next resolution.
    uniforms_optimized = false;
}

void GpuProgramData::_uniforms_optimization_ok()
{
    located_uniforms.clear();
    for (uint64_t slot = 0; slot < num_uniform_slots && uniforms[slot]; ++slot)
        if (uniforms[slot]->location >= 0)
            located_uniforms.push_back(uniforms[slot]);
    subroutine_uniforms_ = false;
    for (uint64_t count : num_subroutine_uniforms)
        subroutine_uniforms_ = subroutine_uniforms_ || count > 0;
    absent_builtins_ = 0;
    for (int which = 0; which < NUM_BUILTIN_UNIFORMS; ++which) {
        const GpuProgramUniform* u = find_uniform(builtin_uniform_names[which]);
        if (u && u->location < 0)
            absent_builtins_ |= 1u << which;
    }
    uniforms_optimized = true;
}

bool GpuProgramData::is_builtin_uniform_absent(BUILTIN_UNIFORM which) const
{
    return uniforms_optimized && which >= 0 && which < NUM_BUILTIN_UNIFORMS &&
           (absent_builtins_ & (1u << which)) != 0;
}

unsigned int GpuProgramData::wanted_builtin_uniforms(bool camera) const
{
    constexpr unsigned int CAMERA_BUILTINS =
        1u << BUILTIN_VIEW_MATRIX | 1u << BUILTIN_PROJECTION_MATRIX |
        1u << BUILTIN_VIEW_PROJECTION_MATRIX | 1u << BUILTIN_VIEWPORT;
    unsigned int wanted = named_builtins_;
    if (uniforms_optimized)
        wanted &= ~absent_builtins_;
    if (!camera)
        wanted &= ~CAMERA_BUILTINS;
    return wanted;
}

void GpuProgramData::set_model_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_MODEL_MATRIX, uniform);
}
void GpuProgramData::set_view_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_VIEW_MATRIX, uniform);
}
void GpuProgramData::set_projection_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_PROJECTION_MATRIX, uniform);
}
void GpuProgramData::set_model_view_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_MODEL_VIEW_MATRIX, uniform);
}
void GpuProgramData::set_model_view_projection_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_MODEL_VIEW_PROJECTION_MATRIX, uniform);
}
void GpuProgramData::set_view_projection_matrix_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_VIEW_PROJECTION_MATRIX, uniform);
}
void GpuProgramData::set_viewport_uniform_name(const char* uniform)
{
    set_builtin_uniform_name(BUILTIN_VIEWPORT, uniform);
}

const char* GpuProgramData::get_model_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_MODEL_MATRIX];
}
const char* GpuProgramData::get_view_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_VIEW_MATRIX];
}
const char* GpuProgramData::get_projection_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_PROJECTION_MATRIX];
}
const char* GpuProgramData::get_model_view_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_MODEL_VIEW_MATRIX];
}
const char* GpuProgramData::get_model_view_projection_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_MODEL_VIEW_PROJECTION_MATRIX];
}
const char* GpuProgramData::get_view_projection_matrix_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_VIEW_PROJECTION_MATRIX];
}
const char* GpuProgramData::get_viewport_uniform_name() const
{
    return builtin_uniform_names[BUILTIN_VIEWPORT];
}

// ---- Vertex attribute slots ----

void GpuProgramData::vertex_attribs_touched()
{
    linked = false;
    vertex_attribs_changed = true;
}

bool GpuProgramData::set_vertex_attrib(const char* attrib, int slot)
{
    if (slot < 0 || slot >= NUM_VERTEX_ATTRIBS || !attrib || !attrib[0])
        return false;
    copy_bounded(vertex_attribs[slot].name, ATTRIB_NAME_SIZE, attrib);
    vertex_attribs[slot].location = slot;
    vertex_attribs_touched();
    return true;
}

bool GpuProgramData::set_vertex_attrib_name(unsigned long slot, const char* attrib)
{
    if (slot >= NUM_VERTEX_ATTRIBS || !attrib || !attrib[0])
        return false;
    copy_bounded(vertex_attribs[slot].name, ATTRIB_NAME_SIZE, attrib);
    vertex_attribs_touched();
    return true;
}

bool GpuProgramData::set_vertex_attrib_location(unsigned long slot, int location)
{
    if (slot >= NUM_VERTEX_ATTRIBS)
        return false;
    vertex_attribs[slot].location = location;
    vertex_attribs_touched();
    return true;
}

const char* GpuProgramData::get_vertex_attrib_name(unsigned long slot) const
{
    return slot < NUM_VERTEX_ATTRIBS ? vertex_attribs[slot].name : nullptr;
}

int GpuProgramData::get_vertex_attrib_location(unsigned long slot) const
{
    return slot < NUM_VERTEX_ATTRIBS ? vertex_attribs[slot].location : -1;
}

bool GpuProgramData::clear_vertex_attribs()
{
    for (VertexAttrib& attrib : vertex_attribs)
        attrib = VertexAttrib();
    vertex_attribs_touched();
    return true;
}

bool GpuProgramData::init_default_vertex_attribs(bool named)
{
    for (int slot = 0; slot < NUM_VERTEX_ATTRIBS; ++slot) {
        char generic[ATTRIB_NAME_SIZE];
        snprintf(generic, sizeof generic, "%s%d", GENERIC_ATTRIB_PREFIX, slot);
        set_vertex_attrib(generic, slot);
    }
    if (named)
        for (int slot = 0; slot < static_cast<int>(std::size(DEFAULT_ATTRIB_NAMES)); ++slot)
            set_vertex_attrib(DEFAULT_ATTRIB_NAMES[slot], slot);
    return true;
}

// ---- Uniform cache: records ----

GpuProgramUniform* GpuProgramData::find_uniform(const char* uniform)
{
    if (!uniform)
        return nullptr;
    if (name_index_stale_) {
        name_index_->rebuild(uniforms, num_uniform_slots);
        name_index_stale_ = false;
    }
    return name_index_->find(uniform);
}

// Key 0 is a valid key: matching only keyed records keeps a keyed setter from overwriting
// whatever named record happens to come first.
GpuProgramUniform* GpuProgramData::find_uniform_v2(unsigned long key)
{
    for (uint64_t slot = 0; slot < num_uniform_slots && uniforms[slot]; ++slot) {
        GpuProgramUniform* u = uniforms[slot];
        if (u->keyed && u->buffer_key == key)
            return u;
    }
    return nullptr;
}

GpuProgramUniform* GpuProgramData::get_new_uniform()
{
    uint64_t slot = 0;
    while (slot < num_uniform_slots && uniforms[slot])
        ++slot;
    if (slot == num_uniform_slots) {
        uint64_t grown = num_uniform_slots + 4;
        GpuProgramUniform** list = new (std::nothrow) GpuProgramUniform*[grown]();
        if (!list)
            return nullptr;
        for (uint64_t i = 0; i < num_uniform_slots; ++i)
            list[i] = uniforms[i];
        delete[] uniforms;
        uniforms = list;
        num_uniform_slots = grown;
    }
    uniforms[slot] = new (std::nothrow) GpuProgramUniform;
    // Its maker names it after this: the index takes it in at the next search.
    name_index_stale_ = true;
    return uniforms[slot];
}

bool GpuProgramData::need_bind_uniforms()
{
    if (!uniforms)
        return false;
    for (uint64_t slot = 0; slot < num_uniform_slots && uniforms[slot]; ++slot)
        uniforms[slot]->changed = true;
    uniforms_optimized = false;
    return true;
}

GpuProgramUniform* GpuProgramData::uniform_to_write(const char* uniform, GPU_SHADER_UNIFORM type,
                                                    bool* made)
{
    *made = false;
    if (GpuProgramUniform* found = find_uniform(uniform))
        return found;
    GpuProgramUniform* u = get_new_uniform();
    if (!u)
        return nullptr;
    *made = true;
    u->changed = true;
    u->type = type;
    copy_bounded(u->name, sizeof u->name, uniform);
    // The search above left the index whole: the new record is the only one of its name.
    name_index_->add(u);
    name_index_stale_ = false;
    // The renderer must resolve the new uniform's location at the next send.
    uniforms_optimized = false;
    return u;
}

GpuProgramUniform* GpuProgramData::builtin_uniform_to_write(BUILTIN_UNIFORM which,
                                                            GPU_SHADER_UNIFORM type, bool* made)
{
    GpuProgramUniform*& record = builtin_records_[which];
    *made = false;
    if (!record)
        record = uniform_to_write(builtin_uniform_names[which], type, made);
    return record;
}

GpuProgramUniform* GpuProgramData::keyed_uniform_to_write(unsigned long key,
                                                          GPU_SHADER_UNIFORM type, bool* made)
{
    *made = false;
    if (GpuProgramUniform* found = find_uniform_v2(key))
        return found;
    GpuProgramUniform* u = get_new_uniform();
    if (!u)
        return nullptr;
    *made = true;
    u->changed = true;
    u->type = type;
    u->buffer_key = key;
    u->keyed = true;
    uniforms_optimized = false;
    return u;
}

// ---- Uniform cache: setters ----
// Each family is one mechanism over a table of type codes: the setters only pick the code, the
// value field and the component count.

namespace {

template <class T>
bool set_scalars(GpuProgramUniform* u, bool made, const T* values, size_t count,
                 bool skip_unchanged)
{
    if (!u)
        return false;
    write_values(u, made, scalars_of<T>(*u), values, count, skip_unchanged);
    return true;
}

template <class T>
bool set_array(GpuProgramUniform* u, const T* values, int count, int components)
{
    if (!u)
        return false;
    size_t size = static_cast<size_t>(count) * static_cast<size_t>(components);
    ArrayRef<T> array = array_of<T>(*u);
    if (!array.data || array.size != size) {
        T* fresh = new (std::nothrow) T[size];
        if (!fresh)
            return false;
        delete[] array.data;
        array.data = fresh;
        array.size = size;
    }
    if (size > 0)
        memcpy(array.data, values, size * sizeof(T));
    u->num_elements = count;
    u->changed = true;
    return true;
}

bool valid_array(const char* uniform, const void* values, int count, int components)
{
    return uniform && values && count >= 0 && components >= 1 && components <= 4;
}

}  // namespace

#define VYK_SCALAR_SETTER(signature, T, type, skip, ...)                        \
    bool GpuProgramData::signature                                              \
    {                                                                           \
        if (!uniform)                                                           \
            return false;                                                       \
        const T values[] = {__VA_ARGS__};                                       \
        bool made;                                                              \
        GpuProgramUniform* u = uniform_to_write(uniform, type, &made);          \
        return set_scalars<T>(u, made, values, std::size(values), skip);        \
    }

VYK_SCALAR_SETTER(set_uniform_1i(const char* uniform, int x), int32_t, GPU_SHADER_UNIFORM_1I,
                  false, x)
VYK_SCALAR_SETTER(set_uniform_2i(const char* uniform, int x, int y), int32_t,
                  GPU_SHADER_UNIFORM_2I, false, x, y)
VYK_SCALAR_SETTER(set_uniform_3i(const char* uniform, int x, int y, int z), int32_t,
                  GPU_SHADER_UNIFORM_3I, false, x, y, z)
VYK_SCALAR_SETTER(set_uniform_4i(const char* uniform, int x, int y, int z, int w), int32_t,
                  GPU_SHADER_UNIFORM_4I, false, x, y, z, w)
VYK_SCALAR_SETTER(set_uniform_1f(const char* uniform, float x), float, GPU_SHADER_UNIFORM_1F,
                  true, x)
VYK_SCALAR_SETTER(set_uniform_2f(const char* uniform, float x, float y), float,
                  GPU_SHADER_UNIFORM_2F, true, x, y)
VYK_SCALAR_SETTER(set_uniform_3f(const char* uniform, float x, float y, float z), float,
                  GPU_SHADER_UNIFORM_3F, true, x, y, z)
VYK_SCALAR_SETTER(set_uniform_4f(const char* uniform, float x, float y, float z, float w), float,
                  GPU_SHADER_UNIFORM_4F, true, x, y, z, w)
VYK_SCALAR_SETTER(set_uniform_1d(const char* uniform, double x), double, GPU_SHADER_UNIFORM_1D,
                  false, x)
VYK_SCALAR_SETTER(set_uniform_2d(const char* uniform, double x, double y), double,
                  GPU_SHADER_UNIFORM_2D, false, x, y)
VYK_SCALAR_SETTER(set_uniform_3d(const char* uniform, double x, double y, double z), double,
                  GPU_SHADER_UNIFORM_3D, false, x, y, z)
VYK_SCALAR_SETTER(set_uniform_4d(const char* uniform, double x, double y, double z, double w),
                  double, GPU_SHADER_UNIFORM_4D, false, x, y, z, w)
VYK_SCALAR_SETTER(set_uniform_1ui64(const char* uniform, unsigned long long x),
                  unsigned long long, GPU_SHADER_UNIFORM_1UI64, false, x)
// The unsigned setters write all four components, the missing ones as 0.
VYK_SCALAR_SETTER(_set_uniform_ui(GPU_SHADER_UNIFORM type, const char* uniform, unsigned int x,
                                  unsigned int y, unsigned int z, unsigned int w),
                  uint32_t, type, false, x, y, z, w)
#undef VYK_SCALAR_SETTER

bool GpuProgramData::set_uniform_1ui(const char* uniform, unsigned int x)
{
    return _set_uniform_ui(GPU_SHADER_UNIFORM_1UI, uniform, x, 0, 0, 0);
}
bool GpuProgramData::set_uniform_2ui(const char* uniform, unsigned int x, unsigned int y)
{
    return _set_uniform_ui(GPU_SHADER_UNIFORM_2UI, uniform, x, y, 0, 0);
}
bool GpuProgramData::set_uniform_3ui(const char* uniform, unsigned int x, unsigned int y,
                                     unsigned int z)
{
    return _set_uniform_ui(GPU_SHADER_UNIFORM_3UI, uniform, x, y, z, 0);
}
bool GpuProgramData::set_uniform_4ui(const char* uniform, unsigned int x, unsigned int y,
                                     unsigned int z, unsigned int w)
{
    return _set_uniform_ui(GPU_SHADER_UNIFORM_4UI, uniform, x, y, z, w);
}

// ---- Matrices ----

#define VYK_MATRIX_SETTER(function, T, field, type, skip)                               \
    bool GpuProgramData::function(const char* uniform, const T* m)                      \
    {                                                                                   \
        if (!uniform || !m)                                                             \
            return false;                                                               \
        bool made;                                                                      \
        GpuProgramUniform* u = uniform_to_write(uniform, type, &made);                  \
        if (!u)                                                                         \
            return false;                                                               \
        write_values(u, made, u->field, m, std::size(u->field), skip);                  \
        return true;                                                                    \
    }

VYK_MATRIX_SETTER(set_uniform_4x4f, float, m4x4f, GPU_SHADER_UNIFORM_4X4F, true)
VYK_MATRIX_SETTER(set_uniform_4x4d, double, m4x4d, GPU_SHADER_UNIFORM_4X4D, false)
VYK_MATRIX_SETTER(set_uniform_3x3f, float, m3x3f, GPU_SHADER_UNIFORM_3X3F, false)
VYK_MATRIX_SETTER(set_uniform_3x3d, double, m3x3d, GPU_SHADER_UNIFORM_3X3D, false)
#undef VYK_MATRIX_SETTER

// ---- Arrays ----

#define VYK_ARRAY_MECHANISM(function, T, one_component)                                      \
    bool GpuProgramData::function(const char* uniform, const T* values, int count,           \
                                  int components)                                            \
    {                                                                                        \
        if (!valid_array(uniform, values, count, components))                                \
            return false;                                                                    \
        bool made;                                                                           \
        GpuProgramUniform* u =                                                               \
            uniform_to_write(uniform, array_type(one_component, components), &made);         \
        return set_array<T>(u, values, count, components);                                   \
    }

VYK_ARRAY_MECHANISM(_set_uniform_fv, float, GPU_SHADER_UNIFORM_1FV)
VYK_ARRAY_MECHANISM(_set_uniform_dv, double, GPU_SHADER_UNIFORM_1DV)
VYK_ARRAY_MECHANISM(_set_uniform_iv, int, GPU_SHADER_UNIFORM_1IV)
VYK_ARRAY_MECHANISM(_set_uniform_ui64v, unsigned long long, GPU_SHADER_UNIFORM_1UI64V)
#undef VYK_ARRAY_MECHANISM

#define VYK_ARRAY_SETTER(function, mechanism, T, components)                  \
    bool GpuProgramData::function(const char* uniform, const T* values, int count) \
    {                                                                         \
        return mechanism(uniform, values, count, components);                 \
    }

VYK_ARRAY_SETTER(set_uniform_1iv, _set_uniform_iv, int, 1)
VYK_ARRAY_SETTER(set_uniform_2iv, _set_uniform_iv, int, 2)
VYK_ARRAY_SETTER(set_uniform_3iv, _set_uniform_iv, int, 3)
VYK_ARRAY_SETTER(set_uniform_4iv, _set_uniform_iv, int, 4)
VYK_ARRAY_SETTER(set_uniform_1fv, _set_uniform_fv, float, 1)
VYK_ARRAY_SETTER(set_uniform_2fv, _set_uniform_fv, float, 2)
VYK_ARRAY_SETTER(set_uniform_3fv, _set_uniform_fv, float, 3)
VYK_ARRAY_SETTER(set_uniform_4fv, _set_uniform_fv, float, 4)
VYK_ARRAY_SETTER(set_uniform_1dv, _set_uniform_dv, double, 1)
VYK_ARRAY_SETTER(set_uniform_2dv, _set_uniform_dv, double, 2)
VYK_ARRAY_SETTER(set_uniform_3dv, _set_uniform_dv, double, 3)
VYK_ARRAY_SETTER(set_uniform_4dv, _set_uniform_dv, double, 4)
VYK_ARRAY_SETTER(set_uniform_1ui64v, _set_uniform_ui64v, unsigned long long, 1)
#undef VYK_ARRAY_SETTER

// ---- Built-in uniforms ----

bool GpuProgramData::set_builtin_uniform_4x4f(BUILTIN_UNIFORM which, const float* m)
{
    if (which < 0 || which >= NUM_BUILTIN_UNIFORMS || !builtin_uniform_names[which] || !m)
        return false;
    bool made;
    GpuProgramUniform* u = builtin_uniform_to_write(which, GPU_SHADER_UNIFORM_4X4F, &made);
    if (!u)
        return false;
    write_values(u, made, u->m4x4f, m, std::size(u->m4x4f), true);
    return true;
}

bool GpuProgramData::set_builtin_uniform_4f(BUILTIN_UNIFORM which, float x, float y, float z,
                                            float w)
{
    if (which < 0 || which >= NUM_BUILTIN_UNIFORMS || !builtin_uniform_names[which])
        return false;
    bool made;
    GpuProgramUniform* u = builtin_uniform_to_write(which, GPU_SHADER_UNIFORM_4F, &made);
    const float values[] = {x, y, z, w};
    return set_scalars<float>(u, made, values, 4, true);
}

// ---- Subroutines ----

bool GpuProgramData::set_uniform_subroutine(GPU_SHADER_TYPE stage, const char* uniform,
                                            const char* subroutine)
{
    if (!uniform || !subroutine || !is_subroutine_stage(stage))
        return false;
    if (GpuProgramUniform* found = find_uniform(uniform)) {
        if (strncmp(found->subroutine_name, subroutine, UNIFORM_NAME_CHARS) == 0)
            return true;
        copy_bounded(found->subroutine_name, sizeof found->subroutine_name, subroutine);
        found->changed = true;
    } else {
        bool made;
        GpuProgramUniform* u = uniform_to_write(uniform, GPU_SHADER_UNIFORM_SUBROUTINE, &made);
        if (!u)
            return false;
        u->subroutine_stage = stage;
        copy_bounded(u->subroutine_name, sizeof u->subroutine_name, subroutine);
        ++num_subroutine_uniforms[stage];
    }
    uniforms_optimized = false;
    return true;
}

// ---- Keyed records ----

bool GpuProgramData::gpu_buffer_set_uniform_1i(unsigned long key, int x)
{
    bool made;
    GpuProgramUniform* u = keyed_uniform_to_write(key, GPU_SHADER_UNIFORM_1I, &made);
    const int32_t values[] = {x};
    return set_scalars<int32_t>(u, made, values, 1, false);
}

bool GpuProgramData::gpu_buffer_set_uniform_1f(unsigned long key, float x)
{
    bool made;
    GpuProgramUniform* u = keyed_uniform_to_write(key, GPU_SHADER_UNIFORM_1F, &made);
    const float values[] = {x};
    return set_scalars<float>(u, made, values, 1, true);
}

bool GpuProgramData::gpu_buffer_set_uniform_4f(unsigned long key, float x, float y, float z,
                                               float w)
{
    bool made;
    GpuProgramUniform* u = keyed_uniform_to_write(key, GPU_SHADER_UNIFORM_4F, &made);
    const float values[] = {x, y, z, w};
    return set_scalars<float>(u, made, values, 4, true);
}

bool GpuProgramData::gpu_buffer_set_uniform_4x4f(unsigned long key, const float* m)
{
    if (!m)
        return false;
    bool made;
    GpuProgramUniform* u = keyed_uniform_to_write(key, GPU_SHADER_UNIFORM_4X4F, &made);
    if (!u)
        return false;
    write_values(u, made, u->m4x4f, m, 16, true);
    return true;
}

// ---- Name caches ----

namespace {

template <class Map>
void update_cache(Map* map, const char* key, typename Map::mapped_type value)
{
    if (map && key)
        (*map)[key] = value;
}

template <class Map>
typename Map::mapped_type from_cache(const Map* map, const char* key,
                                     typename Map::mapped_type none)
{
    if (!map || !key)
        return none;
    auto found = map->find(key);
    return found == map->end() ? none : found->second;
}

}  // namespace

void GpuProgramData::_update_uniform_location_cache(const char* uniform, int location)
{
    update_cache(name_caches ? &name_caches->uniform_locations : nullptr, uniform, location);
}

int GpuProgramData::_get_uniform_location_from_cache(const char* uniform) const
{
    return from_cache(name_caches ? &name_caches->uniform_locations : nullptr, uniform, -1);
}

void GpuProgramData::_update_uniform_subroutine_location_cache(const char* uniform, int location)
{
    update_cache(name_caches ? &name_caches->subroutine_uniform_locations : nullptr, uniform,
                 location);
}

int GpuProgramData::_get_uniform_subroutine_location_from_cache(const char* uniform) const
{
    return from_cache(name_caches ? &name_caches->subroutine_uniform_locations : nullptr, uniform,
                      -1);
}

void GpuProgramData::_update_subroutine_index_cache(const char* subroutine, unsigned int index)
{
    update_cache(name_caches ? &name_caches->subroutine_indices : nullptr, subroutine, index);
}

unsigned int GpuProgramData::_get_subroutine_index_from_cache(const char* subroutine) const
{
    return from_cache(name_caches ? &name_caches->subroutine_indices : nullptr, subroutine,
                      0xFFFFFFFFu);
}

void GpuProgramData::_clear_uniform_location_cache()
{
    if (name_caches)
        name_caches->uniform_locations.clear();
    uniforms_optimized = false;
}

void GpuProgramData::_clear_uniform_subroutine_location_cache()
{
    if (name_caches)
        name_caches->subroutine_uniform_locations.clear();
    uniforms_optimized = false;
}

void GpuProgramData::_clear_subroutine_index_cache()
{
    if (name_caches)
        name_caches->subroutine_indices.clear();
    uniforms_optimized = false;
}

void GpuProgramData::_clear_all_uniform_caches()
{
    _clear_uniform_location_cache();
    _clear_uniform_subroutine_location_cache();
    _clear_subroutine_index_cache();
    for (uint32_t*& indices : subroutine_indices) {
        delete[] indices;
        indices = nullptr;
    }
}

}  // namespace vyk
