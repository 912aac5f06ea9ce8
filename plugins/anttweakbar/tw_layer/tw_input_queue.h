// Input received between two frames, kept in order and handed to the bars' ImGui context at the
// next frame. ImGui 1.86 reads one state per button per frame, so a frame takes the events up to
// a second change of one button and leaves the rest for the next: a press and its release in
// the same gap are both seen.
#pragma once

#include <deque>
#include <vector>

struct ImGuiIO;

class TwInputQueue {
public:
    // The keys besides text that reach the bars, as character codes.
    static constexpr unsigned int KEY_BACKSPACE = 8;
    static constexpr unsigned int KEY_TAB = 9;
    static constexpr unsigned int KEY_RETURN = 13;
    static constexpr unsigned int KEY_ESCAPE = 27;
    static constexpr unsigned int KEY_DELETE = 127;
    // Sets the context's key map for the keys above.
    static void map_keys(ImGuiIO& io);

    void move(int x, int y);
    // ImGui's button index (0 left, 1 right, 2 middle).
    void button(int index, bool pressed);
    void key(unsigned int character);
    void clear();

    void feed(ImGuiIO& io);

private:
    struct Event {
        enum Kind { MOVE, BUTTON, KEY } kind;
        int x, y;
        int button;
        bool pressed;
        unsigned int character;
    };

    std::deque<Event> events_;
    // Keys pressed in the last frame, released in the next.
    std::vector<unsigned int> held_keys_;
};
