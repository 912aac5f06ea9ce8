// The Python module kq_ps (under the default prefix): particle systems, their emitters, actions
// and update.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozParticleSystem {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
