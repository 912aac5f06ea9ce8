// One bar of the plug-in: its handle in the tweak-bar layer, its id and its variable slots.
#pragma once

#include <memory>
#include <vector>

#include "plugins/anttweakbar/tweak_bar_var.h"

struct TwBar;

struct TweakBarEntry {
    static constexpr size_t MAX_VARS = 20;

    TwBar* handle = nullptr;
    int id = 0;
    // Numbers the hidden names of captions ("c0", "c1", ...).
    int caption_counter = 0;
    // Made, all empty, with the first variable; filled in order and never emptied, so the filled
    // slots are 0 to count - 1.
    std::vector<std::unique_ptr<TweakBarVar>> slots;
};
