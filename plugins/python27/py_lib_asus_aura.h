// The Python module kq_asus_aura (under the default prefix): the light controllers of an Asus
// Aura mainboard and graphics card.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozAsusAura {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
