/*
 * Collects mouse and key events in arrival order and replays them into ImGui's input state. feed()
 * runs once per frame: it releases the keys of the frame before, then applies events until the
 * queue is empty or one button would change twice. Events left over open the next call.
 */
#include "plugins/anttweakbar/tw_layer/tw_input_queue.h"

#include <imgui.h>

namespace tw_input_queue {

constexpr int BUTTONS = 3;
constexpr unsigned int LARGEST_CHARACTER = 0xFFFF;

struct KeyMapping {
    ImGuiKey_ gui_key;
    unsigned int character;
};

// The character code doubles as the index into KeysDown: map_keys() tells ImGui so, and feed()
// sets the same entries.
const KeyMapping KEY_MAP[] = {
    {ImGuiKey_Backspace, TwInputQueue::KEY_BACKSPACE},
    {ImGuiKey_Tab, TwInputQueue::KEY_TAB},
    {ImGuiKey_Enter, TwInputQueue::KEY_RETURN},
    {ImGuiKey_Escape, TwInputQueue::KEY_ESCAPE},
    {ImGuiKey_Delete, TwInputQueue::KEY_DELETE},
};

bool is_mapped(unsigned int character)
{
    for (const KeyMapping& mapping : KEY_MAP) {
        if (mapping.character == character)
            return true;
    }
    return false;
}

}  // namespace tw_input_queue

namespace tiq = tw_input_queue;

void TwInputQueue::map_keys(ImGuiIO& io)
{
    for (const tiq::KeyMapping& mapping : tiq::KEY_MAP)
        io.KeyMap[mapping.gui_key] = static_cast<int>(mapping.character);
}

void TwInputQueue::move(int x, int y) { events_.push_back({Event::MOVE, x, y, 0, false, 0}); }

void TwInputQueue::button(int index, bool pressed)
{
    if (index >= 0 && index < tiq::BUTTONS)
        events_.push_back({Event::BUTTON, 0, 0, index, pressed, 0});
}

void TwInputQueue::key(unsigned int character)
{
    if (character != 0 && character <= tiq::LARGEST_CHARACTER)
        events_.push_back({Event::KEY, 0, 0, 0, false, character});
}

void TwInputQueue::clear()
{
    events_.clear();
    held_keys_.clear();
}

void TwInputQueue::feed(ImGuiIO& io)
{
    // A key has no release event of its own, so it stays down for exactly one feed() and is let go
    // here.
    for (unsigned int held : held_keys_)
        io.KeysDown[held] = false;
    held_keys_.clear();
    bool changed[tiq::BUTTONS] = {false, false, false};
    while (!events_.empty()) {
        const Event& event = events_.front();
        if (event.kind == Event::BUTTON) {
            // For a queued press and release, the press marks the button as changed and the
            // release stops the loop. It is not popped, so the next frame starts with it, and
            // later moves and keys wait behind it in order.
            if (changed[event.button] && io.MouseDown[event.button] != event.pressed)
                break;
            if (io.MouseDown[event.button] != event.pressed)
                changed[event.button] = true;
            io.MouseDown[event.button] = event.pressed;
        } else if (event.kind == Event::MOVE) {
            io.MousePos = ImVec2(static_cast<float>(event.x), static_cast<float>(event.y));
        } else if (tiq::is_mapped(event.character)) {
            io.KeysDown[event.character] = true;
            held_keys_.push_back(event.character);
        } else if (event.character >= ' ') {
            // Control characters outside the key map are dropped.
            io.AddInputCharacter(event.character);
        }
        events_.pop_front();
    }
}
