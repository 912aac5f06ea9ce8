// The Python module kq_material (under the default prefix): materials of the current window,
// their textures and GPU program.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozMaterial {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
