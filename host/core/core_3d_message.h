// One named float message of the 3D core's message list, which the scripts of every window and
// the host program share.
#pragma once

namespace qoz {

class Core3D_Message {
public:
    static constexpr int NAME_SIZE = 128;

    Core3D_Message() = default;

    // Keeps at most NAME_SIZE - 1 characters, so the name is always terminated; null leaves
    // it empty.
    void set_name(const char* text);
    const char* get_name() const { return name; }
    void set_value_f(float v) { value = v; }
    float get_value_f() const { return value; }

private:
    char name[NAME_SIZE] = {};
    float value = 0.0f;
};

}  // namespace qoz
