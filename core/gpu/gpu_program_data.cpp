/*
 * Keeps the CPU-side record of one GPU program: its texts and logs, vertex attribute slots,
 * built-in uniform names and a cache of uniform values waiting to be sent. A setter wraps its
 * arguments in a UniformValue, finds or makes the record by name, by key or through a built-in
 * shortcut, and store() writes the value and marks it changed. New records and renamed built-ins
 * clear uniforms_optimized; once locations are resolved again, _uniforms_optimization_ok rebuilds
 * the lists derived from them. The name index, located_uniforms and builtin_records_ hold plain
 * pointers into the record list, so forget_records must run before records are deleted.
 */
#include "core/gpu/gpu_program_data.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "core/foundation/node_name.h"
#include "core/foundation/uniform_value.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/uniform_name_index.h"

namespace vyk {

// Lookup results remembered by full name, in three separate maps, so a uniform and a subroutine
// may share a name without clashing. It lives on the heap between init_uniforms and kill_uniforms;
// outside that span the pointer is null and the accessors cope with it.
struct GpuProgramData::NameCaches {
    std::map<std::string, int32_t> uniform_locations;
    std::map<std::string, int32_t> subroutine_uniform_locations;
    std::map<std::string, uint32_t> subroutine_indices;
};

namespace {

// Indexed by BUILTIN_UNIFORM: init_data walks both together, so the order here must follow the
// enum.
const char* const DEFAULT_BUILTIN_NAMES[GpuProgramData::NUM_BUILTIN_UNIFORMS] = {
    "qoz3d_ModelMatrix",          "qoz3d_ViewMatrix",
    "qoz3d_ProjectionMatrix",     "qoz3d_ModelViewMatrix",
    "qoz3d_ViewProjectionMatrix", "qoz3d_ModelViewProjectionMatrix",
    "qoz3d_Viewport",
};

// The index is the slot: entry 2, the normal, goes to slot 2 and gets location 2. Reordering the
// list moves the attributes.
const char* const DEFAULT_ATTRIB_NAMES[] = {
    "qoz3d_Position",          "qoz3d_TexCoord0",      "qoz3d_Normal",
    "qoz3d_Color",             "qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
    "qoz3d_Instance_Scale",    "qoz3d_Instance_Color", "qoz3d_Instance_Misc",
};

const char* const GENERIC_ATTRIB_PREFIX = "qoz3d_Attrib";

// Names of uniforms and subroutines are compared and kept on this many characters.
constexpr size_t UNIFORM_NAME_CHARS = GpuProgramUniform::NAME_SIZE - 1;

bool is_stage(int stage) { return stage >= 0 && stage < GpuProgramData::NUM_STAGES; }
// Narrower than is_stage, because the subroutine counters and index arrays have their own,
// separate size.
bool is_subroutine_stage(int stage)
{
    return stage >= 0 && stage < GpuProgramData::NUM_SUBROUTINE_STAGES;
}

// Cleared, then at most size - 1 characters: always terminated.
void copy_bounded(char* target, size_t size, const char* text)
{
    memset(target, 0, size);
    snprintf(target, size, "%s", text);
}

// The caller owns the copy and releases it with free_text. Null when memory runs out, which the
// callers here keep as "no text". The text itself must not be null.
char* copy_text(const char* text)
{
    size_t length = strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

// Takes the pointer by reference and nulls it, so freeing the same field twice in a row does no
// harm: free_data relies on that when init_data and the destructor both call it.
void free_text(char*& text)
{
    delete[] text;
    text = nullptr;
}

// A log keeps the text up to its length or its first NUL, whichever comes first.
bool replace_log(char*& log, uint64_t& size, const char* text, unsigned long length)
{
    // An empty log is refused and leaves the previous one in place; it does not clear it.
    if (!text || length == 0)
        return false;
    // strnlen never reads past length, so the text needs no terminator. With length 10 and the
    // text "abc", kept is 3, the buffer has 11 bytes, the last 8 are zero and the recorded size is
    // 11, not 4.
    size_t kept = strnlen(text, length);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return false;
    memcpy(copy, text, kept);
    memset(copy + kept, 0, length + 1 - kept);
    // The old log goes only after the new one is complete: a failed allocation keeps it, and the
    // text may even point into it.
    delete[] log;
    log = copy;
    size = length + 1;
    return true;
}

// ---- Where an array of each kind lives in a record ----

template <class T>
struct ArrayRef {
    // References to the record's own pointer and size, so that store_array can replace the buffer
    // in place for whichever element type it handles.
    T*& data;
    size_t& size;
};
// Declared without a body: only the four element types specialized below have an array field, and
// another type fails to link instead of landing in the wrong one.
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

// Compares by value and not by bytes, so for floats 0.0 and -0.0 count as equal.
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
    // All three conditions matter: a new record holds no value yet, and one never sent must stay
    // marked as changed even if the value equals what is stored.
    if (skip_unchanged && !made && u->send_count > 0 && all_equal(target, values, count))
        return;
    memcpy(target, values, count * sizeof(T));
    u->changed = true;
}

}  // namespace

// ---- Life cycle ----

GpuProgramData::GpuProgramData() : name_index_(std::make_unique<UniformNameIndex>())
{
    // The uniform cache and the rest of the record are set up separately, since init_data can run
    // again later without touching the cached uniform records.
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

// Returns the record to its unloaded state with the default names. It frees texts but only zeroes
// the GPU handles, so the objects behind them must be deleted by their owner beforehand. Cached
// uniform records survive, though they must be resolved again.
bool GpuProgramData::init_data()
{
    free_data();
    {
        // The name and the id are the two fields guarded by this lock, so the scope ends right
        // after them and the rest of the reset runs without it.
        std::lock_guard<std::mutex> guard(NodeName::lock());
        memset(name, 0, sizeof name);
        program_id = -1;
    }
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
    // 0 means that no renderer has created GPU objects for this program.
    renderer_id = 0;
    uniforms_optimized = false;
    thread.update();
    // free_data has just dropped the names. Setting them through the setter also restores the bits
    // of named_builtins_, clears the record shortcuts and asks for a new resolution.
    for (int which = 0; which < NUM_BUILTIN_UNIFORMS; ++which)
        set_builtin_uniform_name(static_cast<BUILTIN_UNIFORM>(which), DEFAULT_BUILTIN_NAMES[which]);
    return init_default_vertex_attribs(true);
}

// Frees the texts only; uniform records belong to kill_uniforms. Pointers become null and sizes 0,
// so it can run on a record already freed. The bits of named_builtins_ go too, as they must match
// the names that exist.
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
    // Starting over drops the earlier records first; otherwise the new list would replace the only
    // pointer to them.
    if (uniforms || name_caches)
        kill_uniforms();
    name_caches = new NameCaches;
    num_uniform_slots = 4;
    // The trailing parentheses set the slots to null. Searches stop at the first null slot, so an
    // uninitialized one would be read as a record.
    uniforms = new GpuProgramUniform*[num_uniform_slots]();
    for (int stage = 0; stage < NUM_SUBROUTINE_STAGES; ++stage) {
        num_subroutine_uniforms[stage] = 0;
        subroutine_indices[stage] = nullptr;
    }
}

// Drops the plain pointers to records held outside the slot list. The records themselves are not
// deleted here. The index is marked stale, so the next search by name rebuilds it from the slots.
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
    // Must come before the deletes: the index, the located list and the built-in shortcuts would
    // otherwise point to freed records.
    forget_records();
    // Goes through the whole capacity and not up to the first null slot; deleting a null pointer
    // does nothing. With the list null and the capacity 0 afterwards, later scans end at once and
    // a second call is harmless.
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
    // An empty name is ignored and the current one stays.
    if (!program_name || !program_name[0])
        return;
    std::lock_guard<std::mutex> guard(NodeName::lock());
    copy_bounded(name, sizeof name, program_name);
}

