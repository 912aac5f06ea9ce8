// A bar: its settings and its rows (variables, separators, buttons) in the order added. The
// record is the bar: it outlives a TwTerminate, and the next TwInit shows it again.
#pragma once

#include <string>
#include <vector>

#include "plugins/anttweakbar/tw_layer/anttweakbar.h"
#include "plugins/anttweakbar/tw_layer/tw_definition.h"

struct TwRow {
    enum Kind { VARIABLE, SEPARATOR, BUTTON };

    Kind kind = VARIABLE;
    std::string name;
    std::string label;  // empty: the name is shown
    std::string help;
    TwType type = TW_TYPE_UNDEF;
    void* var = nullptr;
    TwButtonCallback callback = nullptr;
    void* client_data = nullptr;
    bool has_min = false;
    bool has_max = false;
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;    // 0: the widget's own drag speed
    int precision = -1;   // digits after the point; -1: the widget's own
    bool readonly = false;

    const std::string& shown_label() const { return label.empty() ? name : label; }
};

struct TwBar {
    TwBar(std::string bar_name, int bar_serial) : name(std::move(bar_name)), serial(bar_serial) {}

    // Applies each setting through the bar's (or, with `row`, the row's) key table. Unknown
    // keys are ignored with one debug line; false, with the reason logged, for a bad value.
    bool apply(const std::vector<TwSetting>& settings);
    bool apply(TwRow& row, const std::vector<TwSetting>& settings);

    TwRow* find_row(const std::string& row_name);
    const std::string& shown_label() const { return label.empty() ? name : label; }

    std::string name;
    // Tells the bar's window apart from those of the other bars, which may share its name; a
    // killed bar's serial goes to a later bar, whose window it takes over.
    int serial;
    std::string label;
    std::string help;
    bool has_position = false;
    int x = 0;
    int y = 0;
    bool has_size = false;
    int width = 0;
    int height = 0;
    bool has_color = false;
    unsigned char color[3] = {0, 0, 0};
    bool visible = true;
    bool iconified = false;
    // Placement, size or iconified state changed since the bar was last drawn: the next frame
    // imposes them on the window, which the user moves freely otherwise.
    bool layout_changed = true;
    // Drawn at least once: until then the bar's own settings or defaults are imposed on a window
    // that a killed bar may have left placed elsewhere.
    bool placed = false;
    std::vector<TwRow> rows;
};
