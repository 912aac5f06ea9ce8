/*
 * Sends the host's texts to the engine's log manager, some of them also to the scripting traces
 * and scripting log held in the globals G. A formatted trace is first written into a local buffer,
 * then handed to the sender chosen for its method. Capture is a separate path: once
 * trace_install_callback has put _traces_callback on the default log, messages reaching it are
 * appended to G while the capture flag is on, and CaptureSuspended turns that flag off around a
 * trace that must stay out. The rest reads files, sums bytes and converts hexadecimal digits.
 */
#include "host/base/utils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/base/utils.h"
#include "host/base/qoz_globals.h"

namespace qoz {

namespace {

// A longer format is refused before formatting; what the arguments add is cut at the end of
// the buffer.
constexpr size_t FORMAT_LENGTH_LIMIT = 64000;
constexpr size_t TRACE_BUFFER_SIZE = 65536;

// Suspends capture on the calling thread for one scope and then restores what was there.
class CaptureSuspended {
public:
    // The old flag is saved before it is cleared, so nested scopes unwind correctly: an inner one
    // restores false, the outer one what its caller had.
    CaptureSuspended() : previous_(G.get_capture_traces()) { G.set_capture_traces(false); }
    ~CaptureSuspended() { G.set_capture_traces(previous_); }
    CaptureSuspended(const CaptureSuspended&) = delete;
    CaptureSuspended& operator=(const CaptureSuspended&) = delete;

private:
    bool previous_;
};

void to_scripting_traces(const char* text)
{
    G.add_scripting_trace(text, true);
    // Loaded once into a local, so that the pointer tested is the pointer used even if the global
    // changes in between.
    if (vyk::Log* log = G.scripting_log.load())
        log->trace(vyk::LOG_LEVEL_INFORMATION, text);
}

// ---- Where each formatted trace goes ----

void send_info_behind_blank(const char* text) { vyk::LogMgr::get()->tracef(" %s", text); }
// The text is already formatted: passing it through "%s" keeps a percent sign in it from being
// read as a new conversion.
void send_debug(const char* text) { vyk::LogMgr::get()->tracef_debug("%s", text); }
void send_warning(const char* text) { vyk::LogMgr::get()->tracef_warning("%s", text); }
void send_error(const char* text) { vyk::LogMgr::get()->tracef_error("%s", text); }
void send_simple(const char* text) { vyk::LogMgr::get()->simple_trace(text); }

void send_scripting(const char* text)
{
    vyk::LogMgr::get()->tracef("%s", text);
    G.add_scripting_trace(text, true);
    if (vyk::Log* log = G.scripting_log.load())
        log->tracef(vyk::LOG_LEVEL_INFORMATION, "%s", text);
}

void send_uncaptured(const char* text)
{
    CaptureSuspended suspended;
    vyk::LogMgr::get()->trace(text);
}

void format_and_send(void (*send)(const char*), const char* format, va_list args)
{
    // strnlen stops at the limit, so an overlong format is never scanned to its end: 63,999
    // characters pass, 64,000 do not.
    if (!format || strnlen(format, FORMAT_LENGTH_LIMIT) >= FORMAT_LENGTH_LIMIT)
        return;
    char text[TRACE_BUFFER_SIZE];
    vsnprintf(text, sizeof text, format, args);
    send(text);
}

}  // namespace

void _traces_callback(const char* text, void*)
{
    if (G.get_capture_traces())
        G.add_trace(text, false);
}

// ---- Traces ----

void Utils::trace(const char* text)
{
    if (!text)
        return;
    vyk::LogMgr::get()->trace(text);
    to_scripting_traces(text);
}

void Utils::trace_simple(const char* text)
{
    if (text)
        vyk::LogMgr::get()->simple_trace(text);
}

void Utils::trace_v2(const char* text)
{
    if (!text)
        return;
    // Lives to the end of the function, so capture is also off while the scripting traces are
    // written.
    CaptureSuspended suspended;
    vyk::LogMgr::get()->trace(text);
    to_scripting_traces(text);
}

// A variadic function cannot pass its "..." on, so each method turns it into a va_list; va_end
// runs even when format_and_send refuses the format.
#define QOZ_UTILS_FORMATTED_TRACE(name, send)    \
    void Utils::name(const char* format, ...)    \
    {                                            \
        va_list args;                            \
        va_start(args, format);                  \
        format_and_send(send, format, args);     \
        va_end(args);                            \
    }

QOZ_UTILS_FORMATTED_TRACE(tracef, send_info_behind_blank)
QOZ_UTILS_FORMATTED_TRACE(tracef_debug, send_debug)
QOZ_UTILS_FORMATTED_TRACE(tracef_warning, send_warning)
QOZ_UTILS_FORMATTED_TRACE(tracef_error, send_error)
QOZ_UTILS_FORMATTED_TRACE(trace_simplef, send_simple)
QOZ_UTILS_FORMATTED_TRACE(tracef_scripting, send_scripting)
QOZ_UTILS_FORMATTED_TRACE(tracef_v2, send_uncaptured)

#undef QOZ_UTILS_FORMATTED_TRACE

void Utils::trace_install_callback(TraceCallback callback, void* user_data)
{
    vyk::Log* log = vyk::LogMgr::get()->get_default_log();
    if (!log)
        return;
    // Reached only when there is a default log: without one the captured traces are not emptied
    // either.
    if (!callback) {
        G.clear_traces();
        callback = &_traces_callback;
    }
    log->set_trace_callback(callback, user_data);
}

// The captured traces stay in G and can still be read with get_traces.
void Utils::trace_uninstall_callback()
{
    if (vyk::Log* log = vyk::LogMgr::get()->get_default_log())
        log->set_trace_callback(nullptr, nullptr);
}

const char* Utils::get_traces() { return G.get_traces(); }

void Utils::clear_traces() { G.clear_traces(); }

// ---- Ids ----

int Utils::gen_id() { return G.gen_id(); }

// ---- Files and checksums ----

unsigned char* Utils::read_file_content(const char* path, size_t* length, const char** refusal)
{
    // A file that reads shorter than its size is being rewritten: its bytes are not the
    // file's content yet.
    return vyk::utils::read_file_content_bytes(path, length, refusal, true);
}

uint32_t Utils::get_file_checksum(const char* path)
{
    size_t length = 0;
    unsigned char* content = read_file_content(path, &length);
    // An empty file also gives 0, so the result alone does not tell it from an unreadable one.
    if (!content)
        return 0;
    uint32_t checksum = get_buffer_checksum(content, static_cast<uint32_t>(length));
    delete[] content;
    return checksum;
}

uint32_t Utils::get_buffer_checksum(const unsigned char* buffer, uint32_t length)
{
    if (!buffer)
        return 0;
    // The order of the bytes does not show: 1, 2 and 2, 1 both give 3.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum += buffer[i];
    return sum;
}

uint32_t Utils::get_buffer_checksum_v2(const unsigned char* buffer, uint32_t length)
{
    if (!buffer)
        return 0;
    uint32_t sum1 = 0;
    uint32_t sum2 = 0;
    // sum2 adds up the running sums, which makes the order count: bytes 1, 2 end with sum1 3 and
    // sum2 4, giving 1027, while 2, 1 end with 3 and 5, giving 1283.
    for (uint32_t i = 0; i < length; ++i) {
        sum1 = (sum1 + buffer[i]) % 255;
        sum2 = (sum2 + sum1) % 255;
    }
    return sum2 * 256 + sum1;
}

// ---- Small conversions and system calls ----

unsigned char Utils::to_hex(char c)
{
    // toupper is undefined for negative values other than EOF, which a signed char above 127 would
    // become without the cast.
    int upper = toupper(static_cast<unsigned char>(c));
    if (upper >= '0' && upper <= '9')
        return static_cast<unsigned char>(upper - '0');
    // 'A' is 65 and gives 10; 'f' is raised to 'F', 70, and gives 15.
    return static_cast<unsigned char>(upper - 55);
}

bool Utils::open_url(const char* url) { return vyk::utils::open_url(url); }

int Utils::sys_exec(const char*, const char*, const char*) { return 0; }

}  // namespace qoz
