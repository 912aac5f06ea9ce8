/*
 * Keeps one process-wide record of settings, results and named values behind plain C functions, so
 * that render threads and scripts can exchange them. Setters copy the caller's data in and getters
 * copy it out, both under a single mutex that is not recursive. The field helpers and append_data
 * take that mutex themselves, while the text helpers and find_data expect it to be held already.
 * Named values form a list that grows with each set, and a lookup stops at the oldest match, so a
 * new value for an existing name shows up only after the list is cleared.
 */
#include "host/capi/app_data.h"

#include <cstring>
#include <mutex>

// Declared first so that it outlives the record at exit.
namespace {
// Every render thread writes the same record before its first frame and scripts write it
// while they run: one lock for all of it.
std::mutex g_app_params_lock;
}  // namespace

// Starts with the defaults from the header, so a getter called before any set still answers
// something usable, for instance 60000 for the benchmark duration.
qozAppParams g_app_params;

namespace {

using MutexGuard = std::lock_guard<std::mutex>;

struct PresetName {
    const char* text;
    int32_t number;
};

// The order matters: the lookup walks from the top and stops at the first text contained in the
// preset, so a preset naming two of these sizes gets the upper one's number.
const PresetName PRESETS[] = {
    {"1280x720", 1},
    {"1920x1080", 2},
    {"2560x1440", 3},
    {"3840x2160", 4},
};

// Lets a caller pass null for outputs it does not want. It takes no lock, so the getters call it
// with the lock held and read all their values from one moment.
template <typename T>
void put(T* out, const T& value)
{
    if (out)
        *out = value;
}

// The scalar fields, each read or written alone under the lock.
template <typename T>
bool write_field(T& field, T value)
{
    // Must not be called with the lock already held: std::mutex cannot be taken twice by one
    // thread.
    MutexGuard guard(g_app_params_lock);
    field = value;
    return true;
}

// The field comes by reference so that it is read after the lock is taken; passed by value, it
// would be read before the call and outside the lock.
template <typename T>
T read_field(const T& field)
{
    MutexGuard guard(g_app_params_lock);
    return field;
}

// Into the caller's variable; false for a null one.
template <typename T>
bool read_field_into(T* out, const T& field)
{
    MutexGuard guard(g_app_params_lock);
    if (!out)
        return false;
    *out = field;
    return true;
}

// Copies at most size bytes and zero-fills the rest of them. Fixed fields pass one less
// than their size and so stay terminated.
void copy_text(char* destination, const char* source, size_t size)
{
    // strnlen stops at size, so the source needs no terminator within that range. With "Off" and
    // size 31, length is 3 and the memset clears the other 28 bytes, leaving nothing of a longer
    // earlier text.
    size_t length = strnlen(source, size);
    memcpy(destination, source, length);
    memset(destination + length, 0, size - length);
}

// The fixed text fields, copied up to one character less than the field; a null text copies
// nothing. The caller holds the lock.
template <size_t N>
void text_out(char* out, const char (&field)[N])
{
    if (out)
        copy_text(out, field, N - 1);
}

// N is deduced from the array itself, so a resized field keeps its right limit. The last byte is
// not written here and stays the zero it was initialised with.
template <size_t N>
void text_in(char (&field)[N], const char* text)
{
    if (text)
        copy_text(field, text, N - 1);
}

// The first entry of that name, in the order of setting; the caller holds the lock.
qozAppData* find_data(const char* name)
{
    // The returned pointer belongs to the list and may be used only while the lock is held,
    // because a clear destroys the entry.
    for (auto& entry : g_app_params.data_list)
        if (entry->name == name)
            return entry.get();
    return nullptr;
}

// Neither name nor text may be null, since both become std::string; the callers check this or pass
// an empty text. The entry is built before the lock is taken, so its allocation and copies keep no
// other thread waiting.
bool append_data(const char* name, int32_t kind, float value, const char* text)
{
    std::unique_ptr<qozAppData> entry(new qozAppData);
    entry->name = name;
    entry->kind = kind;
    entry->value = value;
    entry->text = text;
    MutexGuard guard(g_app_params_lock);
    g_app_params.data_list.push_back(std::move(entry));
    return true;
}

}  // namespace

