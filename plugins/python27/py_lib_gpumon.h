// The Python module kq_gpumon (under the default prefix): the GPU-monitor plug-in's overlay of
// the current window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozGpumon {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