void GpuProgramData::set_gpu_program_id(int id)
{
    std::lock_guard<std::mutex> guard(NodeName::lock());
    program_id = id;
}

// Reads both fields under the lock their writers take, so a name is never seen half written while
// another thread renames the program. The lock is a plain mutex: a caller that already holds it
// must not call this.
GpuProgramData::Identity GpuProgramData::copy_identity() const
{
    std::lock_guard<std::mutex> guard(NodeName::lock());
    return {name, program_id};
}

// Compares a freshly built Thread with the one recorded by the last thread.update(), in the
// constructor or in init_data.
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
    // The old name goes in any case, so null or an empty string clears the entry point and the
    // getters fall back to null or to the Direct3D default.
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

// A name set for the stage wins. Otherwise stages 0 to 4 have their own default, such as "GS" for
// stage 2, and any other value gives "main". Never null.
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
    // The table turns the stage order into the storage order: geometry is stage 2 but is kept at
    // index 4, and tessellation control is stage 3 but is kept at index 2 as the hull shader.
    // Compute has no entry and gives null.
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
    // There is no range check: which must be a valid index here. A null name leaves the built-in
    // unnamed, and its value setters then refuse.
    free_text(builtin_uniform_names[which]);
    const unsigned int bit = 1u << which;
    // The bit is set again only if the copy succeeded, so a set bit of named_builtins_ means that
    // the name pointer is not null.
    named_builtins_ &= ~bit;
    if (uniform) {
        builtin_uniform_names[which] = copy_text(uniform);
        if (builtin_uniform_names[which])
            named_builtins_ |= bit;
    }
    // Drops the shortcut so the next write searches under the new name. A record made under the
    // old name stays in the cache.
    builtin_records_[which] = nullptr;
    // Whether the program has the new name is known only after the next resolution.
    uniforms_optimized = false;
}

