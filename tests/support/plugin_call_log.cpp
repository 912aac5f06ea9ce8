/*
 * Keeps recorded plugin calls in a list behind a mutex, so that one thread can add while another
 * reads. Queries work on the copy calls() returns, so filtering and formatting run without the
 * lock.
 */
#include "tests/support/plugin_call_log.h"

#include <utility>

namespace vyk {

std::string plugin_arg_text(const quat& q)
{
    return RecordingRendererBase::arg_text(vec4(q.x, q.y, q.z, q.w));
}

std::vector<PluginCall> PluginCallLog::calls() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

std::vector<PluginCall> PluginCallLog::calls_of(const std::string& name) const
{
    std::vector<PluginCall> found;
    for (const PluginCall& call : calls())
        if (call.name == name)
            found.push_back(call);
    return found;
}

// Copies the matching calls just to count them.
size_t PluginCallLog::count(const std::string& name) const { return calls_of(name).size(); }

std::vector<std::string> PluginCallLog::call_texts() const
{
    std::vector<std::string> texts;
    for (const PluginCall& call : calls())
        texts.push_back(call.text());
    return texts;
}

void PluginCallLog::clear_calls()
{
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.clear();
}

void PluginCallLog::add_call(PluginCall call)
{
    // Nothing called under this lock may take it again: std::mutex is not recursive.
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
}

}  // namespace vyk
