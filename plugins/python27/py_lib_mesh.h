// The Python module kq_mesh (under the default prefix): meshes of the current window: created
// from generators and shape parameters, their vertices and faces.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozMesh {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
