/*
 * Turns the operation table in renderer_ops.def into a renderer that logs its calls. The table is
 * included several times under different macro definitions: for the signatures that hooks are
 * checked against, for the method bodies, and for the switch that maps a tagged uniform to its
 * setter. Each generated body records the call, runs the hook of that name and then lets reply
 * choose the result. The log, the answers and the hooks share one mutex, held only while they are
 * read or changed and not while a hook runs.
 */
#include "tests/support/recording_renderer_base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeindex>

#include "core/base/mat4.h"
#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/uniform_value.h"

namespace vyk {

namespace {

std::string floats_text(const float* values, size_t count)
{
    std::string text = "(";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        text += RecordingRendererBase::arg_text(values[i]);
    }
    return text + ")";
}

}  // namespace

std::string RendererCall::text() const
{
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += args[i];
    }
    return text + ")";
}

RecordingRendererBase::RecordingRendererBase() = default;
RecordingRendererBase::~RecordingRendererBase() = default;

// ---- Argument texts ----

std::string RecordingRendererBase::arg_text(bool value) { return value ? "true" : "false"; }

std::string RecordingRendererBase::arg_text(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

std::string RecordingRendererBase::arg_text(const vec2& v)
{
    const float values[] = {v.x, v.y};
    return floats_text(values, 2);
}

std::string RecordingRendererBase::arg_text(const vec3& v)
{
    const float values[] = {v.x, v.y, v.z};
    return floats_text(values, 3);
}

std::string RecordingRendererBase::arg_text(const vec4& v)
{
    const float values[] = {v.x, v.y, v.z, v.w};
    return floats_text(values, 4);
}

std::string RecordingRendererBase::arg_text(const mat4& m) { return floats_text(m.m, 16); }

std::string RecordingRendererBase::arg_text(const UniformPlace& place)
{
    if (place.form == UNIFORM_PLACE_AT_LOCATION)
        return "(" + integer_text(place.location) + ")";
    return "(" + pointer_text(place.program) + ", " + arg_text(place.name) + ")";
}

std::string RecordingRendererBase::arg_text(const UniformValue& value)
{
    // Indexed by the enumerations' codes, so the names must stay in the enumerators' order.
    static const char* const SCALARS[] = {"int", "uint", "float", "double", "uint64"};
    static const char* const SHAPES[] = {"vector", "array", "matrices"};
    // Checked before indexing, so a code past the last name prints "?" instead of reading beyond
    // the tables. One vector of four floats without data reads "(float vector of 4, 1, null)".
    const bool known = value.scalar <= UNIFORM_SCALAR_UINT64 && value.shape <= UNIFORM_SHAPE_MATRIX;
    return std::string("(") + (known ? SCALARS[value.scalar] : "?") + " " +
           (known ? SHAPES[value.shape] : "?") + " of " + integer_text(value.components) + ", " +
           integer_text(value.count) + ", " + pointer_text(value.data) + ")";
}

std::string RecordingRendererBase::integer_text(long long value) { return std::to_string(value); }

std::string RecordingRendererBase::unsigned_text(unsigned long long value)
{
    return std::to_string(value);
}

std::string RecordingRendererBase::real_text(double value)
{
    char text[32];
    // %g keeps six significant digits: 0.1f reads "0.1" and 1234567 reads "1.23457e+06". Values
    // that differ only beyond the sixth digit get the same text.
    snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string RecordingRendererBase::pointer_text(const void* pointer)
{
    if (!pointer)
        return "null";
    char text[32];
    // The form of %p is up to the platform's C library, so expected texts should be built with
    // arg_text rather than typed.
    snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// ---- Calls and answers ----

void RecordingRendererBase::add_call(RendererCall call)
{
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<RendererCall> RecordingRendererBase::calls() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    // A copy, so the caller can walk it while other calls are being recorded.
    return calls_;
}

std::vector<RendererCall> RecordingRendererBase::calls_of(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<RendererCall> found;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
                 [&name](const RendererCall& call) { return call.name == name; });
    return found;
}

size_t RecordingRendererBase::count(const std::string& name) const { return calls_of(name).size(); }

std::vector<std::string> RecordingRendererBase::call_texts() const
{
    std::vector<std::string> texts;
    for (const RendererCall& call : calls())
        texts.push_back(call.text());
    return texts;
}

void RecordingRendererBase::clear_calls()
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Only the log is emptied; answers and hooks stay in force.
    calls_.clear();
}

void RecordingRendererBase::store_answer(const std::string& name, const Answer& answer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Unlike a hook's, the name is not checked against the table, so a misspelt one is stored
    // quietly.
    answers_[name] = answer;
}

void RecordingRendererBase::clear_answer(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex_);
    answers_.erase(name);
}

