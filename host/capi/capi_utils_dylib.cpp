// Loading user libraries, calling their entry points and unloading them.
#include "host/capi/capi_utils_dylib.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/qoz_dylib.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// One loaded library. Its handle is closed when the record goes: the list and every call
// running in it each hold the record, so the last of them closes it.
struct UserLibrary {
    int id = 0;
    void* handle = nullptr;
    qoz_dylib_start_fn start = nullptr;
    qoz_dylib_stop_fn stop = nullptr;
    qoz_dylib_frame_fn frame = nullptr;
    qoz_dylib_resize_fn resize = nullptr;
    qoz_dylib_set_message_fn set_message = nullptr;
    qoz_dylib_get_message_fn get_message = nullptr;

    UserLibrary() = default;
    UserLibrary(const UserLibrary&) = delete;
    UserLibrary& operator=(const UserLibrary&) = delete;
    ~UserLibrary()
    {
        // The loader's answer changes nothing: the record goes either way.
        if (handle)
            dlclose(handle);
    }
};

// A record held for the length of a call: its use count is the number of holders.
using HeldLibrary = std::shared_ptr<UserLibrary>;

// The process-wide list, in load order. The lock covers the list only: entry points run
// outside it, so a library's slow frame holds up no other window, and one that calls back
// into these functions does not deadlock.
class UserLibraryList {
public:
    void add(HeldLibrary library)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        list_.push_back(std::move(library));
    }

    HeldLibrary find(int id)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = position(id);
        return found == list_.end() ? nullptr : *found;
    }

    // Out of the list at once, keeping the others' order; the caller's copy closes the library
    // after the lock is gone unless a call still runs in it.
    HeldLibrary take(int id)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = position(id);
        if (found == list_.end())
            return nullptr;
        HeldLibrary taken = std::move(*found);
        list_.erase(found);
        return taken;
    }

private:
    std::vector<HeldLibrary>::iterator position(int id)
    {
        return std::find_if(list_.begin(), list_.end(),
                            [id](const HeldLibrary& library) { return library->id == id; });
    }

    std::mutex mutex_;
    std::vector<HeldLibrary> list_;
};

// Never destroyed: libraries left loaded stay loaded until the process ends, and a library's
// code may still run on another thread while the program exits.
UserLibraryList& user_libraries()
{
    static UserLibraryList* const list = new UserLibraryList;
    return *list;
}

bool window_exists(int window_id) { return capi::core() && capi::window(window_id); }

const char* found_text(const void* entry_point) { return entry_point ? "found" : "NOT found"; }

template <class Entry>
void resolve(void* handle, const char* name, Entry& entry)
{
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
    vyk::LogMgr::get()->tracef("%s() function pointer %s", name,
                               found_text(reinterpret_cast<const void*>(entry)));
}

void resolve_entry_points(UserLibrary& library)
{
    resolve(library.handle, "qoz_dylib_start", library.start);
    resolve(library.handle, "qoz_dylib_stop", library.stop);
    resolve(library.handle, "qoz_dylib_frame", library.frame);
    resolve(library.handle, "qoz_dylib_resize", library.resize);
    resolve(library.handle, "qoz_dylib_set_message", library.set_message);
    resolve(library.handle, "qoz_dylib_get_message", library.get_message);
}

// Runs `call` on the library of that id, held for the call: 0 for an unknown id, else 1 with
// the entry point's answer (0 without the entry point) written when asked.
template <class Call>
int call_entry_point(int dylib_id, int* result, Call call)
{
    HeldLibrary library = user_libraries().find(dylib_id);
    if (!library)
        return 0;
    const int answer = call(*library);
    if (result)
        *result = answer;
    return 1;
}

}  // namespace

extern "C" {

QOZ_API int qoz_utils_dylib_load(int window_id, const char* filename, int* dylib_id)
{
    if (!filename || !window_exists(window_id))
        return 0;
    vyk::LogMgr::get()->tracef("Loading %s...", filename);
    // The loader opens the name itself, and would wait on a named pipe. A name without a
    // folder is the loader's to look for in the system's library folders.
    const char* refusal = nullptr;
    if (strchr(filename, '/') && !vyk::utils::is_regular_file(filename, &refusal)) {
        // In the loader's form: the file, then why.
        vyk::LogMgr::get()->tracef("Unable to load %s - Error: %s: %s", filename, filename,
                                   refusal);
        return 0;
    }
    void* handle = dlopen(filename, RTLD_LAZY);
    if (!handle) {
        const char* error = dlerror();
        vyk::LogMgr::get()->tracef("Unable to load %s - Error: %s", filename,
                                   error ? error : "");
        return 0;
    }
    auto library = std::make_shared<UserLibrary>();
    library->id = vyk::GenId();
    library->handle = handle;
    // Complete before it is listed: another thread may find it the moment it is.
    resolve_entry_points(*library);
    const int id = library->id;
    user_libraries().add(std::move(library));
    if (dylib_id)
        *dylib_id = id;
    return 1;
}

QOZ_API int qoz_utils_dylib_unload(int window_id, int dylib_id)
{
    if (!window_exists(window_id))
        return 0;
    return user_libraries().take(dylib_id) ? 1 : 0;
}

QOZ_API int qoz_utils_dylib_start(int window_id, int dylib_id, int value1, int value2,
                                  const char* message, int* result)
{
    if (!capi::core())
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    return call_entry_point(dylib_id, result, [&](UserLibrary& library) {
        if (!library.start)
            return 0;
        vyk::Renderer* renderer = window->get_renderer();
        void* gl_context =
            renderer ? renderer->render_window_opengl_get_ctx(window->get_render_window())
                     : nullptr;
        return library.start(&gl_context, value1, value2, message, nullptr);
    });
}

QOZ_API int qoz_utils_dylib_stop(int, int dylib_id, const char* message, int* result)
{
    return call_entry_point(dylib_id, result, [&](UserLibrary& library) {
        return library.stop ? library.stop(message, nullptr) : 0;
    });
}

QOZ_API int qoz_utils_dylib_frame(int, int dylib_id, float time, const char* message,
                                  int* result)
{
    return call_entry_point(dylib_id, result, [&](UserLibrary& library) {
        return library.frame ? library.frame(message, nullptr, time) : 0;
    });
}

QOZ_API int qoz_utils_dylib_resize(int, int dylib_id, int width, int height,
                                   const char* message, int* result)
{
    return call_entry_point(dylib_id, result, [&](UserLibrary& library) {
        return library.resize ? library.resize(width, height, message, nullptr) : 0;
    });
}

QOZ_API int qoz_utils_dylib_set_message(int, int dylib_id, const char* message, int* result)
{
    return call_entry_point(dylib_id, result, [&](UserLibrary& library) {
        return library.set_message ? library.set_message(message) : 0;
    });
}

QOZ_API const char* qoz_utils_dylib_get_message(int, int dylib_id)
{
    HeldLibrary library = user_libraries().find(dylib_id);
    return library && library->get_message ? library->get_message() : nullptr;
}

}  // extern "C"
