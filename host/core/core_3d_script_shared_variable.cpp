/*
 * Stores one script variable as three scalar stores and three arrays, with flags that tell which
 * kind was set last. Array access passes through has_element, which checks both the shared count
 * and the array's own size. There is no locking inside, so callers must hold the lock throughout,
 * including while they use a returned pointer.
 */
#include "host/core/core_3d_script_shared_variable.h"

#include <cstring>
#include <exception>
#include <utility>

#include "host/base/utils.h"

namespace qoz {

namespace {

// Swapped into place only once it is complete, so a failed allocation changes nothing.
template <typename T>
bool make_array(std::vector<T>& array, unsigned long count)
{
    try {
        // Elements start as 0, 0.0 or empty text, so a repeated init of the same type discards the
        // old values.
        std::vector<T> fresh(count);
        array.swap(fresh);
        return true;
    } catch (const std::exception&) {
        // Catches both an allocation failure and a count beyond the vector's maximum size, as both
        // exceptions derive from std::exception.
        return false;
    }
}

}  // namespace

Core3D_ScriptSharedVariable::Core3D_ScriptSharedVariable() : id(Utils::gen_id()) {}

Core3D_ScriptSharedVariable::~Core3D_ScriptSharedVariable() { cleanup(); }

void Core3D_ScriptSharedVariable::set_name(const char* text)
{
    if (text)
        name = text;
}

bool Core3D_ScriptSharedVariable::init(const char* name_text, const char* type,
                                       unsigned long num_elements)
{
    if (num_elements < 1 || !name_text || !type || !*type)
        return false;

    // The array is made before anything is written: a count too large to allocate leaves the
    // variable as it was instead of promising elements it does not have.
    bool is_known_type = true;
    // Stays true for an unknown type, which therefore passes the allocation check and still gets
    // its name and count stored.
    bool made = true;
    if (std::strcmp(type, "integer") == 0)
        made = make_array(integer_array, num_elements);
    else if (std::strcmp(type, "float") == 0)
        made = make_array(float_array, num_elements);
    else if (std::strcmp(type, "string") == 0)
        made = make_array(string_array, num_elements);
    else
        is_known_type = false;
    if (!made)
        return false;

    // The count is shared by the three arrays. After init with "integer" and 4, then "float" and
    // 10, index 6 is valid for floats, while get_value_int(6) answers 0 because that array still
    // has 4 elements.
    count = num_elements;
    name = name_text;
    set_kind(std::strcmp(type, "float") == 0, std::strcmp(type, "integer") == 0,
             std::strcmp(type, "string") == 0);
    return is_known_type;
}

void Core3D_ScriptSharedVariable::cleanup()
{
    name.clear();
    set_kind(false, false, false);
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<float>().swap(float_array);
    std::vector<int32_t>().swap(integer_array);
    std::vector<std::string>().swap(string_array);
    // The id and the scalar stores are left alone.
    count = 0;
}

void Core3D_ScriptSharedVariable::set_kind(bool is_float_kind, bool is_integer_kind,
                                           bool is_string_kind)
{
    float_flag = is_float_kind;
    integer_flag = is_integer_kind;
    string_flag = is_string_kind;
}

// ---- Scalar values ----

void Core3D_ScriptSharedVariable::setValue4f(float x, float y, float z, float w)
{
    value_4f[0] = x;
    value_4f[1] = y;
    value_4f[2] = z;
    value_4f[3] = w;
    // Only the flags change, not the arrays: after an "integer" init this makes is_float true, yet
    // get_value_int still reads its elements.
    set_kind(true, false, false);
}

void Core3D_ScriptSharedVariable::setValue4i(int x, int y, int z, int w)
{
    value_4i[0] = x;
    value_4i[1] = y;
    value_4i[2] = z;
    value_4i[3] = w;
    set_kind(false, true, false);
}

void Core3D_ScriptSharedVariable::setValueStr(const char* text)
{
    // Returning before set_kind keeps the previous kind too.
    if (!text)
        return;
    value_str = text;
    set_kind(false, false, true);
}

// ---- Array elements ----

void Core3D_ScriptSharedVariable::set_value_float(unsigned long index, float value)
{
    if (has_element(float_array, index))
        float_array[index] = value;
}

float Core3D_ScriptSharedVariable::get_value_float(unsigned long index) const
{
    return has_element(float_array, index) ? float_array[index] : 0.0f;
}

void Core3D_ScriptSharedVariable::set_value_int(unsigned long index, int value)
{
    if (has_element(integer_array, index))
        integer_array[index] = value;
}

int Core3D_ScriptSharedVariable::get_value_int(unsigned long index) const
{
    return has_element(integer_array, index) ? integer_array[index] : 0;
}

void Core3D_ScriptSharedVariable::set_value_str(unsigned long index, const char* text)
{
    if (text && has_element(string_array, index))
        string_array[index] = text;
}

const char* Core3D_ScriptSharedVariable::get_value_str(unsigned long index) const
{
    // The fallback is a string literal, so the pointer is never null and stays valid.
    return has_element(string_array, index) ? string_array[index].c_str() : "";
}

}  // namespace qoz
