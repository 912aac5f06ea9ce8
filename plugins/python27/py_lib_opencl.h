// The Python module kq_opencl (under the default prefix): the compute platforms and devices of
// the OpenCL plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozOpenCL {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
