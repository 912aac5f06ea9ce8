#include "platform/platform_frame_fences.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/platform_report.h"

namespace platform {

namespace {

// A frame that takes this long is a driver that hangs, not a slow frame: it is no longer
// waited for.
const int FRAME_WAIT_LIMIT_MS = 30000;
const GLuint64 NANOSECONDS_PER_MILLISECOND = 1000000;

// Looked up once; whether the current context has them is decided from its version and
// extensions, since Linux loaders answer a stub for any name.
struct SyncEntryPoints {
    PFNGLFENCESYNCPROC fence_sync = nullptr;
    PFNGLCLIENTWAITSYNCPROC client_wait_sync = nullptr;
    PFNGLDELETESYNCPROC delete_sync = nullptr;
    PFNGLGETSTRINGIPROC get_stringi = nullptr;
    const GLubyte* (*get_string)(GLenum) = nullptr;
    void (*get_integerv)(GLenum, GLint*) = nullptr;
    void (*flush)() = nullptr;
    void (*finish)() = nullptr;
};

// SDL's lookup, as gl_get_proc_address makes it: the fences stand below the contexts that
// own them.
template <class Function>
void look_up(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

const SyncEntryPoints& sync_entry_points()
{
    static std::once_flag once;
    static SyncEntryPoints gl;
    std::call_once(once, [] {
        look_up(gl.fence_sync, "glFenceSync");
        look_up(gl.client_wait_sync, "glClientWaitSync");
        look_up(gl.delete_sync, "glDeleteSync");
        look_up(gl.get_stringi, "glGetStringi");
        look_up(gl.get_string, "glGetString");
        look_up(gl.get_integerv, "glGetIntegerv");
        look_up(gl.flush, "glFlush");
        look_up(gl.finish, "glFinish");
    });
    return gl;
}

// Whole names only: "GL_ARB_sync" is not "GL_ARB_sync_extra".
bool has_extension(const char* list, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = list ? std::strstr(list, name) : nullptr; at;
         at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

bool current_context_has_fences(const SyncEntryPoints& gl)
{
    if (!gl.fence_sync || !gl.client_wait_sync || !gl.delete_sync || !gl.get_string)
        return false;
    int major = 0, minor = 0;
    const char* version = reinterpret_cast<const char*>(gl.get_string(GL_VERSION));
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        major = minor = 0;
    if (major > 3 || (major == 3 && minor >= 2))
        return true;
    if (major < 3)
        return has_extension(reinterpret_cast<const char*>(gl.get_string(GL_EXTENSIONS)),
                             "GL_ARB_sync");
    // GL 3.0 and 3.1 list their extensions one by one.
    GLint count = 0;
    if (gl.get_integerv && gl.get_stringi)
        gl.get_integerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(gl.get_stringi(GL_EXTENSIONS, i));
        if (name && std::strcmp(name, "GL_ARB_sync") == 0)
            return true;
    }
    return false;
}

GLsync as_sync(void* fence) { return static_cast<GLsync>(fence); }

}  // namespace

void FrameFences::present_paced()
{
    const SyncEntryPoints& gl = sync_entry_points();
    std::lock_guard<std::mutex> guard(mutex_);
    ++counts_.presented;
    if (support_ == SUPPORT_UNKNOWN)
        support_ = current_context_has_fences(gl) ? SUPPORT_FENCES : SUPPORT_FINISH;
    GLsync fence = support_ == SUPPORT_FENCES ? gl.fence_sync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)
                                              : nullptr;
    if (!fence) {
        // Nothing to wait on later: this frame is finished now, and with it all before it.
        if (gl.finish)
            gl.finish();
        while (!fences_.empty())
            retire_oldest(true);
        ++counts_.finished;
        return;
    }
    fences_.push_back(fence);
    // The driver starts on a frame when it is flushed: now, so that it renders this frame
    // while the caller builds the next.
    gl.flush();
    while (fences_.size() > MAX_IN_FLIGHT)
        wait_oldest();
    retire_signalled();
}

void FrameFences::present_unpaced()
{
    std::lock_guard<std::mutex> guard(mutex_);
    ++counts_.presented;
    ++counts_.finished;
}

bool FrameFences::finish_all()
{
    std::lock_guard<std::mutex> guard(mutex_);
    bool all = true;
    while (!fences_.empty())
        all = wait_oldest() && all;
    return all;
}

void FrameFences::discard()
{
    std::lock_guard<std::mutex> guard(mutex_);
    while (!fences_.empty())
        retire_oldest(false);
}

bool FrameFences::has_fences() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return !fences_.empty();
}

GLFrameCounts FrameFences::counts() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return counts_;
}

bool FrameFences::wait_oldest()
{
    const GLenum answer =
        sync_entry_points().client_wait_sync(as_sync(fences_.front()), GL_SYNC_FLUSH_COMMANDS_BIT,
                                              FRAME_WAIT_LIMIT_MS * NANOSECONDS_PER_MILLISECOND);
    const bool finished = answer == GL_ALREADY_SIGNALED || answer == GL_CONDITION_SATISFIED;
    if (answer == GL_TIMEOUT_EXPIRED)
        report_error("Platform - a frame did not finish within %d ms: it is no longer waited for",
                     FRAME_WAIT_LIMIT_MS);
    else if (!finished)
        report_error("Platform - the wait for a frame failed");
    retire_oldest(finished);
    return finished;
}

// Fences signal in order: the first one still unsignalled ends the look.
void FrameFences::retire_signalled()
{
    while (!fences_.empty()) {
        const GLenum answer = sync_entry_points().client_wait_sync(as_sync(fences_.front()), 0, 0);
        if (answer != GL_ALREADY_SIGNALED && answer != GL_CONDITION_SATISFIED)
            return;
        retire_oldest(true);
    }
}

void FrameFences::retire_oldest(bool finished)
{
    sync_entry_points().delete_sync(as_sync(fences_.front()));
    fences_.pop_front();
    if (finished)
        ++counts_.finished;
}

}  // namespace platform
