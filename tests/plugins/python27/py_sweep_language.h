// The Python side of the misuse sweep: the process's interpreter brought up through the real
// host, its modules under "kq_", each function called with a tuple of arguments as a script's
// call passes them, holding the interpreter lock for the call alone.
#pragma once

#include <string>
#include <vector>

#include "tests/host/binding/sweep/sweep_language.h"

typedef struct _object PyObject;

namespace sweep {

class PySweepLanguage : public Language {
public:
    const char* name() const override { return "python"; }
    bool start(std::string* why) override;
    CallResult call(const std::string& library, const std::string& function,
                    const std::vector<Value>& arguments) noexcept override;

private:
    PyObject* make(const Value& value);
    static Value read(PyObject* object);

    // Kept for the process's life, as the interpreter is.
    PyObject* large_text_ = nullptr;
    PyObject* no_kind_ = nullptr;
};

}  // namespace sweep
