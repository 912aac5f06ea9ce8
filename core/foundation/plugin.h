// Base of every plug-in, built in or loaded from a library: identity, reference count,
// owning thread, name-prefixed logging and the four life-cycle operations.
#pragma once

#include <atomic>

#include "core/foundation/plugin_type.h"

namespace vyk {

class Thread;

class Plugin {
public:
    Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Plug-in interfaces and plug-in classes append their own operations after these,
    // keeping this order.
    virtual ~Plugin();
    virtual void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void tracef_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void tracef_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void tracef_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual bool initialize();
    virtual bool terminate();
    virtual bool start();
    virtual bool stop();

    bool is_initialized() const;
    bool is_started() const;

    int get_id() const;
    int getid() const;
    // An implementation made apart from the plug-in the manager holds (a plug-in's work library)
    // takes that plug-in's id, and logs and answers under it.
    void set_id(int id);
    const char* get_name() const;
    void set_name(const char* name);
    const char* get_description() const;
    void set_description(const char* description);
    const char* get_author() const;
    void set_author(const char* author);
    const char* get_build_info() const;
    void set_build_info(const char* build_info);
    const char* get_full_filename() const;
    void set_full_filename(const char* filename);
    void set_version(int major, int minor, int patch);
    int get_version_major() const;
    int get_version_minor() const;
    int get_version_patch() const;
    void set_type(PLUGIN_TYPE type);
    PLUGIN_TYPE get_type() const;
    void set_core_plugin_state(bool core);
    bool get_core_plugin_state() const;
    void set_dynlib_handle(void* handle);
    void* get_dynlib_handle() const;

    int get_ref() const;
    int add_ref();
    void dec_ref();
    // Drops one reference; at zero the plug-in is destroyed (through its own library when
    // it came from one) and must not be used again.
    int release();

    Thread* get_thread();
    Thread* get_thread_ptr();
    void update_thread();
    bool check_thread() const;

    void* create_instance();
    bool kill_instance(void* p);

protected:
    // The main thread runs the life cycle of every listed plug-in, while a render thread may
    // start or stop its own renderer.
    std::atomic<bool> initialized_{false};
    std::atomic<bool> started_{false};

private:
    struct Data;
    Data* d;
};

}  // namespace vyk

// Every plug-in library exports these two. The manager creates a plug-in through the first
// and destroys it through the second, so the object lives and dies in its library's code.
extern "C" {
vyk::Plugin* vyk_plugin_create();
int vyk_plugin_destroy(vyk::Plugin* plugin);
}
