#include "plugins/python27/py_lib_audio.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozAudio::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
