// One named float message of the 3D core's message list.
#pragma once

namespace qoz {

class Core3D_Message {
public:
    Core3D_Message() = default;

    // Null leaves the name empty; at most 127 characters are kept.
    void set_name(const char* text);
    const char* get_name() const { return name; }
    void set_value_f(float v) { value = v; }
    float get_value_f() const { return value; }

private:
    char name[128] = {};
    float value = 0.0f;
};

}  // namespace qoz
