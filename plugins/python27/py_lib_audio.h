// The Python module kq_audio (under the default prefix): sounds played through the audio plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozAudio {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
