// One variable of a bar: the value fields the bar edits in place, and its type code.
#pragma once

#include "host/plugin_api/ant_tweak_bar_plugin.h"

struct TweakBarVar {
    static constexpr int NAME_SIZE = 64;

    char name[NAME_SIZE] = {};
    int type = AntTweakBarPlugin::VAR_TYPE_FLOAT;
    int integer_value = 0;
    float float_value = 0.0f;
    // r, g, b, a or x, y, z, w.
    float xyzw[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool boolean_value = false;
};
