// The multisampling modes a window can ask for by name: the texts that scene files, the
// command line and scripts use, and the sample count each stands for. Any other text means no
// multisampling.
#pragma once

#include <cstring>

namespace vyk {

struct MsaaMode {
    const char* name;
    int samples;
};

// The first row is the mode without multisampling.
inline constexpr MsaaMode MSAA_MODES[] = {
    {"Off", 0},
    {"2X MSAA", 2},
    {"4X MSAA", 4},
    {"8X MSAA", 8},
};

// Exact and case-sensitive: 0 for "Off", a null or an unknown text.
inline int msaa_samples(const char* name)
{
    for (const MsaaMode& mode : MSAA_MODES) {
        if (name && std::strcmp(name, mode.name) == 0)
            return mode.samples;
    }
    return 0;
}

// "Off" for a count no mode has.
inline const char* msaa_name(int samples)
{
    for (const MsaaMode& mode : MSAA_MODES) {
        if (mode.samples == samples)
            return mode.name;
    }
    return MSAA_MODES[0].name;
}

}  // namespace vyk
