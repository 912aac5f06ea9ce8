/*
 * Keeps one stop-flag pointer per thread: the constructor saves the old pointer and installs its
 * own, the destructor restores it, so nested scopes must end in reverse order.
 */
#include "host/plugin_api/script_thread_stop.h"

namespace qoz {

namespace {

thread_local const std::atomic<bool>* t_stop_flag = nullptr;

}  // namespace

ScriptThreadStop::ScriptThreadStop(const std::atomic<bool>* flag) : previous_(t_stop_flag)
{
    t_stop_flag = flag;
}

ScriptThreadStop::~ScriptThreadStop() { t_stop_flag = previous_; }

const std::atomic<bool>* ScriptThreadStop::current() { return t_stop_flag; }

}  // namespace qoz
