// The Python module kq_node (under the default prefix): what every scene node has, whatever its
// kind: name, id, children, render flags.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozNode {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
