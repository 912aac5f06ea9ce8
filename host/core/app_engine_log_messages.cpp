// The compile messages of the core and the log-messages file, for the main program.
#include "host/core/app_engine.h"

#include "host/core/core_3d.h"
#include "host/core/kernel.h"

namespace qoz {

namespace {

// Null until the host kernel has a core, so each caller below tests the result before using it. It
// is fetched again on each call and not kept, because the core can be destroyed and made anew
// between two calls.
Core3D* engine_core() { return Kernel::get()->get_core3d(); }

}  // namespace

// ---- Compile messages and the log-messages file ----

bool AppEngine::log_messages_init(const char* filename, bool enabled)
{
    Core3D* core3d = engine_core();
    // False covers two cases the caller cannot tell apart: no core yet, or a core that refused.
    return core3d && core3d->log_messages_file_init(filename, enabled);
}

bool AppEngine::log_messages_free()
{
    Core3D* core3d = engine_core();
    return core3d && core3d->log_messages_file_free();
}

void AppEngine::log_messages_clear_all()
{
    if (Core3D* core3d = engine_core())
        core3d->log_message_clear_all();
}

bool AppEngine::log_messages_open_file()
{
    Core3D* core3d = engine_core();
    return core3d && core3d->log_messages_file_open();
}

bool AppEngine::log_messages_close_file()
{
    Core3D* core3d = engine_core();
    return core3d && core3d->log_messages_file_close();
}

bool AppEngine::log_messages_write_to_file()
{
    Core3D* core3d = engine_core();
    return core3d && core3d->log_messages_file_write();
}

// The three counts belong to separate lists, so an index checked against one count must not be
// used with another list's getter.
size_t AppEngine::log_messages_gpu_program_get_num()
{
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_gpu_program_get_num() : 0;
}

size_t AppEngine::log_messages_script_lua_get_num()
{
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_script_lua_get_num() : 0;
}

size_t AppEngine::log_messages_script_python_get_num()
{
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_script_python_get_num() : 0;
}

const char* AppEngine::log_messages_gpu_program_get(size_t index)
{
    // With a count of 2, indices 0 and 1 give texts and 2 gives null. A missing core also gives
    // null, so a loop that stops at null ends in both cases.
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_gpu_program_get(index) : nullptr;
}

const char* AppEngine::log_messages_script_lua_get(size_t index)
{
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_script_lua_get(index) : nullptr;
}

const char* AppEngine::log_messages_script_python_get(size_t index)
{
    Core3D* core3d = engine_core();
    return core3d ? core3d->log_message_script_python_get(index) : nullptr;
}

}  // namespace qoz
