// The Python module kq_skybox (under the default prefix): a sky drawn from six image files as one
// cube map.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozSkybox {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
