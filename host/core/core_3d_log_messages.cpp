// The core's three lists of compile messages and the log-messages file they are written to,
// with the errors that failed a scene's start.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"

namespace qoz {

namespace {

// A longer format is refused before formatting; what the arguments add is cut at the end of
// the buffer.
constexpr size_t MESSAGE_FORMAT_LIMIT = 64000;
// The longest accepted format has 63999 characters, which leaves 65535 - 63999 = 1536 for what its
// arguments add, besides the terminator.
constexpr size_t MESSAGE_BUFFER_SIZE = 65536;
const char* const SECTION_SEPARATOR =
    "-------------------------------------------------------------";

}  // namespace

// ---- Adding and reading ----

std::deque<std::string>& Core3D::message_list(MessageList list)
{
    // Hands out the list itself, not a copy, so the caller must hold log_messages_lock for as long
    // as it uses the reference. Python leaves the switch and shares the final return, which gives
    // every path a list.
    switch (list) {
    case MessageList::GPU_PROGRAM:
        return log_messages_gpu_program;
    case MessageList::LUA:
        return log_messages_lua;
    case MessageList::PYTHON:
        break;
    }
    return log_messages_python;
}

// Common path of the three printf-style functions below. The text is formatted on the caller's
// stack before the lock is taken, so a slow format does not block other threads.
void Core3D::add_log_message(MessageList list, bool to_main_log, const char* format,
                             va_list args)
{
    // strnlen stops at the limit, so an overlong or unterminated format is not read past 64000
    // characters. A refused format is dropped without a trace.
    if (!format || strnlen(format, MESSAGE_FORMAT_LIMIT) >= MESSAGE_FORMAT_LIMIT)
        return;
    char text[MESSAGE_BUFFER_SIZE];
    vsnprintf(text, sizeof text, format, args);
    {
        vyk::ThreadLockGuard guard(log_messages_lock);
        message_list(list).emplace_back(text);
    }
    // Lua messages are only stored here, even though their function passes true as well. The trace
    // runs after the lock is released, so writing the main log does not hold up users of the
    // lists.
    if (to_main_log && list != MessageList::LUA)
        Utils::trace(text);
}

size_t Core3D::message_count(MessageList list)
{
    // The count can be out of date once the lock is released; message_at covers that by checking
    // the index again.
    vyk::ThreadLockGuard guard(log_messages_lock);
    return message_list(list).size();
}

// Returns null past the end, so a loop overtaken by a clear must expect it. Appending to a deque
// leaves its existing strings in place, so the pointer survives later messages, but not a clear of
// the list.
const char* Core3D::message_at(MessageList list, size_t index)
{
    vyk::ThreadLockGuard guard(log_messages_lock);
    std::deque<std::string>& messages = message_list(list);
    return index < messages.size() ? messages[index].c_str() : nullptr;
}

// Defines the add, count and read functions of one list. The variadic add has to turn its
// arguments into a va_list, because add_log_message cannot take the dots themselves.
#define QOZ_CORE3D_MESSAGE_LIST(add, get_num, get, list)              \
    void Core3D::add(const char* format, ...)                         \
    {                                                                 \
        va_list args;                                                 \
        va_start(args, format);                                       \
        add_log_message(list, true, format, args);                    \
        va_end(args);                                                 \
    }                                                                 \
    size_t Core3D::get_num() { return message_count(list); }          \
    const char* Core3D::get(size_t index) { return message_at(list, index); }

QOZ_CORE3D_MESSAGE_LIST(log_message_gpu_program, log_message_gpu_program_get_num,
                        log_message_gpu_program_get, MessageList::GPU_PROGRAM)
QOZ_CORE3D_MESSAGE_LIST(log_message_script_lua, log_message_script_lua_get_num,
                        log_message_script_lua_get, MessageList::LUA)
QOZ_CORE3D_MESSAGE_LIST(log_message_script_python, log_message_script_python_get_num,
                        log_message_script_python_get, MessageList::PYTHON)

#undef QOZ_CORE3D_MESSAGE_LIST

void Core3D::log_message_clear_all()
{
    // One lock spans all three clears, so log_messages_file_write copies the lists either all
    // before or all after them.
    vyk::ThreadLockGuard guard(log_messages_lock);
    log_messages_gpu_program.clear();
    log_messages_lua.clear();
    log_messages_python.clear();
}

// ---- The log-messages file ----

bool Core3D::log_messages_file_init(const char* filename, bool enabled)
{
    if (!filename)
        return false;
    // A second call succeeds but changes nothing: the first file name and enabled state stay until
    // log_messages_file_free.
    if (log_messages_log)
        return true;
    // The name is kept because log_messages_file_open needs it again later.
    log_messages_filename = filename;
    log_messages_log = vyk::LogMgr::get()->create_log(filename, enabled);
    log_messages_log->set_trace_level_threshold(vyk::LOG_LEVEL_INFORMATION);
    // Time-only headers: every line begins "(HH:MM:SS) ".
    log_messages_log->set_trace_header_mode(1);
    return true;
}

bool Core3D::log_messages_file_free()
{
    // The messages go even if no file was ever set up, and the result is true either way.
    log_message_clear_all();
    if (log_messages_log) {
        log_messages_log->close();
        vyk::LogMgr::get()->kill_log(log_messages_log);
        // With the pointer null, open, close and write return false, and a new init can create
        // another log.
        log_messages_log = nullptr;
    }
    return true;
}

bool Core3D::log_messages_file_open()
{
    return log_messages_log && log_messages_log->open(log_messages_filename.c_str(), false);
}

bool Core3D::log_messages_file_close() { return log_messages_log && log_messages_log->close(); }

bool Core3D::log_messages_file_write()
{
    if (!log_messages_log)
        return false;
    struct Section {
        const char* title;
        std::deque<std::string> messages;
    };
    Section sections[] = {
        {">>> GPU Programs", {}},
        {">>> Lua scripts", {}},
        {">>> Python scripts", {}},
    };
    // Written from copies: the log is not to be held up by compiling threads, nor they by it.
    {
        vyk::ThreadLockGuard guard(log_messages_lock);
        sections[0].messages = log_messages_gpu_program;
        sections[1].messages = log_messages_lua;
        sections[2].messages = log_messages_python;
    }
    size_t not_kept = 0;
    Section errors = {">>> Errors", {}};
    for (std::string& line : errors_since_start(&not_kept))
        errors.messages.push_back(std::move(line));
    if (not_kept > 0)
        errors.messages.push_front("(" + std::to_string(not_kept) +
                                   " earlier error lines are in the main log)");
    // The list holds pointers so that the sections, with all their messages, are not copied again.
    // An empty section gets no heading, so a start without messages writes nothing and still
    // returns true.
    for (const Section* section : {&sections[0], &sections[1], &sections[2], &errors}) {
        if (section->messages.empty())
            continue;
        log_messages_log->trace(vyk::LOG_LEVEL_INFORMATION, SECTION_SEPARATOR);
        log_messages_log->trace(vyk::LOG_LEVEL_INFORMATION, section->title);
        log_messages_log->trace(vyk::LOG_LEVEL_INFORMATION, SECTION_SEPARATOR);
        for (const std::string& message : section->messages)
            log_messages_log->trace(vyk::LOG_LEVEL_INFORMATION, message.c_str());
    }
    return true;
}

// Begins a new start: old compile messages go, and the present error count becomes the zero point
// for errors_since_start.
void Core3D::log_messages_mark_start()
{
    log_message_clear_all();
    start_error_mark.store(vyk::LogMgr::get()->error_count(), std::memory_order_release);
}

// Returns the newest kept error lines logged after the mark and reports how many more are no
// longer kept. With count 12, mark 5 and 4 kept lines, since is 7, not_kept is 3 and all 4 lines
// are returned. With count 6 instead, since is 1 and the first 3 lines are erased.
std::vector<std::string> Core3D::errors_since_start(size_t* not_kept)
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    std::vector<std::string> kept = log->recent_errors();
    const size_t count = log->error_count();
    const size_t mark = start_error_mark.load(std::memory_order_acquire);
    // A mark above the count belongs to a log that started again since.
    const size_t since = count > mark ? count - mark : 0;
    *not_kept = since > kept.size() ? since - kept.size() : 0;
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(since - *not_kept));
    return kept;
}

}  // namespace qoz
