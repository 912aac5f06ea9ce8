// The Python module kq_vertex_pool (under the default prefix): point clouds in the current
// window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozVertexPool {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
