// The kinds and adapters that kq_utils's table (utils.def) names, for both languages.
#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/base/math.h"
#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/app_data.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_dylib.h"
#include "host/capi/capi_utils_shared_variable.h"

namespace qoz {
namespace utils_kinds {

// The script API copies at most 127 characters of a short text into these.
constexpr size_t SHORT_TEXT_BUFFER = 128;
// Paths (a dropped file, a dialog's choice): at most 1023 characters.
constexpr size_t PATH_BUFFER = 1024;

using ShortText = binding::TextOut<SHORT_TEXT_BUFFER>;
using PathText = binding::TextOut<PATH_BUFFER>;

// A count or size the export gives in 64 bits, given back as its low 32 bits: what Python's
// unsigned ints hold.
template <class T>
struct Low32Out : binding::Out<T> {
    template <class L>
    static int push(typename L::State state, const T& value)
    {
        return binding::push_value<L>(state, static_cast<unsigned int>(value));
    }
};
// Lua gives the export's whole count back, Python its low 32 bits.
template <class T>
using CountOut = binding::ByLanguage<binding::Out<T>, Low32Out<T>>;

// A count or index: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using Count = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// A dropped file's index: Lua reads a 64-bit size, Python an int widened with its sign.
using FileIndex = binding::ByLanguage<binding::In<unsigned long>, binding::In<int>>;

// An unknown library, a missing entry point or a null answer all give an empty text, never
// nil or None.
inline int dylib_get_message(int window_id, int dylib_id, const char** text)
{
    const char* message = qoz_utils_dylib_get_message(window_id, dylib_id);
    *text = message != nullptr ? message : "";
    return 1;
}

// The dialogs give back the chosen path first, then whether one was chosen.
inline int nfd_open_dialog_path_first(const char* filters, const char* default_path, char* path,
                                      int* chosen)
{
    *chosen = qoz_utils_nfd_open_dialog(filters, default_path, path);
    return 1;
}

inline int nfd_save_dialog_path_first(const char* filters, const char* default_path, char* path,
                                      int* chosen)
{
    *chosen = qoz_utils_nfd_save_dialog(filters, default_path, path);
    return 1;
}

inline int nfd_pick_folder_path_first(const char* default_path, char* path, int* chosen)
{
    *chosen = qoz_utils_nfd_pick_folder(default_path, path);
    return 1;
}

// A run refused because the thread already runs as many scripts inside one another as it may
// is the calling script's error: thrown here, inside the call, where the language's guard turns
// it into that language's error, so that a script that runs itself ends there and the scripts
// around it go on.
inline int execute_script_nested(const char* name, int window_id, bool threaded,
                                 bool create_worker_window, unsigned int)
{
    std::string refusal;
    const int done =
        capi::execute_script(name, window_id, threaded, create_worker_window, &refusal);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    return done;
}

// As exe_script_v2, a threaded run with a worker window.
inline int execute_script_nested_with_worker(const char* name, int window_id, bool threaded)
{
    return execute_script_nested(name, window_id, threaded, true, 0);
}

// min + (max - min) * 2^-31 * n in single precision, n from the process-wide `rand`, which
// scripts never seed.
inline int random_unit(float* value)
{
    *value = vyk::Math::rnd(0.0f, 1.0f);
    return 1;
}

// Single precision throughout: a negative value gives NaN.
inline int square_root(float value, float* root)
{
    *root = std::sqrt(value);
    return 1;
}

// The four integers go back as four values, as the four floats do.
inline int shared_variable_get_value_4i(int window_id, const char* name, int* x, int* y, int* z,
                                        int* w)
{
    int values[4] = {0, 0, 0, 0};
    const int found = qoz_utils_shared_variable_get_value_4i(window_id, name, values);
    *x = values[0];
    *y = values[1];
    *z = values[2];
    *w = values[3];
    return found;
}

}  // namespace utils_kinds
}  // namespace qoz
