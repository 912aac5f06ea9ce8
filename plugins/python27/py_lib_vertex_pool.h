// The Python module kq_vertex_pool (under the default prefix): point clouds in the current
// window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozVertexPool {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
