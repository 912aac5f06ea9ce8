// The Python module kq_audio (under the default prefix): sounds played through the audio plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozAudio {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
