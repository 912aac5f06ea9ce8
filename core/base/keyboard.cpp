/*
 * Keeps one byte of state per virtual key and reaches it from engine key codes through a fixed
 * table. init() copies the table into key_map; until then set_key_state and is_key_down find no
 * pair and return false, while the virtual-key methods already work. find_virtual_key reads the
 * table itself and needs neither an instance nor init(). The states are atomic and may be used
 * from several threads without a lock, but the map is not, so init() must finish before other
 * threads look up codes.
 */
#include "core/base/keyboard.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace vyk {

namespace {

struct KeyPair {
    KeyCode code;
    uint32_t vk;
};

// Every engine key with a macOS virtual key; the platform's scancodes reach virtual
// keys through these pairs as well, so this table is the only place they live.
constexpr KeyPair KEY_PAIRS[] = {
    {KEY_ESCAPE, 53},        {KEY_1, 18},            {KEY_2, 19},
    {KEY_3, 20},             {KEY_4, 21},            {KEY_5, 23},
    {KEY_6, 22},             {KEY_7, 26},            {KEY_8, 28},
    {KEY_9, 25},             {KEY_0, 29},            {KEY_MINUS, 27},
    {KEY_EQUALS, 24},        {KEY_TAB, 48},          {KEY_Q, 12},
    {KEY_W, 13},             {KEY_E, 14},            {KEY_R, 15},
    {KEY_T, 17},             {KEY_Y, 16},            {KEY_U, 32},
    {KEY_I, 34},             {KEY_O, 31},            {KEY_P, 35},
    {KEY_LEFT_BRACKET, 33},  {KEY_RIGHT_BRACKET, 30}, {KEY_RETURN, 36},
    {KEY_A, 0},              {KEY_S, 1},             {KEY_D, 2},
    {KEY_F, 3},              {KEY_G, 5},             {KEY_H, 4},
    {KEY_J, 38},             {KEY_K, 40},            {KEY_L, 37},
    {KEY_BACKSLASH, 42},     {KEY_Z, 6},             {KEY_X, 7},
    {KEY_C, 8},              {KEY_V, 9},             {KEY_B, 11},
    {KEY_N, 45},             {KEY_M, 46},            {KEY_COMMA, 43},
    {KEY_PERIOD, 47},        {KEY_SLASH, 44},        {KEY_KP_MULTIPLY, 67},
    {KEY_SPACE, 49},         {KEY_CAPS_LOCK, 57},    {KEY_F1, 122},
    {KEY_F2, 120},           {KEY_F3, 99},           {KEY_F4, 118},
    {KEY_F5, 96},            {KEY_F6, 97},           {KEY_F7, 98},
    {KEY_F8, 100},           {KEY_F9, 101},          {KEY_F10, 109},
    {KEY_KP_7, 89},          {KEY_KP_8, 91},         {KEY_KP_9, 92},
    {KEY_KP_MINUS, 78},      {KEY_KP_4, 86},         {KEY_KP_5, 87},
    {KEY_KP_6, 88},          {KEY_KP_PLUS, 69},      {KEY_KP_1, 83},
    {KEY_KP_2, 84},          {KEY_KP_3, 85},         {KEY_KP_0, 82},
    {KEY_KP_DECIMAL, 65},    {KEY_F11, 103},         {KEY_F12, 111},
    {KEY_F13, 105},          {KEY_F14, 107},         {KEY_F15, 113},
    {KEY_KP_EQUALS, 81},     {KEY_KP_ENTER, 76},     {KEY_KP_DIVIDE, 75},
    {KEY_HOME, 115},         {KEY_UP, 126},          {KEY_PAGE_UP, 116},
    {KEY_LEFT, 123},         {KEY_RIGHT, 124},       {KEY_END, 119},
    {KEY_DOWN, 125},         {KEY_PAGE_DOWN, 121},
};

constexpr unsigned int NUM_KEY_STATES = 256;
// Only the exact value 1 reads as down; a state of 2 or -1 is stored but reads as up.
constexpr char KEY_DOWN_STATE = 1;

// Virtual keys beyond one byte wrap, so -203 and 309 both name key 53.
unsigned int state_index(int vk) { return static_cast<unsigned int>(vk) & 0xFFu; }

}  // namespace

