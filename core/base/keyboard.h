// The key states of one window and the map between engine key codes and the
// macOS virtual key codes by which the states are indexed.
#pragma once

#include "core/base/key_code.h"

namespace vyk {

class Keyboard {
public:
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool init();

    // The pair of an engine code in the map that every keyboard is made from; false (and
    // `vk` untouched) for a code without one. Never adds a pair.
    static bool find_virtual_key(unsigned int code, unsigned int* vk);

    // 0 for an engine code without a pair; the map never changes after init.
    unsigned int convert_kc_to_vk(unsigned int code) const;
    // 0 for a virtual key without a pair.
    unsigned int convert_vk_to_kc(unsigned int vk) const;

    // Virtual keys are taken modulo 256.
    bool set_virtual_key_state(int vk, char state);
    bool is_virtual_key_down(int vk) const;

    // An engine code without a pair sets nothing (false) and is never down.
    bool set_key_state(KeyCode code, char state);
    bool is_key_down(KeyCode code) const;

    bool is_key_down_raw(unsigned int index) const;

    bool update_key_buffer();
    bool clear_key_buffer();

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
