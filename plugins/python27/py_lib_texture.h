// The Python module kq_texture (under the default prefix): textures of the current window and
// their binding to texture and image units.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozTexture {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
