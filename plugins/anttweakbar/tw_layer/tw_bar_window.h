// One bar as an ImGui window of the current frame: its title, its rows as widgets that edit the
// variables in place, its settings (position, size, colour, iconified) imposed when they changed.
#pragma once

struct TwBar;

// A window's rectangle in window pixels, y down.
struct TwRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool holds(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class TwBarWindow {
public:
    // Shows a visible bar within the open frame and answers the rectangle it covers; `index` is
    // the bar's place in the list, which spreads the bars that have no position of their own.
    static TwRect show(TwBar& bar, int index);

private:
    static void show_rows(TwBar& bar);
};
