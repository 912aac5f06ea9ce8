// The Python module kq_nvg (under the default prefix): antialiased 2D drawing over the 3D scene.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozNanoVG {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
