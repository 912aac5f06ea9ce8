/*
 * Measures the time spent in chosen GL and SDL calls by standing in front of them. Functions
 * defined here under the entry points' own names catch direct calls, and the replaced SDL lookup
 * hands out wrappers for the names in its table. Both routes end in timed(), which adds to a total
 * kept per thread; take_seconds() reads and clears that total.
 */
#include "bench/driver_clock.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstring>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Each thread has its own total, so adding needs no lock, and a take on one thread never sees
// another's calls.
thread_local Clock::duration t_spent{};

// The entry point that a name has after this program's own: the driver's, or SDL's.
template <class Function>
Function next(const char* name)
{
    // RTLD_NEXT searches the libraries after this one. An ordinary lookup could find the function
    // of the same name below, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Calls `function` with the arguments, its time added to the thread's count.
template <class Function, class... Arguments>
void timed(Function function, Arguments... arguments)
{
    // Elapsed time, not processor time: a call that blocks counts for as long as it waits. The
    // result of the call is dropped, so only functions returning void fit.
    const Clock::time_point start = Clock::now();
    function(arguments...);
    t_spent += Clock::now() - start;
}

// A stand-in for an entry point handed out by SDL's lookup: it keeps the driver's address
// that the lookup gave. `Name` tells the stand-ins of one signature apart.
template <const char* Name, class Function>
struct LookedUp;
// Matching on the pointer type recovers the argument list, which gives call() exactly the
// signature its callers expect.
template <const char* Name, class... Arguments>
struct LookedUp<Name, void (*)(Arguments...)> {
    using Function = void (*)(Arguments...);
    // One pointer per name and signature: glFinish and glFlush share a signature, and without the
    // name they would share this pointer too.
    static inline Function driver = nullptr;
    static void call(Arguments... arguments) { timed(driver, arguments...); }
    static void* stand_in(void* found)
    {
        driver = reinterpret_cast<Function>(found);
        // A null lookup result stays null, so a caller that tests for a missing entry point still
        // finds it missing.
        return found ? reinterpret_cast<void*>(&call) : nullptr;
    }
};

// A string literal cannot be a template argument, but a named static array can.
constexpr char COMPILE_SHADER[] = "glCompileShader";
constexpr char LINK_PROGRAM[] = "glLinkProgram";
constexpr char DRAW_RANGE_ELEMENTS[] = "glDrawRangeElements";
constexpr char FINISH[] = "glFinish";
constexpr char FLUSH[] = "glFlush";
constexpr char CLEAR[] = "glClear";

struct StandIn {
    const char* name;
    void* (*make)(void* found);
};

// Each name serves twice, as the text the lookup compares and as the template argument that picks
// the wrapper.
const StandIn STAND_INS[] = {
    {COMPILE_SHADER, LookedUp<COMPILE_SHADER, PFNGLCOMPILESHADERPROC>::stand_in},
    {LINK_PROGRAM, LookedUp<LINK_PROGRAM, PFNGLLINKPROGRAMPROC>::stand_in},
    {DRAW_RANGE_ELEMENTS, LookedUp<DRAW_RANGE_ELEMENTS, PFNGLDRAWRANGEELEMENTSPROC>::stand_in},
    {FINISH, LookedUp<FINISH, void (*)()>::stand_in},
    {FLUSH, LookedUp<FLUSH, void (*)()>::stand_in},
    {CLEAR, LookedUp<CLEAR, void (*)(GLbitfield)>::stand_in},
};

}  // namespace

// To time one interval, call once at its start and drop the result, then again at its end.
double DriverClock::take_seconds()
{
    const double seconds = std::chrono::duration<double>(t_spent).count();
    t_spent = Clock::duration::zero();
    return seconds;
}

}  // namespace bench

// ---- The entry points the engine's libraries reach in this program ----

using bench::next;
using bench::timed;

extern "C" {

void* SDL_GL_GetProcAddress(const char* name)
{
    // Resolved at the first call and kept for later ones.
    static const auto lookup = next<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* found = lookup(name);
    // Names outside the table, and a null name, get SDL's own answer unchanged.
    for (const bench::StandIn& entry : bench::STAND_INS)
        if (name && std::strcmp(name, entry.name) == 0)
            return entry.make(found);
    return found;
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto swap = next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    timed(swap, window);
}

void glClear(GLbitfield mask)
{
    static const auto clear = next<void (*)(GLbitfield)>("glClear");
    timed(clear, mask);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto draw = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    timed(draw, mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto draw =
        next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    timed(draw, mode, count, type, indices);
}

void glFinish()
{
    static const auto finish = next<void (*)()>("glFinish");
    timed(finish);
}

void glFlush()
{
    static const auto flush = next<void (*)()>("glFlush");
    timed(flush);
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels)
{
    static const auto read =
        next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    timed(read, x, y, width, height, format, type, pixels);
}

}  // extern "C"
