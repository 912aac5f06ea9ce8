// A renderer that records every call of the operation table, in order, with its arguments as
// text, runs the hook a test set for the operation, and answers what the hook or the test set
// for the operation, or else the table's default.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/foundation/renderer.h"

namespace vyk {

struct RendererCall {
    std::string name;
    std::vector<std::string> args;

    // "name(arg, arg)".
    std::string text() const;
};

class RecordingRendererBase : public Renderer {
public:
    RecordingRendererBase();
    ~RecordingRendererBase() override;

    // ---- How arguments are written: tests use the same forms for the calls they expect ----
    static std::string arg_text(bool value);
    // Quoted, or null.
    static std::string arg_text(const char* text);
    static std::string arg_text(const vec2& v);
    static std::string arg_text(const vec3& v);
    static std::string arg_text(const vec4& v);
    static std::string arg_text(const mat4& m);
    // Only a send that matches no setter is recorded with these: (program, "name") or
    // (location), and the value's scalar type, shape, components, count and data.
    static std::string arg_text(const UniformPlace& place);
    static std::string arg_text(const UniformValue& value);
    // Numbers, and enumerations as their code.
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>>
    static std::string arg_text(T value);
    // Null, or the address.
    template <class T>
    static std::string arg_text(T* pointer)
    {
        return pointer_text(static_cast<const void*>(pointer));
    }

    // ---- What was called ----
    std::vector<RendererCall> calls() const;
    std::vector<RendererCall> calls_of(const std::string& name) const;
    size_t count(const std::string& name) const;
    // The calls as text, one per element, in order.
    std::vector<std::string> call_texts() const;
    void clear_calls();

    // ---- What it answers: overloads share their name's answer ----
    template <class T>
    void set_answer(const std::string& name, T value);
    void clear_answer(const std::string& name);

    // ---- What it does: one hook per operation name ----
    // A hook runs on every call of its operation, after the call is recorded, with the call's
    // arguments, so a test can act as the graphics API would (fill a record, fail one call of
    // several). It takes the operation's parameter types exactly; for an overloaded name it
    // serves the overload whose parameters it takes. A hook that returns a value answers the
    // call (converted as set_answer converts); one that returns nothing leaves the answer to
    // set_answer or the default. A hook whose parameters match no operation of that name stops
    // the test at set_hook, naming the operation. A new hook for a name replaces the old one.
    template <class F>
    void set_hook(const std::string& name, F hook);
    void clear_hook(const std::string& name);

#define VYK_RENDERER_OP(result, name, params, args, answer) result name params override;
#define VYK_RENDERER_UNIFORM_SEND_OP(result, name, params, args, answer)
#include "core/foundation/renderer_ops.def"

    // Recorded, hooked and answered as the uniform setter whose place and kind it matches
    // (renderer_ops.def), so a value sent tagged from the engine reads as the setter a test
    // names: "gpu_program_set_uniform_4f(program, \"tint\", 1, 0, 0, 1)". A value of no setter's
    // kind, and a vector without data, as gpu_program_send_uniform itself.
    bool gpu_program_send_uniform(const UniformPlace& place, const UniformValue& value) override;

protected:
    // Collects one call's arguments: record("name")(a, b, c).
    class Recorder {
    public:
        Recorder(RecordingRendererBase* owner, const char* name) : owner_(owner), name_(name) {}
        template <class... A>
        void operator()(const A&... args)
        {
            RendererCall call{name_, {}};
            call.args.reserve(sizeof...(args));
            (call.args.push_back(arg_text(args)), ...);
            owner_->add_call(std::move(call));
        }

    private:
        RecordingRendererBase* owner_;
        const char* name_;
    };
    Recorder record(const char* name) { return Recorder(this, name); }

    // Records, hooks and answers one call as the uniform setter of that name and parameters,
    // whose answer is true by default: call_as_setter<void params>(name)(arguments...).
    template <class Signature>
    class SetterCall;
    template <class Signature>
    SetterCall<Signature> call_as_setter(const char* name)
    {
        return SetterCall<Signature>(this, name);
    }

    struct Answer {
        long long integer = 0;
        double real = 0.0;
        bool is_real = false;
        void* pointer = nullptr;

        template <class R>
        R as() const;
    };
    template <class T>
    static Answer make_answer(T value);

    // The hook's answer when it gave one, else the answer set for `name`, else the default that
    // `answer` gives.
    template <class R, class Default>
    R reply(const char* name, const Answer* hooked, Default answer);

