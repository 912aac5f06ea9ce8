// The Python module kq_gpu_program (under the default prefix): the GPU programs of the current
// window, created, bound, inspected and fed their uniforms.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozGpuProgram {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
