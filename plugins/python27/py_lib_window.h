// The Python module kq_window (under the default prefix): size, position, screen size, timer and
// keyboard state of a 3D window given by id (0 = the current window).
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozWindow {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
