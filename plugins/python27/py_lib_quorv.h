// The Python module kq_quorv (under the default prefix): the GPU-monitor plug-in's record of each
// GPU.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozQuorv {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
