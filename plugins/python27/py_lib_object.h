// The Python module kq_object (under the default prefix): every engine object's transform,
// orientation, bounding volume, drawing, tripod and grid.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozObject {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