    // Hooks by the operation's signature, written void(parameters...).
    struct HookBase {
        virtual ~HookBase() = default;
    };
    template <class Signature>
    struct Hook;
    template <class... A>
    struct Hook<void(A...)> : HookBase {
        // True when the hook answered the call.
        virtual bool run(Answer* out, A... args) = 0;
    };
    template <class R, class... A>
    struct HookOf : Hook<void(A...)> {
        explicit HookOf(std::function<R(A...)> f) : function(std::move(f)) {}
        bool run(Answer* out, A... args) override;
        std::function<R(A...)> function;
    };
    // Runs the hook of one call: run_hook<void params>(name, &answer)(arguments...).
    template <class Signature>
    class HookRunner;
    template <class... A>
    class HookRunner<void(A...)> {
    public:
        HookRunner(std::shared_ptr<HookBase> hook, Answer* out) : hook_(std::move(hook)), out_(out)
        {
        }
        bool operator()(A... args)
        {
            auto* typed = dynamic_cast<Hook<void(A...)>*>(hook_.get());
            return typed && typed->run(out_, args...);
        }

    private:
        std::shared_ptr<HookBase> hook_;
        Answer* out_;
    };
    template <class Signature>
    HookRunner<Signature> run_hook(const char* name, Answer* out)
    {
        return HookRunner<Signature>(find_hook(name), out);
    }
    template <class... A>
    class SetterCall<void(A...)> {
    public:
        SetterCall(RecordingRendererBase* owner, const char* name) : owner_(owner), name_(name) {}
        bool operator()(A... args)
        {
            owner_->record(name_)(args...);
            Answer hooked;
            const bool answered = owner_->run_hook<void(A...)>(name_, &hooked)(args...);
            return owner_->reply<bool>(name_, answered ? &hooked : nullptr, [] { return true; });
        }

    private:
        RecordingRendererBase* owner_;
        const char* name_;
    };

private:

    // Out of line, so that the hundreds of generated operations stay small.
    static std::string integer_text(long long value);
    static std::string unsigned_text(unsigned long long value);
    static std::string real_text(double value);
    static std::string pointer_text(const void* pointer);
    void add_call(RendererCall call);
    bool find_answer(const char* name, Answer* out) const;
    void store_answer(const std::string& name, const Answer& answer);
    // Stops the test when no operation of that name takes these parameters.
    static void check_hook_signature(const std::string& name, const std::type_info& signature);
    void store_hook(const std::string& name, std::shared_ptr<HookBase> hook);
    std::shared_ptr<HookBase> find_hook(const char* name) const;

    template <class R, class... A>
    void set_hook_function(const std::string& name, std::function<R(A...)> function);

    mutable std::mutex mutex_;
    std::vector<RendererCall> calls_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, std::shared_ptr<HookBase>> hooks_;
};

// ---- Templates ----

template <class T, class>
std::string RecordingRendererBase::arg_text(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return real_text(static_cast<double>(value));
    else if constexpr (std::is_enum_v<T> || std::is_signed_v<T>)
        return integer_text(static_cast<long long>(value));
    else
        return unsigned_text(static_cast<unsigned long long>(value));
}

template <class T>
RecordingRendererBase::Answer RecordingRendererBase::make_answer(T value)
{
    Answer answer;
    if constexpr (std::is_pointer_v<T>)
        answer.pointer = const_cast<void*>(static_cast<const void*>(value));
    else if constexpr (std::is_null_pointer_v<T>)
        answer.pointer = nullptr;
    else if constexpr (std::is_floating_point_v<T>) {
        answer.real = value;
        answer.is_real = true;
    } else
        answer.integer = static_cast<long long>(value);
    return answer;
}

template <class T>
void RecordingRendererBase::set_answer(const std::string& name, T value)
{
    store_answer(name, make_answer(value));
}

template <class F>
void RecordingRendererBase::set_hook(const std::string& name, F hook)
{
    set_hook_function(name, std::function(std::move(hook)));
}

template <class R, class... A>
void RecordingRendererBase::set_hook_function(const std::string& name,
                                              std::function<R(A...)> function)
{
    check_hook_signature(name, typeid(void(A...)));
    store_hook(name, std::make_shared<HookOf<R, A...>>(std::move(function)));
}

template <class R, class... A>
bool RecordingRendererBase::HookOf<R, A...>::run(Answer* out, A... args)
{
    if constexpr (std::is_void_v<R>) {
        function(args...);
        return false;
    } else {
        *out = make_answer(function(args...));
        return true;
    }
}

template <class R>
R RecordingRendererBase::Answer::as() const
{
    if constexpr (std::is_pointer_v<R>)
        return static_cast<R>(pointer);
    else if constexpr (std::is_floating_point_v<R>)
        return static_cast<R>(is_real ? real : static_cast<double>(integer));
    else
        return static_cast<R>(is_real ? static_cast<long long>(real) : integer);
}

template <class R, class Default>
R RecordingRendererBase::reply(const char* name, const Answer* hooked, Default answer)
{
    // Operations without a result, or with a reference result, always answer the default.
    if constexpr (std::is_void_v<R> || std::is_reference_v<R>)
        return answer();
    else {
        if (hooked)
            return hooked->as<R>();
        Answer set;
        return find_answer(name, &set) ? set.as<R>() : answer();
    }
}

}  // namespace vyk
