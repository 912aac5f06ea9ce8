// The Python module kq_av (under the default prefix): video files decoded by the video plug-in
// into textures.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozAV {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