extern "C" {

// ---- Run mode and benchmark settings ----

bool qoz_app_get_run_mode(uint32_t* mode)
{
    return read_field_into(mode, g_app_params.run_mode);
}

bool qoz_app_set_run_mode(uint32_t mode)
{
    return write_field(g_app_params.run_mode, mode);
}

bool qoz_app_get_benchmark_duration(uint32_t* duration)
{
    return read_field_into(duration, g_app_params.benchmark_duration);
}

bool qoz_app_set_benchmark_duration(uint32_t duration)
{
    return write_field(g_app_params.benchmark_duration, duration);
}

bool qoz_app_get_mem_test_size(uint32_t* size)
{
    return read_field_into(size, g_app_params.mem_test_size);
}

bool qoz_app_set_mem_test_size(uint32_t size)
{
    return write_field(g_app_params.mem_test_size, size);
}

bool qoz_app_get_benchmark_params(uint32_t* param1, uint32_t* param2, char* text)
{
    MutexGuard guard(g_app_params_lock);
    put(param1, g_app_params.benchmark_param_1);
    put(param2, g_app_params.benchmark_param_2);
    text_out(text, g_app_params.benchmark_text);
    return true;
}

// A null text leaves the stored text as it was, but the two numbers are replaced all the same.
bool qoz_app_set_benchmark_params(uint32_t param1, uint32_t param2, const char* text)
{
    MutexGuard guard(g_app_params_lock);
    g_app_params.benchmark_param_1 = param1;
    g_app_params.benchmark_param_2 = param2;
    text_in(g_app_params.benchmark_text, text);
    return true;
}

bool qoz_app_get_descriptor(char* text)
{
    MutexGuard guard(g_app_params_lock);
    text_out(text, g_app_params.descriptor);
    return true;
}

bool qoz_app_set_descriptor(const char* text)
{
    MutexGuard guard(g_app_params_lock);
    text_in(g_app_params.descriptor, text);
    return true;
}

bool qoz_app_set_benchmark_preset(const char* preset)
{
    MutexGuard guard(g_app_params_lock);
    if (preset)
        copy_text(g_app_params.benchmark_preset, preset, sizeof g_app_params.benchmark_preset - 1);
    else
        memset(g_app_params.benchmark_preset, 0, sizeof g_app_params.benchmark_preset - 1);
    return true;
}

bool qoz_app_get_benchmark_preset_str(char* preset)
{
    MutexGuard guard(g_app_params_lock);
    text_out(preset, g_app_params.benchmark_preset);
    return true;
}

// A null output still answers true, unlike the getters built on read_field_into. The search is for
// a substring: "mode 1920x1080 full" gives 2.
bool qoz_app_get_benchmark_preset_int(int32_t* preset)
{
    MutexGuard guard(g_app_params_lock);
    if (!preset)
        return true;
    *preset = 0;
    for (const PresetName& name : PRESETS) {
        if (strstr(g_app_params.benchmark_preset, name.text)) {
            *preset = name.number;
            break;
        }
    }
    return true;
}

bool qoz_app_set_tessellation_levels(float level1, float level2)
{
    MutexGuard guard(g_app_params_lock);
    g_app_params.tessellation_level_1 = level1;
    g_app_params.tessellation_level_2 = level2;
    return true;
}

bool qoz_app_get_tessellation_levels(float* level1, float* level2)
{
    MutexGuard guard(g_app_params_lock);
    put(level1, g_app_params.tessellation_level_1);
    put(level2, g_app_params.tessellation_level_2);
    return true;
}

// ---- Benchmark result, stop request and score display ----

bool qoz_app_set_benchmark_score(uint32_t points, uint32_t fps_avg, uint32_t fps_min,
                                 uint32_t fps_max)
{
    // The flag and the four numbers change under one lock, so a thread that sees the flag set here
    // finds these scores, or later ones, when it asks for them.
    MutexGuard guard(g_app_params_lock);
    g_app_params.benchmark_completed = true;
    g_app_params.score[0] = points;
    g_app_params.score[1] = fps_avg;
    g_app_params.score[2] = fps_min;
    g_app_params.score[3] = fps_max;
    return true;
}

bool qoz_app_get_benchmark_score(uint32_t* points, uint32_t* fps_avg, uint32_t* fps_min,
                                 uint32_t* fps_max)
{
    MutexGuard guard(g_app_params_lock);
    put(points, g_app_params.score[0]);
    put(fps_avg, g_app_params.score[1]);
    put(fps_min, g_app_params.score[2]);
    put(fps_max, g_app_params.score[3]);
    return true;
}

bool qoz_app_set_benchmark_completed_state(bool state)
{
    return write_field(g_app_params.benchmark_completed, state);
}

bool qoz_app_is_benchmark_completed()
{
    return read_field(g_app_params.benchmark_completed);
}

bool qoz_app_set_stop_demo_state(bool state)
{
    return write_field(g_app_params.stop_demo, state);
}

bool qoz_app_get_stop_demo_state()
{
    return read_field(g_app_params.stop_demo);
}

bool qoz_app_set_benchmark_display_score_state(bool state)
{
    return write_field(g_app_params.display_score, state);
}

bool qoz_app_get_benchmark_display_score_state()
{
    return read_field(g_app_params.display_score);
}

// ---- Data library, artifact scanner and GPU-monitoring code name ----

bool qoz_app_set_data_dynlib_filename(const char* filename, bool absolute_path)
{
    if (!filename)
        return false;
    MutexGuard guard(g_app_params_lock);
    g_app_params.data_dynlib_filename = filename;
    g_app_params.data_dynlib_filename_absolute_path = absolute_path;
    return true;
}

const char* qoz_app_get_data_dynlib_filename()
{
    MutexGuard guard(g_app_params_lock);
    return g_app_params.data_dynlib_filename.c_str();
}

bool qoz_app_is_data_dynlib_filename_absolute_path()
{
    return read_field(g_app_params.data_dynlib_filename_absolute_path);
}

bool qoz_app_set_artifact_counters(uint32_t current, uint32_t counter2, uint32_t counter3)
{
    MutexGuard guard(g_app_params_lock);
    g_app_params.artifact_counters[0] = current;
    g_app_params.artifact_counters[1] = counter2;
    g_app_params.artifact_counters[2] = counter3;
    return true;
}

// Replaces the first counter alone: after 5, 6, 7 a call with 9 leaves 9, 6, 7.
bool qoz_app_set_current_artifact_counter(uint32_t current)
{
    return write_field(g_app_params.artifact_counters[0], current);
}

bool qoz_app_get_artifact_counters(uint32_t* current, uint32_t* counter2, uint32_t* counter3)
{
    MutexGuard guard(g_app_params_lock);
    put(current, g_app_params.artifact_counters[0]);
    put(counter2, g_app_params.artifact_counters[1]);
    put(counter3, g_app_params.artifact_counters[2]);
    return true;
}

// The answer is the stored state, not success: false means the scanner is now off. Any non-zero
// number, negative ones too, turns it on.
bool qoz_app_set_artifact_scanner_state(int state)
{
    MutexGuard guard(g_app_params_lock);
    g_app_params.artifact_scanner_state = state != 0;
    return g_app_params.artifact_scanner_state;
}

bool qoz_app_get_artifact_scanner_state()
{
    return read_field(g_app_params.artifact_scanner_state);
}

bool qoz_app_set_gpu_monitoring_app_codename(const char* codename)
{
    if (!codename)
        return false;
    MutexGuard guard(g_app_params_lock);
    g_app_params.gpu_monitoring_app_codename = codename;
    return true;
}

bool qoz_app_get_gpu_monitoring_app_codename(char* codename)
{
    if (!codename)
        return false;
    MutexGuard guard(g_app_params_lock);
    // The record holds the name at full length; it is cut to 127 characters only here, on the way
    // out.
    copy_text(codename, g_app_params.gpu_monitoring_app_codename.c_str(), 127);
    return true;
}

// ---- Named values ----

bool qoz_app_set_data_float(const char* name, float value)
{
    if (!name)
        return false;
    // The empty text is what a text lookup of this entry will copy out, so such a lookup succeeds
    // and zero-fills the buffer.
    return append_data(name, qozAppData::KIND_FLOAT, value, "");
}

bool qoz_app_set_data_str(const char* name, const char* text)
{
    if (!name || !text)
        return false;
    return append_data(name, qozAppData::KIND_TEXT, 0.0f, text);
}

bool qoz_app_is_data_available(const char* name)
{
    if (!name)
        return false;
    MutexGuard guard(g_app_params_lock);
    return find_data(name) != nullptr;
}

// On a false answer the output is left untouched, so a caller may preset it with a fallback.
bool qoz_app_get_data_float(const char* name, float* value)
{
    if (!name || !value)
        return false;
    MutexGuard guard(g_app_params_lock);
    const qozAppData* entry = find_data(name);
    if (!entry)
        return false;
    *value = entry->value;
    return true;
}

bool qoz_app_get_data_str(const char* name, char* text, size_t max_length)
{
    if (!name || !text)
        return false;
    MutexGuard guard(g_app_params_lock);
    const qozAppData* entry = find_data(name);
    if (!entry)
        return false;
    copy_text(text, entry->text.c_str(), max_length);
    return true;
}

bool qoz_app_get_data_list_size(uint64_t* size)
{
    if (!size)
        return false;
    MutexGuard guard(g_app_params_lock);
    *size = g_app_params.data_list.size();
    return true;
}

// Frees the entries along with their names and texts. Setting a name after this is the way to give
// it a new value.
bool qoz_app_clear_data_list()
{
    MutexGuard guard(g_app_params_lock);
    g_app_params.data_list.clear();
    return true;
}

}  // extern "C"