// To be called once the records' locations have been resolved. It derives from them the list of
// uniforms the program has, whether subroutine uniforms exist and which built-ins are missing,
// then declares these results current. Whatever later clears uniforms_optimized makes another call
// necessary.
void GpuProgramData::_uniforms_optimization_ok()
{
    located_uniforms.clear();
    // Records fill the slots from the front without gaps, so the first null slot ends the scan. A
    // negative location means that the program does not have the uniform.
    for (uint64_t slot = 0; slot < num_uniform_slots && uniforms[slot]; ++slot)
        if (uniforms[slot]->location >= 0)
            located_uniforms.push_back(uniforms[slot]);
    subroutine_uniforms_ = false;
    for (uint64_t count : num_subroutine_uniforms)
        subroutine_uniforms_ = subroutine_uniforms_ || count > 0;
    absent_builtins_ = 0;
    for (int which = 0; which < NUM_BUILTIN_UNIFORMS; ++which) {
        // A built-in without a record is not counted as absent: its location has never been asked
        // for. The first write makes the record, and the resolution after it can settle the
        // question.
        const GpuProgramUniform* u = find_uniform(builtin_uniform_names[which]);
        if (u && u->location < 0)
            absent_builtins_ |= 1u << which;
    }
    uniforms_optimized = true;
}

// True only while the last resolution holds. False may also mean "not known yet", so a caller can
// skip the work for a built-in on true but must not take false as proof that it exists.
bool GpuProgramData::is_builtin_uniform_absent(BUILTIN_UNIFORM which) const
{
    return uniforms_optimized && which >= 0 && which < NUM_BUILTIN_UNIFORMS &&
           (absent_builtins_ & (1u << which)) != 0;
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

// Like the getters below, returns the record's own text: null if unnamed, and valid only until the
// name is set again or free_data runs.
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
    // Locations take effect when a program is linked, so a change to a slot has to undo the linked
    // state as well as flag the attributes.
    linked = false;
    vertex_attribs_changed = true;
}

// Sets both name and location, the location being the slot number. The two setters that follow
// change one and leave the other. Names are cut to ATTRIB_NAME_SIZE - 1 characters.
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

// Only the slot is checked; the location is kept as given, negative values included.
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

// Gives each slot a generic name first, then lays the default names over the leading slots. Slot 2
// ends as "qoz3d_Normal" when named is true and as "qoz3d_Attrib2" when it is false. Locations
// equal slot numbers either way.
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
    return uniform ? find_named(uniform) : nullptr;
}

