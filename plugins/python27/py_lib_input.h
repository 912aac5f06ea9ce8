// The Python module kq_input (under the default prefix): the keyboard and mouse state of the
// current window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozInput {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