bool RecordingRendererBase::find_answer(const char* name, Answer* out) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = answers_.find(name);
    if (it == answers_.end())
        return false;
    *out = it->second;
    return true;
}

// ---- Hooks ----

namespace {

// Every operation's name with its signature, written void(parameters...).
const std::multimap<std::string, std::type_index>& operation_signatures()
{
    // A multimap, since an overloaded name has one entry for each parameter list. The result type
    // is written as void throughout, so a hook's own return type plays no part in the match.
    static const std::multimap<std::string, std::type_index> signatures = {
#define VYK_RENDERER_OP(result, name, params, args, answer) {#name, typeid(void params)},
#define VYK_RENDERER_UNIFORM_OP(name, params, args, place, value, key, sent) \
    {#name, typeid(void params)},
#include "core/foundation/renderer_ops.def"
    };
    return signatures;
}

}  // namespace

void RecordingRendererBase::check_hook_signature(const std::string& name,
                                                 const std::type_info& signature)
{
    auto range = operation_signatures().equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == std::type_index(signature))
            return;
    fprintf(stderr,
            "RecordingRenderer: the hook for \"%s\" does not take the parameters of any operation "
            "of that name\n",
            name.c_str());
    // Without this stop a mismatched hook would be stored, fail the dynamic_cast in HookRunner on
    // each call and so silently not run.
    abort();
}

void RecordingRendererBase::store_hook(const std::string& name, std::shared_ptr<HookBase> hook)
{
    std::lock_guard<std::mutex> guard(mutex_);
    hooks_[name] = std::move(hook);
}

void RecordingRendererBase::clear_hook(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex_);
    hooks_.erase(name);
}

std::shared_ptr<RecordingRendererBase::HookBase> RecordingRendererBase::find_hook(
    const char* name) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = hooks_.find(name);
    // The caller shares ownership, so a hook that clears or replaces itself while running stays
    // alive until its call ends.
    return it == hooks_.end() ? nullptr : it->second;
}

// ---- The operations ----

// The hook runs outside the lock, so it may call the renderer itself.
#define VYK_RENDERER_OP(result, name, params, args, answer)                                \
    result RecordingRendererBase::name params                                              \
    {                                                                                      \
        record(#name) args;                                                                \
        Answer hooked;                                                                     \
        bool answered = run_hook<void params>(#name, &hooked) args;                        \
        return reply<result>(#name, answered ? &hooked : nullptr,                          \
                             [&]() -> result { return answer; });                          \
    }
// Left empty because gpu_program_send_uniform is written by hand below.
#define VYK_RENDERER_UNIFORM_SEND_OP(result, name, params, args, answer)
#include "core/foundation/renderer_ops.def"

bool RecordingRendererBase::gpu_program_send_uniform(const UniformPlace& place,
                                                     const UniformValue& value)
{
    // A vector without data skips the lookup, while an array or matrix without data still goes to
    // its setter if one matches.
    if (value.data || value.shape != UNIFORM_SHAPE_VECTOR) {
        switch (uniform_send_key(place, value)) {
// Plain operations expand to nothing here, so only uniform setters become cases, each recorded,
// hooked and answered under the setter's own name.
#define VYK_RENDERER_OP(result, name, params, args, answer)
#define VYK_RENDERER_UNIFORM_OP(name, params, args, place_, value_, key, sent) \
    case key: return call_as_setter<void params>(#name) sent;
#include "core/foundation/renderer_ops.def"
        default: break;
        }
    }
    // Reached when no key matched, or for a vector without data. Only here do a hook or an answer
    // set under gpu_program_send_uniform take part. The answer is true unless the test gave
    // another.
    return call_as_setter<void(const UniformPlace&, const UniformValue&)>(
        "gpu_program_send_uniform")(place, value);
}

}  // namespace vyk
