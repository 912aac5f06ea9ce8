// The shared variables of the script API, over the 3D core's store: every lookup and the
// read or write that follows it happen under the store's lock, in one call of
// Core3D::shared_variable_apply.
#include "host/capi/capi_utils_shared_variable.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/qoz_globals.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_utils_sized.h"
#include "host/core/core_3d.h"
#include "host/core/core_3d_script_shared_variable.h"

namespace {

using Variable = qoz::Core3D_ScriptSharedVariable;

// The most elements of a variable's array: as many numbers as a global array holds, a
// sixteenth of that of texts, each of which is a string object of its own (32 bytes empty).
unsigned long shared_array_limit(const char* type)
{
    const unsigned long numbers = qoz::QozGlobals::SCRIPT_ARRAY_MAX_ELEMENTS;
    return std::strcmp(type, "string") == 0 ? numbers / 16 : numbers;
}

// 1 when the core has a variable of the name, after running the action on it under the lock.
int on_variable(const char* name, const qoz::Core3D::SharedVariableAction& action)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->shared_variable_apply(name, action) ? 1 : 0;
}

// The calling thread's copy of the last text a getter read. A pointer into a variable would
// be read after the lock is let go, while a set or kill on another thread may free it; this
// copy only this thread replaces.
std::string& thread_text()
{
    thread_local std::string text;
    return text;
}

template <class Read>
int text_pointer(const char* name, char** out, Read read)
{
    if (!out)
        return 0;
    std::string& copy = thread_text();
    if (!on_variable(name, [&](Variable& v) { copy = read(v); }))
        return 0;
    *out = copy.data();
    return 1;
}

// At most size - 1 characters, terminated; the whole length tells the caller of a cut.
template <class Read>
bool sized_text(const char* name, char* buffer, size_t size, size_t* length, Read read)
{
    std::string copy;
    if (!on_variable(name, [&](Variable& v) { copy = read(v); }))
        return false;
    if (length)
        *length = copy.size();
    if (buffer && size > 0) {
        const size_t copied = std::min(copy.size(), size - 1);
        std::memcpy(buffer, copy.data(), copied);
        buffer[copied] = '\0';
    }
    return true;
}

template <class T>
int copy_four(const char* name, T* out, const T* (Variable::*values)() const)
{
    if (!out)
        return 0;
    return on_variable(name, [&](Variable& v) { std::copy_n((v.*values)(), 4, out); });
}

}  // namespace

namespace qoz {
namespace capi {

bool shared_variable_get_value_str(const char* name, char* buffer, size_t size, size_t* length)
{
    return sized_text(name, buffer, size, length,
                      [](const Variable& v) { return v.getValueStr(); });
}

bool shared_variable_get_array_value_str(const char* name, size_t index, char* buffer,
                                         size_t size, size_t* length)
{
    return sized_text(name, buffer, size, length,
                      [index](const Variable& v) { return v.get_value_str(index); });
}

}  // namespace capi
}  // namespace qoz

extern "C" {

// ---- Creation and removal ----

QOZ_API int qoz_utils_shared_variable_create(int, int* id, const char* name)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !name)
        return 0;
    auto* variable = new Variable;
    variable->set_name(name);
    const int new_id = variable->getid();
    core->shared_variable_add(variable);
    if (id)
        *id = new_id;
    return 1;
}

QOZ_API int qoz_utils_shared_variable_create_v2(int, int* id, const char* name,
                                                const char* type, unsigned long count)
{
    qoz::Core3D* core = qoz::capi::core();
    // An empty type would make a variable without a name that no lookup finds.
    if (!core || !name || !type || !*type || count == 0 ||
        !qoz::capi::count_fits(__func__, count, "elements", shared_array_limit(type),
                               "a shared variable"))
        return 0;
    auto* variable = new Variable;
    // An unknown type keeps the name and count and answers false, which scripts still get 1
    // for; an array too large to allocate keeps neither.
    variable->init(name, type, count);
    if (variable->get_num_elements() != count) {
        delete variable;
        return 0;
    }
    const int new_id = variable->getid();
    core->shared_variable_add(variable);
    if (id)
        *id = new_id;
    return 1;
}

QOZ_API int qoz_utils_shared_variable_kill(int, const char* name)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->shared_variable_kill(name) ? 1 : 0;
}

QOZ_API int qoz_utils_shared_variable_killall(int)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->shared_variable_killall() ? 1 : 0;
}

QOZ_API int qoz_utils_shared_variable_is_exist(int, const char* name)
{
    return on_variable(name, nullptr);
}

// ---- Scalar values ----

QOZ_API int qoz_utils_shared_variable_set_value_4f(int, const char* name, float x, float y,
                                                   float z, float w)
{
    return on_variable(name, [=](Variable& v) { v.setValue4f(x, y, z, w); });
}

QOZ_API int qoz_utils_shared_variable_get_value_4f(int, const char* name, float* values)
{
    return copy_four(name, values, &Variable::getValue4f);
}

QOZ_API int qoz_utils_shared_variable_set_value_4i(int, const char* name, int x, int y, int z,
                                                   int w)
{
    return on_variable(name, [=](Variable& v) { v.setValue4i(x, y, z, w); });
}

QOZ_API int qoz_utils_shared_variable_get_value_4i(int, const char* name, int* values)
{
    return copy_four(name, values, &Variable::getValue4i);
}

QOZ_API int qoz_utils_shared_variable_set_value_str(int, const char* name, const char* value)
{
    if (!value)
        return 0;
    return on_variable(name, [value](Variable& v) { v.setValueStr(value); });
}

QOZ_API int qoz_utils_shared_variable_get_value_str(int, const char* name, char** value)
{
    return text_pointer(name, value, [](const Variable& v) { return v.getValueStr(); });
}

// ---- Array elements ----

QOZ_API int qoz_utils_shared_variable_set_array_value_1f(int, const char* name,
                                                         unsigned long index, float value)
{
    return on_variable(name, [=](Variable& v) { v.set_value_float(index, value); });
}

QOZ_API int qoz_utils_shared_variable_get_array_value_1f(int, const char* name,
                                                         unsigned long index, float* value)
{
    if (!value)
        return 0;
    return on_variable(name, [=](Variable& v) { *value = v.get_value_float(index); });
}

QOZ_API int qoz_utils_shared_variable_set_array_value_1i(int, const char* name,
                                                         unsigned long index, int value)
{
    return on_variable(name, [=](Variable& v) { v.set_value_int(index, value); });
}

QOZ_API int qoz_utils_shared_variable_get_array_value_1i(int, const char* name,
                                                         unsigned long index, int* value)
{
    if (!value)
        return 0;
    return on_variable(name, [=](Variable& v) { *value = v.get_value_int(index); });
}

QOZ_API int qoz_utils_shared_variable_set_array_value_str(int, const char* name,
                                                          unsigned long index, const char* value)
{
    if (!value)
        return 0;
    return on_variable(name, [=](Variable& v) { v.set_value_str(index, value); });
}

QOZ_API int qoz_utils_shared_variable_get_array_value_str(int, const char* name,
                                                          unsigned long index, char** value)
{
    return text_pointer(name, value,
                        [index](const Variable& v) { return v.get_value_str(index); });
}

}  // extern "C"
