// The Python module kq_texture (under the default prefix): textures of the current window made
// from image files, bytes or sizes, their texels, edits of their CPU copy, their GPU memory, the
// files written from them, and their binding to texture and image units.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozTexture {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
