// The Python module kq_model (under the default prefix): model files loaded into the current
// window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozModel {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
