#include "host/base/qoz_globals.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"

namespace qoz {

QozGlobals G;

namespace {

constexpr size_t SCRIPTING_TRACE_LINE_SIZE = 4096;

// Suspended by trace_v2 for the duration of its call, on its own thread only: a message
// traced meanwhile by another thread is still captured.
thread_local bool t_capture_traces = true;

// Drops whole lines from the oldest end until the text fits again. When no line break
// allows that without losing the newest line too, the oldest bytes go instead.
void keep_newest(std::string& text, size_t capacity)
{
    if (text.size() <= capacity)
        return;
    size_t excess = text.size() - capacity;
    size_t line_end = text.find('\n', excess - 1);
    if (line_end != std::string::npos && line_end + 1 < text.size())
        text.erase(0, line_end + 1);
    else
        text.erase(0, excess);
}

}  // namespace

struct QozGlobals::Data {
    int qoz_version[4] = {0, 6, 0, 1};
    std::string app_directory;
    std::string scripting_libs_directory;
    std::string command_line;
    std::string hw_platform = "pc";

    // One lock for both texts: they are appended from the host thread and every render
    // thread, and the capture callback runs inside the default log's own lock.
    std::mutex traces_lock;
    std::string traces;
    std::string scripting_traces;

    // Scripts of all windows read and write the arrays from their render threads; a
    // reallocation must never meet an element access.
    mutable std::mutex arrays_lock;
    std::unique_ptr<int32_t[]> script_array_int;
    size_t script_array_int_size = 0;
    std::unique_ptr<float[]> script_array_float;
    size_t script_array_float_size = 0;
    // The texts one after the other in one block, each of script_array_char_len + 1 bytes: a
    // block per text would cost the allocator's own bytes many times over for short texts.
    std::unique_ptr<char[]> script_array_char;
    size_t script_array_char_count = 0;
    size_t script_array_char_len = 0;

    char* text_at(size_t index) const
    {
        return script_array_char.get() + index * (script_array_char_len + 1);
    }
};

QozGlobals::QozGlobals() : d(new Data) {}

QozGlobals::~QozGlobals() { delete d; }

// ---- Version and ids ----

int QozGlobals::get_qoz_version(int index) const
{
    if (index < 0 || index > 3)
        return -1;
    return d->qoz_version[index];
}

void QozGlobals::set_qoz_version(int major, int minor, int patch, int build)
{
    d->qoz_version[0] = major;
    d->qoz_version[1] = minor;
    d->qoz_version[2] = patch;
    d->qoz_version[3] = build;
}

int QozGlobals::gen_id() { return vyk::GenId(); }

// ---- Settings texts ----

namespace {

void store_text(std::string& field, const char* text)
{
    if (text)
        field = text;
}

}  // namespace

const char* QozGlobals::get_app_directory() const { return d->app_directory.c_str(); }
void QozGlobals::set_app_directory(const char* dir) { store_text(d->app_directory, dir); }

const char* QozGlobals::get_scripting_libs_directory() const
{
    return d->scripting_libs_directory.c_str();
}

void QozGlobals::set_scripting_libs_directory(const char* dir)
{
    store_text(d->scripting_libs_directory, dir);
}

const char* QozGlobals::get_command_line() const { return d->command_line.c_str(); }
void QozGlobals::set_command_line(const char* text) { store_text(d->command_line, text); }
const char* QozGlobals::get_hw_platform() const { return d->hw_platform.c_str(); }
void QozGlobals::set_hw_platform(const char* text) { store_text(d->hw_platform, text); }

// ---- Captured traces ----

bool QozGlobals::add_trace(const char* text, bool new_line)
{
    std::lock_guard<std::mutex> guard(d->traces_lock);
    if (text)
        d->traces += text;
    if (new_line)
        d->traces += '\n';
    keep_newest(d->traces, TRACES_CAPACITY);
    return true;
}

const char* QozGlobals::get_traces()
{
    thread_local std::string copy;
    std::lock_guard<std::mutex> guard(d->traces_lock);
    copy = d->traces;
    return copy.c_str();
}

bool QozGlobals::clear_traces()
{
    std::lock_guard<std::mutex> guard(d->traces_lock);
    d->traces.clear();
    return true;
}

bool QozGlobals::get_capture_traces() const { return t_capture_traces; }
void QozGlobals::set_capture_traces(bool state) { t_capture_traces = state; }

// ---- Scripting traces ----

bool QozGlobals::add_scripting_trace(const char* text, bool new_line)
{
    if (!text)
        return false;
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char line[SCRIPTING_TRACE_LINE_SIZE] = {};
    // A longer text is cut at the end of the line buffer.
    snprintf(line, sizeof line, "%02d:%02d:%02d - %s%s", local.tm_hour, local.tm_min,
             local.tm_sec, text, new_line ? "\r\n" : "");
    std::lock_guard<std::mutex> guard(d->traces_lock);
    d->scripting_traces += line;
    keep_newest(d->scripting_traces, TRACES_CAPACITY);
    return true;
}

const char* QozGlobals::get_scripting_traces()
{
    thread_local std::string copy;
    std::lock_guard<std::mutex> guard(d->traces_lock);
    copy = d->scripting_traces;
    return copy.c_str();
}

bool QozGlobals::clear_scripting_traces()
{
    std::lock_guard<std::mutex> guard(d->traces_lock);
    d->scripting_traces.clear();
    return true;
}

// ---- Global script arrays ----

namespace {

// The first `count` + 1 elements zeroed, or null (logged) when there is no memory for them.
template <class T>
std::unique_ptr<T[]> script_array_zeroed(const char* function, size_t count)
{
    std::unique_ptr<T[]> block(new (std::nothrow) T[count + 1]());
    if (!block)
        vyk::LogMgr::get()->tracef_error("%s: no memory for %zu elements", function, count);
    return block;
}

bool script_array_elements_fit(const char* function, size_t count)
{
    if (count <= QozGlobals::SCRIPT_ARRAY_MAX_ELEMENTS)
        return true;
    vyk::LogMgr::get()->tracef_error("%s: %zu elements, more than the %zu a global array holds",
                                     function, count, QozGlobals::SCRIPT_ARRAY_MAX_ELEMENTS);
    return false;
}

// A number array of `count` elements in place of the one held; an array of 0 elements leaves
// the one held as it is. The new block is made outside the lock, and only the swap holds it.
template <class T>
bool replace_script_array(const char* function, size_t count, std::mutex& lock,
                          std::unique_ptr<T[]>& array, size_t& size)
{
    if (count == 0)
        return true;
    if (!script_array_elements_fit(function, count))
        return false;
    std::unique_ptr<T[]> elements = script_array_zeroed<T>(function, count);
    if (!elements)
        return false;
    std::lock_guard<std::mutex> guard(lock);
    array = std::move(elements);
    size = count;
    return true;
}

// The bytes of count texts of characters + 1 bytes each, when they are within the limit.
bool script_array_text_bytes_fit(size_t count, size_t characters, size_t* bytes)
{
    const char* function = "global_array_char_alloc";
    if (characters < SIZE_MAX && !__builtin_mul_overflow(count, characters + 1, bytes) &&
        *bytes <= QozGlobals::SCRIPT_ARRAY_MAX_TEXT_BYTES)
        return true;
    vyk::LogMgr::get()->tracef_error(
        "%s: %zu texts of %zu characters, more than the %zu bytes a global array holds", function,
        count, characters, QozGlobals::SCRIPT_ARRAY_MAX_TEXT_BYTES);
    return false;
}

}  // namespace

bool QozGlobals::alloc_script_array_int(size_t count)
{
    return replace_script_array("global_array_int_alloc", count, d->arrays_lock,
                                d->script_array_int, d->script_array_int_size);
}

bool QozGlobals::alloc_script_array_float(size_t count)
{
    return replace_script_array("global_array_float_alloc", count, d->arrays_lock,
                                d->script_array_float, d->script_array_float_size);
}

bool QozGlobals::alloc_script_array_char(size_t count, size_t characters)
{
    if (count == 0 || characters == 0)
        return true;
    size_t bytes = 0;
    if (!script_array_text_bytes_fit(count, characters, &bytes))
        return false;
    std::unique_ptr<char[]> texts(new (std::nothrow) char[bytes]());
    if (!texts) {
        vyk::LogMgr::get()->tracef_error("global_array_char_alloc: no memory for %zu bytes", bytes);
        return false;
    }
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    d->script_array_char = std::move(texts);
    d->script_array_char_count = count;
    d->script_array_char_len = characters;
    return true;
}

void QozGlobals::kill_script_array_int()
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    d->script_array_int.reset();
    d->script_array_int_size = 0;
}

