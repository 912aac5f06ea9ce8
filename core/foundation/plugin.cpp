/*
 * Keeps a plug-in's identity, state flags, owning thread and reference count, and ends the plug-in
 * when release finds no references left. Text setters copy into fixed arrays, and the trace
 * methods put the name in front before passing a message to LogMgr. The library handle decides how
 * the object ends: with one, release looks for the library's destroy entry and closes the library
 * afterwards; without one, it deletes the object directly. Within Data only the count is atomic;
 * the other fields are used without a lock.
 */
#include "core/foundation/plugin.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/base/thread.h"
#include "core/base/utils.h"

namespace vyk {

namespace {

constexpr size_t NAME_SIZE = 128;
constexpr size_t FULL_FILENAME_SIZE = 1024;
constexpr size_t DESCRIPTION_SIZE = 256;
constexpr size_t AUTHOR_SIZE = 128;
constexpr size_t BUILD_INFO_SIZE = 128;
// Holds one message on the stack of the call: vsnprintf cuts it at 4095 characters, before the
// name is added.
constexpr size_t TRACE_BUFFER_SIZE = 4096;

// Clears the whole field and keeps at most its size less one characters, so it always ends
// in zero. A null text leaves the field as it was.
template <size_t N>
void copy_field(char (&field)[N], const char* text)
{
    if (!text)
        return;
    // strncpy writes no end when the text fills its N - 1 bytes; the last byte is zero thanks to
    // this clear. With N = 128, a name of 200 characters keeps its first 127.
    memset(field, 0, N);
    strncpy(field, text, N - 1);
}

// Returns the count after the drop, decided in the same step, so two holders releasing
// together never both see zero.
int drop_reference(std::atomic<int>& ref)
{
    int count = ref.load();
    // A failed exchange reloads count, so the test runs again on the fresh value. From 2, two
    // droppers get 1 and 0; at 0 nothing is written.
    while (count > 0 && !ref.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

typedef int (*DestroyEntry)(Plugin*);
typedef int (*KillInstanceEntry)(void*);

}  // namespace

struct Plugin::Data {
    int id = utils::gen_id();
    char name[NAME_SIZE] = {};
    char full_filename[FULL_FILENAME_SIZE] = {};
    char description[DESCRIPTION_SIZE] = {};
    char author[AUTHOR_SIZE] = {};
    char build_info[BUILD_INFO_SIZE] = {};
    int version_major = 0;
    int version_minor = 0;
    int version_patch = 0;
    PLUGIN_TYPE type = PLUGIN_TYPE_NONE;
    bool core = false;
    // Holders on several threads take and drop references; the count never goes below 0.
    std::atomic<int> ref{0};
    Thread thread;
    // Null means no library to close: release then just deletes the object, and kill_instance
    // refuses.
    void* dynlib_handle = nullptr;
};

Plugin::Plugin() : d(new Data) {}

Plugin::~Plugin() { delete d; }

// ---- Logging: the plug-in's name in brackets before each message ----

#define VYK_PLUGIN_TRACE(op)                         \
    void Plugin::op(const char* format, ...)         \
    {                                                \
        if (!format)                                 \
            return;                                  \
        char text[TRACE_BUFFER_SIZE] = {};           \
        va_list args;                                \
        va_start(args, format);                      \
        vsnprintf(text, sizeof text, format, args);  \
        va_end(args);                                \
        LogMgr::get()->op("[%s] %s", d->name, text); \
    }

// The finished text goes on as a %s argument, so percent signs in it are not read as a format
// again. LogMgr needs a method of the same name for each of these.
VYK_PLUGIN_TRACE(tracef)
VYK_PLUGIN_TRACE(tracef_warning)
VYK_PLUGIN_TRACE(tracef_error)
VYK_PLUGIN_TRACE(tracef_debug)

#undef VYK_PLUGIN_TRACE

// ---- Life cycle: the base only keeps the flags ----

bool Plugin::initialize()
{
    initialized_ = true;
    return true;
}

bool Plugin::terminate()
{
    initialized_ = false;
    return true;
}

// Does not look at initialized_; the two flags are independent, and terminate leaves started_ as
// it was.
bool Plugin::start()
{
    started_ = true;
    return true;
}

bool Plugin::stop()
{
    started_ = false;
    return true;
}

bool Plugin::is_initialized() const { return initialized_; }
bool Plugin::is_started() const { return started_; }

// ---- Identity ----

int Plugin::get_id() const { return d->id; }
int Plugin::getid() const { return d->id; }
void Plugin::set_id(int id) { d->id = id; }

// Points into the object's own array: a later set_name changes the text under the caller's
// pointer.
const char* Plugin::get_name() const { return d->name; }
void Plugin::set_name(const char* name) { copy_field(d->name, name); }
const char* Plugin::get_description() const { return d->description; }
void Plugin::set_description(const char* description) { copy_field(d->description, description); }
const char* Plugin::get_author() const { return d->author; }
void Plugin::set_author(const char* author) { copy_field(d->author, author); }
const char* Plugin::get_build_info() const { return d->build_info; }
void Plugin::set_build_info(const char* build_info) { copy_field(d->build_info, build_info); }
const char* Plugin::get_full_filename() const { return d->full_filename; }
void Plugin::set_full_filename(const char* filename) { copy_field(d->full_filename, filename); }

void Plugin::set_version(int major, int minor, int patch)
{
    d->version_major = major;
    d->version_minor = minor;
    d->version_patch = patch;
}

int Plugin::get_version_major() const { return d->version_major; }
int Plugin::get_version_minor() const { return d->version_minor; }
int Plugin::get_version_patch() const { return d->version_patch; }

void Plugin::set_type(PLUGIN_TYPE type) { d->type = type; }
PLUGIN_TYPE Plugin::get_type() const { return d->type; }
void Plugin::set_core_plugin_state(bool core) { d->core = core; }
bool Plugin::get_core_plugin_state() const { return d->core; }
void Plugin::set_dynlib_handle(void* handle) { d->dynlib_handle = handle; }
void* Plugin::get_dynlib_handle() const { return d->dynlib_handle; }

// ---- References ----

int Plugin::get_ref() const { return d->ref.load(); }

// fetch_add returns the count before the addition, hence the + 1.
int Plugin::add_ref() { return d->ref.fetch_add(1) + 1; }

// Never destroys the plug-in, even when the count reaches 0; only release does that.
void Plugin::dec_ref() { drop_reference(d->ref); }

// The count starts at 0, so a release without an earlier add_ref ends the plug-in too. After a
// result of 0 the pointer is dead.
int Plugin::release()
{
    int count = drop_reference(d->ref);
    if (count > 0)
        return count;
    // Copied first, because d is freed with the object and dlclose still needs the handle.
    void* handle = d->dynlib_handle;
    if (!handle) {
        delete this;
        return 0;
    }
    // Clears any older error, so that the check below speaks of this dlsym alone.
    dlerror();
    DestroyEntry destroy = reinterpret_cast<DestroyEntry>(dlsym(handle, "vyk_plugin_destroy"));
    if (!dlerror() && destroy)
        destroy(this);
    else
        // Without its destroy entry the object would outlive the code of its own class;
        // it goes now, while that code is still mapped.
        delete this;
    // Comes last, since the destroy entry runs from the library's code.
    dlclose(handle);
    return 0;
}

// ---- Owning thread ----

Thread* Plugin::get_thread() { return &d->thread; }
Thread* Plugin::get_thread_ptr() { return &d->thread; }
void Plugin::update_thread() { d->thread.update(); }
bool Plugin::check_thread() const { return Thread() == d->thread; }

// ---- Instances ----

void* Plugin::create_instance() { return nullptr; }

// False when there is no library or no such entry; otherwise the entry's own result decides,
// nonzero meaning success.
bool Plugin::kill_instance(void* p)
{
    if (!d->dynlib_handle)
        return false;
    KillInstanceEntry kill =
        reinterpret_cast<KillInstanceEntry>(dlsym(d->dynlib_handle, "VYK_destroy_plugin"));
    if (!kill)
        return false;
    return kill(p) != 0;
}

}  // namespace vyk
