// A renderer that records every call of the operation table, in order, with its arguments as
// text, and answers what the test set for the operation or else the table's default.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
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

#define VYK_RENDERER_OP(result, name, params, args, answer) result name params override;
#include "core/foundation/renderer_ops.def"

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

    // The answer set for `name`, else the default that `answer` gives.
    template <class R, class Default>
    R reply(const char* name, Default answer);

private:
    struct Answer {
        long long integer = 0;
        double real = 0.0;
        bool is_real = false;
        void* pointer = nullptr;

        template <class R>
        R as() const;
    };

    // Out of line, so that the hundreds of generated operations stay small.
    static std::string integer_text(long long value);
    static std::string unsigned_text(unsigned long long value);
    static std::string real_text(double value);
    static std::string pointer_text(const void* pointer);
    void add_call(RendererCall call);
    bool find_answer(const char* name, Answer* out) const;
    void store_answer(const std::string& name, const Answer& answer);

    mutable std::mutex mutex_;
    std::vector<RendererCall> calls_;
    std::map<std::string, Answer> answers_;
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
void RecordingRendererBase::set_answer(const std::string& name, T value)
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
    store_answer(name, answer);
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
R RecordingRendererBase::reply(const char* name, Default answer)
{
    // Operations without a result, or with a reference result, always answer the default.
    if constexpr (std::is_void_v<R> || std::is_reference_v<R>)
        return answer();
    else {
        Answer set;
        return find_answer(name, &set) ? set.as<R>() : answer();
    }
}

}  // namespace vyk