// Inlined into the setters' road, which scripts take once per value per draw.
GpuProgramUniform* GpuProgramData::find_named(const char* uniform)
{
    // The index is rebuilt lazily: adding several keyed records or clearing the list costs one
    // rebuild at the next search by name. The name must not be null; find_uniform is the variant
    // that checks.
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

// Takes the first free slot and grows the list by four when it is full: with 4 of 4 used, the new
// list has 8 and the record goes to slot 4. Growing moves only the pointers, so records keep their
// addresses and the pointers held elsewhere stay valid. Null when memory runs out, with the
// existing records intact.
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

// Despite its name it changes state: it marks the records as changed, so that values already sent
// go out again, and asks for their locations to be resolved anew. False only when there is no
// uniform list.
bool GpuProgramData::need_bind_uniforms()
{
    if (!uniforms)
        return false;
    for (uint64_t slot = 0; slot < num_uniform_slots && uniforms[slot]; ++slot)
        uniforms[slot]->changed = true;
    uniforms_optimized = false;
    return true;
}

// Finds the record or makes one. The type is used only for a new record, and made tells store()
// that there is no earlier value to compare with. The name must not be null, since the search that
// brings the index up to date is skipped for null.
GpuProgramUniform* GpuProgramData::uniform_to_write(const char* uniform, GPU_SHADER_UNIFORM type,
                                                    bool* made)
{
    *made = false;
    if (GpuProgramUniform* found = find_uniform(uniform))
        return found;
    GpuProgramUniform* u = make_uniform(uniform, type);
    *made = u != nullptr;
    return u;
}

// Call it only right after a search by name that found nothing. That search has rebuilt a stale
// index, which is why the flag set by get_new_uniform can be cleared again once the record is
// added; without it, records missing from the index would stay missing.
GpuProgramUniform* GpuProgramData::make_uniform(const char* uniform, GPU_SHADER_UNIFORM type)
{
    GpuProgramUniform* u = get_new_uniform();
    if (!u)
        return nullptr;
    u->changed = true;
    u->type = type;
    // The name is cut to the record's size and must be in place before the record enters the
    // index.
    copy_bounded(u->name, sizeof u->name, uniform);
    // The search before left the index whole: the new record is the only one of its name.
    name_index_->add(u);
    name_index_stale_ = false;
    // The renderer must resolve the new uniform's location at the next send.
    uniforms_optimized = false;
    return u;
}

GpuProgramUniform* GpuProgramData::builtin_uniform_to_write(BUILTIN_UNIFORM which,
                                                            GPU_SHADER_UNIFORM type, bool* made)
{
    // A reference into the shortcut table, so the first lookup fills the entry and later writes
    // skip the search by name. If no record could be made the entry stays null and the next write
    // tries again.
    GpuProgramUniform*& record = builtin_records_[which];
    *made = false;
    if (!record)
        record = uniform_to_write(builtin_uniform_names[which], type, made);
    return record;
}

// The keyed counterpart of uniform_to_write. It searches the slots directly and leaves the index
// marked stale, so the next search by name rebuilds it.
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

// ---- Uniform cache: the one road of every setter ----

namespace {

// What a kind keeps from its value: the fixed field of a vector or matrix, or the array. The
// sizes are constants, so that the comparison and the copy of every stored value stay a few
// moves: scripts store values once per draw.
template <class T, size_t N>
bool store_scalars(GpuProgramUniform* u, bool made, T* target, const UniformValue& value,
                   bool skip_unchanged)
{
    // Copies exactly N scalars whatever the value's count: of several 4x4 matrices only the first
    // 16 scalars are kept.
    write_values(u, made, target, value.scalars<T>(), N, skip_unchanged);
    return true;
}

template <class T>
bool store_array(GpuProgramUniform* u, const UniformValue& value)
{
    // Counted in scalars and not in elements: 3 elements of 4 components need room for 12.
    size_t size = static_cast<size_t>(value.count) * value.components;
    ArrayRef<T> array = array_of<T>(*u);
    // A buffer of the same size is reused, the usual case for an array set again and again. The
    // new buffer is allocated before the old one is deleted, so running out of memory keeps the
    // old values and their size.
    if (!array.data || array.size != size) {
        T* fresh = new (std::nothrow) T[size];
        if (!fresh)
            return false;
        delete[] array.data;
        array.data = fresh;
        array.size = size;
    }
    // An empty array is accepted: the record then holds a buffer of size 0 and num_elements 0.
    if (size > 0)
        memcpy(array.data, value.data, size * sizeof(T));
    // In elements, while the array's size field counts scalars.
    u->num_elements = value.count;
    u->changed = true;
    return true;
}

// Unsigned vectors write all four components, the missing ones as 0.
template <size_t N>
bool store_unsigned(GpuProgramUniform* u, bool made, const UniformValue& value)
{
    // A one-component value of 7 is stored as 7, 0, 0, 0, which also wipes components left by an
    // earlier, wider value. It is marked as changed even when equal.
    uint32_t four[4] = {0, 0, 0, 0};
    memcpy(four, value.data, N * sizeof(uint32_t));
    write_values(u, made, u->ui_values, four, 4, false);
    return true;
}

// Picks the element type at run time for the array template. Unsigned 32-bit arrays are refused
// because a record has no array field for them.
bool store_array_of_kind(GpuProgramUniform* u, const UniformValue& value)
{
    if (value.components < 1 || value.components > 4)
        return false;
    switch (value.scalar) {
    case UNIFORM_SCALAR_INT: return store_array<int32_t>(u, value);
    case UNIFORM_SCALAR_FLOAT: return store_array<float>(u, value);
    case UNIFORM_SCALAR_DOUBLE: return store_array<double>(u, value);
    case UNIFORM_SCALAR_UINT64: return store_array<unsigned long long>(u, value);
    case UNIFORM_SCALAR_UINT: return false;
    }
    return false;
}

// constexpr, so the keys can serve as case labels below; two kinds that gave the same key would
// not compile.
constexpr int kind(UNIFORM_SCALAR scalar, UNIFORM_SHAPE shape, int components)
{
    return uniform_kind_key(scalar, shape, components);
}

// Where each kind lives in a record, in one switch: this runs for every stored value. Floats
// and the 4x4 float matrix skip an unchanged value already sent. False for a kind the record
// has no place for. Inlined into the named road, whose values scripts store once per draw.
[[gnu::always_inline]] inline bool store(GpuProgramUniform* u, bool made,
                                         const UniformValue& value)
{
    constexpr UNIFORM_SCALAR I = UNIFORM_SCALAR_INT, UI = UNIFORM_SCALAR_UINT;
    constexpr UNIFORM_SCALAR F = UNIFORM_SCALAR_FLOAT, D = UNIFORM_SCALAR_DOUBLE;
    constexpr UNIFORM_SCALAR UI64 = UNIFORM_SCALAR_UINT64;
    constexpr UNIFORM_SHAPE VECTOR = UNIFORM_SHAPE_VECTOR, MATRIX = UNIFORM_SHAPE_MATRIX;
    // Makers return null when memory runs out; testing here lets the setters pass their result on
    // unchecked.
    if (!u)
        return false;
    const UniformValue& v = value;
    switch (uniform_kind_key(value)) {
    case kind(F, VECTOR, 1): return store_scalars<float, 1>(u, made, u->f_values, v, true);
    case kind(F, VECTOR, 2): return store_scalars<float, 2>(u, made, u->f_values, v, true);
    case kind(F, VECTOR, 3): return store_scalars<float, 3>(u, made, u->f_values, v, true);
    case kind(F, VECTOR, 4): return store_scalars<float, 4>(u, made, u->f_values, v, true);
    case kind(I, VECTOR, 1): return store_scalars<int32_t, 1>(u, made, u->i_values, v, false);
    case kind(I, VECTOR, 2): return store_scalars<int32_t, 2>(u, made, u->i_values, v, false);
    case kind(I, VECTOR, 3): return store_scalars<int32_t, 3>(u, made, u->i_values, v, false);
    case kind(I, VECTOR, 4): return store_scalars<int32_t, 4>(u, made, u->i_values, v, false);
    case kind(UI, VECTOR, 1): return store_unsigned<1>(u, made, v);
    case kind(UI, VECTOR, 2): return store_unsigned<2>(u, made, v);
    case kind(UI, VECTOR, 3): return store_unsigned<3>(u, made, v);
    case kind(UI, VECTOR, 4): return store_unsigned<4>(u, made, v);
    case kind(D, VECTOR, 1): return store_scalars<double, 1>(u, made, u->d_values, v, false);
    case kind(D, VECTOR, 2): return store_scalars<double, 2>(u, made, u->d_values, v, false);
    case kind(D, VECTOR, 3): return store_scalars<double, 3>(u, made, u->d_values, v, false);
    case kind(D, VECTOR, 4): return store_scalars<double, 4>(u, made, u->d_values, v, false);
    case kind(UI64, VECTOR, 1):
        return store_scalars<unsigned long long, 1>(u, made, &u->ui64_value, v, false);
    case kind(F, MATRIX, 3): return store_scalars<float, 9>(u, made, u->m3x3f, v, false);
    case kind(F, MATRIX, 4): return store_scalars<float, 16>(u, made, u->m4x4f, v, true);
    case kind(D, MATRIX, 3): return store_scalars<double, 9>(u, made, u->m3x3d, v, false);
    case kind(D, MATRIX, 4): return store_scalars<double, 16>(u, made, u->m4x4d, v, false);
    default: return value.shape == UNIFORM_SHAPE_ARRAY && store_array_of_kind(u, value);
    }
}

}  // namespace

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
bool GpuProgramData::set_uniform(const char* uniform, const UniformValue& value)
{
    // A count of 0 passes and can store an empty array; a negative one would become a huge size in
    // store_array.
    if (!uniform || !value.data || value.count < 0)
        return false;
    if (GpuProgramUniform* found = find_named(uniform))
        return store(found, false, value);
    // Only a new record takes the value's code; a kind without one makes no record.
    const GPU_SHADER_UNIFORM type = uniform_type_code(value);
    // The order of the test matters: with a negative code, make_uniform is not called and no empty
    // record is left behind.
    return type >= 0 && store(make_uniform(uniform, type), true, value);
}

// The number of elements the program is known to use for this array, or the general limit if the
// uniform has no record or its size is not known yet.
int GpuProgramData::uniform_array_room(const char* uniform)
{
    const GpuProgramUniform* found = find_uniform(uniform);
    return found && found->active_elements > 0 ? found->active_elements
                                               : MAX_UNIFORM_ARRAY_ELEMENTS;
}

// Unlike the named road, this one tests the type code before the search, so a value without a code
// is refused even for an existing key.
bool GpuProgramData::set_keyed_uniform(unsigned long key, const UniformValue& value)
{
    const GPU_SHADER_UNIFORM type = uniform_type_code(value);
    if (!value.data || value.count < 0 || type < 0)
        return false;
    bool made;
    GpuProgramUniform* u = keyed_uniform_to_write(key, type, &made);
    return store(u, made, value);
}

// ---- Uniform cache: the named setters, one line each ----

#define VYK_UNIFORM_VECTOR(suffix, T, n)                                                     \
    bool GpuProgramData::set_uniform_##suffix(const char* uniform, VYK_UNIFORM_PARAMS_##n(T)) \
    {                                                                                        \
        return set_uniform(uniform, uniform_vector<T>(VYK_UNIFORM_ARGS_##n));                \
    }
// Arrays take their component count from the table, and count is in elements: two elements of
// three components read six scalars from values.
#define VYK_UNIFORM_ARRAY(suffix, Element, T, n)                                              \
    bool GpuProgramData::set_uniform_##suffix(const char* uniform, const T* values, int count) \
    {                                                                                         \
        return set_uniform(uniform, UniformValue::array(values, count, n));                   \
    }
#include "core/foundation/uniform_kinds.def"

// These four keep a single matrix. The last argument is the side, so m must point to 16 scalars
// for the 4x4 forms and 9 for the 3x3 ones.
bool GpuProgramData::set_uniform_4x4f(const char* uniform, const float* m)
{
    return set_uniform(uniform, UniformValue::matrices(m, 1, 4));
}
bool GpuProgramData::set_uniform_4x4d(const char* uniform, const double* m)
{
    return set_uniform(uniform, UniformValue::matrices(m, 1, 4));
}
bool GpuProgramData::set_uniform_3x3f(const char* uniform, const float* m)
{
    return set_uniform(uniform, UniformValue::matrices(m, 1, 3));
}
bool GpuProgramData::set_uniform_3x3d(const char* uniform, const double* m)
{
    return set_uniform(uniform, UniformValue::matrices(m, 1, 3));
}

// The component count comes from the caller in these four; store_array_of_kind accepts 1 to 4.
bool GpuProgramData::_set_uniform_fv(const char* uniform, const float* values, int count,
                                     int components)
{
    return set_uniform(uniform, UniformValue::array(values, count, components));
}
bool GpuProgramData::_set_uniform_dv(const char* uniform, const double* values, int count,
                                     int components)
{
    return set_uniform(uniform, UniformValue::array(values, count, components));
}
bool GpuProgramData::_set_uniform_iv(const char* uniform, const int* values, int count,
                                     int components)
{
    return set_uniform(uniform, UniformValue::array(values, count, components));
}
bool GpuProgramData::_set_uniform_ui64v(const char* uniform, const unsigned long long* values,
                                        int count, int components)
{
    return set_uniform(uniform, UniformValue::array(values, count, components));
}

// The type code comes from the caller, so the record is made here; the four values are kept as
// given.
bool GpuProgramData::_set_uniform_ui(GPU_SHADER_UNIFORM type, const char* uniform, unsigned int x,
                                     unsigned int y, unsigned int z, unsigned int w)
{
    if (!uniform)
        return false;
    bool made;
    GpuProgramUniform* u = uniform_to_write(uniform, type, &made);
    // Always stored as a four-component value, whatever the type code says.
    return store(u, made, uniform_vector<unsigned int>(x, y, z, w));
}

// ---- Built-in uniforms ----

bool GpuProgramData::set_builtin_uniform_4x4f(BUILTIN_UNIFORM which, const float* m)
{
    // A built-in without a name has nothing to be found under, so it is refused before the record
    // shortcut is tried.
    if (which < 0 || which >= NUM_BUILTIN_UNIFORMS || !builtin_uniform_names[which] || !m)
        return false;
    bool made;
    GpuProgramUniform* u = builtin_uniform_to_write(which, GPU_SHADER_UNIFORM_4X4F, &made);
    // 4x4 float matrices skip an unchanged value already sent, so setting the same matrix for each
    // draw does not cause another send.
    return store(u, made, UniformValue::matrices(m, 1, 4));
}

bool GpuProgramData::set_builtin_uniform_4f(BUILTIN_UNIFORM which, float x, float y, float z,
                                            float w)
{
    if (which < 0 || which >= NUM_BUILTIN_UNIFORMS || !builtin_uniform_names[which])
        return false;
    bool made;
    GpuProgramUniform* u = builtin_uniform_to_write(which, GPU_SHADER_UNIFORM_4F, &made);
    return store(u, made, uniform_vector<float>(x, y, z, w));
}

// ---- Subroutines ----

bool GpuProgramData::set_uniform_subroutine(GPU_SHADER_TYPE stage, const char* uniform,
                                            const char* subroutine)
{
    // The stage is checked before it indexes num_subroutine_uniforms below.
    if (!uniform || !subroutine || !is_subroutine_stage(stage))
        return false;
    if (GpuProgramUniform* found = find_uniform(uniform)) {
        // Stored names are cut to this length, so the comparison stops there too; otherwise an
        // over-long name would look different each time and force a new resolution.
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
        // Counted once, when the record is made; choosing another subroutine later leaves the
        // count alone. _uniforms_optimization_ok reads these counts to tell whether subroutine
        // uniforms exist.
        ++num_subroutine_uniforms[stage];
    }
    // A new choice needs its subroutine looked up again. Choosing the same one returned earlier
    // and keeps the resolved state.
    uniforms_optimized = false;
    return true;
}

// ---- Keyed records ----

bool GpuProgramData::gpu_buffer_set_uniform_1i(unsigned long key, int x)
{
    // Keyed values share the slot list and store() with the named ones, but are found by number
    // alone; key 0 is as good as any other.
    return set_keyed_uniform(key, uniform_vector<int>(x));
}
bool GpuProgramData::gpu_buffer_set_uniform_1f(unsigned long key, float x)
{
    return set_keyed_uniform(key, uniform_vector<float>(x));
}
bool GpuProgramData::gpu_buffer_set_uniform_4f(unsigned long key, float x, float y, float z,
                                               float w)
{
    return set_keyed_uniform(key, uniform_vector<float>(x, y, z, w));
}
bool GpuProgramData::gpu_buffer_set_uniform_4x4f(unsigned long key, const float* m)
{
    return set_keyed_uniform(key, UniformValue::matrices(m, 1, 4));
}

// ---- Name caches ----

namespace {

// Adds or overwrites one entry; a null map or key is ignored, so the callers need not test for
// caches already destroyed.
template <class Map>
void update_cache(Map* map, const char* key, typename Map::mapped_type value)
{
    if (map && key)
        (*map)[key] = value;
}

// Returns none when there is no map, no key or no entry. It never inserts, so asking for an
// unknown name does not grow the map.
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

// -1 covers both a name never cached and one cached with location -1; the two cannot be told apart
// here.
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

// Indices are unsigned, so "not cached" is 0xFFFFFFFF here and not -1 as for locations.
unsigned int GpuProgramData::_get_subroutine_index_from_cache(const char* subroutine) const
{
    return from_cache(name_caches ? &name_caches->subroutine_indices : nullptr, subroutine,
                      0xFFFFFFFFu);
}

// Locations already copied into the records are not reset; clearing uniforms_optimized is what
// marks them as out of date. The other clear functions work the same way.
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
    // The per-stage index arrays go as well, while the subroutine counts stay, because the records
    // they count are still in the cache.
    for (uint32_t*& indices : subroutine_indices) {
        delete[] indices;
        indices = nullptr;
    }
}

}  // namespace vyk
