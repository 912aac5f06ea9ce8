// The Python module kq_renderer (under the default prefix): the render state of the current
// window, clearing and drawing, and what its renderer tells about itself.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozRenderer {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
