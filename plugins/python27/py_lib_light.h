// The Python module kq_light (under the default prefix): lights of the current window, their
// colours and binding to the renderer.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozLight {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
