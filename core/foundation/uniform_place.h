// Where a uniform value goes: the uniform of a name in a program (the program in use), or a
// location in the program in use. With the tagged value it is all that a renderer's one uniform
// send takes, whichever named setter the value came through.
#pragma once

#include <cstdint>

#include "core/foundation/uniform_value.h"

namespace vyk {

class GpuProgramData;

enum UNIFORM_PLACE_FORM : uint8_t {
    UNIFORM_PLACE_BY_NAME = 0,
    UNIFORM_PLACE_AT_LOCATION,
};

// Points at a name it does not own: a place lives no longer than the call it is passed to.
struct UniformPlace {
    UNIFORM_PLACE_FORM form;
    GpuProgramData* program;
    const char* name;
    int location;

    static UniformPlace by_name(GpuProgramData* program, const char* name)
    {
        return {UNIFORM_PLACE_BY_NAME, program, name, -1};
    }
    static UniformPlace at(int location)
    {
        return {UNIFORM_PLACE_AT_LOCATION, nullptr, nullptr, location};
    }
};

// One key per form of place and kind of value (uniform_kind_key), for switches over both.
constexpr int uniform_send_key(UNIFORM_PLACE_FORM form, int kind_key)
{
    return kind_key * 2 + static_cast<int>(form);
}
inline int uniform_send_key(const UniformPlace& place, const UniformValue& value)
{
    return uniform_send_key(place.form, uniform_kind_key(value));
}

}  // namespace vyk
