// What a recording plug-in fake keeps: every call of its operation table, in order, with its
// arguments as text in the forms of the recording renderer. The row macro below turns a
// plug-in's operation table into a fake: each operation is recorded, then runs the test's
// hook `on_<name>` when one is set (which answers and may write the outputs, as the plug-in
// would), else answers the table's default and writes nothing.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "tests/support/recording_renderer_base.h"

namespace vyk {

using PluginCall = RendererCall;

template <class T>
std::string plugin_arg_text(const T& value)
{
    return RecordingRendererBase::arg_text(value);
}
std::string plugin_arg_text(const quat& q);
template <class R, class... A>
std::string plugin_arg_text(R (*function)(A...))
{
    return RecordingRendererBase::arg_text(reinterpret_cast<const void*>(function));
}

class PluginCallLog {
public:
    std::vector<PluginCall> calls() const;
    std::vector<PluginCall> calls_of(const std::string& name) const;
    size_t count(const std::string& name) const;
    // "name(arg, arg)", one per call, in order.
    std::vector<std::string> call_texts() const;
    void clear_calls();

protected:
    class Recorder {
    public:
        Recorder(PluginCallLog* owner, const char* name) : owner_(owner), name_(name) {}
        template <class... A>
        void operator()(const A&... args)
        {
            owner_->add_call(PluginCall{name_, {plugin_arg_text(args)...}});
        }

    private:
        PluginCallLog* owner_;
        const char* name_;
    };
    Recorder record(const char* name) { return Recorder(this, name); }

private:
    void add_call(PluginCall call);

    mutable std::mutex mutex_;
    std::vector<PluginCall> calls_;
};

// Records one call into a double's own call records: record("name")(a, b) makes a Call named
// `name`, hands it each argument in order through note_argument(call, argument) and appends it.
// Numbers go to the record's `numbers`, out-pointers are left out; a double's own overloads of
// note_argument for its Call keep the objects and texts it is handed.
template <class Call, class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
void note_argument(Call& call, T number)
{
    call.numbers.push_back(double(number));
}
template <class Call, class T>
void note_argument(Call&, T*)
{
}

template <class Call>
class CallRecorder {
public:
    CallRecorder(std::vector<Call>* calls, const char* name) : calls_(calls)
    {
        call_.operation = name;
    }
    template <class... A>
    void operator()(const A&... args)
    {
        (note_argument(call_, args), ...);
        calls_->push_back(std::move(call_));
    }

private:
    std::vector<Call>* calls_;
    Call call_;
};

// Makes `hook` answer `flag`, as it reads at each call, when its operation answers bool; other
// hooks are left alone. A double's constructor runs it over its table to answer every bool
// operation from one switch.
template <class... A>
void answer_bools_with(std::function<bool(A...)>& hook, const bool& flag)
{
    hook = [&flag](A...) { return flag; };
}
template <class Signature>
void answer_bools_with(std::function<Signature>&, const bool&)
{
}

}  // namespace vyk

// One operation of a fake: recorded, then the hook or the default answer.
#define VYK_RECORDING_PLUGIN_OP(result, name, params, args, answer)                             \
    std::function<result params> on_##name;                                                     \
    result name params override                                                                 \
    {                                                                                           \
        record(#name) args;                                                                     \
        if (on_##name)                                                                          \
            return on_##name args;                                                              \
        return answer;                                                                          \
    }
// The interface keeps the places the host never calls.
#define VYK_RECORDING_PLUGIN_SLOT(name)
#define VYK_RECORDING_PLUGIN_OPS(TABLE) TABLE(VYK_RECORDING_PLUGIN_OP, VYK_RECORDING_PLUGIN_SLOT)
