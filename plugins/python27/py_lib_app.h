// The Python module kq_app (under the default prefix): the run settings the main program stored
// for the scene, and the benchmark score and stop request the scene hands back.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozApp {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