void QozGlobals::kill_script_array_float()
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    d->script_array_float.reset();
    d->script_array_float_size = 0;
}

void QozGlobals::kill_script_array_char()
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    d->script_array_char.reset();
    d->script_array_char_count = 0;
    d->script_array_char_len = 0;
}

size_t QozGlobals::script_array_int_size() const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    return d->script_array_int_size;
}

size_t QozGlobals::script_array_float_size() const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    return d->script_array_float_size;
}

size_t QozGlobals::script_array_char_size() const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    return d->script_array_char_count;
}

size_t QozGlobals::script_array_char_len() const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    return d->script_array_char_len;
}

bool QozGlobals::script_array_int_set(size_t index, int32_t value)
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (!d->script_array_int || index >= d->script_array_int_size)
        return false;
    d->script_array_int[index] = value;
    return true;
}

bool QozGlobals::script_array_int_get(size_t index, int32_t* out) const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (!d->script_array_int || index >= d->script_array_int_size)
        return false;
    if (out)
        *out = d->script_array_int[index];
    return true;
}

bool QozGlobals::script_array_float_set(size_t index, float value)
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (!d->script_array_float || index >= d->script_array_float_size)
        return false;
    d->script_array_float[index] = value;
    return true;
}

bool QozGlobals::script_array_float_get(size_t index, float* out) const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (!d->script_array_float || index >= d->script_array_float_size)
        return false;
    if (out)
        *out = d->script_array_float[index];
    return true;
}

bool QozGlobals::script_array_char_set(size_t index, const char* text)
{
    if (!text)
        return false;
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (index >= d->script_array_char_count)
        return false;
    // Kept: a text holds one character less than the array was made for.
    size_t length = strnlen(text, d->script_array_char_len - 1);
    char* element = d->text_at(index);
    memset(element, 0, d->script_array_char_len + 1);
    memcpy(element, text, length);
    return true;
}

bool QozGlobals::script_array_char_get(size_t index, char* out, size_t out_size) const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (index >= d->script_array_char_count)
        return false;
    if (!out || out_size == 0)
        return true;
    const char* element = d->text_at(index);
    size_t length = strnlen(element, out_size - 1);
    memcpy(out, element, length);
    out[length] = '\0';
    return true;
}

bool QozGlobals::script_array_char_get_padded(size_t index, char* out) const
{
    std::lock_guard<std::mutex> guard(d->arrays_lock);
    if (index >= d->script_array_char_count)
        return false;
    if (!out)
        return true;
    // An array exists only with a string size of at least 1.
    const size_t characters = d->script_array_char_len - 1;
    const char* element = d->text_at(index);
    const size_t length = strnlen(element, characters);
    memcpy(out, element, length);
    memset(out + length, 0, characters - length);
    return true;
}

}  // namespace qoz
