// The Python module kq_imgui (under the default prefix): the GUI drawn over the 3D scene.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozImGui {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
