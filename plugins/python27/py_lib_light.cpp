#include "plugins/python27/py_lib_light.h"

#include "host/capi/capi_light.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_results.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;

namespace {

// Creates a light in the current window and gives it the slot of its one argument, an int whose
// bits the slot takes as unsigned. The slot is given even when the creation failed: the id 0
// then names no light and the call changes nothing.
PyObject* create_light(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(1))
        return nullptr;
    const auto index = static_cast<unsigned int>(in.read_int(1));
    if (in.failed())
        return nullptr;
    int light_id = 0;
    qoz_light_create(0, &light_id);
    qoz_light_set_index(0, light_id, index);
    PyResults out;
    out.add_int(light_id);
    return out.finish();
}

constexpr const char* COLOUR_SETTER_DOC = "(light_id, r, g, b, a)";
constexpr const char* COLOUR_GETTER_DOC = "(light_id)";

}  // namespace

PyMethodDef PyLibQozLight::ROWS[] = {
    {"create", py_guarded<create_light>, METH_VARARGS, "() - Creates a light."},
    {"bind", on_window<qoz_light_bind>, METH_VARARGS,
     "(light_id) - Bind the light to the renderer: light colors are applied."},
    // The slot is an int like the id; its bits go to the export's unsigned slot.
    {"set_index", on_window<qoz_light_set_index, In<int>, In<int>>, METH_VARARGS,
     "(light_id, light_index)"},
    {"set_ambient", on_window<qoz_light_set_ambient>, METH_VARARGS, COLOUR_SETTER_DOC},
    {"set_diffuse", on_window<qoz_light_set_diffuse>, METH_VARARGS, COLOUR_SETTER_DOC},
    {"set_specular", on_window<qoz_light_set_specular>, METH_VARARGS, COLOUR_SETTER_DOC},
    {"get_ambient", on_window<qoz_light_get_ambient>, METH_VARARGS, COLOUR_GETTER_DOC},
    {"get_diffuse", on_window<qoz_light_get_diffuse>, METH_VARARGS, COLOUR_GETTER_DOC},
    {"get_specular", on_window<qoz_light_get_specular>, METH_VARARGS, COLOUR_GETTER_DOC},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