struct Keyboard::Data {
    // The main thread writes these while the window's render thread reads and
    // writes them; single bytes need no ordering between keys, only no tearing.
    std::atomic<char> key_states[NUM_KEY_STATES];
    std::map<uint32_t, uint32_t> key_map;

    Data()
    {
        // Before C++20 a default-constructed atomic holds no defined value, so each state is set
        // to up by hand.
        for (auto& state : key_states)
            state.store(0, std::memory_order_relaxed);
    }

    // A lookup never adds a pair: a code without one must not steal a real key's state.
    bool find_vk(uint32_t code, uint32_t* vk) const
    {
        auto pair = key_map.find(code);
        if (pair == key_map.end())
            return false;
        *vk = pair->second;
        return true;
    }

    // The caller keeps `index` below 256: state_index masks it, is_key_down_raw tests it.
    bool is_down(unsigned int index) const
    {
        return key_states[index].load(std::memory_order_relaxed) == KEY_DOWN_STATE;
    }
};

Keyboard::Keyboard() : d(new Data) {}

bool Keyboard::find_virtual_key(unsigned int code, unsigned int* vk)
{
    for (const KeyPair& pair : KEY_PAIRS) {
        if (pair.code == code) {
            if (vk)
                *vk = pair.vk;
            return true;
        }
    }
    return false;
}

Keyboard::~Keyboard() { delete d; }

bool Keyboard::init()
{
    // insert leaves an existing pair alone, so a second init changes nothing.
    for (const KeyPair& pair : KEY_PAIRS)
        d->key_map.insert({pair.code, pair.vk});
    return true;
}

unsigned int Keyboard::convert_kc_to_vk(unsigned int code) const
{
    uint32_t vk = 0;
    // 0 is also the real virtual key of KEY_A, so the result alone cannot tell KEY_A from a code
    // without a pair; find_virtual_key can.
    return d->find_vk(code, &vk) ? vk : 0;
}

unsigned int Keyboard::convert_vk_to_kc(unsigned int vk) const
{
    // The map is keyed by engine code, so the way back is a scan. `vk` is not wrapped here: 309
    // gives 0, though the state methods take it as 53.
    for (const auto& pair : d->key_map)
        if (pair.second == vk)
            return pair.first;
    return 0;
}

bool Keyboard::set_virtual_key_state(int vk, char state)
{
    d->key_states[state_index(vk)].store(state, std::memory_order_relaxed);
    return true;
}

bool Keyboard::is_virtual_key_down(int vk) const { return d->is_down(state_index(vk)); }

bool Keyboard::set_key_state(KeyCode code, char state)
{
    uint32_t vk = 0;
    if (!d->find_vk(code, &vk))
        return false;
    return set_virtual_key_state(static_cast<int>(vk), state);
}

bool Keyboard::is_key_down(KeyCode code) const
{
    uint32_t vk = 0;
    // Without the lookup's result a code with no pair would read state 0, which is KEY_A's.
    return d->find_vk(code, &vk) && is_virtual_key_down(static_cast<int>(vk));
}

bool Keyboard::is_key_down_raw(unsigned int index) const
{
    // An index past the end is refused, not wrapped: 309 gives false here.
    return index < NUM_KEY_STATES && d->is_down(index);
}

// The states change only through the setters and clear_key_buffer.
bool Keyboard::update_key_buffer() { return true; }

bool Keyboard::clear_key_buffer()
{
    // Each state is cleared by its own store, so a key set by another thread meanwhile may stay
    // down.
    for (auto& state : d->key_states)
        state.store(0, std::memory_order_relaxed);
    return true;
}

}  // namespace vyk
