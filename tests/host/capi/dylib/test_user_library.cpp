// User libraries for the user-library tests. The full one exports every entry point, answers
// each with a number of its own and reports its last call's arguments through its message;
// its frame clears the current GL framebuffer to the colour a "clear r g b a" message names,
// and waits at the gate that a "gate <address>" message names (user_library_gate.h). Built with
// USER_LIBRARY_FRAME_ONLY it exports the frame entry point alone.
//
// Plain C++ with no inline statics or template statics: the compiler would mark
// those unique, and the loader would then never unload the library.
#include <dlfcn.h>
#include <sched.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "host/capi/qoz_dylib.h"
#include "tests/host/capi/dylib/user_library_gate.h"

#ifndef USER_LIBRARY_FRAME_ONLY

namespace {

std::mutex report_mutex;
char report[512] = "";
std::atomic<UserLibraryGate*> gate_seen{nullptr};

const char* text(const char* message) { return message ? message : "null"; }

const char* pointer(const void* reserved) { return reserved ? "set" : "null"; }

__attribute__((format(printf, 1, 2))) void set_report(const char* format, ...)
{
    std::lock_guard<std::mutex> guard(report_mutex);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(report, sizeof(report), format, arguments);
    va_end(arguments);
}

// Waits while the gate is shut; false for any other message.
bool pass_gate(const char* message)
{
    void* address = nullptr;
    if (!message || std::sscanf(message, "gate %p", &address) != 1 || !address)
        return false;
    auto* gate = static_cast<UserLibraryGate*>(address);
    gate_seen = gate;
    ++gate->entered;
    while (!gate->open)
        sched_yield();
    return true;
}

// The program has GL loaded and a context current: the library takes the functions from it.
bool clear_to_named_colour(const char* message)
{
    float r = 0, g = 0, b = 0, a = 0;
    if (!message || std::sscanf(message, "clear %f %f %f %f", &r, &g, &b, &a) != 4)
        return false;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned int);
    auto clear_color = reinterpret_cast<ClearColor>(dlsym(RTLD_DEFAULT, "glClearColor"));
    auto clear = reinterpret_cast<Clear>(dlsym(RTLD_DEFAULT, "glClear"));
    if (!clear_color || !clear)
        return false;
    const unsigned int COLOR_BUFFER_BIT = 0x00004000;
    clear_color(r, g, b, a);
    clear(COLOR_BUFFER_BIT);
    return true;
}

__attribute__((destructor)) void unloading()
{
    if (UserLibraryGate* gate = gate_seen)
        gate->unloaded = true;
}

}  // namespace

#endif

extern "C" {

#ifdef USER_LIBRARY_FRAME_ONLY

int qoz_dylib_frame(const char*, void*, float) { return 5; }

#else

int qoz_dylib_start(void** gl_context, int value1, int value2, const char* message,
                    void* reserved)
{
    set_report("start(%p, %d, %d, %s, %s)", gl_context ? *gl_context : nullptr, value1, value2,
               text(message), pointer(reserved));
    return 10;
}

int qoz_dylib_stop(const char* message, void* reserved)
{
    set_report("stop(%s, %s)", text(message), pointer(reserved));
    return 11;
}

int qoz_dylib_frame(const char* message, void* reserved, float time)
{
    if (pass_gate(message))
        return 12;
    const bool cleared = clear_to_named_colour(message);
    set_report("frame(%s, %s, %g)", text(message), pointer(reserved), time);
    return cleared ? 13 : 14;
}

int qoz_dylib_resize(int width, int height, const char* message, void* reserved)
{
    set_report("resize(%d, %d, %s, %s)", width, height, text(message), pointer(reserved));
    return 15;
}

int qoz_dylib_set_message(const char* message)
{
    set_report("set_message(%s)", text(message));
    return 16;
}

const char* qoz_dylib_get_message(void) { return report; }

#endif

}  // extern "C"
