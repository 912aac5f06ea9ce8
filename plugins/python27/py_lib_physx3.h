// The Python module kq_physx3 (under the default prefix): rigid-body physics through the outside
// physics plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozPhysX3 {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
