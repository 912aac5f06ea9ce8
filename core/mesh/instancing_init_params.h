// What a caller asks of a mesh's instancing set-up: how many per-instance arrays to create and
// how to name them. A new record is the host's default one.
#pragma once

#include <cstdint>

namespace vyk {

struct InstancingInitParams {
    // Which instance attributes the caller means to use; the set-up itself creates arrays by
    // count and does not read them.
    bool use_position = true;
    bool use_rotation = true;
    bool use_scale = true;
    bool use_color = true;
    bool use_misc = false;
    uint64_t num_vertex_attribs = 5;
    // Off: every array is named "qoz3d_Instance_Attrib<location>".
    bool use_built_in_names = true;
    // Kept for the host's record; the set-up does not read them.
    uint64_t reserved_count = 0;
    int32_t reserved_location = -1;

    void disable_all()
    {
        use_position = use_rotation = use_scale = use_color = use_misc = false;
    }
};

}  // namespace vyk
