// The Python module kq_gpu_program (under the default prefix): the GPU programs of the current
// window, created, bound, inspected and fed their uniforms.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozGpuProgram {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
