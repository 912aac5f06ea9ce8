// A command list of an explicit graphics API, direct or a bundle: a record that such a
// renderer creates and keeps, known to scripts by its id. The OpenGL renderer creates none.
#pragma once

namespace vyk {

class GpuCommandList {
public:
    enum Kind : int { DIRECT = 0, BUNDLE = 1 };

    int getid() const { return id; }

    int id = 0;
    Kind kind = DIRECT;
};

}  // namespace vyk
