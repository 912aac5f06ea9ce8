// The Python module kq_camera (under the default prefix): perspective and orthographic cameras of
// the current window, their projection and view, frustum tests and binding to the renderer.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozCamera {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
