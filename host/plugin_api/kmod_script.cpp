/*
 * Gives script hosts their shared defaults: the plug-in type, no stopping from outside, no threads
 * to wait for, and access to the calling thread's stop request.
 */
#include "host/plugin_api/kmod_script.h"

#include "host/plugin_api/script_thread_stop.h"

namespace qoz {

KmodScript::KmodScript() { set_type(vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE); }

// Pure in the class yet defined here, because the destructor of every derived host calls it.
KmodScript::~KmodScript() {}

bool KmodScript::set_stop_flag(void*, const std::atomic<bool>*) { return false; }

bool KmodScript::end_script_threads() { return true; }

const std::atomic<bool>* KmodScript::thread_stop_request() { return ScriptThreadStop::current(); }

}  // namespace qoz
