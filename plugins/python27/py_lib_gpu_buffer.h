// The Python module kq_gpu_buffer (under the default prefix): uniform, shader-storage and atomic-
// counter buffers of the current window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozGpuBuffer {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
