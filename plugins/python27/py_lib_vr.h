// The Python module kq_vr (under the default prefix): rendering for a virtual-reality headset
// through the outside OpenVR plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozOpenVR {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
