// A texture sampler of an explicit graphics API: a record that such a renderer creates and
// keeps, known to scripts by its id, which comes first. The OpenGL renderer creates none.
#pragma once

namespace vyk {

class TextureSampler {
public:
    int getid() const { return id; }

    int id = 0;
};

}  // namespace vyk
